// CValueUser: an object in a run-time variable's value-users list. It holds the variable it
// uses and is told the list and its position in it when a variable takes it over.
#pragma once

#include "platform/framework.h"

class CVariableRT;

class CValueUser : public CObject {
 public:
  virtual void OnValueUserList(CObList& list, POSITION pos) = 0;
  CVariableRT* GetVariable() const { return m_pVariable; }
  void SetVariable(CVariableRT* pVariable) { m_pVariable = pVariable; }

 private:
  CVariableRT* m_pVariable = nullptr;
};
