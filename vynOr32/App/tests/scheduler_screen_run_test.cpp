// The demo's scheduler screen on the running demo, in process on the headless display: the
// start screen's button "Schedules" opens it, the tree lists the schedule "Lamp" of Diz_Light,
// and selecting it shows its week in the table with each day's 07:00 to 19:00 tied to the pair.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/SchedulerScreen.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/MonitorRT.h"

namespace {

template <class View>
View* Find(LPCWSTR pszScreen) {
  for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
    if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
  return nullptr;
}

class SchedulerScreenRun : public app_test::DemoRunTest {};

TEST_F(SchedulerScreenRun, SchedulesOpensTheScreenAndLampShowsItsWeek) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(app_test::PumpUntil([] { return Find<CBildView>(u"Start") != nullptr; }));
  CBildView* pStart = Find<CBildView>(u"Start");
  POINT at = DEMO_SCHEDULER_BUTTON_RECT.CenterPoint();
  pStart->ZoomPoint(at);
  pStart->ClientToScreen(&at);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(app_test::PumpUntil([] {
    const CFahrplanView* pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
    return pView != nullptr && pView->GetSchedulerWnd() != nullptr && pView->GetSchedulerWnd()->GetTreePane() != nullptr;
  })) << "the scheduler screen opens with its tree";
  CFahrplanView* pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
  CFahrplanWnd* pWnd = pView->GetSchedulerWnd();
  // The screen's Delete button follows the tree's selection.
  const auto deleteUnlocked = [pView] {
    const CEleObj* pButton = pView->GetDoc()->FindElementById(0xD117);
    return pButton != nullptr && pButton->m_bSecondEnabled;
  };
  EXPECT_FALSE(deleteUnlocked());
  CFPMTreeAuswahl& tree = *pWnd->GetTreePane();
  const HTREEITEM hRoot = tree.GetRootItem();
  tree.Expand(hRoot, TVE_EXPAND);
  HTREEITEM hLamp = tree.GetChildItem(hRoot);
  ASSERT_NE(hLamp, nullptr);
  EXPECT_EQ(tree.GetItemText(hLamp), CString(u"Lamp"));
  tree.SelectItem(hLamp);
  app_test::Pump();
  EXPECT_TRUE(deleteUnlocked()) << "a schedule may be deleted";
  CDizLightTable& table = *pWnd->GetTablePane();
  ASSERT_EQ(table.GetRowCount(), 9);  // the heading and the seven days and the special day
  EXPECT_EQ(table.GetItemText(1, 0), CString(u"Monday"));
  for (int nCol : {28, 29, 77, 78}) {
    const auto* pCell = dynamic_cast<const CGridCellDiz*>(table.GetCell(1, nCol));
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetCellSwitchingTime() != nullptr, nCol >= 29 && nCol <= 77) << nCol;
  }
  tree.SelectItem(hRoot);
  EXPECT_FALSE(deleteUnlocked()) << "the root may not";
  tree.SelectItem(hLamp);
  // VYN_SCHEDULER_SHOT=<file> keeps a picture of the screen, as the demo shows it.
  if (const char* pszShot = std::getenv("VYN_SCHEDULER_SHOT")) {
    app_test::Pump();
    vyn::SaveFramePng(pszShot);
  }
  app_test::CloseApp(app);
}

}  // namespace
