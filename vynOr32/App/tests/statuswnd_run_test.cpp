// The status windows on the running demo: a right press on the ramp's bar shows its variable's
// window above the bar until the release; a function window without function, and one near
// the screen's edge kept inside it.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "vynor/App/StatusWnd.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class StatusRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }
  static CBildView* StartView() {
    return dynamic_cast<CBildView*>(GetMonitorRTMap().FindWindowOf(MONITOR_ID_BASE, u"Start", FIND_BILD_VIEW));
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

TEST_F(StatusRun, ARightPressOnTheRampsBarShowsItsVariableUntilTheRelease) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CBildView* pView = StartView();
  ASSERT_NE(pView, nullptr);
  CBildDoc* pDoc = pView->GetDoc();
  const CPoint inBar = DEMO_BAR_RECT.CenterPoint();
  pDoc->OnRButtonDown(MK_RBUTTON, inBar);
  auto* pStatus = dynamic_cast<CKnlStatusWnd*>(pDoc->GetStatusWnd());
  ASSERT_NE(pStatus, nullptr);
  EXPECT_TRUE(pStatus->IsWindowVisible());
  EXPECT_EQ(pStatus->GetLineCount(), 1);
  // Above the bar's top-left corner, 2 pixels clear of it.
  CPoint anchor = DEMO_BAR_RECT.TopLeft();
  pView->ClientToScreen(&anchor);
  CRect placed;
  pStatus->GetWindowRect(&placed);
  EXPECT_EQ(placed, pStatus->GetWindowRectangle());
  EXPECT_EQ(placed.left, anchor.x);
  EXPECT_EQ(placed.bottom, anchor.y - 2);
  EXPECT_GT(placed.Width(), 8);
  // A second press while it is open does nothing; the release closes it.
  pDoc->OnRButtonDown(MK_RBUTTON, inBar);
  EXPECT_EQ(pDoc->GetStatusWnd(), pStatus);
  const HWND hStatus = pStatus->GetSafeHwnd();
  pDoc->OnRButtonUp(0, inBar);
  EXPECT_EQ(pDoc->GetStatusWnd(), nullptr);
  EXPECT_FALSE(IsWindow(hStatus));

  // On empty ground the screen's own window names the screen.
  pDoc->OnRButtonDown(MK_RBUTTON, CPoint(5, 300));
  auto* pScreen = dynamic_cast<CBildStatusWnd*>(pDoc->GetStatusWnd());
  ASSERT_NE(pScreen, nullptr);
  EXPECT_EQ(pScreen->GetText(), CString(u"Start"));
  pDoc->OnRButtonUp(0, CPoint(5, 300));
  EXPECT_EQ(pDoc->GetStatusWnd(), nullptr);
  app_test::CloseApp(app);
}

TEST_F(StatusRun, AFunctionWindowWithoutFunctionSaysSoAndStaysInsideTheScreen) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CBildView* pView = StartView();
  ASSERT_NE(pView, nullptr);
  CRect client;
  pView->GetClientRect(&client);
  const CRect atRightEdge(client.right - 3, 200, client.right - 1, 210);
  CBildDoc* pDoc = pView->GetDoc();
  ASSERT_TRUE(pDoc->ShowFunctionStatus(atRightEdge, nullptr));
  auto* pStatus = dynamic_cast<CFktStatusWnd*>(pDoc->GetStatusWnd());
  ASSERT_NE(pStatus, nullptr);
  EXPECT_EQ(pStatus->GetText(), CString(u"<  no function linked  >"));
  CRect screen = client;
  pView->ClientToScreen(&screen);
  EXPECT_EQ(pStatus->GetWindowRectangle().right, screen.right - 2);
  EXPECT_FALSE(pDoc->ShowFunctionStatus(atRightEdge, nullptr));
  pDoc->CloseStatusWindow();
  app_test::CloseApp(app);
}

}  // namespace
