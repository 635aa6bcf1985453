// Events, mutexes and semaphores, and the process's namespace of object names.
#include <algorithm>
#include <map>

#include "SyncObjects.h"

namespace vyn {

namespace {

// Weak pointers let the table find an object without keeping it alive, so a name can have an
// expired entry until the object's destructor or a new object of that name clears it.
struct NameTable {
  std::mutex lock;
  std::map<std::u16string, std::weak_ptr<NamedObject>> objects;
};

NameTable& names() {
  static NameTable* table = new NameTable;  // never destroyed: objects may go after static teardown
  return *table;
}

// The last error is set after the handle is allocated, and on success too, because callers tell a
// new object from an existing one by ERROR_SUCCESS or ERROR_ALREADY_EXISTS.
HANDLE Publish(const std::shared_ptr<NamedObject>& object, DWORD lastError) {
  HANDLE handle = AllocHandle(object);
  SetLastError(handle ? lastError : ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

}  // namespace

NamedObject::~NamedObject() {
  if (name_.empty()) return;
  NameTable& t = names();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(name_);
  // Another thread may have put a new object under this name between the last reference going and
  // this lock being taken. The entry is then no longer expired and must stay.
  if (it != t.objects.end() && it->second.expired()) t.objects.erase(it);
}

// Objects are published and let go outside the table's lock: an object's end takes that lock.
HANDLE CreateNamedObject(LPCTSTR name, const std::type_info& kind, const MakeNamedObject& make) {
  bool existed = false;
  if (!name || !*name) {
    // An unnamed object never enters the table. When make fails, the last error it set is left for
    // the caller.
    auto object = make(existed);
    return object ? Publish(object, ERROR_SUCCESS) : nullptr;
  }
  std::shared_ptr<NamedObject> object;
  {
    NameTable& t = names();
    std::lock_guard<std::mutex> guard(t.lock);
    // An unknown name gets an empty entry here, which is why a failed make has to erase it again.
    std::weak_ptr<NamedObject>& entry = t.objects[name];
    object = entry.lock();
    if (object && typeid(*object) != kind) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (object) return Publish(object, ERROR_ALREADY_EXISTS);
    // Making the object under the table's lock keeps two threads from both creating the same name.
    // make must therefore not come back to the table.
    object = make(existed);
    if (!object) {
      t.objects.erase(name);
      return nullptr;
    }
    object->SetName(name);
    entry = object;
  }
  return Publish(object, existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
}

HANDLE OpenNamedObject(LPCTSTR name, const std::type_info& kind, const MakeNamedObject& openElsewhere) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<NamedObject> object;
  {
    NameTable& t = names();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(name);
    if (it != t.objects.end()) object = it->second.lock();
    if (!object && openElsewhere) {
      bool existed = false;
      object = openElsewhere(existed);
      // The last error is the one openElsewhere set; ERROR_FILE_NOT_FOUND below is for when there
      // was nothing else to ask.
      if (!object) return nullptr;
      object->SetName(name);
      t.objects[name] = object;
    }
  }
  if (!object) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (typeid(*object) != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return Publish(object, ERROR_SUCCESS);
}

bool EventObject::CanAcquire(const ThreadObject&) const { return signalled_; }

// An auto-reset event is used up by the wait that takes it; a manual-reset one stays set until
// Reset. The result tells whether the object was abandoned, which an event never is.
bool EventObject::Acquire(ThreadObject&) {
  if (!manualReset_) signalled_ = false;
  return false;
}

void EventObject::Set() {
  auto lock = LockWaits();
  signalled_ = true;
  Signalled();
}

void EventObject::Reset() {
  auto lock = LockWaits();
  signalled_ = false;
}

void EventObject::Pulse() {
  auto lock = LockWaits();
  signalled_ = true;
  Signalled();  // releases the threads waiting right now (one for an auto-reset event)
  signalled_ = false;
}

bool MutexObject::CanAcquire(const ThreadObject& waiter) const { return owner_ == 0 || owner_ == waiter.Id(); }

// Expects CanAcquire to have held under the same wait lock. A first take sets the count to 1 and a
// re-entry by the owner makes it 2, so two releases are needed. Abandonment is reported to one
// taker only, as the flag is cleared here.
bool MutexObject::Acquire(ThreadObject& waiter) {
  if (owner_ == 0) {
    owner_ = waiter.Id();
    count_ = 0;
    // The owner's list holds a reference, so an owned mutex outlives its last handle.
    // shared_from_this needs the mutex to be in a shared_ptr already.
    waiter.OwnedMutexes().push_back(shared_from_this());
  }
  ++count_;
  const bool wasAbandoned = abandoned_;
  abandoned_ = false;
  return wasAbandoned;
}

bool MutexObject::Release(ThreadObject& caller) {
  std::shared_ptr<MutexObject> released;  // let go after the wait lock: objects never die under it
  auto lock = LockWaits();
  if (owner_ != caller.Id()) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  if (--count_ == 0) {
    owner_ = 0;
    auto& owned = caller.OwnedMutexes();
    // The search always finds the mutex, since Acquire listed it when this thread became the
    // owner.
    auto it = std::find_if(owned.begin(), owned.end(), [this](const auto& m) { return m.get() == this; });
    released = std::move(*it);
    owned.erase(it);
    Signalled();
  }
  return true;
}

void MutexObject::TakeForCreator(ThreadObject& creator) {
  auto lock = LockWaits();
  Acquire(creator);
}

// The owner is cleared before signalling, so that CanAcquire lets a waiter in. The ending thread's
// own list is not touched here.
void MutexObject::Abandon() {
  owner_ = 0;
  count_ = 0;
  abandoned_ = true;
  Signalled();
}

bool SemaphoreObject::CanAcquire(const ThreadObject&) const { return count_ > 0; }

bool SemaphoreObject::Acquire(ThreadObject&) {
  --count_;
  return false;
}

bool SemaphoreObject::Release(LONG count, LPLONG previous) {
  if (count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  auto lock = LockWaits();
  // Comparing with the room left avoids overflowing the sum. With maximum 5 and count 3, releasing
  // 2 passes, while releasing 3 fails and changes neither the count nor previous.
  if (count > maximum_ - count_) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return false;
  }
  if (previous) *previous = count_;
  count_ += count;
  Signalled();
  return true;
}

}  // namespace vyn

using vyn::EventObject;
using vyn::MutexObject;
using vyn::SemaphoreObject;
using vyn::SharedMutexObject;

// The reset mode and initial state count only for a new event; an existing one of that name keeps
// its own.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName) {
  return vyn::CreateNamedObject(lpName, typeid(EventObject), [&](bool&) {
    return std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE);
  });
}

HANDLE OpenEvent(DWORD, BOOL, LPCTSTR lpName) { return vyn::OpenNamedObject(lpName, typeid(EventObject)); }

namespace {
// The shared pointer keeps the event alive during the operation, even if another thread closes the
// handle.
template <class Operation>
BOOL OnEvent(HANDLE hEvent, Operation operation) {
  auto event = vyn::LookupObject<EventObject>(hEvent);
  if (!event) return FALSE;
  operation(*event);
  return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE hEvent) { return OnEvent(hEvent, [](EventObject& e) { e.Set(); }); }
BOOL ResetEvent(HANDLE hEvent) { return OnEvent(hEvent, [](EventObject& e) { e.Reset(); }); }
BOOL PulseEvent(HANDLE hEvent) { return OnEvent(hEvent, [](EventObject& e) { e.Pulse(); }); }

// A named mutex is shared with the user's other processes; an unnamed one is this process's.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCTSTR lpName) {
  if (lpName && *lpName) {
    return vyn::CreateNamedObject(lpName, typeid(SharedMutexObject), [&](bool& existed) {
      return SharedMutexObject::Open(lpName, true, bInitialOwner != FALSE, existed);
    });
  }
  vyn::ThreadObject& caller = vyn::ThreadObject::Current();
  return vyn::CreateNamedObject(lpName, typeid(MutexObject), [&](bool&) {
    auto mutex = std::make_shared<MutexObject>();
    // Ownership is taken after make_shared, not in a constructor, because Acquire calls
    // shared_from_this.
    if (bInitialOwner) mutex->TakeForCreator(caller);
    return mutex;
  });
}

HANDLE OpenMutex(DWORD, BOOL, LPCTSTR lpName) {
  return vyn::OpenNamedObject(lpName, typeid(SharedMutexObject), [&](bool& existed) {
    return SharedMutexObject::Open(lpName, false, false, existed);
  });
}

BOOL ReleaseMutex(HANDLE hMutex) {
  // Shared mutexes are tried first. A handle that is neither kind ends with ERROR_INVALID_HANDLE
  // from LookupObject.
  if (auto shared = vyn::LookupHandleAs<SharedMutexObject>(hMutex)) return shared->Release();
  auto mutex = vyn::LookupObject<MutexObject>(hMutex);
  return mutex && mutex->Release(vyn::ThreadObject::Current());
}

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG lInitialCount, LONG lMaximumCount, LPCTSTR lpName) {
  // The counts are checked before the name is looked up, so bad ones fail even when the semaphore
  // already exists.
  if (lMaximumCount <= 0 || lInitialCount < 0 || lInitialCount > lMaximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return vyn::CreateNamedObject(lpName, typeid(SemaphoreObject), [&](bool&) {
    return std::make_shared<SemaphoreObject>(lInitialCount, lMaximumCount);
  });
}

HANDLE OpenSemaphore(DWORD, BOOL, LPCTSTR lpName) { return vyn::OpenNamedObject(lpName, typeid(SemaphoreObject)); }

BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount) {
  auto semaphore = vyn::LookupObject<SemaphoreObject>(hSemaphore);
  return semaphore && semaphore->Release(lReleaseCount, lpPreviousCount);
}
