// Test helpers for the time classes: a zone from the machine's time-zone database for the
// length of a scope, and the C library's view of moments in it.
#pragma once

#include <time.h>

#include <cstdlib>
#include <string>

#include "platform/kernel_time.h"
#include "qvtools/QV_LTime.h"

// Sets TZ, makes the platform and cTimeZone read the zone, and restores the old zone after.
class TimeZoneScope {
 public:
  explicit TimeZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      m_hadZone = true;
      m_oldZone = old;
    }
    Apply(zone);
  }
  ~TimeZoneScope() { Apply(m_hadZone ? m_oldZone.c_str() : nullptr); }
  TimeZoneScope(const TimeZoneScope&) = delete;
  TimeZoneScope& operator=(const TimeZoneScope&) = delete;

 private:
  static void Apply(const char* zone) {
    if (zone) {
      setenv("TZ", zone, 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    vyn::ReloadTimeZone();
    cTimeZone = CTimeZoneInformation();
  }

  bool m_hadZone = false;
  std::string m_oldZone;
};

// A UTC moment as the C library reads it in the current zone: local seconds and DST state.
struct GlibcReading {
  LONGLONG local;
  bool dst;
  bool operator==(const GlibcReading&) const = default;
};

inline GlibcReading GlibcLocal(LONGLONG utc) {
  const time_t t = static_cast<time_t>(utc);
  struct tm fields;
  localtime_r(&t, &fields);
  return GlibcReading{utc + fields.tm_gmtoff, fields.tm_isdst > 0};
}

// mktime of local seconds with a DST request.
inline LONGLONG GlibcMktime(LONGLONG local, int isDst) {
  const time_t t = static_cast<time_t>(local);
  struct tm fields;
  gmtime_r(&t, &fields);
  fields.tm_isdst = isDst;
  return mktime(&fields);
}

// Local seconds of a calendar reading, counted as UTC.
inline LONGLONG LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
  struct tm fields {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return timegm(&fields);
}
