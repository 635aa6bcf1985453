#include "vynor/Energy/PwrMenuHandler.h"

#include "PowerRecords.h"
#include "platform/kernel.h"
#include "platform/ui.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerProcessFlow.h"
#include "vynor/Energy/PowerTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/SelectBeforeOperate.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

constexpr LPCWSTR kSource = u"..\\vynOr32\\Energy\\PwrMenuHandler";

constexpr BYTE kScreenSwitch = 3;
constexpr SHORT kAnyMonitor = -2;
constexpr DWORD kPollMs = 50;

void LogMenuFailure(UINT nTextId, CProjekt* pProjekt, const CVerrieg& group, const CBefPara& action, int nLine) {
  CPowerRecord record(nTextId);
  record.Add(8, PowerProjectName(pProjekt));
  record.Add(1037, group.GetName());
  record.Add(1036, action.GetText(0));
  record.Hand(kSource, nLine);
}

// The screen mode in which the menu opens the command-input screen for the action.
DWORD ScreenModeFor(const CBefPara& action) {
  if (action.IsLock()) return POWERMDI_MODE_LOCK;
  if ((action.IsSetpointInput() || action.IsStatusInput()) && action.m_byDirection == BEF_DIR_NONE)
    return POWERMDI_MODE_CHOOSE;
  return POWERMDI_MODE_UNLOCK;
}

// Whether the operator must give the command on the screen: a second step, a value or status
// to enter, or an interlocking. Builds the flow's check for every action but a lock.
BOOL NeedsScreen(CPowerProcessFlow& flow, CBefPara& action) {
  BOOL bScreen = action.m_bTwoLevel ||
                 ((action.IsSetpointInput() || action.IsManualCorrection() || action.IsStatusInput()) &&
                  action.m_byDirection == BEF_DIR_NONE);
  if (action.IsLock()) return TRUE;
  double dValue = 0.0;
  if (!flow.GetCommandValue(dValue)) bScreen = TRUE;
  flow.CreateCheck(dValue, 0, 0, nullptr);
  return bScreen || flow.IsInterlocked();
}

}  // namespace

CUsageCounter& GetMenuCommandBusy() {
  static CUsageCounter busy;
  return busy;
}

void LogSelectFailed(CProjekt* pProjekt, const CVerrieg& group, const CBefPara& action) {
  LogMenuFailure(IDS_POWER_SELECT_FAILED, pProjekt, group, action, __LINE__);
}

void LogExecuteFailed(CProjekt* pProjekt, const CVerrieg& group, const CBefPara& action) {
  LogMenuFailure(IDS_POWER_EXECUTION_FAILED, pProjekt, group, action, __LINE__);
}

BOOL SelectAndWait(CPowerProcessFlow& flow, const CBefPara& action) {
  if (!flow.Select()) return flow.IsSelected();
  const DWORD dwStart = GetTickCount();
  const DWORD dwDeadline = dwStart + action.m_dwTimeout * 1000;
  CProgress progress(true, IDS_POWER_COMMAND_TITLE, IDS_POWER_WAITING_FOR_SELECT, static_cast<int>(dwStart),
                     static_cast<int>(dwDeadline));
  while (!flow.IsSelected() && static_cast<LONG>(dwDeadline - GetTickCount()) > 0) {
    if (!c_qvtoolsMultitasking(0, 0)) {
      progress.Stop();
      return FALSE;
    }
    Sleep(kPollMs);
    progress.SetPos(static_cast<int>(GetTickCount()));
  }
  return flow.IsSelected();
}

void OpenCommandScreen(CEleDyn* pElement, CProjekt* pProjekt, const CPowerFilter& filter, const CBefPara& action,
                       const CVerrieg& group, CPowerProcessFlow& flow, CSelectBeforeOperateHolder& holder) {
  CBildDoc* pDoc = pElement != nullptr ? pElement->GetDocument() : nullptr;
  CBildView* pView = pDoc != nullptr ? pDoc->GetView() : nullptr;
  if (pView == nullptr || pView->GetSafeHwnd() == nullptr) {
    CPowerRecord record(IDS_POWER_MENU_CLOSED);
    record.Add(8, PowerProjectName(pProjekt));
    record.Hand(kSource, __LINE__);
    return;
  }
  CFktBild function(pProjekt, kScreenSwitch);
  QV_CBildumschaltung& params = function.GetBildumschaltung();
  params.SetPicture(!action.m_strPicture.IsEmpty() ? action.m_strPicture : group.m_strPicture);
  params.SetProjectName(PowerProjectName(pProjekt));
  params.SetMonitor(kAnyMonitor);
  if (!function.CreateFilter(pProjekt, RUNTIME_CLASS(CPowerFilter))) return;
  auto* pFilter = static_cast<CPowerFilter*>(function.GetFilter());
  pFilter->Assign(&filter);
  pFilter->SetSelection(flow.TakeSelection());
  pFilter->SetSelectBeforeOperate(holder.Detach());
  pFilter->m_command = action.m_variable;
  FKT_QUEUE_ENTRY entry;
  entry.Window = pView->GetSafeHwnd();
  entry.Monitor = kAnyMonitor;
  entry.HasPosition = 1;
  GetCursorPos(&entry.Point);
  pView->ZoomPoint(entry.Point);
  pView->ClientToScreen(&entry.Point);
  CRect rect = pElement->GetRectField();
  pView->ZoomRect(rect);
  pView->ClientToScreen(&rect);
  entry.Rect = rect;
  function.Execute(function.GetHwndOrMainHwnd(), &entry);
}

void ExecuteMenuCommand(CVariableRT* pVariable, CVynMenuItemBase* pItem, CEleDyn* pElement) {
  CVerrieg* pGroup = pVariable != nullptr ? pVariable->GetInterlock() : nullptr;
  if (pItem == nullptr || pGroup == nullptr) return;
  const INT_PTR nIndex = static_cast<WORD>(pItem->GetActionNumber() & 0xFFFF);
  if (nIndex >= pGroup->GetActionCount()) return;
  CBefPara& action = *pGroup->GetAction(nIndex);
  CProjekt* pProjekt = pItem->GetOwnerProjekt();
  CPowerFilter filter(pProjekt, CProjektVariable(pProjekt, pVariable), ScreenModeFor(action), CProjektVariable(pProjekt),
                      action.m_byType, action.m_byDirection);
  CPwrMenuFlow flow(pProjekt);
  flow.SetFilter(&filter);
  flow.SetAction(&action);
  if (flow.GetResponseVariable() == nullptr) return;
  CLockGuard busy(&GetMenuCommandBusy());
  if (!SelectAndWait(flow, action)) {
    LogSelectFailed(pProjekt, *pGroup, action);
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  BOOL bScreen = NeedsScreen(flow, action);
  if (!bScreen && !flow.Execute()) {
    if (flow.IsInterlocked()) {
      bScreen = TRUE;
    } else {
      LogExecuteFailed(pProjekt, *pGroup, action);
      MessageBeep(static_cast<UINT>(-1));
    }
  }
  if (!bScreen) return;
  CSelectBeforeOperateHolder holder(flow.TakeSelectBeforeOperate());
  flow.DestroyCheck();
  OpenCommandScreen(pElement, pProjekt, filter, action, *pGroup, flow, holder);
}
