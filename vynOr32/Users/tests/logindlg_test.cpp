// The login dialog: what it shows in each mode, what it does with each answer of the user list,
// where it stands, and the signature comment that follows a signature login.
#include "vynor/Users/LoginDlg.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "vynor/Users/UserDialogsRT.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using users_test::ControlOf;
using users_test::Steps;

// Adds a reader for the dialog's controls to the common fixture.
class LoginDlgTest : public users_test::UserDialogTest {
 protected:
  // Works only while the dialog window exists, so the tests call it from within their steps and
  // keep the copy.
  CString Text(CWnd& dlg, int nId) {
    CString text;
    dlg.GetDlgItemText(nId, text);
    return text;
  }
};

// Types one identification and password per case and presses OK. A successful login and a locked
// user end the dialog with IDOK; a wrong password or an unknown user keeps it open, and the second
// step reads what is left in the fields.
TEST_F(LoginDlgTest, EachAnswerOfTheUserListEndsOrKeepsTheDialog) {
  struct Fall {
    const char16_t* identification;
    const char16_t* password;
    bool bStaysOpen;
    // This and the next text are compared only when the dialog stays open, hence the nulls in the
    // other cases.
    const char16_t* identificationAfter;
    const char16_t* passwordAfter;
    const char16_t* user;  // the result user, null for none
  } const faelle[] = {
      {u"0001", u"pw1", false, nullptr, nullptr, u"0001"},  // 0: logged in
      {u"0001", u"bad", true, u"0001", u"", nullptr},       // 2: only the password is emptied
      {u"0404", u"bad", true, u"0404", u"bad", nullptr},    // 1: both texts stay as typed
      {u"", u"", true, u"", u"", nullptr},                  // OK with no user is an unknown one
      {u"0003", u"pw3", false, nullptr, nullptr, nullptr},  // 255: locked, ends with no user
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(fall.identification));
    CLoginDlg dlg(m_projekt.get(), m_liste, FALSE, nullptr, FALSE);
    bool bOpen = false;
    CString identification, password;
    Steps steps({[&] {
                   dlg.SetDlgItemText(IDC_USER_LOGIN_ID, fall.identification);
                   dlg.SetDlgItemText(IDC_USER_LOGIN_PASSWORD, fall.password);
                   // Sent, so the login has been decided when the call returns. If it ended the
                   // dialog, the second step finds nothing to do and bOpen stays false.
                   dlg.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                   bOpen = true;  // this step runs only while the dialog is still up
                   identification = Text(dlg, IDC_USER_LOGIN_ID);
                   password = Text(dlg, IDC_USER_LOGIN_PASSWORD);
                   // Ends the dialog with a result different from the one a decided login gives,
                   // so nResult tells the two apart.
                   dlg.EndDialog(IDCANCEL);
                 }});
    const INT_PTR nResult = dlg.DoModal();
    EXPECT_EQ(nResult, fall.bStaysOpen ? IDCANCEL : IDOK);
    EXPECT_EQ(bOpen, fall.bStaysOpen);
    if (fall.bStaysOpen) {
      EXPECT_EQ(identification, CString(fall.identificationAfter));
      EXPECT_EQ(password, CString(fall.passwordAfter));
    }
    if (fall.user == nullptr) {
      // For the locked user the result is IDOK and there is still no user. A caller must look at
      // GetUser and not rely on the result alone.
      EXPECT_EQ(dlg.GetUser(), nullptr);
    } else {
      ASSERT_NE(dlg.GetUser(), nullptr);
      EXPECT_EQ(dlg.GetUser()->GetIdentification(), CString(fall.user));
      EXPECT_EQ(m_liste.GetLoggedUser().GetIdentification(), CString(fall.user));
      // Leaves nobody logged in for the next case.
      m_liste.Logoff();
    }
  }
}

// With 0001 logged in, the dialog shows that user's name "Olga" as the active one, not the
// identification. Cancelling gives no user.
TEST_F(LoginDlgTest, TheOrdinaryDialogAsksForTheIdentificationAndNamesTheActiveUser) {
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), USER_LOGIN_OK);
  CLoginDlg dlg(m_projekt.get(), m_liste, FALSE, nullptr, FALSE);
  CString caption, active;
  BOOL bIdentificationShown = FALSE;
  Steps steps({[&] {
    dlg.GetWindowText(caption);
    active = Text(dlg, IDC_USER_LOGIN_ACTIVE);
    bIdentificationShown = users_test::HasVisibleStyle(::GetDlgItem(dlg.m_hWnd, IDC_USER_LOGIN_ID));
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(caption, CString(u"Log in with dialog"));
  EXPECT_EQ(active, CString(u"Olga"));
  EXPECT_TRUE(bIdentificationShown);
  EXPECT_EQ(dlg.GetUser(), nullptr);
}

// The fields hold a valid identification and password, so an accidental login by the close command
// would be noticed.
TEST_F(LoginDlgTest, TheCloseCommandOfTheWindowMenuCancelsTheDialog) {
  CLoginDlg dlg(m_projekt.get(), m_liste, FALSE, nullptr, FALSE);
  Steps steps({[&] {
    users_test::SetText(::GetDlgItem(dlg.m_hWnd, IDC_USER_LOGIN_ID), u"0001");
    users_test::SetText(::GetDlgItem(dlg.m_hWnd, IDC_USER_LOGIN_PASSWORD), u"pw1");
    dlg.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetUser(), nullptr);
  // 0000 is the identification reported while nobody is logged in.
  EXPECT_EQ(m_liste.GetActiveUserIdentification(), CString(u"0000"));
}

// The signing user is fixed to the active one: the identification is set before the dialog opens,
// and its label and edit are hidden. The edit still holds the text, and only the password has to
// be typed.
TEST_F(LoginDlgTest, InSignModeTheActiveUserSignsWithHisHiddenIdentification) {
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  CLoginDlg dlg(m_projekt.get(), m_liste, TRUE, nullptr, TRUE);
  EXPECT_EQ(dlg.GetIdentification(), CString(u"0002"));
  CString caption, identification;
  // Both start as TRUE, so the checks fail if the step never ran.
  BOOL bLabelShown = TRUE, bEditShown = TRUE;
  Steps steps({[&] {
    dlg.GetWindowText(caption);
    identification = Text(dlg, IDC_USER_LOGIN_ID);
    bLabelShown = users_test::HasVisibleStyle(::GetDlgItem(dlg.m_hWnd, IDC_USER_LOGIN_ID_LABEL));
    bEditShown = users_test::HasVisibleStyle(::GetDlgItem(dlg.m_hWnd, IDC_USER_LOGIN_ID));
    dlg.SetDlgItemText(IDC_USER_LOGIN_PASSWORD, u"pw2");
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(caption, CString(u"This action must be signed!"));
  EXPECT_EQ(identification, CString(u"0002"));
  EXPECT_FALSE(bLabelShown);
  EXPECT_FALSE(bEditShown);
  ASSERT_NE(dlg.GetUser(), nullptr);
  EXPECT_EQ(dlg.GetUser()->GetIdentification(), CString(u"0002"));
  // The signature is a temporary login; the logged-in user stays.
  EXPECT_EQ(m_liste.GetTempUser().GetIdentification(), CString(u"0002"));
}

// The expected rectangle fits a screen of 800 by 600: the top lies at 0.8 * 600 = 480, the bottom
// at 600, and the width runs from 0 to 800.
TEST_F(LoginDlgTest, ByDefaultTheDialogCoversTheBottomFifthOfTheScreenAtFullWidth) {
  CLoginDlg dlg(m_projekt.get(), m_liste, FALSE, nullptr, FALSE);
  CRect window;
  Steps steps({[&] {
    dlg.GetWindowRect(&window);
    dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
  }});
  dlg.DoModal();
  EXPECT_EQ(window, CRect(0, 480, 800, 600));
}

// The values are fractions of the screen. "0.1,0.9" sets left and right, while top and bottom keep
// their defaults 0.8 and 1.0. A file that doesn't exist gives all four defaults: 0, 1, 0.8 and 1.
TEST_F(LoginDlgTest, APositionWithTwoNumbersMovesOnlyTheLeftAndRightEdges) {
  m_temp.write("login.ini", "[Befehlsgabe]\r\nPosition=0.1,0.9\r\n[Leer]\r\nPosition=\r\n");
  const CString file(vyn::Utf8ToUtf16(m_temp.at("login.ini")).c_str());
  const CLoginPlacement two = ReadLoginPlacement(file);
  EXPECT_FLOAT_EQ(two.fLeft, 0.1f);
  EXPECT_FLOAT_EQ(two.fRight, 0.9f);
  EXPECT_FLOAT_EQ(two.fTop, 0.8f);
  EXPECT_FLOAT_EQ(two.fBottom, 1.0f);
  const CString missing(vyn::Utf8ToUtf16(m_temp.at("none.ini")).c_str());
  const CLoginPlacement none = ReadLoginPlacement(missing);
  EXPECT_FLOAT_EQ(none.fLeft, 0.0f);
  EXPECT_FLOAT_EQ(none.fRight, 1.0f);
  EXPECT_FLOAT_EQ(none.fTop, 0.8f);
  EXPECT_FLOAT_EQ(none.fBottom, 1.0f);
}

// The signature demand through the runtime's dialogs: the signing user's login, then the comment.
TEST_F(LoginDlgTest, TheSignatureCommentChangesOnlyWithOkAndAnotherText) {
  // Must be in place before RequestSignature below, which asks through these dialogs.
  CUserDialogsRT::Install();
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  // kNone stands for the case in which the comment dialog must not appear.
  enum Answer { kNone, kCancel, kOk };
  struct Fall {
    // Written to the profile for each case; with 0 the comment is not asked for and keeps its
    // text.
    int nEditSignature;
    const char16_t* edited;  // null: the field is left as it is
    Answer answer;
    const char16_t* comment;
  } const faelle[] = {
      {1, u"Valve", kCancel, u"Pump start"},  // cancel keeps the action's text even when changed
      {1, nullptr, kOk, u"Pump start"},       // unchanged
      {1, u"Valve", kOk, u"Valve"},
      {1, u"", kOk, u""},                      // an empty field gives an empty comment
      {0, nullptr, kNone, u"Pump start"},     // not asked at all
  };
  for (const Fall& fall : faelle) {
    // Joins both values in one number: setting 1 with kOk gives 12, with kCancel 11, and the case
    // without a question gives 0.
    SCOPED_TRACE(fall.nEditSignature * 10 + fall.answer);
    m_projekt->WriteProfileInt(u"PASSWORD", u"EDITSIGNATURE", fall.nEditSignature, FALSE);
    // Passed in as the action's text and changed in place by the request, so it is set afresh for
    // each case.
    CString comment = u"Pump start";
    CString shown;
    BOOL bAsked = FALSE;
    Steps steps({[&] {
                   HWND hLogin = users_test::WindowTitled(u"This action must be signed!");
                   // Gives up on a missing login window by closing what is open, so
                   // RequestSignature can return.
                   if (hLogin == nullptr) return users_test::CancelEveryDialog();
                   users_test::SetText(ControlOf(hLogin, IDC_USER_LOGIN_PASSWORD), u"pw2");
                   ::SendMessage(hLogin, WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                   HWND hComment = users_test::WindowTitled(u"Signature text");
                   // Leaving here keeps bAsked at FALSE, which is the expected outcome when the
                   // setting is 0.
                   if (hComment == nullptr) return;
                   bAsked = TRUE;
                   shown = msgbox_test::Text(ControlOf(hComment, IDC_USER_SIGNATURE_TEXT)).c_str();
                   if (fall.edited != nullptr) users_test::SetText(ControlOf(hComment, IDC_USER_SIGNATURE_TEXT), fall.edited);
                   ::PostMessage(hComment, WM_COMMAND, fall.answer == kOk ? IDOK : IDCANCEL, 0);
                 }});
    // True in all cases, the cancelled comment included: the password makes the signature, and
    // Cancel merely keeps the old text.
    EXPECT_TRUE(m_liste.RequestSignature(0, comment));
    EXPECT_EQ(bAsked, fall.answer != kNone);
    if (bAsked) {
      EXPECT_EQ(shown, CString(u"Pump start"));
    }
    EXPECT_EQ(comment, CString(fall.comment));
  }
  CUserDialogsRT::Uninstall();
}

}  // namespace
