// Time zones: the rule of the machine's zone for the current year, worked out from the
// time-zone database through the C library, or the rule the process set; and the one pair of
// conversions between UTC and local time, which applies the rule to the moment's own year.
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "TimeCalendar.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

constexpr LONGLONG kTicksPerDay = 86400 * kTicksPerSecond;
constexpr LONGLONG kUnixEpochSeconds = kUnixEpochTicks / kTicksPerSecond;

// t + delta, wrapping instead of overflowing at the ends of the range.
LONGLONG Shift(LONGLONG t, LONGLONG delta) {
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(t) + static_cast<ULONGLONG>(delta));
}

int YearOf(LONGLONG ticks) {
  if (ticks < 0) return 1601;
  return TicksToFields(ticks).wYear;
}

bool HasDaylightSaving(const TIME_ZONE_INFORMATION& zone) {
  return zone.DaylightDate.wMonth != 0 && zone.StandardDate.wMonth != 0;
}

// The local reading at which a rule's transition happens in the given year.
LONGLONG TransitionTicks(const SYSTEMTIME& date, int year) {
  int day = date.wDay;
  if (date.wYear != 0) {
    year = date.wYear;
  } else {
    const int first = DayOfWeek(DayNumber(year, date.wMonth, 1));
    day = 1 + (date.wDayOfWeek - first + 7) % 7 + (date.wDay - 1) * 7;
    while (day > DaysInMonth(year, date.wMonth)) day -= 7;  // 5 = the last in the month
  }
  const LONGLONG seconds = (date.wHour * 60LL + date.wMinute) * 60 + date.wSecond;
  return DayNumber(year, date.wMonth, day) * kTicksPerDay + seconds * kTicksPerSecond +
         date.wMilliseconds * (kTicksPerSecond / 1000);
}

// Whether a moment lies in daylight saving time; both transitions are moments on the same
// scale as t, so a zone of the southern hemisphere (daylight saving over the new year) works.
bool InDaylightPeriod(LONGLONG t, LONGLONG daylightStart, LONGLONG standardStart) {
  if (daylightStart < standardStart) return t >= daylightStart && t < standardStart;
  return t >= daylightStart || t < standardStart;
}

bool ValidRuleDate(const SYSTEMTIME& date) {
  if (date.wYear != 0) {
    LONGLONG ticks;
    return FieldsToTicks(date, ticks);
  }
  return date.wMonth >= 1 && date.wMonth <= 12 && date.wDay >= 1 && date.wDay <= 5 && date.wDayOfWeek <= 6 &&
         date.wHour <= 23 && date.wMinute <= 59 && date.wSecond <= 59 && date.wMilliseconds <= 999;
}

bool ValidZone(const TIME_ZONE_INFORMATION& zone) {
  if (zone.DaylightDate.wMonth == 0 && zone.StandardDate.wMonth == 0) return true;
  return ValidRuleDate(zone.DaylightDate) && ValidRuleDate(zone.StandardDate);
}

// The zone as the C library sees it at a moment (seconds since 1970).
struct Sample {
  bool dst;
  LONG offset;  // seconds east of UTC
  std::string name;
};

Sample SampleAt(LONGLONG unixSeconds) {
  const time_t t = static_cast<time_t>(unixSeconds);
  tm fields{};
  localtime_r(&t, &fields);
  return Sample{fields.tm_isdst > 0, static_cast<LONG>(fields.tm_gmtoff), fields.tm_zone ? fields.tm_zone : ""};
}

// The first second in (before, after] whose daylight state is that of `after`.
LONGLONG FindChange(LONGLONG before, LONGLONG after) {
  const bool target = SampleAt(after).dst;
  while (after - before > 1) {
    const LONGLONG middle = before + (after - before) / 2;
    (SampleAt(middle).dst == target ? after : before) = middle;
  }
  return after;
}

void CopyName(WCHAR (&to)[32], const std::string& from) {
  size_t i = 0;
  for (; i < from.size() && i < 31; ++i) to[i] = static_cast<unsigned char>(from[i]);
  to[i] = 0;
}

// A transition moment as the recurring rule date of its local reading: its weekday and
// which of those it is in the month, 5 when it is the last.
SYSTEMTIME RuleDate(LONGLONG unixSeconds, LONG offset) {
  SYSTEMTIME date = TicksToFields((unixSeconds + offset + kUnixEpochSeconds) * kTicksPerSecond);
  date.wDay = date.wDay + 7 > DaysInMonth(date.wYear, date.wMonth) ? 5 : static_cast<WORD>((date.wDay - 1) / 7 + 1);
  date.wYear = 0;
  date.wMilliseconds = 0;
  return date;
}

TIME_ZONE_INFORMATION ZoneFromDatabase(int year) {
  tzset();
  const LONGLONG begin = DayNumber(year, 1, 1) * 86400 - kUnixEpochSeconds;
  const LONGLONG end = DayNumber(year + 1, 1, 1) * 86400 - kUnixEpochSeconds;
  std::optional<LONGLONG> daylightStart, standardStart;
  Sample standard = SampleAt(end - 1), daylight = standard;
  Sample previous = SampleAt(begin);
  for (LONGLONG t = begin + 86400; t <= end; t += 86400) {
    const Sample current = SampleAt(t);
    if (current.dst != previous.dst) {
      std::optional<LONGLONG>& change = current.dst ? daylightStart : standardStart;
      if (!change) change = FindChange(t - 86400, t);
      (current.dst ? daylight : standard) = current;
      (current.dst ? standard : daylight) = previous;
    }
    previous = current;
  }

  // The database may call the winter time of a zone daylight saving with a negative offset
  // (Europe/Dublin); the platform's standard time is always the one further west.
  if (daylightStart && standardStart && daylight.offset < standard.offset) {
    std::swap(daylight, standard);
    std::swap(daylightStart, standardStart);
  }

  TIME_ZONE_INFORMATION zone{};
  zone.Bias = -standard.offset / 60;
  CopyName(zone.StandardName, standard.name);
  if (!daylightStart || !standardStart) {
    CopyName(zone.DaylightName, standard.name);
    return zone;
  }
  zone.DaylightBias = -(daylight.offset - standard.offset) / 60;
  CopyName(zone.DaylightName, daylight.name);
  zone.DaylightDate = RuleDate(*daylightStart, standard.offset);
  zone.StandardDate = RuleDate(*standardStart, daylight.offset);
  return zone;
}

struct ZoneState {
  std::mutex lock;
  std::optional<TIME_ZONE_INFORMATION> set;  // by SetTimeZoneInformation
  std::optional<TIME_ZONE_INFORMATION> read;  // from the database, for readYear and readKey
  int readYear = 0;
  std::string readKey;
};

ZoneState& state() {
  static ZoneState* s = new ZoneState;  // never destroyed: times are converted during teardown
  return *s;
}

std::atomic<DWORD> g_generation{0};

void ZoneChanged() { g_generation.fetch_add(1, std::memory_order_release); }

int CurrentYear() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return YearOf(static_cast<LONGLONG>(FileTimeToUInt64(now)));
}

TIME_ZONE_INFORMATION CurrentZone() {
  const int year = CurrentYear();
  ZoneState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.set) return *s.set;
  const char* tz = std::getenv("TZ");
  const std::string key = tz ? std::string("TZ=") + tz : std::string();
  if (!s.read || s.readYear != year || s.readKey != key) {
    s.read = ZoneFromDatabase(year);
    s.readYear = year;
    s.readKey = key;
    ZoneChanged();
  }
  return *s.read;
}

LONGLONG ToLocal(const TIME_ZONE_INFORMATION& zone, LONGLONG utc, bool* isDst) {
  const LONGLONG standardBias = (zone.Bias + zone.StandardBias) * kTicksPerMinute;
  const LONGLONG daylightBias = (zone.Bias + zone.DaylightBias) * kTicksPerMinute;
  bool dst = false;
  if (HasDaylightSaving(zone)) {
    const int year = YearOf(Shift(utc, -standardBias));
    dst = InDaylightPeriod(utc, Shift(TransitionTicks(zone.DaylightDate, year), standardBias),
                           Shift(TransitionTicks(zone.StandardDate, year), daylightBias));
  }
  if (isDst) *isDst = dst;
  return Shift(utc, -(dst ? daylightBias : standardBias));
}

LONGLONG ToUtc(const TIME_ZONE_INFORMATION& zone, LONGLONG local, int isDst) {
  bool dst = false;
  if (HasDaylightSaving(zone)) {
    if (isDst >= 0) {
      dst = isDst > 0;
    } else {
      const int year = YearOf(local);
      dst = InDaylightPeriod(local, TransitionTicks(zone.DaylightDate, year),
                             TransitionTicks(zone.StandardDate, year));
    }
  }
  return Shift(local, (zone.Bias + (dst ? zone.DaylightBias : zone.StandardBias)) * kTicksPerMinute);
}

FILETIME TicksToFileTime(LONGLONG ticks) { return UInt64ToFileTime(static_cast<ULONGLONG>(ticks)); }
LONGLONG FileTimeTicks(const FILETIME& ft) { return static_cast<LONGLONG>(FileTimeToUInt64(ft)); }

// Converts checked calendar fields with a zone (the current one when null).
template <class Convert>
BOOL ConvertFields(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* from, LPSYSTEMTIME to, Convert convert) {
  LONGLONG ticks;
  if (!FieldsToTicks(*from, ticks) || (zone && !ValidZone(*zone))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const LONGLONG result = convert(zone ? *zone : CurrentZone(), ticks);
  if (result < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *to = TicksToFields(result);
  return TRUE;
}

}  // namespace

FILETIME UtcToLocal(const TIME_ZONE_INFORMATION& zone, const FILETIME& utc, bool* isDst) {
  return TicksToFileTime(ToLocal(zone, FileTimeTicks(utc), isDst));
}

FILETIME LocalToUtc(const TIME_ZONE_INFORMATION& zone, const FILETIME& local, int isDst) {
  return TicksToFileTime(ToUtc(zone, FileTimeTicks(local), isDst));
}

FILETIME UtcToLocal(const FILETIME& utc, bool* isDst) { return UtcToLocal(CurrentZone(), utc, isDst); }
FILETIME LocalToUtc(const FILETIME& local, int isDst) { return LocalToUtc(CurrentZone(), local, isDst); }

void ReloadTimeZone() {
  ZoneState& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.set.reset();
  s.read.reset();
  ZoneChanged();
}

DWORD TimeZoneGeneration() { return g_generation.load(std::memory_order_acquire); }

}  // namespace vyn

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation) {
  const TIME_ZONE_INFORMATION zone = vyn::CurrentZone();
  *lpTimeZoneInformation = zone;
  if (!vyn::HasDaylightSaving(zone)) return TIME_ZONE_ID_UNKNOWN;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  bool dst = false;
  vyn::UtcToLocal(zone, now, &dst);
  return dst ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

BOOL SetTimeZoneInformation(const TIME_ZONE_INFORMATION* lpTimeZoneInformation) {
  if (!lpTimeZoneInformation || !vyn::ValidZone(*lpTimeZoneInformation)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  vyn::ZoneState& s = vyn::state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.set = *lpTimeZoneInformation;
  vyn::ZoneChanged();
  return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZone, const SYSTEMTIME* lpUniversalTime,
                                     LPSYSTEMTIME lpLocalTime) {
  return vyn::ConvertFields(lpTimeZone, lpUniversalTime, lpLocalTime,
                            [](const TIME_ZONE_INFORMATION& zone, LONGLONG t) { return vyn::ToLocal(zone, t, nullptr); });
}

BOOL TzSpecificLocalTimeToSystemTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                     const SYSTEMTIME* lpLocalTime, LPSYSTEMTIME lpUniversalTime) {
  return vyn::ConvertFields(lpTimeZoneInformation, lpLocalTime, lpUniversalTime,
                            [](const TIME_ZONE_INFORMATION& zone, LONGLONG t) { return vyn::ToUtc(zone, t, -1); });
}
