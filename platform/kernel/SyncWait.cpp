// The wait engine: one lock over every waitable object's state, and per waiter a condition
// variable. A thread whose wait cannot be satisfied at once registers with each object it
// waits on; whoever changes an object's state then satisfies the registered waiters it can,
// taking the objects on their behalf, so that an auto-reset event or a semaphore count goes
// only to a thread that is really released and a wait for all takes every object at once.
#include <algorithm>
#include <chrono>
#include <condition_variable>

#include "SyncObjects.h"

namespace vyn {

namespace {
constexpr DWORD kPending = 0xFFFFFFFEu;
}

struct Waiter {
  Waiter(ThreadObject& t, const std::vector<Waitable*>& o, bool all) : thread(t), objects(o), waitAll(all) {}
  ThreadObject& thread;
  const std::vector<Waitable*>& objects;
  bool waitAll;
  DWORD result = kPending;
  std::condition_variable wake;
};

struct WaitEngine {
  static std::mutex& Lock() {
    static std::mutex* lock = new std::mutex;  // never destroyed: threads may end after static teardown
    return *lock;
  }

  // Takes the waiter's objects if they allow it now and records its result.
  static bool TrySatisfy(Waiter& w) {
    const DWORD n = static_cast<DWORD>(w.objects.size());
    if (w.waitAll) {
      for (Waitable* o : w.objects)
        if (!o->CanAcquire(w.thread)) return false;
      DWORD abandoned = n;
      for (DWORD i = 0; i < n; ++i)
        if (w.objects[i]->Acquire(w.thread) && abandoned == n) abandoned = i;
      w.result = abandoned == n ? WAIT_OBJECT_0 : WAIT_ABANDONED_0 + abandoned;
      return true;
    }
    for (DWORD i = 0; i < n; ++i) {
      if (!w.objects[i]->CanAcquire(w.thread)) continue;
      w.result = w.objects[i]->Acquire(w.thread) ? WAIT_ABANDONED_0 + i : WAIT_OBJECT_0 + i;
      return true;
    }
    return false;
  }

  static void Attach(Waiter& w) {
    for (Waitable* o : w.objects) o->waiters_.push_back(&w);
  }
  static void Detach(Waiter& w) {
    for (Waitable* o : w.objects) std::erase(o->waiters_, &w);
  }

  static void Release(Waitable& object) {
    const std::vector<Waiter*> waiters = object.waiters_;  // satisfied waiters detach themselves
    for (Waiter* w : waiters) {
      if (w->result != kPending || !TrySatisfy(*w)) continue;
      Detach(*w);
      w->wake.notify_one();
    }
  }

  static DWORD Wait(const std::vector<Waitable*>& objects, bool waitAll, DWORD milliseconds) {
    Waiter w(ThreadObject::Current(), objects, waitAll);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(Lock());
    if (TrySatisfy(w)) return w.result;
    if (milliseconds == 0) return WAIT_TIMEOUT;
    Attach(w);
    while (w.result == kPending) {
      if (milliseconds == INFINITE) {
        w.wake.wait(lock);
      } else if (w.wake.wait_until(lock, deadline) == std::cv_status::timeout && w.result == kPending) {
        Detach(w);
        return WAIT_TIMEOUT;
      }
    }
    return w.result;
  }
};

std::unique_lock<std::mutex> Waitable::LockWaits() { return std::unique_lock<std::mutex>(WaitEngine::Lock()); }

void Waitable::Signalled() { WaitEngine::Release(*this); }

bool CompletionObject::CanAcquire(const ThreadObject&) const { return complete_; }
bool CompletionObject::Acquire(ThreadObject&) { return false; }

bool CompletionObject::IsComplete() const {
  auto lock = LockWaits();
  return complete_;
}

void CompletionObject::CompleteLocked() {
  if (complete_) return;
  complete_ = true;
  Signalled();
}

void CompletionObject::Complete() {
  auto lock = LockWaits();
  CompleteLocked();
}

std::shared_ptr<Waitable> LookupWaitable(HANDLE handle) {
  if (handle == GetCurrentThread()) return ThreadObject::CurrentShared();
  return LookupHandleAs<Waitable>(handle);
}

}  // namespace vyn

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // A mutex shared with other processes is waited for on its own, outside the engine.
  for (DWORD i = 0; i < nCount; ++i) {
    auto shared = vyn::LookupHandleAs<vyn::SharedMutexObject>(lpHandles[i]);
    if (!shared) continue;
    if (nCount == 1) return shared->Wait(dwMilliseconds);
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  std::vector<std::shared_ptr<vyn::Waitable>> held;  // keeps the objects alive during the wait
  std::vector<vyn::Waitable*> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    held.push_back(vyn::LookupWaitable(lpHandles[i]));
    if (!held.back()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    if (bWaitAll && std::find(objects.begin(), objects.end(), held.back().get()) != objects.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);  // one object twice in a wait for all
      return WAIT_FAILED;
    }
    objects.push_back(held.back().get());
  }
  return vyn::WaitEngine::Wait(objects, bWaitAll != FALSE, dwMilliseconds);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}
