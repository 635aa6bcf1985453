/*
 * Checks times and time spans against fixed counts of UTC seconds: building a time from a local
 * reading, taking it apart again, formatting, arithmetic and the archived bytes. The fixture puts
 * the process in a zone with daylight saving, so the expected numbers can be plain constants. Two
 * tables run in opposite directions, from reading to seconds and from seconds to fields, and share
 * several instants, so they confirm each other. The zone belongs to the whole process, so a change
 * of TZ is followed by a reload before times are read.
 */
#include <gtest/gtest.h>

#include "framework_throws.h"

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/framework_string.h"
#include "platform/kernel_time.h"
#include "platform/text.h"

namespace {

std::string U8(const CString& s) { return vyn::Utf16ToUtf8(s.View()); }

// Every test here runs in Berlin time; the process's zone is put back afterwards.
class FwTime : public testing::Test {
 protected:
  void SetUp() override {
    // The value is copied because setenv may invalidate the pointer getenv returned. An empty
    // optional means TZ was not set at all, which TearDown restores with unsetenv rather than with
    // an empty value.
    if (const char* tz = std::getenv("TZ")) m_oldTz = tz;
    setenv("TZ", "Europe/Berlin", 1);
    vyn::ReloadTimeZone();
  }
  void TearDown() override {
    if (m_oldTz) setenv("TZ", m_oldTz->c_str(), 1);
    else unsetenv("TZ");
    vyn::ReloadTimeZone();
  }

 private:
  std::optional<std::string> m_oldTz;
};

TEST_F(FwTime, LocalReadingsAcrossDaylightSavingChanges) {
  // The dst column says how to read the clock: -1 leaves it to the zone's rule, 1 means summer
  // time, 0 standard time. Noon on 1 July is 10:00 UTC in summer time, but 11:00 UTC when read as
  // standard time, hence the 3600 seconds between those rows.
  struct {
    int y, mo, d, h, mi, s, dst;
    LONGLONG utc;
  } cases[] = {
      {1970, 1, 1, 1, 0, 0, -1, 0},
      {2024, 3, 31, 1, 59, 59, -1, 1711846799},  // the last second of winter time
      {2024, 3, 31, 3, 0, 0, -1, 1711846800},    // the next second, summer time
      {2024, 7, 1, 12, 0, 0, -1, 1719828000},
      {2024, 7, 1, 12, 0, 0, 1, 1719828000},
      {2024, 7, 1, 12, 0, 0, 0, 1719831600},     // read as standard time
      {2024, 10, 27, 2, 30, 0, 1, 1729989000},   // the repeated hour, first pass
      {2024, 10, 27, 2, 30, 0, 0, 1729992600},   // second pass
      {2024, 10, 27, 2, 30, 0, -1, 1729989000},  // the rule takes the first
      {2023, 2, 31, 0, 0, 0, -1, 1677798000},    // carries into 3 March
      {2024, 3, 5, 7, 8, 9, -1, 1709618889},
  };
  for (auto& c : cases) EXPECT_EQ(CTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.dst).GetTime(), c.utc) << c.y << "-" << c.mo << "-" << c.d;
}

TEST_F(FwTime, CalendarFieldsAreLocal) {
  // Days of the week count from 1 for Sunday, so Thursday 1 January 1970 is 5. The two October
  // rows show the same clock reading an hour apart; only isdst tells them apart.
  struct {
    LONGLONG utc;
    int y, mo, d, h, mi, s, dow, isdst;
  } cases[] = {
      {0, 1970, 1, 1, 1, 0, 0, 5, 0},
      {1711846799, 2024, 3, 31, 1, 59, 59, 1, 0},
      {1711846800, 2024, 3, 31, 3, 0, 0, 1, 1},
      {1719828000, 2024, 7, 1, 12, 0, 0, 2, 1},
      {1729989000, 2024, 10, 27, 2, 30, 0, 1, 1},
      {1729992600, 2024, 10, 27, 2, 30, 0, 1, 0},
      {1735685999, 2024, 12, 31, 23, 59, 59, 3, 0},
  };
  for (auto& c : cases) {
    CTime t(c.utc);
    EXPECT_EQ(t.GetYear(), c.y) << c.utc;
    EXPECT_EQ(t.GetMonth(), c.mo) << c.utc;
    EXPECT_EQ(t.GetDay(), c.d) << c.utc;
    EXPECT_EQ(t.GetHour(), c.h) << c.utc;
    EXPECT_EQ(t.GetMinute(), c.mi) << c.utc;
    EXPECT_EQ(t.GetSecond(), c.s) << c.utc;
    EXPECT_EQ(t.GetDayOfWeek(), c.dow) << c.utc;
    struct tm tm;
    // A fatal check, because tm is uninitialised and holds nothing to compare if the call fails.
    ASSERT_EQ(t.GetLocalTm(&tm), &tm);
    EXPECT_EQ(tm.tm_isdst, c.isdst) << c.utc;
  }
  struct tm gmt;
  // 23:59:59 in winter time is 22:59:59 UTC. tm_yday counts from 0, so 365 is the last day of a
  // leap year.
  ASSERT_NE(CTime(1735685999).GetGmtTm(&gmt), nullptr);
  EXPECT_EQ(gmt.tm_hour, 22);
  EXPECT_EQ(gmt.tm_yday, 365);
  EXPECT_EQ(gmt.tm_isdst, 0);

  SYSTEMTIME st;
  ASSERT_TRUE(CTime(1719828000).GetAsSystemTime(st));
  EXPECT_EQ(st.wYear, 2024);
  EXPECT_EQ(st.wMonth, 7);
  // SYSTEMTIME counts days of the week from 0 for Sunday, so this Monday is 1 here where
  // GetDayOfWeek gives 2.
  EXPECT_EQ(st.wDayOfWeek, 1);
  EXPECT_EQ(st.wDay, 1);
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wMilliseconds, 0);
}

TEST_F(FwTime, OtherSourcesAndOutOfRangeValues) {
  // The third field is the day of the week. It says Sunday for what is a Monday, and the 500
  // milliseconds are extra too; neither changes the result.
  SYSTEMTIME st{2024, 7, 0, 1, 12, 0, 0, 500};
  EXPECT_EQ(CTime(st).GetTime(), 1719828000);
  // A year this early in a SYSTEMTIME gives time 0, while the constructor taking separate fields
  // throws for 1899 below.
  SYSTEMTIME old{1800, 1, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(CTime(old).GetTime(), 0);
  // A FILETIME counts units of 100 ns from 1601, so the seconds are multiplied by 10000000 and the
  // distance from 1601 to 1970 is added.
  FILETIME ft = vyn::UInt64ToFileTime(1719828000ull * 10000000 + 116444736000000000ull);
  EXPECT_EQ(CTime(ft).GetTime(), 1719828000);

  // Each field is checked against its own range, not against the month's length: day 0 is refused,
  // while 31 February is accepted and carries into March.
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CTime(2024, 13, 1, 0, 0, 0); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CTime(2024, 1, 0, 0, 0, 0); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CTime(2024, 1, 1, 24, 0, 0); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CTime(1899, 1, 1, 0, 0, 0); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([] { CTime(1970, 1, 1, 0, 30, 0); }));  // 23:30 UTC the day before

  // A negative time can be held but not broken down: the pointer getters give null, the year 0,
  // the hour -1 and the formatted text is empty.
  CTime bad(-1);
  struct tm tm;
  EXPECT_EQ(bad.GetLocalTm(&tm), nullptr);
  EXPECT_EQ(bad.GetGmtTm(&tm), nullptr);
  EXPECT_EQ(bad.GetYear(), 0);
  EXPECT_EQ(bad.GetHour(), -1);
  EXPECT_TRUE(bad.Format(u"%Y").IsEmpty());
  // The last second of the year 3000 in UTC is the upper limit; one second more gives null.
  EXPECT_EQ(CTime(32535215999).GetGmtTm(&tm), &tm);
  EXPECT_EQ(CTime(32535216000).GetGmtTm(&tm), nullptr);

  FILETIME before, after;
  GetSystemTimeAsFileTime(&before);
  CTime now = CTime::GetCurrentTime();
  GetSystemTimeAsFileTime(&after);
  // Two readings of the system clock bracket the current time. Dividing cuts all of them to whole
  // seconds, so equal values are allowed at both ends.
  EXPECT_GE(now.GetTime(), static_cast<LONGLONG>((vyn::FileTimeToUInt64(before) - 116444736000000000ull) / 10000000));
  EXPECT_LE(now.GetTime(), static_cast<LONGLONG>((vyn::FileTimeToUInt64(after) - 116444736000000000ull) / 10000000));
}

TEST_F(FwTime, FormatsWithTheCLocaleCodes) {
  const CTime t(1709618889);  // Tuesday 2024-03-05 07:08:09 CET
  // The # flag drops leading zeros, and turns %c and %x into the long date. Day 65 is 31 + 29 + 5.
  // %U counts weeks from the first Sunday and %W from the first Monday; 2024 began on a Monday, so
  // they differ, 09 against 10. An unknown code or a lone % at the end empties the whole result.
  struct {
    const char16_t* format;
    const char* expected;
  } cases[] = {
      {u"%Y-%m-%d %H:%M:%S", "2024-03-05 07:08:09"},
      {u"%#d.%#m.%#y %#H:%#M:%#S %#j", "5.3.24 7:8:9 65"},
      {u"%a %A %b %B", "Tue Tuesday Mar March"},
      {u"%j|%I %p|%y|%w|%U|%W", "065|07 AM|24|2|09|10"},
      {u"%c", "03/05/24 07:08:09"},
      {u"%#c", "Tuesday, March 05, 2024 07:08:09"},
      {u"%x|%#x|%X|%%", "03/05/24|Tuesday, March 05, 2024|07:08:09|%"},
      {u"%Q", ""},
      {u"abc%", ""},
  };
  for (auto& c : cases) EXPECT_EQ(U8(t.Format(c.format)), c.expected) << c.expected;
  // Noon is hour 12 on the twelve-hour clock, not 0.
  EXPECT_EQ(U8(CTime(1719828000).Format(u"%I:%M %p %#I")), "12:00 PM 12");
  EXPECT_EQ(U8(CTime(1719828000).FormatGmt(u"%H:%M %d")), "10:00 01");
  EXPECT_EQ(U8(CTime(1735685999).Format(u"%j %U %W")), "366 52 53");

  TIME_ZONE_INFORMATION tzi;
  GetTimeZoneInformation(&tzi);
  // Both %Z and %z give the zone's name, and the time being formatted picks it: July takes the
  // daylight name, March the standard one.
  EXPECT_EQ(CTime(1719828000).Format(u"%Z").View(), vyn::WideView(tzi.DaylightName));
  EXPECT_EQ(CTime(1709618889).Format(u"%z").View(), vyn::WideView(tzi.StandardName));

  // A result of 127 characters is the longest; one more gives an empty string, not a shortened
  // one.
  std::u16string longest(127, u'x');
  EXPECT_EQ(t.Format(longest.c_str()).GetLength(), 127);
  EXPECT_TRUE(t.Format((longest + u"x").c_str()).IsEmpty());
}

TEST_F(FwTime, SpansAndArithmetic) {
  CTimeSpan span(3, 4, 5, 6);
  // 3 * 86400 + 4 * 3600 + 5 * 60 + 6 = 273906. The plain getters give what is left after the
  // larger units, the total ones the whole span: 4 hours against 3 * 24 + 4 = 76.
  EXPECT_EQ(span.GetTotalSeconds(), 273906);
  EXPECT_EQ(span.GetDays(), 3);
  EXPECT_EQ(span.GetHours(), 4);
  EXPECT_EQ(span.GetTotalHours(), 76);
  EXPECT_EQ(span.GetMinutes(), 5);
  EXPECT_EQ(span.GetTotalMinutes(), 4565);
  EXPECT_EQ(span.GetSeconds(), 6);
  // An unknown code in a span's format vanishes and the rest stays, unlike in a time's format.
  EXPECT_EQ(U8(span.Format(u"%D days %H:%M:%S %% %X.")), "3 days 04:05:06 % .");
  // -3661 seconds is minus one hour, one minute and one second, and each part keeps the sign.
  EXPECT_EQ(U8(CTimeSpan(-3661).Format(u"%H:%M:%S")), "-1:-1:-1");

  CTime saturday(2024, 3, 30, 12, 0, 0);
  CTime sunday = saturday + CTimeSpan(1, 0, 0, 0);
  EXPECT_EQ(sunday.GetHour(), 13);  // 24 hours later the clock has gone forward
  EXPECT_EQ((sunday - saturday).GetTotalHours(), 24);
  EXPECT_EQ(sunday - CTimeSpan(86400), saturday);
  CTime t = saturday;
  t += CTimeSpan(60);
  EXPECT_GT(t, saturday);
  t -= CTimeSpan(120);
  EXPECT_LT(t, saturday);
  EXPECT_NE(t, saturday);
  EXPECT_GE(CTimeSpan(5), CTimeSpan(5));
  EXPECT_EQ(CTimeSpan(5) + CTimeSpan(6) - CTimeSpan(1), CTimeSpan(10));
}

TEST_F(FwTime, FollowsTheSystemZoneRule) {
  TIME_ZONE_INFORMATION fixed{};
  // Bias is in minutes and is what must be added to local time to get UTC. 10:00 UTC plus 330
  // minutes is 15:30.
  fixed.Bias = -330;  // UTC+5:30, no daylight saving
  ASSERT_TRUE(SetTimeZoneInformation(&fixed));
  CTime t(1719828000);
  EXPECT_EQ(t.GetHour(), 15);
  EXPECT_EQ(t.GetMinute(), 30);
  EXPECT_EQ(CTime(2024, 7, 1, 15, 30, 0).GetTime(), 1719828000);
}

TEST_F(FwTime, ArchiveFormIsSixtyFourBitSeconds) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Eight different bytes make the byte order visible, and -2 shows that the sign fills all
    // eight bytes.
    ar << CTime(0x0102030405060708) << CTimeSpan(-2);
    // Closing writes out what the archive still buffers, so the file has its full length before it
    // is read.
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  EXPECT_EQ(bytes, (std::vector<BYTE>{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 0xFF, 0xFF}));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CTime t;
  CTimeSpan s;
  ar >> t >> s;
  EXPECT_EQ(t.GetTime(), 0x0102030405060708);
  EXPECT_EQ(s.GetTimeSpan(), -2);
}

}  // namespace
