// The demo's time filter screen on the running demo, in process on the headless display: the
// start screen's button "Period" opens it with the last hour, and Apply hands the period the
// operator chose to its related screen, the alarm list, whose filter then covers it.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/FilterScreens.h"
#include "demo/ListsScreens.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Listen/AlarmCelWnd.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilterView.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/MonitorRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// SetUp leaves the application running with the alarm list open, and TearDown closes it while the
// display, root and settings members still exist.
class FilterRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app_test::WriteShortRampDemo(u"\\DEMO\\"));
    ASSERT_TRUE(m_app.InitInstance());
    ASSERT_TRUE(app_test::PumpUntil([] { return Find<CAlarmWnd>(DEMO_ALARMS_SCREEN) != nullptr; }));
  }
  void TearDown() override { app_test::CloseApp(m_app); }

  // Walks the monitors and returns the first view under that screen name that is also a View. Null
  // means the screen is not open or its view has another class, so callers poll or check the
  // result.
  template <class View>
  static View* Find(LPCWSTR pszScreen) {
    for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
      if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
    return nullptr;
  }
  static void Click(CBildView& view, const CRect& rect) {
    // ZoomPoint has to come first: it works on view coordinates, and ClientToScreen then adds the
    // window's position for the pointer input.
    POINT at = rect.CenterPoint();
    view.ZoomPoint(at);
    view.ClientToScreen(&at);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  }

  // Declaration order matters: m_app is constructed last, with display, root and settings in
  // place, and is destroyed first.
  Display m_display;
  RTRoot m_root;
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
};

}  // namespace

TEST_F(FilterRun, ThePeriodScreenHandsTheChosenLengthToTheAlarmList) {
  CBildView* pStart = Find<CBildView>(u"Start");
  ASSERT_NE(pStart, nullptr);
  Click(*pStart, DEMO_PERIOD_BUTTON_RECT);
  ASSERT_TRUE(app_test::PumpUntil([] { return Find<CPicTimeFilterView>(DEMO_PERIOD_SCREEN) != nullptr; }));
  CPicTimeFilterView* pPeriod = Find<CPicTimeFilterView>(DEMO_PERIOD_SCREEN);
  // The view can be found before its filter has arrived, so the filter gets a wait of its own.
  ASSERT_TRUE(app_test::PumpUntil([&] { return pPeriod->GetZeitFilter() != nullptr; }))
      << "the screen switch gave the screen its filter";
  EXPECT_EQ(pPeriod->GetFrom().wHour, 1) << "the switch's filter is the last hour";
  HWND hDays = ::GetDlgItem(pPeriod->m_hWnd, PF_ID_FROM_DAY);
  ASSERT_NE(hDays, nullptr);
  ::SendMessage(hDays, CB_SETCURSEL, 2, 0);
  // CB_SETCURSEL does not notify the parent window, so CBN_SELCHANGE is sent by hand.
  pPeriod->SendMessage(WM_COMMAND, MAKEWPARAM(PF_ID_FROM_DAY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hDays));
  HWND hApply = ::GetDlgItem(pPeriod->m_hWnd, PF_ID_APPLY);
  ASSERT_NE(hApply, nullptr);
  EXPECT_TRUE(::IsWindowEnabled(hApply));
  pPeriod->SendMessage(WM_COMMAND, MAKEWPARAM(PF_ID_APPLY, BN_CLICKED), reinterpret_cast<LPARAM>(hApply));
  ASSERT_TRUE(app_test::PumpUntil([] {
    CAlarmWnd* pAlarms = Find<CAlarmWnd>(DEMO_ALARMS_SCREEN);
    // Two days from the box plus the hour already set: 2 * 86400 + 3600 = 176400 seconds.
    return pAlarms != nullptr && pAlarms->GetListFilter() != nullptr &&
           pAlarms->GetListFilter()->GetTimeFilter().m_dwARVTime1 == 2 * 86400 + 3600;
  })) << "the alarm list took the period";
  EXPECT_EQ(Find<CAlarmWnd>(DEMO_ALARMS_SCREEN)->GetListFilter()->GetTimeFilter().m_wTimeFormat,
            QV_CZeitFilter::kRelative);

  // Refresh fetches the period back from the alarm list, the first related screen.
  ::SendMessage(hDays, CB_SETCURSEL, 0, 0);
  pPeriod->SendMessage(WM_COMMAND, MAKEWPARAM(PF_ID_FROM_DAY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hDays));
  EXPECT_EQ(pPeriod->GetFrom().wDay, 0);
  // The day count went to 0 without Apply, so the alarm list still holds two days and one hour;
  // getting 2 and 1 back shows that they come from the list.
  pPeriod->OnRefresh();
  EXPECT_EQ(pPeriod->GetFrom().wDay, 2);
  EXPECT_EQ(pPeriod->GetFrom().wHour, 1);

  // OK hands the period over once more and closes the screen.
  pPeriod->SendMessage(WM_COMMAND, MAKEWPARAM(PF_ID_OK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(pPeriod->m_hWnd, PF_ID_OK)));
  // pPeriod must not be used after OK, so the wait looks the screen up by name again.
  EXPECT_TRUE(app_test::PumpUntil([] { return Find<CPicTimeFilterView>(DEMO_PERIOD_SCREEN) == nullptr; }));
}
