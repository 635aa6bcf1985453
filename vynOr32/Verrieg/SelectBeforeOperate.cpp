/*
 * Runs the select-before-operate sequence for one variable: select, then execute or deselect.
 * Select and Deselect write a command and start a deadline, while Execute writes nothing and only
 * waits for the end of the execution. The waiting loop pumps messages until OnNewValue, fed with
 * the station's reports, or CheckTimeout changes the shared state m_nState. The object can be
 * deleted during such a pump or write, so members may be used afterwards only once the delete
 * watch has been checked.
 */
#include "vynor/Verrieg/SelectBeforeOperate.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "diagclient/LogField.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"

namespace {

constexpr DWORD kCmdSelect = 0x200;
constexpr DWORD kCmdDeselect = 0x400;
constexpr DWORD kWaitStepMs = 50;
constexpr BYTE kLevelError = 1;
constexpr BYTE kLevelWarning = 2;
constexpr BYTE kLevelTrace = 64;

// The station's answer in the value status: cause of transmission, negative, select flag.
constexpr DWORD kCotActivation = 6;
constexpr DWORD kCotConfirmation = 7;
constexpr DWORD kCotDeactivation = 8;
constexpr DWORD kCotDeactivationConfirmation = 9;
constexpr DWORD kCotTermination = 10;
// The cause takes bits 32 to 37, the negative flag bit 38 and the select flag bit 48. Example:
// 0x0001004700000000 gives cause 7, negative and select, which is a refused selection.
DWORD CauseOf(ULONGLONG ullStatus) { return static_cast<DWORD>((ullStatus >> 32) & 0x3F); }
BOOL IsNegative(ULONGLONG ullStatus) { return (ullStatus >> 38) & 1; }
BOOL IsSelectReport(ULONGLONG ullStatus) { return (ullStatus >> 48) & 1; }

BOOL DefaultPump() { return c_qvtoolsMultitasking(0, 0); }
CSelectBeforeOperate::PumpFn g_pfnPump = &DefaultPump;

LPCWSTR ProjectName(const CVariableRT& variable) {
  const CProjekt* pProjekt = variable.GetProjekt();
  return pProjekt != nullptr && pProjekt->GetName() != nullptr ? pProjekt->GetName() : u"";
}

}  // namespace

// The pump is shared by all instances; null brings back the default one. A pump returning FALSE
// ends the current wait.
void CSelectBeforeOperate::SetMessagePump(PumpFn pfn) { g_pfnPump = pfn != nullptr ? pfn : &DefaultPump; }

CSelectBeforeOperate::CSelectBeforeOperate(CVariableRT* pVariable, DWORD dwTimeout)
    : m_pVariable(pVariable), m_dwTimeout(dwTimeout) {}

// Withdraws a selection that is still active, without waiting, because the object is gone before
// an answer could reach it.
CSelectBeforeOperate::~CSelectBeforeOperate() { Deselect(FALSE); }

CString& CSelectBeforeOperate::GetResultText(CString& text) const {
  // Indexed by the result code, so the texts must keep the order of the codes from Okay to Denied.
  static constexpr LPCWSTR kTexts[] = {u"okay",           u"select expired",    u"activation timeout",
                                       u"deactivation timeout", u"execution timeout", u"denied"};
  text = m_nResult >= Okay && m_nResult <= Denied ? kTexts[m_nResult] : u"unknown";
  return text;
}

void CSelectBeforeOperate::SetState(int nState, int nResult) {
  m_nState = nState;
  m_nResult = nResult;
  // Every state set here ends a request, so its deadline is cleared and can no longer expire.
  m_dwDeadline = 0;
}

DWORD CSelectBeforeOperate::NewDeadline() const {
  const DWORD dwDeadline = GetTickCount() + m_dwTimeout;
  // Zero means "no deadline", so a sum that wraps to exactly 0 is moved to 1, one millisecond
  // later.
  return dwDeadline != 0 ? dwDeadline : 1;
}

CString CSelectBeforeOperate::Subject() const {
  CString text;
  if (m_pVariable == nullptr) return u"Prj:<NULL> Var:<NULL>(<NULL>)";
  text.Format(u"Prj:%s Var:%s(%u)", ProjectName(*m_pVariable), m_pVariable->GetName().GetString(),
              static_cast<UINT>(m_pVariable->GetId()));
  return text;
}

// The text is built through a callback only after a record was obtained, which spares the
// formatting in OnNewValue when there is none. The line number is a parameter because __LINE__ has
// to be taken at the calling place.
template <class MakeText>
void CSelectBeforeOperate::LogWith(BYTE byLevel, int nLine, MakeText makeText) const {
  CLogRec* pRec = qv_NewLogRecord(VERRIEG_LOG_MODULE, byLevel);
  if (pRec == nullptr) return;
  auto add = [&](WORD wId, const CString& value) { pRec->AddField(CLogField::CreateLogField(wId, value, BYTE{0})); };
  add(49, makeText());
  if (m_pVariable != nullptr) {
    add(8, CString(ProjectName(*m_pVariable)));
    add(58, m_pVariable->GetName());
    pRec->AddField(CLogField::CreateLogField(WORD{57}, static_cast<INT>(m_pVariable->GetId()),
                                             BYTE{CLogField::attrDecimal}));
  } else {
    add(58, u"<NULL>");
  }
  add(3, u"..\\vynOr32\\Verrieg\\SelectBeforeOperate");
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  add(7, u"CE");
  qv_HandLogRecord(pRec);
}

void CSelectBeforeOperate::Log(BYTE byLevel, int nLine, const CString& text) const {
  LogWith(byLevel, nLine, [&]() -> const CString& { return text; });
}

// Relies on a non-null m_pVariable, which Select checks before the first write. FALSE is also
// returned if the project or its CVarVerw is absent.
BOOL CSelectBeforeOperate::WriteCommand(double dValue, BYTE ucQOC, DWORD dwCommand) {
  // Cleared before writing, so that reports left over from an earlier request cannot confirm the
  // new one.
  m_bResponseSeen = false;
  CProjekt* pProjekt = m_pVariable->GetProjekt();
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (pVerw == nullptr) return FALSE;
  WP value(m_pVariable->GetDataType(), m_pVariable->GetId(), &m_pVariable->GetAddressInfo(),
           m_pVariable->GetIdDriverTyp(), 0, dwCommand, dValue, m_pVariable->GetUpdatePriority(), 1);
  value.SetQOC(ucQOC);
  // The list holds the address of the local value, so neither may be used beyond this call.
  CBorrowedSL values;
  values.AddTail(&value);
  return pVerw->WriteValueList(values);
}

// FALSE means only that the object was deleted and the caller must return without touching
// members. TRUE means the wait is over, which includes a pump that asked to stop while the state
// is still unchanged.
BOOL CSelectBeforeOperate::WaitWhile(int nState) {
  CDeleteBool deleted(&m_DeleteWatch, this);
  for (;;) {
    if (m_nState != nState) return TRUE;
    const BOOL bGoOn = g_pfnPump();
    // Must directly follow the pump, before m_nState is read again.
    if (deleted) return FALSE;
    if (!bGoOn || m_nState != nState) return TRUE;
    // Lets the deadline expire even if no report arrives at all.
    CheckTimeout();
    Sleep(kWaitStepMs);
  }
}

BOOL CSelectBeforeOperate::Select(double dValue, BYTE ucQOC) {
  if (m_nState != Idle || m_pVariable == nullptr) return FALSE;
  // Kept because Deselect repeats the same value and QOC in its command.
  m_dValue = dValue;
  m_ucQOC = ucQOC;
  Log(kLevelTrace, __LINE__, u"Select " + Subject());
  CDeleteBool deleted(&m_DeleteWatch, this);
  // If the write fails, the state stays Idle, WaitWhile returns at once and the failure is logged
  // below.
  if (WriteCommand(dValue, ucQOC, kCmdSelect)) {
    if (deleted) return FALSE;
    m_dwDeadline = NewDeadline();
    m_nState = Selecting;
  }
  if (!WaitWhile(Selecting)) return FALSE;
  CString result, tail;
  tail.Format(u" active:%u result:%s", IsSelected() ? 1u : 0u, GetResultText(result).GetString());
  if (!IsSelected()) Log(kLevelError, __LINE__, u"Select before operate fail! " + Subject() + tail);
  Log(kLevelTrace, __LINE__, u"Select " + Subject() + tail);
  return IsSelected();
}

BOOL CSelectBeforeOperate::Deselect(BOOL bWait) {
  if (!IsSelectActive() || IsDenied()) return FALSE;
  Log(kLevelTrace, __LINE__, u"Deselect " + Subject());
  CDeleteBool deleted(&m_DeleteWatch, this);
  if (WriteCommand(m_dValue, m_ucQOC, kCmdDeselect)) {
    if (deleted) return FALSE;
    m_dwDeadline = NewDeadline();
    m_nState = Deselecting;
  }
  // Without bWait the method goes on in state Deselecting; the confirmation is then handled by
  // OnNewValue.
  if (bWait && !WaitWhile(Deselecting)) return FALSE;
  CString result, tail;
  tail.Format(u" deactivated:%u result:%s", IsDeselected() ? 1u : 0u, GetResultText(result).GetString());
  if (!IsDeselected()) Log(kLevelWarning, __LINE__, u"Select before operate break fail! " + Subject() + tail);
  Log(kLevelTrace, __LINE__, u"Deselect " + Subject() + tail);
  return IsDeselected();
}

BOOL CSelectBeforeOperate::Execute() {
  if (!IsSelected()) return FALSE;
  // A termination report counts only in this state, so it is entered before the wait starts.
  m_nState = Executing;
  m_dwDeadline = NewDeadline();
  if (!WaitWhile(Executing)) return FALSE;
  CString result, tail;
  tail.Format(u" result:%s", GetResultText(result).GetString());
  Log(kLevelTrace, __LINE__, u"Execute " + Subject() + tail);
  if (!IsOkay()) Log(kLevelWarning, __LINE__, u"Select before operate execution fail! " + Subject() + tail);
  return IsOkay();
}

void CSelectBeforeOperate::OnNewValue(CVariableRT* pVariable) {
  if (pVariable == nullptr || pVariable != m_pVariable) return;
  const ULONGLONG ullStatus = pVariable->GetWert()->GetStatus();
  const DWORD dwCot = CauseOf(ullStatus);
  const BOOL bNegative = IsNegative(ullStatus);
  const BOOL bSelect = IsSelectReport(ullStatus);
  LogWith(kLevelTrace, __LINE__, [&] {
    CString text;
    text.Format(u"%s cot:%u pn:%u sbo:%u", Subject().GetString(), static_cast<UINT>(dwCot),
                static_cast<UINT>(bNegative), static_cast<UINT>(bSelect));
    return text;
  });
  // The report of the request just written opens the way for its confirmation; older select
  // reports are ignored until then.
  if (!m_bResponseSeen)
    m_bResponseSeen = !bSelect || (dwCot == kCotActivation && m_nState == Selecting) ||
                      (dwCot == kCotDeactivation && m_nState == Deselecting);
  // Confirmations settle Selecting and Deselecting, while Executing ends only with a termination
  // that lacks the select flag. A negative confirmation also leads to Selected, but with the
  // result Denied.
  if (m_bResponseSeen) {
    const int nAnswer = bNegative ? Denied : Okay;
    if (!bSelect) {
      if (m_nState == Executing && dwCot == kCotTermination) SetState(Idle, nAnswer);
    } else {
      if (m_nState == Selecting && dwCot == kCotConfirmation)
        SetState(Selected, nAnswer);
      else if (m_nState == Deselecting && dwCot == kCotDeactivationConfirmation)
        SetState(Deselected, nAnswer);
      // The station has ended the selection by itself.
      if (dwCot == kCotTermination && bNegative) SetState(Idle, SelectExpired);
    }
  }
  // Comes after the evaluation, so an answer that arrives just past the deadline still counts:
  // SetState has already cleared the deadline.
  CheckTimeout();
}

void CSelectBeforeOperate::CheckTimeout() {
  // The signed difference survives the wrap of the tick counter: deadline 0x10 at tick 0xFFFFFFF0
  // gives 32, so it is still running. This holds for timeouts below 2^31 ms.
  if (m_dwDeadline == 0 || static_cast<LONG>(m_dwDeadline - GetTickCount()) > 0) return;
  if (IsSelectActive())
    SetState(Idle, ActivationTimeout);
  else if (IsDeselectActive())
    SetState(Idle, DeactivationTimeout);
  else if (IsExecuting())
    SetState(Idle, ExecutionTimeout);
}
