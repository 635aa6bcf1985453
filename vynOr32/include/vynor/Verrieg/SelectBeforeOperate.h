// Select before operate of one command variable: the station is asked to select the object
// (a value write with command word 0x200), confirms it, gets the operate command that the owner
// writes and reports its termination; a deselect (0x400) cancels the selection. The station's
// answers arrive in the status of the variable's values: the cause of transmission in bits
// 32-37, the negative flag in bit 38, the select flag in bit 48. Every wait pumps the messages,
// through which those values arrive, until the answer, the time-out or the application's end.
#pragma once

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"

class CVariableRT;

class CSelectBeforeOperate {
 public:
  enum State { Idle = 0, Selecting = 1, Selected = 2, Deselecting = 3, Deselected = 4, Executing = 5 };
  enum Result {
    Okay = 0,
    SelectExpired = 1,
    ActivationTimeout = 2,
    DeactivationTimeout = 3,
    ExecutionTimeout = 4,
    Denied = 5,
  };

  // Every wait lasts dwTimeout ms.
  CSelectBeforeOperate(CVariableRT* pVariable, DWORD dwTimeout);
  CSelectBeforeOperate(const CSelectBeforeOperate&) = delete;
  CSelectBeforeOperate& operator=(const CSelectBeforeOperate&) = delete;
  // Deselects without waiting.
  virtual ~CSelectBeforeOperate();

  // From Idle: writes the select and waits for the confirmation; TRUE when selected (a denied
  // selection is selected too, with the result Denied).
  BOOL Select(double dValue, BYTE ucQOC);
  // Cancels a selection that was not denied; with bWait waits for the confirmation. TRUE when
  // deselected.
  BOOL Deselect(BOOL bWait);
  // Waits for the termination of the operate command that the owner has written; TRUE when
  // it ended okay. Only while selected.
  BOOL Execute();
  // One new value of the variable; values of other variables are ignored.
  void OnNewValue(CVariableRT* pVariable);
  // Ends a wait whose deadline has passed with the time-out of its phase.
  void CheckTimeout();
  CString& GetResultText(CString& text) const;

  CVariableRT* GetVariable() const { return m_pVariable; }
  int GetState() const { return m_nState; }
  int GetResult() const { return m_nResult; }
  BOOL IsOkay() const { return m_nResult == Okay; }
  BOOL IsSelectExpired() const { return m_nResult == SelectExpired; }
  BOOL IsActivationTimeout() const { return m_nResult == ActivationTimeout; }
  BOOL IsDeactivationTimeout() const { return m_nResult == DeactivationTimeout; }
  BOOL IsExecutionTimeout() const { return m_nResult == ExecutionTimeout; }
  BOOL IsDenied() const { return m_nResult == Denied; }
  BOOL IsSelecting() const { return m_nState == Selecting; }
  BOOL IsSelected() const { return m_nState == Selected; }
  BOOL IsSelectActive() const { return m_nState == Selecting || m_nState == Selected; }
  BOOL IsDeselecting() const { return m_nState == Deselecting; }
  BOOL IsDeselected() const { return m_nState == Deselected; }
  BOOL IsDeselectActive() const { return m_nState == Deselecting || m_nState == Deselected; }
  BOOL IsExecuting() const { return m_nState == Executing; }

  // Sets state and result and ends the running wait.
  void SetState(int nState, int nResult);
  // Now plus the time-out; 1 when that is 0 (0 means no wait).
  DWORD NewDeadline() const;

  // The message pump of the waits (tests feed the station's answers through it); null: the
  // application's. It answers FALSE when the application ends.
  using PumpFn = BOOL (*)();
  static void SetMessagePump(PumpFn pfn);

 private:
  BOOL WriteCommand(double dValue, BYTE ucQOC, DWORD dwCommand);
  // Pumps while the state is nState; FALSE when the object was destroyed meanwhile.
  BOOL WaitWhile(int nState);
  // "Prj:<project> Var:<name>(<channel>)".
  CString Subject() const;
  void Log(BYTE byLevel, int nLine, const CString& text) const;
  // As Log; makeText() is called only when the level is let through.
  template <class MakeText>
  void LogWith(BYTE byLevel, int nLine, MakeText makeText) const;

  CDeleteWatch m_DeleteWatch;
  DWORD m_dwDeadline = 0;
  CVariableRT* m_pVariable = nullptr;
  int m_nState = Idle;
  int m_nResult = Okay;
  double m_dValue = 0.0;
  BYTE m_ucQOC = 0;
  DWORD m_dwTimeout = 0;
  bool m_bResponseSeen = false;
};
