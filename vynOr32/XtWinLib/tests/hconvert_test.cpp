/*
 * Checks the conversions between typed values and text, covering number formats, boolean word
 * lists, masks and the values named by a class letter and a subtype letter. Most tests walk a
 * table of literal inputs and expected results in one loop. The earlier tests call the single
 * converters, and the last two reach them through HValueToText and HTextToValue. Those two call
 * HInitFormats first, because their date and time rows depend on settings held outside the test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HDate.h"

namespace {

// The size passed on is separate from the real buffer, so a test can claim less room than there
// is. It must stay at 64 or below, since the buffer is fixed. The buffer starts zeroed, so the
// returned string ends properly even if nothing was written.
std::u16string Number(double x, const char16_t* format, int size = 64, BOOL edit = FALSE, int* length = nullptr) {
  WCHAR out[64] = {};
  const int n = HDoubleToText(x, format, out, size, edit);
  if (length) *length = n;
  return out;
}

TEST(HConvert, NumbersFollowTheFormatsPlacesAndSections) {
  // A second section brings its own sign marks: -3.5 under 0.0;(0.0) gives (3.5), while 0.0 alone
  // gives -3.5. Commas in the format add no grouping, so 1234567 stays ungrouped. The last place
  // is rounded, which turns 0.05 under 0.0 into 0.1, and a bracketed part such as [Farbe] leaves
  // no text.
  struct Case {
    double x;
    const char16_t* format;
    const char16_t* text;
  } cases[] = {
      {2.5, u"0.00", u"2.50"},
      {3.14159, u"*0.*", u"3.14159"},
      {1234567, u"#,##0", u"1234567"},
      {2.0, u"0.#", u"2"},
      {-3.5, u"0.0;(0.0)", u"(3.5)"},
      {-3.5, u"0.0", u"-3.5"},
      {-123.5, u"0.0;(0.0)", u"(123.5)"},
      {1e25, nullptr, u"1.0000e25"},
      {1e25, u"", u"1.0000e25"},
      {0.5, u"0.00", u"0.50"},
      {0.5, u"#.00", u".50"},
      {0.05, u"0.0", u"0.1"},
      {7, u"$#,##0", u"$7"},
      {12, u"0 kg", u"12 kg"},
      {5, u"[Farbe]000", u"005"},
      {1e-16, u"0.00", u"0.00"},
      {0, nullptr, u"0"},
      {-0.25, nullptr, u"-0.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(Number(c.x, c.format), c.text) << c.x;
}

TEST(HConvert, ANumberThatDoesNotFitIsHashes) {
  int length = -1;
  // The size counts the terminator: 4 leaves three characters, too few for 12345 but enough for
  // 123. A return of 0 tells the hashes apart from a real number of the same width.
  EXPECT_EQ(Number(12345, u"0", 4, FALSE, &length), u"###");
  EXPECT_EQ(length, 0);
  EXPECT_EQ(Number(123, u"0", 4, FALSE, &length), u"123");
  EXPECT_EQ(length, 3);
  WCHAR out[2];
  // Room for the terminator alone, or no buffer at all, gives 0.
  EXPECT_EQ(HDoubleToText(1, u"0", out, 1, FALSE), 0);
  EXPECT_EQ(HDoubleToText(1, u"0", nullptr, 8, FALSE), 0);
}

// Not a number and the infinities have no digits: they show as a field that does not fit.
TEST(HConvert, NotANumberAndInfinitiesAreHashes) {
  for (double x : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                   -std::numeric_limits<double>::infinity()}) {
    // Starting at -1 shows that the 0 checked below came from the call.
    int length = -1;
    EXPECT_EQ(Number(x, u"0.00", 6, FALSE, &length), u"#####");
    EXPECT_EQ(length, 0);
  }
  // The targets start nonzero, so the zeros prove that a NaN is really stored as 0 and that the
  // old value does not simply remain.
  double stored = 1;
  EXPECT_EQ(HDoubleToNum(&stored, 'd', std::numeric_limits<double>::quiet_NaN()), 1);
  EXPECT_EQ(stored, 0.0);
  std::int32_t whole = 5;
  HDoubleToNum(&whole, 'l', std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(whole, 0);
}

TEST(HConvert, EditModeAlwaysWritesTheMinusAndNoLiterals) {
  // Edit mode gives text that can be typed over: the parentheses and the kg disappear, and 5 under
  // 000 loses its leading zeros.
  EXPECT_EQ(Number(-3.5, u"0.0;(0.0)", 64, TRUE), u"-3.5");
  EXPECT_EQ(Number(12, u"0 kg", 64, TRUE), u"12");
  EXPECT_EQ(Number(5, u"000", 64, TRUE), u"5");
  HNumFormat f;
  HNumFormatParse(u"000.00", FALSE, TRUE, &f);
  // Edit mode lowers the three required integer zeros to one but keeps the limit of three digits.
  // Both decimals stay required.
  EXPECT_EQ(f.intZeros, 1);
  EXPECT_EQ(f.intLimit, 3);
  EXPECT_EQ(f.fracZeros, 2);
  EXPECT_EQ(f.decimals, 2);
}

TEST(HConvert, FormatParsingCountsThePartsOfTheSection) {
  HNumFormat f;
  // The result points at the start of the chosen section inside the format, so the comparison runs
  // on to the end of the whole string. In #,##0.0# the integer part is five characters long but
  // has four places, as the comma is no place. The fraction length of 3 and its single literal
  // include the point.
  LPCWSTR section = HNumFormatParse(u"#,##0.0#;(0.0)", FALSE, FALSE, &f);
  EXPECT_EQ(std::u16string(section), u"#,##0.0#;(0.0)");
  EXPECT_EQ(f.intLength, 5);
  EXPECT_EQ(f.intPlaces, 4);
  EXPECT_EQ(f.intZeros, 1);
  EXPECT_EQ(f.intLimit, 4);
  EXPECT_EQ(f.intLiterals, 0);
  EXPECT_EQ(f.fracLength, 3);
  EXPECT_EQ(f.fracPlaces, 2);
  EXPECT_EQ(f.fracZeros, 1);
  EXPECT_EQ(f.decimals, 2);
  EXPECT_EQ(f.fracLiterals, 1);
  EXPECT_EQ(f.sectionLength, 8);
  EXPECT_EQ(f.flags, 0);
  // A negative number picks the second section. Its opening parenthesis counts as an integer
  // literal, and no minus flag is set because the section shows the sign itself.
  section = HNumFormatParse(u"#,##0.0#;(0.0)", TRUE, FALSE, &f);
  EXPECT_EQ(std::u16string(section), u"(0.0)");
  EXPECT_EQ(f.intLiterals, 1);
  EXPECT_EQ(f.flags, 0);
  // With no second section the minus flag is set instead, and the stars give -1, meaning no limit
  // on the digits.
  HNumFormatParse(u"*0.*", TRUE, FALSE, &f);
  EXPECT_EQ(f.flags, kHNumMinus);
  EXPECT_EQ(f.intLimit, -1);
  EXPECT_EQ(f.decimals, -1);
  // A part of 127 characters or more falls back to the default format.
  const std::u16string overlong(130, u'#');
  HNumFormatParse(overlong.c_str(), FALSE, FALSE, &f);
  EXPECT_EQ(f.intLength, 2);
  EXPECT_EQ(f.decimals, -1);
}

TEST(HConvert, TextToDoubleKeepsDigitsPointsAndMinus) {
  // Both results fit a comma being read as a decimal point and the number ending at a second
  // point: 1.234,5 stops at 1.234, and EUR -12,5 gives -12.5. Letters and blanks are skipped.
  EXPECT_EQ(HTextToDouble(u"1.234,5"), 1.234);
  EXPECT_EQ(HTextToDouble(u"EUR -12,5"), -12.5);
  EXPECT_EQ(HTextToDouble(u"abc"), 0.0);
  EXPECT_EQ(HTextToDouble(nullptr), 0.0);
  EXPECT_EQ(HParseNumber(u"1 000"), 1000.0);
}

TEST(HConvert, DoublesToStoredNumbersKeepTheLowBits) {
  // Fractions are cut towards zero, so -7.9 is stored as -7. Narrow types keep the low bits: 300
  // is 256 + 44, so a byte holds 44, and 65537 leaves 1 in a word. A number beyond the 32-bit
  // range, such as 5e9, is stored as 0 instead.
  struct Case {
    char sub;
    double x;
    std::vector<BYTE> bytes;
  } cases[] = {
      {'b', 300, {44}},
      {'i', 5e9, {0, 0, 0, 0}},
      {'i', -7.9, {0xF9, 0xFF, 0xFF, 0xFF}},
      {'u', 4294967295.0, {0xFF, 0xFF, 0xFF, 0xFF}},
      {'w', 65537, {1, 0}},
      {'s', -2, {0xFE, 0xFF}},
      {'l', -2147483649.0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    BYTE out[8] = {};
    EXPECT_EQ(HDoubleToNum(out, c.sub, c.x), 1);
    EXPECT_EQ(std::vector<BYTE>(out, out + c.bytes.size()), c.bytes) << c.sub << c.x;
  }
  BYTE out[8];
  EXPECT_EQ(HDoubleToNum(out, 'M', 1), 0);
  const WORD w = 0xFFFF;
  // The same bits read as 65535 or -1 depending on the subtype. An unknown subtype and a null
  // value both read as 0.
  EXPECT_EQ(HNumToDouble(&w, 'w'), 65535.0);
  EXPECT_EQ(HNumToDouble(&w, 's'), -1.0);
  EXPECT_EQ(HNumToDouble(&w, 'x'), 0.0);
  EXPECT_EQ(HValueToDouble(nullptr, 'w'), 0.0);
}

TEST(HConvert, BooleansUseTheTwoWordList) {
  WCHAR out[16];
  // The word for true comes first and the word for false after the semicolon. A list without a
  // semicolon gives its one word for both states.
  EXPECT_EQ(HBoolText(FALSE, u"Ein;Aus", out, 16), 3);
  EXPECT_EQ(std::u16string(out), u"Aus");
  HBoolText(TRUE, u"Ja", out, 16);
  EXPECT_EQ(std::u16string(out), u"Ja");
  HBoolText(FALSE, u"Ja", out, 16);
  EXPECT_EQ(std::u16string(out), u"Ja");
  // With no list the default word is TRUE, cut here to two characters plus the terminator.
  EXPECT_EQ(HBoolText(TRUE, nullptr, out, 3), 2);
  EXPECT_EQ(std::u16string(out), u"TR");
  // These rows fit a case-sensitive comparison over the shorter of the two lengths, which also
  // lets an empty text count as true. A null text gives 0 without a list but 1 with the list Ja.
  for (const char16_t* text : {u"T", u"TRUE", u"TRUEX", u""}) EXPECT_EQ(HBoolParse(nullptr, text), 1);
  EXPECT_EQ(HBoolParse(nullptr, u"FALSE"), 0);
  EXPECT_EQ(HBoolParse(nullptr, u"true"), 0);
  EXPECT_EQ(HBoolParse(nullptr, nullptr), 0);
  EXPECT_EQ(HBoolParse(u"Ja", nullptr), 1);
  // Only the high byte is set, so the value is true as a word but false as a byte, which sees the
  // low byte alone.
  const WORD on = 0x0100;
  EXPECT_EQ(HValueIsTrue('w', &on), 1);
  EXPECT_EQ(HValueIsTrue('b', &on), 0);
  EXPECT_EQ(HValueIsTrue('d', &on), 0);
}

TEST(HConvert, MasksFormatAndStrip) {
  // Formatting inserts the literals and stripping removes them. Unfitting characters are skipped,
  // as the x in 12x34 is. Missing text is padded, with blanks for the && places and an underscore
  // for the last # of the short row. A backslash makes the next mask character a literal.
  struct Case {
    const char16_t* text;
    const char16_t* mask;
    BOOL strip;
    const char16_t* out;
  } cases[] = {
      {u"0815ab", u"##-##-&&", FALSE, u"08-15-ab"},
      {u"0815", u"##-##-&&", FALSE, u"08-15-  "},
      {u"08-15-ab", u"##-##-&&", TRUE, u"0815ab"},
      {u"08-15", u"##-##-&&", TRUE, u"0815  "},
      {u"12x34", u"##-##", FALSE, u"12-34"},
      {u"1", u"#!#", FALSE, u"1-_"},
      {u"ab", u"[x]\\#@@", FALSE, u"#ab"},
      {u"x1", u"##", TRUE, u""},
      {u"plain", nullptr, FALSE, u"plain"},
  };
  for (const Case& c : cases) {
    WCHAR out[16];
    const int n = HMaskFormat(c.text, c.mask, out, 16, c.strip);
    EXPECT_EQ(std::u16string(out), c.out);
    EXPECT_EQ(n, static_cast<int>(std::u16string(c.out).size()));
  }
  WCHAR small[4];
  // A short buffer cuts the result, and the return value counts what was written, not what was
  // needed.
  EXPECT_EQ(HMaskFormat(u"0815ab", u"##-##-&&", small, 4, FALSE), 3);
  EXPECT_EQ(std::u16string(small), u"08-");
}

TEST(HConvert, ValuesToTextByClass) {
  HInitFormats();
  // The last column is the flag reported through the pointer, not only a numeric sign: a false
  // boolean sets it as well. Subtype M gives empty text and a length of 0.
  struct Case {
    char cls, sub;
    std::vector<BYTE> value;
    const char16_t* format;
    const char16_t* text;
    int negative;
  } cases[] = {
      {'n', 'l', {0xF6, 0xFF, 0xFF, 0xFF}, u"0.0", u"-10.0", 1},
      {'c', 'b', {7}, nullptr, u"7", 0},
      {'n', 'M', {1, 0, 0, 0, 0, 0, 0, 0}, nullptr, u"", 0},
      {'b', 'w', {0, 0}, u"An;Aus", u"Aus", 1},
      {'h', 'h', {0x41, 0x01}, nullptr, u"\u0141", 0},
      {'s', 's', {'T', 0, 'e', 0, 'x', 0, 't', 0, 0, 0}, nullptr, u"Text", 0},
      {'m', 's', {'1', 0, '2', 0, '3', 0, 0, 0}, u"#-##", u"1-23", 0},
      {'d', 'l', {0xB1, 0xD7, 0x34, 0x01}, u"dd.mm.yyyy", u"05.03.2024", 0},
      {'t', 't', {13, 0, 7, 0, 9, 0}, u"hh:mm", u"13:07", 0},
  };
  for (const Case& c : cases) {
    WCHAR out[32];
    int negative = -1;
    const int n = HValueToText(c.value.data(), c.cls, c.sub, c.format, out, 32, &negative, FALSE);
    EXPECT_EQ(std::u16string(out), c.text) << c.cls << c.sub;
    EXPECT_EQ(n, static_cast<int>(std::u16string(c.text).size()));
    EXPECT_EQ(negative, c.negative) << c.cls << c.sub;
  }
  WCHAR out[4];
  const int value = 1;
  EXPECT_EQ(HValueToText(&value, 'x', 'l', nullptr, out, 4, nullptr, FALSE), 0);
  EXPECT_EQ(HValueToText(&value, 'n', 'l', nullptr, out, 1, nullptr, FALSE), 0);
}

TEST(HConvert, TextsToValuesByClass) {
  HInitFormats();
  std::int32_t l = 0;
  // Here 0 means success and 1 failure, the reverse of HDoubleToNum, which returns 1 when it has
  // stored a number.
  EXPECT_EQ(HTextToValue(&l, 'n', 'l', nullptr, u"-42,7", FALSE), 0);
  EXPECT_EQ(l, -42);
  BYTE b = 9;
  EXPECT_EQ(HTextToValue(&b, 'b', 'b', nullptr, u"FALSE", FALSE), 0);
  EXPECT_EQ(b, 0);
  double M = 3;
  // Subtype M is accepted but leaves the target alone, so the 3 stays, while the unknown subtype x
  // is an error.
  EXPECT_EQ(HTextToValue(&M, 'n', 'M', nullptr, u"5", FALSE), 0);
  EXPECT_EQ(M, 3.0);
  EXPECT_EQ(HTextToValue(&M, 'n', 'x', nullptr, u"5", FALSE), 1);
  WCHAR masked[8];
  // The mask class stores the text without its literals, so reading back needs the same mask.
  EXPECT_EQ(HTextToValue(masked, 'm', 's', u"##-##", u"12-34", FALSE), 0);
  EXPECT_EQ(std::u16string(masked), u"1234");
  std::int32_t date = 0;
  // The two-digit year 98 becomes 1998, and subtype l holds the date as the decimal number
  // yyyymmdd. An impossible day such as 30 February is refused.
  EXPECT_EQ(HTextToValue(&date, 'd', 'l', u"mm/dd/yyyy", u"07/04/98", FALSE), 0);
  EXPECT_EQ(date, 19980704);
  EXPECT_EQ(HTextToValue(&date, 'd', 'l', u"mm/dd/yyyy", u"02/30/2023", FALSE), 1);
  WORD time[3] = {};
  EXPECT_EQ(HTextToValue(time, 't', 't', nullptr, u"13:07:09", FALSE), 0);
  EXPECT_EQ(time[0], 13);
  EXPECT_EQ(HTextToValue(time, 't', 't', nullptr, u"0:05:00", FALSE), 0);
  EXPECT_EQ(HTextToValue(time, 't', 't', nullptr, u"25:05:00", FALSE), 1);
  // A null target counts as success, while an unknown class is a failure.
  EXPECT_EQ(HTextToValue(nullptr, 'n', 'l', nullptr, u"1", FALSE), 0);
  EXPECT_EQ(HTextToValue(&l, 'q', 'l', nullptr, u"1", FALSE), 1);
}

}  // namespace
