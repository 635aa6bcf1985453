// Critical sections: a recursive timed mutex built in place inside the user's structure.
#include <chrono>
#include <new>

#include "platform/kernel_sync.h"

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace {
std::recursive_timed_mutex& Lock(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<std::recursive_timed_mutex*>(section->impl));
}

// The timed wait takes the mutex through a call that ThreadSanitizer does not intercept; a
// build with it is told of the acquisition, so that the unlock matches it and the lock orders
// the accesses it guards.
bool TryLockFor(std::recursive_timed_mutex& mutex, DWORD dwMilliseconds) {
#if defined(__SANITIZE_THREAD__)
  void* pHandle = mutex.native_handle();
  __tsan_mutex_pre_lock(pHandle, __tsan_mutex_try_lock);
  const bool bLocked = mutex.try_lock_for(std::chrono::milliseconds(dwMilliseconds));
  __tsan_mutex_post_lock(pHandle, bLocked ? __tsan_mutex_try_lock : __tsan_mutex_try_lock_failed, 0);
  return bLocked;
#else
  return mutex.try_lock_for(std::chrono::milliseconds(dwMilliseconds));
#endif
}
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  new (lpCriticalSection->impl) std::recursive_timed_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
#if defined(__SANITIZE_THREAD__)
  // The mutex's destructor destroys nothing that ThreadSanitizer sees; told here, it takes a
  // later mutex at the same address for a new one, not for this one.
  __tsan_mutex_destroy(Lock(lpCriticalSection).native_handle(), 0);
#endif
  Lock(lpCriticalSection).~recursive_timed_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Lock(lpCriticalSection).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  return Lock(lpCriticalSection).try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection) { Lock(lpCriticalSection).unlock(); }

bool vyn::EnterCriticalSectionFor(LPCRITICAL_SECTION lpCriticalSection, DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    EnterCriticalSection(lpCriticalSection);
    return true;
  }
  return TryLockFor(Lock(lpCriticalSection), dwMilliseconds);
}
