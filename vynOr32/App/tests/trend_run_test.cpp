// The demo's extended trend on the running demo, in process on the headless display: the start
// screen's button "Trend" opens it in the lists' frame, and within seconds its curves of SimRamp
// and SimCounter hold points of their present values, painted on the screen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "demo/TrendScreen.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"
#include "vynor/Listen/AlarmCelWnd.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/Screens/MonitorRT.h"

namespace {

template <class View>
View* Find(LPCWSTR pszScreen) {
  for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
    if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
  return nullptr;
}

// Points of the curve's last segment.
int Points(const CKurve& kurve) {
  const QV_CObList& segments = kurve.GetYAchse()->GetSegments();
  return segments.IsEmpty() ? 0 : static_cast<const CKurvenZug*>(segments.GetTail())->GetCount();
}

class TrendRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_test::WriteShortRampDemo(u"\\DEMO\\"));
    ASSERT_TRUE(app.InitInstance());
  }
  void TearDown() override { app_test::CloseApp(app); }
  CVynorApp app;
};

TEST_F(TrendRun, TheTrendButtonOpensTheTrendWhoseCurvesFillWithPresentValues) {
  // The start screen's screens open one after the other, the alarm list last in the lists'
  // frame: the button switches that frame only afterwards.
  ASSERT_TRUE(app_test::PumpUntil([] { return Find<CAlarmWnd>(DEMO_ALARMS_SCREEN) != nullptr; }));
  CBildView* pStart = Find<CBildView>(u"Start");
  ASSERT_NE(pStart, nullptr);
  POINT at = DEMO_TREND_BUTTON_RECT.CenterPoint();
  pStart->ZoomPoint(at);
  pStart->ClientToScreen(&at);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(app_test::PumpUntil([] {
    const CEW_TrendWnd* pTrend = Find<CEW_TrendWnd>(DEMO_TREND_SCREEN);
    const CDiagram* pDiagram = pTrend != nullptr ? pTrend->GetDiagram() : nullptr;
    return pDiagram != nullptr && pDiagram->GetKurvenAnzahl() == 2 && Points(*pDiagram->GetKurve(0)) >= 8 &&
           Points(*pDiagram->GetKurve(1)) >= 8;
  })) << "the trend opens and both curves get points";
  CEW_TrendWnd* pTrend = Find<CEW_TrendWnd>(DEMO_TREND_SCREEN);
  EXPECT_EQ(pTrend->GetFilterKey(), CString(u"ew_trend"));
  ASSERT_NE(pTrend->GetDrawingWnd(), nullptr);
  EXPECT_TRUE(pTrend->GetDrawingWnd()->IsWindowEnabled());
  // VYN_TREND_SHOT=<file> keeps a picture of the screen with the trend, as the demo shows it.
  if (const char* pszShot = std::getenv("VYN_TREND_SHOT")) {
    app_test::Pump();
    vyn::SaveFramePng(pszShot);
  }
}

}  // namespace
