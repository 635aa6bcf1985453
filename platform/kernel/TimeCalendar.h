// Calendar arithmetic shared by the clock and the time-zone sources: moments as 100-ns ticks
// since 1601-01-01, days as day numbers since that date.
#pragma once

#include "platform/kernel_time.h"

namespace vyn {

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kTicksPerMinute = 60 * kTicksPerSecond;
constexpr LONGLONG kUnixEpochTicks = 116444736000000000LL;  // 1970-01-01 00:00:00

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);                 // month 1..12
LONGLONG DayNumber(int year, int month, int day);     // days since 1601-01-01
int DayOfWeek(LONGLONG dayNumber);                    // 0 = Sunday

// Checked fields to ticks; false for a field out of range or a year outside 1601..30827.
bool FieldsToTicks(const SYSTEMTIME& st, LONGLONG& ticks);
// Ticks (0 or more) to fields, with the day of the week.
SYSTEMTIME TicksToFields(LONGLONG ticks);
// False for a FILETIME beyond the signed 64-bit range.
bool FileTimeToTicks(const FILETIME& ft, LONGLONG& ticks);

}  // namespace vyn
