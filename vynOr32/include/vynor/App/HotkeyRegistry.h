// The application's hot-key registry as screen elements see it: an element bound to a key
// keeps the position of its entry and releases it when it goes. The registry comes with the
// application's hot keys; until it is installed no element holds an entry and releasing
// finds nothing.
#pragma once

#include "platform/framework.h"

class CHotkeyRegistry {
 public:
  virtual ~CHotkeyRegistry() = default;

  // Unlinks and deletes the entry at the position; FALSE for a null position.
  virtual BOOL Remove(POSITION /*pos*/) { return FALSE; }

  static CHotkeyRegistry& Get() { return *Slot(); }
  // Null restores the default.
  static void Set(CHotkeyRegistry* pRegistry) { Slot() = pRegistry != nullptr ? pRegistry : &Default(); }

 private:
  static CHotkeyRegistry& Default() {
    static CHotkeyRegistry registry;
    return registry;
  }
  static CHotkeyRegistry*& Slot() {
    static CHotkeyRegistry* pCurrent = &Default();
    return pCurrent;
  }
};
