/*
 * Checks number parsing and rounding on tables of inputs with their expected results. Most parsers
 * report success apart from the value, so flags and outputs are preset to values no correct call
 * would give, which exposes one that is left unwritten. The rounding functions differ in how they
 * treat halves, and those differences are fixed here as behaviour to be kept.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "qvtools/QV_NumberParse.h"

// The end pointer shows how much was used: " -2.5e2x" stops at the x after seven characters,
// "1,5,6" at the second comma after three. Without any number it stays at the start. A null end
// pointer is allowed.
TEST(NumberParse, StrtodTakesTheFirstCommaAsDecimalPoint) {
  struct Case {
    const TCHAR* text;
    double value;
    int consumed;
  } cases[] = {{u"3,25", 3.25, 4}, {u"1,5,6", 1.5, 3}, {u" -2.5e2x", -250.0, 7}, {u"abc", 0.0, 0}};
  for (const auto& c : cases) {
    TCHAR* end = nullptr;
    EXPECT_DOUBLE_EQ(QV_strtod(c.text, &end), c.value);
    EXPECT_EQ(end - c.text, c.consumed);
  }
  EXPECT_DOUBLE_EQ(QV_strtod(u"7,5", nullptr), 7.5);
}

// Characters that are no digit of the base are skipped but clear the flag: "102" in base 2 reads
// as 10, giving 2 and FALSE. A point after digits ends the number without an error, a leading one
// is an error.
TEST(NumberParse, StringWithBase) {
  struct Case {
    const TCHAR* text;
    int base;
    ULONGLONG value;
    BOOL ok;
  } cases[] = {
      {u"ff", 16, 255, TRUE},     {u"1:2", 16, 0x12, FALSE}, {u"12.9", 10, 12, TRUE}, {u"-5", 10, 5, FALSE},
      {u"102", 2, 2, FALSE},      {u".5", 10, 5, FALSE},     {u"zz", 36, 1295, TRUE}, {u"", 10, 0, TRUE},
      {u"FFFFFFFFFFFFFFFF1", 16, 0xFFFFFFFFFFFFFFF1ull, TRUE},  // wraps at 64 bits
  };
  for (const auto& c : cases) {
    BOOL ok = 2;
    EXPECT_EQ(StringWithBaseToULONGLONG(c.text, c.base, &ok), c.value) << CStringA(c.text).GetString();
    EXPECT_EQ(ok, c.ok) << CStringA(c.text).GetString();
  }
}

// The Funktion versions send a half upwards, so -2.5 becomes -2 and 2.5 becomes 3, while
// c_qvtoolsRoundLong takes -1.5 to -2. The Long versions stop at the 32-bit limits.
TEST(NumberParse, Rounding) {
  EXPECT_DOUBLE_EQ(FunktionStellen(2.375, 2), 2.38);
  EXPECT_FALSE(std::signbit(FunktionStellen(-0.004, 2)));
  EXPECT_DOUBLE_EQ(FunktionStellen(0.004, 2), 0.0);
  EXPECT_DOUBLE_EQ(FunktionRound(-2.5), -2.0);
  EXPECT_EQ(FunktionRoundLong(-2.5), -2);
  EXPECT_EQ(FunktionRoundLong(2.5), 3);
  EXPECT_EQ(FunktionRoundLong(std::nan("")), 0);
  EXPECT_EQ(FunktionRoundLong(1e300), INT32_MAX);
  EXPECT_EQ(FunktionRoundLong(-HUGE_VAL), INT32_MIN);
  EXPECT_EQ(c_qvtoolsRound(2.5), 2);  // 0.49999 rounds a half down
  EXPECT_EQ(c_qvtoolsRound(2.50001), 3);
  EXPECT_EQ(c_qvtoolsRoundLong(-1.5), -2);
  EXPECT_EQ(c_qvtoolsRoundLong(1e12), INT32_MAX);
  EXPECT_DOUBLE_EQ(c_qvtoolsRoundAfter(1.2351, 2), 1.24);
}

// Blanks and tabs between digits are skipped and a semicolon ends the number. On failure the
// output keeps its old value, here 77.
TEST(NumberParse, ReadHex) {
  DWORD out = 77;
  EXPECT_TRUE(c_qvtoolsReadHex(u"0x1F", &out));
  EXPECT_EQ(out, 31u);
  EXPECT_TRUE(c_qvtoolsReadHex(u"a b\tc;9", &out));
  EXPECT_EQ(out, 0xABCu);
  out = 77;
  EXPECT_FALSE(c_qvtoolsReadHex(u"x", &out));
  EXPECT_FALSE(c_qvtoolsReadHex(u"", &out));
  EXPECT_EQ(out, 77u);
  EXPECT_FALSE(c_qvtoolsReadHex(u"0x1x", &out));  // digits start after the last x
  EXPECT_EQ(out, 77u);
}

// A number needs at least one digit and takes one sign, with blanks allowed around it. For
// c_qvtoolsWatoiOK the last argument selects the range: 40000 fails as signed, -12 as unsigned.
// Failure also returns 0, so only the flag tells it from a real zero.
TEST(NumberParse, IsDoubleAndWatoi) {
  for (const TCHAR* yes : {u"1", u" - 2", u"\t+.5", u",7"}) EXPECT_TRUE(c_qvtoolsWIsDouble(yes));
  for (const TCHAR* no : {u"", u"-", u".", u"a1", u"+-1"}) EXPECT_FALSE(c_qvtoolsWIsDouble(no));

  struct Case {
    const TCHAR* text;
    BOOL signedShort;
    int value;
    BOOL ok;
  } cases[] = {
      {u" -12 ", TRUE, -12, TRUE}, {u"-12", FALSE, 0, FALSE},   {u"1 2", FALSE, 0, FALSE},
      {u"40000", TRUE, 0, FALSE},  {u"40000", FALSE, 40000, TRUE}, {u"+ 7\nxyz", FALSE, 7, TRUE},
      {u"   ", FALSE, 0, FALSE},   {u"12a", FALSE, 0, FALSE},   {u"-32768", TRUE, -32768, TRUE},
      {u"99999999999", FALSE, 0, FALSE},
  };
  for (const auto& c : cases) {
    BOOL ok = 2;
    EXPECT_EQ(c_qvtoolsWatoiOK(c.text, &ok, c.signedShort), c.value) << CStringA(c.text).GetString();
    EXPECT_EQ(ok, c.ok) << CStringA(c.text).GetString();
  }
}
