// The alarm filter page on the headless display: the lists of groups, classes and areas with
// their selection rules, the memory limit for a read-all filter, the pattern histories, the
// controls of alarm and event pages, and what the page hands back to the filter.
#include "vynor/Listen/AlarmFilterPage.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "platform/ui.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

// A project with its modules, so that it has alarm groups, classes and areas.
struct AlarmProject {
  CProjekt projekt;
  explicit AlarmProject(const char16_t* pszName) : projekt(pszName, nullptr, FALSE) { projekt.CreateModules(); }
  void Group(WORD wNumber, const char16_t* pszName) { Add(projekt.GetAlarmGroups(), wNumber, pszName); }
  void Class(WORD wNumber, const char16_t* pszName) { Add(projekt.GetAlarmClasses(), wNumber, pszName); }
  void Area(WORD wNumber, const char16_t* pszName) {
    auto* pArea = new CBereich(&projekt);
    pArea->m_strName = pszName;
    projekt.GetAlarmAreas()->SetAt(wNumber, pszName, pArea);
  }

 private:
  void Add(CGruppenListe* pListe, WORD wNumber, const char16_t* pszName) {
    auto* pGruppe = new CGruppe(&projekt);
    pGruppe->m_strName = pszName;
    pListe->SetAt(wNumber, pszName, pGruppe);
  }
};

class AlarmFilterPageTest : public ::testing::Test {
 protected:
  AlarmFilterPageTest() {
    // The project list is shared by the whole process, so the destructor has to put the former
    // global project back. Group 3 exists in both projects under different names and group 12 only
    // in the global one, which lets the tests see how the two tables are merged.
    CProjektListe::Get().SetGlobalProjekt(&global.projekt);
    own.Group(3, u"Boiler");
    own.Group(7, u"Pumps");
    own.Group(9, u"Tanks");
    global.Group(3, u"Global boiler");
    global.Group(12, u"Site");
    own.Class(1, u"Warning");
    own.Area(2, u"Hall");
  }
  ~AlarmFilterPageTest() override {
    // A test may have closed the sheet already, hence the check. The global project is reset here,
    // before the member it points to is destroyed.
    if (sheet.m_hWnd != nullptr) sheet.DestroyWindow();
    CProjektListe::Get().SetGlobalProjekt(pSavedGlobal);
  }

  CAlarmFilterPage& Open(QV_CAmlCelFilter& filter, UINT nTemplate, DWORD dwCaller = CAlarmFilterPage::kOther) {
    page = std::make_unique<CAlarmFilterPage>(&own.projekt, nTemplate, FALSE, nullptr, dwCaller);
    // The filter is set before the sheet is created, because the tests expect the controls to show
    // its content right after Create. OnKillActive later writes into the same object.
    page->SetFilter(&filter);
    sheet.AddPage(page.get());
    EXPECT_TRUE(sheet.Create());
    return *page;
  }
  std::vector<CString> Lines(int nId) {
    std::vector<CString> lines;
    HWND hList = ::GetDlgItem(page->m_hWnd, nId);
    const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
      // Lines must stay below 100 characters, as LB_GETTEXT does not know the size of the buffer.
      char16_t sz[100] = {};
      ::SendMessage(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(sz));
      lines.emplace_back(sz);
    }
    return lines;
  }
  // LB_GETSEL answers -1 for a line that does not exist, so the comparison with 0 counts such a
  // line as not selected.
  bool Selected(int nId, int nLine) { return ::SendMessage(::GetDlgItem(page->m_hWnd, nId), LB_GETSEL, nLine, 0) > 0; }
  // The operator clicks a line: its selection toggles, the caret moves there, the page hears it.
  void ClickLine(int nId, int nLine) {
    // A list box sends no LBN_SELCHANGE when its selection is set by message, so the notification
    // is sent by hand; without it the page would not apply its selection rules.
    HWND hList = ::GetDlgItem(page->m_hWnd, nId);
    ::SendMessage(hList, LB_SETSEL, !Selected(nId, nLine), nLine);
    ::SendMessage(hList, LB_SETCARETINDEX, nLine, 0);
    ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(nId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
  }
  // Tells whether the template has the control at all, while Visible tells whether an existing one
  // is shown.
  bool Present(int nId) { return ::GetDlgItem(page->m_hWnd, nId) != nullptr; }
  bool Visible(int nId) { return ::IsWindowVisible(::GetDlgItem(page->m_hWnd, nId)) != 0; }

  // The order of the members matters: the display is built first and destroyed last, and the page,
  // declared after the sheet and the projects, goes before them.
  projekt_test::Display display;
  // Initialised before the constructor's body runs, so it still gets the global project from
  // before the test.
  CProjekt* pSavedGlobal = CProjektListe::Get().GetGlobalProjekt();
  AlarmProject global{u"GLOBAL"};
  AlarmProject own{u"OWN"};
  CPropertySheet sheet{u"Filter"};
  std::unique_ptr<CAlarmFilterPage> page;
};

}  // namespace

TEST_F(AlarmFilterPageTest, TheListsHoldAllThenTheProjectsAndTheGlobalNumbersOnce) {
  QV_CAmlFilter filter(&own.projekt);
  Open(filter, IDD_ALARM_FILTER_PAGE);
  // Number 3 appears once, with the name from the page's own project, and the global project adds
  // only 12.
  EXPECT_EQ(Lines(IDC_FILTER_GROUPS), (std::vector<CString>{u"- All alarm groups", u"3 Boiler", u"7 Pumps", u"9 Tanks",
                                                             u"12 Site"}));
  EXPECT_EQ(Lines(IDC_FILTER_CLASSES), (std::vector<CString>{u"- All alarm classes", u"1 Warning"}));
  EXPECT_EQ(Lines(IDC_FILTER_AREAS), (std::vector<CString>{u"- All alarm areas", u"2 Hall"}));
  // A new filter selects "all" everywhere; the empty histories offer "*".
  for (int nId : {IDC_FILTER_GROUPS, IDC_FILTER_CLASSES, IDC_FILTER_AREAS}) EXPECT_TRUE(Selected(nId, 0)) << nId;
  for (int nId : {IDC_FILTER_NAME, IDC_FILTER_TAG}) {
    HWND hCombo = ::GetDlgItem(page->m_hWnd, nId);
    EXPECT_EQ(::SendMessage(hCombo, CB_GETCOUNT, 0, 0), 1) << nId;
    char16_t sz[8] = {};
    ::SendMessage(hCombo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(sz));
    EXPECT_EQ(CString(sz), CString(u"*"));
  }
}

TEST_F(AlarmFilterPageTest, SelectedGroupsAndAllExcludeEachOtherAndAreTakenBack) {
  QV_CAmlFilter filter(&own.projekt);
  filter.GetGroups().SetSize(3);
  filter.GetGroups()[0] = 2;
  filter.GetGroups()[1] = 3;
  filter.GetGroups()[2] = 7;
  Open(filter, IDD_ALARM_FILTER_PAGE);
  EXPECT_FALSE(Selected(IDC_FILTER_GROUPS, 0));
  EXPECT_TRUE(Selected(IDC_FILTER_GROUPS, 1));
  EXPECT_TRUE(Selected(IDC_FILTER_GROUPS, 2));
  EXPECT_FALSE(Selected(IDC_FILTER_GROUPS, 3));
  // Another line keeps "all" off; "all" clears the others.
  ClickLine(IDC_FILTER_GROUPS, 4);
  EXPECT_FALSE(Selected(IDC_FILTER_GROUPS, 0));
  ASSERT_TRUE(page->OnKillActive());
  // The first number is the count, followed by the groups: 3, 7 and 12 are three entries. With
  // "all" selected the list is empty, which is written as "0;".
  EXPECT_EQ(QV_CAmlCelFilter::NumbersText(filter.GetGroups()), CString(u"3;3;7;12;"));
  ClickLine(IDC_FILTER_GROUPS, 0);
  for (int nLine = 1; nLine <= 4; ++nLine) EXPECT_FALSE(Selected(IDC_FILTER_GROUPS, nLine)) << nLine;
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_EQ(QV_CAmlCelFilter::NumbersText(filter.GetGroups()), CString(u"0;"));
  // Deselecting the last line selects "all" again.
  ClickLine(IDC_FILTER_CLASSES, 0);
  EXPECT_TRUE(Selected(IDC_FILTER_CLASSES, 0));
}

TEST_F(AlarmFilterPageTest, AReadAllFilterOpensWithTheMemoryLimitAndTheChecksFollowTheFilter) {
  QV_CAmlFilter filter(&own.projekt);
  filter.SetReadAll(true);
  filter.SetFromFiles(true);
  filter.SetAcknowledged(true);
  // 90061 seconds are 86400 + 3600 + 60 + 1, so each of the duration fields for days, hours,
  // minutes and seconds should show 1.
  filter.SetIncTime(90061);
  filter.SetMSeconds(5);
  filter.SetFilterRT(true);
  Open(filter, IDD_ALARM_FILTER_PAGE);
  // The page changes the filter as soon as it opens, not only when it is left: read-all is
  // replaced by a number of entries, at most 65535.
  EXPECT_FALSE(filter.IsReadAll());
  const ULONGLONG ullLimit = std::min<ULONGLONG>(filter.GetMemoryEntryLimit(&own.projekt), 65535);
  EXPECT_EQ(page->GetDlgItemInt(IDC_FILTER_MAX_NUMBER), ullLimit);
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, IDC_FILTER_MAX_NUMBER)));
  // The box is checked when the filter's acknowledged flag is set, and leaving the page hands the
  // flag back unchanged.
  EXPECT_TRUE(page->IsDlgButtonChecked(IDC_FILTER_NOT_ACKNOWLEDGED));
  EXPECT_FALSE(Visible(IDC_FILTER_SHOW_RT));
  EXPECT_EQ(page->GetDlgItemInt(IDC_FILTER_DURATION_EDIT), 1u);      // days
  EXPECT_EQ(page->GetDlgItemInt(IDC_FILTER_DURATION_EDIT + 3), 1u);  // seconds
  // The operator chooses the ring buffer, types a name pattern and leaves the page.
  ::SendMessage(::GetDlgItem(page->m_hWnd, IDC_FILTER_RING), BM_CLICK, 0, 0);
  // The number of entries can be edited only while the ring buffer is not chosen; choosing it also
  // switches off reading from files, as checked after the page is left.
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, IDC_FILTER_MAX_NUMBER)));
  page->SetDlgItemText(IDC_FILTER_NAME, u"Tank*");
  page->SetDlgItemText(IDC_FILTER_DURATION_EDIT + 4, u"250");
  ::SendMessage(::GetDlgItem(page->m_hWnd, IDC_FILTER_ONLY_CLEARED), BM_CLICK, 0, 0);
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_FALSE(filter.IsFromFiles());
  EXPECT_EQ(filter.GetVarFilter(), CString(u"Tank*"));
  EXPECT_TRUE(filter.IsGoneOnly());
  EXPECT_TRUE(filter.IsAcknowledged());
  EXPECT_TRUE(filter.IsFilterRT());  // the hidden check box keeps its value
  // Only the milliseconds field was changed, so the seconds put together from the other fields
  // must give the same 90061 again.
  EXPECT_EQ(filter.GetIncTime(), 90061u);
  EXPECT_EQ(filter.GetMSeconds(), 250);
}

TEST_F(AlarmFilterPageTest, AnEventPageHasNoAlarmChecksAndTheExportHidesTheRelativeTimes) {
  QV_CCelFilter filter(&own.projekt);
  filter.SetRelationTime(true);
  Open(filter, IDD_EVENT_FILTER_PAGE);
  EXPECT_FALSE(Present(IDC_FILTER_NOT_ACKNOWLEDGED));
  EXPECT_FALSE(Present(IDC_FILTER_DURATION_EDIT));
  EXPECT_TRUE(Visible(IDC_FILTER_RELATIVE_TIMES));
  EXPECT_TRUE(page->IsDlgButtonChecked(IDC_FILTER_RELATIVE_TIMES));
  ::SendMessage(::GetDlgItem(page->m_hWnd, IDC_FILTER_RELATIVE_TIMES), BM_CLICK, 0, 0);
  ASSERT_TRUE(page->OnKillActive());
  EXPECT_FALSE(filter.IsRelationTime());
  // Closed here so that the export sheet opens alone; the fixture's destructor then finds no
  // window left.
  sheet.DestroyWindow();

  CPropertySheet exportSheet(u"Export");
  QV_CCelFilter exportFilter(&own.projekt);
  CAlarmFilterPage exportPage(&own.projekt, IDD_EVENT_FILTER_PAGE, FALSE, nullptr, CAlarmFilterPage::kExport);
  exportPage.SetFilter(&exportFilter);
  exportSheet.AddPage(&exportPage);
  ASSERT_TRUE(exportSheet.Create());
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(exportPage.m_hWnd, IDC_FILTER_RELATIVE_TIMES)));
  // The page is a local variable declared after its sheet and would be destroyed first, so the
  // window is closed while both still exist.
  exportSheet.DestroyWindow();
}

TEST_F(AlarmFilterPageTest, InputEditsAWorkingCopyThatTheFilterTakesOnlyOnOk) {
  for (const bool bOk : {false, true}) {
    QV_CAmlFilter filter(&own.projekt);
    CPropertySheet input(u"Filter");
    int nPages = 0;
    // The script has to be ready before Input is called, because Input returns only after the
    // script has pressed a button.
    sollwert_test::Script script({[&] {
      nPages = input.GetPageCount();
      CPropertyPage* pPage = input.GetActivePage();
      ASSERT_NE(pPage, nullptr);
      pPage->SetDlgItemText(IDC_FILTER_NAME, u"Pump*");
      input.PressButton(bOk ? PSBTN_OK : PSBTN_CANCEL);
    }});
    EXPECT_EQ(filter.Input(&input, nullptr), bOk ? TRUE : FALSE);
    EXPECT_EQ(nPages, 3);
    // Input takes its pages out of the caller's sheet after OK and after Cancel alike; they are
    // there only while the dialog is open.
    EXPECT_EQ(input.GetPageCount(), 0);
    EXPECT_EQ(filter.GetVarFilter(), CString(bOk ? u"Pump*" : u"*"));
    // A list format is present only after OK; after Cancel the filter has none and its name
    // pattern is still "*".
    EXPECT_EQ(filter.GetListInfo() != nullptr, bOk);
  }
  // A time filter with a box leaves out the general page.
  QV_CCelFilter events(&own.projekt);
  events.GetTimeFilter().m_wBoxType = 1;
  CPropertySheet input(u"Filter");
  int nPages = 0;
  sollwert_test::Script script({[&] {
    nPages = input.GetPageCount();
    input.PressButton(PSBTN_OK);
  }});
  EXPECT_TRUE(events.Input(&input, nullptr));
  EXPECT_EQ(nPages, 2);
}
