// What run-time variables use of the interlocking: a project's interlocking list (its
// interlocking module) answers the command object of a variable id; a command object has a marker flag and the variable that
// owns it. The interlocking module derives both.
#pragma once

#include "platform/framework.h"

class CLockObject;
class CVariableRT;

class CCommandObject : public CObject {
 public:
  virtual BOOL IsFlagged() const = 0;
  virtual CVariableRT* GetOwner() const = 0;
};

class CVerriegListe : public CObject {
 public:
  // Null when the variable has no command object.
  virtual CCommandObject* GetEntry(DWORD dwVariableId) const = 0;
  // The lock object with the id, which screen elements watch; null when there is none.
  virtual CLockObject* FindLockObject(DWORD /*dwId*/) const { return nullptr; }
};
