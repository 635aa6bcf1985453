// The value axes' arithmetic: automatic rounding, the logarithmic range, values to pixels,
// and the zoom steps of their scales.
#include <gtest/gtest.h>

#include <cmath>

#include "vynor/Ew_Trend/Achse.h"

namespace {

// Writes both edges of scale 0 directly, so neither a zoom step nor a division count changes along
// with them. Tests that need a main division or logarithmic edges set or compute these separately.
void SetRange(CAchse& axis, double dBottom, double dTop) {
  axis.GetScala(0)->m_dScaleBotton = dBottom;
  axis.GetScala(0)->m_dScaleTop = dTop;
}

TEST(AutoScale, RoundsOutwardToMultiplesOfAPowerOfTen) {
  struct Fall {
    double b, t;
    int nOldMainDiv;
    double b2, t2;
    int nMainDiv;
  };
  // Edges move outward only. For 12..87 the bottom drops to 10 and the top rises to 90, and (90 -
  // 10) / 10 gives 8 divisions. For -40..250 the step is 100, giving -100..300 with 4. Edges
  // already on a multiple stay, as in 20..80, and the empty range 0..0 still gets one division.
  const Fall faelle[] = {
      {12, 87, 0, 10, 90, 8},     {-40, 250, 0, -100, 300, 4}, {-23, -5, 0, -30, 0, 3},
      {0, 1000, 0, 0, 1000, 10},  {12, 87, 40, 10, 90, 8},     {1, 3, 12, 1, 3, 20},
      {0, 0, 0, 0, 0, 1},         {20, 80, 0, 20, 80, 6},      {-0.2, 0.4, 0, -0.2, 0.4, 7},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.b << ".." << fall.t);
    CYAchse axis;
    // The old division count is an input of AutoScale, so it has to be in place before the call.
    // With 12 the range 1..3 ends up with 20 divisions of 0.1, while 12..87 gives 8 with 40 just
    // as with 0.
    axis.m_nOldMainDiv = fall.nOldMainDiv;
    SetRange(axis, fall.b, fall.t);
    axis.AutoScale();
    EXPECT_DOUBLE_EQ(axis.GetScala(0)->m_dScaleBotton, fall.b2);
    EXPECT_DOUBLE_EQ(axis.GetScala(0)->m_dScaleTop, fall.t2);
    EXPECT_EQ(axis.m_nMainDiv, fall.nMainDiv);
  }
}

TEST(AutoScale, LeavesARangeItCannotRoundAsItIs) {
  CYAchse axis;
  axis.m_nMainDiv = 7;
  SetRange(axis, 1.0, INFINITY);
  axis.AutoScale();
  // The infinite top allows no step to be computed, so the count of 7 set beforehand has to
  // survive the call.
  EXPECT_EQ(axis.m_nMainDiv, 7);
}

TEST(CalcLogRange, TakesTheDecadesAroundTheRange) {
  struct Fall {
    double b, t;
    double dLogBotton, dLogTop;
    int nDecades;
  };
  // The edges go to the powers of ten around the range: 3 falls to 1, 700 rises to 1000, and that
  // spans 3 decades. A bottom of 0 has no logarithm and is replaced by 0.0001, which gives 6
  // decades up to 100. With a top of 0 or below, nothing is computed.
  const Fall faelle[] = {{3, 700, 1, 1000, 3}, {0, 50, 0.0001, 100, 6}, {-5, -1, 7, 9, 11}, {-5, 0, 7, 9, 11}};
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.b << ".." << fall.t);
    CYAchse axis;
    // The values 7, 9 and 11 are markers that no rounding to decades would produce. The last two
    // cases expect them back, which shows that the fields were not written.
    axis.m_dLogBotton = 7;
    axis.m_dLogTop = 9;
    axis.m_nLogMainDiv = 11;
    SetRange(axis, fall.b, fall.t);
    axis.CalcLogRange();
    EXPECT_DOUBLE_EQ(axis.m_dLogBotton, fall.dLogBotton);
    EXPECT_DOUBLE_EQ(axis.m_dLogTop, fall.dLogTop);
    EXPECT_EQ(axis.m_nLogMainDiv, fall.nDecades);
  }
}

// Over the plot rectangle rows 50 (top) to 430 (bottom), columns 70 to 570; the logarithmic
// cases over 1..1000 (the decades around 3..700).
TEST(ValueToPixel, MapsLinearAndLogarithmicValues) {
  const RECT rc{70, 50, 570, 430};
  struct Fall {
    bool bLog;
    double b, t, dValue;
    double dRow;
  };
  // Rows grow downward, so a linear value lands at 430 - 380 * (value - b) / (t - b): 25 of 0..100
  // gives 430 - 95 = 335. Values outside the range are not clamped, hence -140 for 150. On the
  // logarithmic axis 10 lies one of three decades up, a third of the height.
  const Fall faelle[] = {
      {false, 0, 100, 0, 430},     {false, 0, 100, 100, 50},  {false, 0, 100, 25, 335},
      {false, -50, 50, 0, 240},    {false, 0, 100, 150, -140}, {true, 3, 700, 1, 430},
      {true, 3, 700, 1000, 50},   {true, 3, 700, 10, 430 - 380.0 / 3},
      // A value that has no logarithm lands two decades below the bottom edge.
      {true, 3, 700, 0, 430 + 2 * 380.0 / 3},  {true, 3, 700, -4, 430 + 2 * 380.0 / 3},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.bLog << " " << fall.dValue);
    CYAchse axis;
    axis.m_bIsLog = fall.bLog;
    SetRange(axis, fall.b, fall.t);
    // The logarithmic mapping reads the decade edges, which SetRange does not touch, so they must
    // be computed first.
    if (fall.bLog) axis.CalcLogRange();
    EXPECT_NEAR(axis.ValueToPixel(fall.dValue, rc), fall.dRow, 1e-9);
  }
  CXAchse xAxis;
  SetRange(xAxis, 0, 100);
  // Columns run from left to right, without the reversal of the rows: 70 + 500 * 0.25 = 195.
  EXPECT_DOUBLE_EQ(xAxis.ValueToPixel(25, rc), 195.0);
}

TEST(ValueToPixel, ACollapsedRangeUsesTheLastUsableSpanAndNeverDividesByZero) {
  const RECT rc{70, 50, 570, 430};
  CYAchse axis;
  SetRange(axis, 0, 100);
  // Called for its side effect: the usable span of 100 is remembered in m_dOldDiff for the
  // collapsed range below.
  axis.ValueToPixel(10, rc);
  SetRange(axis, 40, 40);
  // The bottom is the current 40 but the span is the remembered 100, so 50 lies at (50 - 40) / 100
  // = 0.1 of the height. The collapsed span must not replace the remembered one.
  EXPECT_DOUBLE_EQ(axis.ValueToPixel(50, rc), 430 - 380 * 0.1);
  EXPECT_DOUBLE_EQ(axis.m_dOldDiff, 100.0);
  // A span never usable (read as 0 from a record) gives no pixel at all.
  axis.m_dOldDiff = 0.0;
  EXPECT_TRUE(std::isnan(axis.ValueToPixel(50, rc)));
  // A logarithmic axis whose range holds no positive power of ten draws nothing.
  CYAchse log;
  log.m_bIsLog = TRUE;
  log.m_dLogBotton = 0.0;
  log.m_dLogTop = 100.0;
  EXPECT_TRUE(std::isnan(log.ValueToPixel(5, rc)));
}

TEST(AchsenScala, ZoomStepsAreUndoneOneByOne) {
  CYAchse axis;
  SetRange(axis, 0, 100);
  axis.m_nMainDiv = 10;
  // With no step saved, the scale reports FALSE and has nothing to restore.
  EXPECT_FALSE(axis.GetScala(0)->PopZoom(axis));
  axis.PushZoom();
  SetRange(axis, 20, 80);
  axis.m_nMainDiv = 6;
  axis.PushZoom();
  SetRange(axis, 30, 40);
  // The axis's result tells whether a further step remains, not whether one was restored. The
  // first call returns to 20..80 with one step left; the second restores 0..100 and still returns
  // FALSE.
  EXPECT_TRUE(axis.PopZoom());
  EXPECT_EQ(axis.GetScala(0)->m_dScaleBotton, 20.0);
  EXPECT_FALSE(axis.PopZoom());
  EXPECT_EQ(axis.GetScala(0)->m_dScaleBotton, 0.0);
  EXPECT_EQ(axis.GetScala(0)->m_dScaleTop, 100.0);
  // The main division is saved and restored together with the edges, so the count of 10 belonging
  // to 0..100 returns.
  EXPECT_EQ(axis.m_nMainDiv, 10);
  EXPECT_FALSE(axis.GetScala(0)->PopZoom(axis));
}

TEST(AchsenScala, ALogarithmicAxisSavesItsDecadesAndLeavesTheScale) {
  CYAchse axis;
  axis.m_bIsLog = TRUE;
  SetRange(axis, 3, 700);
  axis.CalcLogRange();
  axis.PushZoom();
  axis.m_dLogTop = 10;
  axis.m_dLogBotton = 0.1;
  axis.m_nLogMainDiv = 2;
  SetRange(axis, 5, 6);
  axis.PopZoom();
  EXPECT_EQ(axis.m_dLogTop, 1000.0);
  EXPECT_EQ(axis.m_dLogBotton, 1.0);
  EXPECT_EQ(axis.m_nLogMainDiv, 3);
  // The step of a logarithmic axis holds the decade edges and their count, so the linear range
  // 5..6 set after the push stays as it is.
  EXPECT_EQ(axis.GetScala(0)->m_dScaleTop, 6.0);
}

TEST(AchsenScala, ZoomRectAndAdjustZoom) {
  CAchsenScala scala;
  scala.m_dScaleBotton = 1000;
  scala.m_dScaleTop = 4600;
  // The rectangle covers the whole plot width from 70 to 570, so the range stays the same.
  scala.ZoomRect(RECT{70, 0, 570, 10}, 70, 570, 3600);
  EXPECT_EQ(scala.m_dScaleBotton, 1000.0);
  EXPECT_EQ(scala.m_dScaleTop, 4600.0);
  scala.ZoomRect(RECT{195, 0, 445, 10}, 70, 570, 3600);
  // 500 columns stand for 3600 units. Column 195 is 125 columns in, or 900 units, and column 445
  // is 375 in, or 2700. Both are added to the old bottom of 1000, giving 1900 and 3700.
  EXPECT_EQ(scala.m_dScaleBotton, 1900.0);
  EXPECT_EQ(scala.m_dScaleTop, 3700.0);
  // An empty plot area changes nothing.
  scala.ZoomRect(RECT{195, 0, 445, 10}, 70, 70, 3600);
  EXPECT_EQ(scala.m_dScaleTop, 3700.0);

  CYAchse axis;
  SetRange(axis, 100, 160);
  axis.PushZoom();
  SetRange(axis, 150, 200);
  // The saved step 100..160 keeps its span of 60 but is moved so that its top meets the current
  // top of 200. The pop below therefore yields 140..200.
  axis.AdjustZoom();
  // Copied before the pop, while one step is still saved, to show that popping the original does
  // not take the step from the copy.
  const CAchsenScala copy(*axis.GetScala(0));
  axis.PopZoom();
  EXPECT_EQ(axis.GetScala(0)->m_dScaleBotton, 140.0);
  EXPECT_EQ(axis.GetScala(0)->m_dScaleTop, 200.0);
  // The copy kept its own step.
  EXPECT_EQ(copy.GetZoomCount(), 1);
}

TEST(Achse, AnAssignedValueAxisStartsWithArchiveDataOfItsOwn) {
  CYAchse source;
  SetRange(source, 5, 9);
  source.m_strTitel = u"Druck";
  source.AddScala();
  CYAchse copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.m_strTitel, CString(u"Druck"));
  EXPECT_EQ(copy.GetScalaCount(), 2);
  EXPECT_EQ(copy.GetScala(0)->m_dScaleTop, 9.0);
  EXPECT_TRUE(copy.m_bIsOwnArv);
  // Title, scales and ranges are taken over, but the archive data must be a separate object;
  // otherwise both axes would fill the same buffer.
  EXPECT_NE(copy.GetArchivDaten(), source.GetArchivDaten());
}

}  // namespace
