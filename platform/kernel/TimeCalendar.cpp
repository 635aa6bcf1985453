// Calendar fields and 100-ns counts since 1601 (proleptic Gregorian calendar).
#include "TimeCalendar.h"

#include "platform/calendar.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

constexpr LONGLONG kTicksPerMillisecond = 10000;
constexpr LONGLONG kTicksPerDay = 86400LL * 1000 * kTicksPerMillisecond;
constexpr LONGLONG kDaysFrom1970To1601 = -134774;  // 1601-01-01 counted from 1970-01-01
constexpr ULONGLONG kMaxFileTime = 0x7FFFFFFFFFFFFFFFull;

}  // namespace

// 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table unchecked, so it must be 1..12.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The offset is negative, so subtracting it adds 134774 days: 1970-01-01 is day 134774 and
// 1601-01-01 day 0.
LONGLONG DayNumber(int year, int month, int day) {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDaysFrom1970To1601;
}

int DayOfWeek(LONGLONG dayNumber) {
  // Day 0 gives 1, Monday. The remainder of a negative number is negative, so day -2 gives -1,
  // which the next line turns into 6, Saturday.
  const int w = static_cast<int>((dayNumber + 1) % 7);  // 1601-01-01 was a Monday
  return w < 0 ? w + 7 : w;
}

bool FieldsToTicks(const SYSTEMTIME& st, LONGLONG& ticks) {
  // The month is tested before DaysInMonth uses it as an index, so the order of these tests
  // matters. wDayOfWeek is neither checked nor used. Ticks up to the end of year 30827 still fit
  // the signed 64 bits.
  if (st.wYear < 1601 || st.wYear > 30827 || st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 ||
      st.wDay > DaysInMonth(st.wYear, st.wMonth) || st.wHour > 23 || st.wMinute > 59 || st.wSecond > 59 ||
      st.wMilliseconds > 999)
    return false;
  // 01:02:03.004 becomes 3723004 ms.
  const LONGLONG ms = ((st.wHour * 60LL + st.wMinute) * 60 + st.wSecond) * 1000 + st.wMilliseconds;
  ticks = DayNumber(st.wYear, st.wMonth, st.wDay) * kTicksPerDay + ms * kTicksPerMillisecond;
  return true;
}

SYSTEMTIME TicksToFields(LONGLONG ticks) {
  // Division rounds toward zero, so the split into day and time of day holds only for ticks of 0
  // or more. What is left below a millisecond is dropped.
  const LONGLONG days = ticks / kTicksPerDay;
  LONGLONG ms = (ticks % kTicksPerDay) / kTicksPerMillisecond;
  LONGLONG year;
  unsigned month, day;
  CivilFromDays(days + kDaysFrom1970To1601, year, month, day);
  SYSTEMTIME st;
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wDayOfWeek = static_cast<WORD>(DayOfWeek(days));
  // Fields are peeled off from the smallest unit up, each remainder taken before its division:
  // 3723004 leaves 4 ms, then 3 s, 2 min and 1 h.
  st.wMilliseconds = static_cast<WORD>(ms % 1000);
  ms /= 1000;
  st.wSecond = static_cast<WORD>(ms % 60);
  ms /= 60;
  st.wMinute = static_cast<WORD>(ms % 60);
  st.wHour = static_cast<WORD>(ms / 60);
  return st;
}

bool FileTimeToTicks(const FILETIME& ft, LONGLONG& ticks) {
  const ULONGLONG value = FileTimeToUInt64(ft);
  // Tested while still unsigned, as a larger value would turn negative in the cast.
  if (value > kMaxFileTime) return false;
  ticks = static_cast<LONGLONG>(value);
  return true;
}

}  // namespace vyn

BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  LONGLONG ticks;
  // On failure the caller's structure is left as it was.
  if (!vyn::FileTimeToTicks(*lpFileTime, ticks)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpSystemTime = vyn::TicksToFields(ticks);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  LONGLONG ticks;
  if (!vyn::FieldsToTicks(*lpSystemTime, ticks)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *lpFileTime = vyn::UInt64ToFileTime(static_cast<ULONGLONG>(ticks));
  return TRUE;
}

LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  // Compared unsigned, so values that FileTimeToTicks refuses still sort, after all those it
  // accepts.
  const ULONGLONG a = vyn::FileTimeToUInt64(*lpFileTime1);
  const ULONGLONG b = vyn::FileTimeToUInt64(*lpFileTime2);
  return a < b ? -1 : a > b ? 1 : 0;
}
