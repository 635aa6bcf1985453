// The user list page and the user page: what a viewer sees and may change, the "Change user"
// sheet of an administrator and of a user, deleting and deactivating, a new user, and the events
// that wait for the administration sheet's OK.
#include "vynor/Users/UserPages.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Users/PasswordPage.h"
#include "vynor/Users/UserDialogsRT.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::ControlOf;
using users_test::SelectRow;
using users_test::Steps;

void Check(HWND hSheet, int nId, bool bChecked) {
  ::SendMessage(ControlOf(hSheet, nId), BM_SETCHECK, bChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

class UserPagesTest : public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    m_cel.m_bAktiv = 1;
    m_cel.LadeRingDatei();
    m_projekt->SetAlarmModules(nullptr, &m_cel);
    CUserDialogsRT::Install();
  }
  void TearDown() override {
    CUserDialogsRT::Uninstall();
    m_projekt->SetAlarmModules(nullptr, nullptr);
    UserDialogTest::TearDown();
  }

  // The texts of the events entered since the last call.
  std::vector<std::u16string> Events() {
    std::vector<std::u16string> texts;
    for (POSITION pos = m_cel.GetListe()->GetHeadPosition(); pos != nullptr;)
      if (auto* pCel = dynamic_cast<CCel*>(m_cel.GetListe()->GetNext(pos))) texts.emplace_back(pCel->m_strText.GetString());
    std::vector<std::u16string> fresh(texts.begin() + static_cast<std::ptrdiff_t>(m_nSeen), texts.end());
    m_nSeen = texts.size();
    return fresh;
  }

  // The configured user, active or not.
  CUser& Listed(LPCWSTR pszId) {
    for (const CUserPtr& pUser : m_liste.GetUsers())
      if (pUser->GetIdentification() == pszId) return *pUser;
    ADD_FAILURE() << "no user " << vyn::Utf16ToUtf8(pszId);
    return *m_liste.GetUsers().front();
  }

  // The three users of the fixture as they were at its start.
  void RestoreUsers() {
    for (LPCWSTR pszId : {u"0001", u"0002", u"0003"}) m_liste.RemoveUser(pszId, FALSE);
    Add(u"0001", u"Olga", u"pw1", FALSE);
    Add(u"0002", u"Adam", u"pw2", TRUE);
    Add(u"0003", u"Lena", u"pw3", FALSE).SetLocked(TRUE);
  }

  void LogIn(LPCWSTR pszId, LPCWSTR pszPassword) {
    m_liste.Logoff();
    ASSERT_EQ(m_liste.Login(pszId, pszPassword, TRUE, FALSE), USER_LOGIN_OK);
    Events();
  }

  // Runs the administration sheet with the user list page: the action runs on the page inside
  // the sheet (more steps run in the dialogs it opens), then the sheet ends with OK or Cancel.
  struct Run {
    std::vector<std::u16string> identifications;
    INT_PTR nPending = 0;
    std::vector<std::u16string> boxes;
  };
  Run RunListPage(bool bConfirm, const std::function<void(CUserListPage&, HWND hList)>& action,
                  std::vector<std::function<void()>> inner = {}) {
    CUserSheet sheet(m_projekt.get(), IDS_USER_ADMINISTRATION, nullptr);
    CUserListPage page(m_projekt.get(), m_liste);
    sheet.AddPage(&page);
    Run run;
    std::vector<std::function<void()>> steps{[&] {
      HWND hList = ControlOf(sheet.m_hWnd, IDC_USER_LIST);
      run.identifications = users_test::ColumnTexts(hList, 0);
      action(page, hList);
      run.nPending = page.GetPendingCount();
      sheet.PostMessage(WM_COMMAND, bConfirm ? IDOK : IDCANCEL, 0);
    }};
    for (auto& step : inner) steps.push_back(std::move(step));
    Steps running(std::move(steps));
    sheet.DoModal();
    return run;
  }

  // A step that answers the message box up now and keeps its texts.
  std::function<void()> Box(Run& run) {
    return [&run] { run.boxes.push_back(users_test::AnswerBox(nullptr)); };
  }

  CDlgCel m_cel{m_projekt.get()};
  size_t m_nSeen = 0;
};

TEST_F(UserPagesTest, ANonAdministratorSeesActiveUsersAndChangesOnlyHisOwnPassword) {
  Add(u"0004", u"Ivo", u"pw4", FALSE).SetActive(FALSE);
  User(u"0001").SetLoginRTP(2);
  LogIn(u"0001", u"pw1");
  std::vector<std::u16string> olgaRow;
  int nPages = 0;
  Run run = RunListPage(
      true,
      [&](CUserListPage& page, HWND hList) {
        const int nOlga = users_test::RowOf(hList, u"0001");
        for (int nColumn = 0; nColumn < 6; ++nColumn) olgaRow.push_back(users_test::CellText(hList, nOlga, nColumn));
        SelectRow(hList, users_test::RowOf(hList, u"0002"));
        page.OnChange();  // refused
        SelectRow(hList, nOlga);
        page.OnChange();
      },
      {[&] { run.boxes.push_back(users_test::AnswerBox(nullptr)); },
       [&] {
         HWND hChange = users_test::WindowTitled(u"Change user");
         if (hChange == nullptr) return users_test::CancelEveryDialog();
         nPages = users_test::PageCount(hChange);
         users_test::SetText(ControlOf(hChange, IDC_USER_PASSWORD_OLD), u"pw1");
         users_test::SetText(ControlOf(hChange, IDC_USER_PASSWORD_NEW), u"secret1");
         users_test::SetText(ControlOf(hChange, IDC_USER_PASSWORD_CONFIRM), u"secret1");
         ::SendMessage(hChange, WM_COMMAND, IDOK, 0);
       }});
  EXPECT_EQ(run.identifications, (std::vector<std::u16string>{u"0001", u"0002", u"0003"}));
  EXPECT_EQ(olgaRow, (std::vector<std::u16string>{u"0001", u"Olga", u"TRUE", u"FALSE", u"FALSE", u"LAST"}));
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_NE(run.boxes[0].find(u"You are not entitled to execute this function."), std::u16string::npos);
  EXPECT_EQ(nPages, 1);
  EXPECT_TRUE(User(u"0001").CheckPassword(u"secret1"));
  // His own new password does not expire.
  EXPECT_FALSE(User(u"0001").IsPasswordExpired());
  EXPECT_EQ(run.nPending, 1);
  EXPECT_EQ(Events(), (std::vector<std::u16string>{u"@User@ '0001 - Olga' @password changed"}));
}

TEST_F(UserPagesTest, AnAdministratorChangesAnotherUserAndTheEventsWaitForOk) {
  struct Fall {
    const char16_t* user;
    std::function<void(HWND)> edit;  // on the "Change user" sheet
    std::vector<std::u16string> events;
    std::function<void(CUser&)> check;
  };
  const Fall faelle[] = {
      {u"0001",
       [](HWND hSheet) {
         users_test::SetText(ControlOf(hSheet, IDC_USER_PAGE_NAME), u"Olga B");
         Check(hSheet, IDC_USER_PAGE_ADMIN, true);
         ::SendMessage(ControlOf(hSheet, IDC_USER_PAGE_PROFILE), CB_SETCURSEL, 1, 0);
         users_test::SetText(ControlOf(hSheet, IDC_USER_PAGE_LOCK_CODE), u"4711");
       },
       {u"@User@ '0001 - Olga B' @Name changed (from 'Olga' to 'Olga B')",
        u"@User@ '0001 - Olga B' @Administrator rights added", u"@User@ '0001 - Olga B' @Runtime profile changed"},
       [](CUser& user) {
         EXPECT_EQ(user.GetName(), CString(u"Olga B"));
         EXPECT_TRUE(user.IsAdmin());
         EXPECT_EQ(user.GetLoginRTP(), 1);
         EXPECT_EQ(user.GetLockCode(), CString(u"4711"));
         EXPECT_TRUE(user.CheckPassword(u"pw1"));
         EXPECT_FALSE(user.IsPasswordExpired());
       }},
      // Unlocking gives the user his password tries back.
      {u"0003", [](HWND hSheet) { Check(hSheet, IDC_USER_PAGE_LOCKED, false); },
       {u"@User@ '0003 - Lena' @unlocked"},
       [](CUser& user) {
         EXPECT_FALSE(user.IsLocked());
         EXPECT_EQ(user.GetPasswordTries(), 3);
       }},
      {u"0001", [](HWND hSheet) { Check(hSheet, IDC_USER_PAGE_ACTIVE, false); },
       {u"@User@ '0001 - Olga' @deactivated"}, [](CUser& user) { EXPECT_FALSE(user.IsActive()); }},
      // Another user's new password, even the one he has when it is typed, expires.
      {u"0001",
       [](HWND hSheet) {
         ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
         users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_NEW), u"newpw1");
         users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_CONFIRM), u"newpw1");
       },
       {u"@User@ '0001 - Olga' @password changed"},
       [](CUser& user) {
         EXPECT_TRUE(user.CheckPassword(u"newpw1"));
         EXPECT_TRUE(user.IsPasswordExpired());
       }},
      {u"0001",
       [](HWND hSheet) {
         ::SendMessage(hSheet, PSM_SETCURSEL, 1, 0);
         users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_NEW), u"pw1");
         users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_CONFIRM), u"pw1");
       },
       {u"@User@ '0001 - Olga' @password changed"},
       [](CUser& user) {
         EXPECT_TRUE(user.CheckPassword(u"pw1"));
         EXPECT_TRUE(user.IsPasswordExpired());
       }},
      // Untouched, the password stays as it is.
      {u"0001", [](HWND) {}, {}, [](CUser& user) { EXPECT_FALSE(user.IsPasswordExpired()); }},
  };
  m_projekt->WriteProfileInt(u"PASSWORD", u"MINPWLENGTH", 3, FALSE);
  for (const Fall& fall : faelle) {
    for (const bool bConfirm : {false, true}) {
      SCOPED_TRACE(testing::Message() << (&fall - faelle) << (bConfirm ? " OK" : " cancel"));
      // The changes of a cancelled administration stay in memory; each case starts afresh.
      RestoreUsers();
      User(u"0003").LowerPasswordTries(1);
      LogIn(u"0002", u"pw2");
      int nPages = 0;
      BOOL bIdEnabled = TRUE, bFlagsEnabled = FALSE;
      Run run = RunListPage(
          bConfirm,
          [&](CUserListPage& page, HWND hList) {
            SelectRow(hList, users_test::RowOf(hList, fall.user));
            page.OnChange();
          },
          {[&] {
            HWND hChange = users_test::WindowTitled(u"Change user");
            if (hChange == nullptr) return users_test::CancelEveryDialog();
            nPages = users_test::PageCount(hChange);
            bIdEnabled = ::IsWindowEnabled(ControlOf(hChange, IDC_USER_PAGE_IDENTIFICATION));
            bFlagsEnabled = ::IsWindowEnabled(ControlOf(hChange, IDC_USER_PAGE_ADMIN));
            fall.edit(hChange);
            ::SendMessage(hChange, WM_COMMAND, IDOK, 0);
          }});
      EXPECT_EQ(nPages, 4);
      EXPECT_FALSE(bIdEnabled);
      EXPECT_TRUE(bFlagsEnabled);
      EXPECT_EQ(run.nPending, static_cast<INT_PTR>(fall.events.size()));
      EXPECT_EQ(Events(), bConfirm ? fall.events : std::vector<std::u16string>{});
      fall.check(Listed(fall.user));
    }
  }
}

TEST_F(UserPagesTest, AnAdministratorKeepsHisOwnStateRightsAndGroupsAndIsNotDeleted) {
  m_projekt->WriteProfileInt(u"PASSWORD", u"MINPWLENGTH", 3, FALSE);
  LogIn(u"0002", u"pw2");
  int nPages = 0;
  BOOL bFlagsEnabled = TRUE;
  Run run = RunListPage(
      true,
      [&](CUserListPage& page, HWND hList) {
        SelectRow(hList, users_test::RowOf(hList, u"0002"));
        page.OnChange();
        SelectRow(hList, users_test::RowOf(hList, u"0002"));
        page.OnDelete();
      },
      {[&] {
         HWND hChange = users_test::WindowTitled(u"Change user");
         if (hChange == nullptr) return users_test::CancelEveryDialog();
         nPages = users_test::PageCount(hChange);
         bFlagsEnabled = ::IsWindowEnabled(ControlOf(hChange, IDC_USER_PAGE_ADMIN)) ||
                         ::IsWindowEnabled(ControlOf(hChange, IDC_USER_PAGE_ACTIVE)) ||
                         ::IsWindowEnabled(ControlOf(hChange, IDC_USER_PAGE_LOCKED));
         ::SendMessage(hChange, WM_COMMAND, IDOK, 0);
       },
       [&] { run.boxes.push_back(users_test::AnswerBox(nullptr)); }});
  // The user page and the password page only.
  EXPECT_EQ(nPages, 2);
  EXPECT_FALSE(bFlagsEnabled);
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_NE(run.boxes[0].find(u"The currently logged in user cannot be deleted or deactivated!"), std::u16string::npos);
  EXPECT_NE(m_liste.FindUser(u"0002", FALSE), nullptr);
  EXPECT_TRUE(Events().empty());
}

TEST_F(UserPagesTest, DeleteRemovesTheUserOrWithDeluser0DeactivatesHim) {
  for (const int nDelUser : {1, 0}) {
    SCOPED_TRACE(nDelUser);
    m_projekt->WriteProfileInt(u"PASSWORD", u"DELUSER", nDelUser, FALSE);
    LogIn(u"0002", u"pw2");
    std::u16string buttonText;
    BOOL bAnswered = FALSE;
    BOOL bDeleteEnabledAfter = TRUE;
    std::vector<std::u16string> identificationsAfter;
    Run run = RunListPage(
        true,
        [&](CUserListPage& page, HWND hList) {
          buttonText = msgbox_test::Text(ControlOf(::GetParent(hList), IDC_USER_LIST_DELETE));
          SelectRow(hList, users_test::RowOf(hList, u"0001"));
          page.OnDelete();
          identificationsAfter = users_test::ColumnTexts(hList, 0);
          // An inactive user cannot be deactivated again.
          const int nOlga = users_test::RowOf(hList, u"0001");
          if (nOlga >= 0) SelectRow(hList, nOlga);
          bDeleteEnabledAfter = ::IsWindowEnabled(ControlOf(::GetParent(hList), IDC_USER_LIST_DELETE));
        },
        {[&] {
          bAnswered = users_test::AnswerQuestion(nDelUser != 0 ? u"Do you really want to delete this user(s)?"
                                                               : u"Do you want to deactivate this user(s)?",
                                                 IDYES);
        }});
    EXPECT_TRUE(bAnswered);
    EXPECT_EQ(run.nPending, 1);
    if (nDelUser != 0) {
      EXPECT_EQ(buttonText, u"Delete");
      EXPECT_EQ(identificationsAfter, (std::vector<std::u16string>{u"0002", u"0003"}));
      EXPECT_EQ(m_liste.FindUser(u"0001", FALSE), nullptr);
      EXPECT_EQ(Events(), (std::vector<std::u16string>{u"@User@ '0001 - Olga' @deleted"}));
      Add(u"0001", u"Olga", u"pw1", FALSE);
    } else {
      EXPECT_EQ(buttonText, u"Deactivate");
      EXPECT_EQ(identificationsAfter, (std::vector<std::u16string>{u"0001", u"0002", u"0003"}));
      EXPECT_FALSE(Listed(u"0001").IsActive());
      EXPECT_FALSE(bDeleteEnabledAfter);
      EXPECT_EQ(Events(), (std::vector<std::u16string>{u"@User@ '0001 - Olga' @deactivated"}));
    }
  }
}

TEST_F(UserPagesTest, ANewUserComesFromItsSheetAndMustChooseHisPassword) {
  LogIn(u"0001", u"pw1");
  Run refused = RunListPage(true, [](CUserListPage& page, HWND) { page.OnNew(); },
                            {[&] { refused.boxes.push_back(users_test::AnswerBox(nullptr)); }});
  ASSERT_EQ(refused.boxes.size(), 1u);
  EXPECT_NE(refused.boxes[0].find(u"You are not entitled"), std::u16string::npos);

  LogIn(u"0002", u"pw2");
  int nPages = 0;
  Run run = RunListPage(
      true, [](CUserListPage& page, HWND) { page.OnNew(); },
      {[&] {
        HWND hNew = users_test::WindowTitled(u"Create new user");
        if (hNew == nullptr) return users_test::CancelEveryDialog();
        nPages = users_test::PageCount(hNew);
        users_test::SetText(ControlOf(hNew, IDC_USER_PAGE_IDENTIFICATION), u"0005");
        users_test::SetText(ControlOf(hNew, IDC_USER_PAGE_NAME), u"Neo");
        ::SendMessage(hNew, PSM_SETCURSEL, 1, 0);
        users_test::SetText(ControlOf(hNew, IDC_USER_PASSWORD_NEW), u"secret");
        users_test::SetText(ControlOf(hNew, IDC_USER_PASSWORD_CONFIRM), u"secret");
        ::SendMessage(hNew, WM_COMMAND, IDOK, 0);
      }});
  EXPECT_EQ(nPages, 4);
  const CUser* pNeo = m_liste.FindUser(u"0005", FALSE);
  ASSERT_NE(pNeo, nullptr);
  EXPECT_EQ(pNeo->GetName(), CString(u"Neo"));
  EXPECT_TRUE(pNeo->CheckPassword(u"secret"));
  EXPECT_TRUE(pNeo->IsPasswordExpired());
  EXPECT_TRUE(pNeo->IsActive());
  EXPECT_FALSE(pNeo->IsAdmin());
  EXPECT_EQ(pNeo->GetRights(), (CUserRightsMasks{1, 0, 0, 0}));
  EXPECT_EQ(Events(), (std::vector<std::u16string>{u"@User@ '0005 - Neo' @created"}));
}

TEST_F(UserPagesTest, TheUserPageRefusesMissingBlankAndTakenEntriesAndShortPasswords) {
  struct Fall {
    const char16_t* identification;
    const char16_t* name;
    const char16_t* password;  // null: the password page is not shown
    const char16_t* box;       // null: accepted
  } const faelle[] = {
      {u"0005", u"Neo", u"secret", nullptr},
      {u"", u"Neo", nullptr, u"The user identification is missing!"},
      {u"   ", u"Neo", nullptr, u"Name or identification must not consist of blanks only!"},
      {u"0005", u"", nullptr, u"The complete name of the user is missing!"},
      {u"0005", u"  ", nullptr, u"Name or identification must not consist of blanks only!"},
      {u"0002", u"Neo", nullptr, u"The user identification is already in use!"},
      {u"9999", u"Neo", nullptr, u"The user identification is already in use!"},
      // A password page never shown holds an empty password.
      {u"0005", u"Neo", nullptr, u"between 6 and 20 characters"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.identification) + "/" + vyn::Utf16ToUtf8(fall.name));
    CUserSheet sheet(m_projekt.get(), IDS_USER_CREATE_USER, nullptr);
    CPasswordPage passwordPage(m_projekt.get(), CPasswordPage::kSetPassword, nullptr);
    CUserPage page(m_projekt.get(), &m_liste, nullptr, &passwordPage);
    sheet.AddPage(&page);
    sheet.AddPage(&passwordPage);
    std::u16string box;
    int nActive = -1;
    Steps steps({[&] {
                   users_test::SetText(ControlOf(sheet.m_hWnd, IDC_USER_PAGE_IDENTIFICATION), fall.identification);
                   users_test::SetText(ControlOf(sheet.m_hWnd, IDC_USER_PAGE_NAME), fall.name);
                   if (fall.password != nullptr) {
                     ::SendMessage(sheet.m_hWnd, PSM_SETCURSEL, 1, 0);
                     users_test::SetText(ControlOf(sheet.m_hWnd, IDC_USER_PASSWORD_NEW), fall.password);
                     users_test::SetText(ControlOf(sheet.m_hWnd, IDC_USER_PASSWORD_CONFIRM), fall.password);
                   }
                   sheet.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] { box = users_test::AnswerBox(sheet.m_hWnd); },
                 [&] {
                   if (::IsWindow(sheet.m_hWnd)) nActive = sheet.GetActiveIndex();
                   sheet.PostMessage(WM_COMMAND, IDCANCEL, 0);
                 }});
    const INT_PTR nResult = sheet.DoModal();
    if (fall.box == nullptr) {
      EXPECT_EQ(nResult, IDOK);
      EXPECT_EQ(page.GetIdentification(), CString(fall.identification));
      EXPECT_EQ(page.GetName(), CString(fall.name));
    } else {
      EXPECT_EQ(nResult, IDCANCEL);
      EXPECT_NE(box.find(fall.box), std::u16string::npos) << vyn::Utf16ToUtf8(box);
    }
    // A password too short brings its page to the front.
    if (&fall == &faelle[std::size(faelle) - 1]) {
      EXPECT_EQ(nActive, 1);
    }
  }
}

TEST_F(UserPagesTest, AnIdentificationTakesTwentyCharactersAndALockCodeFour) {
  CUserSheet sheet(m_projekt.get(), IDS_USER_CREATE_USER, nullptr);
  CUserPage page(m_projekt.get(), &m_liste, nullptr, nullptr);
  sheet.AddPage(&page);
  Steps steps({[&] {
    HWND hId = ControlOf(sheet.m_hWnd, IDC_USER_PAGE_IDENTIFICATION);
    ::SendMessage(hId, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"abcdefghijklmnopqrstu"));
    HWND hCode = ControlOf(sheet.m_hWnd, IDC_USER_PAGE_LOCK_CODE);
    ::SendMessage(hCode, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"123456"));
    users_test::SetText(ControlOf(sheet.m_hWnd, IDC_USER_PAGE_NAME), u"Long");
    sheet.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(page.GetIdentification(), CString(u"abcdefghijklmnopqrst"));
  EXPECT_EQ(page.GetLockCode(), CString(u"1234"));
}

TEST_F(UserPagesTest, ADoubleClickOnAUserOpensChangeUser) {
  LogIn(u"0002", u"pw2");
  int nPages = 0;
  RunListPage(
      false,
      [](CUserListPage&, HWND hList) {
        SelectRow(hList, users_test::RowOf(hList, u"0001"));
        users_test::DoubleClickNotice(hList);
      },
      {[&] {
        HWND hChange = users_test::WindowTitled(u"Change user");
        if (hChange == nullptr) return users_test::CancelEveryDialog();
        nPages = users_test::PageCount(hChange);
        ::SendMessage(hChange, WM_COMMAND, IDCANCEL, 0);
      }});
  EXPECT_EQ(nPages, 4);
}

}  // namespace
