#include <gtest/gtest.h>

#include <string>

#include "vynor/XtWinLib/HTypes.h"

namespace {

TEST(HTypes, SizesAndValidPairs) {
  struct Case {
    char cls, sub;
    int size;
  } cases[] = {
      {'d', 'a', 6}, {'m', 's', -1}, {'s', 's', -1}, {'a', 'D', 10}, {'k', 'D', 0}, {'k', 'T', 8},
      {'z', 'i', 0}, {'z', 'd', 8},  {'a', 'm', 36}, {'a', 's', 16}, {'t', 'I', 2}, {'n', 'M', 8},
      {'b', 'd', 0}, {'h', 'h', 2},  {'c', 'f', 4},  {'x', 'q', 0},  {'a', 'u', 8}, {'d', 'A', 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HTypeSize(c.cls, c.sub), c.size) << c.cls << c.sub;
    EXPECT_EQ(HTypeIsValid(c.cls, c.sub), c.size != 0) << c.cls << c.sub;
  }
  for (char c : std::string("abcdhkmnstz")) EXPECT_TRUE(HTypeIsClass(c)) << c;
  EXPECT_FALSE(HTypeIsClass('x'));
  EXPECT_EQ(HTypeCompareFn('z', 'd'), nullptr);
}

TEST(HTypes, OrderingsFollowTheStoredLayout) {
  const WORD h1 = 0x0141, h2 = 0x0042;  // first bytes 0x41 < 0x42
  EXPECT_EQ(HTypeCompareFn('n', 'h')(&h1, &h2, nullptr), -1);
  const DWORD big = 0x80000000u, one = 1;
  EXPECT_EQ(HTypeCompareFn('n', 'u')(&big, &one, nullptr), 1);
  EXPECT_EQ(HTypeCompareFn('n', 'l')(&big, &one, nullptr), -1);
  EXPECT_EQ(HCmpLong(&one, &one), 0);
  // d/A: bits 0–6 the year; year first, so 1981-01-31 comes before 1982-01-01.
  const WORD early = 1 | 1 << 7 | 31 << 11, late = 2 | 1 << 7 | 1 << 11;
  EXPECT_EQ(HTypeCompareFn('d', 'A')(&early, &late, nullptr), -1);
  // d/a: day, month, then the year in 16 bits.
  const BYTE dayFirst[6] = {31, 12, 0xC6, 0x07}, later[6] = {1, 1, 0xC7, 0x07};
  EXPECT_EQ(HTypeCompareFn('d', 'a')(dayFirst, later, nullptr), -1);
  // a/m: the year word (5) decides before the second word (0).
  std::int32_t tmA[9] = {59, 0, 0, 1, 0, 100}, tmB[9] = {0, 0, 0, 1, 0, 101};
  EXPECT_EQ(HTypeCompareFn('a', 'm')(tmA, tmB, nullptr), -1);
  EXPECT_EQ(HTypeCompareFn('s', 's')(u"abc", u"ABC", nullptr), 0);
}

TEST(HTypes, CopyAndDiffer) {
  WCHAR buffer[4];
  EXPECT_EQ(HTypeCopy(buffer, u"abcdef", 's', 's', sizeof buffer), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  double d = 0;
  const double pi = 3.25;
  EXPECT_EQ(HTypeCopy(&d, &pi, 'n', 'd', -1), 8);
  EXPECT_EQ(d, pi);
  EXPECT_EQ(HTypeCopy(nullptr, &pi, 'n', 'd', -1), 0);
  EXPECT_EQ(HTypeDiffers(u"abc", u"ABC", 's', 's'), 1);
  EXPECT_EQ(HTypeDiffers(&d, &pi, 'n', 'd'), 0);
  EXPECT_EQ(HTypeDiffers(nullptr, &pi, 'n', 'd'), 0);
}

TEST(HTypes, PrefixesGiveOneOrTwoPairs) {
  struct Case {
    const char16_t* text;
    WCHAR c1, s1, c2, s2;
    const char16_t* rest;
  } cases[] = {
      {u"%nl%ssRed", 'n', 'l', 's', 's', u"Red"},
      {u"%nd", 'n', 'd', 0, 0, u""},
      {u"%xq Text", 's', 's', 0, 0, u"%xq Text"},
      {u"%kD", 's', 's', 0, 0, u"%kD"},
      {u"%kT%x", 'k', 'T', 0, 0, u"%x"},
      {u"%n", 's', 's', 0, 0, u"%n"},
      {u"plain", 's', 's', 0, 0, u"plain"},
  };
  for (const Case& c : cases) {
    WCHAR c1 = 1, s1 = 1, c2 = 1, s2 = 1;
    EXPECT_EQ(std::u16string(HTypeParsePrefix(c.text, &c1, &s1, &c2, &s2)), c.rest);
    EXPECT_EQ((std::u16string{c1, s1, c2, s2}), (std::u16string{c.c1, c.s1, c.c2, c.s2}));
  }
  EXPECT_EQ(std::u16string(HDLParseType(u"%bw", nullptr, nullptr, nullptr, nullptr)), u"");
}

}  // namespace
