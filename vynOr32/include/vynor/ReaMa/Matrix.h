// CMatrix and CZustand: what the runtime outside the reaction matrices uses of a matrix and
// its states: the matrix's option word, its states by index and by state id, copying a matrix
// and its run-time data, whether two matrices are compatible, and the variable link of each
// state. The reaction-matrix kinds derive from these classes.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjektVariable;
class CVarMatrixState;
class W;
class CVariableRT;

// The bits of a matrix's option word that decide whether its variable must be advised.
enum MatrixOption : DWORD {
  MATRIX_OPTION_BIT0 = 1u << 0,
  MATRIX_OPTION_BIT4 = 1u << 4,
  MATRIX_OPTION_BIT9 = 1u << 9,
  MATRIX_OPTION_BIT12 = 1u << 12,
  MATRIX_OPTION_BIT13 = 1u << 13,
};

// A state of a matrix; null when it has no variable link.
class CZustand : public QV_VBABaseCmdTarget {
 public:
  virtual const CProjektVariable* GetVariableLink() const = 0;
  virtual void SetVariableLink(const CProjektVariable& link) = 0;
  // The alarm group whose connection advises the matrix's variable; 0 for none.
  virtual WORD GetAlarmGroup() const { return 0; }
  // The state's look: its colour (an RGB value, or a negative palette index) and its flag
  // word (bit 11: the state shows no flag).
  virtual LONG GetColor() const { return 0; }
  virtual DWORD GetFlags() const { return 0; }
};

// Bit of a state's flag word that clears the flag of the state look.
inline constexpr DWORD ZUSTAND_FLAG_HIDDEN = 1u << 11;

// A limit of a matrix's state table: its flag word (bit 1: an upper limit, violated at or above
// its value; bit 6: the value comes from the limit variable), colour, limit variable and fixed
// value.
struct CMatrixLimit {
  DWORD dwFlags = 0;
  LONG color = 0;
  CVariableRT* pLimitVariable = nullptr;
  double dValue = 0.0;
  BOOL IsUpper() const { return (dwFlags & 0x02) != 0; }
  BOOL IsDynamic() const { return (dwFlags & 0x40) != 0; }
};

class CMatrix : public QV_VBABaseCmdTarget {
 public:
  virtual DWORD GetOptions() const = 0;
  virtual int GetStateCount() const = 0;
  // Null outside 0 to count - 1.
  virtual CZustand* GetStateAt(int nIndex) const = 0;
  // Null for a state id the matrix does not have.
  virtual CZustand* FindState(LONG nStateId) const = 0;
  // The other's configuration and states.
  virtual void Assign(const CMatrix& other) = 0;
  // The run-time data of the other's states, index by index.
  virtual void AssignStates(const CMatrix& other) = 0;
  virtual BOOL IsCompatible(const CMatrix& other) const = 0;
  // Evaluates a new value of the holder's variable (flag 1: a value its limits refer to
  // changed); the reaction's result bits.
  virtual int Evaluate(CVarMatrixState& state, const W& value, int nFlag) = 0;
  // The limits of the state table, in table order; none for a matrix without limits.
  virtual std::vector<CMatrixLimit> GetStateArray() const { return {}; }

  // The matrix as state table. A state key's low word selects a state group, its high word
  // the state within the group; a matrix without groups selects no state.
  virtual int GetGroupCount() const { return 0; }
  // The state of a group; null when the group has no such state.
  virtual CZustand* GetGroupState(int /*nGroup*/, int /*nState*/) const { return nullptr; }
  // The entry that answers for a key that selects no state; null when there is none.
  virtual const CZustand* GetNoStateEntry() const { return nullptr; }
  // Writes the text of the key's state for the variable and a value into text.
  virtual void FormatStateText(DWORD /*dwKey*/, CVariableRT& /*variable*/, double /*dValue*/, CString& /*text*/) const {}
  // The state key of a value of the variable, given the previous key.
  virtual DWORD EvaluateStateKey(CVariableRT& /*variable*/, double /*dValue*/, DWORD dwPreviousKey) const {
    return dwPreviousKey;
  }
  // The state a key selects; null when it selects none.
  CZustand* SelectState(DWORD dwKey) const {
    const int nGroup = static_cast<int>(dwKey & 0xFFFF);
    return nGroup < GetGroupCount() ? GetGroupState(nGroup, static_cast<int>(dwKey >> 16)) : nullptr;
  }
};

// The colour of the state the key selects; FALSE and nothing stored when it selects none.
inline BOOL GetStateColor(const CMatrix& table, DWORD dwKey, LONG& color) {
  const CZustand* pState = table.SelectState(dwKey);
  if (pState == nullptr) return FALSE;
  color = pState->GetColor();
  return TRUE;
}

// The flag word of the state the key selects, else that of the table's no-state entry.
inline DWORD GetStateFlags(const CMatrix& table, DWORD dwKey) {
  const CZustand* pState = table.SelectState(dwKey);
  if (pState == nullptr) pState = table.GetNoStateEntry();
  return pState != nullptr ? pState->GetFlags() : 0;
}
