// The system clock: the machine's real-time clock plus a process-wide offset. Setting the
// time moves the offset, unless the device's settings name a clock command: then that
// program sets the machine's clock and the offset goes back to zero. VYN_CLOCK_START, a time
// in UTC as the clock command takes it ("2031-01-02T03:04:05Z"), sets the clock at process
// start, so that a test can run a program across a chosen moment.
#include <time.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "HookCommand.h"
#include "TimeCalendar.h"
#include "platform/kernel_clock.h"
#include "platform/kernel_process.h"
#include "platform/kernel_registry.h"
#include "platform/kernel_sync.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

timespec MachineClock() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

LONGLONG TicksSince1970(LONGLONG seconds, LONG nanoseconds) { return seconds * kTicksPerSecond + nanoseconds / 100; }

LONGLONG MachineTicks() {
  const timespec now = MachineClock();
  return kUnixEpochTicks + TicksSince1970(now.tv_sec, static_cast<LONG>(now.tv_nsec));
}

// What makes the clock read VYN_CLOCK_START now; 0 without it or when it is no such time.
LONGLONG StartOffset() {
  const char* start = std::getenv("VYN_CLOCK_START");
  if (start == nullptr || *start == '\0') return 0;
  unsigned year, month, day, hour, minute, second;
  char zone = 0, rest = 0;
  if (std::sscanf(start, "%4u-%2u-%2uT%2u:%2u:%2u%c%c", &year, &month, &day, &hour, &minute, &second, &zone,
                  &rest) != 7 ||
      zone != 'Z')
    return 0;
  SYSTEMTIME fields{};
  fields.wYear = static_cast<WORD>(year);
  fields.wMonth = static_cast<WORD>(month);
  fields.wDay = static_cast<WORD>(day);
  fields.wHour = static_cast<WORD>(hour);
  fields.wMinute = static_cast<WORD>(minute);
  fields.wSecond = static_cast<WORD>(second);
  LONGLONG ticks;
  return FieldsToTicks(fields, ticks) ? ticks - MachineTicks() : 0;
}

std::atomic<LONGLONG> g_clockOffset{StartOffset()};  // ticks added to the machine's clock

LONGLONG SystemTicks() { return MachineTicks() + g_clockOffset.load(); }

constexpr DWORD kClockCommandWait = 10000;  // ms

// Runs the clock command with the time in UTC as its last word ("2031-01-02T03:04:05Z").
bool SetMachineClock(const std::u16string& command, LONGLONG ticks) {
  const SYSTEMTIME t = TicksToFields(ticks);
  char when[64];
  std::snprintf(when, sizeof when, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
  return RunHookCommand(command, Utf8ToUtf16(when), kClockCommandWait);
}

bool SetSystemTicks(LONGLONG ticks) {
  const std::u16string command = HookCommand("VYN_CLOCK_COMMAND", u"Software\\vyn\\Clock");
  if (command.empty()) {
    g_clockOffset.store(ticks - MachineTicks());
    return true;
  }
  if (!SetMachineClock(command, ticks)) return false;
  g_clockOffset.store(0);
  return true;
}

}  // namespace

void ResetClockOffset() { g_clockOffset.store(0); }

ClockMilliseconds ClockMillisecondsOf(LONGLONG llSeconds, LONG lNanoseconds, LONGLONG llOffsetTicks) {
  if (llOffsetTicks == 0 && llSeconds >= 0) return {llSeconds, static_cast<int>(lNanoseconds / 1000000)};
  const LONGLONG since1970 = TicksSince1970(llSeconds, lNanoseconds) + llOffsetTicks;
  const LONGLONG seconds = since1970 / kTicksPerSecond;
  return {seconds, static_cast<int>(since1970 / (kTicksPerSecond / 1000) - seconds * 1000)};
}

ClockMilliseconds ReadClockMilliseconds() {
  const timespec now = MachineClock();
  return ClockMillisecondsOf(now.tv_sec, static_cast<LONG>(now.tv_nsec), g_clockOffset.load());
}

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
  return vyn::SetSystemTicks(ticks) ? TRUE : FALSE;
}

BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime) {
  FILETIME local;
  if (!SystemTimeToFileTime(lpSystemTime, &local)) return FALSE;
  return vyn::SetSystemTicks(static_cast<LONGLONG>(vyn::FileTimeToUInt64(vyn::LocalToUtc(local)))) ? TRUE : FALSE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  *lpLocalFileTime = vyn::UtcToLocal(*lpFileTime);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  *lpFileTime = vyn::LocalToUtc(*lpLocalFileTime);
  return TRUE;
}
