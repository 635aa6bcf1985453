// The demo's scheduler screen driven in process on the headless display: opening it from the
// start screen with "Lamp" selected, and an on/off period made through the week table's command
// and its dialogs.
#pragma once

#include <gtest/gtest.h>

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

namespace scheduler_screen_test {

template <class View>
View* Find(LPCWSTR pszScreen) {
  for (const auto& [nMonitor, pMonitor] : GetMonitorRTMap().GetMonitors())
    if (auto* pView = dynamic_cast<View*>(pMonitor->FindView(nullptr, pszScreen))) return pView;
  return nullptr;
}

// Clicks "Schedules" on the start screen and selects "Lamp" in the scheduler's tree; the
// scheduler window.
inline CFahrplanWnd* OpenLamp() {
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

// In the variable selection up now: the line of the variable chosen and OK.
inline void ChooseVariable(HWND hPeriod, const std::u16string& name) {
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

// "Create switching point (on/off)" of the table on its selection: the object selection's OK
// with the selected rows' schedules offered as chosen, then the period dialog with the variable
// added at the start, and its OK.
inline void MakeOnOffPeriod(CDizLightTable& table, const std::u16string& variable) {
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
                                [&] { ChooseVariable(hPeriod, variable); },
                                [&] { ::SendMessage(hPeriod, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }});
  table.SendMessage(WM_COMMAND, MAKEWPARAM(CDizLightTable::kCmdOnOffPoint, 0), 0);
}

}  // namespace scheduler_screen_test
