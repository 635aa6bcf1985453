// CMatrix and CZustand: what the runtime outside the reaction matrices uses of a matrix and
// its states: the matrix's option word, its states by index and by state id, copying a matrix
// and its run-time data, whether two matrices are compatible, and the variable link of each
// state. The reaction-matrix kinds derive from these classes.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjektVariable;
class CVarMatrixState;
class W;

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
};
