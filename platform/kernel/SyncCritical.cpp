// Critical sections: a recursive timed mutex built in place inside the user's structure.
#include <chrono>
#include <new>

#include "platform/kernel_sync.h"

namespace {
std::recursive_timed_mutex& Lock(LPCRITICAL_SECTION section) {
  return *std::launder(reinterpret_cast<std::recursive_timed_mutex*>(section->impl));
}
}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
  new (lpCriticalSection->impl) std::recursive_timed_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION lpCriticalSection) {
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
  return Lock(lpCriticalSection).try_lock_for(std::chrono::milliseconds(dwMilliseconds));
}
