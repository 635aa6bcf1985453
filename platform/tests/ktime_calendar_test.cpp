/*
 * Checks the conversion between calendar fields and 64-bit counts of 100-ns ticks since 1 January
 * 1601, in both directions. Fixed moments pin the absolute values, refused inputs pin the limits,
 * and a day-by-day walk shows that the two conversions undo each other across a full Gregorian
 * cycle. The last test covers the ordering of two tick counts.
 */
#include <gtest/gtest.h>

#include "systemtime_fields.h"

#include "platform/kernel_threads.h"
#include "platform/winerror.h"

namespace {

TEST(KTimeCalendar, FileTimeAndSystemTimeOnKnownMoments) {
  struct Case {
    SYSTEMTIME fields;
    ULONGLONG ticks;
    WORD dayOfWeek;
  } cases[] = {
      {Fields(1601, 1, 1), 0, 1},
      {Fields(1700, 2, 28, 6), 31291704000000000ull, 0},
      {Fields(1900, 3, 1), 94405824000000000ull, 4},  // 1900 has no leap day
      {Fields(1970, 1, 1), 116444736000000000ull, 4},
      {Fields(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ull, 2},
      {Fields(2024, 12, 31, 23, 59, 59, 999), 133801631999990000ull, 2},
      {Fields(9999, 12, 31, 23, 59, 59, 999), 2650467743999990000ull, 5},
      {Fields(30827, 12, 31, 23, 59, 59, 999), 9223149887999990000ull, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ticks);
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.fields, &ft));
    EXPECT_EQ(ft.dwLowDateTime, static_cast<DWORD>(c.ticks));
    // The count is split into 32-bit halves: 1970-01-01 is 0x019DB1DED53E8000, so the high half is
    // 0x019DB1DE and the low half 0xD53E8000.
    EXPECT_EQ(ft.dwHighDateTime, static_cast<DWORD>(c.ticks >> 32));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    ExpectSameFields(back, c.fields);
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
  }
}

TEST(KTimeCalendar, InvalidFieldsAreRefused) {
  const SYSTEMTIME bad[] = {
      Fields(1600, 12, 31), Fields(30828, 1, 1),      Fields(2000, 0, 1),  Fields(2000, 13, 1),
      Fields(2000, 1, 0),   Fields(2000, 2, 30),      Fields(1900, 2, 29), Fields(2001, 4, 31),
      Fields(2000, 1, 1, 24), Fields(2000, 1, 1, 0, 60), Fields(2000, 1, 1, 0, 0, 60),
      Fields(2000, 1, 1, 0, 0, 0, 1000),
  };
  for (const SYSTEMTIME& st : bad) {
    // Non-zero start values make a write by the refused call visible in the low half.
    FILETIME ft{1, 2};
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << '-' << st.wMonth << '-' << st.wDay;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ft.dwLowDateTime, 1u);  // untouched
  }
  SYSTEMTIME leap = Fields(2000, 2, 29);
  leap.wDayOfWeek = 6;  // the day of the week is not read
  FILETIME ft;
  EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));

  // This is 2^63, the first count that is negative when read as signed. One tick less, tested
  // below, still converts and lands in 30828, a year that the opposite direction refuses.
  const FILETIME beyond{0, 0x80000000u};
  SYSTEMTIME st;
  SetLastError(0);
  EXPECT_FALSE(FileTimeToSystemTime(&beyond, &st));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const FILETIME last{0xFFFFFFFFu, 0x7FFFFFFFu};
  ASSERT_TRUE(FileTimeToSystemTime(&last, &st));
  EXPECT_EQ(st.wYear, 30828);
  EXPECT_EQ(st.wMonth, 9);
  EXPECT_EQ(st.wDay, 14);
}

TEST(KTimeCalendar, EveryDayFollowsTheDayBefore) {
  FILETIME ft{};
  SYSTEMTIME st = Fields(1601, 1, 1);
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  ULONGLONG previous = vyn::FileTimeToUInt64(ft);
  WORD weekday = 1;
  int leapDays = 0;
  // 146400 steps are the 146097 days of 400 years plus 303 more, which ends on 31 October 2001.
  for (int i = 0; i < 400 * 366; ++i) {  // more than 400 years
    const ULONGLONG next = previous + 864000000000ull;
    ft = vyn::UInt64ToFileTime(next);
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
    weekday = (weekday + 1) % 7;
    ASSERT_EQ(st.wDayOfWeek, weekday);
    FILETIME again;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &again));
    ASSERT_EQ(vyn::FileTimeToUInt64(again), next);
    if (st.wMonth == 2 && st.wDay == 29) ++leapDays;
    previous = next;
  }
  EXPECT_EQ(leapDays, 97);  // 1604 to 2000, up to 31 October 2001
}

TEST(KTimeCalendar, CompareFileTime) {
  // a has the larger low half but the smaller high half, so a comparison that started with the low
  // halves would give the wrong sign.
  const FILETIME a{5, 1}, b{4, 2}, c{5, 1};
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &c), 0);
}

}  // namespace
