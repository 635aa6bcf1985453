/*
 * Checks how HDateTime values are formatted, parsed, range-checked, counted in days and stored in
 * the one-letter subtypes. The format settings are shared by all these calls, so a setter used in
 * one test changes what later calls give, and the fixture resets them around every test. Many
 * checks start from the one moment march5 and compare with literal text or bytes. The local-time
 * forms also depend on the time zone, which their test sets itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TimeZoneScope.h"
#include "vynor/XtWinLib/HDate.h"

namespace {

// The constant 0 fills the byte between the seconds and the milliseconds. It has to be fixed
// because one test compares whole structures with memcmp.
HDateTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return HDateTime{static_cast<SHORT>(y), static_cast<BYTE>(m), static_cast<BYTE>(d), static_cast<BYTE>(h),
                   static_cast<BYTE>(mi), static_cast<BYTE>(s), 0, static_cast<WORD>(ms)};
}

class HDate : public ::testing::Test {
 protected:
  // Resetting both before and after keeps a changed separator or format from reaching another
  // test, whatever order they run in.
  void SetUp() override { HInitFormats(); }
  void TearDown() override { HInitFormats(); }

  // Every call also checks that the returned length matches the text, even when it was cut. The
  // size must not exceed the 64 characters of the buffer.
  static std::u16string Formatted(const HDateTime& r, const char16_t* format, BOOL useSettings = FALSE,
                                  BOOL date = TRUE, BOOL time = TRUE, int size = 64) {
    WCHAR out[64];
    const int n = HDateFormat(&r, format, out, size, useSettings, date, time);
    EXPECT_EQ(n, static_cast<int>(std::u16string(out).size()));
    return out;
  }
  // HDateFormatReduce takes no size, so the buffer must have the full kHEffectiveFormatSize.
  static std::u16string Reduced(const char16_t* user, BOOL date, BOOL time) {
    WCHAR out[kHEffectiveFormatSize];
    HDateFormatReduce(user, date, time, out);
    return out;
  }

  // All the fields differ, so a swapped pair shows up, and hour 13 separates the 12-hour from the
  // 24-hour forms.
  const HDateTime march5 = Date(2024, 3, 5, 13, 7, 9, 45);
};

TEST_F(HDate, FormatsFieldsNamesAndTwelveHours) {
  // A run of letters is used up from the longest known field: ddddd is dddd plus d, giving
  // Dienstag5, and yyy is yy plus a y left as a literal. A backslash keeps the next letter as
  // text, and a bracketed part prints nothing.
  struct Case {
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {u"dd.mm.yyyy hh:mm:ss", u"05.03.2024 13:07:09"},
      {u"d/m/yy", u"5/3/24"},
      {u"ddd, d. mmmm", u"Die, 5. März"},
      {u"dddd mMMM", u"Dienstag MÄRZ"},
      {u"h:mm ap", u"1:07 pm"},
      {u"h:mm AP", u"1:07 PM"},
      {u"hh:mm:ss.ff", u"13:07:09.045"},
      {u"[Tag] d\\d yyy", u" 5d 24y"},
      {u"ddddd", u"Dienstag5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Formatted(march5, c.format), c.text) << std::string(c.format, c.format + 3);

  // The setting replaces only the slash in a format. The points in the next check stay as written.
  HSetDateSep('-');
  EXPECT_EQ(Formatted(march5, u"d/m/yy"), u"5-3-24");
  // Size 6 leaves five characters and the terminator.
  EXPECT_EQ(Formatted(march5, u"dd.mm.yyyy", FALSE, TRUE, TRUE, 6), u"05.03");
}

TEST_F(HDate, AnEmptyFormatUsesTheSettingsAndDropsAMidnightTime) {
  const HDateTime midnight = Date(2024, 3, 5);
  // The time is left out only because it is zero. The same empty format shows it for march5.
  EXPECT_EQ(Formatted(midnight, u""), u"03/05/2024");
  EXPECT_EQ(Formatted(march5, u""), u"03/05/2024 13:07:09");
  EXPECT_EQ(Formatted(march5, nullptr, FALSE, FALSE, TRUE), u"13:07:09");
  EXPECT_EQ(Formatted(march5, u"yyyy", TRUE, TRUE, FALSE), u"2024");
}

TEST_F(HDate, TheEffectiveFormatKeepsWhatTheUserFormatNames) {
  // The user format decides which fields appear, while the settings supply their order, separators
  // and widths. So dd.mm becomes mm/dd, and hh:mm becomes h:mm. Even a yy comes out as a
  // four-digit year.
  struct Case {
    const char16_t* user;
    BOOL date, time;
    const char16_t* effective;
  } cases[] = {
      {u"mm/dd/yy", TRUE, FALSE, u"mm/dd/yyyy"},
      {u"mm/yyyy", TRUE, FALSE, u"mm/yyyy"},
      {u"dd.mm", TRUE, FALSE, u"mm/dd"},
      {u"yy", TRUE, FALSE, u"yyyy"},
      {u"hh:mm", FALSE, TRUE, u"h:mm"},
      {u"ss", FALSE, TRUE, u"ss"},
      {u"dd.mm.yyyy hh:mm", TRUE, TRUE, u"mm/dd/yyyy h:mm"},
      {u"", TRUE, TRUE, u"mm/dd/yyyy h:mm:ss"},
  };
  for (const Case& c : cases) EXPECT_EQ(Reduced(c.user, c.date, c.time), c.effective);

  ASSERT_TRUE(HSetDateFormat(u"DD.MM.YY"));
  EXPECT_EQ(std::u16string(HGetFormats()->dateFormat), u"dd.mm.yy");
  EXPECT_EQ(Reduced(u"dd.mm.yyyy", TRUE, FALSE), u"dd.mm.yyyy");  // the year doubled
  // A date format without a year and a time format with seconds alone are refused, as are a letter
  // or a middle dot as separator.
  EXPECT_FALSE(HSetDateFormat(u"dd.mm"));
  EXPECT_FALSE(HSetTimeFormat(u"ss"));
  EXPECT_FALSE(HSetDateSep('a'));
  EXPECT_FALSE(HSetTimeSep(0x00B7));
  EXPECT_TRUE(HSetTimeSep('.'));
}

TEST_F(HDate, ParsingFollowsTheFormatsLetterCounts) {
  // Fields are read by letter count, so 7/4/98 with its single digits slips out of step. A year of
  // 0 marks a row whose year is not compared.
  struct Case {
    const char16_t* text;
    SHORT year;
    BYTE month, day;
    int valid;
  } cases[] = {
      {u"07/04/98", 1998, 7, 4, 1},
      {u"7/4/98", 0, 7, 31, 0},  // read as day 98
      {u"02/30/2023", 2023, 2, 28, 0},
      {u"02/29/2000", 2000, 2, 29, 1},
      {u"02/29/1900", 1900, 2, 28, 0},
      {u"13/01/2020", 2020, 12, 1, 0},
  };
  for (const Case& c : cases) {
    HDateTime r{};
    // Parsing succeeds even for impossible dates; only HDateCheck judges them. It also repairs
    // them while returning 0: 30 February 2023 becomes the 28th and month 13 becomes 12. The year
    // 2000 is a leap year and 1900 is not.
    EXPECT_EQ(HDateParse(&r, c.text, u"mm/dd/yy", TRUE, FALSE), 1);
    EXPECT_EQ(HDateCheck(&r, TRUE, TRUE, TRUE, TRUE), c.valid) << std::string(c.text, c.text + 5);
    if (c.year) {
      EXPECT_EQ(r.year, c.year);
    }
    EXPECT_EQ(r.month, c.month);
    EXPECT_EQ(r.day, c.day);
  }
  HDateTime r{};
  HDateParse(&r, u"7/4/98", u"mm/dd/yy", TRUE, FALSE);
  // Without HDateCheck the raw day stays in the record.
  EXPECT_EQ(r.day, 98);
  HDateParse(&r, u"1:07:09 pm", u"h:mm:ss ap", FALSE, TRUE);  // the settings have no am/pm field
  EXPECT_EQ(r.hour, 1);
  EXPECT_EQ(r.minute, 7);
  EXPECT_EQ(r.second, 9);
  // Once the settings contain an am/pm field, pm adds twelve to 1, and 12 am becomes hour 0.
  HSetTimeFormat(u"h:mm ap");
  HDateParse(&r, u"1:07 pm", u"h:mm ap", FALSE, TRUE);
  EXPECT_EQ(r.hour, 13);
  HDateParse(&r, u"12:30 am", u"h:mm ap", FALSE, TRUE);
  EXPECT_EQ(r.hour, 0);
  EXPECT_EQ(r.minute, 30);
}

TEST_F(HDate, TimeChecksClampWithFix) {
  HDateTime r = Date(2024, 1, 1, 14, 75, 30);
  // With the first two flags off, the bad minute is reported but kept. With both on, 75 becomes 59
  // and the hour is held to 1 through 12, so 14 becomes 12 and 0 becomes 1. The result is still 0
  // after a repair.
  EXPECT_EQ(HTimeCheck(&r, FALSE, FALSE, TRUE, TRUE, TRUE), 0);
  EXPECT_EQ(r.minute, 75);
  EXPECT_EQ(HTimeCheck(&r, TRUE, TRUE, TRUE, TRUE, TRUE), 0);
  EXPECT_EQ(r.minute, 59);
  EXPECT_EQ(r.hour, 12);
  r.hour = 0;
  EXPECT_EQ(HTimeCheck(&r, TRUE, TRUE, TRUE, FALSE, FALSE), 0);
  EXPECT_EQ(r.hour, 1);
  EXPECT_EQ(HTimeCheck(&r, TRUE, FALSE, TRUE, TRUE, TRUE), 1);
  HDateTime y = Date(2345, 1, 1);
  HDateCheck(&y, TRUE, TRUE, FALSE, FALSE);
  EXPECT_EQ(y.year, 1923);
}

TEST_F(HDate, DayNumbers) {
  EXPECT_EQ(HDateToJulian(2000, 1, 1), 2451545);
  EXPECT_EQ(HDateToJulian(1900, 1, 1), 2415021);
  // These two dates have neighbouring numbers because the calendar jumps from 4 to 15 October
  // 1582.
  EXPECT_EQ(HDateToJulian(1582, 10, 15), 2299161);
  EXPECT_EQ(HDateToJulian(1582, 10, 4), 2299160);
  for (LONG julian : {2415021, 2451545, 2299160, 2299161, 2460375}) {
    int y = 0, m = 0, d = 0;
    HJulianToDate(julian, &y, &m, &d);
    EXPECT_EQ(HDateToJulian(y, m, d), julian);
  }
  int y = 0, m = 0, d = 0;
  HJulianToDate(2415021, &y, &m, &d);
  EXPECT_EQ((std::array<int, 3>{y, m, d}), (std::array<int, 3>{1900, 1, 1}));
  // Hours are not wrapped at 24: 25 hours are 90000000 ms, and the rest adds 62003. Outputs that
  // are not wanted may be null.
  EXPECT_EQ(HTimeToMs(25, 1, 2, 3), 90062003);
  int h = 0, ms = 0;
  HMsToTime(90062003, &h, nullptr, nullptr, &ms);
  EXPECT_EQ(h, 25);
  EXPECT_EQ(ms, 3);
}

// Each subtype's stored bytes, laid by hand, for 5 March 2024 13:07:09.045.
TEST_F(HDate, SubtypesStoreTheirLayouts) {
  struct Case {
    char sub;
    std::vector<BYTE> bytes;
    HDateTime back;
  } cases[] = {
      {'D', {0xE8, 0x07, 3, 5, 13, 7, 9, 0, 45, 0}, march5},
      // day 45354 since 1900, 47229000 ms
      {'Q', {0x2A, 0xB1, 0, 0, 0x48, 0xA8, 0xD0, 0x02}, Date(2024, 3, 5, 13, 7, 9)},
      {'q', {0x2A, 0xB1, 0x13, 0x03}, Date(2024, 3, 5, 13, 7)},
      {'s', {0xE8, 0x07, 3, 0, 5, 0, 13, 0, 7, 0, 9, 0, 45, 0, 0, 0}, march5},
      {'A', {0xAC, 0x29}, Date(2024, 3, 5)},
      {'a', {5, 3, 0xE8, 0x07}, Date(2024, 3, 5)},
      {'d', {0xE8, 0x07, 3, 0, 5, 0}, Date(2024, 3, 5)},
      {'l', {0xB1, 0xD7, 0x34, 0x01}, Date(2024, 3, 5)},
      {'I', {0xED, 0x20}, Date(0, 0, 0, 13, 7, 8)},
      {'i', {13, 7, 9, 4}, Date(0, 0, 0, 13, 7, 9, 40)},
      {'t', {13, 0, 7, 0, 9, 0}, Date(0, 0, 0, 13, 7, 9)},
  };
  for (const Case& c : cases) {
    BYTE stored[16] = {};
    ASSERT_EQ(HDateToTyped(&march5, stored, c.sub), 1) << c.sub;
    EXPECT_EQ(std::vector<BYTE>(stored, stored + c.bytes.size()), c.bytes) << c.sub;
    // The record starts zeroed because fields a subtype does not hold must still be zero in the
    // comparison.
    HDateTime back{};
    ASSERT_EQ(HTypedToDate(&back, c.bytes.data(), c.sub), 1) << c.sub;
    EXPECT_EQ(std::memcmp(&back, &c.back, sizeof back), 0) << c.sub;
  }
  EXPECT_EQ(HDateToTyped(&march5, nullptr, 'D'), 0);
  BYTE any[16];
  EXPECT_EQ(HDateToTyped(&march5, any, 'x'), 0);
}

TEST_F(HDate, TheDoubleFormCountsFrom30December1899AndTheDosFormWraps) {
  const HDateTime start = Date(1900, 1, 1);
  // Day 0 is 30 December 1899, which makes 1 January 1900 day 2. The fraction is the time of day,
  // so 2.5 is noon on that date.
  double u = 0;
  HDateToTyped(&start, &u, 'u');
  EXPECT_EQ(u, 2.0);
  const double noon = 2.5;
  HDateTime back{};
  HTypedToDate(&back, &noon, 'u');
  EXPECT_EQ(back.hour, 12);
  EXPECT_EQ(back.day, 1);

  // The year is kept in seven bits counted from 1980. 1979 is -1, which wraps to 127 and reads
  // back as 1980 + 127 = 2107.
  const HDateTime y1979 = Date(1979, 6, 1);
  WORD dos = 0;
  HDateToTyped(&y1979, &dos, 'A');
  EXPECT_EQ(dos & 0x7F, 127);
  HTypedToDate(&back, &dos, 'A');
  EXPECT_EQ(back.year, 2107);
}

TEST_F(HDate, LocalTimeFormsGoThroughTheZone) {
  // The zone must be set before the first conversion and last until the end of the test. Berlin is
  // one hour ahead of UTC on this date.
  TimeZoneScope zone("Europe/Berlin");
  LONGLONG seconds = 0;
  ASSERT_EQ(HDateToTyped(&march5, &seconds, 'T'), 1);
  EXPECT_EQ(seconds, 1709640429);  // 12:07:09 UTC
  HDateTime back{};
  ASSERT_EQ(HTypedToDate(&back, &seconds, 'T'), 1);
  EXPECT_EQ(back.hour, 13);
  EXPECT_EQ(back.day, 5);

  // The nine numbers follow struct tm: months count from 0, years from 1900, and the day of the
  // year from 0, so 5 March 2024 is 31 + 29 + 4 = 64.
  std::int32_t tm[9] = {};
  ASSERT_EQ(HDateToTyped(&march5, tm, 'm'), 1);
  EXPECT_EQ((std::array<std::int32_t, 9>{tm[0], tm[1], tm[2], tm[3], tm[4], tm[5], tm[6], tm[7], tm[8]}),
            (std::array<std::int32_t, 9>{9, 7, 13, 5, 2, 124, 2, 64, 0}));
  ASSERT_EQ(HTypedToDate(&back, tm, 'm'), 1);
  EXPECT_EQ(back.year, 2024);
  EXPECT_EQ(back.month, 3);

  // Subtype T refuses this early date, so the caller must check the result.
  const HDateTime early = Date(1900, 6, 1);
  EXPECT_EQ(HDateToTyped(&early, &seconds, 'T'), 0);
}

}  // namespace
