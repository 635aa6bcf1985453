// Time texts, the elapsed-time test and the time axis, in a pinned zone, read back from a
// memory context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TrendTesting.h"
#include "platform/afx_wnd.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/Dynele32/TrendText.h"

using namespace trend_test;

namespace {

// Checks time texts against literal strings, the tick arithmetic against a table, and drawings
// against positions worked out by hand. For the axis, Configure sets up a trend with a known span,
// SystemFontMetrics and LabelWidth supply the sizes the layout depends on, and the marker position
// DrawTimeAxis returns is compared along with sampled pixels: red for the marker, black for the
// ticks. The centred texts are compared with a second canvas on which PutTexts places the same
// strings. Tests that build local times use the fixture that holds the time zone.
const COLORREF kBack = RGB(200, 210, 220);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlack = RGB(0, 0, 0);

// The zone scope is a member, so it is in force before a test body runs and ends with the test.
class TrendTextTest : public ::testing::Test {
 protected:
  TimeZoneScope m_zone{"America/New_York"};
};

}  // namespace

TEST_F(TrendTextTest, TimeTextsWithAndWithoutDateAndTenths) {
  const DWORD moment = Local(2026, 7, 4, 15, 6, 7);
  const struct {
    BOOL date, tenths;
    // The tenths digit is cut and not rounded: 456 ms gives .4 and 999 ms gives .9.
    WORD ms;
    const char16_t* expected;
  } cases[] = {
      {FALSE, FALSE, 456, u"3:06:07 PM"},
      {TRUE, FALSE, 456, u"7/4/2026-3:06 PM"},  // the seconds go, the marker stays
      {FALSE, TRUE, 456, u"3:06:07 PM.4"},
      {TRUE, TRUE, 999, u"7/4/2026-3:06 PM.9"},
      {FALSE, TRUE, 0, u"3:06:07 PM.0"},
  };
  for (const auto& c : cases) {
    TCHAR text[TREND_TIME_TEXT_CHARS];
    const int length = FormatTimeText(text, moment, c.ms, c.date, c.tenths);
    EXPECT_EQ(Text(text), c.expected);
    // The result is the number of characters without the terminator. LabelWidth relies on this
    // when it multiplies the length by the character width.
    EXPECT_EQ(length, static_cast<int>(Text(c.expected).size()));
  }
}

TEST_F(TrendTextTest, ClockTimeIsTheLocalTimeOfDayAndNothingForZero) {
  // The old content shows that a zero time empties the buffer as well as returning FALSE.
  TCHAR text[TREND_TIME_TEXT_CHARS] = u"old";
  EXPECT_FALSE(FormatClockTime(text, 0));
  EXPECT_EQ(Text(text), u"");
  EXPECT_TRUE(FormatClockTime(text, Local(2026, 1, 2, 9, 5, 3)));
  EXPECT_EQ(Text(text), u"09:05:03");
  EXPECT_TRUE(FormatClockTime(text, Local(2026, 7, 4, 23, 59, 59)));  // summer time
  EXPECT_EQ(Text(text), u"23:59:59");
}

// Milliseconds are turned into whole tenths, and the last tick moves on only when the step is
// taken. From 1000 to 1999 there are 999 ms, so 9 tenths; with a minimum of 10 the call returns 0
// and keeps 1000, so the time goes on adding up until 2000 gives 10. A step back of 999 ms is
// ignored, one of 1001 ms is taken for a wrap. Across a real wrap 255 ms remain before the top and
// 300 follow: 555 ms, so 5 tenths.
TEST(TrendElapsedTenths, StepsWrapsAndMinimum) {
  const struct {
    DWORD minimum, last, now;
    DWORD tenths, lastAfter;
  } cases[] = {
      {0, 1000, 1999, 9, 1999},
      {10, 1000, 1999, 0, 1000},            // below the minimum: not taken
      {10, 1000, 2000, 10, 2000},
      {0, 5000, 4001, 0, 5000},             // a small step back is ignored
      {0, 5000, 3999, (3999 + (0xFFFFFFFFu - 5000)) / 100, 3999},  // a larger one counts as a wrap
      {0, 0xFFFFFF00, 300, 555 / 100, 300},  // across the wrap of the tick count
  };
  for (const auto& c : cases) {
    // A copy, because the function writes the new last tick back through this argument.
    DWORD last = c.last;
    EXPECT_EQ(ElapsedTenths(c.minimum, last, c.now), c.tenths) << c.last << " -> " << c.now;
    EXPECT_EQ(last, c.lastAfter);
  }
}

namespace {

// A trend over (0, 0, 400, 240) with a 60 s axis (60 points of one second), marker at 20 %.
void Configure(CEleTrend& trend, WORD orientation, WORD flags) {
  trend.SetDrawRect(CRect(0, 0, 400, 240));
  trend.SetOrientation(orientation);
  trend.SetFlags(flags);
  trend.SetPoints(60);
  // The cycle counts tenths of a second, so 10 means one second per point and 60 points cover 60
  // seconds.
  trend.SetAxisCycle(10);
  trend.SetMarkerPercent(20);
}

struct Metrics {
  int height, charWidth;
};

// The axis measures with the stock font whatever the caller has selected, so the expected sizes
// have to come from the same font. The previous font is put back before returning.
Metrics SystemFontMetrics(CDC* dc) {
  HGDIOBJ old = ::SelectObject(dc->m_hDC, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  ::SelectObject(dc->m_hDC, old);
  return {static_cast<int>(tm.tmHeight), static_cast<int>(tm.tmAveCharWidth)};
}

// Label space is an estimate, the average character width times the text length, and not the
// measured extent of the string. Expected positions must use the same estimate.
int LabelWidth(const Metrics& m, DWORD start) {
  TCHAR text[TREND_TIME_TEXT_CHARS];
  return m.charWidth * FormatTimeText(text, start, 0, FALSE, FALSE);
}

// Accepts the point itself, its left neighbour or the one above, which leaves a pixel of tolerance
// for where the marker line falls.
bool RedNear(const Canvas& canvas, int x, int y) {
  return canvas.At(x, y) == kRed || canvas.At(x - 1, y) == kRed || canvas.At(x, y - 1) == kRed;
}

}  // namespace

TEST_F(TrendTextTest, AxisMarkerAndFirstTickPerOrientation) {
  const DWORD end = Local(2026, 7, 4, 15, 6, 0);
  for (WORD orientation = 0; orientation < 4; ++orientation) {
    SCOPED_TRACE(orientation);
    Canvas canvas(400, 240, kBack);
    const Metrics m = SystemFontMetrics(canvas.Dc());
    CEleTrend trend;
    Configure(trend, orientation, TREND_FLAG_TIMEAXIS | TREND_FLAG_FRAME);
    // The axis rectangle: frame 1, margins 6 and 4, then 5 off the top and the right.
    CRect axis(1 + 6, 1 + 4 + 5, 399 - 6 - 5, 239 - 4);
    // Orientations 0 and 2 run the time vertically, 1 and 3 horizontally. A vertical axis makes
    // room on its left for the start label, a horizontal one for six characters.
    const bool vertical = orientation % 2 == 0;
    if (vertical)
      axis.left += LabelWidth(m, end - 60) + 10;
    else
      axis.left += 6 * m.charWidth;
    axis.bottom -= m.height + 5;
    int marker = 0, startEdge = 0;
    // The marker lies 20 % in from the edge opposite the start of the span. With a text height of
    // 16 the vertical axis runs from 10 to 214, so 204 * 20 / 100 = 40 puts the marker at 50 for
    // orientation 0 and at 174 for orientation 2.
    switch (orientation) {
      case 0: marker = axis.top + axis.Height() * 20 / 100, startEdge = axis.bottom; break;
      case 1: marker = axis.right - axis.Width() * 20 / 100, startEdge = axis.left; break;
      case 2: marker = axis.bottom - axis.Height() * 20 / 100, startEdge = axis.top; break;
      case 3: marker = axis.left + axis.Width() * 20 / 100, startEdge = axis.right; break;
    }
    // Pen and font are remembered to show that the axis hands the context back as it found it.
    HGDIOBJ pen = GetCurrentObject(canvas.Dc()->m_hDC, OBJ_PEN);
    HGDIOBJ font = GetCurrentObject(canvas.Dc()->m_hDC, OBJ_FONT);
    // A new context starts out opaque, so a mode left at or reset to the default would be noticed
    // below.
    canvas.Dc()->SetBkMode(TRANSPARENT);
    EXPECT_EQ(DrawTimeAxis(canvas.Dc(), &trend, end), marker);
    if (vertical) {
      EXPECT_TRUE(RedNear(canvas, axis.left - 3, marker));
      // The tick at the start edge is black, which sets it apart from the red marker tick.
      EXPECT_EQ(canvas.At(axis.left - 3, startEdge), kBlack);
      EXPECT_EQ(canvas.At(axis.left + 8, startEdge), kBack);  // ticks and labels stay left of the axis
    } else {
      EXPECT_TRUE(RedNear(canvas, marker, axis.bottom + 3));
      EXPECT_EQ(canvas.At(startEdge, axis.bottom + 3), kBlack);
      EXPECT_EQ(canvas.At(startEdge, axis.bottom - 2), kBack);  // ticks stay under the axis
    }
    EXPECT_EQ(GetCurrentObject(canvas.Dc()->m_hDC, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(canvas.Dc()->m_hDC, OBJ_FONT), font);
    EXPECT_EQ(canvas.Dc()->GetBkMode(), TRANSPARENT);
  }
}

TEST_F(TrendTextTest, LegendAndValueBoxesMoveTheAxisTop) {
  Canvas plain(400, 240, kBack), boxed(400, 240, kBack);
  const Metrics m = SystemFontMetrics(plain.Dc());
  CEleTrend trend;
  Configure(trend, 0, TREND_FLAG_TIMEAXIS);
  // No frame flag here, so the extra pixel of the frame is missing from the top and the bottom.
  const int top = 4 + 5;
  const int bottom = 240 - 4 - (m.height + 5);
  const DWORD end = Local(2026, 7, 4, 15, 6, 0);
  EXPECT_EQ(DrawTimeAxis(plain.Dc(), &trend, end), top + (bottom - top) * 20 / 100);
  trend.SetFlags(TREND_FLAG_TIMEAXIS | TREND_FLAG_LEGEND | TREND_FLAG_VALUES);
  // Five text lines of legend and one line of values go above the axis. With a text height of 16
  // the top moves from 9 to 115 and the bottom from 215 to 213, so the marker goes from 9 + 41 =
  // 50 to 115 + 19 = 134.
  const int boxedTop = top + 4 + 5 * m.height + m.height + 6;
  const int boxedBottom = bottom - 2;
  EXPECT_EQ(DrawTimeAxis(boxed.Dc(), &trend, end), boxedTop + (boxedBottom - boxedTop) * 20 / 100);
}

TEST_F(TrendTextTest, WithoutTheAxisFlagOrIntervalsNothingIsDrawn) {
  const DWORD end = Local(2026, 7, 4, 15, 6, 0);
  {
    Canvas canvas(400, 240, kBack);
    CEleTrend trend;
    Configure(trend, 1, 0);
    EXPECT_EQ(DrawTimeAxis(canvas.Dc(), &trend, end), 0);
    EXPECT_EQ(Count(canvas, 400, 240, kBack), 400 * 240);
  }
  {
    // 3 points of 2.5 s: a 7 s span that no interval count splits into whole 2 s steps.
    Canvas canvas(400, 240, kBack);
    CEleTrend trend;
    Configure(trend, 1, TREND_FLAG_TIMEAXIS);
    trend.SetPoints(3);
    trend.SetAxisCycle(25);
    // The marker position comes back although not one pixel is drawn, so a positive result does
    // not prove a visible axis.
    EXPECT_GT(DrawTimeAxis(canvas.Dc(), &trend, end), 0);
    EXPECT_EQ(Count(canvas, 400, 240, kBack), 400 * 240);
  }
  {
    // An element too small for its axis.
    Canvas canvas(40, 30, kBack);
    CEleTrend trend;
    Configure(trend, 1, TREND_FLAG_TIMEAXIS);
    trend.SetDrawRect(CRect(0, 0, 40, 30));
    // Here the result is 0, as it is without the axis flag.
    EXPECT_EQ(DrawTimeAxis(canvas.Dc(), &trend, end), 0);
    EXPECT_EQ(Count(canvas, 40, 30, kBack), 40 * 30);
  }
}

TEST_F(TrendTextTest, AxisCycleBelowOneSecondStillLabels) {
  // 50 points of 5 tenths: a 25 s span; the cycle's whole seconds are 0, so any split counts.
  Canvas canvas(400, 240, kBack);
  CEleTrend trend;
  Configure(trend, 1, TREND_FLAG_TIMEAXIS);
  trend.SetPoints(50);
  trend.SetAxisCycle(5);
  EXPECT_GT(DrawTimeAxis(canvas.Dc(), &trend, Local(2026, 7, 4, 15, 6, 0)), 0);
  // Both colours are needed: red proves the marker, black the ticks and labels.
  EXPECT_GT(Count(canvas, 400, 240, kRed), 0);
  EXPECT_GT(Count(canvas, 400, 240, kBlack), 0);
}

TEST_F(TrendTextTest, HorizontalTicksSplitTheRunUpToTheMarker) {
  // A 60 s span from the start edge to the marker: ceil(L / (2 x label width)) intervals
  // when they split it into whole seconds.
  const DWORD end = Local(2026, 7, 4, 15, 6, 0);
  for (WORD orientation : {WORD(1), WORD(3)}) {
    SCOPED_TRACE(orientation);
    Canvas canvas(400, 240, kBack);
    const Metrics m = SystemFontMetrics(canvas.Dc());
    CEleTrend trend;
    Configure(trend, orientation, TREND_FLAG_TIMEAXIS | TREND_FLAG_FRAME);
    const int left = 7 + 6 * m.charWidth, right = 399 - 6 - 5;
    const int bottom = 235 - (m.height + 5);
    const int width = right - left;
    const int marker = orientation == 1 ? right - width * 20 / 100 : left + width * 20 / 100;
    const int run = orientation == 1 ? marker - left : right - marker;
    // Ticks are to stand at least about two label widths apart, so neighbouring texts stay clear
    // of each other.
    const int distance = 2 * LabelWidth(m, end - 60);
    // Rounds up, then steps down to a divisor of 60. A run of 290 with a distance of 40 gives 8; 8
    // and 7 do not divide 60, so 6 intervals of 10 seconds remain.
    int k = (run + distance - 1) / distance;
    while (k > 0 && 60 % k != 0) --k;
    // With a single interval only the start tick would be left and the spacing would go unchecked.
    ASSERT_GT(k, 1);
    std::vector<int> expected;
    for (int i = 0; i < k; ++i) {
      // Offsets are rounded to the nearest pixel: 290 in 6 parts gives 0, 48, 97, 145, 193 and
      // 242. The loop stops before k because that position belongs to the marker.
      const int offset = static_cast<int>(std::floor(double(i) * run / k + 0.5));
      expected.push_back(orientation == 1 ? left + offset : right - offset);
    }
    // Orientation 3 counts leftwards from the right edge and yields falling positions, while the
    // scan below runs from left to right.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DrawTimeAxis(canvas.Dc(), &trend, end), marker);
    // Reads one pixel row three below the axis and leaves out two pixels on either side of the
    // marker.
    std::vector<int> ticks;
    for (int x = 0; x < 400; ++x)
      if (std::abs(x - marker) > 2 && canvas.At(x, bottom + 3) == kBlack) ticks.push_back(x);
    EXPECT_EQ(ticks, expected);
  }
}

TEST_F(TrendTextTest, LabelsCarryTheDateOnlyBeyondOneDay) {
  // The vertical axis reserves the start label's width, so the marker tick shows which form
  // the labels take.
  const DWORD end = Local(2026, 7, 4, 15, 6, 0);
  const struct {
    WORD points;
    DWORD span;
    BOOL date;
  } cases[] = {{8640, 86400, FALSE}, {8641, 86410, TRUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    Canvas canvas(400, 240, kBack);
    const Metrics m = SystemFontMetrics(canvas.Dc());
    CEleTrend trend;
    Configure(trend, 0, TREND_FLAG_TIMEAXIS);
    trend.SetPoints(c.points);
    trend.SetAxisCycle(100);
    TCHAR start[TREND_TIME_TEXT_CHARS];
    // The reserved width follows the label's form. "3:06:00 PM" has 10 characters and
    // "7/3/2026-3:05 PM" has 16, so the wrong form would move the axis by six character widths.
    const int left = 6 + m.charWidth * FormatTimeText(start, end - c.span, 0, c.date, FALSE) + 10;
    const int marker = DrawTimeAxis(canvas.Dc(), &trend, end);
    EXPECT_TRUE(RedNear(canvas, left - 3, marker));
    // The marker tick ends at the axis, so nothing red may lie to its right; this pins the axis
    // from both sides.
    EXPECT_FALSE(RedNear(canvas, left + 3, marker));
  }
}

namespace {

// Pixels of a canvas against a reference canvas on which the texts were put by hand.
bool SamePixels(const Canvas& a, const Canvas& b, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

struct Placement {
  const char16_t* text;
  int x, y;
};

void PutTexts(Canvas& canvas, std::initializer_list<Placement> texts) {
  // Transparent, so that only the glyphs change the canvas, just as on the canvas it is compared
  // with.
  canvas.Dc()->SetBkMode(TRANSPARENT);
  for (const Placement& p : texts)
    canvas.Dc()->TextOut(p.x, p.y, p.text, static_cast<int>(std::u16string(p.text).size()));
}

// The window only supplies the 120 by 40 area in which the text is centred; the drawing goes to a
// separate memory canvas. As a popup without a border its client area is the full size.
class CentredTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_window.Attach(CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 120, 40, nullptr, nullptr, nullptr, nullptr));
    ASSERT_NE(m_window.m_hWnd, nullptr);
  }
  void TearDown() override { m_window.DestroyWindow(); }
  CSize Extent(const char16_t* text) {
    // Measuring draws nothing, so a single pixel is enough, and a fresh canvas has the same
    // default font as the ones drawn on.
    Canvas probe(1, 1, kBack);
    return probe.Dc()->GetTextExtent(text, static_cast<int>(std::u16string(text).size()));
  }
  CWnd m_window;
};

}  // namespace

TEST_F(CentredTextTest, OneLineCentredPressedAndTooWide) {
  const char16_t* shortText = u"Start";
  const char16_t* longText = u"A text far wider than the button";
  const CSize s = Extent(shortText), l = Extent(longText);
  // The third case needs a text wider than the window. Centring would give a negative x, for
  // example (120 - 200) / 2 = -40, and 2 is expected in its place.
  ASSERT_GT(l.cx, 120);
  const struct {
    const char16_t* text;
    BOOL pressed;
    int x, y;
  } cases[] = {{shortText, FALSE, (120 - s.cx) / 2, (40 - s.cy) / 2},
               {shortText, TRUE, (120 - s.cx) / 2 + 2, (40 - s.cy) / 2 + 2},
               {longText, FALSE, 2, (40 - l.cy) / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed);
    // The canvases are larger than the window, so text running past its right edge is compared
    // too.
    Canvas drawn(160, 60, kBack), reference(160, 60, kBack);
    drawn.Dc()->SetBkMode(TRANSPARENT);
    EXPECT_TRUE(DrawCentredText(&m_window, drawn.Dc(), c.pressed, c.text));
    PutTexts(reference, {{c.text, c.x, c.y}});
    EXPECT_TRUE(SamePixels(drawn, reference, 160, 60));
  }
}

TEST_F(CentredTextTest, TwoLinesAsOneBlock) {
  const CSize a = Extent(u"Pump"), b = Extent(u"on / off");
  // The block is both lines plus one pixel between them: two lines of 16 make 33, so the top is 3.
  // A block too tall for the window starts at 2.
  const int top = (40 - (a.cy + 1 + b.cy)) / 2 < 0 ? 2 : (40 - (a.cy + 1 + b.cy)) / 2;
  Canvas drawn(160, 60, kBack), reference(160, 60, kBack);
  drawn.Dc()->SetBkMode(TRANSPARENT);
  EXPECT_TRUE(DrawCentredTwoLines(&m_window, drawn.Dc(), TRUE, u"Pump", u"on / off"));
  PutTexts(reference, {{u"Pump", (120 - a.cx) / 2 + 2, top + 2}, {u"on / off", (120 - b.cx) / 2 + 2, top + 2 + a.cy + 1}});
  EXPECT_TRUE(SamePixels(drawn, reference, 160, 60));
  // The two counts rule out a match between canvases that are both blank or both filled.
  EXPECT_GT(Count(drawn, 160, 60, kBack), 0);
  EXPECT_LT(Count(drawn, 160, 60, kBack), 160 * 60);
}
