// Logging in and out from the demo's start screen in the running application: "Log in" opens the
// login dialog, the operator's identification and password log him in and lift the padlock, "Log
// out" logs him out; with his runtime profile "LAST" a moved frame stands where it was when he
// logs in again.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "MsgBoxTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "platform/ui_surface.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using app_test::PumpUntil;

constexpr COLORREF kOffRed = RGB(200, 0, 0);
constexpr COLORREF kOnGreen = RGB(0, 200, 0);

CBildView* StartScreen() {
  for (CSchablonenWnd* pFrame : GetMonitorRTMap().AllFrames())
    if (pFrame->GetView() != nullptr && pFrame->GetView()->GetDoc()->GetBildName() == u"Start") return pFrame->GetView();
  return nullptr;
}

CWnd* InfoFrame() { return GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, u"Info", FIND_BILD_FRAME); }

void Click(CBildView& view, const CRect& rect) {
  POINT at = rect.CenterPoint();
  view.ZoomPoint(at);
  view.ClientToScreen(&at);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
}

// The operator at the login dialog: once it is up (its loop shows it), a picture of the display
// is taken when a folder is named for it, the texts are typed and OK pressed.
struct LoginOperator {
  static inline const char16_t* s_pszId = nullptr;
  static inline const char16_t* s_pszPassword = nullptr;
  static inline bool s_bAnswered = false;
  static void Tick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    HWND hDlg = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
          if (!IsWindowVisible(hwnd) || msgbox_test::Text(hwnd) != u"Log in with dialog") return TRUE;
          *reinterpret_cast<HWND*>(param) = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&hDlg));
    if (hDlg == nullptr) return;
    KillTimer(nullptr, nTimer);
    SetDlgItemText(hDlg, IDC_USER_LOGIN_ID, s_pszId);
    SetDlgItemText(hDlg, IDC_USER_LOGIN_PASSWORD, s_pszPassword);
    if (const char* pszFolder = std::getenv("VYN_TEST_SCREENSHOTS"))
      vyn::SaveFramePng((std::string(pszFolder) + "/login_dialog.png").c_str());
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    s_bAnswered = true;
  }
  static void Expect(const char16_t* pszId, const char16_t* pszPassword) {
    s_pszId = pszId;
    s_pszPassword = pszPassword;
    s_bAnswered = false;
    SetTimer(nullptr, 0, 20, &Tick);
  }
};

class LoginRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
  }

  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

}  // namespace

TEST_F(LoginRun, TheStartScreensButtonsLogTheOperatorInWithTheDialogAndOutAndHisLayoutComesBack) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  pProjekt->WriteProfileString(u"SYSTEMTREIBER", u"WISCHER_BOXEN", u"0", FALSE);
  CUserListe& users = *pProjekt->GetUserListe();
  ASSERT_TRUE(PumpUntil([] { return StartScreen() != nullptr; }));
  CBildView& start = *StartScreen();
  CRect multi(DEMO_MULTI_RECT);
  start.ClientToScreen(&multi);
  const CPoint padlock(multi.left + 9, multi.top + 14);
  auto ground = [&] {
    const COLORREF color = vyn::ComposeFrame()->GetPixel(padlock.x, padlock.y);
    return color == kOffRed || color == kOnGreen;
  };
  EXPECT_TRUE(PumpUntil([&] { return !ground(); }));

  LoginOperator::Expect(DEMO_OPERATOR_ID, DEMO_OPERATOR_PASSWORD);
  Click(start, DEMO_LOGIN_BUTTON_RECT);
  ASSERT_TRUE(PumpUntil([&] { return LoginOperator::s_bAnswered; }));
  EXPECT_TRUE(PumpUntil([&] { return users.GetLoggedUser().GetIdentification() == DEMO_OPERATOR_ID; }));
  EXPECT_TRUE(PumpUntil(ground));

  // His layout is kept as "LAST" when he logs out and comes back when he logs in.
  // (The list reads its file again before each login.)
  users.FindUser(DEMO_OPERATOR_ID, FALSE)->SetLoginRTP(2);
  ASSERT_TRUE(users.Save());
  app.m_pMainWnd->SendMessage(WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt),
                              reinterpret_cast<LPARAM>(u"Info"));
  ASSERT_TRUE(PumpUntil([] { return InfoFrame() != nullptr; }));
  const CRect moved(300, 200, 500, 330);
  InfoFrame()->MoveWindow(&moved);
  CRect before;
  InfoFrame()->GetWindowRect(&before);

  Click(*StartScreen(), DEMO_LOGOUT_BUTTON_RECT);
  EXPECT_TRUE(PumpUntil([&] { return users.GetLoggedUser().GetIdentification() == u"0000"; }));
  EXPECT_TRUE(PumpUntil([&] { return !ground(); }));
  ASSERT_NE(InfoFrame(), nullptr);
  InfoFrame()->MoveWindow(10, 10, 200, 130);
  LoginOperator::Expect(DEMO_OPERATOR_ID, DEMO_OPERATOR_PASSWORD);
  Click(*StartScreen(), DEMO_LOGIN_BUTTON_RECT);
  ASSERT_TRUE(PumpUntil([&] { return LoginOperator::s_bAnswered; }));
  EXPECT_TRUE(PumpUntil([&] { return users.GetLoggedUser().GetIdentification() == DEMO_OPERATOR_ID; }));
  ASSERT_TRUE(PumpUntil([] { return InfoFrame() != nullptr; }));
  CRect after;
  InfoFrame()->GetWindowRect(&after);
  EXPECT_EQ(after, before) << after.left << "," << after.top << "," << after.right << "," << after.bottom << " for "
                           << before.left << "," << before.top << "," << before.right << "," << before.bottom;

  if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
  app_test::TakeQuitRequest();
  EXPECT_EQ(app.ExitInstance(), 0);
}
