/*
 * Tests the date and time picker by setting times through messages, then editing them with
 * injected keys and clicks. The parent records each DTN_DATETIMECHANGE, so a test can compare the
 * time read back with the one that was announced. Only edits by the user are announced; times set
 * by message are not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Key;
using uictl_cc_test::Parent;

SYSTEMTIME Time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  return st;
}

// Returns the picker's time and, if asked, the GDT code that tells whether there is one; with
// GDT_NONE the fields mean nothing.
SYSTEMTIME Get(HWND picker, DWORD* result = nullptr) {
  SYSTEMTIME st{};
  const DWORD r = DateTime_GetSystemtime(picker, &st);
  if (result) *result = r;
  return st;
}

void ExpectDate(const SYSTEMTIME& st, int year, int month, int day) {
  EXPECT_EQ(st.wYear, year);
  EXPECT_EQ(st.wMonth, month);
  EXPECT_EQ(st.wDay, day);
}

// A picker on a parent that keeps every DTN_DATETIMECHANGE.
struct PickerFixture {
  explicit PickerFixture(DWORD style, const char16_t* format) {
    parent.onNotify = [this](NMHDR* h) -> LRESULT {
      // Copies the whole structure, because the sender's notification need not outlive this call.
      // The cast works since NMHDR is its first member.
      if (h->code == DTN_DATETIMECHANGE) changes.push_back(*reinterpret_cast<NMDATETIMECHANGE*>(h));
      return 0;
    };
    picker = parent.Child(DATETIMEPICK_CLASS, style, {10, 10, 210, 34}, 15);
    if (format) DateTime_SetFormat(picker, format);
    // Injected keys go to the window with the focus.
    SetFocus(picker);
  }
  Parent parent;
  HWND picker = nullptr;
  std::vector<NMDATETIMECHANGE> changes;
};

TEST(UiCtlCcDateTime, TimeIsSetAndReadWithItsDayOfTheWeek) {
  PickerFixture f(0, nullptr);
  // A value unlike the expected answer, so the check cannot pass unless the call reports its
  // result.
  DWORD result = 99;
  const SYSTEMTIME now = Get(f.picker, &result);
  EXPECT_EQ(result, static_cast<DWORD>(GDT_VALID));
  EXPECT_GE(now.wYear, 2020);  // starts with the current time

  SYSTEMTIME st = Time(2024, 2, 29, 13, 45, 10);
  EXPECT_TRUE(DateTime_SetSystemtime(f.picker, GDT_VALID, &st));
  const SYSTEMTIME back = Get(f.picker);
  ExpectDate(back, 2024, 2, 29);
  EXPECT_EQ(back.wHour, 13);
  EXPECT_EQ(back.wMinute, 45);
  EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
  // 2023 is no leap year, so February 29 must be refused, though the same day was accepted for
  // 2024.
  SYSTEMTIME bad = Time(2023, 2, 29);
  EXPECT_FALSE(DateTime_SetSystemtime(f.picker, GDT_VALID, &bad));
  EXPECT_FALSE(DateTime_SetSystemtime(f.picker, GDT_NONE, nullptr));  // only with DTS_SHOWNONE
  EXPECT_TRUE(f.changes.empty());  // setting by message notifies nobody
}

TEST(UiCtlCcDateTime, ShowNoneAnswersNoTimeWhileUnchecked) {
  PickerFixture f(DTS_SHOWNONE, u"dd.MM.yyyy");
  EXPECT_TRUE(DateTime_SetSystemtime(f.picker, GDT_NONE, nullptr));
  DWORD result = 0;
  Get(f.picker, &result);
  EXPECT_EQ(result, static_cast<DWORD>(GDT_NONE));
  // The space key brings the time back and counts as an edit, so it makes the first recorded
  // change; the GDT_NONE message before it made none.
  Key(VK_SPACE);  // checks it again
  Get(f.picker, &result);
  EXPECT_EQ(result, static_cast<DWORD>(GDT_VALID));
  ASSERT_EQ(f.changes.size(), 1u);
  EXPECT_EQ(f.changes[0].dwFlags, static_cast<DWORD>(GDT_VALID));
  uictl_cc_test::Click(f.picker, 9, 12);  // the check box
  Get(f.picker, &result);
  EXPECT_EQ(result, static_cast<DWORD>(GDT_NONE));
  ASSERT_EQ(f.changes.size(), 2u);
  EXPECT_EQ(f.changes[1].dwFlags, static_cast<DWORD>(GDT_NONE));
}

struct KeyCase {
  const char* name;
  const char16_t* format;
  SYSTEMTIME start;
  std::vector<BYTE> keys;
  SYSTEMTIME expect;
};

TEST(UiCtlCcDateTime, KeysEditTheFieldsOfThePicture) {
  // Each row gives a start, the keys and the result. A step wraps inside its own field without
  // carrying: April 30 goes to April 1, and 23:59 to 0:59 on the same date. Changing the month can
  // cut the day, as January 31 becomes February 28 in 2023. Typing 7 as a day is complete at once,
  // since no day starts with 7 and has two digits, so the 9 that follows sets the month.
  const KeyCase cases[] = {
      {"up steps the first field", u"dd.MM.yyyy", Time(2024, 5, 10), {VK_UP}, Time(2024, 5, 11)},
      {"day wraps within its month", u"dd.MM.yyyy", Time(2024, 4, 30), {VK_UP}, Time(2024, 4, 1)},
      {"right moves to the month, which wraps alone", u"dd.MM.yyyy", Time(2024, 12, 3), {VK_RIGHT, VK_UP},
       Time(2024, 1, 3)},
      {"a day past the new month's end is cut", u"dd.MM.yyyy", Time(2023, 1, 31), {VK_RIGHT, VK_UP},
       Time(2023, 2, 28)},
      {"digits fill a field and move on", u"dd.MM.yyyy", Time(2024, 5, 10), {'1', '5', '0', '3'},
       Time(2024, 3, 15)},
      {"a digit that cannot start two digits moves on", u"dd.MM.yyyy", Time(2024, 5, 10), {'7', '9'},
       Time(2024, 9, 7)},
      {"four digits make the year", u"yyyy-MM-dd", Time(2024, 5, 10), {'1', '9', '9', '9'}, Time(1999, 5, 10)},
      {"hours wrap through midnight", u"HH:mm:ss", Time(2024, 5, 10, 23, 59, 0), {VK_UP}, Time(2024, 5, 10, 0, 59)},
      {"down steps the seconds back", u"HH:mm:ss", Time(2024, 5, 10, 8, 0, 0), {VK_RIGHT, VK_RIGHT, VK_DOWN},
       Time(2024, 5, 10, 8, 0, 59)},
      {"left goes back a field", u"dd.MM.yyyy", Time(2024, 5, 10), {VK_RIGHT, VK_LEFT, VK_DOWN}, Time(2024, 5, 9)},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new picker per row makes the first field the selected one again and empties the recorded
    // changes.
    PickerFixture f(0, c.format);
    SYSTEMTIME start = c.start;
    ASSERT_TRUE(DateTime_SetSystemtime(f.picker, GDT_VALID, &start));
    for (BYTE k : c.keys) Key(k);
    const SYSTEMTIME got = Get(f.picker);
    ExpectDate(got, c.expect.wYear, c.expect.wMonth, c.expect.wDay);
    EXPECT_EQ(got.wHour, c.expect.wHour);
    EXPECT_EQ(got.wMinute, c.expect.wMinute);
    EXPECT_EQ(got.wSecond, c.expect.wSecond);
    ASSERT_FALSE(f.changes.empty());
    // Only the last notification is compared, as a row with several keys may announce steps in
    // between.
    EXPECT_EQ(f.changes.back().dwFlags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(f.changes.back().nmhdr.idFrom, 15u);
    ExpectDate(f.changes.back().st, c.expect.wYear, c.expect.wMonth, c.expect.wDay);
  }
}

TEST(UiCtlCcDateTime, TheRangeLimitsEditingAndTheArrowsStepTheField) {
  PickerFixture f(DTS_UPDOWN, u"dd.MM.yyyy");
  SYSTEMTIME range[2] = {Time(2024, 1, 10), Time(2024, 1, 20)};
  // The flags say which of the two limits the array supplies, the minimum at index 0 and the
  // maximum at 1. DTM_GETRANGE answers with the same flags.
  EXPECT_TRUE(SendMessage(f.picker, DTM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(range)));
  SYSTEMTIME back[2] = {};
  EXPECT_EQ(SendMessage(f.picker, DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(back)), GDTR_MIN | GDTR_MAX);
  ExpectDate(back[1], 2024, 1, 20);
  SYSTEMTIME st = Time(2024, 1, 11);
  DateTime_SetSystemtime(f.picker, GDT_VALID, &st);
  // Starting at the 11th, the first step reaches the minimum, the 10th; the second would leave the
  // range, so the date stays and no change is announced.
  Key(VK_DOWN);
  Key(VK_DOWN);
  ExpectDate(Get(f.picker), 2024, 1, 10);
  EXPECT_EQ(f.changes.size(), 1u);  // the second step changed nothing

  RECT client;
  GetClientRect(f.picker, &client);
  // The arrows are at the right edge: 3 pixels from the top hits the upper one, 3 from the bottom
  // the lower one. Both act on the selected field, still the day.
  uictl_cc_test::Click(f.picker, client.right - 4, 3);  // the upper arrow
  ExpectDate(Get(f.picker), 2024, 1, 11);
  uictl_cc_test::Click(f.picker, client.right - 4, client.bottom - 3);
  ExpectDate(Get(f.picker), 2024, 1, 10);
}

}  // namespace
