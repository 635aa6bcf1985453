// The parameter record's value conversion: the data type table, rounding, default ranges and
// the reading of raw words.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>

#include "qvtools/W.h"
#include "vynor/Variablen/VarPar.h"

namespace {

constexpr double kFloatMax = 3.4028234663852886e+38;

struct TypeCase {
  BYTE code;
  double min;
  double max;
  bool rounded;
};

// Every code of the table; 25 to 27 with their full 64-bit ranges.
const TypeCase kTypes[] = {
    {1, -32768, 32767, true},
    {2, 0, 65535, true},
    {23, 0, 65535, true},
    {3, -2147483648.0, 2147483647.0, true},
    {4, 0, 4294967295.0, true},
    {17, 0, 4294967295.0, true},
    {18, 0, 4294967295.0, true},
    {19, 0, 4294967295.0, true},
    {24, 0, 4294967295.0, true},
    {5, -kFloatMax, kFloatMax, false},
    {7, -kFloatMax, kFloatMax, false},
    {11, -kFloatMax, kFloatMax, false},
    {6, -DBL_MAX, DBL_MAX, false},
    {8, 0, 1, true},
    {9, 0, 255, true},
    {15, 0, 255, true},
    {16, 0, 255, true},
    {22, 0, 255, true},
    {10, -128, 127, true},
    {20, 0, 2147483647.0, false},
    {12, 0, 0, true},
    {21, 0, 0, true},
    {25, 0, 18446744073709551615.0, true},
    {27, 0, 18446744073709551615.0, true},
    {26, -9223372036854775808.0, 9223372036854775807.0, true},
    {0, 0, 0, true},
    {99, 0, 0, true},
};

void SetRanges(CVarPar& par, double rangeMin, double rangeMax, double signalMin, double signalMax) {
  par.SetRangeMin(rangeMin);
  par.SetRangeMax(rangeMax);
  par.SetSignalMin(signalMin);
  par.SetSignalMax(signalMax);
}

// The conversion from signal to measuring range as it was computed for every value before the
// record kept its slope: the kept slope must give the same doubles, bit for bit.
double RescaledPerValue(double x, double fromMin, double fromMax, double toMin, double toMax) {
  if (IsDoubleEqual(fromMax, fromMin)) return 0.0;
  const double a = toMax / 2 - toMin / 2;
  const double b = fromMax / 2 - fromMin / 2;
  return ((x / 2 - fromMin / 2) * (a / b) + toMin / 2) * 2;
}

struct Bounds {
  double rangeMin, rangeMax, signalMin, signalMax;
};

// The record converts as the per-value arithmetic does for the bounds given.
void ExpectConvertsAsPerValue(const CVarPar& par, const Bounds& b) {
  for (double raw : {0.0, 1.0, -3.7, 12345.678, 0.1, 65535.0, -1e300, 1e-300}) {
    const double expected = RescaledPerValue(raw, b.signalMin, b.signalMax, b.rangeMin, b.rangeMax);
    EXPECT_EQ(std::bit_cast<ULONGLONG>(par.RawToValue(raw)), std::bit_cast<ULONGLONG>(expected))
        << raw << " in " << b.signalMin << ".." << b.signalMax << " to " << b.rangeMin << ".." << b.rangeMax;
  }
}

}  // namespace

TEST(VarParConversion, TypeRangesRoundingAndDefaultRangesByCode) {
  for (const TypeCase& c : kTypes) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(CVarPar::GetTypeMin(c.code), c.min);
    EXPECT_EQ(CVarPar::GetTypeMax(c.code), c.max);

    CVarPar par;
    par.SetDataType(c.code);
    SetRanges(par, 0, 100, 0, 100);
    EXPECT_EQ(par.ValueToRaw(2.5), c.rounded ? 3.0 : 2.5);
    EXPECT_EQ(par.ValueToRaw(-2.5), c.rounded ? -2.0 : -2.5);
    EXPECT_EQ(par.RawToValue(2.5), 2.5);  // never rounded

    par.SetDefaultRanges();
    const bool thousand = par.IsRealType() && c.code != 20;
    EXPECT_EQ(par.GetRangeMin(), thousand ? -1000.0 : c.min);
    EXPECT_EQ(par.GetRangeMax(), thousand ? 1000.0 : c.max);
    EXPECT_EQ(par.GetSignalMin(), par.GetRangeMin());
    EXPECT_EQ(par.GetSignalMax(), par.GetRangeMax());
    EXPECT_EQ(par.GetValueMin(), par.GetRangeMin());
    EXPECT_EQ(par.GetValueMax(), par.GetRangeMax());
    EXPECT_EQ(par.GetRawValueMin(), par.GetSignalMin());
    EXPECT_EQ(par.GetRawValueMax(), par.GetSignalMax());
  }
}

TEST(VarParConversion, SixtyFourBitValuesConvertToThemselves) {
  // 2^40 survives the offset by the lower bound of code 26 (-2^63) exactly.
  const double value = 1099511627776.0;
  for (BYTE code : {25, 26, 27}) {
    CVarPar par;
    par.SetDataType(code);
    par.SetDefaultRanges();
    EXPECT_EQ(par.ValueToRaw(value), value) << static_cast<int>(code);
    EXPECT_EQ(par.RawToValue(value), value) << static_cast<int>(code);
  }
}

TEST(VarParConversion, LinearBothWaysAndEmptyRangesGiveZero) {
  CVarPar par;
  par.SetDataType(5);
  SetRanges(par, 0, 100, 4000, 20000);
  EXPECT_DOUBLE_EQ(par.ValueToRaw(25), 8000);
  EXPECT_DOUBLE_EQ(par.RawToValue(12000), 50);

  for (BYTE code : {1, 5, 6, 12}) {
    par.SetDataType(code);
    SetRanges(par, 7, 7, 0, 10);
    EXPECT_EQ(par.ValueToRaw(3), 0.0);
    SetRanges(par, 0, 10, 7, 7);
    EXPECT_EQ(par.RawToValue(3), 0.0);
  }
}

// Whichever bound changes last and however the record gets its bounds (set one by one, copied,
// a structure element's or the initial ones), it converts by all four as they stand.
TEST(VarParConversion, TheSlopeFollowsEveryChangeOfABoundBitForBit) {
  const Bounds cases[] = {
      {0, 100, 4000, 20000}, {-50, 50, 0, 27648}, {0.1, 0.7, -3, 3},       {100, 0, 0, 1000},
      {7, 7, 0, 10},         {0, 10, 7, 7},       {0, 10, 5, 5 + 1e-15},   {-DBL_MAX, DBL_MAX, 0, 100},
      {1e-3, 3e-3, 1e5, 1e9}, {-1, 1, -1, 1},     {0, 1, 0, 1},
  };
  const CVarPar initial;
  ExpectConvertsAsPerValue(initial, {0, 1, 0, 1});
  const CVarPar element(nullptr, TRUE);
  ExpectConvertsAsPerValue(element, {0, 0, 0, 0});
  for (const Bounds& b : cases) {
    CVarPar signalLast;
    signalLast.SetDataType(5);
    SetRanges(signalLast, b.rangeMin, b.rangeMax, b.signalMin, b.signalMax);
    ExpectConvertsAsPerValue(signalLast, b);
    CVarPar rangeLast;
    rangeLast.SetSignalMin(b.signalMin);
    rangeLast.SetSignalMax(b.signalMax);
    rangeLast.SetRangeMin(b.rangeMin);
    rangeLast.SetRangeMax(b.rangeMax);
    ExpectConvertsAsPerValue(rangeLast, b);
    CVarPar copy;
    copy.Assign(signalLast);
    ExpectConvertsAsPerValue(copy, b);
  }
}

TEST(VarParConversion, LargestDoubleRangesDoNotOverflow) {
  CVarPar par;
  par.SetDataType(6);
  SetRanges(par, -DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX);
  // The offset by the lower bound costs the small values their last digits, nothing more.
  for (double value : {1.5e307, -2.0e307, DBL_MAX, -DBL_MAX, 0.0}) {
    EXPECT_NEAR(par.ValueToRaw(value), value, std::abs(value) * 1e-12);
    EXPECT_NEAR(par.RawToValue(value), value, std::abs(value) * 1e-12);
  }
  SetRanges(par, -DBL_MAX, DBL_MAX, 0, 100);
  EXPECT_DOUBLE_EQ(par.ValueToRaw(DBL_MAX), 100);
  EXPECT_DOUBLE_EQ(par.RawToValue(25), -DBL_MAX / 2);
}

TEST(VarParConversion, RawWordsByCode) {
  const DWORD minusOne = 0xFFFFFFFF;
  const DWORD floatWord = std::bit_cast<DWORD>(1.5f);
  struct {
    BYTE code;
    DWORD raw;
    double expected;
  } cases[] = {
      {1, minusOne, -1.0},       {3, minusOne, -1.0},       {10, minusOne, -1.0},
      {2, minusOne, 4294967295.0}, {4, minusOne, 4294967295.0}, {8, 1, 1.0},
      {11, floatWord, static_cast<double>(floatWord)},  // a float type read as an unsigned word
      {5, floatWord, 1.5},       {6, floatWord, 1.5},       {7, floatWord, 1.5},
      {20, floatWord, 1.5},      {25, floatWord, 1.5},      {26, floatWord, 1.5},
      {27, floatWord, 1.5},      {12, 65, 0.0},             {21, 65, 0.0},
      {99, minusOne, 4294967295.0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CVarPar::RawWordToDouble(c.raw, c.code), c.expected) << static_cast<int>(c.code);
    CVarPar par;
    par.SetDataType(c.code);
    EXPECT_EQ(par.RawToDouble(c.raw), c.expected);
  }
}

TEST(VarParConversion, RecalcKeepsSignalValuesAndHysteresisVanishesForBitsAndStrings) {
  CVarPar par;
  par.SetDataType(1);
  SetRanges(par, 0, 100, 0, 1000);
  par.SetValueMin(10.04);  // raw 100.4 rounds to 100
  par.SetValueMax(90);
  par.SetAlternateValue(50);
  EXPECT_EQ(par.GetRawValueMin(), 100.0);
  EXPECT_EQ(par.GetRawAlternateValue(), 500.0);
  par.SetSignalMax(2000);
  par.RecalcValuesFromRaw();  // measuring values follow the unchanged raw values
  EXPECT_DOUBLE_EQ(par.GetValueMin(), 5);
  EXPECT_DOUBLE_EQ(par.GetValueMax(), 45);
  EXPECT_DOUBLE_EQ(par.GetAlternateValue(), 25);
  EXPECT_EQ(par.GetRawValueMax(), 900.0);
  par.SetSignalMax(1000);
  par.RecalcRawValues();
  EXPECT_EQ(par.GetRawValueMax(), 450.0);

  par.SetHystNeg(2);
  par.SetHystPos(3);
  EXPECT_EQ(par.GetHystPos(), 3.0);
  for (BYTE code : {8, 12, 21}) {
    par.SetDataType(code);
    EXPECT_EQ(par.GetHystNeg(), 0.0);
    EXPECT_EQ(par.GetHystPos(), 0.0);
  }
}

TEST(VarParConversion, StructElementKeepsItsSignalValues) {
  CVarPar element(nullptr, TRUE);
  EXPECT_EQ(element.GetName(), CString(u"T"));
  EXPECT_EQ(element.GetFlagWord(), static_cast<DWORD>(VARPAR_IS_STRUCT_ELEMENT));
  EXPECT_EQ(element.GetArraySizeOld(), 0u);
  EXPECT_EQ(element.GetSetValueProtocol(), 0);
  EXPECT_EQ(element.GetRangeMax(), 0.0);
  SetRanges(element, 0, 10, 0, 100);
  element.SetRawValueMin(7);
  element.SetValueMin(5);
  element.RecalcRawValues();
  element.RecalcValuesFromRaw();
  EXPECT_EQ(element.GetRawValueMin(), 7.0);
  EXPECT_EQ(element.GetValueMin(), 5.0);
}
