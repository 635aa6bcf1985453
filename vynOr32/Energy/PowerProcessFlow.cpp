#include "vynor/Energy/PowerProcessFlow.h"

#include <utility>

#include "PowerRecords.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/W.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Energy/PowerTexts.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/SelectBeforeOperate.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

constexpr LPCWSTR kSource = u"..\\vynOr32\\Energy\\PowerProcessFlow";

constexpr ULONGLONG kStatusNetSelect = 1ULL << 8;
// Invalid, switched off, not updated.
constexpr ULONGLONG kStatusDisturbed = (1ULL << 18) | (1ULL << 20) | (1ULL << 29);

CVariableRT* VariableOf(const CProjektVariable& link) { return dynamic_cast<CVariableRT*>(link.GetVariable()); }

}  // namespace

CPowerProcessFlow::CPowerProcessFlow(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}

CPowerProcessFlow::~CPowerProcessFlow() {
  HandOver();
  m_pSBO.reset();
  m_pFilter.reset();
  ReleaseSelection();
  // The project's connection list may have deleted the connection already.
  if (m_pConnection != nullptr && !*m_pConnectionGone) delete m_pConnection;
  m_pConnection = nullptr;
  m_pConnectionGone.reset();
  m_pAction = nullptr;
  DestroyCheck();
}

void CPowerProcessFlow::OnNewValue(CVariableRT* pVariable) {
  if (m_pSBO != nullptr) m_pSBO->OnNewValue(pVariable);
}

void CPowerProcessFlow::OnConnectionValue(DWORD_PTR dwContext, CVariableRT* pVariable) {
  reinterpret_cast<CPowerProcessFlow*>(dwContext)->OnNewValue(pVariable);
}

void CPowerProcessFlow::Init(CPowerFilter* pFilter) {
  SetFilter(pFilter);
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  if (m_pConnection != nullptr || pProjekt == nullptr) return;
  CString name;
  name.Format(u"%I64X_PwrCmd", static_cast<ULONGLONG>(reinterpret_cast<DWORD_PTR>(this)));
  m_pConnection = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, name,
                                                reinterpret_cast<DWORD_PTR>(this), &OnConnectionValue, nullptr);
  if (m_pConnection != nullptr)
    m_pConnectionGone = std::make_unique<CDeleteBool>(&m_pConnection->GetDeleteWatch(), m_pConnection);
}

void CPowerProcessFlow::ReleaseSelection() {
  if (m_pSelection != nullptr) std::exchange(m_pSelection, nullptr)->Release();
}

void CPowerProcessFlow::ClearCaches() {
  m_pResponseVar = nullptr;
  m_pCommandVar = nullptr;
  m_pCommandGroup = nullptr;
}

void CPowerProcessFlow::SetFilter(CPowerFilter* pFilter) {
  m_pFilter.reset();
  ClearCaches();
  if (pFilter == nullptr) return;
  m_pFilter = std::make_unique<CPowerFilter>(m_pProjekt);
  m_pFilter->Assign(pFilter);
  ReleaseSelection();
  m_pSelection = pFilter->TakeSelection();
  m_pSBO.reset(pFilter->TakeSelectBeforeOperate());
  m_pAction = nullptr;
  CVerrieg* pGroup = GetResponseVariable() != nullptr ? GetCommandGroup() : nullptr;
  if (pGroup != nullptr && m_pFilter->m_dwCommandType <= 0xFF)
    m_pAction = pGroup->FindActionFor(VariableOf(m_pFilter->m_command), static_cast<BYTE>(m_pFilter->m_dwCommandType),
                                      m_pFilter->m_ullCommandValue, FALSE);
}

void CPowerProcessFlow::SetAction(CBefPara* pAction) {
  m_pAction = pAction;
  m_pCommandVar = nullptr;
  AdviseVariables();
}

CVariableRT* CPowerProcessFlow::GetResponseVariable() {
  if (m_pResponseVar == nullptr && m_pFilter != nullptr) m_pResponseVar = VariableOf(m_pFilter->m_response);
  return m_pResponseVar;
}

CVerrieg* CPowerProcessFlow::GetCommandGroup() {
  if (m_pCommandGroup == nullptr && GetResponseVariable() != nullptr) m_pCommandGroup = m_pResponseVar->GetInterlock();
  return m_pCommandGroup;
}

CVariableRT* CPowerProcessFlow::GetCommandVariable() {
  if (m_pCommandVar == nullptr && m_pAction != nullptr) m_pCommandVar = m_pAction->GetCommandVariable();
  return m_pCommandVar;
}

void CPowerProcessFlow::AdviseVariables() {
  if (m_pConnection == nullptr || *m_pConnectionGone) return;
  if (CVariableRT* pResponse = GetResponseVariable())
    m_pConnection->AddVariable(pResponse);
  else
    LogNoResponseVariable();
  if (m_pAction != nullptr && m_pAction->m_byType < BEF_STATUS) {
    if (CVariableRT* pCommand = GetCommandVariable())
      m_pConnection->AddVariable(pCommand);
    else if (m_pFilter == nullptr || m_pFilter->m_dwCommandType < BEF_STATUS)
      LogNoCommandVariable();
  }
  m_pConnection->Advise(nullptr, TRUE);
}

BOOL CPowerProcessFlow::Select() {
  AdviseVariables();
  if (m_pSelection == nullptr && GetResponseVariable() != nullptr && GetCommandGroup() != nullptr)
    m_pSelection = new CVarSelection(m_pResponseVar, 0, FALSE, TRUE);
  if (m_pSelection != nullptr) m_pSelection->Select(TRUE);
  return IsSelected();
}

BOOL CPowerProcessFlow::IsSelected() { return m_pSelection != nullptr && m_pSelection->SelectOrRefresh(); }

BOOL CPowerProcessFlow::GetCommandValue(double& dValue) {
  dValue = 0.0;
  CVariableRT* pCommand = GetCommandVariable();
  if (pCommand == nullptr || pCommand->IsStringValue() || m_pAction == nullptr) return FALSE;
  if ((m_pAction->IsSetpointInput() || m_pAction->IsManualCorrection()) && m_pAction->m_byDirection == BEF_DIR_DIR)
    dValue = pCommand->ValueToRaw(m_pAction->m_dValue);
  return TRUE;
}

// The options of a check of the flow's action; the command group's as the check derives them.
DWORD CPowerProcessFlow::CheckFlags() {
  DWORD dwFlags = VCHECK_NO_NOTIFY;
  if (m_pAction != nullptr && m_pAction->m_bCelBlock) dwFlags |= VCHECK_NO_EVENTS;
  if (m_pAction != nullptr && m_pAction->IsSingleCommand()) dwFlags |= VCHECK_PULSE;
  if (GetCommandVariable() != nullptr && GetCommandGroup() != nullptr) {
    if (m_pCommandGroup->m_byWatchdog == VERRIEG_WATCH_NONE) dwFlags |= VCHECK_NO_WATCH;
    if (!m_pCommandGroup->m_bDesiredDirection) dwFlags |= VCHECK_NO_STATUS_BITS;
  }
  return dwFlags;
}

BOOL CPowerProcessFlow::CreateCheck(double dValue, ULONGLONG ullStatusValue, ULONGLONG ullStatusMask,
                                    LPCWSTR pszText) {
  if (m_pCheck != nullptr) std::exchange(m_pCheck, nullptr)->Destroy();
  if (m_pFilter == nullptr || m_Busy.IsUsed()) return FALSE;
  CLockGuard busy(&m_Busy);
  const DWORD dwFlags = CheckFlags();
  CVariableRT* pCommand = GetCommandVariable();
  const DWORD dwAction = m_pAction != nullptr ? static_cast<DWORD>(m_pAction->GetCommandKind(pCommand)) : 0;
  if (m_pAction == nullptr || !m_pAction->IsStatusInput()) {
    int nCommand = m_pAction != nullptr ? m_pAction->m_byDirection : 0;
    if (m_pAction != nullptr && m_pAction->IsReplace()) dValue = m_pAction->m_byDirection;
    if (m_pAction != nullptr && m_pAction->IsManualCorrection() && m_pAction->m_byDirection >= BEF_DIR_NONE)
      m_pAction->m_bActual = 0;
    m_pCheck = new CVerriegCheck(dwAction, pCommand, dValue, nCommand, dwFlags, GetResponseVariable(), 0xFFFFFFFF,
                                 pszText, m_pSBO.release());
  } else {
    if (ullStatusMask == 0 && m_pAction->m_byDirection != BEF_DIR_NONE) {
      ullStatusMask = m_pAction->m_ullStateMask;
      ullStatusValue = m_pAction->m_byDirection == BEF_DIR_ON ? m_pAction->m_ullStateMask : 0;
    }
    m_pCheck = new CVerriegCheck(dwAction, pCommand, ullStatusMask, ullStatusValue, dwFlags);
  }
  m_pCheck->Check();
  return TRUE;
}

BOOL CPowerProcessFlow::Execute() {
  if (m_Busy.IsUsed() || !IsSelected() || m_pCheck == nullptr) return FALSE;
  CLockGuard busy(&m_Busy);
  return m_pCheck->ExecuteAndLog();
}

BOOL CPowerProcessFlow::UnlockAndCheck() {
  if (m_pCheck != nullptr) {
    m_pCheck->Unlock();
    m_pCheck->Check();
  }
  return IsInterlocked();
}

BOOL CPowerProcessFlow::IsInterlocked() const { return m_pCheck == nullptr || m_pCheck->GetState() != 1; }

void CPowerProcessFlow::DestroyCheck() {
  if (m_pCheck == nullptr || m_Busy.IsUsed()) return;
  CLockGuard busy(&m_Busy);
  std::exchange(m_pCheck, nullptr)->Destroy();
}

CVarSelection* CPowerProcessFlow::TakeSelection() { return std::exchange(m_pSelection, nullptr); }

CSelectBeforeOperate* CPowerProcessFlow::TakeSelectBeforeOperate() {
  return m_pCheck != nullptr ? m_pCheck->TakeSelectBeforeOperate() : nullptr;
}

void CPowerProcessFlow::HandOver() {
  if (m_pCheck == nullptr || !m_pCheck->IsInRunningSet()) return;
  m_pCheck->SetSelection(std::exchange(m_pSelection, nullptr));
  // A select before operate still running in the check is kept unless the flow holds a newer one.
  if (m_pSBO != nullptr) m_pCheck->SetSelectBeforeOperate(m_pSBO.release());
}

DWORD CPowerProcessFlow::GetScreenMode() const { return m_pFilter != nullptr ? m_pFilter->m_dwMode : 0; }

void CPowerProcessFlow::SetScreenMode(DWORD dwMode) {
  if (m_pFilter != nullptr) m_pFilter->m_dwMode = dwMode;
}

BOOL CPowerProcessFlow::IsScreenMode(DWORD dwMode) const {
  return m_pFilter != nullptr && m_pFilter->m_dwMode == dwMode;
}

void CPowerProcessFlow::SetCommandTarget(const CProjektVariable& command, DWORD dwType, ULONGLONG ullValue) {
  if (m_pFilter == nullptr) return;
  m_pFilter->m_command = command;
  m_pFilter->m_dwCommandType = dwType;
  m_pFilter->m_ullCommandValue = ullValue;
}

CPowerMDIReload* CPowerProcessFlow::TakeReloadRecord() {
  return m_pFilter != nullptr ? m_pFilter->TakeReload() : nullptr;
}

DWORD CPowerProcessFlow::GetCheckState() const { return m_pCheck != nullptr ? m_pCheck->GetState() : 0; }

void CPowerProcessFlow::GetCheckStateText(CString& text, CProjekt* pProjekt) const {
  if (m_pCheck != nullptr) m_pCheck->GetStateText(text, pProjekt, TRUE);
}

BOOL CPowerProcessFlow::CanUnlock() const { return m_pCheck != nullptr && m_pCheck->CanUnlock(); }

BOOL CPowerProcessFlow::Recheck() {
  if (m_Busy.IsUsed()) return FALSE;
  CLockGuard busy(&m_Busy);
  return m_pCheck == nullptr || m_pCheck->Check();
}

BOOL CPowerProcessFlow::IsResponseWatchRunning() const { return m_pCheck != nullptr && m_pCheck->IsWatchRunning(); }

BOOL CPowerProcessFlow::IsResponseValid() { return GetResponseVariable() != nullptr && m_pResponseVar->HasValue(); }

BOOL CPowerProcessFlow::IsResponseBit8() {
  return IsResponseValid() && (m_pResponseVar->GetWert()->GetStatus() & kStatusNetSelect) != 0;
}

BOOL CPowerProcessFlow::IsResponseUndisturbed() {
  return GetResponseVariable() != nullptr && (m_pResponseVar->GetWert()->GetStatus() & kStatusDisturbed) == 0;
}

BOOL CPowerProcessFlow::IsResponseVariableLocked() {
  return GetResponseVariable() == nullptr || CProjektRT::IsVariableLocked(m_pResponseVar);
}

CLockEngine* CPowerProcessFlow::GetLockEngine() {
  auto* pProjekt = GetResponseVariable() != nullptr ? dynamic_cast<CProjektRT*>(m_pResponseVar->GetProjekt()) : nullptr;
  return pProjekt != nullptr ? pProjekt->GetLockEngine() : nullptr;
}

BOOL CPowerProcessFlow::IsLockMapReady() {
  CLockEngine* pEngine = GetLockEngine();
  if (pEngine == nullptr) return FALSE;
  if (!pEngine->IsValid()) pEngine->RequestMap();
  return pEngine->IsValid();
}

BOOL CPowerProcessFlow::IsTwoLevel() const { return m_pAction != nullptr && m_pAction->m_bTwoLevel; }

void CPowerProcessFlow::LogEngineeringError(UINT nTextId, const CProjektVariable& link,
                                            void (CPowerProcessFlow::*pfnHook)(CLogRec&), BOOL bGroupName) {
  CPowerRecord record(nTextId);
  if (record.Get() == nullptr) return;
  CString name;
  link.GetDisplayText(name);
  record.Add(58, name);
  if (bGroupName && GetCommandGroup() != nullptr) record.Add(1037, m_pCommandGroup->GetName());
  (this->*pfnHook)(*record.Get());
  record.Hand(kSource, __LINE__);
}

void CPowerProcessFlow::LogNoResponseVariable() {
  if (m_pFilter != nullptr)
    LogEngineeringError(IDS_POWER_NO_RESPONSE_VARIABLE, m_pFilter->m_response,
                        &CPowerProcessFlow::AddNoResponseVariableFields, FALSE);
}

void CPowerProcessFlow::LogNoInterlocking() {
  if (m_pFilter != nullptr)
    LogEngineeringError(IDS_POWER_NO_INTERLOCKING, m_pFilter->m_response, &CPowerProcessFlow::AddNoInterlockingFields,
                        FALSE);
}

void CPowerProcessFlow::LogNoCommandVariable() {
  if (m_pFilter != nullptr)
    LogEngineeringError(IDS_POWER_NO_COMMAND_VARIABLE, m_pFilter->m_command,
                        &CPowerProcessFlow::AddNoCommandVariableFields, TRUE);
}

CSelectBeforeOperateHolder::CSelectBeforeOperateHolder(CSelectBeforeOperate* pSBO) : m_pSBO(pSBO) {}

CSelectBeforeOperateHolder::~CSelectBeforeOperateHolder() = default;

CSelectBeforeOperate* CSelectBeforeOperateHolder::Detach() { return m_pSBO.release(); }
