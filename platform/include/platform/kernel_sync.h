// Synchronisation: waitable kernel objects (events, mutexes, semaphores), the waits on them,
// critical sections and interlocked operations.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/handles.h"
#include "platform/types.h"
#include "platform/winerror.h"

// Results of the wait functions.
#define STATUS_WAIT_0 0x00000000u
#define STATUS_ABANDONED_WAIT_0 0x00000080u
#define WAIT_OBJECT_0 (STATUS_WAIT_0 + 0)
#define WAIT_ABANDONED (STATUS_ABANDONED_WAIT_0 + 0)
#define WAIT_ABANDONED_0 (STATUS_ABANDONED_WAIT_0 + 0)
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// Access rights accepted by the Open functions.
#define SYNCHRONIZE 0x00100000u
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3u)
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTEX_MODIFY_STATE)
#define SEMAPHORE_MODIFY_STATE 0x0002u
#define SEMAPHORE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3u)

namespace vyn {

class ThreadObject;
struct Waiter;

// Base of every kernel object a thread can wait on. All waitable state is guarded by one
// process-wide wait lock, so that a wait on several objects sees and takes them atomically.
class Waitable : public KernelObject {
 public:
  // Whether the object would release the given waiting thread now. Wait lock held.
  virtual bool CanAcquire(const ThreadObject& waiter) const = 0;
  // Takes the object for the released thread (consumes an auto-reset event or a semaphore
  // count, takes a mutex). Returns true when the object was a mutex abandoned by its owner.
  // Wait lock held.
  virtual bool Acquire(ThreadObject& waiter) = 0;

 protected:
  // The wait lock, to be held while the object's state changes.
  static std::unique_lock<std::mutex> LockWaits();
  // Releases the waiters that the object's new state satisfies. Wait lock held.
  void Signalled();

 private:
  friend struct WaitEngine;
  std::vector<Waiter*> waiters_;
};

// An object that is signalled once for good when what it stands for ends (a thread, a process).
class CompletionObject : public Waitable {
 public:
  bool CanAcquire(const ThreadObject& waiter) const override;
  bool Acquire(ThreadObject& waiter) override;
  bool IsComplete() const;

 protected:
  // Marks the object signalled and wakes everything waiting on it; later calls do nothing.
  void Complete();
  void CompleteLocked();  // the same with the wait lock held
  bool IsCompleteLocked() const { return complete_; }

 private:
  bool complete_ = false;
};

// The waitable object behind a handle, or null. Resolves the current-thread pseudo handle.
std::shared_ptr<Waitable> LookupWaitable(HANDLE handle);

}  // namespace vyn

// Waits.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

// Events. Names of events and semaphores are shared within the process, with those of
// mutexes.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState, LPCTSTR lpName);
HANDLE OpenEvent(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
BOOL PulseEvent(HANDLE hEvent);

// Mutexes: recursive, owned by a thread; a mutex whose owner ends is abandoned. A named mutex is
// shared with the user's other processes of the same instance (VYN_INSTANCE) (a holding process that dies abandons it too) and
// can only be waited for alone: with other handles, WaitForMultipleObjects fails with
// ERROR_NOT_SUPPORTED.
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCTSTR lpName);
HANDLE OpenMutex(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

// Semaphores.
HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES lpSemaphoreAttributes, LONG lInitialCount, LONG lMaximumCount,
                       LPCTSTR lpName);
HANDLE OpenSemaphore(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
BOOL ReleaseSemaphore(HANDLE hSemaphore, LONG lReleaseCount, LPLONG lpPreviousCount);

// Critical sections: recursive locks that live inside the user's structure, on one futex word;
// nothing is allocated. Only the functions below and their inline fast paths in
// kernel_section_inline.h touch the fields. A leave by a thread that does not hold the section
// does nothing; waiters are let in in no promised order.
struct CRITICAL_SECTION {
  std::atomic<std::uint32_t> state;  // 0 when free; else the holder's lock id, with the top bit while a thread may sleep
  std::uint32_t recursion;           // the holder's enters beyond its first
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
typedef CRITICAL_SECTION* PCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

namespace vyn {
// Enters the critical section, waiting at most the given time (INFINITE waits without limit).
bool EnterCriticalSectionFor(LPCRITICAL_SECTION lpCriticalSection, DWORD dwMilliseconds);
}  // namespace vyn

// Interlocked operations: sequentially consistent atomic updates of aligned 32-bit values
// and pointers. Increment and Decrement return the new value; Exchange, ExchangeAdd and
// CompareExchange return the old one.
LONG InterlockedIncrement(LONG volatile* lpAddend);
LONG InterlockedDecrement(LONG volatile* lpAddend);
LONG InterlockedExchange(LONG volatile* Target, LONG Value);
LONG InterlockedExchangeAdd(LONG volatile* Addend, LONG Value);
LONG InterlockedCompareExchange(LONG volatile* Destination, LONG Exchange, LONG Comperand);
PVOID InterlockedExchangePointer(PVOID volatile* Target, PVOID Value);
PVOID InterlockedCompareExchangePointer(PVOID volatile* Destination, PVOID Exchange, PVOID Comperand);
