/*
 * Feeds typed texts to the entry recognisers and checks the type, number and display format each
 * one yields. HXParseEntry is tried with numbers, dates, times and truth words, and a text it
 * can't place must come back unchanged as HXV_TEXT with an empty format. HXParseNumberEntry is
 * held to a narrower set, and the single recognisers are then called directly, for their return
 * codes and for the buffer limit. Dates are expected as day counts and times as fractions of a
 * day.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel_time.h"
#include "vynor/XtWinLib/hxentry.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

// Days from 1899-12-30 to the first of January of a year between 1901 and 2099, by hand: two
// days to 1900-01-01, 365 a year and one for every fourth year from 1904 on.
double NewYear(int year) { return 2 + (year - 1900) * 365 + (year - 1901) / 4; }

int ThisYear() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wYear;
}

// Every fourth year is enough between 1901 and 2099: 2000 is a leap year, and 1900 and 2100 lie
// outside.
bool Leap(int year) { return year % 4 == 0; }

// For HXV_TEXT the value is not compared; the text itself must come back instead.
struct EntryCase {
  std::u16string text;
  SHORT type;
  double value;
  std::u16string format;
};

TEST(HXEntry, RecognisesTypedAndPastedTexts) {
  const int y = ThisYear();
  const double january = NewYear(y);
  const int february = Leap(y) ? 29 : 28;
  // A date without a year falls in the current one, so 5/24 is 24 May, while 1/2/24 is 2 January
  // 1924: 2 + 24 * 365 + 5 + 1 = 8768. 13/2 puts the day first because 13 can't be a month. 2024/5
  // means the first of May: 45292 + 31 + 29 + 31 + 30 = 45413.
  const EntryCase cases[] = {
      {u"1,5", HXV_NUMBER, 1.5, u"*0.######"},
      {u"15", HXV_INTEGER, 15, u"*0.######"},
      {u"1.2.3", HXV_TEXT, 0, u""},
      {u"(12)", HXV_INTEGER, -12, u"*0.######"},
      {u"12)", HXV_TEXT, 0, u""},
      {u"$ 3.5", HXV_NUMBER, 3.5, u"$*0.######"},
      {u"+2", HXV_INTEGER, 2, u"+*0.######"},
      {u"-0.12345678", HXV_NUMBER, -0.12345678, u"*0.########"},
      {u"1/2", HXV_DATE, january + 1, u"m/d"},
      {u"13/2", HXV_DATE, january + 31 + 12, u"d/m"},
      {u"2024/5", HXV_DATE, 45413, u"yyyy/m"},
      {u"5/24", HXV_DATE, january + 31 + february + 31 + 30 + 23, u"m/d"},
      {u"5/2024", HXV_DATE, 45413, u"m/yyyy"},
      {u"1/2/24", HXV_DATE, 8768, u"m/d/yy"},
      {u"31/12/2023", HXV_DATE, 45291, u"d/m/yyyy"},
      {u"1/2/3/4", HXV_TEXT, 0, u""},
      {u"123456/1", HXV_TEXT, 0, u""},
      {u"9:30", HXV_DATE, 9.5 / 24, u"h:mm"},
      {u"09:30:15", HXV_DATE, (9 * 3600 + 30 * 60 + 15) / 86400.0, u"hh:mm:ss"},
      {u"9:30 pm", HXV_DATE, 21.5 / 24, u"h:mm ap"},
      {u"12:15 am", HXV_DATE, 15 / 1440.0, u"hh:mm ap"},
      {u"12:15 PM", HXV_DATE, 12.25 / 24, u"hh:mm ap"},
      {u"24:00", HXV_TEXT, 0, u""},
      {u"930", HXV_INTEGER, 930, u"*0.######"},
      {u"TRUE", HXV_BOOL, 1, u""},
      {u"Yes", HXV_BOOL, 1, u""},
      {u"no", HXV_BOOL, 0, u""},
      {u"y", HXV_TEXT, 0, u""},
      {u"", HXV_TEXT, 0, u""},
      // Nothing but signs, separators or spaces is kept as typed.
      {u"-", HXV_TEXT, 0, u""},
      {u"$", HXV_TEXT, 0, u""},
      {u" ", HXV_TEXT, 0, u""},
      {u"/5", HXV_TEXT, 0, u""},
      {u"1/", HXV_TEXT, 0, u""},
      {u":", HXV_TEXT, 0, u""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    HXVal v{};
    // Nonzero marks, so that a parser clearing the whole value would be noticed.
    v.param = 7;
    v.col = 3;
    v.row = 4;
    // The old content shows that a text result empties the format too.
    WCHAR format[kHXEntryFormatSize] = u"old";
    EXPECT_EQ(HXParseEntry(c.text.c_str(), &v, format), 0);
    ASSERT_EQ(v.type, c.type);
    if (c.type == HXV_TEXT) {
      const LPCWSTR text = v.data.text;
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::u16string(text), c.text);
    } else {
      // Day fractions such as 9.5 / 24 are inexact in binary; 1e-9 of a day is under a tenth of a
      // millisecond.
      EXPECT_NEAR(v.data.number, c.value, 1e-9);
    }
    EXPECT_EQ(std::u16string(format), c.format);
    EXPECT_EQ(v.param, 7);
    EXPECT_EQ(v.col, 3);
    EXPECT_EQ(v.row, 4);
    HXValEmpty(&v);
  }
}

// $3 and (3) stay texts here, though HXParseEntry takes such forms as numbers.
TEST(HXEntry, NumberEntryKnowsPlainNumbersOnly) {
  const EntryCase cases[] = {
      {u"-2,25", HXV_NUMBER, -2.25, u""}, {u" 42 ", HXV_INTEGER, 42, u""}, {u"$3", HXV_TEXT, 0, u""},
      {u"(3)", HXV_TEXT, 0, u""},         {u"1/2", HXV_TEXT, 0, u""},      {u"yes", HXV_TEXT, 0, u""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    HXVal v{};
    WCHAR format[kHXEntryFormatSize] = u"old";
    EXPECT_EQ(HXParseNumberEntry(c.text.c_str(), &v, format), 0);
    ASSERT_EQ(v.type, c.type);
    if (c.type == HXV_TEXT) {
      const LPCWSTR text = v.data.text;
      EXPECT_EQ(std::u16string(text), c.text);
    } else {
      EXPECT_DOUBLE_EQ(v.data.number, c.value);
    }
    EXPECT_EQ(std::u16string(format), u"");
    HXValEmpty(&v);
  }
}

// Here 0 means not recognised, whereas the entry functions above return 0 for every text. The
// format pointer may be null.
TEST(HXEntry, ARecogniserThatFailsLeavesTheValue) {
  HXVal v{};
  v.type = HXV_INTEGER;
  v.data.number = 5;
  EXPECT_EQ(HXParseNumber(u"abc", nullptr, &v), 0);
  EXPECT_EQ(HXParseDate(u"1/2/3/4", nullptr, &v), 0);
  EXPECT_EQ(HXParseTime(u"9", nullptr, &v), 0);
  EXPECT_EQ(HXParseBool(u"maybe", nullptr, &v), 0);
  EXPECT_EQ(v.type, HXV_INTEGER);
  EXPECT_EQ(double{v.data.number}, 5);
}

// The format grows by one # per decimal beyond six, so 200 decimals must be cut to leave room for
// the terminator.
TEST(HXEntry, LongDecimalsAndFormatsFitTheBuffer) {
  const std::u16string digits = u"0." + std::u16string(200, u'1');
  HXVal v{};
  WCHAR format[kHXEntryFormatSize];
  EXPECT_EQ(HXParseNumber(digits.c_str(), format, &v), 1);
  EXPECT_EQ(std::u16string(format).size(), static_cast<std::size_t>(kHXEntryFormatSize - 1));
  EXPECT_EQ(v.type, HXV_NUMBER);
}

}  // namespace
