#include <gtest/gtest.h>

#include <string>

#include "TimeZoneScope.h"
#include "qvtools/QV_TimeFunctions.h"

namespace {

// The UTC moment of a Berlin reading, as the C library reads it.
LONGLONG Berlin(int year, int month, int day, int hour, int minute, int second) {
  return GlibcMktime(LocalSeconds(year, month, day, hour, minute, second), -1);
}

}  // namespace

class TimeFuncText : public ::testing::Test {
 protected:
  TimeZoneScope m_zone{"Europe/Berlin"};
};

TEST_F(TimeFuncText, LeapYearsAndMonthSeconds) {
  EXPECT_TRUE(c_timeChk_if_schaltjahr(2000));
  EXPECT_TRUE(c_timeChk_if_schaltjahr(2008));
  EXPECT_FALSE(c_timeChk_if_schaltjahr(1900));
  EXPECT_FALSE(c_timeChk_if_schaltjahr(2009));
  struct Case {
    LONGLONG moment;
    DWORD seconds;
  } cases[] = {
      {Berlin(2008, 2, 10, 12, 0, 0), 2505600}, {Berlin(2009, 2, 10, 12, 0, 0), 2419200},
      {Berlin(2009, 1, 31, 23, 59, 59), 2678400}, {Berlin(2009, 4, 1, 0, 0, 0), 2592000},
      {Berlin(2040, 2, 1, 0, 0, 0), 2505600},   // past 2038
      {-5, 0},                                   // no local reading
  };
  for (const auto& c : cases) EXPECT_EQ(c_TimeMonatsSek(nullptr, c.moment), c.seconds) << c.moment;
}

TEST_F(TimeFuncText, LocalFieldsAndTheirDstState) {
  struct Case {
    LONGLONG moment;
    SYSTEMTIME expected;
    int dst;
  } cases[] = {
      {Berlin(2009, 3, 29, 14, 5, 9), {2009, 3, 0, 29, 14, 5, 9, 0}, 1},
      {Berlin(2009, 1, 1, 0, 0, 0), {2009, 1, 4, 1, 0, 0, 0, 0}, 0},
      // The two passes of the doubled hour, 00:30 and 01:30 UTC.
      {LocalSeconds(2026, 10, 25, 0, 30, 0), {2026, 10, 0, 25, 2, 30, 0, 0}, 1},
      {LocalSeconds(2026, 10, 25, 1, 30, 0), {2026, 10, 0, 25, 2, 30, 0, 0}, 0},
      {Berlin(2045, 6, 30, 23, 59, 59), {2045, 6, 5, 30, 23, 59, 59, 0}, 1},
      {-1, {}, -1},
      {40000000000, {}, -1},  // after 3000
  };
  for (const auto& c : cases) {
    SYSTEMTIME st;
    memset(&st, 0xAB, sizeof st);
    EXPECT_EQ(dos_ZeitLocalTime(c.moment, &st), c.dst) << c.moment;
    EXPECT_EQ(memcmp(&st, &c.expected, sizeof st), 0) << c.moment;
  }
}

TEST_F(TimeFuncText, MomentsFromTexts) {
  struct Case {
    const char16_t* date;
    const char16_t* time;
    double expected;
    LONG milli;  // -1: not stored
  } cases[] = {
      {u"2009-03-29", u"14:05:09.250", static_cast<double>(Berlin(2009, 3, 29, 14, 5, 9)), 250},
      {u"2009/03/29", u"14-05-09", static_cast<double>(Berlin(2009, 3, 29, 14, 5, 9)), -1},
      {u"2009-12-01 trailing", u"00:00:00,7", static_cast<double>(Berlin(2009, 12, 1, 0, 0, 0)), 7},
      {u"2040-07-01", u"12:00:00", static_cast<double>(Berlin(2040, 7, 1, 12, 0, 0)), -1},
      {u"2009-03-29", u"14:05", 0, -1},     // time text too short: nothing stored
      {u"2009-3-29", u"14:05:09.5", 0, -1},  // date text too short
      {u"2009-13-45", u"14:05:09", 0, -1},   // rejected by the calendar: the failure result
      {u"2009-02-01", u"25:00:00", 0, -1},
      {u"1899-12-31", u"12:00:00", 0, -1},
  };
  for (const auto& c : cases) {
    LONG milli = -1;
    EXPECT_EQ(c_timeGetFTimefromString(nullptr, c.date, c.time, &milli), c.expected)
        << CStringA(c.date).GetString() << " " << CStringA(c.time).GetString();
    EXPECT_EQ(milli, c.milli) << CStringA(c.date).GetString() << " " << CStringA(c.time).GetString();
  }
  EXPECT_EQ(c_timeGetFTimefromString(nullptr, u"2009-03-29", u"14:05:09.250", nullptr),
            static_cast<double>(Berlin(2009, 3, 29, 14, 5, 9)));
  EXPECT_EQ(c_timeGet_Date_Time(nullptr, 2009, 3, 29, 14, 5, 9), Berlin(2009, 3, 29, 14, 5, 9));
  EXPECT_EQ(c_timeGet_Date_Time(nullptr, 2009, 13, 45, 0, 0, 0), 0);
  EXPECT_EQ(c_timeGet_Date_Time(nullptr, 2009, 2, 30, 12, 0, 0), Berlin(2009, 3, 2, 12, 0, 0));  // carried on
}

TEST_F(TimeFuncText, FixedWidthTexts) {
  const LONG morning = static_cast<LONG>(Berlin(2009, 3, 29, 9, 5, 7));
  struct Case {
    LONG moment;
    SHORT milli;
    TCHAR separator;
    const char16_t* time;
    const char16_t* date;
  } cases[] = {
      {morning, 42, u':', u"09:05:07:042", u"2009:03:29"},
      {morning, 42, 0, u"090507042", u"20090329"},
      {morning, -1, u':', u"09:05:07", u"2009:03:29"},
      {morning, 0, u'-', u"09-05-07-000", u"2009-03-29"},
      {static_cast<LONG>(Berlin(2009, 12, 31, 23, 59, 59)), 999, u'.', u"23.59.59.999", u"2009.12.31"},
      {-5, 42, u':', u"", u""},  // no local reading
  };
  for (const auto& c : cases) {
    char16_t buffer[40];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(c_timeGetTime(c.moment, c.milli, buffer, c.separator), TRUE);
    EXPECT_EQ(std::u16string(buffer), std::u16string(c.time)) << c.moment;
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(c_timeGetJulianDate(c.moment, buffer, c.separator), TRUE);
    EXPECT_EQ(std::u16string(buffer), std::u16string(c.date)) << c.moment;
  }
  // -1 is now.
  char16_t buffer[40];
  c_timeGetJulianDate(-1, buffer, u'-');
  EXPECT_EQ(std::u16string(buffer).size(), 10u);
  c_timeGetTime(-1, -1, buffer, 0);
  EXPECT_EQ(std::u16string(buffer).size(), 6u);
}

TEST_F(TimeFuncText, LocaleDateAndTimeTexts) {
  TCHAR text[40];
  const LONGLONG summer = Berlin(2026, 7, 4, 15, 6, 7);
  EXPECT_EQ(c_TimeDatum(text, summer), 8);
  EXPECT_EQ(std::u16string(text), u"7/4/2026");
  EXPECT_EQ(c_TimeZeit(text, summer), 10);
  EXPECT_EQ(std::u16string(text), u"3:06:07 PM");
  EXPECT_EQ(c_TimeDatumZeit(text, Berlin(2026, 12, 24, 0, 30, 0)), 22);
  EXPECT_EQ(std::u16string(text), u"12/24/2026 12:30:00 AM");
}
