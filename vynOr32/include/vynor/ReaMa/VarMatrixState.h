// CVarMatrixState: binds a run-time variable to its reaction matrix and remembers the state
// the variable is in. The matrix is the project's shared one (not owned) or a private one
// (owned). As automation object it is the variable's "Limits" object: Parent, Count, Item.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/framework.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjektRT;
class CVariableRT;
class CZustand;

class CVarMatrixState : public QV_VBABaseCmdTarget {
  DECLARE_DYNAMIC(CVarMatrixState)

 public:
  // Without variable and matrix.
  CVarMatrixState();
  // Bound through AttachMatrix.
  explicit CVarMatrixState(CVariableRT* pVariable);
  // Bound to the project's shared matrix given.
  CVarMatrixState(CVariableRT* pVariable, CMatrix* pShared);
  // Bound for the other's variable, then assigned from the other.
  CVarMatrixState(const CVarMatrixState& other);
  CVarMatrixState& operator=(const CVarMatrixState&) = delete;
  // Lets a private matrix go (DetachModule).
  ~CVarMatrixState() override;

  // The other's variable, matrix and evaluation state.
  virtual void AssignFrom(const CVarMatrixState& other);
  // The other's evaluation state and last value; a private matrix takes the run-time data of
  // the other's.
  virtual void CopyFrom(const CVarMatrixState& other);
  // The other's evaluation state alone.
  virtual void CopyEvaluation(const CVarMatrixState& other);
  // TRUE when both matrices are compatible, or neither holder has a matrix.
  virtual BOOL HasSameMatrix(const CVarMatrixState& other) const;

  // With the reaction-matrix option, the project's matrix of the variable's matrix id.
  void AttachMatrix(CVariableRT* pVariable);
  void SetVariable(CVariableRT* pVariable) { m_pVariable = pVariable; }
  CVariableRT* GetVariable() const { return m_pVariable; }
  CMatrix* GetMatrix() const { return m_pMatrix; }
  // Asks the processor for the holder's memory, which evaluating a value reads. Inlined by
  // force: a call that only prefetches may be dropped.
  [[gnu::always_inline]] void PrefetchForValue() const {
    const char* pBytes = reinterpret_cast<const char*>(this);
    for (std::size_t n = 0; n < sizeof(*this) + 63; n += 64) __builtin_prefetch(pBytes + n);
  }
  BOOL IsShared() const { return m_bShared; }

  LONG GetCurrentState() const { return m_nCurrent; }
  LONG GetPreviousState() const { return m_nPrevious; }
  LONG GetReportedState() const { return m_nReported; }
  BOOL IsFirstEvaluation() const { return m_bFirst; }
  // The state the matrix found for the last value.
  void SetCurrentState(LONG nStateId) { m_nCurrent = nStateId; }
  // The current, previous and reported state a reload took; the next value is evaluated
  // against them, not as a first one.
  void RestoreEvaluation(LONG nCurrent, LONG nPrevious, LONG nReported) {
    m_nCurrent = nCurrent;
    m_nPrevious = nPrevious;
    m_nReported = nReported;
    m_bFirst = false;
  }
  // The variable's value as the matrix last evaluated it.
  void CacheValue(const W& value) { m_lastValue = value; }
  const W& GetLastValue() const { return m_lastValue; }
  // The matrix's evaluation of a value, the current state becoming the previous one; 0
  // without a matrix. The matrix may move the time stamp of the change in the outputs.
  int Evaluate(const W& value, int nFlag, DWORD* pdwSeconds = nullptr, WORD* pwMilliseconds = nullptr);
  // No current state, the first evaluation pending: the variable lost its value.
  void ResetEvaluation();
  // The state the matrix finds for a value as though no state were current (no hysteresis):
  // a query that changes no evaluation state and starts no reaction, for values that are not
  // the variable's present one (archived values). MATRIX_STATE_NONE without matrix or variable.
  LONG QueryState(const W& value) const;
  // The text of that state, at most nChars characters; empty for no state and for a state of a
  // variable limit (ZUSTAND_VARIABLE_LIMIT).
  CString QueryStateText(const W& value, int nChars) const;

  // The value evaluation with its reactions: the matrix finds the state, and a reported change
  // leaves the old state and enters the new one, at once or after the state's delay time. A
  // value time of 0 seconds is read as 1 second. nFlag goes to the matrix (1: the variable
  // depends on the one whose value changed). The matrix's evaluation result.
  int OnValue(const W& value, BOOL bLocal, int nFlag = 0);
  // Leaves the reported state (unless nothing was entered yet) and enters the new one.
  void ChangeState(LONG nStateId, BOOL bNoEnter, DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal);
  // The reactions: an alarm state's alarm goes (or, held, is dropped); entering raises the
  // alarm (or holds it back), records the event and sets the variable's blink bits.
  virtual void LeaveState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds);
  virtual void EnterState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal);
  // The delayed-state list's end of a delay: the state is entered.
  void EnterDelayedState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds);
  // A held alarm of the state comes now (its group and class let it through).
  void RaiseHeldAlarm(LONG nStateId);
  BOOL IsHeld() const { return m_bHeld; }
  // A listed alarm of the state gives the holder its state back after loading: the state is
  // current and reported, with no previous one and in alarm (no first evaluation), so the
  // value that leaves it ends the alarm and one that stays raises no second alarm.
  void StelleAlarmZustandWiederHer(LONG nStateId);

  // The status evaluation: the matrix finds the status state, and a change (or a pass-through
  // the matrix asks for) is reported. The matrix's evaluation result.
  int OnStatus(const W& value);
  // Reports a status state: TRUE at once for a state that does not exist; on a node that does
  // not evaluate for itself nor stands by, FALSE; else the event list's answer (TRUE without).
  virtual BOOL ReportStatusState(LONG nStateId);
  // Runs the function of a state with a function (bit 4, not bit 5) when the project runs
  // state functions; on the first evaluation or a pending run only with the start option; in
  // a network only where the state says.
  void ExecuteStateFunction(LONG nStateId);
  // The next value evaluation runs the current state's function once more.
  void SetPending(BOOL bPending) { m_bPending = bPending != FALSE; }
  BOOL IsPending() const { return m_bPending; }
  LONG GetCurrentStatusState() const { return m_nStatusCurrent; }
  LONG GetPreviousStatusState() const { return m_nStatusPrevious; }
  LONG GetReportedStatusState() const { return m_nStatusReported; }
  BOOL IsFirstStatusEvaluation() const { return m_bStatusFirst; }
  void SetCurrentStatusState(LONG nStateId) { m_nStatusCurrent = nStateId; }
  // The variable's value as the status evaluation last took it.
  void CacheStatusValue(const W& value);
  W GetLastStatusValue() const;
  // The variables that the variable texts ("$...") of the matrix's states name with "%name"
  // (after "@...+" only the part after the "+") are advised, appended to the list and marked
  // as shown in a state text. TRUE when any was found.
  BOOL AdviseTextVariables(CArray<CVariableRT*, CVariableRT*>& list);
  // The entry takes the reported state and its text for the variable's current value; the
  // state id, or MATRIX_STATE_NONE (entry unchanged) without matrix or such a state.
  LONG FillEntry(CZustand& entry);
  // The same for a state id and a value (none: the variable's current value).
  BOOL FillEntryForState(CZustand& entry, LONG nStateId, const W* pValue = nullptr);

  // The matrix's state count and the state of an id, as automation reads them.
  LONG GetCount();
  LPDISPATCH GetItem(LONG nStateId);

 protected:
  DECLARE_DISPATCH_MAP()
  // The variable has let the holder go: it leaves the delayed states and the held alarms, lets
  // a private matrix go and forgets the variable and a shared matrix.
  void DetachModule() override;

 private:
  friend class VarMatrixStateAccess;

  void InitAutomationPart();
  // No state is current and the matrix is the limit-value matrix that stays without states,
  // which finds no state for any value, is always ready and reads neither the value nor the
  // variable.
  bool IsWithoutStates() const {
    return m_nCurrent == MATRIX_STATE_NONE && m_pMatrix != nullptr && m_pMatrix->IsEmptyForGood();
  }
  // The pending first status and value evaluations against such a matrix, as the matrix
  // makes them.
  void EndFirstEvaluationsWithoutStates(const W& value);
  // OnValue's evaluation by the matrix.
  int EvaluateValue(const W& value, BOOL bLocal, int nFlag);
  void ReleaseMatrix();
  // The variable's blink bits for the state entered.
  void SetzeBlinken(const CZustand& state, CProjektRT* pProjekt, BOOL bLocal);
  // Result bit 2: the current state's reactions run once (entered and left again) with the
  // reported state set to it.
  void PassThrough(DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal);
  // The alarm of the state comes; at the first evaluation under the project's network flag it
  // is acknowledged at once.
  void RaiseAlarm(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds);
  LPDISPATCH GetParent();

  // Ordered for little padding: every variable holds a state, so its size counts at plant
  // scale.
  CVariableRT* m_pVariable = nullptr;
  CMatrix* m_pMatrix = nullptr;
  // Evaluated on the main thread; the screens' drawing threads read the current state.
  std::atomic<LONG> m_nCurrent{MATRIX_STATE_NONE};
  LONG m_nPrevious = MATRIX_STATE_NONE;
  LONG m_nReported = MATRIX_STATE_NONE;
  LONG m_nStatusCurrent = MATRIX_STATE_NONE;
  LONG m_nStatusPrevious = MATRIX_STATE_NONE;
  LONG m_nStatusReported = MATRIX_STATE_NONE;
  bool m_bFirst = true;
  bool m_bPending = false;
  bool m_bShared = false;
  bool m_bHeld = false;
  bool m_bStatusFirst = true;
  // The last status value in the fields of a W, without a W's header and padding: all but
  // the shared matrices take it once, from the first value.
  WORD m_wStatusType = 0;
  WORD m_wStatusMilliseconds = 0;
  WORD m_wStatusTelegram = 0;
  DWORD m_dwStatusSeconds = 0;
  W m_lastValue;
  QV_CVariant m_statusValue;
  ULONGLONG m_qwStatusBits = 0;
};

// Inline, as every value of every variable comes here: a matrix without states finds no
// state, so the value leaves no state current, previous or reported and reports nothing; it
// is kept unless it acknowledges a write.
inline int CVarMatrixState::OnValue(const W& value, BOOL bLocal, int nFlag) {
  if (!IsWithoutStates()) return EvaluateValue(value, bLocal, nFlag);
  if (m_bStatusFirst || m_bFirst) EndFirstEvaluationsWithoutStates(value);
  m_nPrevious = MATRIX_STATE_NONE;
  m_nReported = MATRIX_STATE_NONE;
  if (!value.IsPokeAck() && m_pVariable != nullptr) CacheValue(value);
  return 0;
}

// The limit state of the variable that a state id names (MATRIX_STATE_NONE: the variable's
// current state) copied into state, its text the matrix's text for that state and the value
// (none: the variable's value). FALSE, state unchanged, when the variable has no matrix or
// the matrix no such state.
BOOL GetGrenzwertZustand(CVariableRT* pVariable, LONG nStateId, const W* pValue, CZustand& state);

// A value of the variable evaluated against its limit states as if it had come: alarms and
// events come, go or are reactivated; the variable's value stays as it is. On a shared matrix
// the value's status state is reported instead.
void BewerteGrenzwerte(CVariableRT& variable, const W& value);
