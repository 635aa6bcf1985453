// The clock, calendar conversions and time zones. The system clock is the machine's clock
// plus a process-wide offset that SetSystemTime and SetLocalTime move. The machine's clock
// is changed only through the device's clock command (VYN_CLOCK_COMMAND, else the value
// Command of HKEY_LOCAL_MACHINE\Software\vyn\Clock): a program and its words, run without a
// shell with the new time in UTC as one more word ("2031-01-02T03:04:05Z"); when it ends with
// code 0 within 10 s the offset goes back to zero, otherwise setting the time fails
// (ERROR_TIMEOUT, ERROR_GEN_FAILURE or the start's error) and the clock stays as it was.
// Every conversion between UTC and local time of the layer goes through vyn::UtcToLocal and
// vyn::LocalToUtc.
#pragma once

#include "platform/types.h"

#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu
#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_STANDARD 1u
#define TIME_ZONE_ID_DAYLIGHT 2u

// A zone's rule: UTC = local time + Bias (+ StandardBias or DaylightBias), in minutes. The
// transition dates are local readings (the daylight date in standard time, the standard
// date in daylight time); with wYear 0 they recur each year as the wDay-th (1..4, 5 = last)
// weekday wDayOfWeek of month wMonth. wMonth 0 means the zone has no daylight saving.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
typedef TIME_ZONE_INFORMATION* LPTIME_ZONE_INFORMATION;
typedef TIME_ZONE_INFORMATION* PTIME_ZONE_INFORMATION;

void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
BOOL SetSystemTime(const SYSTEMTIME* lpSystemTime);
BOOL SetLocalTime(const SYSTEMTIME* lpSystemTime);
void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);

// Calendar fields (years 1601..30827) and 100-ns counts since 1601; invalid fields fail with
// ERROR_INVALID_PARAMETER.
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
// Both apply the zone's rule at the moment converted.
BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

// The zone's rule for the current year, from the machine's time-zone database (TZ or
// /etc/localtime), unless SetTimeZoneInformation replaced it for the process.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);
BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* lpTimeZoneInformation);
// A null zone means the current one.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZone, const SYSTEMTIME* lpUniversalTime,
                                     LPSYSTEMTIME lpLocalTime);
BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpLocalTime, LPSYSTEMTIME lpUniversalTime);

namespace vyn {

// The 100-ns count of a FILETIME and back.
inline ULONGLONG FileTimeToUInt64(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME UInt64ToFileTime(ULONGLONG value) {
  return FILETIME{static_cast<DWORD>(value), static_cast<DWORD>(value >> 32)};
}

// The one conversion pair between UTC and local time, with the current zone's rule applied
// to the moment's own year. UtcToLocal tells whether the moment is daylight-saving time.
// LocalToUtc reads the local time as daylight time for isDst > 0, as standard time for 0,
// and by the rule for a negative value (the repeated hour at the end of daylight saving
// then counts as daylight time).
FILETIME UtcToLocal(const FILETIME& utc, bool* isDst = nullptr);
FILETIME LocalToUtc(const FILETIME& local, int isDst = -1);

// The same with a given zone rule.
FILETIME UtcToLocal(const TIME_ZONE_INFORMATION& zone, const FILETIME& utc, bool* isDst = nullptr);
FILETIME LocalToUtc(const TIME_ZONE_INFORMATION& zone, const FILETIME& local, int isDst = -1);

// Reads the machine's zone again (after TZ or /etc/localtime changed) and drops the rule that
// SetTimeZoneInformation put in place.
void ReloadTimeZone();
// A number that changes whenever the zone's rule may have changed (SetTimeZoneInformation,
// ReloadTimeZone, a new TZ or year seen): what was worked out from the rule under one number
// holds while it stands.
DWORD TimeZoneGeneration();
// Puts the system clock back onto the machine's clock.
void ResetClockOffset();

}  // namespace vyn
