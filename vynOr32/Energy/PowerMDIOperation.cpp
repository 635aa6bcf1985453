// The operation of the command-input screen: which controls the logged-in user may use, the
// buttons, the sequence of screen modes from choosing a command to its execution, the two-hand
// execution with the Ctrl key and the lock panel.
#include <utility>

#include "PowerRecords.h"
#include "platform/ui.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/W.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/App/Taste.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Energy/PowerMDI.h"
#include "vynor/Energy/PowerMDIInput.h"
#include "vynor/Energy/PowerTexts.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

constexpr LPCWSTR kSource = u"..\\vynOr32\\Energy\\PowerMDIOperation";

// Status bits of the response variable: user status 1 (set while locked), revision, alternate
// value.
constexpr ULONGLONG kStatusUser1 = 1ULL << 0;
constexpr ULONGLONG kStatusRevision = 1ULL << 9;
constexpr ULONGLONG kStatusAlternate = 1ULL << 27;

// UpdateStates switches these six elements together, on the general permission alone.
constexpr DWORD kLockPanelIds[] = {PWRMDI_ID_LOCK_LIST, PWRMDI_ID_LOCK_USER,       PWRMDI_ID_LOCK_CODE,
                                   PWRMDI_ID_LOCK,      PWRMDI_ID_UNLOCK_VARIABLE, PWRMDI_ID_LOCK_COMMENT};

// The longest text a string command variable is given.
constexpr int kMaxCommandText = 1024;

BOOL IsCommandButtonId(DWORD dwId) { return dwId >= PWRMDI_ID_FIRST_BUTTON && dwId <= PWRMDI_ID_LAST_BUTTON; }

// With direction BEF_DIR_NONE the operator supplies the value; with BEF_DIR_DIR the action brings
// its own in m_dValue. OnCommandButton picks the path from these two tests.
BOOL TakesEnteredValue(const CBefPara& action) {
  return (action.IsSetpointInput() || action.IsManualCorrection()) && action.m_byDirection == BEF_DIR_NONE;
}

BOOL TakesDirectValue(const CBefPara& action) {
  return (action.IsSetpointInput() || action.IsManualCorrection()) && action.m_byDirection == BEF_DIR_DIR;
}

}  // namespace

// ---- the enabling rules ----

ULONGLONG CPowerMDI::GetResponseStatus() {
  // Without a response variable the status reads as 0, so no lock, revision or alternate bit
  // counts as set.
  CVariableRT* pResponse = GetResponseVariable();
  return pResponse != nullptr ? pResponse->GetWert()->GetStatus() : 0;
}

// The response is valid and selected in the network, the object is reserved and the flow idle;
// no command of the command variable runs, no response is awaited, no lock runs and the lock
// engine holds its map.
BOOL CPowerMDI::IsGenerallyPermitted() {
  // The lock map is asked for last, so it is consulted only when every other condition holds.
  if (!IsResponseBit8() || !IsSelected() || CPowerProcessFlow::IsBusy()) return FALSE;
  CVariableRT* pCommand = GetCommandVariable();
  if (pCommand != nullptr && CVerriegCheck::IsCommandRunning(pCommand)) return FALSE;
  if (IsResponseWatchRunning() || m_lockGuard.IsUsed()) return FALSE;
  return IsLockMapReady();
}

// Snapshot that all enabling rules of one pass share. bCommand is stricter than bGeneral: a locked
// response or a set user status 1 clears bCommand but leaves bGeneral, which keeps the lock panel
// usable for releasing that lock. If response and command are the same variable, a disturbed
// response does not count against bUndisturbed.
CPowerMDI::Permission CPowerMDI::GetPermission() {
  Permission permission;
  const ULONGLONG ullStatus = GetResponseStatus();
  permission.bGeneral = IsGenerallyPermitted();
  permission.bCommand = permission.bGeneral && !IsResponseVariableLocked() && (ullStatus & kStatusUser1) == 0;
  permission.bRevision = (ullStatus & kStatusRevision) != 0;
  permission.bUndisturbed = IsResponseUndisturbed() || GetResponseVariable() == GetCommandVariable();
  return permission;
}

// A null action is refused here, so callers may use the action once this returned TRUE.
BOOL CPowerMDI::MayExecute(const CBefPara* pAction) {
  return pAction != nullptr && CUserRights::Get().CheckAuthorization(GetProjekt(), pAction->m_wExecuteLevel, FALSE);
}

BOOL CPowerMDI::MayUnlock(const CBefPara* pAction) {
  return pAction != nullptr && CUserRights::Get().CheckAuthorization(GetProjekt(), pAction->m_wUnlockLevel, FALSE);
}

// String commands have no numeric limits and pass at once. For numbers both limits themselves are
// allowed.
BOOL CPowerMDI::IsEnteredValueInRange() {
  CVariableRT* pCommand = GetCommandVariable();
  if (pCommand == nullptr) return FALSE;
  if (pCommand->IsStringValue()) return TRUE;
  double dValue = 0.0;
  GetEnteredValue(PWRMDI_ID_VALUE, dValue);
  return !IsDblLess(dValue, pCommand->GetValueMin()) && !IsDblGreater(dValue, pCommand->GetValueMax());
}

// Tests bGeneral and not bCommand: with bCommand, a locked variable would disable the very
// controls that unlock it.
BOOL CPowerMDI::IsLockPanelEnabled(const Permission& p) const { return m_bLockPanel && p.bGeneral; }

BOOL CPowerMDI::IsValueEnabled(const Permission& p) {
  return p.bCommand && p.bUndisturbed && IsScreenMode(POWERMDI_MODE_CHOOSE) && GetCommandVariable() != nullptr &&
         !p.bRevision;
}

BOOL CPowerMDI::IsStatusListEnabled(const Permission& p) {
  const CBefPara* pAction = GetAction();
  return p.bCommand && p.bUndisturbed && IsScreenMode(POWERMDI_MODE_CHOOSE) && GetCommandVariable() != nullptr &&
         pAction != nullptr && pAction->IsStatusInput();
}

BOOL CPowerMDI::IsExecuteEnabled(const Permission& p) {
  const CBefPara* pAction = GetAction();
  // MayExecute stands last and fails for a null action; the lines below rely on that when they
  // dereference pAction.
  if (!p.bCommand || !p.bUndisturbed || !IsScreenMode(POWERMDI_MODE_EXECUTE) || CPowerProcessFlow::IsBusy() ||
      IsInterlocked() || !MayExecute(pAction))
    return FALSE;
  // A two-hand command runs only while the Ctrl key is held.
  if ((m_pCtrlKey != nullptr || (pAction->m_bTwoHand && pAction->m_bTwoLevel)) && !IsCtrlDown()) return FALSE;
  // While the revision bit is set, switching, replacing and manual correction stay barred; an
  // action that is none of these may still run.
  return !p.bRevision || !(pAction->IsSwitchCommand() || pAction->IsReplace() || pAction->IsManualCorrection());
}

BOOL CPowerMDI::IsUnlockEnabled(const Permission& p) {
  return p.bCommand && HasCheck() && IsScreenMode(POWERMDI_MODE_UNLOCK) && IsInterlocked() && CanUnlock() &&
         MayUnlock(GetAction());
}

// Does not ask for bUndisturbed, so the operator can back out while the response is disturbed. A
// running command clears bCommand and with it the cancel button.
BOOL CPowerMDI::IsCancelEnabled(const Permission& p) {
  return p.bCommand && GetFilter() != nullptr && !IsScreenMode(POWERMDI_MODE_CHOOSE);
}

BOOL CPowerMDI::IsApplyEnabled(const Permission& p) {
  const CBefPara* pAction = GetAction();
  if (!p.bCommand || !p.bUndisturbed || !IsScreenMode(POWERMDI_MODE_CHOOSE) || pAction == nullptr ||
      GetCommandVariable() == nullptr)
    return FALSE;
  // Revision bars entered values but not status input.
  const BOOL bKind = (TakesEnteredValue(*pAction) && !p.bRevision) || pAction->IsStatusInput();
  return bKind && MayExecute(pAction) && IsEnteredValueInRange();
}

BOOL CPowerMDI::IsButtonActionAllowed(const CBefPara& action, const Permission& p) {
  double dResponse = 0.0;
  if (CVariableRT* pResponse = GetResponseVariable()) pResponse->GetValue(dResponse, 0);
  // The direction byte is compared with the response value as a number: a replace action with
  // direction 1 is refused while the response reads 1, as it would change nothing.
  const BOOL bAtDirection = IsDblEqual(dResponse, action.m_byDirection);
  if (action.IsSwitchCommand() && (p.bRevision || !p.bUndisturbed)) return FALSE;
  if (action.IsRelease() && (GetResponseStatus() & kStatusAlternate) == 0) return FALSE;
  if (action.IsManualCorrection() && p.bRevision) return FALSE;
  // BEF_DIR_NONE and BEF_DIR_DIR stand for a value source and not a target position, so comparing
  // them with the response would be meaningless.
  if (action.IsManualCorrection() && action.m_byDirection != BEF_DIR_NONE && action.m_byDirection != BEF_DIR_DIR &&
      bAtDirection)
    return FALSE;
  if (action.IsReplace() && (p.bRevision || bAtDirection)) return FALSE;
  // Revision on while it is on already, or off while it is off.
  if (action.IsRevision() && p.bRevision == (action.m_byDirection == BEF_DIR_ON)) return FALSE;
  return MayExecute(&action);
}

// TRUE also guarantees that the command group exists and holds an action for this id;
// OnCommandButton depends on it.
BOOL CPowerMDI::IsCommandButtonEnabled(DWORD dwId, const Permission& p) {
  CVerrieg* pGroup = GetCommandGroup();
  if (!p.bCommand || !IsScreenMode(POWERMDI_MODE_CHOOSE) || GetResponseVariable() == nullptr || pGroup == nullptr)
    return FALSE;
  const CBefPara* pAction = pGroup->FindActionById(static_cast<WORD>(dwId));
  return pAction != nullptr && IsButtonActionAllowed(*pAction, p);
}

// The permission is taken once: it reserves the object and may bring the lock map up to date.
void CPowerMDI::UpdateStates() {
  CBildDoc* pDoc = GetDoc();
  if (pDoc == nullptr) return;
  // All rules below get this one result, so the elements are set from a single consistent state.
  const Permission p = GetPermission();
  const BOOL bLockPanel = IsLockPanelEnabled(p);
  for (DWORD dwId : kLockPanelIds) pDoc->SetElementState(dwId, 2, bLockPanel);
  const BOOL bValue = IsValueEnabled(p);
  pDoc->SetElementState(PWRMDI_ID_VALUE, 2, bValue);
  pDoc->SetElementState(PWRMDI_ID_SLIDER, 2, bValue);
  pDoc->SetElementState(PWRMDI_ID_STATUS_LIST, 2, IsStatusListEnabled(p));
  pDoc->SetElementState(PWRMDI_ID_EXECUTE, 2, IsExecuteEnabled(p));
  pDoc->SetElementState(PWRMDI_ID_UNLOCK, 2, IsUnlockEnabled(p));
  pDoc->SetElementState(PWRMDI_ID_CANCEL, 2, IsCancelEnabled(p));
  pDoc->SetElementState(PWRMDI_ID_APPLY, 2, IsApplyEnabled(p));
  for (DWORD dwId = PWRMDI_ID_FIRST_BUTTON; dwId <= PWRMDI_ID_LAST_BUTTON; ++dwId)
    pDoc->SetElementState(dwId, 2, IsCommandButtonEnabled(dwId, p));
}

// Looks only at the user's authorization, not at the screen mode or the variable's state, which
// UpdateStates covers. An element without an action is not reported as locked.
BOOL CPowerMDI::IsElementLocked(CEleObj* pElement) {
  if (pElement == nullptr) return FALSE;
  const DWORD dwId = pElement->GetId();
  if (IsCommandButtonId(dwId)) {
    CVerrieg* pGroup = GetCommandGroup();
    const CBefPara* pAction = pGroup != nullptr ? pGroup->FindActionById(static_cast<WORD>(dwId)) : nullptr;
    return pAction != nullptr && !MayExecute(pAction);
  }
  if (dwId == PWRMDI_ID_EXECUTE || dwId == PWRMDI_ID_APPLY) return GetAction() != nullptr && !MayExecute(GetAction());
  if (dwId == PWRMDI_ID_UNLOCK) return GetAction() != nullptr && !MayUnlock(GetAction());
  return FALSE;
}

// ---- the buttons ----

void CPowerMDI::OnCommandButton(DWORD dwId) {
  // An existing check means a command is already under way, and the cancel guard is in use while
  // OnCancel resets the screen. Either way a second command must not start.
  if (m_cancelGuard.IsUsed() || HasCheck() || CPowerProcessFlow::IsBusy() ||
      !IsCommandButtonEnabled(dwId, GetPermission()))
    return;
  // Neither the group nor the result needs a null test: IsCommandButtonEnabled has just found
  // both.
  CBefPara* pAction = GetCommandGroup()->FindActionById(static_cast<WORD>(dwId));
  // The action has to be taken before the branches below, since ApplyStatus reads it back through
  // GetAction.
  TakeAction(pAction);
  if (TakesEnteredValue(*pAction))
    ApplyValue();
  else if (pAction->IsStatusInputNone())
    ApplyStatus();
  else if (TakesDirectValue(*pAction))
    ApplyRaw(pAction->m_dValue);
  else
    CreateCheck(0.0, 0, 0, nullptr);
  // Tests for the check and not for a return value: an entry out of range creates none, and the
  // screen then stays in choose mode.
  if (HasCheck()) Step();
}

BOOL CPowerMDI::ApplyValue() {
  CVariableRT* pCommand = GetCommandVariable();
  if (pCommand == nullptr) return FALSE;
  if (pCommand->IsStringValue()) {
    CString text;
    GetEnteredText(PWRMDI_ID_VALUE, text);
    // The pointer belongs to a temporary string and is valid only until this call returns.
    return CreateCheck(0.0, 0, 0, text.Left(kMaxCommandText).GetString());
  }
  if (!IsEnteredValueInRange()) return FALSE;
  double dValue = 0.0;
  GetEnteredValue(PWRMDI_ID_VALUE, dValue);
  return ApplyRaw(dValue);
}

// Expects the value in the variable's own unit, despite the name, and converts it to raw itself.
BOOL CPowerMDI::ApplyRaw(double dValue) {
  CVariableRT* pCommand = GetCommandVariable();
  return pCommand != nullptr && CreateCheck(pCommand->ValueToRaw(dValue), 0, 0, nullptr);
}

BOOL CPowerMDI::ApplyStatus() {
  const CBefPara* pAction = GetAction();
  if (m_pStatusList == nullptr || GetCommandVariable() == nullptr || pAction == nullptr || !pAction->IsStatusInput())
    return FALSE;
  // The mask collects every listed bit, the value only the checked ones. With rows for bits 0 and
  // 9 and only bit 9 checked, the mask is 0x201 and the value 0x200, so bit 0 is covered by the
  // mask but cleared.
  ULONGLONG ullValue = 0, ullMask = 0;
  for (int n = 0; n < m_pStatusList->GetItemCount(); ++n) {
    // The & 63 keeps the shift below the width of the 64-bit type; a wider shift would be
    // undefined.
    const ULONGLONG ullBit = 1ULL << (m_pStatusList->GetItemData(n) & 63);
    ullMask |= ullBit;
    if (m_pStatusList->GetCheck(n)) ullValue |= ullBit;
  }
  return CreateCheck(0.0, ullValue, ullMask, nullptr);
}

void CPowerMDI::OnApply() {
  const CBefPara* pAction = GetAction();
  if (!IsApplyEnabled(GetPermission()) || CPowerProcessFlow::IsBusy()) return;
  // IsApplyEnabled refuses a null action and admits only entered values or status input, so
  // whatever is not the first kind is the second.
  const BOOL bApplied = TakesEnteredValue(*pAction) ? ApplyValue() : ApplyStatus();
  if (bApplied) Step();
}

void CPowerMDI::OnUnlock() {
  if (!IsUnlockEnabled(GetPermission())) return;
  // TRUE keeps the screen in unlock mode and only redraws it; FALSE moves on towards execution.
  if (UnlockAndCheck())
    RefreshAll();
  else
    Step();
}

// The button is enabled only in execute mode, so this step calls StepExecute(FALSE), which runs
// the command without stopping for a second level again.
void CPowerMDI::OnExecute() {
  if (IsExecuteEnabled(GetPermission())) Step();
}

void CPowerMDI::OnCancel() {
  if (m_cancelGuard.IsUsed() || !IsCancelEnabled(GetPermission())) return;
  // Keeps OnCommandButton and a nested OnCancel out until the reset and the step back to choose
  // mode are done.
  CLockGuard cancel(&m_cancelGuard);
  ResetToStart();
  Step();
}

void CPowerMDI::OnClose() {
  // Cleared first, since an action with m_bCloseWindow at 0 would make CloseIfAllowed keep the
  // screen open.
  SetAction(nullptr);
  CloseIfAllowed();
}

// Closes the frame unless the current action forbids it; without an action nothing forbids it.
// After TRUE the window may be gone, so callers must return without touching members.
BOOL CPowerMDI::CloseIfAllowed() {
  if (IsDestroyPending() || GetFrameWnd() == nullptr) return FALSE;
  const CBefPara* pAction = GetAction();
  if (pAction != nullptr && pAction->m_bCloseWindow == 0) return FALSE;
  CloseFrame();
  return TRUE;
}

// ---- the screen modes ----

void CPowerMDI::Step() {
  // Moves the screen one mode on: start to choose, choose to unlock, unlock to execute for
  // two-level commands or straight to execution otherwise. Execution ends at once or goes through
  // wait mode, and StepFinished then closes the screen or returns it to choose. Lock mode has no
  // successor and only tries to close.
  if (GetFilter() == nullptr) return;
  switch (GetScreenMode()) {
    case POWERMDI_MODE_START:
      SetScreenMode(POWERMDI_MODE_CHOOSE);
      RefreshAll();
      return;
    case POWERMDI_MODE_CHOOSE:
      // Unlock mode is entered even when nothing is interlocked; the same call then passes
      // straight on to StepExecute.
      SetScreenMode(POWERMDI_MODE_UNLOCK);
      Recheck();
      RefreshAll();
      // The operator sees the interlocking first.
      if (HasCheck() && IsInterlocked()) return;
      StepExecute(TRUE);
      return;
    case POWERMDI_MODE_UNLOCK: StepExecute(TRUE); return;
    case POWERMDI_MODE_EXECUTE: StepExecute(FALSE); return;
    case POWERMDI_MODE_LOCK: CloseIfAllowed(); return;
    case POWERMDI_MODE_WAIT: StepFinished(); return;
    default: return;
  }
}

// bSecondStep allows the stop in execute mode that a two-level command needs. The execute button
// passes FALSE; with TRUE it would enter that mode again and never run the command.
void CPowerMDI::StepExecute(BOOL bSecondStep) {
  if (bSecondStep && IsTwoLevel()) {
    SetScreenMode(POWERMDI_MODE_EXECUTE);
    // Must follow the mode change, because PrepareCtrlKey installs a key only in execute mode.
    PrepareCtrlKey();
    RefreshAll();
    return;
  }
  // Without the reservation nothing is sent: the refusal is logged and the mode stays as it is.
  if (!IsSelected()) {
    LogExecutionRejected();
    return;
  }
  // Every way to the execution (a button, the unlock, the screen's start) needs the user's level.
  if (!MayExecute(GetAction()) || !Execute()) {
    RefreshAll();
    return;
  }
  CVariableRT* pCommand = GetCommandVariable();
  // A command still running after Execute is followed by the timer in wait mode; one that has
  // already ended is finished right away.
  if (pCommand != nullptr && CVerriegCheck::IsCommandRunning(pCommand)) {
    SetScreenMode(POWERMDI_MODE_WAIT);
    RefreshAll();
    StartWaitTimer();
    return;
  }
  StepFinished();
}

void CPowerMDI::StepFinished() {
  // The timer has to stop before the screen may close, as nothing may be touched after a
  // successful close.
  KillWaitTimer();
  if (CloseIfAllowed()) return;
  ResetToStart();
  Step();
}

void CPowerMDI::ResetToStart() {
  if (GetFilter() == nullptr) return;
  // Set before PrepareCtrlKey runs below: outside execute mode that call only removes the old key.
  SetScreenMode(POWERMDI_MODE_START);
  KillWaitTimer();
  DestroyCheck();
  PrepareCtrlKey();
  SetVisibility();
  RefreshAll();
}

void CPowerMDI::OnTimer(UINT_PTR nIDEvent) {
  // Other timers, and a late message of the wait timer after it was stopped, go to the base class.
  if (nIDEvent != PWRMDI_WAIT_TIMER || m_nTimer == 0) {
    CBildView::OnTimer(nIDEvent);
    return;
  }
  if (!IsScreenMode(POWERMDI_MODE_WAIT)) return;
  CVariableRT* pCommand = GetCommandVariable();
  // Both the command and the watch for its response must have ended. The step from wait mode then
  // stops the timer through StepFinished.
  if ((pCommand == nullptr || !CVerriegCheck::IsCommandRunning(pCommand)) && !IsResponseWatchRunning()) Step();
}

void CPowerMDI::StartWaitTimer() { m_nTimer = SetTimer(PWRMDI_WAIT_TIMER, PWRMDI_WAIT_TIMER_MS, nullptr); }

// May be called repeatedly: the zeroed id makes further calls do nothing. Without a window handle
// only the id is cleared.
void CPowerMDI::KillWaitTimer() {
  if (m_nTimer == 0) return;
  if (GetSafeHwnd() != nullptr) KillTimer(m_nTimer);
  m_nTimer = 0;
}

void CPowerMDI::LogExecutionRejected() {
  CPowerRecord record(IDS_POWER_EXECUTION_REJECTED);
  record.Add(8, PowerProjectName(GetProjekt()));
  if (CVerrieg* pGroup = GetCommandGroup()) record.Add(1037, pGroup->GetName());
  if (const CBefPara* pAction = GetAction()) record.Add(1036, pAction->GetText(0));
  if (GetDoc() != nullptr) record.Add(1038, GetDoc()->GetBildName());
  record.Hand(kSource, __LINE__);
}

void CPowerMDI::AddNoInterlockingFields(CLogRec& record) { AddScreenName(record); }
void CPowerMDI::AddNoResponseVariableFields(CLogRec& record) { AddScreenName(record); }
void CPowerMDI::AddNoCommandVariableFields(CLogRec& record) { AddScreenName(record); }

void CPowerMDI::AddScreenName(CLogRec& record) {
  if (GetDoc() != nullptr) record.AddField(CLogField::CreateLogField(WORD{1038}, GetDoc()->GetBildName(), BYTE{0}));
}

// ---- two-hand operation ----

void CPowerMDI::PrepareCtrlKey() {
  // The old key always goes first, so the view never tracks more than one. A new one is installed
  // only in execute mode and only for actions that are both two-hand and two-level.
  RemoveCtrlKey();
  const CBefPara* pAction = GetAction();
  CTastenListe* pKeys = CVynor::GetHotkeyList();
  if (!IsScreenMode(POWERMDI_MODE_EXECUTE) || pAction == nullptr || !pAction->m_bTwoHand || !pAction->m_bTwoLevel ||
      pKeys == nullptr)
    return;
  m_pCtrlKey = new CPowerCtrlTaste(this);
  // If no position comes back, RemoveCtrlKey later deletes the key itself instead of asking the
  // list to remove it.
  m_posCtrlKey = pKeys->AddHotkey(m_pCtrlKey);
}

void CPowerMDI::RemoveCtrlKey() {
  // The members are cleared before the key is removed, so a call arriving meanwhile finds no key
  // and cannot remove it twice.
  CPowerCtrlTaste* pKey = std::exchange(m_pCtrlKey, nullptr);
  const POSITION pos = std::exchange(m_posCtrlKey, nullptr);
  if (pKey == nullptr) return;
  // The key list may delete it only after its dispatch: it must not tell this window then.
  pKey->Detach();
  CTastenListe* pKeys = CVynor::GetHotkeyList();
  if (pKeys != nullptr && pos != nullptr)
    pKeys->Remove(pos);
  else
    delete pKey;
}

void CPowerMDI::DropCtrlKey(CPowerCtrlTaste* pKey) {
  // An older key that is destroyed late must not clear the pointer to its successor.
  if (pKey != m_pCtrlKey) return;
  m_pCtrlKey = nullptr;
  m_posCtrlKey = nullptr;
}

BOOL CPowerMDI::IsCtrlDown() const { return m_pCtrlKey != nullptr && m_pCtrlKey->IsCtrlDown(); }

void CPowerMDI::OnLButtonReleased(POINT point) {
  if (GetDoc() == nullptr) return;
  UnzoomPoint(point);
  auto* pElement = dynamic_cast<CEleDyn*>(GetDoc()->HitTest(CPoint(point), -1));
  if (pElement == nullptr) return;
  if (pElement->GetId() == PWRMDI_ID_EXECUTE) {
    // A Ctrl press from before the key was installed may not have reached its handlers, so the
    // physical state is read here with GetAsyncKeyState. UpdateStates then enables or disables the
    // execute button accordingly.
    if (m_pCtrlKey != nullptr && pElement->IsTabStop())
      m_pCtrlKey->SetCtrlDown((::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0);
    UpdateStates();
  } else if (pElement->GetId() == PWRMDI_ID_VALUE) {
    OpenValueEntry(*pElement);
  }
}

// ---- the lock panel ----

BOOL CPowerMDI::GetLockField(DWORD dwId, CString& text) {
  // Field order is user, code, comment; any id other than the first two yields the comment.
  // OnLockListItemChanged uses the same indexes.
  const size_t nIndex = dwId == PWRMDI_ID_LOCK_USER ? 0 : dwId == PWRMDI_ID_LOCK_CODE ? 1 : 2;
  if (m_lockFields[nIndex] == nullptr) return FALSE;
  m_lockFields[nIndex]->GetWindowText(text);
  return TRUE;
}

void CPowerMDI::OnLock() {
  CString user, code, comment;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // The permission is checked last, so its reservation of the object is attempted only when the
  // fields and the project are there.
  if (!GetLockField(PWRMDI_ID_LOCK_USER, user) || !GetLockField(PWRMDI_ID_LOCK_CODE, code) ||
      !GetLockField(PWRMDI_ID_LOCK_COMMENT, comment) || pProjekt == nullptr || !IsLockPanelEnabled(GetPermission())) {
    ::MessageBeep(MB_ICONHAND);
    return;
  }
  // The lock engine's wait runs messages: the screen may go meanwhile.
  CDeleteBool gone(&m_deleteWatch, this);
  // While the guard is in use IsGenerallyPermitted fails, so messages handled during the wait
  // cannot start a command or a second lock.
  m_lockGuard.AddUse();
  const BOOL bLocked = GetResponseVariable()->Lock(pProjekt, user, code, comment);
  // The guard is a member and dies with the view, so it must not be released once the view is
  // gone. That is why use and release are written out here: a scoped guard would touch it on
  // return.
  if (gone) return;
  m_lockGuard.ReleaseOne();
  // Comes after the release, since UpdateStates inside OnLockChanged would otherwise find the
  // guard in use and disable the controls.
  if (bLocked) OnLockChanged(IDS_POWER_LOCK_EXECUTED, user);
}

void CPowerMDI::OnUnlockVariable() {
  CString user, code;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (!GetLockField(PWRMDI_ID_LOCK_USER, user) || !GetLockField(PWRMDI_ID_LOCK_CODE, code) || pProjekt == nullptr ||
      !IsLockPanelEnabled(GetPermission())) {
    ::MessageBeep(MB_ICONHAND);
    return;
  }
  // Same order as in OnLock: watch for deletion, take the guard, wait, and touch members again
  // only if the view survived.
  CDeleteBool gone(&m_deleteWatch, this);
  m_lockGuard.AddUse();
  const BOOL bUnlocked = GetResponseVariable()->Unlock(pProjekt, user, code);
  if (gone) return;
  m_lockGuard.ReleaseOne();
  if (bUnlocked) OnLockChanged(IDS_POWER_LOCK_RELEASED, user);
}

void CPowerMDI::OnLockChanged(UINT nEventText, const CString& user) {
  const CBefPara* pLockCommand = GetLockCommand();
  // The system event is posted only if a lock command exists and its m_bCelBlock is 0; the list
  // and the states are refreshed in either case.
  if (pLockCommand != nullptr && pLockCommand->m_bCelBlock == 0) {
    CString format, text;
    format.LoadString(nEventText);
    // The loaded text is itself the format string, so it may contain no placeholder but one for
    // the user string.
    text.Format(format, user.GetString());
    CCelSystem event(dynamic_cast<CProjektRT*>(GetProjekt()), text, GetResponseVariable(), nullptr);
    event.Post(FALSE, FALSE);
  }
  ShowLockList();
  // In lock mode the step may close the screen, so nothing may follow this branch.
  if (IsScreenMode(POWERMDI_MODE_LOCK))
    Step();
  else
    UpdateStates();
}

void CPowerMDI::OnLockListItemChanged() {
  if (m_pLockList == nullptr) return;
  const int nItem = m_pLockList->GetNextItem(-1, LVNI_SELECTED);
  // A change that leaves no row selected keeps whatever the operator has typed.
  if (nItem < 0) return;
  // User and comment are taken from columns 0 and 1 of the row. The code is not filled in; its
  // field gets the focus so the operator can type it.
  if (m_lockFields[0] != nullptr) m_lockFields[0]->SetWindowText(m_pLockList->GetItemText(nItem, 0));
  if (m_lockFields[2] != nullptr) m_lockFields[2]->SetWindowText(m_pLockList->GetItemText(nItem, 1));
  if (m_lockFields[1] != nullptr) m_lockFields[1]->SetFocus();
}

// ---- messages ----

BOOL CPowerMDI::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) != BN_CLICKED) return CBildView::OnCommand(wParam, lParam);
  // A handler that closes the screen is the last to touch the window: its frame destroys it.
  const DWORD dwId = LOWORD(wParam);
  if (IsCommandButtonId(dwId)) {
    OnCommandButton(dwId);
    return TRUE;
  }
  switch (dwId) {
    case PWRMDI_ID_APPLY: OnApply(); return TRUE;
    case PWRMDI_ID_UNLOCK: OnUnlock(); return TRUE;
    case PWRMDI_ID_EXECUTE: OnExecute(); return TRUE;
    case PWRMDI_ID_CANCEL: OnCancel(); return TRUE;
    case PWRMDI_ID_CLOSE: OnClose(); return TRUE;
    case PWRMDI_ID_LOCK: OnLock(); return TRUE;
    case PWRMDI_ID_UNLOCK_VARIABLE: OnUnlockVariable(); return TRUE;
    default: return CBildView::OnCommand(wParam, lParam);
  }
}

BOOL CPowerMDI::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  if (pHeader != nullptr && pHeader->idFrom == PWRMDI_ID_LOCK_LIST && pHeader->code == LVN_ITEMCHANGED) {
    OnLockListItemChanged();
    return TRUE;
  }
  return CBildView::OnNotify(wParam, lParam, pResult);
}

LRESULT CPowerMDI::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The cast to SHORT keeps the sign of the 16-bit scroll position.
      OnSliderScroll(LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_LBUTTONUP: {
      // The element's action may close the screen.
      CDeleteBool gone(&m_deleteWatch, this);
      // The base class runs first so that the element's own action is done before the view reacts
      // to the release.
      const LRESULT result = CBildView::WindowProc(message, wParam, lParam);
      // gone is tested first: IsDestroyPending may be called only on a view that still exists.
      if (!gone && !IsDestroyPending())
        OnLButtonReleased(POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return result;
    }
    // Execute and unlock levels are checked against the logged-in user, so another user changes
    // which controls are enabled.
    case WM_BILD_USER_CHANGED: UpdateStates(); break;
    case WM_BILD_LANGUAGE: OnLanguageSwitch(); break;
    case WM_BILD_UNITS:
      if (IsShowable()) ShowAll();
      break;
    case WM_DESTROY:
      // Timer and key are released while the window handle still exists. A key left in the list
      // would keep calling RefreshAll on a destroyed view.
      KillWaitTimer();
      RemoveCtrlKey();
      break;
    default: break;
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

void CPowerMDI::OnNewValue(CVariableRT* pVariable) {
  // The process flow takes the value first, because the states computed below depend on whether it
  // is busy.
  CPowerProcessFlow::OnNewValue(pVariable);
  if (!IsShowable()) return;
  UpdateStates();
  ShowAll();
}
