// The function authorization page and the authorization level page: which actions are listed,
// picking a level for the selected actions, writing them back once, and renaming levels in
// place with the keys of the name edit.
#include "vynor/Users/FunctionAuthPage.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Users/UserPages.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::ControlOf;
using users_test::SelectRow;
using users_test::Steps;

// keybd_event feeds the input queue instead of calling a window, so the key goes to whichever
// window has the focus once messages are pumped again. A step that presses a key can't see its
// effect; the effect is read in a later step.
void Key(BYTE vk, bool bDown) { keybd_event(vk, 0, bDown ? 0 : KEYEVENTF_KEYUP, 0); }

// Both events are queued within one step. A key that must be held while another is pressed needs
// separate Key calls instead.
void Tap(BYTE vk) {
  Key(vk, true);
  Key(vk, false);
}

// Adds an alarm list to the dialog fixture and registers it with the project, so that events
// written by the pages can be read back as texts.
class FunctionAuthTest : public users_test::UserDialogTest {
 protected:
  // The base fixture goes first because it sets up what is used here. The alarm list is switched
  // on and has its ring file loaded before the project learns of it. Level 5 gets a name while
  // level 3 stays unnamed, so lists show "Five" for the one and the bare number "3" for the other.
  void SetUp() override {
    UserDialogTest::SetUp();
    m_cel.m_bAktiv = 1;
    m_cel.LadeRingDatei();
    m_projekt->SetAlarmModules(nullptr, &m_cel);
    m_projekt->ReadSettings(TRUE);
    m_projekt->SetUserGroupName(5, u"Five");
  }
  // m_cel belongs to this derived fixture and is destroyed before the base's members.
  // Unregistering it first keeps the project from holding a pointer to a dead object.
  void TearDown() override {
    m_projekt->SetAlarmModules(nullptr, nullptr);
    UserDialogTest::TearDown();
  }

  // Returns the texts in list order, so back() is the entry at the tail. Entries that are not a
  // CCel fail the dynamic_cast and are left out, which means the count can be smaller than the
  // list's.
  std::vector<std::u16string> Events() {
    std::vector<std::u16string> texts;
    // GetNext moves pos on by itself, so the loop header has no step of its own.
    for (POSITION pos = m_cel.GetListe()->GetHeadPosition(); pos != nullptr;)
      if (auto* pCel = dynamic_cast<CCel*>(m_cel.GetListe()->GetNext(pos))) texts.emplace_back(pCel->m_strText.GetString());
    return texts;
  }

  // Asks the project and not the list control, so a rename counts only when it has reached the
  // project.
  CString LevelName(int nLevel) {
    CString name;
    m_projekt->GetUserGroupName(name, nLevel);
    return name;
  }

  // The initializer runs while the fixture is constructed, before SetUp, and takes the project
  // pointer as it stands at that moment.
  CDlgCel m_cel{m_projekt.get()};
};

// Runs the page once for an ordinary project and once for a Windows CE one. The list is read by a
// step while the sheet is open, and the copies are checked after it has closed.
TEST_F(FunctionAuthTest, EveryActionButAcknowledgeIsListedAndAWindowsCeProjectHidesTwoMore) {
  for (const int nWinCE : {0, 1}) {
    SCOPED_TRACE(nWinCE);
    // The flag is written to the profile and then loaded by ReadSettings, both before the page is
    // built.
    m_projekt->WriteProfileInt(u"RT", u"WIN_CE", nWinCE, FALSE);
    m_projekt->ReadSettings(TRUE);
    m_liste.SetActionLevel(USER_ACTION_DELETE_ALARM, 5);
    // The sheet is given the page's address, so both must stay alive until DoModal has returned.
    CUserSheet sheet(m_projekt.get(), IDS_USER_CHANGE_FUNCTION_AUTH, nullptr);
    CFunctionAuthPage page(m_projekt.get(), &m_liste);
    sheet.AddPage(&page);
    std::vector<std::u16string> functions;
    std::u16string deleteLevel;
    // The steps must be set up before DoModal, which blocks until the sheet ends. They capture
    // locals by reference and leave their findings there.
    Steps steps({[&] {
      HWND hList = ControlOf(sheet.m_hWnd, IDC_USER_FUNCTION_LIST);
      functions = users_test::ColumnTexts(hList, 0);
      deleteLevel = users_test::CellText(hList, users_test::RowOf(hList, u"Delete alarm"), 1);
      // Posted, not sent, so that this step has finished before the sheet begins to close.
      sheet.PostMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    sheet.DoModal();
    // The two rows missing from the shorter list are "Edit archive" and "Edit Extended Trend",
    // checked by name below.
    EXPECT_EQ(functions.size(), nWinCE != 0 ? 10u : 12u);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), u"Acknowledge alarm"), 0);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), u"Edit archive"), nWinCE != 0 ? 0 : 1);
    EXPECT_EQ(std::count(functions.begin(), functions.end(), u"Edit Extended Trend"), nWinCE != 0 ? 0 : 1);
    // Sorted by the function's text.
    EXPECT_TRUE(std::is_sorted(functions.begin(), functions.end(), [](const std::u16string& a, const std::u16string& b) {
      // Case is ignored: "Edit archive" belongs before "Edit Extended Trend", although by
      // character code the capital E would come before the small a.
      return _wcsicmp(a.c_str(), b.c_str()) < 0;
    }));
    EXPECT_EQ(deleteLevel, u"Five");
  }
}

// Two rows are selected and a third is left alone. In the first round level 5 is picked, so the
// two go from 3 to 5 and the third stays at 3. In the second round the picking page is confirmed
// with no selection, and all three stay at 3.
TEST_F(FunctionAuthTest, ThePickedLevelGoesToEverySelectedRowAndOkWritesEveryRow) {
  struct Fall {
    // Used as a row number in the level list, where row and level agree: row 5 is level 5.
    int nPicked;  // -1: nothing picked
    int nExpected;
  } const faelle[] = {{5, 5}, {-1, 3}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nPicked);
    // One common level for all kinds makes a change to a row that was not selected stand out.
    for (int nKind = 0; nKind < USER_ACTION_KINDS; ++nKind) m_liste.SetActionLevel(nKind, 3);
    // Must follow the loop, which would overwrite it. The 7 differs from the common 3, so its
    // later change to 3 shows that the list was stored.
    m_liste.SetActionLevel(USER_ACTION_ACK_OLD, 7);
    // Counted anew in each round, because the event of the first round is still in the list during
    // the second.
    const size_t nEventsBefore = Events().size();
    CUserSheet sheet(m_projekt.get(), IDS_USER_CHANGE_FUNCTION_AUTH, nullptr);
    CFunctionAuthPage page(m_projekt.get(), &m_liste);
    sheet.AddPage(&page);
    std::vector<std::u16string> shown;
    int nInitialRow = -1;
    Steps steps({[&] {
                   HWND hList = ControlOf(sheet.m_hWnd, IDC_USER_FUNCTION_LIST);
                   SelectRow(hList, users_test::RowOf(hList, u"Delete alarm"));
                   // This adds to the selection; the row selected before stays selected, and both
                   // must receive the level.
                   SelectRow(hList, users_test::RowOf(hList, u"Screen catalogue"));
                   // Opens the picking page and returns only when that has ended. The second step
                   // runs inside this call, so the texts read next already show the result.
                   page.OnChange();
                   shown = {users_test::CellText(hList, users_test::RowOf(hList, u"Delete alarm"), 1),
                            users_test::CellText(hList, users_test::RowOf(hList, u"Screen catalogue"), 1),
                            users_test::CellText(hList, users_test::RowOf(hList, u"Load project"), 1)};
                   sheet.PostMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                   HWND hPick = users_test::WindowTitled(u"Select authorization level");
                   // Without the expected window the open dialogs are cancelled, so the run ends
                   // in failed checks instead of waiting forever.
                   if (hPick == nullptr) return users_test::CancelEveryDialog();
                   HWND hLevels = ControlOf(hPick, IDC_USER_LEVELS_LIST);
                   // Starting at -1 searches from the first row on. The result is the first
                   // selected row, or -1 when none is selected.
                   nInitialRow = static_cast<int>(::SendMessage(hLevels, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
                   // The page opens with row 3 selected. Without clearing it, the round that picks
                   // nothing would in fact pick level 3 and prove nothing.
                   users_test::ClearSelection(hLevels);
                   if (fall.nPicked >= 0) SelectRow(hLevels, fall.nPicked);
                   ::SendMessage(hPick, WM_COMMAND, IDOK, 0);
                 }});
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The picking page starts on the first selected row's level.
    EXPECT_EQ(nInitialRow, 3);
    // Level 5 was named in SetUp and shows its name; level 3 has no name and shows its number.
    const std::u16string expected = fall.nPicked >= 0 ? u"Five" : u"3";
    EXPECT_EQ(shown, (std::vector<std::u16string>{expected, expected, u"3"}));
    EXPECT_EQ(m_liste.GetActionLevel(USER_ACTION_DELETE_ALARM), fall.nExpected);
    EXPECT_EQ(m_liste.GetActionLevel(USER_ACTION_SCREEN_SELECT), fall.nExpected);
    // Kind 0 was not among the selected rows and keeps its level.
    EXPECT_EQ(m_liste.GetActionLevel(0), 3);
    // The list was stored: storing gives the unlisted old acknowledgement the highest level of
    // the three acknowledgement kinds.
    EXPECT_EQ(m_liste.GetActionLevel(USER_ACTION_ACK_OLD), 3);
    const std::vector<std::u16string> events = Events();
    // One event stands for the whole OK, whether two rows changed or none did. The check is fatal
    // because back() needs an entry.
    ASSERT_EQ(events.size(), nEventsBefore + 1);
    EXPECT_EQ(events.back(), u"@function authorizations changed");
  }
}

// User 0001 can log in but is no administrator. Pressing the button must bring up the refusal,
// whose text is caught by the second step.
TEST_F(FunctionAuthTest, OnlyAnAdministratorOpensTheFunctionAuthorizationsOfTheUserList) {
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  CUserSheet sheet(m_projekt.get(), IDS_USER_ADMINISTRATION, nullptr);
  CUserListPage page(m_projekt.get(), m_liste);
  sheet.AddPage(&page);
  std::u16string box;
  Steps steps({[&] {
                 // Blocks while the message box is up; the second step answers it, and only then
                 // is the sheet cancelled.
                 page.OnChangeFunctionAuthorization();
                 sheet.PostMessage(WM_COMMAND, IDCANCEL, 0);
               },
               [&] { box = users_test::AnswerBox(sheet.m_hWnd); }});
  sheet.DoModal();
  EXPECT_NE(box.find(u"You are not entitled to execute this function."), std::u16string::npos);
}

// Runs the level page with a list of actions and keeps the page in a member, so that the actions
// can reach its list control.
class LevelNamesTest : public FunctionAuthTest {
 protected:
  // Runs the level page to rename levels: each step gets the list and the page.
  void RunNames(std::vector<std::function<void(HWND hList)>> actions) {
    CUserSheet sheet(m_projekt.get(), IDS_USER_PROP_LEVEL, nullptr);
    m_pPage = std::make_unique<CAuthLevelPage>(m_projekt.get(), nullptr);
    sheet.AddPage(m_pPage.get());
    std::vector<std::function<void()>> steps;
    // The list window is looked up when the step runs, because it doesn't exist before DoModal.
    // Each step holds its own copy of the action; the sheet is captured by reference and outlives
    // the steps.
    for (auto& action : actions)
      steps.push_back([&sheet, action] { action(ControlOf(sheet.m_hWnd, IDC_USER_LEVELS_LIST)); });
    // Added last so that the sheet closes once all actions have run.
    steps.push_back([&sheet] { sheet.PostMessage(WM_COMMAND, IDCANCEL, 0); });
    Steps running(std::move(steps));
    sheet.DoModal();
  }
  // The row the focused name edit edits; -1 when no name edit has the focus.
  int EditedRow(HWND hList) {
    HWND hFocus = ::GetFocus();
    // The focused window must be a child of the list and carry the control id 1. A recorded row
    // number therefore also proves that the edit has the focus.
    if (hFocus == nullptr || ::GetParent(hFocus) != hList || ::GetDlgCtrlID(hFocus) != 1) return -1;
    return static_cast<CNameListCtrl&>(m_pPage->GetList()).GetEditRow();
  }
  // Sends the list's parent the same command a click on the rename button would. It is sent, not
  // posted, so the name edit is open and focused on return and callers may use GetFocus at once.
  void Rename(HWND hList, int nRow) {
    SelectRow(hList, nRow);
    ::SendMessage(::GetParent(hList), WM_COMMAND, MAKEWPARAM(IDC_USER_LEVELS_RENAME, BN_CLICKED),
                  reinterpret_cast<LPARAM>(ControlOf(::GetParent(hList), IDC_USER_LEVELS_RENAME)));
  }

  // Replaced by each RunNames and kept after the sheet is gone.
  std::unique_ptr<CAuthLevelPage> m_pPage;
};

// Renames level 3 three times: Enter with a text stores it, Escape drops "Other", and Enter on an
// emptied edit leaves the name alone. The key presses and the checks of their effect are separate
// steps.
TEST_F(LevelNamesTest, EnterStoresANameEscapeAndEmptinessKeepTheOldOne) {
  m_projekt->SetUserGroupName(3, u"Three");
  std::vector<std::u16string> numbers;
  std::u16string startText;
  std::vector<CString> names;
  // Makes a step that replaces the text of whatever has the focus. It keeps only the pointer,
  // which is fine for string literals.
  auto type = [](const char16_t* pszText) { return [pszText](HWND) { users_test::SetText(::GetFocus(), pszText); }; };
  RunNames({[&](HWND hList) {
              numbers = users_test::ColumnTexts(hList, 0);
              Rename(hList, 3);
              startText = msgbox_test::Text(::GetFocus());
              users_test::SetText(::GetFocus(), u"Shift lead");
              Tap(VK_RETURN);
            },
            [&](HWND) { names.push_back(LevelName(3)); },
            [&](HWND hList) { Rename(hList, 3); }, type(u"Other"),
            [&](HWND) { Tap(VK_ESCAPE); },
            [&](HWND) { names.push_back(LevelName(3)); },
            [&](HWND hList) { Rename(hList, 3); }, type(u""),
            [&](HWND) { Tap(VK_RETURN); },
            [&](HWND hList) {
              // The last round is checked in both places, in the project and in the name column of
              // the list.
              names.push_back(LevelName(3));
              names.push_back(users_test::CellText(hList, 3, 1).c_str());
            }});
  // Levels run from 0 to 127. The check is fatal because front() and back() need a filled vector.
  ASSERT_EQ(numbers.size(), 128u);
  EXPECT_EQ(numbers.front(), u"0");
  EXPECT_EQ(numbers.back(), u"127");
  EXPECT_EQ(startText, u"Three");
  EXPECT_EQ(names, (std::vector<CString>{u"Shift lead", u"Shift lead", u"Shift lead", u"Shift lead"}));
  CString stored;
  // Level 3 is kept under the key NAME3, so the new name has reached the profile and not just the
  // project object.
  m_projekt->GetProfileString(stored, u"USERGRPNAMES", u"NAME3", u"", FALSE);
  EXPECT_EQ(stored, CString(u"Shift lead"));
}

// Follows the edited row from key to key: 127, still 127 after Down, 126 after Up, 127 after Page
// Down, one page less after Page Up, 0 after Ctrl+Home and still 0 after Up. With 20 rows to a
// page, Page Up would lead to 107.
TEST_F(LevelNamesTest, TheArrowPageAndControlKeysMoveTheEditWithinTheList) {
  std::vector<int> rows;
  int nPage = 0;
  // A step of its own, because a tapped key is handled only after the step that tapped it has
  // returned.
  auto record = [&](HWND hList) { rows.push_back(EditedRow(hList)); };
  RunNames({[&](HWND hList) { Rename(hList, 127); }, record,
            [&](HWND) { Tap(VK_DOWN); }, record,  // the last row stays
            [&](HWND) { Tap(VK_UP); }, record,
            [&](HWND) { Tap(VK_NEXT); }, record,  // the last page ends on the last row
            [&](HWND hList) {
              // Depends on the height of the control, so it is asked at run time.
              nPage = static_cast<int>(::SendMessage(hList, LVM_GETCOUNTPERPAGE, 0, 0));
              Tap(VK_PRIOR);
            },
            record,
            [&](HWND) {
              // Control stays down until the next step. Released in this one, it could be up again
              // before Home is handled.
              Key(VK_CONTROL, true);
              Key(VK_HOME, true);
            },
            [&](HWND) {
              Key(VK_HOME, false);
              Key(VK_CONTROL, false);
            },
            record, [&](HWND) { Tap(VK_UP); }, record});
  // With a page of 0 rows the expected row after Page Up would be 127, and a key without effect
  // would pass.
  ASSERT_GT(nPage, 0);
  EXPECT_EQ(rows, (std::vector<int>{127, 127, 126, 127, std::max(127 - nPage, 0), 0, 0}));
}

// Probes row 2 at five x positions. The pixel at the number column's full width still counts as
// column 0 and the next one as column 1: with a width of 60, offset 60 gives 0 and offset 61 gives
// 1. Beyond the right edge both row and column are -1.
TEST_F(LevelNamesTest, HitTestFindsTheRowAndTheColumnWithTheirEdges) {
  std::vector<std::pair<int, int>> hits;
  RunNames({[&](HWND) {
    auto& list = static_cast<CNameListCtrl&>(m_pPage->GetList());
    CRect row2;
    list.GetItemRect(2, &row2, LVIR_BOUNDS);
    const int nNumberWidth = list.GetColumnWidth(0);
    const int nNameWidth = list.GetColumnWidth(1);
    // The middle of the row, so that only x decides the outcome.
    const int y = row2.top + row2.Height() / 2;
    for (const int x : {row2.left + 1, row2.left + nNumberWidth, row2.left + nNumberWidth + 1,
                        row2.left + nNumberWidth + nNameWidth - 1, row2.right + 2}) {
      // A value that is not expected anywhere, so a column left unset would show.
      int nColumn = -2;
      const int nRow = list.HitTestEx(CPoint(x, y), &nColumn);
      hits.emplace_back(nRow, nColumn);
    }
  }});
  EXPECT_EQ(hits, (std::vector<std::pair<int, int>>{{2, 0}, {2, 0}, {2, 1}, {2, 1}, {-1, -1}}));
}

}  // namespace
