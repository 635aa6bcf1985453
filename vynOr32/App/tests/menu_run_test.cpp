// The demo's menus in the running runtime: the start installs "DemoMenu" in the command bar,
// clicks on its entries write SimSetpoint and open "Info", and a right release on the
// multi-binary element opens its context menu "SimContext", and the element's hot key F5
// toggles SimBit. The menu input comes from a second thread, because an open menu runs its own
// message loop on the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "demo/ProjectFolderWriter.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Dynele32/EleMult.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/VynMenus/VynMenuStorage.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

constexpr COLORREF kMenuBack = RGB(0, 64, 128);

// Waits, off the user-interface thread, until the menu's entry is shown, and answers its middle.
bool WaitForEntry(HWND hWnd, HMENU hMenu, UINT nItem, POINT& at) {
  for (int n = 0; n < 2000; ++n) {
    RECT r{};
    if (hMenu != nullptr && ::GetMenuItemRect(hWnd, hMenu, nItem, &r) && r.right > r.left) {
      at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

CSchablonenWnd* FrameOf(LPCWSTR pszBild) {
  for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
    if (CSchablonenWnd* pFrame = pMonitor->FindBildFrame(pszBild)) return pFrame;
  return nullptr;
}

// The multi-binary element of the start screen, once that is open.
CEleMult* StartMulti() {
  CSchablonenWnd* pFrame = FrameOf(u"Start");
  if (pFrame == nullptr || pFrame->GetView() == nullptr) return nullptr;
  for (POSITION pos = pFrame->GetView()->GetDoc()->m_EleList.GetHeadPosition(); pos != nullptr;)
    if (auto* pMulti = dynamic_cast<CEleMult*>(pFrame->GetView()->GetDoc()->m_EleList.GetNext(pos))) return pMulti;
  return nullptr;
}

// The operator (level 3) logs in, as a script would.
void LoginOperator(CProjektRT& projekt) {
  treiber_test::DispResult login;
  treiber_test::CallByName(projekt.GetUserListe()->GetIDispatch(FALSE), u"LoginPassword", DISPATCH_METHOD,
                           {QV_CVariant(DEMO_OPERATOR_ID), QV_CVariant(DEMO_OPERATOR_PASSWORD)}, login);
  ASSERT_EQ(login.value.boolVal, VARIANT_TRUE);
}

void Click(POINT at) {
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
}

class MenuRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.settings.emplace_back(u"DEFAULT", u"MENU", u"1");
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }

  // Opens the bar's pop-up nBar and chooses its entry nEntry, from a second thread, while the
  // user-interface thread pumps until the condition holds.
  bool Choose(CVynorApp& app, UINT nBar, UINT nEntry, const std::function<bool()>& done) {
    const HWND hBar = app.GetCommandBar();
    const HMENU hMenu = app.GetRuntimeMenuBar().GetSafeHmenu();
    const HMENU hPopup = ::GetSubMenu(hMenu, static_cast<int>(nBar));
    std::atomic<bool> bClicked{false};
    std::thread clicker([&] {
      // The bar's first entry lies at its left end; the arrow keys of the open menu reach the
      // others.
      RECT bar{};
      ::GetWindowRect(hBar, &bar);
      POINT at{bar.left + 8, (bar.top + bar.bottom) / 2};
      Click(at);
      for (UINT n = 0; n < nBar; ++n) {
        if (!WaitForEntry(nullptr, ::GetSubMenu(hMenu, static_cast<int>(n)), 0, at)) break;
        vyn::InjectKey(VK_RIGHT, true);
        vyn::InjectKey(VK_RIGHT, false);
      }
      if (!WaitForEntry(nullptr, hPopup, nEntry, at)) {
        ADD_FAILURE() << "pop-up entry " << nEntry << " at " << at.x << "," << at.y;
        return;
      }
      if (m_bShoot) {
        // The pop-up paints itself after it is placed: the picture is taken once it shows.
        for (int n = 0; n < 1000 && m_popupBack != kMenuBack; ++n) {
          m_popupBack = vyn::ComposeFrame()->GetPixel(at.x + 40, at.y);
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // VYN_TEST_SCREENSHOTS=<folder> keeps a picture of the open pop-up.
        if (const char* pszFolder = std::getenv("VYN_TEST_SCREENSHOTS"))
          vyn::SaveFramePng((std::string(pszFolder) + "/menu-popup.png").c_str());
      }
      Click(at);
      bClicked = true;
    });
    const bool bDone = app_test::PumpUntil([&] { return bClicked && done(); });
    clicker.join();
    return bDone;
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  bool m_bShoot = false;
  COLORREF m_popupBack = 0;
};

TEST_F(MenuRun, TheDemoMenuWritesTheSetPointAndOpensInfo) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_TRUE(app_test::PumpUntil([&] {
    return app.GetRuntimeMenu() != nullptr && app.GetRuntimeMenu()->GetName() == CString(DEMO_MAIN_MENU);
  }));
  CVariableRT* pSetpoint = app_test::FindVariableRT(*pProjekt, u"SimSetpoint");
  ASSERT_NE(pSetpoint, nullptr);
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pSetpoint));

  // "Simulation", "Set point 42", with a look at the open pop-up in the menu's colours.
  m_bShoot = true;
  EXPECT_TRUE(Choose(app, 1, 2, [&] { return app_test::HasReadValue(*pSetpoint, DEMO_SETPOINT_VALUE); }));
  EXPECT_EQ(m_popupBack, kMenuBack);
  m_bShoot = false;
  // The context menu "SimContext" is in the storage for the multi-binary element.
  ASSERT_NE(pProjekt->GetMenus()->FindMenuByName(DEMO_CONTEXT_MENU), nullptr);
  // "Screens", "Information": the screen Info opens in "_Popup".
  EXPECT_TRUE(Choose(app, 0, 1, [] { return FrameOf(u"Info") != nullptr; }));

  app_test::CloseApp(app);
}

// The simulation's ramps are off here, so that SimBit keeps what F5 writes.
TEST_F(MenuRun, TheMultiBinaryElementsHotKeyTogglesSimBit) {
  ASSERT_TRUE(QV_WritePrivateProfileString(u"SIM", u"Rampe", u"0",
                                           CString(vyn::Utf8ToUtf16(vyn::ProgramFolder() + "/VYNOR6.INI").c_str())));
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pBit = app_test::FindVariableRT(*pProjekt, u"SimBit");
  ASSERT_NE(pBit, nullptr);
  CEleMult* pMulti = nullptr;
  ASSERT_TRUE(app_test::PumpUntil([&] { return (pMulti = StartMulti()) != nullptr; }));
  ASSERT_TRUE(app_test::PumpUntil([&] { return pBit->GetWert()->GetTimeSek() != 0; })) << "SimBit is read";
  auto bit = [&] {
    double d = 0;
    pBit->GetValue(d, -1);
    return d != 0;
  };
  const bool bBefore = bit();
  LoginOperator(*pProjekt);
  ASSERT_TRUE(app_test::PumpUntil([&] { return pMulti->GetLockState() != ELE_LOCK_LOCKED; }));
  for (const bool bExpected : {!bBefore, bBefore}) {
    vyn::InjectKey(VK_F5, true);
    vyn::InjectKey(VK_F5, false);
    EXPECT_TRUE(app_test::PumpUntil([&] { return bit() == bExpected; }, std::chrono::seconds(60), &app))
        << "F5 writes " << bExpected;
  }
  app_test::CloseApp(app);
}

TEST_F(MenuRun, ARightReleaseOnTheMultiBinaryElementOpensItsContextMenu) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVynMenu* pContext = pProjekt->GetMenus()->FindMenuByName(DEMO_CONTEXT_MENU);
  ASSERT_NE(pContext, nullptr);
  CSchablonenWnd* pFrame = nullptr;
  ASSERT_TRUE(app_test::PumpUntil([&] {
    pFrame = FrameOf(u"Start");
    return pFrame != nullptr && pFrame->GetView() != nullptr;
  }));
  CEleMult* pMulti = StartMulti();
  ASSERT_NE(pMulti, nullptr);
  // The element needs level 3, which the operator has; locked, it opens no menu.
  LoginOperator(*pProjekt);
  ASSERT_TRUE(app_test::PumpUntil([&] { return pMulti->GetLockState() != ELE_LOCK_LOCKED; }));
  CRect multi(DEMO_MULTI_RECT);
  pFrame->GetView()->ClientToScreen(&multi);
  std::atomic<bool> bShown{false}, bClosed{false};
  std::thread clicker([&] {
    const POINT at = multi.CenterPoint();
    const auto shown = [] {
      const HWND hPopup = ::FindWindow(u"#32768", nullptr);
      return hPopup != nullptr && ::IsWindowVisible(hPopup);
    };
    // The menu opens on the release after a press held for the double-click time, which the
    // window's timer measures: a busy window may take the release first, so the hold grows.
    for (DWORD dwHold = 2 * ::GetDoubleClickTime(); !bShown && dwHold <= 64 * ::GetDoubleClickTime(); dwHold *= 2) {
      vyn::InjectPointer(at, MOUSEEVENTF_RIGHTDOWN);
      std::this_thread::sleep_for(std::chrono::milliseconds(dwHold));
      vyn::InjectPointer(at, MOUSEEVENTF_RIGHTUP);
      for (int n = 0; n < 200 && !bShown; ++n) {
        bShown = shown();
        if (!bShown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    vyn::InjectKey(VK_ESCAPE, true);
    vyn::InjectKey(VK_ESCAPE, false);
    bClosed = true;
  });
  EXPECT_TRUE(app_test::PumpUntil([&] { return bClosed && ::FindWindow(u"#32768", nullptr) == nullptr; }));
  clicker.join();
  EXPECT_TRUE(bShown) << "no pop-up opened";
  EXPECT_EQ(pContext->GetActionObject(), pMulti) << "opened for the element";

  app_test::CloseApp(app);
}

}  // namespace
