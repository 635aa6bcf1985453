/*
 * Checks how dates, times and locale settings become text in the device's single, US English
 * locale. Two helpers turn the buffer-based format calls into plain strings, with a marker for
 * failure, so tables and single checks can compare accepted and refused input alike. The last test
 * calls GetLocaleInfo directly, because there the returned counts matter as much as the text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel.h"
#include "systemtime_fields.h"

namespace {

// The format call returns 0 on failure, and the marker is returned instead of the unset buffer. A
// null picture selects the locale's own format, which the flags choose.
std::u16string Date(const SYSTEMTIME& st, const char16_t* picture, DWORD flags = 0) {
  char16_t text[80];
  return GetDateFormat(LOCALE_SYSTEM_DEFAULT, flags, &st, picture, text, 80) ? text : u"<failed>";
}

std::u16string Time(const SYSTEMTIME& st, const char16_t* picture, DWORD flags = 0) {
  char16_t text[80];
  return GetTimeFormat(LOCALE_USER_DEFAULT, flags, &st, picture, text, 80) ? text : u"<failed>";
}

}  // namespace

TEST(KLocale, DatesInPicturesAndTheLocaleFormats) {
  const SYSTEMTIME st = Fields(2026, 3, 5, 14, 7, 9);  // a Thursday
  struct Case {
    const char16_t* picture;
    DWORD flags;
    const char16_t* expected;
  } cases[] = {
      {nullptr, DATE_SHORTDATE, u"3/5/2026"},
      {nullptr, DATE_LONGDATE, u"Thursday, March 05, 2026"},
      {u"dd.MM.yy", 0, u"05.03.26"},
      {u"ddd d MMM yyyy", 0, u"Thu 5 Mar 2026"},
      {u"'day' d 'o''clock' ''", 0, u"day 5 o'clock '"},
      {u"yyyy-MM-dd hh", 0, u"2026-03-05 hh"},  // time codes are text in a date picture
  };
  // In the quoted row, the doubled quote inside 'o''clock' gives one quote, and the separate '' at
  // the end gives another.
  for (const auto& c : cases) EXPECT_EQ(Date(st, c.picture, c.flags), c.expected);
  EXPECT_EQ(Date(Fields(2026, 2, 30), u"d"), u"<failed>");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Date(st, u"d", DATE_SHORTDATE), u"<failed>");  // a picture and a format flag
}

TEST(KLocale, TimesWithTheTwelveHourClockAndItsFlags) {
  struct Case {
    SYSTEMTIME st;
    const char16_t* picture;
    DWORD flags;
    const char16_t* expected;
  } cases[] = {
      {Fields(2026, 3, 5, 14, 7, 9), nullptr, 0, u"2:07:09 PM"},
      {Fields(2026, 3, 5, 0, 7, 9), nullptr, 0, u"12:07:09 AM"},
      {Fields(2026, 3, 5, 14, 7, 9), nullptr, TIME_NOSECONDS, u"2:07 PM"},
      {Fields(2026, 3, 5, 14, 7, 9), nullptr, TIME_FORCE24HOURFORMAT, u"14:07:09"},
      {Fields(2026, 3, 5, 9, 5, 1), u"HH:mm:ss", 0, u"09:05:01"},
      {Fields(0, 0, 0, 23, 59, 0), u"h:mm t", 0, u"11:59 P"},  // the date fields are ignored
  };
  // On the twelve-hour clock 14 becomes 2 and 0 becomes 12. A single t prints just the first
  // letter of the AM or PM mark.
  for (const auto& c : cases) EXPECT_EQ(Time(c.st, c.picture, c.flags), c.expected);
  EXPECT_EQ(Time(Fields(2026, 1, 1, 24, 0, 0), nullptr), u"<failed>");
}

TEST(KLocale, InfoFollowsTheBufferRules) {
  char16_t text[16];
  // A size of 0 asks for the length needed, terminator included: "M/d/yyyy" has 8 characters, so
  // 9. That is also why a buffer of 4 is refused below.
  EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 9);
  EXPECT_EQ(GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, text, 16), 9);
  EXPECT_EQ(std::u16string(text), u"M/d/yyyy");
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ITIME, text, 16), 2);
  EXPECT_EQ(std::u16string(text), u"0");  // a 12-hour clock
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY, text, 16), 2);
  EXPECT_EQ(std::u16string(text), u"1");
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY, text, 16), 14);
  EXPECT_EQ(std::u16string(text), u"United States");
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, text, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, text, 16), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
  EXPECT_EQ(GetLocaleInfo(0x0407, LOCALE_SDECIMAL, text, 16), 0);  // only the device's locale
}
