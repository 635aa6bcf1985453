// Function links: their stored form, copies and equality.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/vynFunctions/ProjektFunktion.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

using projekt_test::kGuidA;
using projekt_test::kGuidB;

namespace {

// Two loaded projects let a link point to its own project or to another one. The root is declared
// first because both projects are made from it; they are also destroyed before it.
class ProjektFunktionTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  projekt_test::ProjektRoot::Projekt line = root.Make("Line", projekt_test::kGuidTextB, 6500);
};

}  // namespace

TEST_F(ProjektFunktionTest, StoresTheProjectLinkThenItsTagAndNumber) {
  const CProjektFunktion own(plant.get(), 0x01020304, nullptr);
  // Numbers are little-endian: 0x64 0x19 is 0x1964, which is 6500. The fifth byte is the flag
  // telling whether a GUID follows.
  const Bytes ownBytes = {0x64, 0x19, 0x01, 0x00, 0x00,  // link tag 6500/1, no GUID
                          0x64, 0x19, 0x01, 0x00,        // own tag 6500/1
                          0x04, 0x03, 0x02, 0x01};
  // Serialize both loads and stores, so it is not const; storing needs the cast.
  EXPECT_EQ(Stored([&](CArchive& ar) { const_cast<CProjektFunktion&>(own).Serialize(ar); }), ownBytes);

  CProjektFunktion toLine(plant.get(), 7, &kGuidB);
  const Bytes stored = Stored([&](CArchive& ar) { toLine.Serialize(ar); });
  // Link tag 4, flag 1, GUID 16, own tag 4 and number 4 make 29 bytes. The flag at index 4 is now
  // 1.
  ASSERT_EQ(stored.size(), 4u + 1 + 16 + 4 + 4);
  EXPECT_EQ(stored[4], 1);

  // The loaded link starts without a project and takes it from the context, which names Plant and
  // its GUID.
  CProjektFunktion loaded;
  Loaded(stored, [&](CArchive& ar) {
    QV_CSerialize context(&ar, plant.get(), kGuidA, 6500);
    loaded.Serialize(ar);
  });
  EXPECT_EQ(loaded.GetFktNr(), 7u);
  ASSERT_NE(loaded.GetStoredGuid(), nullptr);
  EXPECT_EQ(*loaded.GetStoredGuid(), kGuidB);
  EXPECT_TRUE(loaded.IsEqual(&toLine));
}

TEST_F(ProjektFunktionTest, CopiesAndComparesByProjectGuidAndNumber) {
  const CProjektFunktion own(plant.get(), 5, nullptr);
  const CProjektFunktion ownByGuid(plant.get(), 5, &kGuidA);  // the owner's GUID: no stored GUID
  EXPECT_EQ(ownByGuid.GetStoredGuid(), nullptr);
  EXPECT_TRUE(own.IsEqual(&ownByGuid));
  const CProjektFunktion otherNumber(plant.get(), 6, nullptr), otherProject(line.get(), 5, nullptr);
  EXPECT_FALSE(own.IsEqual(&otherNumber));
  EXPECT_FALSE(own.IsEqual(&otherProject));
  // A bare project link to the same project carries no function number and is not equal.
  const CProjektLinkBase plainLink(plant.get());
  EXPECT_FALSE(own.IsEqual(&plainLink));

  CProjektFunktion copy(line.get());
  // Assignment replaces the project as well as the number: the copy began in Line and ends in
  // Plant.
  copy = own;
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.GetFktNr(), 5u);
  CProjektFunktion fromCopy(copy);
  EXPECT_TRUE(fromCopy.IsEqual(&own));
}

TEST_F(ProjektFunktionTest, LinkTextsTellWhyALinkDoesNotResolve) {
  struct Case {
    DWORD dwFktNr;
    const GUID* pGuid;
    const char16_t* pszText;
  };
  const GUID unknown = {0x11111111, 0x2222, 0x3333, {4, 4, 4, 4, 4, 4, 4, 4}};
  // Number 0 means nothing is linked. Number 5 exists in neither loaded project, and an unknown
  // GUID is reported before the number matters.
  const Case cases[] = {
      {0, nullptr, u"<  no function linked  >"},
      {5, nullptr, u"<Function has been deleted>"},
      {5, &kGuidB, u"<Function has been deleted>"},  // in the loaded project Line
      {5, &unknown, u"<Project does not exist>"},
  };
  for (const Case& c : cases) {
    // The old text shows that GetLinkText replaces the string and does not append to it.
    CString text = u"old";
    EXPECT_EQ(CProjektFunktion(plant.get(), c.dwFktNr, c.pGuid).GetLinkText(text), 1);
    EXPECT_EQ(text, CString(c.pszText));
  }
}

TEST_F(ProjektFunktionTest, TheFunctionLinkEntryTakesNumbersAndComparesLinks) {
  using Traits = CProjektFunktionLinkTraits;
  const CProjektFunktion byNumber = Traits::FromId(plant.get(), 9);
  EXPECT_EQ(byNumber.GetFktNr(), 9u);
  EXPECT_EQ(byNumber.GetProjekt(), plant.get());
  EXPECT_TRUE(Traits::Equal(byNumber, CProjektFunktion(plant.get(), 9, nullptr)));
  // The same number in another project is a different link.
  EXPECT_FALSE(Traits::Equal(byNumber, CProjektFunktion(plant.get(), 9, &kGuidB)));
  EXPECT_EQ(Traits::Text(byNumber), CString(u"<Function has been deleted>"));
  // Names and automation objects need the function list: no function is linked.
  EXPECT_EQ(Traits::FromText(plant.get(), u"Start").GetFktNr(), 0u);
  EXPECT_EQ(Traits::Dispatch(byNumber), nullptr);
}
