/*
 * Checks the calendar side of CLTime: dates to Julian day numbers and back, month lengths, the
 * fields of a reading, conversion to CTime and text output. A CLTime holds the seconds shown by
 * the local clock together with a DST flag, so date fields follow from the count, while GetCTime
 * and the zone name also need the zone. Tests that depend on the zone therefore open a
 * TimeZoneScope before they build a value. Expected results come from fixed tables, gmtime_r and
 * LocalSeconds, which counts a date's seconds without any zone.
 */
#include <gtest/gtest.h>

#include "TimeZoneScope.h"
#include "qvtools/QV_LTime.h"

// JDay answers 0 for a date that does not exist, so a caller has to test for 0 before calculating
// with the result. 2009-03-29 is 14332 days after 1970-01-01: 2440588 + 14332 = 2454920.
TEST(LTimeCalendar, JulianDayNumbers) {
  struct Case {
    int year, month, day;
    DWORD expected;
  } cases[] = {
      {1970, 1, 1, 2440588}, {70, 1, 1, 2440588},  // a two-digit year counts from 1900
      {2000, 2, 29, 2451604}, {2009, 2, 29, 0},     // no 29 February in 2009
      {1900, 2, 29, 0},       {0, 2, 29, 0},        // year 0 is 1900, no leap year
      {2009, 3, 29, 2454920}, {2009, 4, 31, 0},     {2009, 13, 1, 0},
      {2009, 0, 1, 0},        {2009, 1, 0, 0},      {2106, 2, 7, 2490298},
  };
  for (const auto& c : cases) EXPECT_EQ(CLTime::JDay(c.year, c.month, c.day), c.expected) << c.year << "-" << c.month << "-" << c.day;
}

TEST(LTimeCalendar, Jul2GregInvertsJDayAndAgreesWithTheCLibrary) {
  // Every day from 1900 to 2300.
  for (LONGLONG days = -25567; days < 120000; ++days) {
    const time_t t = static_cast<time_t>(days * 86400);
    struct tm g;
    gmtime_r(&t, &g);
    // 2440588 is the Julian day of 1970-01-01, where days is 0.
    const DWORD jd = static_cast<DWORD>(days + 2440588);
    int year, month, day;
    CLTime::Jul2Greg(jd, year, month, day);
    // ASSERT ends the test at the first wrong day; EXPECT could report thousands.
    ASSERT_EQ(year, g.tm_year + 1900) << days;
    ASSERT_EQ(month, g.tm_mon + 1) << days;
    ASSERT_EQ(day, g.tm_mday) << days;
    // JDay takes a year up to 99 as 19xx, so the way back is exact only for later years.
    if (year > 99) {
      ASSERT_EQ(CLTime::JDay(year, month, day), jd) << days;
    }
  }
}

// A year divisible by 100 is a leap year only if 400 divides it too: 2000 is one, 1900 and 2100
// are not. A month outside 1 to 12 has length 0.
TEST(LTimeCalendar, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(CLTime::IsLeapYear(2000));
  EXPECT_TRUE(CLTime::IsLeapYear(2008));
  EXPECT_FALSE(CLTime::IsLeapYear(1900));
  EXPECT_FALSE(CLTime::IsLeapYear(2009));
  EXPECT_FALSE(CLTime::IsLeapYear(2100));
  const short lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) EXPECT_EQ(CLTime::DayWithinMonth(2009, month), lengths[month - 1]);
  EXPECT_EQ(CLTime::DayWithinMonth(2008, 2), 29);
  EXPECT_EQ(CLTime::DayWithinMonth(2008, 0), 0);
  EXPECT_EQ(CLTime::DayWithinMonth(2008, 13), 0);
  EXPECT_TRUE(CLTime::IsValidDay(2008, 2, 29));
  EXPECT_FALSE(CLTime::IsValidDay(2009, 2, 29));
  EXPECT_FALSE(CLTime::IsValidDay(2009, 1, 0));
  EXPECT_FALSE(CLTime::IsValidDay(2009, 1, 32));
}

TEST(LTimeCalendar, FieldsOfAReading) {
  TimeZoneScope zone("UTC");
  struct Case {
    LONGLONG time;
    // The day of the week counts from 1 for Sunday, the day of the year from 0 for 1 January: 29
    // March 2009 is 31 + 28 + 28 = 87.
    short year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
  } cases[] = {
      {0, 1970, 1, 1, 0, 0, 0, 5, 0},                      // a Thursday
      {1238333109, 2009, 3, 29, 13, 25, 9, 1, 87},          // a Sunday
      {1230767999, 2008, 12, 31, 23, 59, 59, 4, 365},       // last day of a leap year
      {2147483648, 2038, 1, 19, 3, 14, 8, 3, 18},           // past the signed 32-bit end
      {4294967296, 2106, 2, 7, 6, 28, 16, 1, 37},           // past the unsigned 32-bit end
      {7258118400, 2200, 1, 1, 0, 0, 0, 4, 0},
  };
  for (const auto& c : cases) {
    const CLTime t(c.time, static_cast<short>(0));
    EXPECT_EQ(t.GetYear(), c.year) << c.time;
    EXPECT_EQ(t.GetMonth(), c.month) << c.time;
    EXPECT_EQ(t.GetDay(), c.day) << c.time;
    EXPECT_EQ(t.GetHour(), c.hour) << c.time;
    EXPECT_EQ(t.GetMinute(), c.minute) << c.time;
    EXPECT_EQ(t.GetSecond(), c.second) << c.time;
    EXPECT_EQ(t.GetDayOfWeek(), c.dayOfWeek) << c.time;
    EXPECT_EQ(t.GetDayOfYear(), c.dayOfYear) << c.time;
    EXPECT_EQ(t.GetDayTime(), (c.hour * 60 + c.minute) * 60 + c.second) << c.time;
    SYSTEMTIME st;
    EXPECT_EQ(t.GetAsSystemTime(st), TRUE);
    // SYSTEMTIME counts weekdays from 0 for Sunday, hence the minus one. A CLTime has whole
    // seconds, so the milliseconds are 0.
    const SYSTEMTIME expected{static_cast<WORD>(c.year), static_cast<WORD>(c.month), static_cast<WORD>(c.dayOfWeek - 1),
                              static_cast<WORD>(c.day),  static_cast<WORD>(c.hour),  static_cast<WORD>(c.minute),
                              static_cast<WORD>(c.second), 0};
    // Comparing raw memory works because SYSTEMTIME is eight WORDs without padding.
    EXPECT_EQ(0, memcmp(&st, &expected, sizeof st)) << c.time;
    // The calendar constructor counts the same seconds, past 2038 and 2106 too.
    EXPECT_EQ(CLTime(c.year, c.month, c.day, c.hour, c.minute, c.second, 0).GetTime(), c.time);
  }
}

TEST(LTimeCalendar, CalendarFieldsOutOfRange) {
  TimeZoneScope zone("UTC");
  // Hour, minute and second are counted as seconds: hour 25 lands on the next day.
  EXPECT_EQ(CLTime(2009, 3, 29, 25, 0, 0, 0).GetTime(), LocalSeconds(2009, 3, 30, 1, 0, 0));
  // The third field is the weekday. 6 is wrong for this Sunday and has no effect, and the 999
  // milliseconds are dropped, not rounded up.
  SYSTEMTIME st{2009, 3, 6, 29, 12, 30, 15, 999};
  EXPECT_EQ(CLTime(st).GetTime(), LocalSeconds(2009, 3, 29, 12, 30, 15));
  // A day that does not exist gives no exception and a value with a defined year.
  CLTime bad(2009, 13, 45, 0, 0, 0, -1);
  EXPECT_FALSE(bad.GetDST());
  EXPECT_EQ(bad.GetCTime().GetTime(), 0);  // the platform cannot represent it
}

TEST(LTimeCalendar, GetCTime) {
  TimeZoneScope zone("Europe/Berlin");
  EXPECT_EQ(CLTime().GetCTime().GetTime(), 0);
  CLTime summer(2040, 7, 1, 12, 0, 0, -1);  // past 2038
  EXPECT_EQ(summer.GetDST(), 1);
  // Noon in summer time is two hours ahead of UTC, which gives 10:00. Request 0 on the next line
  // reads the same noon as standard time, one hour ahead, which gives 11:00.
  EXPECT_EQ(summer.GetCTime(-1).GetTime(), LocalSeconds(2040, 7, 1, 10, 0, 0));
  EXPECT_EQ(summer.GetCTime(0).GetTime(), LocalSeconds(2040, 7, 1, 11, 0, 0));
  CLTime far(3001, 6, 1, 0, 0, 0, 0);  // after the platform's range
  EXPECT_EQ(far.GetCTime().GetTime(), 0);
}

TEST(LTimeCalendar, Format) {
  TimeZoneScope zone("Europe/Berlin");
  const CLTime summer(2009, 7, 4, 9, 5, 7, -1);
  const CLTime winter(2009, 1, 4, 21, 5, 7, -1);
  struct Case {
    // A reference, so the two values have to outlive the table.
    const CLTime& time;
    const char16_t* format;
    const char16_t* expected;
  } cases[] = {
      {summer, u"%Y-%m-%d %H:%M:%S", u"2009-07-04 09:05:07"},
      {summer, u"%a %A %b %B %j %w", u"Sat Saturday Jul July 185 6"},
      {winter, u"%I:%M %p %y", u"09:05 PM 09"},
      {summer, u"%Z", u"CEST"},
      {winter, u"%Z", u"CET"},
      {summer, u"%#Z|%z|%%Z|%%", u"CEST|CEST|%Z|%"},
      {summer, u"", u""},
  };
  // %j counts from 1, unlike GetDayOfYear: 4 July is 181 + 4 = 185. %z gives the zone's name like
  // %Z, not an offset.
  for (const auto& c : cases) EXPECT_EQ(CString(c.time.Format(c.format)), CString(c.expected)) << CStringA(c.format).GetString();
  // 127 characters fit, 128 do not.
  const std::u16string fits(123, u'x');
  // The limit applies to the result, not to the format: 123 + 4 digits are 127. One more character
  // gives an empty string, not a shortened one.
  EXPECT_EQ(summer.Format((fits + u"%Y").c_str()).GetLength(), 127);
  EXPECT_TRUE(summer.Format((fits + u"x%Y").c_str()).IsEmpty());
}

TEST(LTimeCalendar, FromAMomentWithoutLocalReading) {
  TimeZoneScope zone("Europe/Berlin");
  // After 3000 the platform has no local year; the value is standard time, whatever the
  // transitions cached before.
  EXPECT_EQ(cTimeZone.GetDaylightTime(2026).GetDST(), 0);
  // The first moment lies in July 3237 and the second half a year later, so a summer rule applied
  // by mistake would show in the first.
  for (LONGLONG utc : {40000000000LL, 40000000000LL + 180 * 86400}) {
    const CLTime value{CTime(utc)};
    EXPECT_EQ(value.GetTime(), utc + 3600);
    EXPECT_EQ(value.GetDST(), 0);
  }
}
