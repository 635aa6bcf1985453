// The demo's list screens on the running demo, in process on the headless display: "Alarms"
// opens in its frame, shows the ramp alarm's row when it comes, and a double click on the row
// acknowledges it; "Events" shows the ramp alarm's event.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Listen/AlarmCelWnd.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class ListsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_test::WriteShortRampDemo(u"\\DEMO\\"));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
    m_pRamp = app_test::FindVariableRT(*m_pProjekt, u"SimRamp");
    ASSERT_NE(m_pRamp, nullptr);
    ASSERT_TRUE(app_test::WatchVariable(*m_pProjekt, *m_pRamp));
  }
  void TearDown() override { app_test::CloseApp(m_app); }

  // Opens the screen and hands it no filter, as a screen switch without filter does.
  template <class View>
  View* Open(LPCWSTR pszScreen) {
    CSchablonenWnd* pFrame = GetMonitorRTMap().OpenBildInFrame(0, pszScreen, m_pProjekt, nullptr, nullptr);
    if (pFrame == nullptr) return nullptr;
    pFrame->SendToView(WM_BILD_SET_FILTER, 0, 0);
    app_test::Pump();
    for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
      if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
    return nullptr;
  }
  // The copy of the ramp's entry in the window's rows, or none.
  static CEintrag* RampRow(CListeView& view, CVariableRT* pRamp) {
    CAmlCelListCtrl* pList = view.GetListCtrl();
    for (int n = 0; pList != nullptr && n < pList->GetItemCount(); ++n) {
      auto* pEntry = reinterpret_cast<CEintrag*>(pList->GetItemData(n));
      if (pEntry != nullptr && pEntry->GetVariable() == pRamp) return pEntry;
    }
    return nullptr;
  }

  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
  CVariableRT* m_pRamp = nullptr;
};

}  // namespace

TEST_F(ListsRun, TheAlarmListShowsTheRampAlarmAndADoubleClickAcknowledgesIt) {
  CAlarmWnd* pView = Open<CAlarmWnd>(DEMO_ALARMS_SCREEN);
  ASSERT_NE(pView, nullptr);
  ASSERT_NE(pView->GetListCtrl(), nullptr) << "the screen window made the list for its element";
  ASSERT_NE(pView->GetListFilter(), nullptr) << "the filter message gave it its own filter";
  ASSERT_TRUE(app_test::PumpUntil([&] { return RampRow(*pView, m_pRamp) != nullptr; }));
  CAmlCelListCtrl& list = *pView->GetListCtrl();
  const int nRow = list.FindEntry(RampRow(*pView, m_pRamp));
  ASSERT_GE(nRow, 0);
  EXPECT_EQ(pView->GetUnquittierte().size(), 1u);
  list.UpdateWindow();
  EXPECT_FALSE(list.GetItemText(nRow, 0).IsEmpty()) << "the row was painted with its texts";

  list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NMHDR klick{list.GetSafeHwnd(), 10022, static_cast<UINT>(NM_DBLCLK)};
  pView->SendMessage(WM_NOTIFY, 10022, reinterpret_cast<LPARAM>(&klick));
  ASSERT_TRUE(app_test::PumpUntil([&] {
    const auto* pAlarm = dynamic_cast<CAlarm*>(RampRow(*pView, m_pRamp));
    return pAlarm != nullptr && pAlarm->m_tQuit != 0;
  }));
  EXPECT_TRUE(pView->GetUnquittierte().empty());
}

TEST_F(ListsRun, TheEventListShowsTheRampAlarmsEvent) {
  CCelWnd* pView = Open<CCelWnd>(DEMO_EVENTS_SCREEN);
  ASSERT_NE(pView, nullptr);
  ASSERT_NE(pView->GetListCtrl(), nullptr);
  EXPECT_TRUE(app_test::PumpUntil([&] { return RampRow(*pView, m_pRamp) != nullptr; }));
}
