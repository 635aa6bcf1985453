// The bar graph: its record at every gate, its display range, the value-to-pixel mapping and the
// zero point, and its pixels in four directions, with limit segments in both table orders and
// with a scale and limit markers.
#include "vynor/Dynele32/EleBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>

#include "PictureTesting.h"
#include "ProcessTesting.h"
#include "vynor/Dynele32/Dynamic.h"

using dynele_test::Picture;
using dynele_test::ProcessTest;
using namespace dynele_test;
using namespace screens_test;

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);

// The pixels of a row or column: "r" red, "b" blue, "g" green, "y" yellow, "." white, "?" other.
char Letter(COLORREF c) {
  // Colours are matched exactly, so a blended or slightly different shade gives '?' instead of the
  // nearest letter. GetPixel's CLR_INVALID for a point outside the bitmap also ends up as '?'.
  static const std::map<COLORREF, char> letters = {
      {kRed, 'r'}, {kBlue, 'b'}, {kGreen, 'g'}, {kYellow, 'y'}, {kWhite, '.'}};
  const auto found = letters.find(c);
  return found != letters.end() ? found->second : '?';
}
// Reads left to right over the half-open range x0 to x1, so 2 to 22 gives 20 letters, one per
// pixel of the fixture's bar.
std::string RowOf(Picture& picture, int y, int x0, int x1) {
  std::string row;
  for (int x = x0; x < x1; ++x) row += Letter(picture.dc()->GetPixel(x, y));
  return row;
}
// Reads from top to bottom, so a bar growing upwards has its filled letters at the end of the
// string.
std::string ColumnOf(Picture& picture, int x, int y0, int y1) {
  std::string column;
  for (int y = y0; y < y1; ++y) column += Letter(picture.dc()->GetPixel(x, y));
  return column;
}

// Holds one bar linked to one scaled variable. With 20 pixels for a range of 100, one pixel stands
// for 5 units, and the expected strings in the tests are counted from that.
class EleBarTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pLevel = &Scaled(1, u"Level");
    Link(bar, pLevel);
    bar.m_dRawMax = 100.0;
    bar.m_rect = CRect(2, 2, 22, 22);
    bar.SetForeColor(kRed);
    bar.SetBackColor(kBlue);
  }
  // The bar is a member and is destroyed only after TearDown, so its links are released here,
  // before the base fixture takes its own state down.
  void TearDown() override {
    bar.GetLinks().Freigeben();
    ProcessTest::TearDown();
  }
  // The returned matrix stays attached to the variable, so a test can replace its limits between
  // two drawings without connecting the bar again.
  LimitMatrix& Limits(std::vector<TestLimit> limits) { return AttachLimits(*pLevel, std::move(limits)); }

  CEleBar bar;
  CVariableRT* pLevel = nullptr;
};

}  // namespace

TEST(EleBarRecord, EachGateReadsItsFieldsAndTheFullRecordIsWrittenBackAsRead) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes own;
    // The expected values after loading. The own part has one byte for each flag, the state colour
    // first and the range flag second.
    BOOL bUseStateColor, bRangeFromVariable;
  } cases[] = {
      {"current record", 6500, 8, Bytes{0, 1}, FALSE, TRUE},
      {"before 6500/8: no range flag", 6500, 7, Bytes{0}, FALSE, FALSE},
      {"before 6500/7: state colour on", 6400, 8, Bytes{}, TRUE, FALSE},
  };
  // Version and sub-version are compared as a pair: 6400/8 has sub-version 8 but still lies before
  // 6500/7, so neither flag is in its record. A missing state colour flag loads as TRUE, a missing
  // range flag as FALSE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes record = Word(c.wVersion) + Word(c.wSub) + DynBaseRecord(c.wVersion) + c.own;
    CEleBar bar;
    LoadRecord(bar, record, c.wVersion);
    EXPECT_EQ(bar.m_bUseStateColor, c.bUseStateColor);
    EXPECT_EQ(bar.m_bRangeFromVariable, c.bRangeFromVariable);
    // Only the newest form contains both flags, so only there is the stored record compared byte
    // for byte with the one that was read.
    if (c.wSub == 8 && c.wVersion == 6500) {
      EXPECT_EQ(StoreRecord(bar, 6500), record);
    }
  }
  ExpectEveryCutOf<CEleBar>(Word(6500) + Word(8) + DynBaseRecord(6500) + Bytes{0, 1}, 6500);
}

TEST(EleBarRecord, IsCreatedByNameAndByElementType) {
  EXPECT_EQ(CRuntimeClass::FromName("CEleBar"), RUNTIME_CLASS(CEleBar));
  EXPECT_EQ(CEleBar().GetElementType(), 0);
}

TEST_F(EleBarTest, TheDisplayRangeComesFromTheRawRangeTheVariableOrTheProperties) {
  // The signal and range limits are set far wider than the value limits, so the expected -5 to 5
  // shows that the display range is taken from the value limits.
  pLevel->SetSignalMin(-1000);
  pLevel->SetRangeMin(-1000);
  pLevel->SetSignalMax(1000);
  pLevel->SetRangeMax(1000);
  pLevel->SetValueMin(-5);
  pLevel->SetValueMax(5);
  struct Case {
    const char* what;
    double dRawMin, dRawMax;
    BOOL bFromVariable;
    WORD wFlags;
    double dMin, dMax;
  } cases[] = {
      {"the raw range", -200, 100, FALSE, 0, -200, 100},
      {"the variable's measuring range", -200, 100, TRUE, 0, -5, 5},
      {"absolute values from a falling range", 100, -200, FALSE, ELEBAR_ABSOLUTE, 0, -100},
      {"absolute values from a rising range", -200, 100, FALSE, ELEBAR_ABSOLUTE, 0, 100},
  };
  // All inputs are set again in each round because the same bar is reused, and ConnectVariables
  // works out the display range anew from them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bar.m_dRawMin = c.dRawMin;
    bar.m_dRawMax = c.dRawMax;
    bar.m_bRangeFromVariable = c.bFromVariable;
    bar.m_wFlags = c.wFlags;
    ASSERT_TRUE(bar.ConnectVariables());
    EXPECT_DOUBLE_EQ(bar.m_dDisplayMin, c.dMin);
    EXPECT_DOUBLE_EQ(bar.m_dDisplayMax, c.dMax);
  }
  // Later the properties give -200 and 100: the absolute rule makes that 0 to 200.
  auto* pMin = new CDynamicMinValue;
  pMin->m_dValue = -200;
  auto* pMax = new CDynamicMaxValue;
  pMax->m_dValue = 100;
  bar.GetDynamics().AddTail(pMin);
  bar.GetDynamics().AddTail(pMax);
  bar.m_bRangeFromVariable = FALSE;
  // This path is pinned separately from connecting: for the same pair -200 and 100 with the
  // absolute flag, ConnectVariables gives 0 to 100, while the properties give 0 to the larger
  // magnitude, 200. The flag is still set from the last case of the table.
  bar.UpdateFromDynamics();
  EXPECT_DOUBLE_EQ(bar.m_dDisplayMin, 0);
  EXPECT_DOUBLE_EQ(bar.m_dDisplayMax, 200);
  const CRect rect(0, 0, 100, 100);
  bar.m_nShortF = 1;
  EXPECT_EQ(bar.ValueToPixel(-50, rect), 25);  // -50 is drawn as 50 of 200
}

// Directions 0 to 3 grow up, right, down and left. The filled length is the value's share of the
// span times the height or width, measured from the low end: 50 of 100 over 50 pixels is 25, so
// direction 0 gives 70 - 25 = 45. Values outside the range stop at the edges. Half a pixel already
// counts: 0.9 is 0.45 pixels and stays at 70, while 1 is 0.5 pixels and gives 69.
TEST_F(EleBarTest, AValueMapsToAPixelInsideTheRectangle) {
  bar.m_dDisplayMin = 0;
  bar.m_dDisplayMax = 100;
  const CRect rect(10, 20, 110, 70);  // 100 wide, 50 high
  struct Case {
    SHORT nDirection;
    double dValue;
    int nPixel;
  } cases[] = {
      {0, 50, 45},  {0, -10, 70}, {0, 200, 20}, {1, 50, 60},  {1, -10, 10}, {1, 200, 110},
      {2, 50, 45},  {2, 200, 70}, {3, 25, 85},  {3, 200, 10}, {0, 0.9, 70}, {0, 1, 69},
  };
  for (const Case& c : cases) {
    bar.m_nShortF = c.nDirection;
    EXPECT_EQ(bar.ValueToPixel(c.dValue, rect), c.nPixel) << c.nDirection << " " << c.dValue;
  }
  // A display span of zero draws an empty bar at its low end.
  bar.m_dDisplayMax = 0;
  bar.m_nShortF = 0;
  EXPECT_EQ(bar.ValueToPixel(50, rect), 70);
  bar.m_nShortF = 3;
  EXPECT_EQ(bar.ValueToPixel(50, rect), 110);
}

// Converting a double that does not fit the integer type is undefined in C++, so the position has
// to be limited while it is still a double. NaN needs a case of its own, because every ordering
// comparison with it is false and a plain clamp lets it through; it is expected at the low end.
TEST_F(EleBarTest, AValueFarBeyondTheRangeFillsOrEmptiesTheBarAndNaNLeavesItEmpty) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  bar.m_dDisplayMin = 0;
  bar.m_dDisplayMax = 100;
  const CRect rect(10, 20, 110, 70);
  struct Case {
    SHORT nDirection;
    double dValue;
    int nPixel;
  } cases[] = {{0, 3e9, 20},  {0, 1e300, 20}, {0, inf, 20},   {0, -3e9, 70},  {0, -inf, 70}, {0, nan, 70},
               {1, 3e9, 110}, {1, inf, 110},  {1, -1e300, 10}, {3, 3e9, 10},  {3, nan, 110}, {2, 1e300, 70}};
  for (const Case& c : cases) {
    bar.m_nShortF = c.nDirection;
    EXPECT_EQ(bar.ValueToPixel(c.dValue, rect), c.nPixel) << c.nDirection << " " << c.dValue;
  }
  // A zero point far beyond the range lies at the edge.
  bar.m_dDisplayMin = 1e10;
  bar.m_dDisplayMax = 1e10 + 1;
  bar.m_nShortF = 1;
  EXPECT_EQ(bar.ComputeZeroPosition(rect), 110);

  // Drawn: far above the range the bar is full, NaN shows it empty, also when zero-based.
  CVariableRT& real = Scaled(2, u"Real", QV_TYPE_REAL);
  // The old link goes first, so that the bar shows the REAL variable, which can hold 1e300 and
  // NaN.
  bar.GetLinks().Freigeben();
  Link(bar, &real);
  ASSERT_TRUE(bar.ConnectVariables());
  // Set after ConnectVariables, which would overwrite the display range with the one it works out.
  bar.m_dDisplayMin = -100;
  bar.m_dDisplayMax = 100;
  bar.m_nShortF = 0;
  for (WORD wFlags : {WORD{0}, WORD{ELEBAR_ZERO_BASED}}) {
    // Zero-based, a full bar runs from the middle to the top.
    const char* full = wFlags == 0 ? "rrrrrrrrrrrrrrrrrrrr" : "rrrrrrrrrrbbbbbbbbbb";
    for (const auto& [dValue, pixels] : {std::pair{1e300, full}, std::pair{nan, "bbbbbbbbbbbbbbbbbbbb"}}) {
      SCOPED_TRACE(testing::Message() << wFlags << " " << dValue);
      bar.m_wFlags = wFlags;
      SetValue(real, dValue);
      Picture picture;
      bar.Draw(picture.dc(), FALSE);
      EXPECT_EQ(ColumnOf(picture, 12, 2, 22), pixels);
    }
  }
}

// Zero lies at |min| / span from the low end: 100 of 200 is half, so 10 of 20 pixels in height for
// directions 0 and 2, and 20 of 40 in width for 1 and 3.
TEST_F(EleBarTest, TheZeroPointLiesAtTheMagnitudeOfTheLowEnd) {
  bar.m_dDisplayMin = -100;
  bar.m_dDisplayMax = 100;
  const CRect rect(0, 0, 40, 20);
  const int expected[4] = {10, 20, 10, 20};
  for (SHORT n = 0; n < 4; ++n) {
    bar.m_nShortF = n;
    EXPECT_EQ(bar.ComputeZeroPosition(rect), expected[n]) << n;
  }
}

// At 5 units per pixel, 50 fills 10 pixels and 25 fills 5. The values 120 and -10 check that a bar
// outside its range is completely full or completely empty and does not paint past its rectangle.
TEST_F(EleBarTest, TheBarGrowsInItsDirectionFromItsLowEndOrFromZero) {
  ASSERT_TRUE(bar.ConnectVariables());
  SetValue(*pLevel, 50);
  struct Case {
    SHORT nDirection;
    WORD wFlags;
    double dValue;
    bool bRow;     // a row at y 12, else a column at x 12, from 2 to 22
    const char* pixels;
  } cases[] = {
      {0, 0, 50, false, "bbbbbbbbbbrrrrrrrrrr"},
      {1, 0, 50, true, "rrrrrrrrrrbbbbbbbbbb"},
      {2, 0, 25, false, "rrrrrbbbbbbbbbbbbbbb"},
      {3, 0, 25, true, "bbbbbbbbbbbbbbbrrrrr"},
      {0, 0, 120, false, "rrrrrrrrrrrrrrrrrrrr"},
      {0, 0, -10, false, "bbbbbbbbbbbbbbbbbbbb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nDirection) + " " + std::to_string(c.dValue));
    SetValue(*pLevel, c.dValue);
    bar.m_nShortF = c.nDirection;
    bar.m_wFlags = c.wFlags;
    Picture picture;
    bar.Draw(picture.dc(), FALSE);
    EXPECT_EQ(c.bRow ? RowOf(picture, 12, 2, 22) : ColumnOf(picture, 12, 2, 22), c.pixels);
  }
  // Zero-based on -100 to 100: 50 fills from the middle upwards, -50 downwards.
  bar.m_dDisplayMin = -100;
  bar.m_nShortF = 0;
  bar.m_wFlags = ELEBAR_ZERO_BASED;
  for (const auto& [dValue, pixels] : {std::pair{50.0, "bbbbbrrrrrbbbbbbbbbb"}, std::pair{-50.0, "bbbbbbbbbbrrrrrbbbbb"}}) {
    SetValue(*pLevel, dValue);
    Picture picture;
    bar.Draw(picture.dc(), FALSE);
    EXPECT_EQ(ColumnOf(picture, 12, 2, 22), pixels) << dValue;
  }
}

// A connected bar without a value still paints its background, while a bar without a link leaves
// the picture untouched.
TEST_F(EleBarTest, NothingButTheBackgroundBeforeAValueAndNothingWithoutAVariable) {
  ASSERT_TRUE(bar.ConnectVariables());
  Picture picture;
  bar.Draw(picture.dc(), FALSE);
  EXPECT_EQ(ColumnOf(picture, 12, 2, 22), std::string(20, 'b'));
  CEleBar unlinked;
  // The rectangle is set so that the white column cannot simply come from an empty bar area.
  unlinked.m_rect = bar.m_rect;
  Picture empty;
  unlinked.Draw(empty.dc(), FALSE);
  EXPECT_EQ(ColumnOf(empty, 12, 2, 22), std::string(20, '.'));
  EXPECT_FALSE(unlinked.ConnectVariables());
}

// The value 30 fills 6 pixels. A lower limit colours the bar from its low end up to the limit, an
// upper limit from the limit up to the value, and the rest keeps the fore colour. Where segments
// overlap, the earlier table entry wins: with 20 before 10, yellow takes the first 4 pixels and
// nothing is left for green.
TEST_F(EleBarTest, LimitSegmentsColourTheBarInTableOrder) {
  LimitMatrix& matrix = Limits({});
  ASSERT_TRUE(bar.ConnectVariables());
  SetValue(*pLevel, 30);
  bar.m_nShortF = 1;
  bar.m_wFlags = ELEBAR_LIMIT_SEGMENTS;
  const TestLimit low10{0, static_cast<LONG>(kGreen), nullptr, 10};
  const TestLimit low20{0, static_cast<LONG>(kYellow), nullptr, 20};
  const TestLimit high25{0x02, static_cast<LONG>(kGreen), nullptr, 25};
  struct Case {
    const char* what;
    std::vector<TestLimit> limits;
    const char* pixels;
  } cases[] = {
      {"two lower limits in rising order", {low10, low20}, "ggyyrrbbbbbbbbbbbbbb"},
      {"two lower limits in falling order", {low20, low10}, "yyyyrrbbbbbbbbbbbbbb"},
      {"an upper limit below the value", {high25}, "rrrrrgbbbbbbbbbbbbbb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes effect at the next Draw; the bar is not connected again.
    matrix.limits = c.limits;
    Picture picture;
    bar.Draw(picture.dc(), FALSE);
    EXPECT_EQ(RowOf(picture, 12, 2, 22), c.pixels);
  }
}

// At 200 pixels for a range of 100, a unit is 2 pixels high. The value 50 fills the bar up to y
// 100, so y 150 shows the fore colour and y 50 the background.
TEST_F(EleBarTest, TheScaleTakesItsRoomAndMarkersPointToTheViolatedSide) {
  Limits({{0x02, static_cast<LONG>(kGreen), nullptr, 80}, {0, static_cast<LONG>(kYellow), nullptr, 20}});
  bar.m_rect = CRect(0, 0, 120, 200);
  bar.m_wFlags = ELEBAR_SCALE;
  ASSERT_TRUE(bar.ConnectVariables());
  SetValue(*pLevel, 50);
  Picture picture(120, 200);
  bar.Draw(picture.dc(), FALSE);
  // The bar moved right of the scale: the column at the far right shows it, the left edge not.
  EXPECT_EQ(Letter(picture.dc()->GetPixel(118, 150)), 'r');
  EXPECT_EQ(Letter(picture.dc()->GetPixel(118, 50)), 'b');
  EXPECT_NE(Letter(picture.dc()->GetPixel(0, 150)), 'r');
  // Left of the bar: the upper limit's green marker points up from 80, the lower one's yellow
  // marker down from 20.
  int nGreenTop = 200, nYellowBottom = 0;
  for (int x = 0; x < 120; ++x)
    for (int y = 0; y < 200; ++y) {
      const char c = Letter(picture.dc()->GetPixel(x, y));
      if (c == 'g') nGreenTop = std::min(nGreenTop, y);
      if (c == 'y') nYellowBottom = std::max(nYellowBottom, y);
    }
  EXPECT_LT(nGreenTop, 40);        // 80 lies at y 40; the apex above it
  EXPECT_GT(nYellowBottom, 160);   // 20 lies at y 160; the apex below it
}
