// The instrument: its record at every gate with the load defaults of older layouts, and the
// mapping between values and scale positions (ends, out of range, logarithmic from 0, values
// that have no position).
#include "vynor/Dynele32/EleInst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

Bytes Doubles(double dFirst, double dSecond) {
  Bytes bytes;
  for (const double d : {dFirst, dSecond}) {
    unsigned long long bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    bytes = bytes + Dword(static_cast<DWORD>(bits)) + Dword(static_cast<DWORD>(bits >> 32));
  }
  return bytes;
}

// The fields every layout holds, with values that differ from the defaults.
Bytes CommonFields() {
  Bytes bytes;
  for (int i = 0; i < 11; ++i) bytes = bytes + Dword(i % 2);
  bytes = bytes + Wide(u"Level");
  for (int i = 0; i < 18; ++i) bytes = bytes + Dword(20 + i);
  bytes = bytes + Doubles(30.0, 330.0) + Dword(1) + Dword(0);
  for (int i = 0; i < 8; ++i) bytes = bytes + Dword(0x010101 * (i + 1));
  return bytes;
}

}  // namespace

TEST(EleInstRecord, EachGateReadsItsFieldAndOlderLayoutsTakeTheLoadDefaults) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    WORD wFormat;
    BOOL bFlag1, bFlag2, bState;
    LONG bMagnitude;
    BOOL bFromVariable;
  } cases[] = {
      {"current", 6500, 12, Word(3) + Bytes{0, 1, 0} + Dword(1) + Bytes{1}, 3, FALSE, TRUE, FALSE, 1, TRUE},
      {"before 6500/12", 6500, 11, Word(3) + Bytes{0, 1, 0} + Dword(1), 3, FALSE, TRUE, FALSE, 1, FALSE},
      {"before 6500/11", 6500, 10, Word(3) + Bytes{0, 1, 0}, 3, FALSE, TRUE, FALSE, 0, FALSE},
      {"before 6500/10", 6221, 9, Word(3) + Bytes{0, 1}, 3, FALSE, TRUE, TRUE, 0, FALSE},
      {"before 6221/9", 6220, 8, Word(3) + Bytes{0}, 3, FALSE, FALSE, TRUE, 0, FALSE},
      {"before 6220/8", 6200, 7, Word(3), 3, TRUE, FALSE, TRUE, 0, FALSE},
      {"before 6200/7", 6100, 12, Bytes{}, 0, TRUE, FALSE, TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record = Word(c.wVersion) + Word(c.wSub) + DynBaseRecord(c.wVersion) + CommonFields() + c.tail;
    CEleInst element;
    element.m_wNumberFormat = 9;
    element.m_bFormatFlag1 = FALSE;
    element.m_bFormatFlag2 = TRUE;
    element.m_bUseStateColor = FALSE;
    LoadRecord(element, record, c.wVersion);
    EXPECT_EQ(element.m_bShowUnitFlag, 1);
    EXPECT_EQ(element.m_bShowTitle, 0);
    EXPECT_EQ(element.m_strTitle, CString(u"Level"));
    EXPECT_EQ(element.m_nTickDistance, 20);
    EXPECT_EQ(element.m_nInstrumentKind, 37);
    EXPECT_EQ(element.m_dEndAngle, 330.0);
    EXPECT_DOUBLE_EQ(element.GetStartRad(), 30.0 * 2 * 3.141592653589793 / 360);
    EXPECT_EQ(element.m_bCircularScale, 1);
    EXPECT_EQ(element.m_maxDragPointerColor, 0x080808u);
    EXPECT_EQ(element.m_wNumberFormat, c.wFormat);
    EXPECT_EQ(element.m_bFormatFlag1, c.bFlag1);
    EXPECT_EQ(element.m_bFormatFlag2, c.bFlag2);
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    EXPECT_EQ(element.m_bShowMagnitude, c.bMagnitude);
    EXPECT_EQ(element.m_bRangeFromVariable, c.bFromVariable);
    if (c.wSub == 12 && c.wVersion == 6500) {
      EXPECT_EQ(StoreRecord(element, 6500), record);
      ExpectEveryCutOf<CEleInst>(record, 6500);
    }
  }
}

TEST(EleInstRecord, AStraightScaleKeepsTheConstructedAngles) {
  CEleInst element;
  Bytes fields = CommonFields();
  const Bytes record = Word(6500) + Word(12) + DynBaseRecord(6500) + fields + Word(0) + Bytes{1, 0, 1} + Dword(0) + Bytes{0};
  Bytes straight = record;
  // CircularScale sits 8 + 8 colour dwords before the format word.
  const size_t nCircular = straight.size() - (2 + 3 + 4 + 1) - 8 * 4 - 8;
  ASSERT_EQ(straight[nCircular], 1);
  straight[nCircular] = 0;
  LoadRecord(element, straight, 6500);
  EXPECT_EQ(element.m_bCircularScale, 0);
  EXPECT_DOUBLE_EQ(element.GetStartRad(), 3.141592653589793 / 4);
  EXPECT_DOUBLE_EQ(element.GetEndRad(), 7 * 3.141592653589793 / 4);
}

TEST(InstScale, ValuesMapToPositionsWithTheEndsWithinTheMachineEpsilon) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const CInstScale linear{0.0, 100.0, FALSE, 10};
  struct Case {
    double dValue;
    DWORD dwPosition;
  } cases[] = {
      {0.0, 0}, {1e-17, 0}, {-5.0, 0}, {100.0, 0xFFFFFFFF}, {250.0, 0xFFFFFFFF},
      {50.0, 0x7FFFFFFF}, {nan, 0}, {inf, 0xFFFFFFFF}, {-inf, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(linear.ValueToPosition(c.dValue), c.dwPosition) << c.dValue;
  const CInstScale unit{0.0, 1e-15, FALSE, 10};
  EXPECT_EQ(unit.ValueToPosition(1e-15 - 1e-17), 0xFFFFFFFFu);  // within the epsilon of the end
  EXPECT_NEAR(linear.PositionToValue(0x7FFFFFFF), 50.0, 1e-6);
  EXPECT_EQ(linear.PositionToValue(0xFFFFFFFF), 100.0);
  // A range narrower than the epsilon puts every value at the start.
  EXPECT_EQ((CInstScale{5.0, 5.0, FALSE, 10}.ValueToPosition(9.0)), 0u);
}

TEST(InstScale, ALogarithmicScaleFromZeroStartsDivisionsDecadesBelowItsMaximum) {
  const CInstScale log{0.0, 1000.0, TRUE, 5};
  // The base is 10^(3 - 5) = 0.01: 0.1 lies one fifth up the scale.
  EXPECT_NEAR(log.ValueToPosition(0.1) / 4294967295.0, 0.2, 1e-9);
  EXPECT_NEAR(log.PositionToValue(log.ValueToPosition(10.0)), 10.0, 1e-6);
  const CInstScale fromOne{1.0, 1000.0, TRUE, 3};
  EXPECT_NEAR(fromOne.ValueToPosition(10.0) / 4294967295.0, 1.0 / 3, 1e-9);
  // Divisions of 0 or below count as one decade.
  const CInstScale noDivisions{0.0, 100.0, TRUE, 0};
  EXPECT_NEAR(noDivisions.ValueToPosition(10.0) / 4294967295.0, 0.0, 1e-9);
  EXPECT_NEAR(noDivisions.ValueToPosition(31.6227766) / 4294967295.0, 0.5, 1e-6);
  // A logarithm of a non-positive value has no position: the start.
  const CInstScale negative{-10.0, 100.0, TRUE, 2};
  EXPECT_EQ(negative.ValueToPosition(5.0), 0u);
}

TEST(InstScale, LabelStepsAreTheProductsOfTheDivisionsPrimeFactors) {
  const std::pair<LONG, std::vector<int>> cases[] = {
      {10, {1, 2, 5, 10}}, {12, {1, 2, 4, 3, 6, 12}}, {1, {1}}, {0, {1}}, {-4, {1}}, {7, {1, 7}}, {8, {1, 2, 4}},
  };
  for (const auto& [nDivisions, steps] : cases) EXPECT_EQ(ComputeLabelSteps(nDivisions), steps) << nDivisions;
}
