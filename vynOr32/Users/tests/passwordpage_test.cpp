// The password page: the rules it enforces before it lets the sheet close, who must prove the
// old password, what it hands back, and the project's validation handlers.
#include "vynor/Users/PasswordPage.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "platform/com_dispatch.h"
#include "platform/com_object.h"
#include "vynor/Users/UserDialogsRT.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::ControlOf;
using users_test::Steps;

// Carries no methods of its own. It is a tag that stands for the event interface, so that an
// interface id can be bound to it and the sink below can use it as its dispatch base. The events
// arrive through the sink's dispatch table.
struct DPasswordsEvents : public IDispatch {};

}  // namespace

// Binds the tag to DIID_DPasswordsEvents, the same id that the sink's table and both connection
// point lookups use. The unnamed namespace is closed around it and opened again afterwards.
VYN_INTERFACE_IID(DPasswordsEvents, IDispatch, DIID_DPasswordsEvents)

namespace {

// A handler of the list's ValidatePassword event that refuses every password it is shown.
class Refuser : public vyn::ComObject<Refuser, vyn::DispatchImpl<Refuser, DPasswordsEvents>> {
 public:
  // The table is a function-local static, built at the first call and shared by all sinks. Its
  // handler therefore captures nothing and is handed the object it works for as a pointer.
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(
        DIID_DPasswordsEvents, u"DPasswordsEvents",
        {{2, u"ValidatePassword", DISPATCH_METHOD, VT_EMPTY,
          {{u"id", VT_BSTR}, {u"password", VT_BSTR}, {u"accept", VT_BOOL | VT_BYREF}},
          [](void* pObject, vyn::DispCall& call) {
            // The table stores handlers for an untyped object, so the cast must name the class
            // that owns this table.
            auto* pSelf = static_cast<Refuser*>(pObject);
            // Arguments count from 0 in declared order: 0 is the id, 1 the password, 2 the accept
            // flag. The text is copied into the vector because the BSTR belongs to the call.
            pSelf->passwords.emplace_back(call.Arg(1).bstrVal);
            *call.Arg(2).pboolVal = VARIANT_FALSE;
            // The call itself succeeds. The refusal travels only through the by-reference accept
            // flag, so a refused password is not a failed event.
            return S_OK;
          }}});
    return table;
  }
  // Holds the passwords in the order they were shown, so a test can tell both what was asked and
  // how often.
  std::vector<std::u16string> passwords;
};

// Connects the sink to the source's password events and returns the cookie needed to disconnect
// it. Failure at any stage gives 0, because the cookie starts at 0 and only a successful
// connection changes it; the caller must check for that.
DWORD Advise(IDispatch* pSource, IUnknown* pSink) {
  IConnectionPointContainer* pContainer = nullptr;
  if (FAILED(pSource->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) return 0;
  IConnectionPoint* pPoint = nullptr;
  DWORD dwCookie = 0;
  if (SUCCEEDED(pContainer->FindConnectionPoint(DIID_DPasswordsEvents, &pPoint))) {
    pPoint->Advise(pSink, &dwCookie);
    pPoint->Release();
  }
  // Both interfaces were taken only for the lookup and are given back here. The connection lives
  // on by its cookie alone.
  pContainer->Release();
  return dwCookie;
}

// Finds the connection point afresh, since Advise keeps no pointer to it, and ends the connection
// the cookie stands for. If the lookup fails it does nothing.
void Unadvise(IDispatch* pSource, DWORD dwCookie) {
  IConnectionPointContainer* pContainer = nullptr;
  if (FAILED(pSource->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) return;
  IConnectionPoint* pPoint = nullptr;
  if (SUCCEEDED(pContainer->FindConnectionPoint(DIID_DPasswordsEvents, &pPoint))) {
    pPoint->Unadvise(dwCookie);
    pPoint->Release();
  }
  pContainer->Release();
}

// Runs the modal password sheet without a user. RunSheet queues steps that fill the fields and
// press OK, answer a message box and finally cancel, then gathers what the page showed and
// returned. The tests differ only in who is logged in, the stored minimum length and the texts.
class PasswordPageTest : public users_test::UserDialogTest {
 protected:
  // What one run of the sheet showed and gave.
  struct Run {
    // 0 is neither IDOK (1) nor IDCANCEL (2), so a sheet that did not run to its end matches no
    // expectation.
    INT_PTR nResult = 0;
    BOOL bOldEnabled = FALSE;
    std::u16string box;
    CString newPassword;
    BOOL bTyped = FALSE;
  };
  // Runs the password sheet for the user (null: a new one); null texts are left as they are.
  Run RunSheet(CUser* pUser, BYTE byMode, const char16_t* pszOld, const char16_t* pszNew, const char16_t* pszConfirm,
               const std::function<void(HWND)>& extra = {}) {
    CUserSheet sheet(m_projekt.get(), IDS_USER_CHANGE_PASSWORD, nullptr);
    // The page is a local declared after the sheet and outlives DoModal, which lets its getters be
    // asked once the sheet is closed.
    CPasswordPage page(m_projekt.get(), byMode, pUser);
    sheet.AddPage(&page);
    Run run;
    // Null and empty differ: null keeps what the page put into the field, while an empty text
    // clears it. The rows about an unchanged password depend on null.
    auto set = [&](int nId, const char16_t* pszText) {
      if (pszText != nullptr) users_test::SetText(ControlOf(sheet.m_hWnd, nId), pszText);
    };
    // The steps must be queued before DoModal, which blocks until the sheet closes. They refer to
    // locals of this method by reference, so they may not outlive it.
    Steps steps({[&] {
                   // Read before any text is set, so it shows the state in which the page opened.
                   run.bOldEnabled = ::IsWindowEnabled(ControlOf(sheet.m_hWnd, IDC_USER_PASSWORD_OLD));
                   set(IDC_USER_PASSWORD_OLD, pszOld);
                   set(IDC_USER_PASSWORD_NEW, pszNew);
                   set(IDC_USER_PASSWORD_CONFIRM, pszConfirm);
                   // Runs after the three texts and before OK, so whatever it changes is what the
                   // page checks.
                   if (extra) extra(sheet.m_hWnd);
                   // Returns only when OK has been handled. A message box opened by a rule is
                   // therefore still up when the next step looks for it.
                   sheet.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] { run.box = users_test::AnswerBox(sheet.m_hWnd); },
                 [&] { sheet.PostMessage(WM_COMMAND, IDCANCEL, 0); }});
    run.nResult = sheet.DoModal();
    // The windows are gone by now, so both values come from what the page kept, not from its edit
    // fields.
    run.newPassword = page.GetNewPassword();
    run.bTyped = page.IsTyped();
    return run;
  }
};

TEST_F(PasswordPageTest, TheRulesHoldTheSheetOpenWithTheirMessage) {
  struct Fall {
    const char16_t* active;
    const char16_t* user;  // null: a user being created
    // With 1 the new password must differ from the old one, with 0 it may be the same: pw1 for pw1
    // is refused in row 3 and accepted in row 4.
    BYTE byMode;
    int nMinLength;        // -1: the default
    const char16_t* old;   // null: left as it is
    const char16_t* fresh;
    const char16_t* confirm;
    BOOL bOldEnabled;
    const char16_t* box;   // null: the sheet closes with OK
    // Compared only when no box is expected; the refused rows leave it null.
    const char16_t* result;
  } const faelle[] = {
      {u"0001", u"0001", 1, -1, u"pw1", u"secret", u"secret", TRUE, nullptr, u"secret"},
      {u"0001", u"0001", 1, -1, u"pwX", u"secret", u"secret", TRUE, u"Please enter the former password correctly!",
       nullptr},
      {u"0001", u"0001", 1, -1, nullptr, u"secret", u"secret", TRUE, u"Please enter the former password correctly!",
       nullptr},
      {u"0001", u"0001", 1, 3, u"pw1", nullptr, nullptr, TRUE, u"Old and new password must not be the same!", nullptr},
      {u"0001", u"0001", 0, 3, u"pw1", nullptr, nullptr, TRUE, nullptr, u"pw1"},
      {u"0001", u"0001", 1, -1, u"pw1", u"abc", u"abc", TRUE, u"between 6 and 20 characters", nullptr},
      {u"0001", u"0001", 1, -1, u"pw1", u"secret", u"secreT", TRUE, u"The two passwords do not match!", nullptr},
      {u"0001", u"0001", 1, 0, u"pw1", u"", u"", TRUE, nullptr, u""},
      {u"0001", u"0001", 1, 0, u"pw1", u"", u"x", TRUE, u"The two passwords do not match!", nullptr},
      // An administrator sets another user's password without the old one, the same one too.
      {u"0002", u"0001", 1, 3, nullptr, nullptr, nullptr, FALSE, nullptr, u"pw1"},
      {u"0002", u"0001", 1, -1, nullptr, u"secret", u"secret", FALSE, nullptr, u"secret"},
      // His own password he proves like anyone.
      {u"0002", u"0002", 1, -1, u"", u"secret", u"secret", TRUE, u"Please enter the former password correctly!",
       nullptr},
      {u"0001", nullptr, 0, -1, nullptr, u"secret", u"secret", FALSE, nullptr, u"secret"},
  };
  for (const Fall& fall : faelle) {
    // The loop variable is a reference into the array, so the pointer difference is the row's
    // index, counted from 0.
    SCOPED_TRACE(testing::Message() << vyn::Utf16ToUtf8(fall.active) << " " << (&fall - faelle));
    m_liste.Logoff();
    ASSERT_EQ(m_liste.Login(fall.active, fall.active == CString(u"0001") ? u"pw1" : u"pw2", TRUE, FALSE),
              USER_LOGIN_OK);
    // The project is shared by all rows, so the setting is written or removed each time. Row 5
    // needs the default minimum of 6 to refuse "abc", right after row 4 stored 3. The stored 3 is
    // what lets the three characters of "pw1" pass the length rule.
    if (fall.nMinLength >= 0)
      m_projekt->WriteProfileInt(u"PASSWORD", u"MINPWLENGTH", fall.nMinLength, FALSE);
    else
      m_projekt->WriteProfileString(u"PASSWORD", u"MINPWLENGTH", nullptr, FALSE);
    CUser* pUser = fall.user != nullptr ? &User(fall.user) : nullptr;
    const Run run = RunSheet(pUser, fall.byMode, fall.old, fall.fresh, fall.confirm);
    EXPECT_EQ(run.bOldEnabled, fall.bOldEnabled);
    if (fall.box == nullptr) {
      EXPECT_EQ(run.nResult, IDOK);
      EXPECT_EQ(run.box, u"");
      EXPECT_EQ(run.newPassword, CString(fall.result));
    } else {
      // A refused OK leaves the sheet open, so the result comes from the cancelling last step.
      // IDOK here would mean that the rule had let the sheet close.
      EXPECT_EQ(run.nResult, IDCANCEL);
      EXPECT_NE(run.box.find(fall.box), std::u16string::npos) << vyn::Utf16ToUtf8(run.box);
    }
    // The page never writes the password into the user.
    if (pUser != nullptr) {
      EXPECT_TRUE(pUser->CheckPassword(fall.user == CString(u"0001") ? u"pw1" : u"pw2"));
    }
  }
}

TEST_F(PasswordPageTest, NoFieldTakesMoreThanTwentyCharactersAndTypingIsNoted) {
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  // The letters a to u are 21 characters, one more than a field takes.
  const char16_t* const kTwentyOne = u"abcdefghijklmnopqrstu";
  int nLengths[3] = {};
  // The new and confirm fields are emptied first, because the text is inserted into whatever a
  // field already holds.
  const Run run = RunSheet(&User(u"0001"), 1, nullptr, u"", u"", [&](HWND hSheet) {
    const int ids[3] = {IDC_USER_PASSWORD_OLD, IDC_USER_PASSWORD_NEW, IDC_USER_PASSWORD_CONFIRM};
    for (int i = 0; i < 3; ++i) {
      // EM_REPLACESEL inserts as typing does and is held to the field's length limit, which
      // WM_SETTEXT is not.
      HWND hEdit = ControlOf(hSheet, ids[i]);
      ::SendMessage(hEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kTwentyOne));
      nLengths[i] = ::GetWindowTextLength(hEdit);
    }
    // The 20 letters in the old field would fail the check of the former password, so the right
    // one replaces them before OK is pressed.
    users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_OLD), u"pw1");
  });
  EXPECT_EQ(nLengths[0], 20);
  EXPECT_EQ(nLengths[1], 20);
  EXPECT_EQ(nLengths[2], 20);
  EXPECT_EQ(run.nResult, IDOK);
  EXPECT_EQ(run.newPassword, CString(u"abcdefghijklmnopqrst"));
  EXPECT_TRUE(run.bTyped);
  // Filling the fields with the current password is no typing.
  m_liste.Logoff();
  // The administrator needs no old password for another user, so a sheet that nobody touched can
  // close with OK. The minimum of 3 lets the filled-in "pw1" through.
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  m_projekt->WriteProfileInt(u"PASSWORD", u"MINPWLENGTH", 3, FALSE);
  const Run untyped = RunSheet(&User(u"0001"), 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(untyped.nResult, IDOK);
  EXPECT_FALSE(untyped.bTyped);
}

TEST_F(PasswordPageTest, AValidationHandlerThatRefusesKeepsThePageAndAnUnchangedPasswordAsksNone) {
  // This reference belongs to the test and is given back by the last call, after the sink has been
  // disconnected.
  auto* pRefuser = new Refuser;
  // FALSE asks for the pointer without a further reference, so it is not released here.
  IDispatch* pList = m_liste.GetIDispatch(FALSE);
  const DWORD dwCookie = Advise(pList, pRefuser);
  ASSERT_NE(dwCookie, 0u);
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  // These texts pass the page's own rules, as the first row of the rules test shows, so only the
  // handler can hold the sheet open.
  const Run refused = RunSheet(&User(u"0001"), 1, u"pw1", u"secret", u"secret");
  EXPECT_EQ(refused.nResult, IDCANCEL);
  EXPECT_NE(refused.box.find(u"Password validation failed!"), std::u16string::npos);
  EXPECT_EQ(pRefuser->passwords, std::vector<std::u16string>{u"secret"});
  // The administrator confirming another user's password untouched asks no handler.
  m_liste.Logoff();
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  m_projekt->WriteProfileInt(u"PASSWORD", u"MINPWLENGTH", 3, FALSE);
  const Run kept = RunSheet(&User(u"0001"), 1, nullptr, nullptr, nullptr);
  EXPECT_EQ(kept.nResult, IDOK);
  // Still the one entry of the refused run: the second run added none.
  EXPECT_EQ(pRefuser->passwords.size(), 1u);
  Unadvise(pList, dwCookie);
  pRefuser->Release();
}

// The user list's password change through the runtime's sheet sets what the page gave.
TEST_F(PasswordPageTest, TheListsPasswordChangeSetsThePagesPassword) {
  CUserDialogsRT::Install();
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  // The list opens the sheet itself, so there is no sheet object to ask for its window and it is
  // looked up by its title. If it is not there, the open dialogs are cancelled, because
  // ChangePassword would otherwise wait on.
  Steps steps({[&] {
    HWND hSheet = users_test::WindowTitled(u"Change password");
    if (hSheet == nullptr) return users_test::CancelEveryDialog();
    users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_OLD), u"pw1");
    users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_NEW), u"secret");
    users_test::SetText(ControlOf(hSheet, IDC_USER_PASSWORD_CONFIRM), u"secret");
    ::SendMessage(hSheet, WM_COMMAND, IDOK, 0);
  }});
  m_liste.ChangePassword(nullptr, nullptr);
  // Unlike the page alone, which leaves the user untouched, the list's call stores the new
  // password for the user who is logged in.
  EXPECT_TRUE(User(u"0001").CheckPassword(u"secret"));
  CUserDialogsRT::Uninstall();
}

}  // namespace
