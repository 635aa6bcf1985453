// Lock objects of the interlocking: an object that locks screen elements while its command
// runs. An observer registers with a lock object, which reports its state (ELE_LOCK_FREE 0,
// ELE_LOCK_LOCKED 1) to it from then on, and unregisters before it goes.
#pragma once

#include "platform/framework.h"

class CLockObserver {
 public:
  virtual ~CLockObserver() = default;
  virtual void OnLockState(int nState) = 0;
};

class CLockObject {
 public:
  virtual ~CLockObject() = default;
  virtual void AddObserver(CLockObserver* pObserver) = 0;
  virtual void RemoveObserver(CLockObserver* pObserver) = 0;
};
