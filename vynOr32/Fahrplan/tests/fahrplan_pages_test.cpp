// The scheduler's property pages and dialogs on the headless display, each run through its
// template inside its sheet or modal loop: the checks on leaving, what the pages show, and
// what their callers take back.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../Users/tests/UserDialogTesting.h"
#include "../../Verrieg/tests/VerriegTesting.h"
#include "platform/kernel_time.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FahrplanAuswahl.h"
#include "vynor/Fahrplan/FpmDuplicateDlg.h"
#include "vynor/Fahrplan/FpmPageTexts.h"
#include "vynor/Fahrplan/FpmPages.h"
#include "vynor/Fahrplan/FpmRechteDlg.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/TimeModel.h"
#include "vynor/vynFunctions/FktDiz.h"

namespace {

using users_test::AnswerBox;
using users_test::ControlOf;
using users_test::Steps;

// The platform's clock set to a local reading, put back at the end.
class LocalClock {
 public:
  // The date is Monday, 17 June 2024. The quarter-hour test counts its expected days from this 17,
  // so the two must change together.
  LocalClock(WORD wHour, WORD wMinute, WORD wSecond) {
    SYSTEMTIME st{2024, 6, 1, 17, wHour, wMinute, wSecond, 0};
    EXPECT_TRUE(SetLocalTime(&st));
  }
  // The offset belongs to the process, so without the reset the shifted clock would reach the
  // tests that run afterwards.
  ~LocalClock() { vyn::ResetClockOffset(); }
  // A copy's destructor would reset the clock while the first object still relies on it.
  LocalClock(const LocalClock&) = delete;
  LocalClock& operator=(const LocalClock&) = delete;
};

std::string Utf8(const CString& text) { return std::string(CStringA(text)); }

HWND Item(CWnd& page, int nId) { return ::GetDlgItem(page.m_hWnd, nId); }
bool Enabled(CWnd& page, int nId) { return ::IsWindowEnabled(Item(page, nId)) != FALSE; }
std::string TextOf(CWnd& page, int nId) {
  CString text;
  CWnd::FromHandle(Item(page, nId))->GetWindowText(text);
  return Utf8(text);
}
void SetText(CWnd& page, int nId, const char16_t* pszText) { ::SetWindowText(Item(page, nId), pszText); }
// Setting a check box by code does not notify the page, so the click is sent as well. SendMessage
// returns after the handler has run, and the effects can be read on the next line.
void Click(CWnd& page, int nId, bool bCheck) {
  ::CheckDlgButton(page.m_hWnd, nId, bCheck ? BST_CHECKED : BST_UNCHECKED);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(Item(page, nId)));
}
// Sets a picker's time of day; its date stays.
void SetPicker(CWnd& page, int nId, WORD wHour, WORD wMinute, WORD wSecond = 0) {
  // The control takes a whole SYSTEMTIME, so the present one is read first and only its time of
  // day is replaced.
  SYSTEMTIME st{};
  DateTime_GetSystemtime(Item(page, nId), &st);
  st.wHour = wHour;
  st.wMinute = wMinute;
  st.wSecond = wSecond;
  DateTime_SetSystemtime(Item(page, nId), GDT_VALID, &st);
}
std::string PickerText(CWnd& page, int nId) {
  SYSTEMTIME st{};
  DateTime_GetSystemtime(Item(page, nId), &st);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
  return text;
}

// What one run of a sheet or dialog showed: its result and the text and caption of the
// message box that its OK raised (empty when none came up).
struct Outcome {
  // Holds IDOK or IDCANCEL for a modal run, and for the filter tests whatever the filter's Input
  // returned.
  INT_PTR nResult = 0;
  std::string box;
  std::string caption;
};

// The caption of a dialog window of this process other than the given one; empty for none.
std::string OtherDialogCaption(HWND hOwn) {
  // EnumWindows hands its callback a single LPARAM and the lambda may not capture, so the input
  // and the result travel together in this struct.
  struct Search {
    HWND own;
    std::u16string caption;
  } search{hOwn, {}};
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        auto* pSearch = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        // A message box has the same window class as an ordinary dialog, so the dialog under test
        // has to be excluded by its handle. TRUE goes on with the enumeration, while the FALSE
        // below stops it at the first match.
        if (hwnd == pSearch->own || pid != GetCurrentProcessId() || msgbox_test::ClassOf(hwnd) != WC_DIALOG) return TRUE;
        pSearch->caption = msgbox_test::Text(hwnd);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return std::string(CStringA(CString(search.caption.c_str())));
}

// Runs the modal loop: the step acts on the dialog, then OK; a box that comes up is read and
// answered; a dialog still open after that is cancelled.
Outcome RunModal(CWnd& dialog, const std::function<INT_PTR()>& doModal, const std::function<void()>& act,
             const std::function<void()>& afterBox = {}) {
  Outcome run;
  // The steps are set up before doModal, which returns only when the dialog has closed; they work
  // from inside its loop. OK is posted and not sent, because a sent message would hold its step
  // until the box was answered, and answering it is the job of the next step.
  Steps steps({[&] { act(); },
               [&] { dialog.PostMessage(WM_COMMAND, IDOK, 0); },
               [&] {
                 // The caption has to be read before AnswerBox, which closes the box.
                 run.caption = OtherDialogCaption(dialog.m_hWnd);
                 const std::u16string texts = AnswerBox(dialog.m_hWnd);
                 run.box = std::string(CStringA(CString(texts.c_str())));
               },
               [&] {
                 // This runs before the cancel, so a caller can still read the controls of a
                 // dialog that refused OK. After an accepted OK the window is already gone, and
                 // the callback must test for that itself.
                 if (afterBox) afterBox();
                 // The cancel is what turns a refused OK into IDCANCEL, so callers can read
                 // nResult as accepted or refused.
                 if (::IsWindow(dialog.m_hWnd)) dialog.PostMessage(WM_COMMAND, IDCANCEL, 0);
               },
               // A run that went otherwise than the steps expect ends all the same.
               [] { users_test::CancelEveryDialog(); }, [] { users_test::CancelEveryDialog(); }});
  run.nResult = doModal();
  return run;
}

Outcome RunSheet(CProjekt* pProjekt, CPropertyPage& page, const std::function<void()>& act,
             const std::function<void()>& afterBox = {}) {
  // The sheet lives only for this call, while the page belongs to the caller, who can still ask it
  // for its data after the windows have closed.
  CvynOrSheet sheet(pProjekt, u"Sheet");
  sheet.AddPage(&page);
  return RunModal(sheet, [&] { return sheet.DoModal(); }, act, afterBox);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Every test starts with one group G holding the schedules P and X, which are found as G.P and
// G.X.
class FpmPagesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The storage and the user list are registered with the project before the first group is
    // created, since groups and schedules are given only the project.
    m_projekt.SetScheduler(&m_storage);
    m_projekt.SetUserListe(&m_users);
    m_pGroup = AddGroup(u"G");
    for (const char16_t* pszName : {u"P", u"X"}) Schedule(pszName);
  }
  void TearDown() override {
    // The members are destroyed in reverse order, the storage and the users before the project, so
    // the project must let go of both pointers here.
    m_projekt.SetUserListe(nullptr);
    m_projekt.SetScheduler(nullptr);
  }
  CTechGroup* AddGroup(const char16_t* pszName) {
    auto* pGroup = new CTechGroup(&m_projekt);
    pGroup->SetName(pszName);
    EXPECT_TRUE(m_storage.AddTechGroup(pGroup));
    return pGroup;
  }
  // The operator holds levels 0 to 3, and the root rights let him see the tree's folders.
  void GrantLevelsUpToThree() {
    // 0x0F sets bits 0 to 3, one for each level: level 3 is held and level 5 is not. The effective
    // rights are built from this mask afterwards, so the order of the two calls matters.
    m_users.GetLoggedUser().SetRights({0x0F, 0, 0, 0});
    m_users.GetLoggedUser().BuildEffectiveRights();
    m_storage.GetSettings(FALSE)->InitRootRights();
  }
  CFahrplan* Schedule(const char16_t* pszName) {
    auto* pFahrplan = new CFahrplan(&m_projekt, CString(u"G"));
    pFahrplan->SetName(pszName, FALSE);
    EXPECT_TRUE(m_pGroup->AddFahrplan(pFahrplan, CString()));
    return pFahrplan;
  }

  // The order of these members matters: the application and the display come before the project,
  // and the users and the storage take the project's address in their constructors.
  CWinApp m_app{u"fpmpages"};
  projekt_test::Display m_display;
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CUserListe m_users{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
};

// ---- schedule page ----

TEST_F(FpmPagesTest, TheSchedulePageRefusesBadNamesAndTestsUniquenessOnlyForAChangedOrTheDefaultName) {
  // This schedule occupies the default name, so a new schedule that keeps that name collides with
  // it, while P may keep its own name unchanged.
  Schedule(u"New schedule");
  const struct {
    const char16_t* pszEdited;  // the schedule's own name; null: a new schedule not in the storage
    const char16_t* pszTyped;   // null: left as it was
    const char* pszBox;         // empty: the page may be left
  } cases[] = {
      {u"P", u"", "Please enter a description!"},
      {u"P", u"a.b@c", "sign is not permitted"},
      {u"P", u"a.b", "No point allowed in name"},
      {u"P", u"X", "An object with this caption already exists!"},
      {u"P", nullptr, ""},
      {u"P", u"Q", ""},
      {nullptr, nullptr, "An object with this caption already exists!"},
      {nullptr, u"Fresh", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszTyped != nullptr ? Utf8(c.pszTyped) : std::string("(unchanged)"));
    std::unique_ptr<CFahrplan> pNew;
    CFahrplan* pEdited = nullptr;
    if (c.pszEdited != nullptr) {
      pEdited = m_storage.FindSchedule(CString(u"G.") + c.pszEdited, TRUE);
    } else {
      pNew = std::make_unique<CFahrplan>(&m_projekt, CString(u"G"));
      // This schedule never enters the storage; pNew owns it and deletes it at the end of the
      // case.
      pNew->SetName(u"New schedule", FALSE);
      pEdited = pNew.get();
    }
    ASSERT_NE(pEdited, nullptr);
    CFpmSchedulePage page(&m_projekt, u"G");
    CFahrplanDlgData data;
    // FALSE copies from the schedule into the data here. The group's ExchangeProperties and the
    // break's Exchange fill their data with TRUE instead.
    pEdited->ExchangeDialogData(&data, FALSE);
    page.SetData(data);
    const Outcome run = RunSheet(&m_projekt, page, [&] {
      if (c.pszTyped != nullptr) SetText(page, IDC_FPM_FIELD_1, c.pszTyped);
    });
    // An empty expected text means that the page accepts OK. Otherwise the page stays open and
    // RunModal cancels it.
    EXPECT_EQ(run.nResult, *c.pszBox == 0 ? IDOK : IDCANCEL);
    EXPECT_TRUE(Contains(run.box, c.pszBox)) << run.box;
  }
}

TEST_F(FpmPagesTest, TheSchedulePageShowsTheScheduleAsRootAndTheItemTakesItsValuesOnOk) {
  CFahrplan* pFahrplan = m_storage.FindSchedule(u"G.P", TRUE);
  ASSERT_NE(pFahrplan, nullptr);
  CFpmSchedulePage page(&m_projekt, u"G");
  CFahrplanDlgData data;
  pFahrplan->ExchangeDialogData(&data, FALSE);
  page.SetData(data);
  std::string rootText;
  // The two start values differ, so the comparison at the end fails if the step never ran.
  int nImageBefore = -1, nImageAfterTwoClicks = -2;
  const Outcome run = RunSheet(&m_projekt, page, [&] {
    CFPScheduleTree& tree = page.GetTree();
    int nSelected = 0;
    tree.GetItemImage(tree.GetRootItem(), nImageBefore, nSelected);
    // Switching the schedule off and on again must bring back the image the root had at the start.
    Click(page, IDC_FPM_CHECK_1, false);
    Click(page, IDC_FPM_CHECK_1, true);
    tree.GetItemImage(tree.GetRootItem(), nImageAfterTwoClicks, nSelected);
    SetText(page, IDC_FPM_FIELD_1, u"Renamed");
    // The root's text is read while the page is still open: it has to follow the name field at
    // once and not wait for OK.
    rootText = Utf8(tree.GetItemText(tree.GetRootItem()));
    Click(page, IDC_FPM_CHECK_1, false);
  });
  EXPECT_EQ(run.nResult, IDOK);
  EXPECT_EQ(rootText, "Renamed");
  EXPECT_EQ(nImageBefore, nImageAfterTwoClicks);
  const CFahrplanDlgData back = page.GetData();
  EXPECT_EQ(Utf8(back.Name), "Renamed");
  EXPECT_FALSE(back.Active);
}

// ---- time model group page ----

TEST_F(FpmPagesTest, TheGroupPageChecksNameUniquenessAndTheDayThroughTheGroupsProperties) {
  AddGroup(u"H");
  // The name of a deleted group is free again, so the case that types Old is accepted while H is
  // refused.
  AddGroup(u"Old")->Deleted = 1;
  // The last case leaves this name untouched and is refused all the same, whereas an unchanged G
  // passes the name check. The default name is tested even when nobody has typed it.
  AddGroup(u"New equipment");
  const struct {
    const char16_t* pszGroup;
    const char16_t* pszTyped;
    WORD wStart, wEnd;  // hours:minutes as hhmm
    const char* pszBox;
  } cases[] = {
      {u"G", u"", 600, 1800, "Please enter a description!"},
      {u"G", u"G@1", 600, 1800, "sign is not permitted"},
      {u"G", u"G.1", 600, 1800, "No point allowed"},
      {u"G", u"H", 600, 1800, "already exists"},
      {u"G", u"Old", 600, 1800, ""},
      {u"G", nullptr, 600, 600, "The end time must be higher than the start time"},
      {u"G", nullptr, 600, 559, ""},
      {u"New equipment", nullptr, 600, 1800, "already exists"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszTyped != nullptr ? Utf8(c.pszTyped) : Utf8(c.pszGroup));
    CTechGroup* pGroup = m_storage.GetTechGroup(c.pszGroup, TRUE);
    ASSERT_NE(pGroup, nullptr);
    CFpmTechGroupPage page(&m_projekt);
    CTechGroupDlgData data;
    pGroup->ExchangeProperties(data, TRUE);
    page.SetData(data);
    const Outcome run = RunSheet(&m_projekt, page, [&] {
      if (c.pszTyped != nullptr) SetText(page, IDC_FPM_FIELD_1, c.pszTyped);
      // The hhmm number is split by division and remainder: 559 gives hour 5 and minute 59.
      // Against a start of 06:00 that end is accepted as the next day's, and only the equal time
      // 600 is refused.
      SetPicker(page, IDC_FPM_FIELD_3, c.wStart / 100, c.wStart % 100);
      SetPicker(page, IDC_FPM_FIELD_4, c.wEnd / 100, c.wEnd % 100);
    });
    EXPECT_EQ(run.nResult, *c.pszBox == 0 ? IDOK : IDCANCEL);
    EXPECT_TRUE(Contains(run.box, c.pszBox)) << run.box;
  }
}

TEST_F(FpmPagesTest, AGroupsPropertiesTakeTheDayOnOkAndCountAnEarlierEndOnTheNextDay) {
  // Cancel comes first to show that the start stays at the 0 set below; the second round repeats
  // the same input with OK.
  for (const INT_PTR nEnd : {IDCANCEL, IDOK}) {
    m_pGroup->SetCycleStart(0);
    Steps steps({[&] {
                   // EditProperties builds its sheet itself, so the step can reach it only through
                   // the window title.
                   HWND hSheet = users_test::WindowTitled(u"Properties - time model groups");
                   // A failed ASSERT leaves only this lambda, not the test. The step behind it
                   // then closes the sheet, so the modal loop still ends.
                   ASSERT_NE(hSheet, nullptr);
                   // The structure is filled from the current local time so that the pickers get a
                   // valid date; the step then replaces the time of day.
                   SYSTEMTIME st{};
                   ::GetLocalTime(&st);
                   st.wHour = 6;
                   st.wMinute = st.wSecond = 0;
                   DateTime_SetSystemtime(ControlOf(hSheet, IDC_FPM_FIELD_3), GDT_VALID, &st);
                   st.wHour = 5;
                   st.wMinute = 59;
                   DateTime_SetSystemtime(ControlOf(hSheet, IDC_FPM_FIELD_4), GDT_VALID, &st);
                   ::PostMessage(hSheet, WM_COMMAND, static_cast<WPARAM>(nEnd), 0);
                 },
                 [] { users_test::CancelEveryDialog(); }});
    EXPECT_EQ(m_pGroup->EditProperties(nullptr), nEnd == IDOK);
    if (nEnd == IDOK) {
      EXPECT_EQ(m_pGroup->GetCycleStartSeconds(), 6u * 3600);
      // The end 05:59 lies before the start 06:00 and so gets a day added: 18000 + 3540 + 86400 =
      // 107940 seconds.
      EXPECT_EQ(m_pGroup->GetCycleEndSeconds(), 5u * 3600 + 59 * 60 + 86400);
    } else {
      EXPECT_EQ(m_pGroup->GetCycleStartSeconds(), 0u);
    }
  }
}

// ---- time page ----

TEST_F(FpmPagesTest, TheTimePageProposesTheNextQuarterHourOfThePlatformsClock) {
  // Minutes 15, 30 and 45 stay and merely lose their seconds, so 10:30:40 gives 10:30:00. Minute 0
  // moves on to 15, and the other minutes go up to the next quarter: 16 to 30, 46 to the full
  // hour, and 23:50 to midnight of the next day.
  const struct {
    WORD h, m, s;
    int nDays;  // days after today
    const char* pszExpected;
  } cases[] = {{10, 0, 20, 0, "10:15:00"}, {10, 46, 0, 0, "11:00:00"}, {23, 50, 0, 1, "00:00:00"},
               {10, 15, 0, 0, "10:15:00"}, {10, 30, 40, 0, "10:30:00"}, {10, 45, 0, 0, "10:45:00"},
               {10, 16, 0, 0, "10:30:00"}, {10, 44, 0, 0, "10:45:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszExpected);
    // The clock has to be set before the page is constructed, since the proposal is read from a
    // page that has never been shown.
    LocalClock clock(c.h, c.m, c.s);
    const CLTime proposed(CFpmTimePage(&m_projekt, FALSE).Time);
    EXPECT_EQ(Utf8(proposed.Format(u"%H:%M:%S")), c.pszExpected);
    EXPECT_EQ(proposed.GetDay(), 17 + c.nDays);
  }
}

TEST_F(FpmPagesTest, TheCyclicModeShowsOneHourAndTheWindowAndSwitchingBackTheFixedTime) {
  LocalClock clock(10, 0, 20);
  verrieg_test::ApplicationKind runtime(2);
  CFpmTimePage page(&m_projekt, FALSE);
  // Collects four readings in order: the fixed time, the cyclic mode, the fixed time again, and
  // the operator's time after a second switch there and back.
  std::vector<std::string> seen;
  bool bLevelLocked = false, bWindowOffFirst = false, bWindowOnCyclic = false;
  RunSheet(&m_projekt, page, [&] {
    seen.push_back(TextOf(page, IDC_FPM_LABEL_1) + " " + PickerText(page, IDC_FPM_FIELD_1));
    bLevelLocked = !Enabled(page, IDC_FPM_FIELD_3) && !Enabled(page, IDC_FPM_SPIN_1);
    bWindowOffFirst = !Enabled(page, IDC_FPM_FIELD_5) && !Enabled(page, IDC_FPM_FIELD_6);
    Click(page, IDC_FPM_CHECK_1, true);
    seen.push_back(TextOf(page, IDC_FPM_LABEL_1) + " " + PickerText(page, IDC_FPM_FIELD_1));
    bWindowOnCyclic = Enabled(page, IDC_FPM_FIELD_5) && Enabled(page, IDC_FPM_FIELD_6);
    Click(page, IDC_FPM_CHECK_1, false);
    seen.push_back(PickerText(page, IDC_FPM_FIELD_1));
    // The operator's own time is kept across the switch.
    SetPicker(page, IDC_FPM_FIELD_1, 8, 20);
    // The picker was set by code, so the step sends the change notification itself. Through it the
    // page learns that 08:20 is now the fixed time to come back to.
    NMHDR notice{Item(page, IDC_FPM_FIELD_1), IDC_FPM_FIELD_1, static_cast<UINT>(DTN_DATETIMECHANGE)};
    page.SendMessage(WM_NOTIFY, IDC_FPM_FIELD_1, reinterpret_cast<LPARAM>(&notice));
    Click(page, IDC_FPM_CHECK_1, true);
    Click(page, IDC_FPM_CHECK_1, false);
    seen.push_back(PickerText(page, IDC_FPM_FIELD_1));
  });
  // The clock at 10:00:20 gives the proposal 10:15:00. The cycle's one hour takes its place in the
  // same picker, yet the page must still know the fixed time when the mode is switched back.
  EXPECT_EQ(seen, (std::vector<std::string>{"Time 10:15:00", "Cycle: 01:00:00", "10:15:00", "08:20:00"}));
  EXPECT_TRUE(bLevelLocked);
  EXPECT_TRUE(bWindowOffFirst);
  EXPECT_TRUE(bWindowOnCyclic);
}

TEST_F(FpmPagesTest, ACycleOfZeroIsRefusedWithItsMessageAndAnEmptyWindowWithoutOne) {
  // A cycle of 0 is refused with a message even though its window spans the day. A window from
  // 08:00 to 08:00, or one that ends before it starts, is refused silently. Half an hour between
  // 08:00 and 09:00 is accepted.
  const struct {
    WORD wCycle, wStart, wEnd;  // hhmm
    const char* pszBox;
    INT_PTR nResult;
  } cases[] = {{0, 0, 2359, "The entered time already exists", IDCANCEL},
               {100, 800, 800, "", IDCANCEL},
               {100, 900, 800, "", IDCANCEL},
               {30, 800, 900, "", IDOK}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wCycle);
    CFpmTimePage page(&m_projekt, FALSE);
    const Outcome run = RunSheet(&m_projekt, page, [&] {
      // The mode is switched first because switching puts one hour into the cycle picker and
      // enables the two window pickers. A cycle entered before the click would be overwritten.
      Click(page, IDC_FPM_CHECK_1, true);
      SetPicker(page, IDC_FPM_FIELD_1, c.wCycle / 100, c.wCycle % 100);
      SetPicker(page, IDC_FPM_FIELD_5, c.wStart / 100, c.wStart % 100);
      SetPicker(page, IDC_FPM_FIELD_6, c.wEnd / 100, c.wEnd % 100);
    });
    EXPECT_EQ(run.nResult, c.nResult);
    EXPECT_TRUE(Contains(run.box, c.pszBox)) << run.box;
    // Contains finds an empty part in any text, so the cases without a message need this direct
    // comparison.
    if (*c.pszBox == 0) {
      EXPECT_EQ(run.box, "");
    }
  }
}

TEST_F(FpmPagesTest, EditingASwitchingTimeGivesItTheTimeOfDayAndLevelAndAnswersTheText) {
  CFahrplan* pFahrplan = m_storage.FindSchedule(u"G.P", TRUE);
  ASSERT_NE(pFahrplan, nullptr);
  auto* pTime = new CFPUhrzeit(&m_projekt);
  // The time is given as seconds of the day, so 7 * 3600 is the 07:00:00 that the page must show.
  pTime->Time = CLTime(7 * 3600, -1);
  ASSERT_TRUE(pFahrplan->AddTime(pTime));
  CString strText;
  std::string shown;
  bool bCyclicHidden = false;
  Steps steps({[&] {
                 HWND hSheet = users_test::WindowTitled(u"Time properties");
                 ASSERT_NE(hSheet, nullptr);
                 // The helpers look their controls up in the page and not in the sheet, so the
                 // page is reached as the parent of one of its fields.
                 CWnd& page = *CWnd::FromHandle(::GetParent(ControlOf(hSheet, IDC_FPM_FIELD_1)));
                 shown = PickerText(page, IDC_FPM_FIELD_1);
                 bCyclicHidden = !::IsWindowVisible(Item(page, IDC_FPM_CHECK_1));
                 SetPicker(page, IDC_FPM_FIELD_1, 8, 30);
                 SetText(page, IDC_FPM_FIELD_3, u"3");
                 ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
               },
               [] { users_test::CancelEveryDialog(); }});
  // The call blocks until the sheet closes. It finds the switching time by its identifier and
  // answers the new time as text through the last argument.
  EXPECT_TRUE(pFahrplan->EditTimeDialog(pTime->Id, nullptr, strText));
  EXPECT_EQ(shown, "07:00:00");
  EXPECT_TRUE(bCyclicHidden);
  EXPECT_EQ(Utf8(strText), "08:30:00");
  EXPECT_EQ(pTime->Time.GetDayTime(), 8 * 3600 + 30 * 60);
  EXPECT_EQ(pTime->Level, 3);
}

// ---- break page ----

class FpmBreakPageTest : public FpmPagesTest {
 protected:
  // Turns hhmm into seconds of the day, so 1130 becomes 11 * 3600 + 30 * 60 = 41400. The new span
  // also goes into m_spans, which owns it from then on.
  CMODUhrzeit* Span(const char16_t* pszName, int nFrom, int nTo) {  // hhmm
    auto* pSpan = new CMODUhrzeit(&m_projekt);
    CMODUhrzeitDlgData data{pszName, CLTime(nFrom / 100 * 3600 + nFrom % 100 * 60, -1).GetCTime(),
                            CLTime(nTo / 100 * 3600 + nTo % 100 * 60, -1).GetCTime(), u""};
    pSpan->Exchange(data, FALSE);
    m_spans.AddTail(pSpan);
    return pSpan;
  }
  // This body runs before the base class's members are destroyed, so the project given to the
  // spans still exists while they are deleted. A span taken out of the list earlier has to be
  // deleted by whoever took it.
  ~FpmBreakPageTest() override {
    while (!m_spans.IsEmpty()) delete m_spans.RemoveHead();
  }
  QV_VbaObList m_spans;
};

TEST_F(FpmBreakPageTest, TheNameComesBeforeTheOverlapShiftByShiftAndTheNotesStay) {
  // While the edited span is alone in the list, even a name with @ and a span over the whole day
  // pass. With other spans present, the case named Morning overlaps as well, but must report the
  // name first.
  const struct {
    bool bWithSpans;
    const char16_t* pszName;
    int nOn, nOff;
    const char* pszBox;
  } cases[] = {
      {false, u"Any@name", 0, 2359, ""},
      {true, u"", 1300, 1400, "Please enter a description!"},
      {true, u"Lunch.1", 1300, 1400, "No point allowed"},
      {true, u"Morning", 1100, 1130, "An object with this caption already exists!"},
      {true, u"Late", 1100, 1130, "Scheduler"},
      {true, u"Late", 1200, 1230, ""},
      {true, u"Edited", 1300, 1400, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.pszName));
    // The two fixed spans are created once, at the first case that wants them, and stay for the
    // later cases.
    if (c.bWithSpans && m_spans.IsEmpty()) {
      // 11:00 to 11:30 falls into both of these spans and is refused. 12:00 to 12:30 only touches
      // the end of Morning and is accepted.
      Span(u"Morning", 600, 1200);
      Span(u"Afternoon", 1000, 1130);
    }
    CMODUhrzeit* pEdited = Span(u"Edited", 1300, 1400);
    CFpmBreakPage page(&m_projekt, &m_spans, pEdited);
    CMODUhrzeitDlgData data;
    pEdited->Exchange(data, TRUE);
    data.Remark = u"My notes";
    page.SetData(data);
    const Outcome run = RunSheet(&m_projekt, page, [&] {
      SetText(page, IDC_FPM_FIELD_1, c.pszName);
      SetPicker(page, IDC_FPM_FIELD_2, c.nOn / 100, c.nOn % 100);
      SetPicker(page, IDC_FPM_FIELD_3, c.nOff / 100, c.nOff % 100);
    });
    EXPECT_EQ(run.nResult, *c.pszBox == 0 ? IDOK : IDCANCEL);
    EXPECT_TRUE(Contains(run.box, c.pszBox)) << run.box;
    // The notes are checked after refused runs too: whatever happens to the name and the times,
    // the page must hand them back unchanged.
    EXPECT_EQ(Utf8(page.GetData().Remark), "My notes");
    // The span leaves the list before it is deleted; otherwise the next case and the fixture's
    // destructor would meet a dangling pointer.
    m_spans.RemoveAt(m_spans.Find(pEdited));
    delete pEdited;
  }
}

TEST_F(FpmPagesTest, ABreaksEditChecksItAgainstTheOtherBreaksOfItsShiftAndTakesThePageOnOk) {
  CSchicht shift(&m_projekt);
  shift.SetTime(CLTime(6 * 3600, -1));
  shift.SetEnd(CLTime(18 * 3600, -1));
  CMODUhrzeit* pFirst = shift.CreateBreak();
  CMODUhrzeit* pSecond = shift.CreateBreak();
  ASSERT_NE(pFirst, nullptr);
  ASSERT_NE(pSecond, nullptr);
  std::string box;
  // The first try gives the second break the name of the first and is refused with a box. The
  // sheet stays open, so the later step can enter a free name and press OK again.
  Steps steps({[&] {
                 HWND hSheet = users_test::WindowTitled(u"Break definition");
                 ASSERT_NE(hSheet, nullptr);
                 ::SetWindowText(ControlOf(hSheet, IDC_FPM_FIELD_1), pFirst->GetName());
                 ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
               },
               [&] {
                 const std::u16string texts = AnswerBox(users_test::WindowTitled(u"Break definition"));
                 box = std::string(CStringA(CString(texts.c_str())));
               },
               [&] {
                 HWND hSheet = users_test::WindowTitled(u"Break definition");
                 ASSERT_NE(hSheet, nullptr);
                 ::SetWindowText(ControlOf(hSheet, IDC_FPM_FIELD_1), u"Tea");
                 ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
               },
               [] { users_test::CancelEveryDialog(); }});
  // TRUE belongs to the second OK; the refused one before it did not end the edit.
  EXPECT_TRUE(pSecond->Edit(nullptr, 0));
  EXPECT_TRUE(Contains(box, "already exists")) << box;
  EXPECT_EQ(Utf8(pSecond->GetName()), "Tea");
}

// ---- rights dialog ----

TEST(FpmRechteDlgLevels, TheItemKindDisablesItsLevels) {
  CWinApp app{u"fpmrights"};
  projekt_test::Display display;
  CProjektRT projekt{u"P1", u"\\P1\\", FALSE};
  // The fixed flag does not decide alone: with it kinds 2 and 8 lose fields 4 and 5, while kinds 5
  // and 9 lose nothing. Kinds 3 and 7 have locked fields even without it.
  const struct {
    DWORD dwKind;
    BOOL bFixed;
    std::vector<int> disabled;  // edits
  } cases[] = {
      {2, FALSE, {}},
      {2, TRUE, {IDC_FPM_FIELD_4, IDC_FPM_FIELD_5}},
      {3, FALSE, {IDC_FPM_FIELD_2, IDC_FPM_FIELD_4}},
      {0x10004, TRUE, {IDC_FPM_FIELD_4, IDC_FPM_FIELD_5}},
      {5, TRUE, {}},
      {7, FALSE, {IDC_FPM_FIELD_2}},
      {8, TRUE, {IDC_FPM_FIELD_4, IDC_FPM_FIELD_5}},
      {9, TRUE, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwKind);
    CFpmRechteDlg dlg(nullptr, &projekt, c.dwKind, c.bFixed);
    std::vector<int> disabled;
    Steps steps({[&] {
      // The loop relies on consecutive control numbers and collects in ascending order, so the
      // expected lists must be ascending too.
      for (int nId = IDC_FPM_FIELD_1; nId <= IDC_FPM_FIELD_5; ++nId) {
        if (!Enabled(dlg, nId)) disabled.push_back(nId);
        // A label has the same distance from the first label as its edit has from the first edit,
        // and both must be locked or free together.
        EXPECT_EQ(Enabled(dlg, nId), Enabled(dlg, nId - IDC_FPM_FIELD_1 + IDC_FPM_LABEL_1));
      }
      dlg.PostMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(disabled, c.disabled);
  }
}

TEST_F(FpmPagesTest, TheRightsDialogRefusesLevelsNotHeldAndChangesToZero) {
  GrantLevelsUpToThree();
  // Level 5 is refused because only 0 to 3 are held. Zero is refused only as a change: the first
  // field was loaded with 1, whereas the third was loaded with 0 and may stay so. The box's
  // caption names the level concerned.
  const struct {
    int nEdit;
    const char16_t* pszValue;
    const char* pszBox;
    const char* pszCaption;
    INT_PTR nResult;
  } cases[] = {
      {IDC_FPM_FIELD_2, u"5", "You do not have the required rights", "Create", IDCANCEL},
      {IDC_FPM_FIELD_2, u"3", "", "", IDOK},
      {IDC_FPM_FIELD_1, u"0", "You must not change the authorization levels to 0!", "Display", IDCANCEL},
      {IDC_FPM_FIELD_3, u"0", "", "", IDOK},  // loaded as 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszBox);
    CBaseRights rights(&m_projekt);
    rights.DisplayLevel = 1;
    rights.CreateLevel = 2;
    rights.RenameLevel = 9;  // not held, left alone
    CFpmRechteDlg dlg(nullptr, &m_projekt, 2, FALSE);
    dlg.ExchangeRights(rights, TRUE);
    std::string after;
    const Outcome run = RunModal(dlg, [&] { return dlg.DoModal(); }, [&] { SetText(dlg, c.nEdit, c.pszValue); },
                             [&] {
                               // Only a refused dialog is still open here. Its first field is read
                               // to see whether the old level has come back.
                               if (::IsWindow(dlg.m_hWnd)) after = TextOf(dlg, IDC_FPM_FIELD_1);
                             });
    EXPECT_EQ(run.nResult, c.nResult);
    EXPECT_TRUE(Contains(run.box, c.pszBox)) << run.box;
    EXPECT_EQ(run.caption, c.pszCaption);
    if (c.nEdit == IDC_FPM_FIELD_1) {
      EXPECT_EQ(after, "1");
    }
    if (run.nResult == IDOK) {
      // The levels are copied back only after OK. Entering 3 changes the create level from 2 and
      // marks the dialog as changed, while entering 0 over a loaded 0 does not.
      dlg.ExchangeRights(rights, FALSE);
      EXPECT_EQ(rights.CreateLevel, c.nEdit == IDC_FPM_FIELD_2 ? 3 : 2);
      EXPECT_EQ(dlg.IsChanged(), c.nEdit == IDC_FPM_FIELD_2);
    }
  }
}

// ---- duplicate dialog ----

TEST_F(FpmPagesTest, TheDuplicateDialogOpensWithTheStoragesOptionsAndStoresThemOnOkOnly) {
  m_storage.CopyWithChildren = 1;
  m_storage.CopyWithProfiles = 0;
  m_storage.ShowWithCtrl = 1;
  // Cancel has to come first: it must leave ShowWithCtrl at 1, and the OK round then starts from
  // the same options before storing 0.
  for (const INT_PTR nEnd : {IDCANCEL, IDOK}) {
    CFpmDuplicateDlg dlg(nullptr, &m_projekt, FALSE, TRUE);
    bool bChildrenDisabled = false;
    Steps steps({[&] {
      bChildrenDisabled = !Enabled(dlg, IDC_FPM_WITH_CHILDREN);
      Click(dlg, IDC_FPM_CHECK_2, false);
      dlg.PostMessage(WM_COMMAND, static_cast<WPARAM>(nEnd), 0);
    }});
    EXPECT_EQ(dlg.DoModal(), nEnd);
    EXPECT_TRUE(bChildrenDisabled);
    // CopyMode 1 follows from the stored options, with children but without profiles, and clearing
    // the other check box does not affect it.
    EXPECT_EQ(dlg.CopyMode, 1);
    EXPECT_EQ(m_storage.ShowWithCtrl, nEnd == IDOK ? 0 : 1);
    EXPECT_EQ(m_storage.CopyWithChildren, 1);
  }
}

TEST(FpmDuplicateDlgDefaults, WithoutAStorageTheCurrentScheduleAloneWithTheSubstituteDialog) {
  CWinApp app{u"fpmduplicate"};
  projekt_test::Display display;
  CProjektRT projekt{u"P1", u"\\P1\\", FALSE};
  // No scheduler is registered with this project, so the values checked below are the dialog's own
  // defaults. OK must close the dialog even with no storage to write them to.
  CFpmDuplicateDlg dlg(nullptr, &projekt, TRUE, TRUE);
  EXPECT_EQ(dlg.CopyMode, 0);
  EXPECT_TRUE(dlg.OpenSubstitute);
  EXPECT_FALSE(dlg.OnlyWithCtrl);
  Steps steps({[&] { dlg.PostMessage(WM_COMMAND, IDOK, 0); }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

// ---- table colours ----

TEST(FpmTableColors, TheSixteenColoursAndBlackOutside) {
  // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue. The last two
  // entries lie just outside 0 to 15 and must give black.
  const struct {
    int nIndex;
    COLORREF colour;
  } cases[] = {{0, 0x000000}, {1, 0x00007F}, {7, 0x7F7F7F}, {8, 0xC0C0C0}, {9, 0x0000FF},
               {12, 0xFF0000}, {15, 0xFFFFFF}, {16, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(CFpmTableColorPage::ColourOf(c.nIndex), c.colour) << c.nIndex;
}

TEST_F(FpmPagesTest, TheColourPageChangesTheEntrysColourAndStandardResetsTheTable) {
  CFpmCalOptions options;
  // Below index 16 each value equals its index, so a colour read back tells which slot it came
  // from.
  for (int n = 0; n < CFpmCalOptions::kValueCount; ++n) options.Values[n] = static_cast<SHORT>(n % 16);
  CFpmTableColorPage page(&m_projekt);
  EXPECT_TRUE(page.ExchangeOptions(options, TRUE));
  bool bSameLeavesUnchanged = false;
  std::vector<std::string> categories;
  std::vector<SHORT> afterChange, afterStandard;
  RunSheet(&m_projekt, page, [&] {
    const HWND hCategories = Item(page, IDC_FPM_LIST_1);
    const int nCount = static_cast<int>(::SendMessage(hCategories, LB_GETCOUNT, 0, 0));
    for (int n = 0; n < nCount; ++n) {
      char16_t text[64] = {};
      ::SendMessage(hCategories, LB_GETTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
      categories.push_back(Utf8(text));
    }
    // Selecting a line by message does not notify the parent, so the matching command is sent
    // afterwards. List boxes and combo boxes need different selection messages.
    const auto choose = [&](int nList, int nLine, UINT nCode) {
      ::SendMessage(Item(page, nList), nList == IDC_FPM_LIST_1 || nList == IDC_FPM_LIST_2 ? LB_SETCURSEL : CB_SETCURSEL,
                    static_cast<WPARAM>(nLine), 0);
      page.SendMessage(WM_COMMAND, MAKEWPARAM(nList, nCode), reinterpret_cast<LPARAM>(Item(page, nList)));
    };
    choose(IDC_FPM_LIST_1, 1, LBN_SELCHANGE);  // time models
    choose(IDC_FPM_LIST_2, 1, LBN_SELCHANGE);  // exception: foreground is value 11 of the options
    choose(IDC_FPM_FOREGROUND, 11, CBN_SELCHANGE);
    // Colour 11 is what the foreground already had, so choosing it again must not count as a
    // change.
    bSameLeavesUnchanged = !page.IsChanged();
    choose(IDC_FPM_BACKGROUND, 2, CBN_SELCHANGE);
    // The first two values are the exception's foreground, still 11, and its new background 2. The
    // third is the first day's foreground, which comes from slot 2 and was never touched.
    afterChange = {page.GetColour(1, 1, FALSE), page.GetColour(1, 1, TRUE), page.GetColour(0, 0, FALSE)};
    // The standard button replaces the whole table, including entries the step never chose, so one
    // entry from each category is read afterwards.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FPM_REFRESH, BN_CLICKED), reinterpret_cast<LPARAM>(Item(page, IDC_FPM_REFRESH)));
    afterStandard = {page.GetColour(0, 1, TRUE), page.GetColour(2, 4, TRUE), page.GetColour(1, 0, FALSE)};
  });
  EXPECT_EQ(categories, (std::vector<std::string>{"Days", "@Time models", "Schedules"}));
  EXPECT_TRUE(bSameLeavesUnchanged);
  EXPECT_EQ(afterChange, (std::vector<SHORT>{11, 2, 2}));
  EXPECT_EQ(afterStandard, (std::vector<SHORT>{4, 9, 0}));
  EXPECT_TRUE(page.IsChanged());
  // The options change only when the caller copies the page back.
  // Behind the two single values: days 4 + 4, then the time models' foregrounds and backgrounds.
  constexpr int kExceptionBackground = 2 + 8 + 3 + 1;
  // Slot 2 + 8 + 3 + 1 = 14 still holds its start value 14, although the page has meanwhile gone
  // from 14 to 2 and on to the standard colour 4.
  EXPECT_EQ(options.Values[kExceptionBackground], 14);
  page.ExchangeOptions(options, FALSE);
  EXPECT_EQ(options.Values[kExceptionBackground], 4);
}

}  // namespace

namespace {

// ---- user event page ----

TEST_F(FpmPagesTest, TheEventFunctionsSheetListsTheEventsAndTakesTheSelectedOnesGuid) {
  for (const char16_t* pszName : {u"Alpha", u"Beta"}) {
    auto* pEvent = new CFPUserEvent(&m_projekt);
    pEvent->SetName(pszName);
    ASSERT_NE(m_storage.AddUserEvent(pEvent), 0);
  }
  // OK without a selected row is accepted as well, and the parameter text then shows the
  // placeholder instead of an event name.
  const struct {
    const char16_t* pszSelected;  // null: no row
    const char* pszParameter;
  } cases[] = {{nullptr, "[ Del ]"}, {u"Beta", "[Beta]"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszParameter);
    // A new function object for each case keeps an earlier selection from showing through.
    CFktDizEreigniss function(&m_projekt);
    std::vector<std::u16string> rows;
    Steps steps({[&] {
                   HWND hSheet = users_test::WindowTitled(u"Raise user defined event");
                   ASSERT_NE(hSheet, nullptr);
                   HWND hList = ControlOf(hSheet, IDC_FPM_LIST_1);
                   rows = users_test::ColumnTexts(hList, 0);
                   if (c.pszSelected != nullptr) users_test::SelectRow(hList, users_test::RowOf(hList, c.pszSelected));
                   ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
                 },
                 [] { users_test::CancelEveryDialog(); }});
    EXPECT_TRUE(function.RuntimeInput(nullptr, 0));
    // Each row goes in at the position of the one before: the last number on top.
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"Beta", u"Alpha"}));
    CString strParameter;
    function.GetParamText(strParameter);
    EXPECT_EQ(Utf8(strParameter), c.pszParameter);
  }
}

// ---- filter page ----

class FpmFilterPageTest : public FpmPagesTest {
 protected:
  void SetUp() override {
    FpmPagesTest::SetUp();
    // The rights come after the base set-up, which registers the users and the storage. Without
    // them the page's tree would not show the folders that the tests select in.
    GrantLevelsUpToThree();
  }
  // The filter's input on a sheet with the step, ended with the button.
  Outcome Input(CFPMFilter& filter, const std::function<void(CWnd& page)>& act) {
    CvynOrSheet sheet(&m_projekt, u"Filter sheet");
    Outcome run;
    // The sheet is created without pages, so page 0 is the one that the filter's Input adds. The
    // step itself has to post OK or Cancel to the sheet.
    Steps steps({[&] { act(*sheet.GetPage(0)); },
                 [&] {
                   const std::u16string texts = AnswerBox(sheet.m_hWnd);
                   run.box = std::string(CStringA(CString(texts.c_str())));
                 },
                 [&] {
                   // If OK was refused the sheet is still open, and the cancel lets Input return.
                   if (::IsWindow(sheet.m_hWnd)) sheet.PostMessage(WM_COMMAND, IDCANCEL, 0);
                 }});
    run.nResult = filter.Input(&sheet, nullptr);
    return run;
  }
  // The storage's default filter holds the screen's parameters, which the page replaces with its
  // own while it is open.
  CString ScreenSchedulePattern() { return m_storage.GetDefaultFilter().Schedule; }
};

TEST_F(FpmFilterPageTest, WhileThePageIsOpenTheScreenParametersAreItsFilterAndCancelRestoresThem) {
  m_storage.GetDefaultFilter().Schedule = u"Saved*";
  CFPMFilter filter(&m_projekt);
  filter.Schedule = u"F*";
  std::string during;
  const Outcome run = Input(filter, [&](CWnd& page) {
    during = Utf8(ScreenSchedulePattern());
    SetText(page, IDC_FPM_FIELD_2, u"Typed*");
    // Refresh is pressed with the typed pattern before the cancel, so afterwards neither the
    // screen nor the filter may have kept Typed*.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FPM_REFRESH, BN_CLICKED), reinterpret_cast<LPARAM>(Item(page, IDC_FPM_REFRESH)));
    page.GetParent()->PostMessage(WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_FALSE(run.nResult);
  EXPECT_EQ(during, "F*");
  EXPECT_EQ(Utf8(ScreenSchedulePattern()), "Saved*");
  EXPECT_EQ(Utf8(filter.Schedule), "F*");
}

TEST_F(FpmFilterPageTest, OkWantsASelectedItemAndThenTakesTheFieldsAndTheItem) {
  m_storage.GetDefaultFilter().Schedule = u"Saved*";
  CFPMFilter filter(&m_projekt);
  const Outcome refused = Input(filter, [&](CWnd& page) {
    auto& tree = static_cast<CFpmFilterPage&>(page).GetTree();
    // The selection is cleared explicitly so that OK meets the case without a selected item.
    tree.SelectItem(nullptr);
    page.GetParent()->PostMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_FALSE(refused.nResult);
  EXPECT_TRUE(Contains(refused.box, "Please select a schedule.")) << refused.box;
  // The second input uses the same filter, so the refusal before it must not have spoiled anything
  // for this run.
  const Outcome taken = Input(filter, [&](CWnd& page) {
    auto& tree = static_cast<CFpmFilterPage&>(page).GetTree();
    tree.SelectItem(tree.GetRootItem());
    SetText(page, IDC_FPM_FIELD_1, u"G*");
    page.GetParent()->PostMessage(WM_COMMAND, IDOK, 0);
  });
  EXPECT_TRUE(taken.nResult);
  EXPECT_EQ(taken.box, "");
  EXPECT_EQ(Utf8(filter.TechGroup), "G*");
  // The filter takes the text of the selected root as its title.
  EXPECT_EQ(Utf8(filter.Titel), "Scheduler");
  // OK puts the screen's own pattern back just as Cancel does; the accepted fields go only into
  // the filter.
  EXPECT_EQ(Utf8(ScreenSchedulePattern()), "Saved*");
}

TEST_F(FpmFilterPageTest, ThePageOpensWithTheFiltersObjectSelected) {
  // The title holds the full name G.X, but the tree node shows only X. A name that does not exist
  // must leave the tree without a selection.
  const struct {
    const char16_t* pszName;
    SHORT nKind;
    BOOL bFixed;
    const char* pszSelected;  // the selected node's text
  } cases[] = {{u"G.X", 2, FALSE, "X"}, {u"G", 7, FALSE, "G"}, {u"Scheduler", 1, FALSE, "Scheduler"}, {u"G.Nope", 2, FALSE, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.pszName));
    CFPMFilter filter(&m_projekt);
    filter.Titel = c.pszName;
    filter.ObjType = c.nKind;
    filter.IsRootItem = c.bFixed;
    std::string selected;
    Input(filter, [&](CWnd& page) {
      auto& tree = static_cast<CFpmFilterPage&>(page).GetTree();
      if (const HTREEITEM hSelected = tree.GetSelectedItem()) selected = Utf8(tree.GetItemText(hSelected));
      page.GetParent()->PostMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(selected, c.pszSelected);
  }
}

TEST_F(FpmFilterPageTest, ShowFilteredAndFilterSwitchingPointsEnableTheirControls) {
  // The name fields and the switching-points box follow the first check alone. The period needs
  // both checks, so it is free only in the last case.
  const struct {
    bool bShowFiltered, bFilterPoints;
    bool bNames, bPeriod, bPointsBox;
  } cases[] = {{false, true, false, false, false}, {true, false, true, false, true}, {true, true, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bShowFiltered << c.bFilterPoints);
    CFPMFilter filter(&m_projekt);
    bool bNames = false, bPeriod = false, bPointsBox = false;
    Input(filter, [&](CWnd& page) {
      // The switching-points box is set first, so the handler of the show-filtered click runs last
      // and has to take both states into account.
      Click(page, IDC_FPM_CHECK_4, c.bFilterPoints);
      Click(page, IDC_FPM_CHECK_3, c.bShowFiltered);
      bNames = Enabled(page, IDC_FPM_FIELD_1) && Enabled(page, IDC_FPM_FIELD_6);
      bPeriod = Enabled(page, IDC_FPM_FIELD_7) && Enabled(page, IDC_FPM_PERIOD_FROM) && Enabled(page, IDC_FPM_PERIOD_TO);
      bPointsBox = Enabled(page, IDC_FPM_CHECK_4);
      page.GetParent()->PostMessage(WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(bNames, c.bNames);
    EXPECT_EQ(bPeriod, c.bPeriod);
    EXPECT_EQ(bPointsBox, c.bPointsBox);
  }
}

}  // namespace

namespace {

// ---- the object tree's commands ----

// The scheduler screen's object tree of the fixture's storage.
class FpmTreeCommandsTest : public FpmPagesTest {
 protected:
  void SetUp() override {
    FpmPagesTest::SetUp();
    GrantLevelsUpToThree();
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 380), &m_frame, 100));
    ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
    // The root is expanded at once so that the tests can go straight to its folders.
    m_tree.Expand(m_tree.GetRoot(), TVE_EXPAND);
  }
  void TearDown() override {
    // The tree goes before the frame that is its parent, and both go before the base class
    // detaches the storage that the tree was filled from.
    m_tree.DestroyWindow();
    m_frame.DestroyWindow();
    FpmPagesTest::TearDown();
  }
  // The child of the node with the text, the node expanded first.
  HTREEITEM Child(HTREEITEM hParent, const char16_t* pszText) {
    m_tree.Expand(hParent, TVE_EXPAND);
    for (HTREEITEM h = m_tree.GetChildItem(hParent); h != nullptr; h = m_tree.GetNextSiblingItem(h))
      if (m_tree.GetItemText(h) == pszText) return h;
    return nullptr;
  }

  CWnd m_frame;
  CFPMTreeAuswahl m_tree;
};

TEST_F(FpmTreeCommandsTest, PropertiesOpenTheGroupsAndTheSchedulesPagesAndTakeTheirValues) {
  const HTREEITEM hGroup = Child(m_tree.GetGroupsFolder(), u"G");
  ASSERT_NE(hGroup, nullptr);
  const HTREEITEM hSchedule = Child(Child(hGroup, u"Schedules"), u"P");
  ASSERT_NE(hSchedule, nullptr);
  // The schedule has to come first: it is looked up as G.Q, and that name holds only until the
  // second case renames the group to H.
  const struct {
    HTREEITEM hNode;
    const char16_t* pszSheet;
    const char16_t* pszNewName;
    const char16_t* pszFound;
  } cases[] = {{hSchedule, u"Schedule properties", u"Q", u"G.Q"}, {hGroup, u"Properties - time model groups", u"H", u"H"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.pszSheet));
    ASSERT_TRUE(m_tree.SelectItem(c.hNode));
    Steps steps({[&] {
                   HWND hSheet = users_test::WindowTitled(c.pszSheet);
                   ASSERT_NE(hSheet, nullptr);
                   ::SetWindowText(ControlOf(hSheet, IDC_FPM_FIELD_1), c.pszNewName);
                   ::PostMessage(hSheet, WM_COMMAND, IDOK, 0);
                 },
                 [] { users_test::CancelEveryDialog(); }});
    // The command is sent, so it returns only after the sheet has closed, and the storage can be
    // searched right away.
    m_tree.SendMessage(WM_COMMAND, CFPMTreeAuswahl::kCmdProperties, 0);
    const bool bFound = c.hNode == hGroup ? m_storage.GetTechGroup(c.pszFound, FALSE) != nullptr
                                          : m_storage.FindSchedule(c.pszFound, FALSE) != nullptr;
    EXPECT_TRUE(bFound);
  }
}

TEST_F(FpmTreeCommandsTest, TheAuthorizationsCommandEditsTheSelectedFoldersRootRights) {
  CFPMTreeAuswahl& tree = m_tree;
  ASSERT_TRUE(tree.SelectItem(tree.GetGroupsFolder()));
  CBaseRights* pRights = CFPMBaseItem::ItemOf(tree, tree.GetGroupsFolder())->GetRights();
  ASSERT_NE(pRights, nullptr);
  pRights->DisplayLevel = 1;
  // The flag is cleared here so that finding it set at the end can be put down to the command.
  m_storage.m_bModified = FALSE;
  bool bRenameLocked = false;
  Steps steps({[&] {
                 HWND hDialog = users_test::WindowTitled(u"Rights");
                 ASSERT_NE(hDialog, nullptr);
                 // A root folder counts as a fixed item, so its rename level must be locked in the
                 // dialog.
                 bRenameLocked = !::IsWindowEnabled(ControlOf(hDialog, IDC_FPM_FIELD_4));
                 ::SetWindowText(ControlOf(hDialog, IDC_FPM_FIELD_1), u"2");
                 ::PostMessage(hDialog, WM_COMMAND, IDOK, 0);
               },
               [] { users_test::CancelEveryDialog(); }});
  tree.SendMessage(WM_COMMAND, CFPMTreeAuswahl::kCmdAuthorizations, 0);
  EXPECT_TRUE(bRenameLocked);
  // Level 2 is among the levels granted in the set-up, so the dialog accepts it and the folder's
  // rights change from 1 to 2.
  EXPECT_EQ(pRights->DisplayLevel, 2);
  EXPECT_TRUE(m_storage.m_bModified);
}

}  // namespace
