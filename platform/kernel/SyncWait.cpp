// The wait engine: one lock over every waitable object's state, and per waiter a wake-up word
// the waiter sleeps on (a futex). A thread whose wait cannot be satisfied at once registers with each object it
// waits on; whoever changes an object's state then satisfies the registered waiters it can,
// taking the objects on their behalf, so that an auto-reset event or a semaphore count goes
// only to a thread that is really released and a wait for all takes every object at once.
// A waiter that also watches a descriptor is woken through its thread's eventfd instead, so
// that one poll covers the descriptor and the objects.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <typeinfo>

#include "SyncDescriptorWait.h"
#include "SyncFutex.h"
#include "SyncObjects.h"

namespace vyn {

namespace {

constexpr DWORD kPending = 0xFFFFFFFEu;

// Stores 1 in the word and wakes its sleeper, which may end the word right after the store.
void WakeOne(std::atomic<std::uint32_t>& word) {
  word.store(1, std::memory_order_release);
  FutexWake(word, 1);
}

// The kernel object behind a handle, the current-thread pseudo handle resolved.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
  if (handle == GetCurrentThread()) return ThreadObject::CurrentShared();
  return LookupHandle(handle);
}

// The object as a waitable one, or null. Events are what is waited for most: their exact
// type spares them the general cast.
Waitable* AsWaitable(KernelObject* object) {
  if (object && typeid(*object) == typeid(EventObject)) return static_cast<EventObject*>(object);
  return dynamic_cast<Waitable*>(object);
}

// The objects of one wait, each handle looked up once and the objects kept alive while the
// wait lasts; on the waiting thread's stack, so that a wait takes no heap block.
class WaitObjects {
 public:
  // Delegates, so that a throw on the way still ends the objects held so far.
  WaitObjects(DWORD nCount, const HANDLE* lpHandles) : WaitObjects() {
    for (; count_ < nCount; ++count_)
      new (&held_[count_]) std::shared_ptr<KernelObject>(LookupKernelObject(lpHandles[count_]));
  }
  WaitObjects(const WaitObjects&) = delete;
  WaitObjects& operator=(const WaitObjects&) = delete;
  ~WaitObjects() {
    for (DWORD i = 0; i < count_; ++i) held_[i].~shared_ptr();
  }

  // A mutex shared with other processes among the objects, or null.
  std::shared_ptr<SharedMutexObject> SharedMutex() const {
    for (DWORD i = 0; i < count_; ++i)
      if (auto shared = CastObject<SharedMutexObject>(held_[i])) return shared;
    return nullptr;
  }

  // Takes the objects as waitable ones; false with the last error set for a bad handle, or
  // one object twice in a wait for all.
  bool Resolve(bool waitAll) {
    for (DWORD i = 0; i < count_; ++i) {
      Waitable* object = AsWaitable(held_[i].get());
      if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
      }
      if (waitAll && std::find(objects_, objects_ + i, object) != objects_ + i) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      }
      objects_[i] = object;
    }
    return true;
  }

  // After Resolve.
  Waitable* const* begin() const { return objects_; }
  Waitable* const* end() const { return objects_ + count_; }
  Waitable* operator[](DWORD i) const { return objects_[i]; }
  DWORD size() const { return count_; }

 private:
  WaitObjects() {}

  DWORD count_ = 0;
  Waitable* objects_[MAXIMUM_WAIT_OBJECTS];
  union {
    std::shared_ptr<KernelObject> held_[MAXIMUM_WAIT_OBJECTS];  // the first count_ are alive
  };
};

}  // namespace

struct Waiter {
  Waiter(ThreadObject& t, const WaitObjects& o, bool all) : thread(t), objects(o), waitAll(all) {}
  ThreadObject& thread;
  const WaitObjects& objects;
  bool waitAll;
  DWORD result = kPending;  // written under the engine's lock, before woken
  std::atomic<std::uint32_t> woken{0};
  int wakeFd = -1;  // written instead of waking woken, for a waiter in poll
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

  // Offers the object to its waiters in the order they came. A satisfied waiter detaches
  // itself, which takes out every entry it has in the list (one per time it named the
  // object); the entries before the current one it had are counted back, so that the walk
  // goes on with the next waiter as if over a copy of the list.
  static void Release(Waitable& object) {
    std::vector<Waiter*>& waiters = object.waiters_;
    for (std::size_t i = 0; i < waiters.size();) {
      Waiter* w = waiters[i];
      if (!TrySatisfy(*w)) {
        ++i;
        continue;
      }
      i -= static_cast<std::size_t>(std::count(waiters.begin(), waiters.begin() + static_cast<std::ptrdiff_t>(i), w));
      Detach(*w);
      if (w->wakeFd < 0) {
        WakeOne(w->woken);
      } else {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(w->wakeFd, &one, sizeof one);
      }
    }
  }

  static DWORD Wait(const WaitObjects& objects, bool waitAll, DWORD milliseconds) {
    Waiter w(ThreadObject::Current(), objects, waitAll);
    const bool timed = milliseconds != 0 && milliseconds != INFINITE;
    const auto deadline = timed ? std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)
                                : std::chrono::steady_clock::time_point();
    {
      const std::lock_guard<std::mutex> lock(Lock());
      if (TrySatisfy(w)) return w.result;
      if (milliseconds == 0) return WAIT_TIMEOUT;
      Attach(w);
    }
    // The waiter sleeps outside the lock and does not take it again when woken: the result is
    // there once woken is.
    while (w.woken.load(std::memory_order_acquire) == 0) {
      if (FutexWait(w.woken, 0, timed ? &deadline : nullptr)) continue;
      const std::lock_guard<std::mutex> lock(Lock());
      if (w.result != kPending) return w.result;
      Detach(w);
      return WAIT_TIMEOUT;
    }
    return w.result;
  }

  static DWORD WaitOrDescriptor(const WaitObjects& objects, int fd, short events, DWORD milliseconds) {
    Waiter w(ThreadObject::Current(), objects, false);
    w.wakeFd = ThreadWakeFd();
    if (w.wakeFd < 0) return WAIT_FAILED;
    {
      std::unique_lock<std::mutex> lock(Lock());
      if (TrySatisfy(w)) return w.result;
      Attach(w);
    }
    const short revents = PollPair(fd, events, w.wakeFd, milliseconds);
    std::unique_lock<std::mutex> lock(Lock());
    if (w.result != kPending) {
      // Taken on this thread's behalf: the wake-up was written under the lock, so it is there.
      std::uint64_t count;
      [[maybe_unused]] const ssize_t n = read(w.wakeFd, &count, sizeof count);
      return w.result;
    }
    Detach(w);
    return revents != 0 ? kDescriptorReady : WAIT_TIMEOUT;
  }

 private:
  // The calling thread's eventfd for waits in poll; -1 when none can be made.
  static int ThreadWakeFd() {
    struct Fd {
      int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      ~Fd() {
        if (fd >= 0) close(fd);
      }
    };
    thread_local const Fd wakeFd;
    return wakeFd.fd;
  }

  // Polls the descriptor and the wake-up until either has news or the time passed; the
  // descriptor's events (0 when only the wake-up or the time ended the poll).
  static short PollPair(int fd, short events, int wakeFd, DWORD milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      pollfd items[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
      int timeout = -1;
      if (milliseconds != INFINITE) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
      }
      const int n = poll(items, 2, timeout);
      if (n < 0 && errno == EINTR) continue;
      return n > 0 ? items[0].revents : 0;
    }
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
  std::shared_ptr<KernelObject> object = LookupKernelObject(handle);
  Waitable* waitable = AsWaitable(object.get());
  if (!waitable) return nullptr;
  return std::shared_ptr<Waitable>(std::move(object), waitable);
}

DWORD WaitForObjectsOrDescriptor(DWORD nCount, const HANDLE* lpHandles, int fd, bool bWritable, DWORD dwMilliseconds) {
  if (nCount > MAXIMUM_WAIT_OBJECTS - 1 || (nCount != 0 && !lpHandles) || fd < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  WaitObjects objects(nCount, lpHandles);
  if (objects.SharedMutex()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  if (!objects.Resolve(false)) return WAIT_FAILED;
  const short events = static_cast<short>(POLLIN | (bWritable ? POLLOUT : 0));
  return WaitEngine::WaitOrDescriptor(objects, fd, events, dwMilliseconds);
}

}  // namespace vyn

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds) {
  if (nCount == 0 || nCount > MAXIMUM_WAIT_OBJECTS || !lpHandles) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  vyn::WaitObjects objects(nCount, lpHandles);
  // A mutex shared with other processes is waited for on its own, outside the engine.
  if (auto shared = objects.SharedMutex()) {
    if (nCount == 1) return shared->Wait(dwMilliseconds);
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  if (!objects.Resolve(bWaitAll != FALSE)) return WAIT_FAILED;
  return vyn::WaitEngine::Wait(objects, bWaitAll != FALSE, dwMilliseconds);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  return WaitForMultipleObjects(1, &hHandle, FALSE, dwMilliseconds);
}
