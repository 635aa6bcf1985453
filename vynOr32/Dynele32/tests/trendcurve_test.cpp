// The trend element's curves and its drawing on the headless display: points, segments and
// the gap rule, the legend line in the limit colours, the value box, and the element laid out,
// sampling its steps, scrolling and drawing the history of its curves.
#include <gtest/gtest.h>

#include <memory>

#include "ProcessTesting.h"
#include "TrendTesting.h"
#include "qvtools/QV_NumberParse.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/Dynele32/TrendCurve.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "platform/afx_resource.h"
#include "platform/kernel.h"

using namespace dynele_test;
using trend_test::Canvas;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCurve = RGB(200, 0, 0);
constexpr COLORREF kLow = RGB(0, 160, 0);
constexpr COLORREF kHigh = RGB(0, 0, 220);

// A trend whose clock the test sets.
class ClockedTrend : public CEleTrend {
 public:
  DWORD dwNow = 1000;
  WORD wNowMs = 0;

 protected:
  void GetNow(DWORD& dwSeconds, WORD& wMs) const override {
    dwSeconds = dwNow;
    wMs = wNowMs;
  }
};

// Red pixels in the column x between the rows (inclusive), or in the row between columns.
int InColumn(const Canvas& canvas, int x, int yFrom, int yTo, COLORREF colour) {
  int n = 0;
  for (int y = yFrom; y <= yTo; ++y) n += canvas.At(x, y) == colour;
  return n;
}
int InRow(const Canvas& canvas, int y, int xFrom, int xTo, COLORREF colour) {
  int n = 0;
  for (int x = xFrom; x <= xTo; ++x) n += canvas.At(x, y) == colour;
  return n;
}

class TrendCurveTest : public ProcessTest {
 protected:
  ClockedTrend* pTrend = nullptr;
  CDynEleVarTrend* pCurveLink = nullptr;
  CVariableRT* pLevel = nullptr;

  // A trend of "Level" (raw and measuring range 0 .. 100) in the rectangle, time to the right,
  // a second per step, 100 steps per range, the start position 20 percent before the end.
  void MakeTrend(const CRect& rect, WORD wFlags) {
    pLevel = &Scaled(1, u"Level");
    pTrend = new ClockedTrend;
    pCurveLink = new CDynEleVarTrend(plant.get());
    pCurveLink->SetLink(CDynEleVar(plant.get(), pLevel));
    pCurveLink->m_dwLineColor = kCurve;
    pCurveLink->m_dViewMin = 0.0;
    pCurveLink->m_dViewMax = 100.0;
    pTrend->GetLinks().Add(pCurveLink);
    pTrend->m_rect = rect;
    pTrend->SetOrientation(1);
    pTrend->SetFlags(wFlags);
    pTrend->SetBackColor(kWhite);
    pTrend->m_nJumpPercent = 20;
    pTrend->m_wStepsPerRange = 100;
    pTrend->m_dwStepTime = 10;
    Enter(*pTrend);
  }
  void TearDown() override {
    doc.m_EleList.RemoveAll();
    if (pTrend != nullptr) {
      pTrend->GetLinks().Freigeben();
      delete pTrend;
    }
    ProcessTest::TearDown();
  }
  CTrendCurve& Curve() { return *pTrend->GetCurve(0); }
  static W Value(double dValue) {
    W value(QV_TYPE_DINT);
    value.SetWert(dValue, false, 0);
    value.SetTimeSek(1000);
    return value;
  }
};

// The memory picture's context: plot coordinates, as the element draws into its bitmap.
struct PlotCanvas {
  explicit PlotCanvas(const CRect& plot) : canvas(plot.Width(), plot.Height(), kWhite), plot(plot) {
    canvas.Dc()->OffsetViewportOrg(-(plot.left + 1), -(plot.top + 1));
  }
  // Reads through the offset origin too.
  COLORREF At(int x, int y) const { return canvas.At(x, y); }
  Canvas canvas;
  CRect plot;
};

}  // namespace

TEST_F(TrendCurveTest, PointsMapValuesAndTheWritePositionAndAnEmptyRangeSitsAtTheAxisStart) {
  MakeTrend(CRect(0, 0, 200, 250), 0);
  ASSERT_TRUE(pTrend->ConnectVariables());
  pTrend->SetCurveArea(CRect(10, 20, 110, 220));
  struct Case {
    WORD wDirection;
    double dValue, dPosition;
    CPoint expected;
    BOOL bInside;
  } cases[] = {
      {1, 0.0, 55.4, {55, 219}, TRUE},    // values along y: the minimum at bottom - 1
      {1, 50.0, 55.6, {56, 120}, TRUE},
      {1, 130.0, 20.0, {20, 21}, FALSE},  // above the range: held at top + 1
      {3, 100.0, 90.0, {90, 21}, TRUE},
      {0, 50.0, 70.5, {60, 71}, TRUE},    // values along x: left + 1 + 49
      {2, -10.0, 30.0, {11, 30}, FALSE},
  };
  for (const Case& c : cases) {
    pTrend->SetOrientation(c.wDirection);
    pTrend->SetWritePosition(c.dPosition);
    CPoint point(0, 0);
    EXPECT_EQ(Curve().ValueToPoint(c.dValue, point), c.bInside) << c.wDirection << " " << c.dValue;
    Curve().TimeToPoint(point);
    EXPECT_EQ(point, c.expected) << c.wDirection << " " << c.dValue;
  }
  // A curve whose view limits are equal.
  pCurveLink->m_dViewMax = 0.0;
  CTrendCurve empty(pTrend, pCurveLink);
  pTrend->SetOrientation(1);
  CPoint point(0, 0);
  EXPECT_FALSE(empty.ValueToPoint(40.0, point));
  EXPECT_EQ(point.y, 219);
}

TEST_F(TrendCurveTest, SegmentsJoinPointsWithinTheGapAsLinesStepsOrFilledAreasInBothContexts) {
  MakeTrend(CRect(0, 0, 200, 250), 0);
  ASSERT_TRUE(pTrend->ConnectVariables());  // gap limit 20 s
  const CRect plot(10, 20, 110, 220);
  struct Case {
    const char* what;
    WORD wFlags;
    CPoint curve, white;  // a pixel on the segment, one beside it
  } cases[] = {
      {"line", 0, {45, 120}, {45, 179 - 20}},
      {"step", TREND_FLAG_STEPS, {45, 179}, {45, 120}},
      {"filled step", TREND_FLAG_STEPS | TREND_FLAG_FILLED, {45, 200}, {45, 120}},
      {"filled line", TREND_FLAG_FILLED, {45, 200}, {35, 130}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pTrend->SetFlags(c.wFlags);
    pTrend->SetCurveArea(plot);
    CTrendCurve curve(pTrend, pCurveLink);
    Canvas screen(200, 250, kWhite);
    PlotCanvas memory(plot);
    const W low = Value(20.0), high = Value(80.0);
    pTrend->SetLastTime(1000);
    pTrend->SetWritePosition(30);
    EXPECT_TRUE(curve.AddValuePoint(screen.Dc(), memory.canvas.Dc(), &low, FALSE));  // (30, 179)
    pTrend->SetLastTime(1001);
    pTrend->SetWritePosition(60);
    EXPECT_TRUE(curve.AddValuePoint(screen.Dc(), memory.canvas.Dc(), &high, FALSE));  // (60, 61)
    EXPECT_EQ(screen.At(c.curve.x, c.curve.y), kCurve);
    EXPECT_EQ(memory.At(c.curve.x, c.curve.y), kCurve);
    EXPECT_EQ(screen.At(c.white.x, c.white.y), kWhite);
    EXPECT_EQ(memory.At(c.white.x, c.white.y), kWhite);
    // The same point again draws nothing.
    pTrend->SetLastTime(1002);
    EXPECT_FALSE(curve.AddValuePoint(screen.Dc(), memory.canvas.Dc(), &high, FALSE));
    EXPECT_EQ(curve.GetLastPoint(), CPoint(60, 61));
  }
}

TEST_F(TrendCurveTest, APointAfterALongerPauseThanTheGapStartsANewPiece) {
  MakeTrend(CRect(0, 0, 200, 250), 0);
  ASSERT_TRUE(pTrend->ConnectVariables());
  pTrend->SetCurveArea(CRect(10, 20, 110, 220));
  Canvas screen(200, 250, kWhite);
  const W low = Value(20.0), high = Value(80.0);
  pTrend->SetLastTime(1000);
  pTrend->SetWritePosition(30);
  Curve().AddValuePoint(screen.Dc(), nullptr, &low, FALSE);
  pTrend->SetLastTime(1021);  // 21 s later: beyond the gap limit
  pTrend->SetWritePosition(60);
  EXPECT_TRUE(Curve().AddValuePoint(screen.Dc(), nullptr, &high, FALSE));
  EXPECT_EQ(trend_test::Count(screen, 200, 250, kCurve), 0);
  EXPECT_EQ(Curve().GetLastPoint(), CPoint(60, 61));
  pTrend->SetLastTime(1041);  // exactly the gap limit: joined
  pTrend->SetWritePosition(90);
  EXPECT_TRUE(Curve().AddValuePoint(screen.Dc(), nullptr, &low, FALSE));
  EXPECT_GT(InColumn(screen, 75, 61, 179, kCurve), 0);
}

TEST_F(TrendCurveTest, TheLegendLineShowsTheLimitColoursAroundTheCurveColour) {
  MakeTrend(CRect(0, 0, 300, 120), TREND_FLAG_LEGEND);
  ASSERT_TRUE(pTrend->ConnectVariables());
  Canvas canvas(300, 120, kWhite);
  CRect area(0, 0, 300, 120);
  ASSERT_TRUE(Curve().LayoutLegend(canvas.Dc(), area, 0, TRUE));
  const CRect legend = *Curve().GetLegendRect();
  const int x0 = legend.left + 2, x1 = legend.right - 2, w = legend.Width() - 4;
  const int nLow = x0 + static_cast<int>(FunktionRound(0.2 * w));
  const int nHigh = x0 + static_cast<int>(FunktionRound(0.8 * w));
  const int y = 40;
  const auto onLine = [&](int x, COLORREF colour) { return InColumn(canvas, x, y - 1, y + 1, colour) > 0; };

  AttachLimits(*pLevel, {{0, static_cast<LONG>(kLow), nullptr, 20.0}, {0x02, static_cast<LONG>(kHigh), nullptr, 80.0}});
  Curve().DrawLegendLine(canvas.Dc(), y);
  EXPECT_TRUE(onLine(x0 + 3, kLow));
  EXPECT_TRUE(onLine(nLow - 2, kLow));
  EXPECT_TRUE(onLine((x0 + x1) / 2, kCurve));
  EXPECT_TRUE(onLine(nHigh + 2, kHigh));
  EXPECT_TRUE(onLine(x1 - 2, kHigh));
  EXPECT_FALSE(onLine(x0 + 3, kCurve));

  // An empty range places no limit: the curve colour alone.
  pCurveLink->m_dViewMax = 0.0;
  CTrendCurve empty(pTrend, pCurveLink);
  Canvas plain(300, 120, kWhite);
  CRect again(0, 0, 300, 120);
  empty.LayoutLegend(plain.Dc(), again, 0, TRUE);
  empty.DrawLegendLine(plain.Dc(), y);
  EXPECT_GT(InColumn(plain, x0 + 3, y - 1, y + 1, kCurve), 0);
  EXPECT_EQ(trend_test::Count(plain, 300, 120, kLow), 0);
  EXPECT_EQ(trend_test::Count(plain, 300, 120, kHigh), 0);
}

TEST_F(TrendCurveTest, TheLegendLineOfABitShowsItsTwoStatesAsHalves) {
  MakeTrend(CRect(0, 0, 300, 120), TREND_FLAG_LEGEND);
  CVariableRT& bit = Scaled(2, u"Pump", QV_TYPE_BOOL);
  pCurveLink->SetLink(CDynEleVar(plant.get(), &bit));
  ASSERT_TRUE(pTrend->ConnectVariables());
  Canvas canvas(300, 120, kWhite);
  CRect area(0, 0, 300, 120);
  Curve().LayoutLegend(canvas.Dc(), area, 0, TRUE);
  const CRect legend = *Curve().GetLegendRect();
  LimitMatrix& states = AttachLimits(bit, {{0, static_cast<LONG>(kLow), nullptr, 0.0}, {0, static_cast<LONG>(kHigh), nullptr, 1.0}});
  Curve().DrawLegendLine(canvas.Dc(), 40);
  EXPECT_GT(InColumn(canvas, legend.left + legend.Width() / 4, 39, 41, kLow), 0);
  EXPECT_GT(InColumn(canvas, legend.right - legend.Width() / 4, 39, 41, kHigh), 0);
  // With three states nothing is drawn.
  states.limits.push_back({0, static_cast<LONG>(kCurve), nullptr, 2.0});
  Canvas three(300, 120, kWhite);
  Curve().DrawLegendLine(three.Dc(), 40);
  EXPECT_EQ(trend_test::Count(three, 300, 120, kWhite), 300 * 120);
}

TEST_F(TrendCurveTest, TheValueBoxShowsTheLastValueAndTwoStarsInBlackOutsideTheRange) {
  MakeTrend(CRect(0, 0, 300, 120), TREND_FLAG_VALUES);
  ASSERT_TRUE(pTrend->ConnectVariables());
  pTrend->SetCurveArea(CRect(0, 40, 300, 120));
  CRect area(0, 0, 300, 120);
  Canvas canvas(300, 120, kWhite);
  ASSERT_TRUE(Curve().LayoutValueBox(canvas.Dc(), area, 0, TRUE));
  const CRect box = *Curve().GetValueRect();
  EXPECT_EQ(area.top, box.bottom + 2);  // the box height + 4 below the area's top
  const W inside = Value(42.0);
  Curve().AddValuePoint(nullptr, nullptr, &inside, FALSE);
  Curve().DrawValueBox(canvas.Dc(), nullptr);
  // Text pixels (antialiased) of a colour: its hue, not the white of the box.
  const auto count = [&](const Canvas& c, bool bBlack) {
    int n = 0;
    for (int y = box.top + 1; y < box.bottom - 1; ++y)
      for (int x = box.left + 1; x < box.right - 1; ++x) {
        const COLORREF p = c.At(x, y);
        if (p == kWhite) continue;
        const bool bGrey = GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p);
        n += bBlack ? bGrey : GetRValue(p) > GetGValue(p) + 40;
      }
    return n;
  };
  EXPECT_GT(count(canvas, false), 0);
  EXPECT_EQ(count(canvas, true), 0);

  const W above = Value(150.0);
  Curve().AddValuePoint(nullptr, nullptr, &above, FALSE);
  Canvas clamped(300, 120, kWhite);
  Curve().DrawValueBox(clamped.Dc(), nullptr);
  EXPECT_GT(count(clamped, true), 0);
  EXPECT_EQ(count(clamped, false), 0);
  EXPECT_EQ(Curve().GetLastValue().COleVariantToDouble(), 100.0);  // the clamped value is kept
}

TEST_F(TrendCurveTest, TheElementSamplesEachPassedStepScrollsAtTheEndAndKeepsItsPicture) {
  MakeTrend(CRect(0, 0, 200, 120), 0);
  ASSERT_TRUE(pTrend->ConnectVariables());
  SetValue(*pLevel, 50.0);
  Canvas screen(200, 120, kWhite);
  pTrend->Draw(screen.Dc(), FALSE);  // lays out: the plot is the element, the start at 160
  ASSERT_TRUE(pTrend->IsInitialised());
  EXPECT_EQ(pTrend->GetCurveArea(), CRect(0, 0, 200, 120));
  EXPECT_EQ(pTrend->GetStartPosition(), 160);
  EXPECT_EQ(pTrend->GetLastTime(), 1000u);

  const int y = 119 - 59;  // 50 of 0 .. 100 over 118 pixels
  pTrend->dwNow = 1001;
  pTrend->Draw(screen.Dc(), TRUE);  // the first point, at 161.6
  pTrend->dwNow = 1003;
  pTrend->Draw(screen.Dc(), TRUE);  // two steps caught up: 163.2 and 164.8
  EXPECT_EQ(pTrend->GetLastTime(), 1003u);
  EXPECT_GE(InRow(screen, y, 162, 165, kCurve), 3);
  EXPECT_EQ(InRow(screen, y, 0, 150, kCurve), 0);

  // A clock set back draws nothing.
  pTrend->dwNow = 990;
  pTrend->Draw(screen.Dc(), TRUE);
  EXPECT_EQ(pTrend->GetLastTime(), 1003u);

  // A full drawing over a cleared screen brings the curve back from the memory picture.
  Canvas cleared(200, 120, kWhite);
  pTrend->dwNow = 1003;
  pTrend->Draw(cleared.Dc(), FALSE);
  EXPECT_GE(InRow(cleared, y, 162, 165, kCurve), 3);

  // Past the plot's end the picture moves back by at least the distance to the end.
  pTrend->dwNow = 1030;
  pTrend->Draw(cleared.Dc(), TRUE);
  EXPECT_LT(pTrend->GetWritePosition(), 199.0);
  EXPECT_GT(InRow(cleared, y, 0, 125, kCurve), 0);
  EXPECT_EQ(InRow(cleared, y, 190, 199, kCurve), 0);
}

TEST_F(TrendCurveTest, TheHistoryOfTheVisibleRangeIsDrawnBeforeTheFirstStep) {
  MakeTrend(CRect(0, 0, 200, 120), 0);
  pLevel->SetHDUpdate(1.0f);
  pLevel->SetFlag(VARPAR_HD_ACTIVE, TRUE);
  verw.history = LinkVarVerw::History::AtOnce;
  verw.stamps = {{950, 0}, {951, 0}, {952, 0}};  // 1.5 each
  ASSERT_TRUE(pTrend->ConnectVariables());
  Canvas screen(200, 120, kWhite);
  pTrend->Draw(screen.Dc(), FALSE);
  ASSERT_EQ(verw.requests.size(), 1u);
  EXPECT_EQ(verw.requests[0].dwFrom, 900u);
  EXPECT_EQ(verw.requests[0].dwTo, 1000u);
  EXPECT_TRUE(Curve().IsLoaded());
  // 950 s lies 50 of the 100 s after the range's start: 80 of the 160 pixels to the start.
  const int y = 119 - 2;
  EXPECT_GE(InRow(screen, y, 80, 83, kCurve), 3);
  EXPECT_EQ(pTrend->GetLastTime(), 1000u);
  EXPECT_DOUBLE_EQ(pTrend->GetWritePosition(), 160.0);
  // The memory picture holds the history too.
  Canvas cleared(200, 120, kWhite);
  pTrend->Draw(cleared.Dc(), FALSE);
  EXPECT_GE(InRow(cleared, y, 80, 83, kCurve), 3);
}

TEST_F(TrendCurveTest, TheScaleTicksTheValueAxisAndTheTimeAxisMarksTheStartPositionInRed) {
  MakeTrend(CRect(0, 0, 300, 150), TREND_FLAG_TIMEAXIS);
  ASSERT_TRUE(pTrend->ConnectVariables());
  Canvas screen(300, 150, kWhite);
  pTrend->Draw(screen.Dc(), FALSE);
  const CRect plot = pTrend->GetCurveArea();
  EXPECT_EQ(plot.top, 5);
  EXPECT_EQ(plot.right, 295);
  EXPECT_GT(plot.left, 20);  // room for the scale's labels
  const COLORREF black = RGB(0, 0, 0);
  for (int nPercent : {0, 25, 50, 75, 100}) {
    const int y = plot.bottom - static_cast<int>(FunktionRound(plot.Height() * nPercent / 100.0));
    EXPECT_EQ(InRow(screen, y, plot.left - 5, plot.left - 1, black), 5) << nPercent;
  }
  EXPECT_EQ(pTrend->GetStartPosition(), plot.right - plot.Width() * 20 / 100);
  EXPECT_GT(InColumn(screen, pTrend->GetStartPosition(), plot.bottom + 2, plot.bottom + 5, RGB(255, 0, 0)), 0);
  // The labels: ink left of the plot and below it.
  int nLeft = 0, nBelow = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < plot.left - 8; ++x) nLeft += screen.At(x, y) != kWhite;
  for (int y = plot.bottom + 8; y < 150; ++y)
    for (int x = 0; x < 300; ++x) nBelow += screen.At(x, y) != kWhite && screen.At(x, y) != ::GetSysColor(COLOR_WINDOW);
  EXPECT_GT(nLeft, 20);
  EXPECT_GT(nBelow, 20);
}

namespace {

class Substitution : public CScreenSubstitution {
 public:
  CVariableRT* SubstituteVariable(CVariableRT* pVariable) override { return pVariable == pFrom ? pTo : pVariable; }
  CVariableRT* pFrom = nullptr;
  CVariableRT* pTo = nullptr;
};

}  // namespace

TEST_F(TrendCurveTest, ACurveMovedToAVariableOfAnotherScalingKeepsItsViewRangeInMeasuringUnits) {
  MakeTrend(CRect(0, 0, 200, 120), 0);
  CVariableRT& fine = Scaled(2, u"Fine");  // raw 0 .. 1000 for the same 0 .. 100
  fine.SetSignalMax(1000);
  pCurveLink->m_dViewMin = 10.0;
  pCurveLink->m_dViewMax = 90.0;
  Substitution substitution;
  substitution.pFrom = pLevel;
  substitution.pTo = &fine;
  doc.SetSubstitution(&substitution);
  ASSERT_TRUE(pTrend->ConnectVariables());
  EXPECT_EQ(pCurveLink->GetVariableRT(), &fine);
  EXPECT_DOUBLE_EQ(pCurveLink->m_dViewMin, 100.0);
  EXPECT_DOUBLE_EQ(pCurveLink->m_dViewMax, 900.0);
  EXPECT_DOUBLE_EQ(Curve().GetMaximum(), 90.0);
  doc.SetSubstitution(nullptr);
}

TEST_F(TrendCurveTest, TheTimeAxisShowsTheDirectionsArrowAtTheBottomLeft) {
  HMODULE hResources = LoadLibrary(u"RENGLICE.DLL");
  ASSERT_NE(hResources, nullptr);
  const HINSTANCE hBefore = AfxGetResourceHandle();
  AfxSetResourceHandle(hResources);
  const COLORREF grey = RGB(0xC0, 0xC0, 0xC0), black = RGB(0, 0, 0);
  // Where each direction's arrow has its shaft and where it leaves the background.
  struct Case {
    WORD wDirection;
    CPoint shaft, background;
  } cases[] = {{1, {4, 7}, {4, 2}}, {3, {11, 7}, {11, 2}}, {0, {7, 11}, {2, 11}}, {2, {7, 4}, {2, 4}}};
  MakeTrend(CRect(0, 0, 300, 150), TREND_FLAG_TIMEAXIS);
  ASSERT_TRUE(pTrend->ConnectVariables());
  for (const Case& c : cases) {
    pTrend->SetOrientation(c.wDirection);
    pTrend->Reset();  // laid out again for the direction
    Canvas screen(300, 150, kWhite);
    pTrend->Draw(screen.Dc(), FALSE);
    const CPoint corner(pTrend->GetInnerRect().left, pTrend->GetInnerRect().bottom - 16);
    EXPECT_EQ(screen.At(corner.x + c.shaft.x, corner.y + c.shaft.y), black) << c.wDirection;
    EXPECT_EQ(screen.At(corner.x + c.background.x, corner.y + c.background.y), grey) << c.wDirection;
  }
  AfxSetResourceHandle(hBefore);
  FreeLibrary(hResources);
}

TEST_F(TrendCurveTest, TheFastTimeBaseAlignsToItsStepAndCarriesTheMilliseconds) {
  MakeTrend(CRect(0, 0, 200, 120), TREND_FLAG_MSEC);
  pTrend->m_dwStepTime = 250;  // milliseconds
  pTrend->m_wStepsPerRange = 40;
  ASSERT_TRUE(pTrend->ConnectVariables());
  SetValue(*pLevel, 50.0);
  Canvas screen(200, 120, kWhite);
  pTrend->dwNow = 1000;
  pTrend->wNowMs = 730;
  pTrend->Draw(screen.Dc(), FALSE);
  EXPECT_EQ(pTrend->GetLastTime(), 1000u);
  EXPECT_EQ(pTrend->GetLastMs(), 500u);  // down to a multiple of the step
  pTrend->dwNow = 1001;
  pTrend->wNowMs = 100;  // 600 ms later: two steps
  pTrend->Draw(screen.Dc(), TRUE);
  EXPECT_EQ(pTrend->GetLastTime(), 1001u);
  EXPECT_EQ(pTrend->GetLastMs(), 0u);
  // The two points, 250 ms apart, are joined.
  EXPECT_GT(InRow(screen, 119 - 59, 0, 199, kCurve), 0);
}
