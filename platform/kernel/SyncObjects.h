// The kernel objects behind thread, event, mutex and semaphore handles, and the process's
// table of object names. Shared by the kernel's synchronisation and thread sources.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/kernel_threads.h"

namespace vyn {

class MutexObject;

class ThreadObject : public CompletionObject, public std::enable_shared_from_this<ThreadObject> {
 public:
  ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, SIZE_T stackSize, DWORD suspendCount);
  ~ThreadObject() override;

  DWORD Id() const { return id_; }
  DWORD ExitCode() const { return exitCode_.load(); }
  void SetPendingExitCode(DWORD code) { pendingExitCode_ = code; }

  int CePriority() const { return cePriority_.load(); }
  void SetCePriority(int priority) { cePriority_.store(priority); }

  // Thread start: a thread created suspended starts when its count falls to 0.
  // Both return the previous count, or (DWORD)-1 with the last error set.
  DWORD Resume();
  DWORD Suspend();

  // Records the end of the thread: its exit code, abandons the mutexes it still owns and
  // signals its handle. Called once by the ending thread; later calls do nothing.
  void End(DWORD exitCode);
  void EndWithPendingCode() { End(pendingExitCode_); }

  // Mutexes owned by the thread, kept with the wait lock held.
  std::vector<std::shared_ptr<MutexObject>>& OwnedMutexes() { return owned_; }

  // The calling thread's object; made on first use for threads this layer did not start.
  static ThreadObject& Current();
  static std::shared_ptr<ThreadObject> CurrentShared();

 private:
  bool Start();  // launches the system thread; false with the last error set
  static void* Run(void* self);
  void AbandonOwnedMutexes();

  const DWORD id_;
  LPTHREAD_START_ROUTINE start_;
  LPVOID parameter_;
  SIZE_T stackSize_;

  std::mutex startLock_;
  DWORD suspendCount_;
  bool started_ = false;

  std::atomic<DWORD> exitCode_{STILL_ACTIVE};
  DWORD pendingExitCode_ = 0;  // set by ExitThread on the thread itself
  std::atomic<int> cePriority_{248 + THREAD_PRIORITY_NORMAL};
  std::vector<std::shared_ptr<MutexObject>> owned_;
};

// An object that can carry a name in the process's object namespace; the name is given back
// when the object goes.
class NamedObject : public Waitable {
 public:
  ~NamedObject() override;
  void SetName(std::u16string name) { name_ = std::move(name); }

 private:
  std::u16string name_;
};

class EventObject final : public NamedObject {
 public:
  EventObject(bool manualReset, bool initialState) : manualReset_(manualReset), signalled_(initialState) {}
  bool CanAcquire(const ThreadObject& waiter) const override;
  bool Acquire(ThreadObject& waiter) override;
  void Set();
  void Reset();
  void Pulse();

 private:
  const bool manualReset_;
  bool signalled_;
};

class MutexObject final : public NamedObject, public std::enable_shared_from_this<MutexObject> {
 public:
  bool CanAcquire(const ThreadObject& waiter) const override;
  bool Acquire(ThreadObject& waiter) override;
  // Gives back one level of ownership; false with ERROR_NOT_OWNER for a thread that does not own it.
  bool Release(ThreadObject& caller);
  // The owner ended while holding the mutex. Wait lock held.
  void Abandon();
  // Ownership for the thread that creates the mutex as its initial owner.
  void TakeForCreator(ThreadObject& creator);

 private:
  DWORD owner_ = 0;  // owning thread's id, 0 when free
  DWORD count_ = 0;  // recursion depth of the owner
  bool abandoned_ = false;
};

class SharedSegment;

// A named mutex shared by the user's processes: a process-shared, robust, recursive pthread
// mutex in a small shared segment of the mutex's name. A holder (thread or process) that ends
// without releasing it leaves it abandoned, and the next wait reports WAIT_ABANDONED. Waits on
// it go straight to the pthread mutex, not through the wait engine, so it can only be waited
// for alone.
class SharedMutexObject final : public NamedObject {
 public:
  // Opens the mutex of that name, or creates it when create is set (owned by the calling
  // thread when initialOwner is set). Null with the last error set.
  static std::shared_ptr<SharedMutexObject> Open(const std::u16string& name, bool create, bool initialOwner,
                                                 bool& existed);
  explicit SharedMutexObject(std::shared_ptr<SharedSegment> segment);
  ~SharedMutexObject() override;

  // WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED with the last error set.
  DWORD Wait(DWORD milliseconds);
  // Gives back one level of ownership; false with ERROR_NOT_OWNER for a thread that does not own it.
  bool Release();

  // Never asked: waits on this object do not enter the wait engine.
  bool CanAcquire(const ThreadObject&) const override { return false; }
  bool Acquire(ThreadObject&) override { return false; }

 private:
  std::shared_ptr<SharedSegment> segment_;
};

class SemaphoreObject final : public NamedObject {
 public:
  SemaphoreObject(LONG initialCount, LONG maximumCount) : count_(initialCount), maximum_(maximumCount) {}
  bool CanAcquire(const ThreadObject& waiter) const override;
  bool Acquire(ThreadObject& waiter) override;
  // Adds to the count; false with the last error set when the count is bad or would pass the maximum.
  bool Release(LONG count, LPLONG previous);

 private:
  LONG count_;
  const LONG maximum_;
};

// The object as a T, or null. A final kind is told by its exact type, which costs far less
// than the general cast a kind with derived kinds needs.
template <class T, class Base>
std::shared_ptr<T> CastObject(std::shared_ptr<Base> object) {
  if constexpr (std::is_final_v<T>) {
    if (!object || typeid(*object) != typeid(T)) return nullptr;
    return std::static_pointer_cast<T>(std::move(object));
  } else {
    return std::dynamic_pointer_cast<T>(std::move(object));
  }
}

// The object of a kind behind a handle; null with ERROR_INVALID_HANDLE otherwise.
template <class T>
std::shared_ptr<T> LookupObject(HANDLE handle) {
  auto object = CastObject<T>(LookupWaitable(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Makes an object for a name this process does not know yet; sets existed when the object
// already lived elsewhere (another process); null with the last error set when it fails.
using MakeNamedObject = std::function<std::shared_ptr<NamedObject>(bool& existed)>;

// Creates a named (or unnamed, for a null or empty name) object of kind T with make(), or
// opens the existing one of that name (ERROR_ALREADY_EXISTS); a name held by another kind
// fails with ERROR_INVALID_HANDLE. Returns the new handle.
HANDLE CreateNamedObject(LPCTSTR name, const std::type_info& kind, const MakeNamedObject& make);
// Opens the existing object of kind T; ERROR_FILE_NOT_FOUND for an unknown name. An object
// the process does not know is asked of openElsewhere, when given.
HANDLE OpenNamedObject(LPCTSTR name, const std::type_info& kind, const MakeNamedObject& openElsewhere = nullptr);

}  // namespace vyn
