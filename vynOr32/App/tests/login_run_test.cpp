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
#include "demo/InstrumentsScreen.h"
#include "demo/ListsScreens.h"
#include "demo/ValuesScreen.h"
#include "vynor/Listen/ListeView.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Users/RTProfileManager.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

namespace {

using app_test::PumpUntil;

// Ground colours of the multi-binary element on the start screen for its bit off and on; the test
// accepts either, because the bit's value is not what it is about.
constexpr COLORREF kOffRed = RGB(200, 0, 0);
constexpr COLORREF kOnGreen = RGB(0, 200, 0);

// Searches the open frames afresh on each call and answers null until a frame named "Start" has
// its view, so callers wait with PumpUntil before they dereference the result.
CBildView* StartScreen() {
  for (CSchablonenWnd* pFrame : GetMonitorRTMap().AllFrames())
    if (pFrame->GetView() != nullptr && pFrame->GetView()->GetDoc()->GetBildName() == u"Start") return pFrame->GetView();
  return nullptr;
}

CWnd* InfoFrame() { return GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, u"Info", FIND_BILD_FRAME); }

// The rectangle is in the screen's own units, so its centre is first scaled by the view's zoom and
// only then turned into the desktop coordinates that InjectPointer takes. In the other order the
// window's offset would be scaled as well.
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
  // Static, because a timer callback is a plain function without a pointer to an object. Only the
  // pointers are kept, so the texts passed to Expect must live until the dialog is answered.
  static inline const char16_t* s_pszId = nullptr;
  static inline const char16_t* s_pszPassword = nullptr;
  static inline bool s_bAnswered = false;
  // Runs as a thread timer, so the dialog's own message loop dispatches it while the click that
  // opened the dialog is still being handled. As long as no dialog is visible it returns and the
  // next tick looks again.
  static void Tick(HWND, UINT, UINT_PTR nTimer, DWORD) {
    HWND hDlg = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
          // TRUE lets the enumeration go on and FALSE ends it at the first match, so hDlg stays
          // null when no visible window has this title.
          if (!IsWindowVisible(hwnd) || msgbox_test::Text(hwnd) != u"Log in with dialog") return TRUE;
          *reinterpret_cast<HWND*>(param) = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&hDlg));
    if (hDlg == nullptr) return;
    // Stopped before anything is typed: messages handled during the OK command could otherwise
    // dispatch another tick and answer a second time. The timer belongs to no window, hence the
    // null handle with the number passed in.
    KillTimer(nullptr, nTimer);
    SetDlgItemText(hDlg, IDC_USER_LOGIN_ID, s_pszId);
    SetDlgItemText(hDlg, IDC_USER_LOGIN_PASSWORD, s_pszPassword);
    if (const char* pszFolder = std::getenv("VYN_TEST_SCREENSHOTS"))
      vyn::SaveFramePng((std::string(pszFolder) + "/login_dialog.png").c_str());
    // SendMessage returns once the dialog has handled OK, so s_bAnswered means "answered", not
    // "logged in"; the test checks the logged user separately.
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    s_bAnswered = true;
  }
  // Arms one answer and has to be called before the click that opens the dialog. Clearing
  // s_bAnswered keeps a second login from passing on the first one's answer. With a null window
  // SetTimer ignores the 0 and makes up a number of its own, which Tick receives as nTimer.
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
    // Both files are written here because the test bodies start the application themselves; the
    // settings name the same folder that the project is written for.
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(u"\\DEMO\\")));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", u"\\DEMO\\"));
  }

  // Built in this order before SetUp and destroyed in reverse. The application is a local of each
  // test body, so it is gone before these are.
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
  // A point near the element's upper left corner where the padlock is drawn, in desktop
  // coordinates as ComposeFrame has them: an element at (100, 50) gives the pixel (109, 64).
  const CPoint padlock(multi.left + 9, multi.top + 14);
  // True when the pixel shows the element's own ground in either state, which means that no
  // padlock covers it.
  auto ground = [&] {
    const COLORREF color = vyn::ComposeFrame()->GetPixel(padlock.x, padlock.y);
    return color == kOffRed || color == kOnGreen;
  };
  // Checked before the login, so that the ground appearing afterwards is the login's doing.
  EXPECT_TRUE(PumpUntil([&] { return !ground(); }));

  LoginOperator::Expect(DEMO_OPERATOR_ID, DEMO_OPERATOR_PASSWORD);
  Click(start, DEMO_LOGIN_BUTTON_RECT);
  ASSERT_TRUE(PumpUntil([&] { return LoginOperator::s_bAnswered; }));
  EXPECT_TRUE(PumpUntil([&] { return users.GetLoggedUser().GetIdentification() == DEMO_OPERATOR_ID; }));
  EXPECT_TRUE(PumpUntil(ground));

  // His layout is kept as "LAST" when he logs out and comes back when he logs in.
  // (The list reads its file again before each login.)
  users.FindUser(DEMO_OPERATOR_ID, FALSE)->SetLoginRTP(2);
  // Without saving, the reading of the file at the next login would discard the setting made just
  // above.
  ASSERT_TRUE(users.Save());
  app.m_pMainWnd->SendMessage(WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt),
                              reinterpret_cast<LPARAM>(u"Info"));
  ASSERT_TRUE(PumpUntil([] { return InfoFrame() != nullptr; }));
  const CRect moved(300, 200, 500, 330);
  InfoFrame()->MoveWindow(&moved);
  CRect before;
  // MoveWindow takes coordinates relative to the parent, GetWindowRect answers desktop ones; the
  // position is therefore read back instead of being compared with "moved".
  InfoFrame()->GetWindowRect(&before);

  Click(*StartScreen(), DEMO_LOGOUT_BUTTON_RECT);
  EXPECT_TRUE(PumpUntil([&] { return users.GetLoggedUser().GetIdentification() == u"0000"; }));
  EXPECT_TRUE(PumpUntil([&] { return !ground(); }));
  ASSERT_NE(InfoFrame(), nullptr);
  // The frame is still open after the logout. Moving it away means that only the stored profile
  // can bring it back to its former place.
  InfoFrame()->MoveWindow(10, 10, 200, 130);
  // Armed again, since the first answer ended its timer.
  LoginOperator::Expect(DEMO_OPERATOR_ID, DEMO_OPERATOR_PASSWORD);
  Click(*StartScreen(), DEMO_LOGIN_BUTTON_RECT);
  ASSERT_TRUE(PumpUntil([&] { return LoginOperator::s_bAnswered; }));
  EXPECT_TRUE(PumpUntil([&] { return users.GetLoggedUser().GetIdentification() == DEMO_OPERATOR_ID; }));
  ASSERT_TRUE(PumpUntil([] { return InfoFrame() != nullptr; }));
  CRect after;
  InfoFrame()->GetWindowRect(&after);
  EXPECT_EQ(after, before) << after.left << "," << after.top << "," << after.right << "," << after.bottom << " for "
                           << before.left << "," << before.top << "," << before.right << "," << before.bottom;

  app_test::CloseApp(app);
}

namespace {

// The frames of the screens in their z-order among their siblings, topmost first.
std::vector<HWND> InZOrder(const std::vector<HWND>& frames) {
  std::vector<HWND> order;
  // front() must not be called on an empty vector.
  if (frames.empty()) return order;
  // GetTopWindow answers the topmost child and GW_HWNDNEXT steps downwards. Only children of the
  // first frame's parent are visited, so a frame with another parent would be missing from the
  // result.
  for (HWND hwnd = ::GetTopWindow(::GetParent(frames.front())); hwnd != nullptr; hwnd = ::GetWindow(hwnd, GW_HWNDNEXT))
    if (std::find(frames.begin(), frames.end(), hwnd) != frames.end()) order.push_back(hwnd);
  return order;
}

}  // namespace

TEST_F(LoginRun, AProfileReopensItsScreensWhereTheyStoodWithTheTopOneOnTop) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_TRUE(PumpUntil([] { return StartScreen() != nullptr; }));
  // The order here fixes the indices used below: 0 is "Info", 1 the values screen, 2 the
  // instruments screen.
  const char16_t* const names[] = {u"Info", DEMO_VALUES_SCREEN, DEMO_INSTRUMENTS_SCREEN};
  // Looks the frame up by name each time, as a handle kept from before a profile is loaded need
  // not be valid afterwards.
  auto frameOf = [](const char16_t* pszName) {
    CWnd* pFrame = GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, pszName, FIND_BILD_FRAME);
    return pFrame != nullptr ? pFrame->m_hWnd : nullptr;
  };
  auto frames = [&] {
    std::vector<HWND> all;
    for (const char16_t* pszName : names) all.push_back(frameOf(pszName));
    return all;
  };
  for (const char16_t* pszName : names) {
    app.m_pMainWnd->SendMessage(WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt),
                                reinterpret_cast<LPARAM>(pszName));
    ASSERT_TRUE(PumpUntil([&] { return frameOf(pszName) != nullptr; })) << vyn::Utf16ToUtf8(pszName);
  }
  const std::vector<HWND> opened = frames();
  // InZOrder compares siblings only, and the places below share one origin only if the parent is
  // the same.
  ASSERT_EQ(::GetParent(opened[0]), ::GetParent(opened[1]));
  ASSERT_EQ(::GetParent(opened[0]), ::GetParent(opened[2]));
  // The second and third places overlap, from (240, 200) to (400, 300), so their order is visible
  // there too.
  const CRect places[] = {{20, 30, 220, 160}, {240, 40, 520, 300}, {60, 200, 400, 420}};
  for (size_t i = 0; i < opened.size(); ++i)
    ::MoveWindow(opened[i], places[i].left, places[i].top, places[i].Width(), places[i].Height(), TRUE);
  // "Values" on top, then "Info", then "Instruments".
  ::SetWindowPos(opened[2], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(opened[0], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(opened[1], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Each HWND_TOP puts its frame above those raised before it, so raising 2, 0, 1 gives 1, 0, 2
  // from the top.
  ASSERT_EQ(InZOrder(opened), (std::vector<HWND>{opened[1], opened[0], opened[2]}));
  std::vector<CRect> before;
  for (HWND hFrame : opened) {
    CRect rect;
    ::GetWindowRect(hFrame, &rect);
    before.push_back(rect);
  }

  CRTProfileManager& profiles = *pProjekt->GetProfileManager();
  // Nobody is logged in here; the profile is stored and loaded directly under the operator's
  // identification.
  ASSERT_TRUE(profiles.SaveProfile(DEMO_OPERATOR_ID, u"Three", nullptr, TRUE));
  // Elsewhere and in another order, then the profile again.
  for (HWND hFrame : opened) ::MoveWindow(hFrame, 5, 5, 150, 100, TRUE);
  ::SetWindowPos(opened[2], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // By now all frames share one small place and the instruments screen is on top, so neither the
  // positions nor the order can match by having been left alone.
  ASSERT_TRUE(profiles.LoadProfile(DEMO_OPERATOR_ID, u"Three"));
  ASSERT_TRUE(PumpUntil([&] {
    const std::vector<HWND> now = frames();
    return std::find(now.begin(), now.end(), nullptr) == now.end();
  }));
  // Fetched anew by name, in the same order as "before", so that equal indices mean the same
  // screen.
  const std::vector<HWND> reopened = frames();
  EXPECT_EQ(InZOrder(reopened), (std::vector<HWND>{reopened[1], reopened[0], reopened[2]}));
  for (size_t i = 0; i < reopened.size(); ++i) {
    CRect rect;
    ::GetWindowRect(reopened[i], &rect);
    // The stored units of 1/8192 of the reference size may move an edge by a pixel.
    EXPECT_NEAR(rect.left, before[i].left, 1) << i;
    EXPECT_NEAR(rect.top, before[i].top, 1) << i;
    EXPECT_NEAR(rect.right, before[i].right, 1) << i;
    EXPECT_NEAR(rect.bottom, before[i].bottom, 1) << i;
  }

  app_test::CloseApp(app);
}

TEST_F(LoginRun, AProfileOpensAScreenWithItsSwitchFunctionAndTheFilterItShowed) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_TRUE(PumpUntil([] { return StartScreen() != nullptr; }));
  // A configured switch to the alarm list with a filter of its own.
  constexpr DWORD kSwitchNr = 9101;
  auto* pSwitch = new CFktBild(pProjekt);
  pSwitch->SetFktNr(kSwitchNr);
  pSwitch->SetName(u"OpenAlarmsFiltered");
  pSwitch->GetBildumschaltung().SetPicture(DEMO_ALARMS_SCREEN);
  // The screen type of the switch names the class of its filter (the alarm list's).
  pSwitch->GetBildumschaltung().SetWndType(2);
  // The filter has to exist before its title can be set; the class named here is also what the
  // static_cast below relies on.
  ASSERT_TRUE(pSwitch->CreateFilter(pProjekt, RUNTIME_CLASS(QV_CAmlCelFilter)));
  static_cast<QV_CAmlCelFilter*>(pSwitch->GetFilter())->SetFilterTitel(u"Configured");
  ASSERT_TRUE(pProjekt->GetFktListe()->AddFkt(kSwitchNr, pSwitch));
  // Null while the frame is not open or its view is not a list; dynamic_cast passes a null frame
  // through as null.
  auto alarmView = [] {
    CWnd* pFrame = GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, DEMO_ALARMS_SCREEN, FIND_BILD_FRAME);
    auto* pSchablone = dynamic_cast<CSchablonenWnd*>(pFrame);
    return pSchablone != nullptr ? dynamic_cast<CListeView*>(pSchablone->GetView()) : nullptr;
  };
  auto shownTitle = [&] {
    CListeView* pView = alarmView();
    auto* pFilter = pView != nullptr ? dynamic_cast<QV_CAmlCelFilter*>(pView->GetFilter()) : nullptr;
    return pFilter != nullptr ? CString(pFilter->GetFilterTitel()) : CString(u"<none>");
  };
  // This command carries the switch function itself, not a screen name as WM_MAINFRM_OPEN_BILD
  // does, and so the list opens with the function's filter.
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_MAINFRM_OPEN_BILD, reinterpret_cast<LPARAM>(pSwitch));
  ASSERT_TRUE(PumpUntil([&] { return alarmView() != nullptr; }));
  EXPECT_EQ(vyn::Utf16ToUtf8(shownTitle().GetString()), "Configured");
  // The operator's filter of the moment goes into the profile.
  static_cast<QV_CAmlCelFilter*>(alarmView()->GetFilter())->SetFilterTitel(u"Late shift");
  CRTProfileManager& profiles = *pProjekt->GetProfileManager();
  ASSERT_TRUE(profiles.SaveProfile(DEMO_OPERATOR_ID, u"Filtered", nullptr, TRUE));
  // Three different titles tell the sources apart after loading: "Late shift" comes from the
  // profile, "Configured" would come from the switch function, and "Changed since" would mean the
  // view kept its filter.
  static_cast<QV_CAmlCelFilter*>(alarmView()->GetFilter())->SetFilterTitel(u"Changed since");
  ASSERT_TRUE(profiles.LoadProfile(DEMO_OPERATOR_ID, u"Filtered"));
  ASSERT_TRUE(PumpUntil([&] { return alarmView() != nullptr; }));
  EXPECT_EQ(vyn::Utf16ToUtf8(shownTitle().GetString()), "Late shift");
  // The switch function itself keeps its configured filter.
  EXPECT_EQ(static_cast<QV_CAmlCelFilter*>(pSwitch->GetFilter())->GetFilterTitel(), CString(u"Configured"));

  app_test::CloseApp(app);
}
