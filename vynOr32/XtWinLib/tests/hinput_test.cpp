/*
 * Feeds single keystrokes and single deletions to HInputChar and HInputDelete and compares the
 * edited texts with tables of expected results. Type and Delete copy a case's text into a local
 * buffer, which the input functions edit in place, and return the function's result together with
 * the buffer's content. The date cases depend on format settings shared by the whole process, so
 * each test starts with HInitFormats.
 */
#include <gtest/gtest.h>

#include <string>

#include "vynor/XtWinLib/HDate.h"
#include "vynor/XtWinLib/HInput.h"

namespace {

struct Typed {
  int result, advance, changed;
  std::u16string text;
  bool operator==(const Typed&) const = default;
};

// GoogleTest prints a mismatching Typed through this operator. Each UTF-16 unit is narrowed to one
// char, so the output is readable only for ASCII texts like those in the tables.
std::ostream& operator<<(std::ostream& out, const Typed& t) {
  return out << t.result << " " << t.advance << " " << t.changed << " " << std::string(t.text.begin(), t.text.end());
}

Typed Type(char cls, const char16_t* text, const char16_t* format, int caret, char16_t c) {
  WCHAR buffer[64];
  // copy writes no terminator, so the next line sets it at the text's length. A case's text may
  // therefore have at most 63 units.
  std::u16string(text).copy(buffer, 63);
  buffer[std::u16string(text).size()] = 0;
  // Refused keys are expected to report 0 and 0, so starting at -1 shows whether HInputChar writes
  // both values even when it returns 1.
  int advance = -1, changed = -1;
  const int result = HInputChar(cls, 'x', buffer, format, caret, c, &advance, &changed);
  return {result, advance, changed, buffer};
}

std::pair<int, std::u16string> Delete(char cls, const char16_t* text, const char16_t* format, int position) {
  WCHAR buffer[64];
  std::u16string(text).copy(buffer, 63);
  buffer[std::u16string(text).size()] = 0;
  const int result = HInputDelete(cls, 'x', buffer, format, position);
  return {result, buffer};
}

TEST(HInput, KeystrokesByClass) {
  HInitFormats();
  struct Case {
    char cls;
    const char16_t* text;
    const char16_t* format;
    int caret;
    char16_t c;
    // Result 1 marks a refused key, which leaves the text as it was. Advance is the caret's
    // movement: in the mask text "12-34" with the caret at 2, '5' steps over the dash, replaces
    // the 3 and moves the caret by 2, to index 4.
    Typed expected;
  } cases[] = {
      // booleans: the first letters choose, a space toggles, anything else changes nothing
      {'b', u"TRUE", nullptr, 0, 'f', {0, 0, kHInputAll, u"FALSE"}},
      {'b', u"FALSE", nullptr, 0, ' ', {0, 0, kHInputAll, u"TRUE"}},
      {'b', u"TRUE", nullptr, 0, 'x', {0, 0, kHInputAll, u"TRUE"}},
      // numbers
      {'n', u"1.50", u"0.00", 2, '7', {0, 1, 1, u"1.70"}},
      {'n', u"12.34", u"0.00", 0, '.', {0, 2, kHInputAll, u"0.34"}},
      {'n', u"12.34", u"0.00", 5, '9', {1, 0, 0, u"12.34"}},
      {'n', u"12.3", u"0.00", 4, '9', {0, 1, 1, u"12.39"}},
      {'n', u"12", u"0.00", 2, ',', {0, 1, kHInputAll, u"12,"}},
      {'n', u"12", u"0", 2, '.', {1, 0, 0, u"12"}},
      {'n', u"5", u"0.00", 0, '-', {0, 1, kHInputAll, u"-5"}},
      {'n', u"5", u"0.00", 1, '-', {1, 0, 0, u"5"}},
      {'n', u"-5", u"0.00", 0, '3', {0, 1, 1, u"3"}},
      {'n', u"12.3", u"#0.0", 2, '4', {0, 2, 2, u"12.4"}},
      {'n', u"1.3", u"#0.0", 1, '4', {0, 1, kHInputAll, u"14.3"}},
      {'n', u"1", u"0", 0, 'x', {1, 0, 0, u"1"}},
      // fixed decimals push in from the right
      {'z', u"0.00", u"0.00", 4, '5', {0, 0, kHInputAll, u"0.05"}},
      {'z', u"0.05", u"0.00", 4, '7', {0, 0, kHInputAll, u"0.57"}},
      {'z', u"0.57", u"0.00", 0, '-', {0, 1, kHInputAll, u"-0.57"}},
      {'z', u"-0.57", u"0.00", 1, '+', {0, -1, kHInputAll, u"0.57"}},
      {'z', u"0.57", u"0.00", 4, 'x', {1, 0, 0, u"0.57"}},
      // masks
      {'m', u"12-34", u"##-##", 2, '5', {0, 2, 2, u"12-54"}},
      {'m', u"12-34", u"##-##", 0, 'a', {1, 0, 0, u"12-34"}},
      {'m', u"12-34", u"##-##", 2, '-', {0, 1, 0, u"12-34"}},
      {'m', u"12-34", u"##-##", 5, '1', {1, 0, 0, u"12-34"}},
      // characters and plain text
      {'h', u"a", nullptr, 0, 'Z', {0, 0, 1, u"Z"}},
      {'s', u"abc", nullptr, 1, 'Z', {1, 0, 0, u"abc"}},
      // dates with the default settings
      {'d', u"03/05/2024", nullptr, 3, '/', {0, 3, 0, u"03/05/2024"}},
      {'d', u"03/05/2024", nullptr, 0, '1', {0, 1, 1, u"13/05/2024"}},
      {'d', u"03/05/2024", nullptr, 10, '1', {1, 0, 0, u"03/05/2024"}},
      {'d', u"03/05/2024", nullptr, 2, '7', {0, 2, 2, u"03/75/2024"}},
      {'d', u"03/05/2024", nullptr, 1, 'x', {1, 0, 0, u"03/05/2024"}},
      {'d', u"03/05/2024", nullptr, 1, ' ', {0, 1, 1, u"0 /05/2024"}},
      {'t', u"1:07:09", nullptr, 7, '1', {1, 0, 0, u"1:07:09"}},
  };
  // All rows share one assertion, so the streamed class, text and caret tell which row failed.
  for (const Case& c : cases)
    EXPECT_EQ(Type(c.cls, c.text, c.format, c.caret, c.c), c.expected)
        << c.cls << " " << std::string(c.text, c.text + std::u16string(c.text).size()) << " caret " << c.caret;
}

TEST(HInput, DeletesByClass) {
  HInitFormats();
  struct Case {
    char cls;
    const char16_t* text;
    const char16_t* format;
    int position;
    // In the number, mask and date rows, 1 goes with a position that stays filled: deleting index
    // 1 of "12-34" leaves "1_-34", and the dash at index 2 is passed over. When the text closes
    // up, as from "12.70" to "2.70", the result is 0, because the next character has moved to the
    // same position.
    int result;
    const char16_t* after;
  } cases[] = {
      {'n', u"1.70", u"0.00", 0, 1, u"0.70"},  // the format's one integer zero stays
      {'n', u"12.70", u"0.00", 0, 0, u"2.70"},
      {'n', u"1.70", u"0.00", 1, 1, u"1.70"},
      {'n', u"-1.70", u"0.00", 0, 0, u"1.70"},
      {'n', u"1.70", u"0.00", 2, 1, u"1.00"},
      {'n', u"1.705", u"0.00#", 4, 0, u"1.70"},
      {'n', u"1.70", u"0.00", 4, 0, u"1.70"},
      {'z', u"0.57", u"0.00", 3, 1, u"0.05"},
      {'z', u"12.57", u"0.00", 0, 0, u"2.57"},
      {'m', u"12-34", u"##-##", 1, 1, u"1_-34"},
      {'m', u"12-34", u"##-##", 2, 1, u"12-34"},
      {'m', u"12-34", u"##-##", 5, 0, u"12-34"},
      {'h', u"a", nullptr, 0, 0, u" "},
      {'s', u"abc", nullptr, 1, 0, u"ac"},
      {'b', u"TRUE", nullptr, 0, 0, u"TRUE"},
      {'d', u"03/05/2024", nullptr, 4, 1, u"03/0 /2024"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Delete(c.cls, c.text, c.format, c.position), (std::pair<int, std::u16string>{c.result, c.after}))
        << c.cls << " " << std::string(c.text, c.text + std::u16string(c.text).size()) << " at " << c.position;
}

TEST(HInput, SingleLetterDateFieldsTakeASecondDigit) {
  HInitFormats();
  ASSERT_TRUE(HSetDateFormat(u"d.m.yyyy"));
  HSetDateSep('.');
  // The caret stands on the dot after a one-digit day, so the digit is inserted and the rest
  // shifts right. The day 51 shows that typing does not check the range.
  EXPECT_EQ(Type('d', u"5.3.2024", nullptr, 1, '1'), (Typed{0, 1, kHInputAll, u"51.3.2024"}));
  // With two digits in the field, a space removes the one at the caret instead of leaving a gap,
  // and the caret stays where it is.
  EXPECT_EQ(Type('d', u"15.3.2024", nullptr, 1, ' '), (Typed{0, 0, kHInputAll, u"1.3.2024"}));
  // Restores the default date format and separator for whatever runs next in this process.
  HInitFormats();
}

}  // namespace
