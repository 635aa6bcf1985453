// The HTML screen filter's record at 6500 and before 6000, its copy and its parameter text.
#include "vynor/App/QV_HtmlFilter.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "../../MainFrame/tests/DialogTesting.h"
#include "platform/afx_ctl.h"
#include "platform/afx_propsheet.h"
#include "vynor/App/AppTexts.h"

namespace {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// The five members: flag, search address, navigation address, the two counts.
Lay& Members(Lay& lay) { return lay.dw(1).s(u"https://find.example/?q=").s(u"\\help\\start.htm").dw(5).dw(12); }

}  // namespace

// Stores a filter for a project of each version, compares the bytes, and loads the same bytes into
// an empty filter. Both cases share the member part, so only the header in front of it depends on
// the version.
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
    // The version belongs to the project, and storing and loading for that project select the
    // layout. The name carries the version too, giving P6500 and P5900 under the same root.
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

    // This filter starts without a project or values, so what is checked below can only come from
    // the record.
    QV_CHtmlFilter loaded;
    LoadFor(plant.get(), loaded, expected.get());
    EXPECT_TRUE(loaded.IsInputRT());
    EXPECT_EQ(loaded.m_strSearch, filter.m_strSearch);
    EXPECT_EQ(loaded.m_strBrowse, filter.m_strBrowse);
    EXPECT_EQ(loaded.m_nSearchCount, 5);
    EXPECT_EQ(loaded.m_nBrowseCount, 12);
    // Cuts the record at each length from 0 to one byte short of the whole; loading must throw
    // every time instead of accepting a partial filter. A fresh filter per cut keeps earlier
    // values out.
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
  // The copy was constructed without a project, so this pointer can only have come from Assign.
  EXPECT_EQ(copy.GetProjekt(), plant.get());
  EXPECT_EQ(copy.m_strBrowse, CString(u"b"));
  EXPECT_EQ(copy.m_nBrowseCount, 3);
  // Assigning null or the filter itself must change nothing: the search address is still "a"
  // afterwards.
  copy.Assign(nullptr);
  copy.Assign(&copy);
  EXPECT_EQ(copy.m_strSearch, CString(u"a"));
  CString text = u"Help";
  // Parameter appends to the text it is given. Only the 13 characters of "Help - [a][b]" are
  // compared, so whatever follows them is left open.
  copy.Parameter(text, nullptr);
  EXPECT_EQ(text.Left(13), CString(u"Help - [a][b]"));
}

TEST(HtmlFilter, ThePageOffersTheEnginesAndRecentAddressesAndWritesTheFilterOnOk) {
  projekt_test::ProjektRoot root;
  projekt_test::Display display;
  projekt_test::ProjektRoot::Projekt plant =
      root.Make("P", "P",
                projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500) +
                    "[HTML_BROWSE]\r\nURL0=\\b0.htm\r\nURL1=\\b1.htm\r\nURL2=\\b2.htm\r\n"
                    "[HTML_SEARCH]\r\nURL0=\\s0.htm\r\nURL1=\r\nURL2=\\s2.htm\r\n");
  QV_CHtmlFilter filter(plant.get());
  filter.m_bInputRT = TRUE;
  filter.m_strSearch = u"\\s0.htm";
  // The two counts test different limits: 10 searches is more than the settings hold, while 2
  // navigation addresses is fewer than the three stored.
  filter.m_nSearchCount = 10;
  filter.m_nBrowseCount = 2;
  CPropertySheet sheet(u"Filter");
  // The start values differ from the expected ones, so the checks after Input fail if the script
  // did not get as far as reading the controls.
  int nSearchItems = -1, nBrowseItems = -1, nSearchSpin = -1;
  CString firstEngine, lastSearch;
  BOOL bCheckVisible = TRUE;
  // The step runs while Input has the sheet open, so it copies what it reads into the outer
  // variables and ends the sheet with OK.
  mainframe_test::Script script({[&] {
    CPropertyPage* pPage = sheet.GetActivePage();
    ASSERT_NE(pPage, nullptr);
    auto* pSearch = static_cast<CComboBox*>(pPage->GetDlgItem(IDC_HTML_SEARCH));
    auto* pBrowse = static_cast<CComboBox*>(pPage->GetDlgItem(IDC_HTML_BROWSE));
    nSearchItems = pSearch->GetCount();
    nBrowseItems = pBrowse->GetCount();
    pSearch->GetLBText(0, firstEngine);
    pSearch->GetLBText(nSearchItems - 1, lastSearch);
    nSearchSpin = static_cast<int>(LOWORD(pPage->SendDlgItemMessage(IDC_HTML_SPIN_SEARCH, UDM_GETPOS)));
    bCheckVisible = pPage->GetDlgItem(IDC_HTML_FILTER_RT)->IsWindowVisible();
    pSearch->SetWindowText(u"\\new.htm");
    pPage->SetDlgItemText(IDC_HTML_SEARCH_COUNT, u"7");
    sheet.PressButton(PSBTN_OK);
  }});
  EXPECT_TRUE(filter.Input(&sheet, nullptr));
  // No engines in the settings: the four built-in ones, then the recent searches; the
  // navigation list holds as many as the filter keeps.
  EXPECT_EQ(nSearchItems, 4 + 2);
  EXPECT_EQ(firstEngine, CString(u"about:blank"));
  // The empty URL1 adds no item but does not end the list either: four engines, \s0.htm and
  // \s2.htm make six.
  EXPECT_EQ(lastSearch, CString(u"\\s2.htm"));
  EXPECT_EQ(nBrowseItems, 2);
  EXPECT_EQ(nSearchSpin, 10);
  EXPECT_FALSE(bCheckVisible);
  EXPECT_EQ(filter.m_strSearch, CString(u"\\new.htm"));
  // The typed 7 counts, not the 10 that the spin control showed before.
  EXPECT_EQ(filter.m_nSearchCount, 7);
  EXPECT_EQ(filter.m_nBrowseCount, 2);
  // The check box is hidden here, so OK has to leave the flag as it was.
  EXPECT_TRUE(filter.m_bInputRT);
  // The sheet belongs to the caller, and Input leaves no page of its own in it.
  EXPECT_EQ(sheet.GetPageCount(), 0);
}
