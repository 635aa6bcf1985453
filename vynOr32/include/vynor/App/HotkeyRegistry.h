// The application's hot-key registry as screen elements see it: an element bound to a key
// keeps the position of its entry and releases it when it goes. The registry comes with the
// application's hot keys; until it is installed no element holds an entry and releasing
// finds nothing.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CEleObj;

class CHotkeyRegistry : public QV_Replaceable<CHotkeyRegistry> {
 public:
  virtual ~CHotkeyRegistry() = default;

  // Binds the element to the key (code 0: none); the entry's position, null when not bound.
  virtual POSITION Add(WORD /*wCode*/, DWORD /*dwModifiers*/, CEleObj* /*pElement*/) { return nullptr; }

  // Unlinks and deletes the entry at the position; FALSE for a null position.
  virtual BOOL Remove(POSITION /*pos*/) { return FALSE; }
};
