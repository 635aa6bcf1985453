// The demo's list screens on the running demo, in process on the headless display: "Alarms"
// opens in its frame, shows the ramp alarm's row when it comes, and a double click on the row
// acknowledges it; "Events" shows the ramp alarm's event. The start screen shows the alarm list
// from the start, its buttons switch the frame, its screen-alarm button counts the ramp alarm
// and the status line shows it. The online printer prints the ramp alarm's line on its port.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "PrinterPort.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "vynor/Alarme/BaVerw.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Dynele32/EleBaBut.h"
#include "vynor/Listen/AlarmZeileWnd.h"
#include "vynor/Screens/BildDoc.h"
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
    // The start screen's screens open one after the other, the alarm list last: the tests
    // switch its frame only afterwards.
    ASSERT_TRUE(app_test::PumpUntil([] { return Find<CAlarmWnd>(DEMO_ALARMS_SCREEN) != nullptr; }))
        << "the alarm list opens with the start screen";
  }
  void TearDown() override { app_test::CloseApp(m_app); }

  // Opens the screen and hands it no filter, as a screen switch without filter does.
  template <class View>
  View* Open(LPCWSTR pszScreen) {
    CSchablonenWnd* pFrame = GetMonitorRTMap().OpenBildInFrame(0, pszScreen, m_pProjekt, nullptr, nullptr);
    if (pFrame == nullptr) return nullptr;
    pFrame->SendToView(WM_BILD_SET_FILTER, 0, 0);
    app_test::Pump();
    return Find<View>(pszScreen);
  }
  template <class View>
  static View* Find(LPCWSTR pszScreen) {
    for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
      if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
    return nullptr;
  }
  // The operator clicks the middle of the start screen's element.
  static void Click(CBildView& view, const CRect& rect) {
    POINT at = rect.CenterPoint();
    view.ZoomPoint(at);
    view.ClientToScreen(&at);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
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

  // The online printer's port opens an existing device: here an empty file.
  std::string PortFile() const {
    m_root.write("lpt1.txt", "");
    return m_root.at("lpt1.txt");
  }

  Display m_display;
  RTRoot m_root;
  qvtest::PrinterPortScope m_printer{1, PortFile()};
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

TEST_F(ListsRun, TheStartScreenShowsTheAlarmListAndItsButtonsSwitchTheListsFrame) {
  CBildView* pStart = Find<CBildView>(u"Start");
  ASSERT_NE(pStart, nullptr);
  Click(*pStart, DEMO_EVENTS_BUTTON_RECT);
  EXPECT_TRUE(app_test::PumpUntil([] {
    return Find<CCelWnd>(DEMO_EVENTS_SCREEN) != nullptr && Find<CAlarmWnd>(DEMO_ALARMS_SCREEN) == nullptr;
  }));
  Click(*pStart, DEMO_ALARMS_BUTTON_RECT);
  EXPECT_TRUE(app_test::PumpUntil([] {
    return Find<CAlarmWnd>(DEMO_ALARMS_SCREEN) != nullptr && Find<CCelWnd>(DEMO_EVENTS_SCREEN) == nullptr;
  }));
}

TEST_F(ListsRun, TheScreenAlarmButtonAndTheStatusLineShowTheRampAlarm) {
  ASSERT_TRUE(app_test::PumpUntil([&] {
    CAlarmWnd* pView = Find<CAlarmWnd>(DEMO_ALARMS_SCREEN);
    return pView != nullptr && RampRow(*pView, m_pRamp) != nullptr;
  }));
  CAlarmZeileWnd* pZeile = m_pProjekt->GetAlarm() != nullptr ? m_pProjekt->GetAlarm()->GetStatusZeile() : nullptr;
  ASSERT_NE(pZeile, nullptr);
  EXPECT_TRUE(app_test::PumpUntil([&] {
    return pZeile->GetShownAlarm() != nullptr && pZeile->GetShownAlarm()->GetVariable() == m_pRamp;
  }));

  CBildView* pStart = Find<CBildView>(u"Start");
  ASSERT_NE(pStart, nullptr);
  CEleBaBut* pButton = nullptr;
  for (POSITION pos = pStart->GetDoc()->m_EleList.GetHeadPosition(); pos != nullptr && pButton == nullptr;)
    pButton = dynamic_cast<CEleBaBut*>(pStart->GetDoc()->m_EleList.GetNext(pos));
  ASSERT_NE(pButton, nullptr);
  // The cell shows the ramp alarm's class while the alarm is active (it comes again with the
  // ramp).
  EXPECT_TRUE(app_test::PumpUntil([&] {
    CBaVerw& verw = GetBaVerw();
    if (!verw.Betreten()) return false;
    CBaAnzeige anzeige[1] = {};
    const BOOL bGelesen = verw.bal_balarmAnzeigeKl(pButton->m_EigenerKey, pButton->m_ZielKey, anzeige, 1);
    verw.Verlassen();
    return bGelesen && pButton->m_wKlassen == 1 && anzeige[0].wAktiv == DEMO_ALARM_CLASS;
  }));
}

// The demo has no form for it, so the printer writes plain lines: the variable's identification
// (SimRamp has none), the times, and after a tab on the next line the limit text.
TEST_F(ListsRun, TheOnlinePrinterPrintsTheRampAlarmsLineOnItsPort) {
  auto printed = [&] {
    std::ifstream in(m_root.at("lpt1.txt"), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string limitLine = "\t\n\t" + std::string(CStringA(DEMO_RAMP_LIMIT_TEXT).GetString()) + "\n";
  ASSERT_TRUE(app_test::PumpUntil([&] { return printed().find(limitLine) != std::string::npos; })) << printed();
  EXPECT_EQ(printed().rfind("\t>> ", 0), 0u) << printed();
}
