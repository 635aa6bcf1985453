// The HTML screen filter's record at 6500 and before 6000, its copy and its parameter text.
#include "vynor/App/QV_HtmlFilter.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// The five members: flag, search address, navigation address, the two counts.
Lay& Members(Lay& lay) { return lay.dw(1).s(u"https://find.example/?q=").s(u"\\help\\start.htm").dw(5).dw(12); }

}  // namespace

TEST(HtmlFilter, TheRecordHoldsTheBaseFrom6000AndTheFiveMembersAlways) {
  projekt_test::ProjektRoot root;
  struct Fall {
    WORD version;
    Bytes bytes;
  } faelle[] = {
      {6500, Lay().dw(6500).w(2).w(6500).w(1)},  // the 32-bit tag, then the base's tag
      {5900, Lay().dw(5900).w(2)},               // no base
  };
  for (Fall& fall : faelle) {
    SCOPED_TRACE(fall.version);
    projekt_test::ProjektRoot::Projekt plant =
        root.Make("P" + std::to_string(fall.version), projekt_test::kGuidTextA, fall.version);
    Lay expected;
    expected.bytes(fall.bytes);
    Members(expected);
    QV_CHtmlFilter filter(plant.get());
    filter.m_bInputRT = TRUE;
    filter.m_strSearch = u"https://find.example/?q=";
    filter.m_strBrowse = u"\\help\\start.htm";
    filter.m_nSearchCount = 5;
    filter.m_nBrowseCount = 12;
    EXPECT_EQ(StoredFor(plant.get(), filter), expected.get());

    QV_CHtmlFilter loaded;
    LoadFor(plant.get(), loaded, expected.get());
    EXPECT_TRUE(loaded.IsInputRT());
    EXPECT_EQ(loaded.m_strSearch, filter.m_strSearch);
    EXPECT_EQ(loaded.m_strBrowse, filter.m_strBrowse);
    EXPECT_EQ(loaded.m_nSearchCount, 5);
    EXPECT_EQ(loaded.m_nBrowseCount, 12);
    for (std::size_t n = 0; n < expected.get().size(); ++n) {
      QV_CHtmlFilter cut;
      SCOPED_TRACE(n);
      ExpectArchiveException([&] { LoadFor(plant.get(), cut, Bytes(expected.get().begin(), expected.get().begin() + n)); });
    }
  }
}

TEST(HtmlFilter, ACopyTakesTheProjectAndTheMembersAndTheParameterNamesBothAddresses) {
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  QV_CHtmlFilter source(plant.get());
  source.m_strSearch = u"a";
  source.m_strBrowse = u"b";
  source.m_nBrowseCount = 3;
  QV_CHtmlFilter copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.m_strBrowse, CString(u"b"));
  EXPECT_EQ(copy.m_nBrowseCount, 3);
  copy.Assign(nullptr);
  copy.Assign(&copy);
  EXPECT_EQ(copy.m_strSearch, CString(u"a"));
  CString text = u"Help";
  copy.Parameter(text, nullptr);
  EXPECT_EQ(text.Left(13), CString(u"Help - [a][b]"));
}
