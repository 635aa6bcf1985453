/*
 * Pins down the wide-character functions for 16-bit text, where the C library's own wchar_t
 * versions may use a wider type. The tests go from single characters through copying, comparing
 * and splitting to conversions between text and numbers. Most expectations sit on edges:
 * characters without a counterpart, full buffers, clamped values and the position where parsing
 * stops.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/wstring.h"

TEST(WideString, CaseMappingCoversTheMappedScripts) {
  const std::pair<char16_t, char16_t> pairs[] = {
      {u'a', u'A'},           {u'\u00E4', u'\u00C4'}, {u'\u00FF', u'\u0178'}, {u'\u0101', u'\u0100'},
      {u'\u013A', u'\u0139'}, {u'\u017E', u'\u017D'}, {u'\u03B1', u'\u0391'}, {u'\u0436', u'\u0416'},
      {u'\u0451', u'\u0401'},
  };
  for (auto [lower, upper] : pairs) {
    EXPECT_EQ(towupper(lower), upper) << int(lower);
    EXPECT_EQ(towlower(upper), lower) << int(upper);
  }
  // These have no single-character counterpart and must come back unchanged. U+0138 and U+0149 lie
  // among letters that alternate between upper and lower case, so a plain odd/even rule would
  // alter them.
  for (char16_t same : {u'1', u'\u00DF', u'\u00F7', u'\u0138', u'\u0149', u'\u4E2D'}) {
    EXPECT_EQ(towupper(same), same) << int(same);
    EXPECT_EQ(towlower(same), same) << int(same);
  }
}

TEST(WideString, CopyCompareAndSearch) {
  char16_t buf[32];
  wcscpy(buf, u"Hello");
  wcscat(buf, u", World");
  EXPECT_EQ(wcslen(buf), 12u);
  EXPECT_EQ(wcscmp(buf, u"Hello, World"), 0);
  EXPECT_LT(wcscmp(u"abc", u"abd"), 0);
  EXPECT_GT(wcscmp(u"\u00E4", u"z"), 0);  // compares code units
  EXPECT_EQ(_wcsicmp(u"STRASSE\u00C4", u"strasse\u00E4"), 0);
  EXPECT_EQ(_wcsnicmp(u"ABCx", u"abcy", 3), 0);
  // The underscore, 0x5F, lies between 'A' (0x41) and 'a' (0x61), so comparing upper-case forms
  // would turn the sign around.
  EXPECT_LT(_wcsicmp(u"_", u"a"), 0);  // lower-case forms are compared, as the C runtime does
  EXPECT_EQ(wcschr(buf, u'W') - buf, 7);
  EXPECT_EQ(wcsrchr(buf, u'o') - buf, 8);
  EXPECT_EQ(wcsstr(buf, u"World") - buf, 7);
  EXPECT_EQ(wcsstr(buf, u"xyz"), nullptr);
  EXPECT_EQ(wcschr(buf, 0), buf + 12);

  char16_t n[4];
  // wcsncpy fills the unused rest with zeros. lstrcpyn keeps the last place for the terminator, so
  // a size of 4 copies three characters.
  wcsncpy(n, u"ab", 4);
  EXPECT_EQ(n[2], 0);
  EXPECT_EQ(n[3], 0);
  lstrcpyn(n, u"abcdef", 4);
  EXPECT_EQ(std::u16string(n), u"abc");

  // Splitting writes into the text, hence an array and not a literal. Runs of separators give no
  // empty tokens, and ctx carries the position between calls.
  char16_t tokens[] = u" a,b;;c ";
  char16_t* ctx = nullptr;
  std::u16string joined;
  for (char16_t* t = wcstok(tokens, u" ,;", &ctx); t; t = wcstok(nullptr, u" ,;", &ctx)) joined += t;
  EXPECT_EQ(joined, u"abc");
}

TEST(WideString, NumberParsingMatchesTheCRuntime) {
  struct Case {
    const char16_t* text;
    int base;
    LONG value;
    int consumed;
  } cases[] = {
      {u"  -42xyz", 10, -42, 5}, {u"+7", 10, 7, 2},          {u"0x1F", 0, 31, 4},
      {u"0x1F", 16, 31, 4},      {u"017", 0, 15, 3},         {u"zz", 36, 1295, 2},
      {u"abc", 10, 0, 0},        {u"0xg", 16, 0, 1},         {u"2147483648", 10, INT32_MAX, 10},
      {u"-2147483648", 10, INT32_MIN, 11},
  };
  for (const auto& c : cases) {
    char16_t* end = nullptr;
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << std::string(c.text, c.text + wcslen(c.text));
    EXPECT_EQ(end - c.text, c.consumed);
  }
  // Success does not reset errno, so it is cleared before the range check.
  errno = 0;
  EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), UINT32_MAX);
  EXPECT_EQ(errno, ERANGE);
  // The minus sign negates within 32 bits, so "-1" wraps to the largest value.
  EXPECT_EQ(wcstoul(u"-1", nullptr, 10), UINT32_MAX);
  EXPECT_EQ(_wcstoi64(u"-9223372036854775808", nullptr, 10), INT64_MIN);
  EXPECT_EQ(_wtoi(u" 12abc"), 12);
  char16_t* end = nullptr;
  EXPECT_DOUBLE_EQ(wcstod(u"-1.5e3\u00E4", &end), -1500.0);
  EXPECT_EQ(*end, u'\u00E4');
}

TEST(WideString, NumberToText) {
  char16_t buf[70];
  EXPECT_EQ(std::u16string(_itow(-123, buf, 10)), u"-123");
  // Only base 10 writes a sign; other bases show the 32-bit pattern.
  EXPECT_EQ(std::u16string(_itow(-1, buf, 16)), u"ffffffff");
  EXPECT_EQ(std::u16string(_ultow(255, buf, 2)), u"11111111");
  EXPECT_EQ(std::u16string(_i64tow(INT64_MIN, buf, 10)), u"-9223372036854775808");
  EXPECT_EQ(std::u16string(_ui64tow(UINT64_MAX, buf, 16)), u"ffffffffffffffff");
}
