// The login screen: its two edits made for the designer's elements, the logins of its buttons and
// when each closes the screen, and the active user's name.
#include "vynor/Users/LoginView.h"

#include <gtest/gtest.h>

#include "UserDialogTesting.h"
#include "vynor/Dynele32/EleFenst.h"

namespace {

// Gives the login screens a parent window and keeps the designer elements they are built from.
class LoginViewTest : public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    // A fatal failure in SetUp skips the test body, so no screen is made without a frame.
    ASSERT_TRUE(m_frame.CreateEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  }
  // Destroying the frame also destroys a screen still in it, and this happens while the project is
  // still there.
  void TearDown() override {
    m_frame.DestroyWindow();
    UserDialogTest::TearDown();
  }
  // A login screen in the frame, with the windows of the elements given; the window deletes
  // itself when it is destroyed.
  CLoginView* Screen(std::initializer_list<UINT> ids) {
    // Not owned by the caller and never to be deleted by it. The pointer is dead after
    // DestroyWindow.
    auto* pView = new CLoginView(m_projekt.get());
    EXPECT_TRUE(pView->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &m_frame, 0));
    for (UINT nId : ids) {
      // The view gets a plain pointer to the element, so the fixture keeps it alive. The
      // unique_ptr keeps its address the same when the vector grows.
      auto& element = m_elements.emplace_back(std::make_unique<CEleFenst>());
      element->m_dwControlId = nId;
      element->m_dwWindowStyle = WS_VISIBLE;
      element->m_strWindowText = u"typed here";
      EXPECT_NE(pView->CreateElementWnd(0, element.get(), CRect(10, 10 + 30 * static_cast<int>(m_elements.size()), 200, 30)),
                nullptr);
    }
    return pView;
  }
  // Puts the texts straight into the edits, which must both exist.
  static void Type(CLoginView& view, const char16_t* pszId, const char16_t* pszPassword) {
    ::SetWindowText(::GetDlgItem(view.m_hWnd, LOGIN_ID_IDENTIFICATION), pszId);
    ::SetWindowText(::GetDlgItem(view.m_hWnd, LOGIN_ID_PASSWORD), pszPassword);
  }

  CWnd m_frame;
  std::vector<std::unique_ptr<CEleFenst>> m_elements;
};

// An element with one of the two input ids becomes an EDIT window with the element's text. The
// user name id and an object that is no CEleFenst yield null.
TEST_F(LoginViewTest, TheTwoInputElementsBecomeEditsWithAClientEdge) {
  auto pView = Screen({LOGIN_ID_IDENTIFICATION, LOGIN_ID_PASSWORD});
  HWND hEdit = ::GetDlgItem(pView->m_hWnd, LOGIN_ID_IDENTIFICATION);
  ASSERT_NE(hEdit, nullptr);
  EXPECT_EQ(msgbox_test::ClassOf(hEdit), u"EDIT");
  EXPECT_EQ(msgbox_test::Text(hEdit), u"typed here");
  EXPECT_NE(::GetWindowLong(hEdit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  // The edge is also entered in the element itself, not just in the window made from it.
  EXPECT_NE(m_elements[0]->m_dwExStyle & WS_EX_CLIENTEDGE, 0u);
  EXPECT_NE(::GetDlgItem(pView->m_hWnd, LOGIN_ID_PASSWORD), nullptr);
  CEleFenst other;
  other.m_dwControlId = LOGIN_ID_USER_NAME;
  EXPECT_EQ(pView->CreateElementWnd(0, &other, CRect(0, 0, 10, 10)), nullptr);
  CEleObj shape;
  EXPECT_EQ(pView->CreateElementWnd(0, &shape, CRect(0, 0, 10, 10)), nullptr);
  pView->DestroyWindow();
}

// With 3 tries the stay button keeps the screen open and the login-and-close button closes it on
// success. With 0 tries both close it, even after a wrong password. The plain close button ignores
// the typed texts and logs nobody in.
TEST_F(LoginViewTest, EachButtonLogsInAndClosesAsTheTriesSay) {
  struct Fall {
    int nPwTries;
    UINT nButton;
    const char16_t* id;
    const char16_t* password;
    BOOL bCloses;
    // The identification expected afterwards; 0000 means that nobody is logged in.
    const char16_t* logged;
  } const faelle[] = {
      {3, LOGIN_ID_LOGIN_CLOSE, u"0001", u"pw1", TRUE, u"0001"},
      {3, LOGIN_ID_LOGIN_CLOSE, u"0001", u"bad", FALSE, u"0000"},
      {3, LOGIN_ID_LOGIN_STAY, u"0001", u"pw1", FALSE, u"0001"},
      {3, LOGIN_ID_LOGIN_STAY, u"0001", u"bad", FALSE, u"0000"},
      {0, LOGIN_ID_LOGIN_STAY, u"0001", u"pw1", TRUE, u"0001"},
      {0, LOGIN_ID_LOGIN_CLOSE, u"0001", u"bad", TRUE, u"0000"},
      {3, LOGIN_ID_CLOSE, u"0001", u"pw1", TRUE, u"0000"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.nPwTries << " " << fall.nButton << " " << vyn::Utf16ToUtf8(fall.password));
    // A user logged in by the previous case would otherwise spoil the check of a failed login.
    m_liste.Logoff();
    // Set before the screen is made, whose GetPasswordTries must then report it.
    m_projekt->WriteProfileInt(u"PASSWORD", u"PWTRIES", fall.nPwTries, FALSE);
    auto pView = Screen({LOGIN_ID_IDENTIFICATION, LOGIN_ID_PASSWORD});
    EXPECT_EQ(pView->GetPasswordTries(), fall.nPwTries);
    Type(*pView, fall.id, fall.password);
    // The return value says whether the screen should close. The button doesn't destroy the view,
    // so the test still does that itself.
    EXPECT_EQ(pView->OnLoginButton(fall.nButton), fall.bCloses);
    EXPECT_EQ(m_liste.GetLoggedUser().GetIdentification(), CString(fall.logged));
    pView->DestroyWindow();
  }
}

// A login with an empty field is refused before it counts: neither the user's password tries nor
// the list's identification tries change. A screen without a password edit can't log in either.
TEST_F(LoginViewTest, AnEmptyFieldOrAMissingEditCountsNoTry) {
  const LONG nTries = User(u"0001").GetPasswordTries();
  auto pView = Screen({LOGIN_ID_IDENTIFICATION, LOGIN_ID_PASSWORD});
  Type(*pView, u"0001", u"");
  EXPECT_FALSE(pView->TryLogin());
  Type(*pView, u"", u"pw1");
  EXPECT_FALSE(pView->TryLogin());
  EXPECT_EQ(User(u"0001").GetPasswordTries(), nTries);
  EXPECT_EQ(m_liste.GetIdentificationTries(), 3);
  pView->DestroyWindow();
  // This screen has the identification edit alone, filled with a valid user.
  auto pHalf = Screen({LOGIN_ID_IDENTIFICATION});
  ::SetWindowText(::GetDlgItem(pHalf->m_hWnd, LOGIN_ID_IDENTIFICATION), u"0001");
  EXPECT_FALSE(pHalf->TryLogin());
  EXPECT_EQ(m_liste.GetLoggedUser().GetIdentification(), CString(u"0000"));
  pHalf->DestroyWindow();
}

TEST_F(LoginViewTest, TheNameElementFollowsTheActiveUser) {
  auto pView = Screen({LOGIN_ID_IDENTIFICATION, LOGIN_ID_PASSWORD});
  // Made by hand with the name's control id, because CreateElementWnd makes no window for that id.
  HWND hName = ::CreateWindowEx(0, u"STATIC", u"", WS_CHILD, 0, 0, 100, 20, pView->m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(LOGIN_ID_USER_NAME)), nullptr, nullptr);
  ASSERT_EQ(m_liste.Login(u"0002", u"pw2", TRUE, FALSE), USER_LOGIN_OK);
  // The view fills in the name when it gets this message, so it is sent after the login. The text
  // is the user's name "Adam", not the identification.
  pView->SendMessage(WM_BILD_USER_CHANGED, 0, 0);
  EXPECT_EQ(msgbox_test::Text(hName), u"Adam");
  EXPECT_EQ(pView->SendMessage(WM_LOGIN_VIEW_INTERNAL, 1, 2), 0);
  pView->DestroyWindow();
}

}  // namespace
