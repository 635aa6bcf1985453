// The demo's scheduler screen on the running demo, in process on the headless display: the
// start screen's button "Schedules" opens it, the tree lists the schedule "Lamp" of Diz_Light,
// selecting it shows its week in the table with each day's 07:00 to 19:00 tied to the pair, and
// an on/off period made on Monday through the period dialog switches SchedLamp there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "../../Fahrplan/tests/FpmDialogTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/SchedulerScreen.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/ObjektAuswahlDlg.h"
#include "vynor/Fahrplan/Zeitraum.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Variablen/SelectionDlg.h"

namespace {

template <class View>
View* Find(LPCWSTR pszScreen) {
  for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
    if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
  return nullptr;
}

class SchedulerScreenRun : public app_test::DemoRunTest {
 protected:
  // The start screen opens no other windows, so that the scheduler screen is seen whole.
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }
  // Clicks "Schedules" on the start screen and selects "Lamp" in the scheduler's tree; the
  // scheduler window.
  CFahrplanWnd* OpenLamp() {
    EXPECT_TRUE(app_test::PumpUntil([] { return Find<CBildView>(u"Start") != nullptr; }));
    CBildView* pStart = Find<CBildView>(u"Start");
    if (pStart == nullptr) return nullptr;
    POINT at = DEMO_SCHEDULER_BUTTON_RECT.CenterPoint();
    pStart->ZoomPoint(at);
    pStart->ClientToScreen(&at);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
    const bool bOpen = app_test::PumpUntil([] {
      const CFahrplanView* pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
      return pView != nullptr && pView->GetSchedulerWnd() != nullptr && pView->GetSchedulerWnd()->GetTreePane() != nullptr;
    });
    EXPECT_TRUE(bOpen) << "the scheduler screen opens with its tree";
    if (!bOpen) return nullptr;
    CFahrplanWnd* pWnd = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN)->GetSchedulerWnd();
    CFPMTreeAuswahl& tree = *pWnd->GetTreePane();
    const HTREEITEM hRoot = tree.GetRootItem();
    tree.Expand(hRoot, TVE_EXPAND);
    HTREEITEM hLamp = tree.GetChildItem(hRoot);
    EXPECT_NE(hLamp, nullptr);
    if (hLamp == nullptr) return nullptr;
    EXPECT_EQ(tree.GetItemText(hLamp), CString(u"Lamp"));
    tree.SelectItem(hLamp);
    app_test::Pump();
    return pWnd;
  }
};

TEST_F(SchedulerScreenRun, SchedulesOpensTheScreenAndLampShowsItsWeek) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CFahrplanView* pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
  // The screen's Delete button follows the tree's selection: unlocked on "Lamp", which OpenLamp
  // selects, locked on the root.
  const auto deleteUnlocked = [&pView] {
    const CEleObj* pButton = pView != nullptr ? pView->GetDoc()->FindElementById(0xD117) : nullptr;
    return pButton != nullptr && pButton->m_bSecondEnabled;
  };
  CFahrplanWnd* pWnd = OpenLamp();
  ASSERT_NE(pWnd, nullptr);
  pView = Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN);
  CFPMTreeAuswahl& tree = *pWnd->GetTreePane();
  EXPECT_TRUE(deleteUnlocked()) << "a schedule may be deleted";
  CDizLightTable& table = *pWnd->GetTablePane();
  ASSERT_EQ(table.GetRowCount(), 9);  // the heading and the seven days and the special day
  EXPECT_EQ(table.GetItemText(1, 0), CString(u"Monday"));
  for (int nCol : {28, 29, 77, 78}) {
    const auto* pCell = dynamic_cast<const CGridCellDiz*>(table.GetCell(1, nCol));
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->GetCellSwitchingTime() != nullptr, nCol >= 29 && nCol <= 77) << nCol;
  }
  const HTREEITEM hLamp = tree.GetSelectedItem();
  tree.SelectItem(tree.GetRootItem());
  EXPECT_FALSE(deleteUnlocked()) << "the root may not";
  tree.SelectItem(hLamp);
  // VYN_TEST_SCREENSHOTS=<folder> keeps a picture of the screen, as the demo shows it.
  if (const char* pszFolder = std::getenv("VYN_TEST_SCREENSHOTS")) {
    app_test::PumpFor(std::chrono::milliseconds(500));
    vyn::SaveFramePng((std::string(pszFolder) + "/scheduler-screen.png").c_str());
  }
  app_test::CloseApp(app);
}

// In the variable selection up now: the line of the variable chosen and OK.
void ChooseVariable(HWND hPeriod, const std::u16string& name) {
  HWND hSelection = fahrplan_test::TopWindowWith(IDC_SELECTION_LIST, hPeriod);
  ASSERT_NE(hSelection, nullptr);
  HWND hList = ::GetDlgItem(hSelection, IDC_SELECTION_LIST);
  const int nCount = static_cast<int>(::SendMessage(hList, LB_GETCOUNT, 0, 0));
  for (int nLine = 0; nLine < nCount; ++nLine) {
    char16_t szLine[512] = {};
    ::SendMessage(hList, LB_GETTEXT, nLine, reinterpret_cast<LPARAM>(szLine));
    if (std::u16string(szLine).find(u"\t" + name + u"\t") != std::u16string::npos) {
      ::SendMessage(hList, LB_SETSEL, TRUE, nLine);
    }
  }
  ::SendMessage(hSelection, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

TEST_F(SchedulerScreenRun, AnOnOffPeriodOnMondayGivesMondayAPairThatSwitchesSchedLamp) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CFahrplanWnd* pWnd = OpenLamp();
  ASSERT_NE(pWnd, nullptr);
  CDizLightTable& table = *pWnd->GetTablePane();
  CFahrplan* pMonday = table.GetRowSchedule(1);
  ASSERT_NE(pMonday, nullptr);
  const int nTimes = static_cast<int>(pMonday->GetTimes()->GetCount());
  // 02:00 to 04:00, free on Monday.
  table.Selection() = CCellRange(1, 9, 1, 17);
  HWND hPeriod = nullptr;
  sollwert_test::Script script({[&] {
                                  // The selected row's schedule is offered as chosen.
                                  auto* pSelection = fahrplan_test::OpenDialog<CObjektAuswahlDlg>();
                                  ASSERT_NE(pSelection, nullptr);
                                  pSelection->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                                },
                                [&] {
                                  auto* pPeriod = fahrplan_test::OpenDialog<CZeitraumDlg>();
                                  ASSERT_NE(pPeriod, nullptr);
                                  hPeriod = pPeriod->m_hWnd;
                                  CSchaltpunktListeDlg& start = pPeriod->GetStartPanel();
                                  start.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FPMSER_ADD_VARIABLE, BN_CLICKED),
                                                    reinterpret_cast<LPARAM>(::GetDlgItem(start.m_hWnd, IDC_FPMSER_ADD_VARIABLE)));
                                },
                                [&] { ChooseVariable(hPeriod, u"SchedLamp"); },
                                [&] { ::SendMessage(hPeriod, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
  table.SendMessage(WM_COMMAND, MAKEWPARAM(CDizLightTable::kCmdOnOffPoint, 0), 0);
  ASSERT_EQ(static_cast<int>(pMonday->GetTimes()->GetCount()), nTimes + 2);
  const CFPUhrzeit* pOn = pMonday->GetTimes()->FindByTime(CLTime(2 * 3600, -1));
  const CFPUhrzeit* pOff = pMonday->GetTimes()->FindByTime(CLTime(4 * 3600, -1));
  ASSERT_NE(pOn, nullptr);
  ASSERT_NE(pOff, nullptr);
  EXPECT_EQ(pOn->PartnerGuid, pOff->Guid);
  EXPECT_EQ(pOff->PairEnd, 1);
  CPtrList values;
  ASSERT_TRUE(pMonday->GetValuesOfTime(pOn->Guid, values));
  ASSERT_EQ(values.GetCount(), 1);
  const auto* pValue = static_cast<const CFPObjekt*>(values.GetHead());
  const CFPZeile* pLine = pMonday->FindLineById(pValue->GetZeilenId());
  ASSERT_NE(pLine, nullptr);
  ASSERT_NE(pLine->GetVariable(), nullptr);
  EXPECT_EQ(pLine->GetVariable()->GetName(), CString(u"SchedLamp"));
  EXPECT_EQ(pValue->GetRawValue().dblVal, 1.0);
  const auto* pCell = dynamic_cast<const CGridCellDiz*>(table.GetCell(1, 13));
  ASSERT_NE(pCell, nullptr);
  EXPECT_NE(pCell->GetCellSwitchingTime(), nullptr);
  // Saved, "fpm.cmp" holds both times' identities (the save renews the objects).
  const GUID pair[] = {pOn->Guid, pOff->Guid};
  auto* pStorage = dynamic_cast<CFpmStorage*>(Find<CFahrplanView>(DEMO_SCHEDULER_SCREEN)->GetStorage());
  ASSERT_NE(pStorage, nullptr);
  CFpmStorage& storage = *pStorage;
  ASSERT_TRUE(storage.Save(TRUE));
  storage.m_bModified = FALSE;
  CFile file;
  ASSERT_TRUE(file.Open(storage.GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE), CFile::modeRead | CFile::shareDenyNone));
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Close();
  for (const GUID& guid : pair) {
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(&guid), sizeof guid)), std::string::npos);
  }
  app_test::CloseApp(app);
}

}  // namespace
