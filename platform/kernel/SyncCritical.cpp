// Critical sections on one futex word. A free section holds 0; a held one its holder's lock id,
// with kWaiters once a thread may sleep on it. An enter that finds the section free takes it with
// one compare-exchange, a leave with nobody waiting gives it back with one exchange; a thread
// that finds it held by another marks the word and sleeps until a leave wakes one sleeper. A
// woken thread takes the section with the mark set, so that its own leave wakes the next.
#include <unistd.h>

#include <chrono>

#include "SyncFutex.h"
#include "platform/kernel_section_inline.h"
#include "platform/kernel_sync.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

// The calling thread's lock id: its kernel thread id, which no other live thread of the system
// has (thread ids stay below 2^22, clear of kWaiters), as the former mutex's owner field held.
// Kept per thread, initial-exec, so that an enter reads it without a call (also the inline one of
// kernel_section_inline.h); 0 until the thread first locks.
constinit thread_local std::uint32_t vyn::section_detail::t_lockId __attribute__((tls_model("initial-exec"))) = 0;

namespace {

using Deadline = std::chrono::steady_clock::time_point;
using vyn::section_detail::kWaiters;
using vyn::section_detail::t_lockId;

[[gnu::noinline, gnu::cold]] std::uint32_t NewLockId() { return static_cast<std::uint32_t>(gettid()) & ~kWaiters; }

std::uint32_t SelfId() {
  if (t_lockId == 0) [[unlikely]]
    t_lockId = NewLockId();
  return t_lockId;
}

// ThreadSanitizer is told of the section as of a recursive mutex at its address, so that the
// lock orders the accesses it guards and misuse is reported; without it, nothing is done.
#if defined(__SANITIZE_THREAD__)
constexpr unsigned kTry = __tsan_mutex_try_lock;
constexpr unsigned kTryFailed = __tsan_mutex_try_lock | __tsan_mutex_try_lock_failed;
void AnnounceCreate(LPCRITICAL_SECTION s) { __tsan_mutex_create(s, __tsan_mutex_write_reentrant); }
void AnnounceDestroy(LPCRITICAL_SECTION s) { __tsan_mutex_destroy(s, 0); }
void BeforeLock(LPCRITICAL_SECTION s, unsigned flags) { __tsan_mutex_pre_lock(s, flags); }
void AfterLock(LPCRITICAL_SECTION s, unsigned flags) { __tsan_mutex_post_lock(s, flags, 0); }
void BeforeUnlock(LPCRITICAL_SECTION s) { __tsan_mutex_pre_unlock(s, 0); }
void AfterUnlock(LPCRITICAL_SECTION s) { __tsan_mutex_post_unlock(s, 0); }
#else
constexpr unsigned kTry = 0;
constexpr unsigned kTryFailed = 0;
void AnnounceCreate(LPCRITICAL_SECTION) {}
void AnnounceDestroy(LPCRITICAL_SECTION) {}
void BeforeLock(LPCRITICAL_SECTION, unsigned) {}
void AfterLock(LPCRITICAL_SECTION, unsigned) {}
void BeforeUnlock(LPCRITICAL_SECTION) {}
void AfterUnlock(LPCRITICAL_SECTION) {}
#endif

// Takes a free section or enters the own one again; false when another thread holds it. `seen`
// is left with the word as found.
bool TryTake(CRITICAL_SECTION& section, std::uint32_t self, std::uint32_t& seen) {
  // Only the holder writes its own id into the word, so a plain read tells a re-entry, which
  // then costs no compare-and-swap.
  seen = section.state.load(std::memory_order_relaxed);
  if ((seen & ~kWaiters) == self) {
    ++section.recursion;
    return true;
  }
  if (seen != 0) return false;
  return section.state.compare_exchange_strong(seen, self, std::memory_order_acquire, std::memory_order_relaxed);
}

// Waits for a section another thread holds, until the deadline (null: none); false when it
// passed. Kept out of line, so that the uncontended enter around it stays short.
[[gnu::noinline]] bool TakeContended(CRITICAL_SECTION& section, std::uint32_t self, std::uint32_t seen, const Deadline* deadline) {
  for (;;) {
    if (seen == 0) {
      if (section.state.compare_exchange_weak(seen, self | kWaiters, std::memory_order_acquire,
                                              std::memory_order_relaxed))
        return true;
      continue;
    }
    if ((seen & kWaiters) == 0 &&
        !section.state.compare_exchange_weak(seen, seen | kWaiters, std::memory_order_relaxed))
      continue;
    if (!vyn::FutexWait(section.state, seen | kWaiters, deadline)) return false;
    seen = section.state.load(std::memory_order_relaxed);
  }
}

// Enters the section, waiting at most the given time when another thread holds it (null: no
// limit); false when the time passed.
bool Take(CRITICAL_SECTION& section, const DWORD* milliseconds) {
  const std::uint32_t self = SelfId();
  std::uint32_t seen;
  if (TryTake(section, self, seen)) return true;
  if (!milliseconds) return TakeContended(section, self, seen, nullptr);
  const Deadline deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(*milliseconds);
  return TakeContended(section, self, seen, &deadline);
}

// A thread that never entered a section has no id yet and holds none.
bool Holds(const CRITICAL_SECTION& section) {
  const std::uint32_t self = t_lockId;
  return self != 0 && (section.state.load(std::memory_order_relaxed) & ~kWaiters) == self;
}

// Leaves the section the calling thread holds.
void Give(CRITICAL_SECTION& section) {
  if (section.recursion != 0) {
    --section.recursion;
    return;
  }
  if (section.state.exchange(0, std::memory_order_release) & kWaiters) vyn::FutexWake(section.state, 1);
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  lpCriticalSection->state.store(0, std::memory_order_relaxed);
  lpCriticalSection->recursion = 0;
  AnnounceCreate(lpCriticalSection);
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { AnnounceDestroy(lpCriticalSection); }

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  BeforeLock(lpCriticalSection, 0);
  Take(*lpCriticalSection, nullptr);
  AfterLock(lpCriticalSection, 0);
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  BeforeLock(lpCriticalSection, kTry);
  std::uint32_t seen;
  const bool bTaken = TryTake(*lpCriticalSection, SelfId(), seen);
  AfterLock(lpCriticalSection, bTaken ? kTry : kTryFailed);
  return bTaken ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  if (!Holds(*lpCriticalSection)) return;
  BeforeUnlock(lpCriticalSection);
  Give(*lpCriticalSection);
  AfterUnlock(lpCriticalSection);
}

bool vyn::EnterCriticalSectionFor(LPCRITICAL_SECTION lpCriticalSection, DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    EnterCriticalSection(lpCriticalSection);
    return true;
  }
  BeforeLock(lpCriticalSection, kTry);
  std::uint32_t seen;
  // A zero time-out only tries: no futex call for a section another thread holds.
  const bool bTaken = dwMilliseconds == 0 ? TryTake(*lpCriticalSection, SelfId(), seen)
                                          : Take(*lpCriticalSection, &dwMilliseconds);
  AfterLock(lpCriticalSection, bTaken ? kTry : kTryFailed);
  return bTaken;
}
