#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "platform/format.h"
#include "platform/text.h"

namespace {

std::string U8(const std::u16string& s) { return vyn::Utf16ToUtf8(s); }

struct Case {
  std::u16string got;
  const char16_t* expected;
};

TEST(FormatEngine, WideConversionsFlagsAndWidths) {
  const char* narrow = "B\xE4r";  // "Bär" in Windows-1252
  const Case cases[] = {
      {vyn::Format(u"%d|%i|%u", -42, 17, -1), u"-42|17|4294967295"},
      {vyn::Format(u"%5d|%-5d|%05d|%+d|% d", 42, 42, -42, 42, 42), u"   42|42   |-0042|+42| 42"},
      {vyn::Format(u"%.3d|%8.3d|%08.3d|%.0d|%.0x", 7, -7, 7, 0, 0), u"007|    -007|     007||"},
      {vyn::Format(u"%x|%X|%#x|%#X|%#x|%o|%#o|%#o|%#.0o", 255, 255, 255, 255, 0, 8, 8, 0, 0), u"ff|FF|0xff|0XFF|0|10|010|0|0"},
      {vyn::Format(u"%#010x|%-#6x|", 255, 10), u"0x000000ff|0xa   |"},
      {vyn::Format(u"%*d|%-*d|%*d|%.*d", 4, 1, 4, 2, -4, 3, 3, 4), u"   1|2   |3   |004"},
      {vyn::Format(u"%I64d|%I64u|%I64X|%lld", INT64_MIN, UINT64_MAX, 0x123456789ABCDEFull, -5ll),
       u"-9223372036854775808|18446744073709551615|123456789ABCDEF|-5"},
      {vyn::Format(u"%I32d|%ld|%lu|%lx", -1, INT_MIN, 0xFFFFFFFFu, 0xABCDu), u"-1|-2147483648|4294967295|abcd"},
      {vyn::Format(u"%hd|%hu|%hhd|%hhu|%hx", 0x18000, -1, 0x1FF, 0x1FF, 0x12345), u"-32768|65535|-1|255|2345"},
      {vyn::Format(u"%Id|%zu|%Ix", static_cast<INT_PTR>(-3), static_cast<std::size_t>(1) << 40, static_cast<UINT_PTR>(0xFFFFFFFFFull)),
       u"-3|1099511627776|fffffffff"},
      {vyn::Format(u"%f|%.2f|%8.3f|%-8.1f|%08.2f|%+.1f|% .0f|%#.0f", 3.14159, 2.005, -1.5, 2.24, -3.5, 1.0, 2.4, 3.0),
       u"3.141590|2.00|  -1.500|2.2     |-0003.50|+1.0| 2|3."},
      {vyn::Format(u"%e|%E|%.2e|%12.3E|%g|%G|%g|%g|%.3g", 12345.678, 0.00012, 0.0, 1e100, 0.0001, 1e-10, 100000.0, 1e6, 3.14159),
       u"1.234568e+004|1.200000E-004|0.00e+000|  1.000E+100|0.0001|1E-010|100000|1e+006|3.14"},
      {vyn::Format(u"%Lf|%lf|%.15g", 1.5, 2.5, 0.1), u"1.500000|2.500000|0.1"},
      {vyn::Format(u"%.0f|%.0f|%.0f|%.2f|%.1f|%.2f", 0.5, 2.5, -1.5, 0.125, 2.25, 2.675), u"1|3|-2|0.13|2.3|2.67"},
      {vyn::Format(u"%.20f|%f|%.3e|%g|%.0e", 0.1, 1e20, 9.9996, 9.9999999, 9.6),
       u"0.10000000000000001000|100000000000000000000.000000|1.000e+001|10|1e+001"},
      {vyn::Format(u"%g|%e|%#g|%#.0e|%.3f|%g", 0.0, -0.0, 1.0, 3.0, 0.0004, 123456789.0),
       u"0|-0.000000e+000|1.00000|3.e+000|0.000|1.23457e+008"},
      {vyn::Format(u"%f|%E|%5f|%05f", HUGE_VAL, NAN, -HUGE_VAL, HUGE_VAL), u"inf|NAN| -inf|  inf"},
      {vyn::Format(u"%s|%5s|%-5s|%.2s|%05s", u"abc", u"ab", u"ab", u"abcdef", u"ab"), u"abc|   ab|ab   |ab|000ab"},
      {vyn::Format(u"%S|%hs|%ls|%ws|%.2S", narrow, narrow, u"w", u"x", narrow), u"Bär|Bär|w|x|Bä"},
      {vyn::Format(u"%s|%S", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)), u"(null)|(null)"},
      {vyn::Format(u"%c|%C|%hc|%lc|%wc|%3c|%-3c|", u'\u20AC', '\xE4', '\x80', u'\u00DF', u'z', u'a', u'b'),
       u"€|ä|€|ß|z|  a|b  |"},
      {vyn::Format(u"%p|%p", reinterpret_cast<void*>(0x1234ABCD), reinterpret_cast<void*>(0x123456789ull)),
       u"1234ABCD|0000000123456789"},
      {vyn::Format(u"100%%|%y|%5|"), u"100%|%y|%5|"},
      {vyn::Format(u"[%s]|[%5s]|[%.1s]", u"\U0001F600x", u"\U0001F600", u"\U0001F600"), u"[\U0001F600x]|[   \U0001F600]|[\xD83D]"},
  };
  for (const Case& c : cases) EXPECT_EQ(U8(c.got), U8(c.expected));
}

TEST(FormatEngine, NarrowFormatSwapsTextWidths) {
  EXPECT_EQ(vyn::FormatA("%s|%S|%ls|%hs|%c|%C|%lc", "B\xE4r", u"\u00DF\u20AC", u"w", "n", 'x', u'\u20AC', u'\u4E00'),
            "B\xE4r|\xDF\x80|w|n|x|\x80|?");
  EXPECT_EQ(vyn::FormatA("%I64d %5.1f %-4x|%S", 1234567890123ll, 2.24, 255, u"\U0001F600"), "1234567890123   2.2 ff  |?");
  EXPECT_EQ(vyn::FormatA("%S", static_cast<const char16_t*>(nullptr)), "(null)");
}

TEST(FormatEngine, PercentNIsRefusedAndConsumesItsArgument) {
  int written = 12345;
  EXPECT_EQ(U8(vyn::Format(u"ab%ncd%d", &written, 7)), "abcd7");
  EXPECT_EQ(written, 12345);
}

TEST(FormatEngine, CountedFormsFollowThePlatform) {
  char16_t buf[8];
  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(_snwprintf(buf, 8, u"%d", 1234), 4);
  EXPECT_EQ(std::u16string(buf), u"1234");

  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(_snwprintf(buf, 4, u"%d", 1234), 4);  // exactly fits: no terminator
  EXPECT_EQ(std::u16string(buf, 5), u"1234#");

  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(_sntprintf(buf, 3, u"%s", u"abcdef"), -1);  // cut, unterminated
  EXPECT_EQ(std::u16string(buf, 4), u"abc#");
  EXPECT_EQ(_snwprintf(nullptr, 0, u"%s", u"abcdef"), 6);

  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(swprintf(buf, 4, u"%s", u"abcdef"), -1);  // cut and terminated
  EXPECT_EQ(std::u16string(buf), u"abc");
  EXPECT_EQ(swprintf(buf, 8, u"%d-%d", 1, 2), 3);
  EXPECT_EQ(std::u16string(buf), u"1-2");

  char16_t big[1100];
  EXPECT_EQ(_stprintf(big, u"%s=%d", u"x", 5), 3);
  EXPECT_EQ(std::u16string(big), u"x=5");
  std::u16string longText(1500, u'a');
  EXPECT_EQ(wsprintf(big, u"%s", longText.c_str()), 1023);
  EXPECT_EQ(std::u16string(big), longText.substr(0, 1023));
}

}  // namespace
