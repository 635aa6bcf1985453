// CEleObj: the screen element as run-time variables see it: the operations a variable calls on
// the elements connected to it when its value or its state changes.
#pragma once

#include "platform/framework.h"

class CVariableRT;

class CEleObj : public CObject {
 public:
  ~CEleObj() override = default;

  // The variable has a new value.
  virtual void OnVariableValue(CVariableRT*) {}
  // The variable's state (its blinking) changed.
  virtual void OnVariableState() {}
};
