// The pointer instrument: its record at every gate with the defaults of older layouts, its
// range service, value-to-angle mapping, tick stepping and label placement, and its face, needle
// and bar pixels.
#include "vynor/Dynele32/EleZeiger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "PictureTesting.h"
#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

Bytes Double(double d) {
  unsigned long long bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return Dword(static_cast<DWORD>(bits)) + Dword(static_cast<DWORD>(bits >> 32));
}

}  // namespace

TEST(EleZeigerRecord, EachGateReadsItsFieldAndOlderLayoutsTakeTheLoadDefaults) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    WORD wFormat;
    BOOL bSuffix, bZeros, bState;
  } cases[] = {
      {"current", 6500, 10, Word(4) + Bytes{0, 1, 0}, 4, FALSE, TRUE, FALSE},
      {"before 6500/10", 6221, 9, Word(4) + Bytes{0, 1}, 4, FALSE, TRUE, TRUE},
      {"before 6221/9", 6220, 8, Word(4) + Bytes{0}, 4, FALSE, FALSE, TRUE},
      {"before 6220/8", 6200, 7, Word(4), 4, TRUE, FALSE, TRUE},
      {"before 6200/7", 6100, 10, Bytes{}, 0, TRUE, FALSE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record =
        Word(c.wVersion) + Word(c.wSub) + DynBaseRecord(c.wVersion) + Word(225) + Double(2.5) + Double(10.0) + c.tail;
    CEleZeiger element;
    element.m_wNumberFormat = 9;
    element.m_bBaseSuffix = FALSE;
    element.m_bLeadingZeros = TRUE;
    element.m_bUseStateColor = FALSE;
    LoadRecord(element, record, c.wVersion);
    EXPECT_EQ(element.m_wStartAngle, 225);
    EXPECT_EQ(element.m_dMinorInterval, 2.5);
    EXPECT_EQ(element.m_dMajorInterval, 10.0);
    EXPECT_EQ(element.m_wNumberFormat, c.wFormat);
    EXPECT_EQ(element.m_bBaseSuffix, c.bSuffix);
    EXPECT_EQ(element.m_bLeadingZeros, c.bZeros);
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    EXPECT_EQ(element.GetElementType(), 5);
    if (c.wSub == 10 && c.wVersion == 6500) {
      EXPECT_EQ(StoreRecord(element, 6500), record);
      ExpectEveryCutOf<CEleZeiger>(record, 6500);
    }
  }
}

namespace {

constexpr double kDegree = 3.14159265359 / 180;
// The grey of the 3-D borders.
constexpr COLORREF kBorderGrey = RGB(129, 129, 129);

// A pointer instrument on "Level" (0 to 100) in the rectangle (0, 0, 121, 101), red on white.
class ZeigerTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pLevel = &Scaled(1, u"Level", QV_TYPE_REAL);
    Link(zeiger, pLevel);
    zeiger.m_dRawMax = 100.0;
    zeiger.m_rect = CRect(0, 0, 121, 101);
    zeiger.SetForeColor(kRed);
    zeiger.SetBackColor(kWhite);
    zeiger.m_bUseStateColor = FALSE;
  }
  void TearDown() override {
    zeiger.GetLinks().Freigeben();
    ProcessTest::TearDown();
  }
  // A new value reaches the element, which then paints itself alone.
  void Show(double dValue) {
    SetValue(*pLevel, dValue);
    zeiger.OnNewValue(pLevel);
    zeiger.Draw(picture.dc(), TRUE);
  }
  // The pixel beside the straight scale's line at that fraction of its length, inside the bar.
  COLORREF BarPixel(double dFraction, int dx = -4) {
    const POINT start = zeiger.m_data.scalePoints.front().point, end = zeiger.m_data.scalePoints.back().point;
    return picture.dc()->GetPixel(start.x + dx, start.y + static_cast<int>((end.y - start.y) * dFraction));
  }

  CEleZeiger zeiger;
  CVariableRT* pLevel = nullptr;
  Picture picture{130, 110};
};

}  // namespace

TEST_F(ZeigerTest, TheRangeServiceGivesTheSpanOfEachKindAndRefusesOthers) {
  ASSERT_TRUE(zeiger.ConnectVariables());
  zeiger.m_dMinorInterval = 2;
  zeiger.m_dMajorInterval = 10;
  double dMin = -1, dMax = -1;
  CString minText, maxText;
  EXPECT_EQ(ZeigerGetRange(zeiger, &dMin, &dMax, nullptr, nullptr, ZEIGER_RANGE_DISPLAY), 100.0);
  EXPECT_EQ(ZeigerGetRange(zeiger, &dMin, &dMax, &minText, &maxText, ZEIGER_RANGE_MEASURING), 100.0);
  EXPECT_EQ(maxText, CString(u"100"));
  EXPECT_EQ(ZeigerGetRange(zeiger, &dMin, &dMax, nullptr, nullptr, ZEIGER_RANGE_INTERVALS), 8.0);
  EXPECT_EQ(dMin, 2.0);
  dMin = dMax = 7;
  EXPECT_EQ(ZeigerGetRange(zeiger, &dMin, &dMax, nullptr, nullptr, 3), -1.0);
  EXPECT_EQ(ZeigerGetRange(zeiger, nullptr, &dMax, nullptr, nullptr, ZEIGER_RANGE_DISPLAY), -1.0);
  EXPECT_EQ(dMin, 7.0);
  CEleZeiger unlinked;
  EXPECT_EQ(ZeigerGetRange(unlinked, &dMin, &dMax, nullptr, nullptr, ZEIGER_RANGE_DISPLAY), 0.0);
  EXPECT_EQ(dMax, 7.0);
}

TEST_F(ZeigerTest, AValueMapsToAnAngleOnTheDialAndAFractionOnTheStraightScale) {
  ASSERT_TRUE(zeiger.ConnectVariables());
  struct Case {
    WORD wSweep;
    double dRawMin, dRawMax, dValue, dAngle;
  } cases[] = {
      {270, 0, 100, 50, 180 * kDegree},
      {270, 0, 100, 150, 315 * kDegree},
      {270, 0, 100, -5, 45 * kDegree},
      {0, 0, 100, 25, 0.25},
      {0, 50, 50, 70, 0.0},    // no span
      {270, 100, 0, 50, -1.0},  // an inverted display range has no angle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dValue);
    zeiger.m_nShortF = static_cast<SHORT>(c.wSweep);
    zeiger.m_wStartAngle = 45;
    zeiger.m_dRawMin = c.dRawMin;
    zeiger.m_dRawMax = c.dRawMax;
    EXPECT_NEAR(ZeigerValueToAngle(&zeiger.m_data, picture.dc(), zeiger, c.dValue), c.dAngle, 1e-12);
  }
  EXPECT_EQ(ZeigerValueToAngle(nullptr, picture.dc(), zeiger, 50), -1.0);
}

TEST(ZeigerTicks, MinorTicksFallBetweenMajorOnesAndTheLastTickIsAMajorOneAtTheEnd) {
  struct Tick {
    double p;
    bool bMajor, bLast;
  };
  const auto step = [](double dMinor, double dMajor) {
    std::vector<Tick> ticks;
    ZeigerStepTicks(0.0, 1.0, dMinor, dMajor, false, [&](double p, bool bMajor, bool bLast) { ticks.push_back({p, bMajor, bLast}); });
    return ticks;
  };
  // Four major steps of five minor ones: 21 ticks, the minor ticks under the major ones skipped.
  std::vector<Tick> ticks = step(0.05, 0.25);
  ASSERT_EQ(ticks.size(), 21u);
  std::vector<double> majors;
  for (const Tick& tick : ticks)
    if (tick.bMajor) majors.push_back(tick.p);
  ASSERT_EQ(majors.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(majors[static_cast<size_t>(i)], 0.25 * i, 1e-9);
  EXPECT_TRUE(ticks.back().bLast);
  // Steps that do not divide the scale still end on a major tick at the end.
  ticks = step(0.1, 0.3);
  EXPECT_TRUE(ticks.back().bMajor && ticks.back().bLast);
  EXPECT_NEAR(ticks.back().p, 1.0, 1e-9);
  int nLast = 0;
  for (const Tick& tick : ticks) nLast += tick.bLast;
  EXPECT_EQ(nLast, 1);
}

TEST(ZeigerLabels, DialLabelsTakeTheirPlacementByTheTicksAngle) {
  // The kinds change at 89.99, 179.99, 180.03, 270.03 and 360.03 degrees.
  const double kLimits[] = {1.5706217938698006, 3.1414181206648006, 3.1421162523655983, 4.712912579160598,
                            6.283708905955598};
  EXPECT_EQ(ZeigerDialLabelKind(0.0, 9), 2);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(ZeigerDialLabelKind(kLimits[i] - 1e-9, 9), 2 + i) << i;
    EXPECT_EQ(ZeigerDialLabelKind(kLimits[i], 9), i < 4 ? 3 + i : 9) << i;  // from a full turn on: the kind before
  }
  EXPECT_EQ(ZeigerDialLabelKind(7.0, 5), 5);
}

TEST(ZeigerLabels, EachPlacementKindPutsTheLabelOnItsSideOfTheAnchor) {
  const POINT anchor{100, 60};
  // Where the ink lies: left of (-1), across (0) or right of (1) the anchor's x, above (-1) or
  // below (1) its y.
  struct Case {
    int nKind, nSideX, nSideY;
  } cases[] = {{1, 0, 1}, {2, -1, 1}, {3, -1, -1}, {4, 0, -1}, {5, 1, -1}, {6, 1, 1}};
  for (const Case& c : cases) {
    Picture picture(200, 120);
    picture.dc()->FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
    picture.dc()->SetTextColor(RGB(0, 0, 0));
    picture.dc()->SetBkMode(TRANSPARENT);
    ZeigerPlaceLabel(picture.dc(), c.nKind, anchor, u"888");
    CRect ink(200, 120, 0, 0);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x)
        if (picture.dc()->GetPixel(x, y) != RGB(255, 255, 255)) ink.UnionRect(ink, CRect(x, y, x + 1, y + 1));
    ASSERT_FALSE(ink.IsRectEmpty()) << c.nKind;
    const int nSideX = ink.right <= anchor.x ? -1 : ink.left >= anchor.x ? 1 : 0;
    const int nSideY = ink.bottom <= anchor.y ? -1 : ink.top >= anchor.y ? 1 : 0;
    EXPECT_EQ(nSideX, c.nSideX) << c.nKind;
    EXPECT_EQ(nSideY, c.nSideY) << c.nKind;
    if (c.nSideX == 0) {
      EXPECT_LE(std::abs(ink.CenterPoint().x - anchor.x), 2) << c.nKind;
    }
  }
  Picture nothing(200, 120);
  nothing.dc()->FillSolidRect(0, 0, 200, 120, RGB(255, 255, 255));
  ZeigerPlaceLabel(nothing.dc(), 0, anchor, u"888");
  int nInk = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) nInk += nothing.dc()->GetPixel(x, y) != RGB(255, 255, 255);
  EXPECT_EQ(nInk, 0);
}

TEST_F(ZeigerTest, TheFaceIsLightGreyWithARaisedFrameAndASunkenValueBox) {
  zeiger.m_wFlags = ZEIGER_VALUE_BOX;
  zeiger.m_nShortF = 270;
  zeiger.m_wStartAngle = 45;
  ASSERT_TRUE(zeiger.ConnectVariables());
  SetValue(*pLevel, 40);
  zeiger.Draw(picture.dc(), FALSE);
  CDC* pDC = picture.dc();
  EXPECT_EQ(pDC->GetPixel(0, 50), kWhite);              // raised: white on the left
  EXPECT_EQ(pDC->GetPixel(119, 50), kBorderGrey);  // and grey on the right
  EXPECT_EQ(pDC->GetPixel(3, 50), RGB(192, 192, 192));
  const RECT& area = zeiger.m_rectDrawing;
  EXPECT_EQ(pDC->GetPixel(area.left - 1, 50), kBorderGrey);  // sunken drawing area
  EXPECT_EQ(pDC->GetPixel(area.left + 1, area.top + 1), kWhite);
  const RECT& box = zeiger.m_data.valueBox;
  ASSERT_LT(box.top, box.bottom);
  EXPECT_GE(box.top, area.bottom);
  EXPECT_EQ(pDC->GetPixel(box.left - 1, (box.top + box.bottom) / 2), kBorderGrey);
  EXPECT_EQ(pDC->GetPixel(box.left, box.top), kWhite);
  // The needle points from the centre at 40 % of the sweep.
  const POINT c = zeiger.m_data.center;
  const double a = (45 + 0.4 * 270) * kDegree;
  EXPECT_EQ(pDC->GetPixel(c.x - static_cast<int>(10 * std::sin(a)), c.y + static_cast<int>(10 * std::cos(a))), kRed);
}

TEST_F(ZeigerTest, ANeedleMoveWithinTheToleranceDrawsNothingButTakesTheNewColour) {
  zeiger.m_nShortF = 270;
  zeiger.m_wStartAngle = 45;
  ASSERT_TRUE(zeiger.ConnectVariables());
  SetValue(*pLevel, 50);
  zeiger.Draw(picture.dc(), FALSE);
  const double dAngle = zeiger.m_data.dNeedleAngle;
  EXPECT_NEAR(dAngle, 180 * kDegree, 1e-12);
  const POINT tip = zeiger.m_data.needlePolygon[0];
  zeiger.SetForeColor(kBlue);
  Show(50.003);  // 0.008 degree
  EXPECT_EQ(zeiger.m_data.dNeedleAngle, dAngle);
  EXPECT_EQ(zeiger.m_data.needleColor, kBlue);
  EXPECT_EQ(picture.dc()->GetPixel(tip.x, tip.y + 3), kRed);
  Show(60);
  EXPECT_NEAR(zeiger.m_data.dNeedleAngle, (45 + 0.6 * 270) * kDegree, 1e-12);
  EXPECT_EQ(picture.dc()->GetPixel(tip.x, tip.y + 3), kWhite);
}

TEST_F(ZeigerTest, AStraightBarGrowsOverItselfAndShrinksErasedOnePixelWider) {
  ASSERT_TRUE(zeiger.ConnectVariables());
  SetValue(*pLevel, 50);
  zeiger.Draw(picture.dc(), FALSE);
  // Start angle 0: the scale runs upwards, the bar on its left.
  EXPECT_EQ(BarPixel(0.25), kRed);
  EXPECT_EQ(BarPixel(0.75), kWhite);
  Show(80);
  EXPECT_FALSE(zeiger.IsValueChanged());
  EXPECT_EQ(BarPixel(0.75), kRed);
  const POINT start = zeiger.m_data.scalePoints.front().point;
  const POINT edge = zeiger.m_data.needlePolygon[0];
  Show(30);
  EXPECT_EQ(BarPixel(0.25), kRed);
  EXPECT_EQ(BarPixel(0.6), kWhite);
  // The bar's old outline is gone on both long sides.
  EXPECT_EQ(picture.dc()->GetPixel(start.x, edge.y + 2), kWhite);
  EXPECT_EQ(picture.dc()->GetPixel(start.x - 8, edge.y + 2), kWhite);
}

TEST_F(ZeigerTest, ANewValueEqualToTheShownOneLeavesTheValueChangedFlag) {
  ASSERT_TRUE(zeiger.ConnectVariables());
  SetValue(*pLevel, 20);
  zeiger.Draw(picture.dc(), FALSE);
  ASSERT_TRUE(zeiger.IsLaidOut());
  zeiger.OnNewValue(pLevel);
  EXPECT_FALSE(zeiger.IsValueChanged());
  SetValue(*pLevel, 21);
  zeiger.OnNewValue(pLevel);
  EXPECT_TRUE(zeiger.IsValueChanged());
  zeiger.OnNotify(0x4EE, 0, 0);  // no "@" in the unit, no argument: nothing
  EXPECT_FALSE(zeiger.IsFullRepaintDue());
  zeiger.OnNotify(0x516, 0, 0);
  EXPECT_TRUE(zeiger.IsFullRepaintDue());
}
