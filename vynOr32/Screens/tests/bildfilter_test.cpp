// The screen filter base: the project hand-over, a copy of itself, the screen switch's
// parameter marks and the tag of a filter without project.
#include "vynor/Screens/BildFilter.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

class CountingFilter : public CBildFilter {
 public:
  using CBildFilter::CBildFilter;
  // Counts the calls and does nothing else, so a repeated notification for the same project
  // becomes visible.
  void OnSetProjekt(CProjekt*) override { ++nCalls; }
  int nCalls = 0;
};

class BildFilterTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  // Made from root and therefore declared after it: the project is built later and released
  // earlier.
  projekt_test::ProjektRoot::Projekt projekt = root.Make("BF", projekt_test::kGuidTextA, 6500);
};

}  // namespace

// The second SetProjekt passes the same pointer and must not notify again. Assigning the filter to
// itself then has to keep the count 7 and the project, also without a notification.
TEST_F(BildFilterTest, TheProjectAlreadyHeldIsNotHandedOnAgain) {
  CountingFilter filter;
  filter.SetProjekt(projekt.get());
  filter.SetProjekt(projekt.get());
  EXPECT_EQ(filter.nCalls, 1);
  filter.SetModCount(7);
  filter.Assign(&filter);
  EXPECT_EQ(filter.GetModCount(), 7u);
  EXPECT_EQ(filter.GetProjekt(), projekt.get());
  EXPECT_EQ(filter.nCalls, 1);
}

TEST_F(BildFilterTest, TheSubstitutionMarksFollowEachOtherWithoutBlank) {
  struct Fall {
    bool bVar, bIndex;
    const char16_t* pszText;
  };
  // Covers all four combinations. The variable mark comes before the index mark, and with neither
  // present the text stays as it was.
  for (const Fall& fall : {Fall{true, true, u"P--SUBSTI--INDEX"}, Fall{false, true, u"P--INDEX"},
                           Fall{false, false, u"P"}, Fall{true, false, u"P--SUBSTI"}}) {
    CFktBild function(projekt.get(), FKT_TYPE_PICTURE);
    if (fall.bVar) function.GetBildumschaltung().AddSubstiVar(1, 2);
    if (fall.bIndex) function.GetBildumschaltung().AddIndexSubstitution(u"a", u"b");
    CBildFilter filter;
    CString text = u"P";
    EXPECT_TRUE(filter.Parameter(text, &function));
    EXPECT_EQ(text, CString(fall.pszText));
  }
}

TEST(BildFilter, AFilterWithoutProjectWritesTheTagsDefaultVersion) {
  CBildFilter filter;
  const Bytes bytes = Stored([&](CArchive& ar) { filter.Serialize(ar); });
  // The first two bytes, low byte first, are 0x1964, which is 6500.
  EXPECT_EQ(bytes, (Bytes{0x64, 0x19, 0x01, 0x00}));
}
