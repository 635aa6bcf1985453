/*
 * Checks time zone rules, conversions between UTC and local time, and the process's own clock.
 * Each test picks a zone through TZ and reloads the layer's copy of it, and the fixture restores
 * the environment, zone and clock afterwards. Expected values are written out as text or rule
 * dates, except where the answer depends on today's date; there the C library's view is used.
 * Later tests replace the database zone with a given one and move the clock, then check that
 * resetting brings back the original state.
 */
#include <gtest/gtest.h>

#include "systemtime_fields.h"
#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/kernel_threads.h"
#include "platform/winerror.h"

namespace {

FILETIME Ft(const SYSTEMTIME& st) {
  // EXPECT does not stop the helper, so a refused conversion is reported and a zero time is
  // returned.
  FILETIME ft{};
  EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
  return ft;
}

SYSTEMTIME St(const FILETIME& ft) {
  SYSTEMTIME st{};
  EXPECT_TRUE(FileTimeToSystemTime(&ft, &st));
  return st;
}

// Milliseconds are left out of the text, so comparisons made through it are exact to the second.
std::string Text(const SYSTEMTIME& st) {
  char buf[64];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
           st.wSecond);
  return buf;
}

// Turns the name into a string so that EXPECT_EQ compares characters and not addresses.
std::u16string Name(const WCHAR* name) { return name; }

// Runs a test in a given zone of the machine's database and puts the process's zone back.
class KTimeZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The text is copied because a later setenv may invalidate the pointer from getenv. An empty
    // optional means TZ was not set, which differs from TZ set to an empty string.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    // The C library has to reread TZ after the environment is restored, and the layer reloads
    // after that.
    tzset();
    vyn::ReloadTimeZone();
    vyn::ResetClockOffset();
  }
  // The order matters: set the variable, let the C library read it, then let the layer reload. A
  // test that skipped the reload could go on with the zone of the test before.
  static void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
    vyn::ReloadTimeZone();
  }
  // What the C library says about daylight saving now, to check the zone id against.
  static DWORD ExpectedZoneId() {
    const time_t now = time(nullptr);
    tm fields{};
    localtime_r(&now, &fields);
    // A negative tm_isdst means that the state is unknown, and it counts as standard time here.
    return fields.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
  }

 private:
  std::optional<std::string> saved_;
};

// A yearly rule: day is not a date but the occurrence of the weekday in the month, from 1 to 5,
// where 5 means the last one. {3, 0, 5, 2} is the last Sunday of March at 2:00.
struct RuleDate {
  WORD month, dayOfWeek, day, hour;
};

void ExpectRuleDate(const SYSTEMTIME& date, const RuleDate& expected) {
  // A zero year marks the date as a rule that repeats each year, as opposed to a single fixed day.
  EXPECT_EQ(date.wYear, 0);
  EXPECT_EQ(date.wMonth, expected.month);
  EXPECT_EQ(date.wDayOfWeek, expected.dayOfWeek);
  EXPECT_EQ(date.wDay, expected.day);
  EXPECT_EQ(date.wHour, expected.hour);
  EXPECT_EQ(date.wMinute, 0);
  EXPECT_EQ(date.wSecond, 0);
}

TEST_F(KTimeZone, RulesOfZonesWithDaylightSaving) {
  struct Case {
    const char* tz;
    // Minutes to add to local time to get UTC, so zones east of Greenwich are negative: Berlin has
    // -60 and, with the daylight bias added, -120 in summer.
    LONG bias;
    LONG daylightBias;
    const char16_t* standardName;
    const char16_t* daylightName;
    RuleDate daylightDate;  // in local standard time
    RuleDate standardDate;  // in local daylight time
  } cases[] = {
      {"Europe/Berlin", -60, -60, u"CET", u"CEST", {3, 0, 5, 2}, {10, 0, 5, 3}},
      {"America/New_York", 300, -60, u"EST", u"EDT", {3, 0, 2, 2}, {11, 0, 1, 2}},
      {"Australia/Sydney", -600, -60, u"AEST", u"AEDT", {10, 0, 1, 2}, {4, 0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    UseZone(c.tz);
    TIME_ZONE_INFORMATION zone;
    // The id depends on the day the test runs, so it is compared with the C library's answer and
    // not with a constant.
    EXPECT_EQ(GetTimeZoneInformation(&zone), ExpectedZoneId());
    EXPECT_EQ(zone.Bias, c.bias);
    EXPECT_EQ(zone.StandardBias, 0);
    EXPECT_EQ(zone.DaylightBias, c.daylightBias);
    EXPECT_EQ(Name(zone.StandardName), c.standardName);
    EXPECT_EQ(Name(zone.DaylightName), c.daylightName);
    ExpectRuleDate(zone.DaylightDate, c.daylightDate);
    ExpectRuleDate(zone.StandardDate, c.standardDate);
  }
}

// Zones whose database entry has a negative daylight saving: their winter time (the time
// further west) is the standard time, and daylight saving is ahead of it.
TEST_F(KTimeZone, NegativeDaylightSavingIsReadAsTheWinterStandardTime) {
  struct Case {
    const char* tz;
    const char16_t* standardName;
    const char16_t* daylightName;
    bool daylightInDecember;
  } cases[] = {
      {"Europe/Dublin", u"GMT", u"IST", false},
      {"Africa/Casablanca", u"+00", u"+01", true},  // standard only during Ramadan
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    UseZone(c.tz);
    TIME_ZONE_INFORMATION zone;
    GetTimeZoneInformation(&zone);
    EXPECT_EQ(zone.Bias, 0);
    EXPECT_EQ(zone.DaylightBias, -60);
    EXPECT_EQ(Name(zone.StandardName), c.standardName);
    EXPECT_EQ(Name(zone.DaylightName), c.daylightName);
    // Starts as the opposite of the expected state, so the check fails if the conversion leaves
    // the flag alone.
    bool dst = !c.daylightInDecember;
    const FILETIME december = Ft(Fields(2026, 12, 15, 12));
    // In Casablanca the bias of 0 plus the daylight bias of -60 makes December noon UTC 13:00;
    // Dublin is on standard time then and stays at 12:00.
    EXPECT_EQ(Text(St(vyn::UtcToLocal(december, &dst))), c.daylightInDecember ? "2026-12-15 13:00:00" : "2026-12-15 12:00:00");
    EXPECT_EQ(dst, c.daylightInDecember);
  }
  TIME_ZONE_INFORMATION dublin;
  UseZone("Europe/Dublin");
  GetTimeZoneInformation(&dublin);
  // Both Dublin changes fall at 01:00 UTC, which is 1:00 in standard time in March and 2:00 in
  // daylight time in October.
  ExpectRuleDate(dublin.DaylightDate, {3, 0, 5, 1});
  ExpectRuleDate(dublin.StandardDate, {10, 0, 5, 2});
}

TEST_F(KTimeZone, ZoneWithoutDaylightSaving) {
  UseZone("UTC");
  TIME_ZONE_INFORMATION zone;
  EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(zone.Bias, 0);
  EXPECT_EQ(zone.DaylightBias, 0);
  // A month of zero means that the zone has no change to or from daylight saving.
  EXPECT_EQ(zone.StandardDate.wMonth, 0);
  EXPECT_EQ(zone.DaylightDate.wMonth, 0);
  EXPECT_EQ(Name(zone.StandardName), u"UTC");
  bool dst = true;
  const FILETIME summer = Ft(Fields(2026, 7, 1, 12));
  EXPECT_EQ(Text(St(vyn::UtcToLocal(summer, &dst))), "2026-07-01 12:00:00");
  EXPECT_FALSE(dst);
}

// The rows sit on the last second before a change and on the change itself. In Berlin 00:59:59 UTC
// on 29 March 2026 is 01:59:59, and one second later it is 03:00:00. In October the local clock
// falls from 02:59:59 back to 02:00:00, so an hour repeats and only the dst flag tells its two
// passes apart. Sydney's changes come at 16:00 UTC on the day before the local date.
TEST_F(KTimeZone, UtcToLocalAroundTheTransitions) {
  struct Case {
    const char* tz;
    SYSTEMTIME utc;
    const char* local;
    bool dst;
  } cases[] = {
      {"Europe/Berlin", Fields(2026, 1, 15, 12), "2026-01-15 13:00:00", false},
      {"Europe/Berlin", Fields(2026, 7, 1, 12), "2026-07-01 14:00:00", true},
      {"Europe/Berlin", Fields(2026, 3, 29, 0, 59, 59), "2026-03-29 01:59:59", false},
      {"Europe/Berlin", Fields(2026, 3, 29, 1), "2026-03-29 03:00:00", true},
      {"Europe/Berlin", Fields(2026, 10, 25, 0, 59, 59), "2026-10-25 02:59:59", true},
      {"Europe/Berlin", Fields(2026, 10, 25, 1), "2026-10-25 02:00:00", false},
      {"Europe/Berlin", Fields(2009, 3, 29, 1), "2009-03-29 03:00:00", true},  // the rule in another year
      {"America/New_York", Fields(2026, 3, 8, 6, 59, 59), "2026-03-08 01:59:59", false},
      {"America/New_York", Fields(2026, 3, 8, 7), "2026-03-08 03:00:00", true},
      {"America/New_York", Fields(2026, 11, 1, 5, 59, 59), "2026-11-01 01:59:59", true},
      {"America/New_York", Fields(2026, 11, 1, 6), "2026-11-01 01:00:00", false},
      {"Australia/Sydney", Fields(2026, 1, 15, 0), "2026-01-15 11:00:00", true},
      {"Australia/Sydney", Fields(2026, 7, 15, 0), "2026-07-15 10:00:00", false},
      {"Australia/Sydney", Fields(2026, 4, 4, 15, 59, 59), "2026-04-05 02:59:59", true},
      {"Australia/Sydney", Fields(2026, 4, 4, 16), "2026-04-05 02:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tz) + " " + Text(c.utc));
    UseZone(c.tz);
    bool dst = !c.dst;
    const FILETIME local = vyn::UtcToLocal(Ft(c.utc), &dst);
    EXPECT_EQ(Text(St(local)), c.local);
    EXPECT_EQ(dst, c.dst);
    FILETIME viaApi;
    const FILETIME utc = Ft(c.utc);
    // The API function has to give the same local time as the internal one.
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &viaApi));
    EXPECT_EQ(CompareFileTime(&viaApi, &local), 0);
    // Back to UTC with the daylight state the conversion reported.
    EXPECT_EQ(Text(St(vyn::LocalToUtc(local, dst ? 1 : 0))), Text(c.utc));
  }
}

TEST_F(KTimeZone, LocalToUtcReadsTheRepeatedHourAsDaylightTime) {
  UseZone("Europe/Berlin");
  struct Case {
    SYSTEMTIME local;
    // -1 leaves the choice to the zone's rules and 0 forces standard time. 2:30 on 25 October
    // happens twice: -1 takes the first pass, 00:30 UTC, and 0 the second, 01:30 UTC. On 1 July 0
    // still applies the one-hour standard offset, so 14:00 becomes 13:00 UTC.
    int isDst;
    const char* utc;
  } cases[] = {
      {Fields(2026, 10, 25, 2, 30), -1, "2026-10-25 00:30:00"},
      {Fields(2026, 10, 25, 2, 30), 0, "2026-10-25 01:30:00"},
      {Fields(2026, 10, 25, 3, 0), -1, "2026-10-25 02:00:00"},
      {Fields(2026, 7, 1, 14), -1, "2026-07-01 12:00:00"},
      {Fields(2026, 7, 1, 14), 0, "2026-07-01 13:00:00"},
      {Fields(2026, 1, 1, 0), -1, "2025-12-31 23:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.local));
    EXPECT_EQ(Text(St(vyn::LocalToUtc(Ft(c.local), c.isDst))), c.utc);
  }
  FILETIME utc;
  const FILETIME local = Ft(Fields(2026, 7, 1, 14));
  EXPECT_TRUE(LocalFileTimeToFileTime(&local, &utc));
  EXPECT_EQ(Text(St(utc)), "2026-07-01 12:00:00");
}

TEST_F(KTimeZone, SetTimeZoneInformationOverridesTheDatabase) {
  UseZone("Europe/Berlin");
  TIME_ZONE_INFORMATION india{};
  india.Bias = -330;
  std::u16string name = u"IST";
  // copy writes no terminating null; the zeroed structure supplies it.
  name.copy(india.StandardName, name.size());
  ASSERT_TRUE(SetTimeZoneInformation(&india));

  TIME_ZONE_INFORMATION zone;
  EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(zone.Bias, -330);
  EXPECT_EQ(Name(zone.StandardName), u"IST");
  EXPECT_EQ(Text(St(vyn::UtcToLocal(Ft(Fields(2026, 7, 1, 12))))), "2026-07-01 17:30:00");
  SYSTEMTIME local, utc;
  GetLocalTime(&local);
  GetSystemTime(&utc);
  const LONGLONG difference = static_cast<LONGLONG>(vyn::FileTimeToUInt64(Ft(local))) -
                              static_cast<LONGLONG>(vyn::FileTimeToUInt64(Ft(utc)));
  // 600000000 ticks are one minute. The two clocks are read one after the other, so the difference
  // may miss 330 by a little.
  EXPECT_NEAR(static_cast<double>(difference) / 600000000.0, 330.0, 0.5);  // minutes

  TIME_ZONE_INFORMATION broken = india;
  broken.DaylightDate.wMonth = 13;
  broken.StandardDate.wMonth = 10;
  EXPECT_FALSE(SetTimeZoneInformation(&broken));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Reloading drops the zone that was set by hand and brings back Berlin's bias.
  vyn::ReloadTimeZone();
  GetTimeZoneInformation(&zone);
  EXPECT_EQ(zone.Bias, -60);
}

TEST_F(KTimeZone, ConversionsWithAGivenZone) {
  UseZone("Europe/Berlin");
  TIME_ZONE_INFORMATION newYork{};
  newYork.Bias = 300;
  newYork.DaylightBias = -60;
  newYork.DaylightDate = Fields(0, 3, 2, 2);    // second Sunday of March, 2:00
  newYork.StandardDate = Fields(0, 11, 1, 2);   // first Sunday of November, 2:00
  SYSTEMTIME local, utc;
  const SYSTEMTIME summer = Fields(2026, 7, 1, 12);
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&newYork, &summer, &local));
  // In July the offset is 300 - 60 = 240 minutes, so 12:00 UTC is 8:00 in this zone although the
  // process runs on Berlin time.
  EXPECT_EQ(Text(local), "2026-07-01 08:00:00");
  EXPECT_EQ(local.wDayOfWeek, 3);
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&newYork, &local, &utc));
  EXPECT_EQ(Text(utc), "2026-07-01 12:00:00");
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &summer, &local));  // the current zone
  EXPECT_EQ(Text(local), "2026-07-01 14:00:00");

  const SYSTEMTIME bad = Fields(2026, 2, 30);
  EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &bad, &local));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(KTimeZone, SetLocalTimeMovesTheProcessClockOnly) {
  UseZone("Europe/Berlin");
  const time_t machineBefore = time(nullptr);
  const SYSTEMTIME target = Fields(2030, 6, 15, 10);
  ASSERT_TRUE(SetLocalTime(&target));
  SYSTEMTIME local, utc;
  GetLocalTime(&local);
  GetSystemTime(&utc);
  EXPECT_EQ(local.wYear, 2030);
  EXPECT_EQ(local.wHour, 10);
  EXPECT_LT(local.wMinute * 60 + local.wSecond, 60);
  // Berlin is two hours ahead of UTC in June, so 10:00 local has to read as 8:00 UTC.
  EXPECT_EQ(utc.wHour, 8);
  EXPECT_GE(time(nullptr), machineBefore);  // the machine's clock went on unchanged

  const SYSTEMTIME utcTarget = Fields(2031, 1, 2, 3, 4, 5);
  ASSERT_TRUE(SetSystemTime(&utcTarget));
  GetSystemTime(&utc);
  // Compares down to the minute. The target starts at second 5, which leaves 55 seconds before the
  // text would change.
  EXPECT_EQ(Text(utc).substr(0, 16), "2031-01-02 03:04");
  const SYSTEMTIME bad = Fields(2031, 13, 1);
  EXPECT_FALSE(SetSystemTime(&bad));
  EXPECT_FALSE(SetLocalTime(&bad));

  vyn::ResetClockOffset();
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const LONGLONG seconds = static_cast<LONGLONG>(vyn::FileTimeToUInt64(now) / 10000000) - 11644473600LL;
  EXPECT_NEAR(static_cast<double>(seconds), static_cast<double>(time(nullptr)), 5.0);
}

}  // namespace
