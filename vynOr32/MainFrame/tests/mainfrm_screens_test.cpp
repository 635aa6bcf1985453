// The main frame's screen messages and commands on the headless display: a named screen opens
// in its frame in the client window and closes again, the focus frame, window searches, modal
// frames holding the system close and the menu back, and the close taking every frame along.
#include <gtest/gtest.h>

#include "../../App/tests/AppTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "demo/ProjectFolderWriter.h"
#include "platform/ui.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/MainFrame/BildTypMap.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// The demo project with a screen "KB1" whose second name is "DIALOGKBD".
CDemoProject KeyboardDemo() {
  CDemoProject demo = RTRoot::Demo();
  demo.screens.push_back({u"KB1", u"DIALOGKBD", u"", 3});
  return demo;
}

// The test project, loaded, with its screens "B1" and "KB1" in its frame "_Main"; the main frame with its client window and
// a menu; the monitor table of one monitor creating standard screens.
class MainFrameScreens : public ::testing::Test {
 protected:
  MainFrameScreens() : m_projekt(m_root.Make(KeyboardDemo())) {
    EXPECT_TRUE(projekt_test::LoadAsApplication(*m_projekt));
    auto* pStandard = new CBildTypInfo;
    pStandard->m_strName = u"Standard";
    pStandard->m_pfnCreate = &CreateStandardScreen;
    m_types.Register(0, pStandard);
    CMonitorAdmin admin;
    MonitorDef monitor;
    monitor.nId = MONITOR_ID_BASE;
    monitor.nSharesWith = -1;
    monitor.rc = CRect(0, 0, 800, 600);
    admin.m_aMonitors = {monitor};
    GetMonitorRTMap().Init(admin);
    GetMonitorRTMap().SetBildTypMap(&m_types);
    m_pFrame = new CMainFrame;
    EXPECT_TRUE(m_pFrame->Create(nullptr, u"vynOr", m_pFrame->GetClientStyle(), CFrameWnd::rectDefault));
    m_hMain = m_pFrame->GetSafeHwnd();
    HMENU hMenu = CreateMenu();
    AppendMenu(hMenu, MF_STRING, 100, u"File");
    ::SetMenu(m_hMain, hMenu);
    m_pFrame->SendMessage(WM_MAINFRM_CREATE_CLIENT);
  }
  ~MainFrameScreens() override {
    if (IsWindow(m_hMain)) DestroyWindow(m_hMain);
    GetMonitorRTMap().SetBildTypMap(nullptr);
    GetMonitorRTMap().Init(CMonitorAdmin());
  }

  CSchablonenWnd* Open(LPCWSTR pszBild) {
    return reinterpret_cast<CSchablonenWnd*>(m_pFrame->SendMessage(
        WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(m_projekt.get()), reinterpret_cast<LPARAM>(pszBild)));
  }
  CSchablonenWnd* OpenB1() { return Open(u"B1"); }
  static CString BildOf(CSchablonenWnd* pFrame) {
    return pFrame && pFrame->GetView() ? pFrame->GetView()->GetDoc()->GetBildName() : CString();
  }

  app_test::ProgramSettings m_settings{"[DEFAULT]\r\nRTENDDELAY=300\r\n"};
  Display m_display;
  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
  CBildTypMap m_types;
  CMainFrame* m_pFrame = nullptr;
  HWND m_hMain = nullptr;
};

TEST_F(MainFrameScreens, ANamedScreenOpensInItsFrameInTheClientWindowAndClosesAgain) {
  CSchablonenWnd* pFrame = OpenB1();
  ASSERT_NE(pFrame, nullptr);
  EXPECT_EQ(pFrame->GetParent(), m_pFrame->GetClientWnd());
  EXPECT_EQ(BildOf(pFrame), u"B1");
  // The frame is reused for the next screen; "DIALOGKBD" is the project's keyboard screen.
  EXPECT_EQ(Open(u"DIALOGKBD"), pFrame);
  EXPECT_EQ(BildOf(pFrame), u"KB1");
  EXPECT_EQ(OpenB1(), pFrame);

  CFktBild find(m_projekt.get());
  find.GetBildumschaltung().SetPicture(u"B1\tmore");
  EXPECT_EQ(m_pFrame->SendMessage(WM_MAINFRM_FIND_WINDOW, FIND_BILD_VIEW, reinterpret_cast<LPARAM>(&find)),
            reinterpret_cast<LRESULT>(pFrame->GetView()->GetSafeHwnd()));

  // The focus frame: given by the frame window, answered by 1024/4021 and 1263.
  m_pFrame->SendMessage(WM_MAINFRM_FOCUSFRAME, 4021, reinterpret_cast<LPARAM>(pFrame));
  EXPECT_EQ(m_pFrame->SendMessage(WM_MAINFRM_FOCUSFRAME, 4021, 0), reinterpret_cast<LRESULT>(pFrame));
  EXPECT_EQ(m_pFrame->SendMessage(WM_MAINFRM_GET_FOCUSFRAME), reinterpret_cast<LRESULT>(pFrame));
  m_pFrame->SendMessage(WM_COMMAND, ID_MAINFRM_FOCUS_FRAME, 0);
  EXPECT_EQ(m_pFrame->SendMessage(WM_MAINFRM_GET_FOCUSFRAME), 0);

  EXPECT_EQ(m_pFrame->SendMessage(WM_MAINFRM_CLOSE_BILD, reinterpret_cast<WPARAM>(m_projekt.get()),
                                  reinterpret_cast<LPARAM>(u"B1")),
            1);
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
}

TEST_F(MainFrameScreens, ScreenSwitchCommandsOpenAndCloseFrames) {
  CFktBild function(m_projekt.get());
  function.GetBildumschaltung().SetPicture(u"B1");
  m_pFrame->SendMessage(WM_COMMAND, ID_MAINFRM_OPEN_BILD, reinterpret_cast<LPARAM>(&function));
  ASSERT_EQ(GetMonitorRTMap().AllFrames().size(), 1u);
  function.GetBildumschaltung().SetPicture(u"Main");
  m_pFrame->SendMessage(WM_COMMAND, ID_MAINFRM_CLOSE_FRAME, reinterpret_cast<LPARAM>(&function));
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
}

// The modal frame switches the application's runtime menu (the command bar's) off and on; a
// menu of the window itself is not the runtime menu and stays as it is.
TEST_F(MainFrameScreens, AModalFrameHoldsTheSystemCloseUntilItEnds) {
  CSchablonenWnd* pFrame = OpenB1();
  ASSERT_NE(pFrame, nullptr);
  pFrame->SendMessage(WM_SCHABLONEN_MODAL, 1);
  HMENU hMenu = GetMenu(m_hMain);
  EXPECT_FALSE(GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_GRAYED);
  m_pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_TRUE(IsWindow(m_hMain));
  pFrame->SendMessage(WM_SCHABLONEN_MODAL, 0);
  EXPECT_FALSE(GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_GRAYED);

  // Closing the main window destroys every frame window first.
  m_pFrame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(m_hMain));
  EXPECT_TRUE(GetMonitorRTMap().AllFrames().empty());
}

}  // namespace
