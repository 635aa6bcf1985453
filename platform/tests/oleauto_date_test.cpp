/*
 * Checks the conversion between SYSTEMTIME fields and automation dates, which count days from
 * midnight on 30 December 1899 and hold the time of day as a fraction. One table drives both
 * directions, so a date and its fields have to agree. Two further tests cover what a table of
 * whole seconds cannot: rounding that carries into the next day, and refusal of input outside the
 * years 100 to 9999.
 */
#include <gtest/gtest.h>

#include "systemtime_fields.h"

#include "platform/oleauto.h"

namespace {

struct DateCase {
  WORD year, month, day, hour, minute, second;
  double date;
  WORD dayOfWeek;  // 0 = Sunday
};

// The dates before day zero are the hard ones: -1.25 is day -1 plus a quarter of a day, so 06:00
// on 29 December, not 18:00 on the 28th. The last two rows are the ends of the range.
const DateCase kDates[] = {
    {1899, 12, 30, 0, 0, 0, 0.0, 6},
    {1899, 12, 30, 12, 0, 0, 0.5, 6},
    {1900, 1, 1, 0, 0, 0, 2.0, 1},
    {1899, 12, 29, 0, 0, 0, -1.0, 5},
    {1899, 12, 29, 6, 0, 0, -1.25, 5},  // the fraction counts forward from that day's midnight
    {1800, 3, 1, 18, 0, 0, -36463.75, 6},
    {2000, 2, 29, 0, 0, 0, 36585.0, 2},
    {2026, 12, 21, 14, 5, 6, 46377.0 + 50706.0 / 86400.0, 1},
    {9999, 12, 31, 23, 59, 59, 2958465.0 + 86399.0 / 86400.0, 5},
    {100, 1, 1, 0, 0, 0, -657434.0, 5},
};

}  // namespace

TEST(OleautoDate, RoundTripsThroughCalendarFields) {
  for (const DateCase& c : kDates) {
    SYSTEMTIME st = Fields(c.year, c.month, c.day, c.hour, c.minute, c.second, 999);  // milliseconds ignored
    // Starts far from the expected dates, so a call that succeeds without writing is caught.
    double date = 1e9;
    ASSERT_TRUE(SystemTimeToVariantTime(&st, &date)) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_DOUBLE_EQ(date, c.date) << c.year << "-" << c.month << "-" << c.day;

    SYSTEMTIME back{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back)) << c.date;
    EXPECT_EQ(back.wYear, c.year) << c.date;
    EXPECT_EQ(back.wMonth, c.month) << c.date;
    EXPECT_EQ(back.wDay, c.day) << c.date;
    EXPECT_EQ(back.wHour, c.hour) << c.date;
    EXPECT_EQ(back.wMinute, c.minute) << c.date;
    EXPECT_EQ(back.wSecond, c.second) << c.date;
    EXPECT_EQ(back.wMilliseconds, 0) << c.date;
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.date;
  }
}

// Rounding can carry: 1.0 - 0.2 / 86400 is second 86399.8 of day 0, which rounds to 86400 and so
// to midnight of day 1. From -1.9999999 the carry goes forward from day -1 to day 0.
TEST(OleautoDate, RoundsToTheNearestSecond) {
  struct {
    double date;
    WORD year, month, day, hour, minute, second;
  } const cases[] = {
      {0.5 + 0.4 / 86400, 1899, 12, 30, 12, 0, 0},
      {0.5 + 0.6 / 86400, 1899, 12, 30, 12, 0, 1},
      {1.0 - 0.2 / 86400, 1899, 12, 31, 0, 0, 0},
      {-1.0 - 0.9999999, 1899, 12, 30, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SYSTEMTIME st{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &st)) << c.date;
    EXPECT_EQ(st.wYear, c.year) << c.date;
    EXPECT_EQ(st.wMonth, c.month) << c.date;
    EXPECT_EQ(st.wDay, c.day) << c.date;
    EXPECT_EQ(st.wHour, c.hour) << c.date;
    EXPECT_EQ(st.wMinute, c.minute) << c.date;
    EXPECT_EQ(st.wSecond, c.second) << c.date;
  }
}

TEST(OleautoDate, RejectsDatesOutsideTheRangeAndInvalidFields) {
  SYSTEMTIME st{};
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &st));
  EXPECT_FALSE(VariantTimeToSystemTime(2958465.0 + 86399.8 / 86400, &st));  // rounds into the year 10000
  EXPECT_FALSE(VariantTimeToSystemTime(-657435.0, &st));
  // 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000 in kDates has one.
  const SYSTEMTIME invalid[] = {Fields(99, 12, 31),       Fields(10000, 1, 1),      Fields(2026, 13, 1),
                                Fields(2026, 0, 1),       Fields(2026, 1, 0),       Fields(2026, 2, 29),
                                Fields(1900, 2, 29),      Fields(2026, 4, 31),      Fields(2026, 1, 1, 24),
                                Fields(2026, 1, 1, 0, 60), Fields(2026, 1, 1, 0, 0, 60)};
  for (SYSTEMTIME fields : invalid) {
    double date = 0;
    EXPECT_FALSE(SystemTimeToVariantTime(&fields, &date)) << fields.wYear << "-" << fields.wMonth << "-" << fields.wDay;
  }
}
