// CBefSkriptLauf: the step interpreter of the scripted command-input screen. It holds what the
// screen's script remembers (current state, registers, condition flag, wait, changed flags,
// variable bindings) and runs the step lists of its command type. What a step does on the
// screen, on the command's variables, on its interlocking check, its selections and functions
// goes through the screen's host interface.
#pragma once

#include <array>

#include "platform/afx_string.h"
#include "platform/types.h"
#include "vynor/Energy/BefSkript.h"

class CVariableRT;

// The screen side of a running command script.
class IBefSkriptHost {
 public:
  virtual ~IBefSkriptHost() = default;

  // The parameter set's variable, function and parameter of that index (variables 0-14,
  // parameters 0-9); null or 0 when not given or not resolved.
  virtual CVariableRT* GetVariable(int nIndex) = 0;
  virtual DWORD GetParameter(int nIndex) = 0;
  // Bit n set: command variable n is selected before it is operated.
  virtual DWORD GetVariableMask() = 0;
  virtual DWORD GetTickCount() = 0;
  virtual void Beep() = 0;
  virtual CString Translate(const CString& strText) = 0;

  // Screen elements by id: visibility, text, the second state flag (a button's "has steps"),
  // the colour of a process-linked element.
  virtual void ShowElement(int nId, bool bShow) = 0;
  virtual void SetElementText(int nId, const CString& strText) = 0;
  virtual void SetElementState(int nId, bool bSet) = 0;
  virtual void SetElementColour(int nId, LONG colour) = 0;
  // The latched look of button n's window, when the window exists.
  virtual void SetButtonLatched(int nButton, bool bLatched) = 0;
  // Message 1247 to the frame window: hold the operator (posted) or release him (sent).
  virtual void HoldOperator(bool bHold) = 0;
  // WM_CLOSE to the frame window unless the screen is being deleted.
  virtual void CloseScreen() = 0;
  virtual void ExecuteFunction(int nIndex) = 0;

  // The value written through the set-value interlocking check; nothing with the global
  // interlocking switch off.
  virtual void WriteValue(CVariableRT& variable, DWORD dwValue) = 0;
  // A status write (value 0, set command 2) with status and mask in the low 32 bits.
  virtual void WriteStatus(CVariableRT& variable, DWORD dwStatus, DWORD dwMask) = 0;
  // A one-shot command through its own interlocking check, executed, logged and ended.
  virtual void ExecuteCommand(CVariableRT& variable, double dTarget, BYTE byCommand, DWORD dwOptions) = 0;
  // Variable n's driver selection (made on first use) kept refreshed; a refused one is released.
  virtual BOOL SelectVariable(int nIndex, CVariableRT& variable) = 0;

  // The current interlocking check: replaced by a new one, or its operations.
  virtual void NewCheck(CVariableRT& variable, DWORD dwAction, DWORD dwTarget) = 0;
  virtual BOOL HasCheck() = 0;
  virtual void UnlockCheck() = 0;
  virtual BOOL ExecuteCheck() = 0;
  // TRUE when blocked.
  virtual BOOL TestCheck() = 0;
  virtual DWORD GetCheckResponseStatus() = 0;
  virtual DWORD GetCheckResult() = 0;
  virtual CString GetCheckStateText() = 0;
  virtual void SetCheckQualifier(BYTE byQualifier) = 0;
  virtual void AddCheckText(const CString& strText) = 0;
};

class CBefSkriptLauf {
 public:
  static constexpr int kButtons = 10;
  static constexpr int kRegisters = 10;
  static constexpr int kFirstButton = 10050;
  static constexpr int kFirstText = 10120;
  // Lists started from lists (subroutines, states, waits) nest at most this deep.
  static constexpr int kMaxDepth = 16;

  explicit CBefSkriptLauf(IBefSkriptHost& host) : m_host(host) { m_elementIds.fill(-1); }

  // The command type (null: no script; buttons and messages do nothing).
  void SetType(const CBefSkriptTyp* pType) { m_pType = pType; }
  const CBefSkriptTyp* GetType() const { return m_pType; }

  // Enters state n: clears the wait, lays out the buttons, runs the entry list. FALSE, with
  // only the wait cleared, for a state that does not exist.
  BOOL SetState(int nState);
  // Button n of the current state was pressed: its steps run unless a list runs or a timed
  // wait is pending, which beeps.
  void OnButton(int nButton);
  // A variable of the command changed its value.
  void OnValueChanged(CVariableRT* pVariable);
  void OnUpdate();
  void CheckWait();
  // 0 when a step failed the list, 1 otherwise.
  int RunList(const CBefSkriptListe& list);
  // 0 ends the list failed, 2 ends it finished, 1 goes on.
  int RunStep(const CBefSkriptSchritt& step);
  // Shows variable n on its element; the variable given, or its link's.
  void ShowVariable(int nIndex, CVariableRT* pVariable);

  int GetState() const { return m_nState; }
  BOOL GetCondition() const { return m_bCondition; }
  void SetCondition(BOOL bCondition) { m_bCondition = bCondition; }
  DWORD GetWait() const { return m_dwWait; }
  DWORD GetWaitIndex() const { return m_dwWaitIndex; }
  DWORD GetR1(int n) const { return m_r1[static_cast<std::size_t>(n)]; }
  DWORD GetR2(int n) const { return m_r2[static_cast<std::size_t>(n)]; }
  BYTE IsChanged(int n) const { return m_changed[static_cast<std::size_t>(n)]; }
  int GetElementId(int n) const { return m_elementIds[static_cast<std::size_t>(n)]; }

 private:
  // A value operand: a variable's value, a register, or (opcodes 8, 9) a parameter.
  enum class Source { kValue, kMissing, kRefused };
  Source ReadOperand(DWORD dwOperand, bool bParameters, DWORD& dwValue);
  // The variable an operand names (0-14, or 200-209 through R2); nullptr with bRefused for an
  // operand that names none.
  CVariableRT* VariableOperand(DWORD dwOperand, bool& bRefused);
  static int ElementOf(DWORD dwDisplay);
  bool IsDisplay(DWORD dwDisplay) const;

  int RunVariableStep(const CBefSkriptSchritt& step);
  int RunCheckStep(const CBefSkriptSchritt& step);
  int RunDisplayStep(const CBefSkriptSchritt& step);
  void Compare(const CBefSkriptSchritt& step, bool bEqual);
  void StartWait(DWORD dwIndex, bool bTimed, DWORD dwDeadline);
  DWORD Timeout(DWORD dwParameter) const;
  int CallSubroutine(DWORD dwIndex);
  void LayOutButton(int nSlot, const CBefSkriptZustand& state);
  void ShowDisplay(DWORD dwDisplay, DWORD dwHow);
  CString StateTextFor(CVariableRT& variable, LONG nValue) const;
  void Refuse() { m_host.Beep(); }

  IBefSkriptHost& m_host;
  const CBefSkriptTyp* m_pType = nullptr;
  std::array<DWORD, kRegisters> m_r1{};
  std::array<DWORD, kRegisters> m_r2{};
  std::array<BYTE, CBefSkriptTyp::kVariables> m_changed{};
  std::array<int, CBefSkriptTyp::kVariables> m_elementIds{};
  std::array<int, CBefSkriptTyp::kVariables> m_displayModes{};
  int m_nState = -1;
  BOOL m_bCondition = FALSE;
  BYTE m_bBusy = FALSE;
  BYTE m_bUpdating = FALSE;
  DWORD m_dwWaitIndex = 0;
  DWORD m_dwWait = 0;
  int m_nDepth = 0;
};
