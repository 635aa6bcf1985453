// The system clock: the machine's real-time clock plus a process-wide offset. Setting the
// time moves the offset only; the machine's clock is left alone.
#include <time.h>

#include <atomic>

#include "TimeCalendar.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

std::atomic<LONGLONG> g_clockOffset{0};  // ticks added to the machine's clock

LONGLONG MachineTicks() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return kUnixEpochTicks + static_cast<LONGLONG>(now.tv_sec) * kTicksPerSecond + now.tv_nsec / 100;
}

LONGLONG SystemTicks() { return MachineTicks() + g_clockOffset.load(); }

void SetSystemTicks(LONGLONG ticks) { g_clockOffset.store(ticks - MachineTicks()); }

}  // namespace

void ResetClockOffset() { g_clockOffset.store(0); }

}  // namespace vyn

void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  *lpSystemTimeAsFileTime = vyn::UInt64ToFileTime(static_cast<ULONGLONG>(vyn::SystemTicks()));
}

void GetSystemTime(LPSYSTEMTIME lpSystemTime) { *lpSystemTime = vyn::TicksToFields(vyn::SystemTicks()); }

void GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const FILETIME local = vyn::UtcToLocal(now);
  FileTimeToSystemTime(&local, lpSystemTime);
}

BOOL SetSystemTime(const SYSTEMTIME* lpSystemTime) {
  LONGLONG ticks;
  if (!vyn::FieldsToTicks(*lpSystemTime, ticks)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vyn::SetSystemTicks(ticks);
  return TRUE;
}

BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime) {
  FILETIME local;
  if (!SystemTimeToFileTime(lpSystemTime, &local)) return FALSE;
  vyn::SetSystemTicks(static_cast<LONGLONG>(vyn::FileTimeToUInt64(vyn::LocalToUtc(local))));
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  *lpLocalFileTime = vyn::UtcToLocal(*lpFileTime);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  *lpFileTime = vyn::LocalToUtc(*lpLocalFileTime);
  return TRUE;
}
