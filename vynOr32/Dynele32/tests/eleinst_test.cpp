// The instrument: its record at every gate with the load defaults of older layouts, the
// mapping between values and scale positions (ends, out of range, logarithmic from 0, values
// that have no position), its connection, layout, dragging and pixels.
#include "vynor/Dynele32/EleInst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "PictureTesting.h"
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

namespace {

constexpr DWORD kEnd = 0xFFFFFFFF;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kDimRed = RGB(85, 0, 0);

// The pixels of row y from x0 to x1 - 1: "r" red, "b" blue, "g" green, "y" yellow, "d" dim red,
// "." white, "?" other.
std::string RowOf(Picture& picture, int y, int x0, int x1) {
  std::string row;
  for (int x = x0; x < x1; ++x) {
    const COLORREF c = picture.dc()->GetPixel(x, y);
    row += c == kRed ? 'r' : c == kBlue ? 'b' : c == kGreen ? 'g' : c == kYellow ? 'y' : c == kDimRed ? 'd' : c == kWhite ? '.' : '?';
  }
  return row;
}

// An instrument on "Level" (0 to 100) in the rectangle (0, 0, 101, 61): its inner rectangle is
// (5, 5, 95, 55) with the default margins. No value text, so no room is kept for it.
class EleInstTest : public ProcessTest {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    pLevel = &Scaled(1, u"Level", QV_TYPE_REAL);
    Link(inst, pLevel);
    inst.m_dRawMax = 100.0;
    inst.m_rect = CRect(0, 0, 101, 61);
    inst.m_bShowValueText = 0;
    inst.SetForeColor(kRed);
    inst.SetBackColor(kWhite);
    inst.m_frameColor = kYellow;
    inst.m_minDragPointerColor = kGreen;
    inst.m_maxDragPointerColor = kBlue;
    inst.m_bUseStateColor = FALSE;
  }
  void TearDown() override {
    inst.GetLinks().Freigeben();
    ProcessTest::TearDown();
  }
  // Connects and paints at that value into a picture of 110 x 70 pixels.
  std::unique_ptr<Picture> Paint(double dValue) {
    EXPECT_TRUE(inst.ConnectVariables());
    SetValue(*pLevel, dValue);
    auto picture = std::make_unique<Picture>(110, 70);
    inst.Draw(picture->dc(), FALSE);
    return picture;
  }

  CEleInst inst;
  CVariableRT* pLevel = nullptr;
};

}  // namespace

TEST_F(EleInstTest, ConnectingNeedsOneLinkAndACircularScaleOfKindOneShowsANeedle) {
  inst.m_bCircularScale = 1;
  inst.m_nInstrumentKind = 2;
  ASSERT_TRUE(inst.ConnectVariables());
  EXPECT_EQ(inst.m_nInstrumentKind, 0);
  inst.GetLinks().Add(new CDynEleVar(plant.get(), pLevel));
  EXPECT_FALSE(inst.ConnectVariables());
  CEleInst unlinked;
  unlinked.SetDocument(&doc);
  EXPECT_FALSE(unlinked.ConnectVariables());
}

TEST_F(EleInstTest, TrackTickAndSegmentGeometryFollowTheKindAndTheScaleDirection) {
  struct Case {
    const char* what;
    LONG nKind, bVertical, bFrame, nDivisions;
    CRect scale;
    int nLength, nTrack, nInset, nSegment, nGap;
    CRect ticks;
  } cases[] = {
      // Ticks take 15 pixels above the track; the frame's bevel one pixel round it.
      {"horizontal bar", 1, 0, 1, 10, CRect(6, 21, 94, 54), 88, 33, 0, 0, 0, CRect(6, 6, 94, 16)},
      {"vertical bar", 1, 1, 1, 10, CRect(6, 6, 79, 54), 48, 73, 0, 0, 0, CRect(84, 6, 94, 54)},
      // Segments have no ticks; 90 pixels hold 8 segments of 8 with gaps of 3, 2 left at each end.
      {"segments", 2, 0, 0, 8, CRect(7, 5, 93, 55), 86, 50, 2, 8, 3, CRect(7, 5, 93, 5)},
      {"framed segments", 2, 0, 1, 8, CRect(7, 8, 93, 52), 86, 48, 1, 8, 3, CRect(7, 8, 93, 8)},
      // A knob's track is the middle of a 20-pixel band, 5 pixels in at each end.
      {"knob", 0, 0, 1, 10, CRect(11, 45, 89, 45), 78, 0, 5, 0, 0, CRect(11, 5, 89, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inst.m_nInstrumentKind = c.nKind;
    inst.m_bVertical = c.bVertical;
    inst.m_bShowScaleFrame = c.bFrame;
    inst.m_nDivisions = c.nDivisions;
    Paint(50);
    EXPECT_EQ(inst.GetInnerRect(), CRect(5, 5, 95, 55));
    EXPECT_EQ(inst.GetScaleRect(), c.scale);
    EXPECT_EQ(inst.GetScaleLength(), c.nLength);
    EXPECT_EQ(inst.GetTrackWidth(), c.nTrack);
    EXPECT_EQ(inst.GetScaleInset(), c.nInset);
    EXPECT_EQ(inst.GetSegmentSize(), c.nSegment);
    EXPECT_EQ(inst.GetSegmentGap(), c.nGap);
    EXPECT_EQ(inst.GetTickRect(), c.ticks);
  }
}

TEST_F(EleInstTest, ADialsRadiusLeavesRoomForTheTicksAndZeroDivisionsLayOutOne) {
  inst.m_bCircularScale = 1;
  inst.m_nDivisions = 0;
  Paint(50);
  EXPECT_EQ(inst.ScaleCenter(), CPoint(50, 30));
  EXPECT_EQ(inst.ScaleRadius(), 10);
  EXPECT_EQ(inst.GetTrackWidth(), 10);
  EXPECT_EQ(inst.GetScaleLength(), 37);  // 8 pixels times three quarters of a turn
  EXPECT_EQ(inst.m_nDivisions, 0);
  EXPECT_NEAR(inst.PointerAngle(inst.GetPosition()), 3.141592653589793, 1e-8);
}

TEST_F(EleInstTest, DraggingOnAStraightScaleStopsAtTheEndsAndSnapsToSteps) {
  inst.m_nInstrumentKind = 1;
  Paint(50);
  const int x0 = 6;  // the scale runs 88 pixels from x 6
  struct Case {
    int x;
    LONG bSnap, nSteps, bReversed;
    DWORD dwPosition;
  } cases[] = {
      {0, 0, 5, 0, 0},
      {200, 0, 5, 0, kEnd},
      {x0 + 22, 0, 5, 0, kEnd / 4},
      {x0 + 22, 0, 5, 1, kEnd - kEnd / 4},
      {x0 + 44, 1, 5, 0, static_cast<DWORD>(3 / 5.0 * 4294967295.0)},
      {x0 + 8, 1, 5, 0, 0},
      {x0 + 70, 1, 5, 0, static_cast<DWORD>(4 / 5.0 * 4294967295.0)},
      {200, 1, 5, 0, kEnd},
      // No snap steps snap nothing.
      {x0 + 22, 1, 0, 0, kEnd / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    inst.m_bSnapToSteps = c.bSnap;
    inst.m_nSnapSteps = c.nSteps;
    inst.m_bReversed = c.bReversed;
    inst.PointToPosition(CPoint(c.x, 30));
    EXPECT_EQ(inst.GetPosition(), c.dwPosition);
  }
}

TEST_F(EleInstTest, ADialPointMoreThanHalfATurnAwayGoesToTheEndOnThePointersSide) {
  inst.m_bCircularScale = 1;
  inst.m_bShowScaleFrame = 0;
  Paint(10);  // the needle stands at 0.4 pi, left of the bottom
  // A point at 1.9 pi, right of the bottom, would be past the end: it goes to the start.
  inst.PointToPosition(CPoint(53, 39));
  EXPECT_EQ(inst.GetPosition(), 0u);
  Paint(90);  // the needle stands at 1.6 pi; a point at 0.1 pi goes to the end
  inst.PointToPosition(CPoint(47, 39));
  EXPECT_EQ(inst.GetPosition(), kEnd);
  // Straight up is half the scale.
  inst.PointToPosition(CPoint(50, 20));
  EXPECT_NEAR(inst.GetPosition() / 4294967295.0, 0.5, 1e-9);
}

TEST_F(EleInstTest, DraggingThePointerWritesTheValueOnReleaseWithinTheSetValueLimits) {
  inst.m_nInstrumentKind = 1;
  inst.m_wFlags = 0x0100;
  Paint(50);
  // A press beside the pointer starts nothing.
  EXPECT_TRUE(inst.OnLButtonDown(0, CPoint(20, 38)));
  EXPECT_FALSE(inst.IsDragging());
  ASSERT_TRUE(inst.OnLButtonDown(0, CPoint(50, 38)));
  ASSERT_TRUE(inst.IsDragging());
  inst.OnMouseMove(0, CPoint(200, 38));
  EXPECT_EQ(inst.GetPosition(), kEnd);
  EXPECT_TRUE(input.writes.empty());
  inst.GetDynEleVar(0)->SetMaximum(80);
  EXPECT_TRUE(inst.OnLButtonUp(0, CPoint(200, 38)));
  EXPECT_FALSE(inst.IsDragging());
  EXPECT_EQ(input.Values(), std::vector<double>{80.0});
  // While dragging with continuous writing every move writes.
  inst.m_bWriteWhileDragging = 1;
  inst.SetPositions(kEnd / 2, 0, kEnd);
  ASSERT_TRUE(inst.OnLButtonDown(0, CPoint(50, 38)));
  inst.OnMouseMove(0, CPoint(6 + 22, 38));
  ASSERT_EQ(input.writes.size(), 2u);
  EXPECT_NEAR(input.writes[1].dValue, 25.0, 1e-6);
  // A user without the element's level drags without continuous writing.
  inst.OnLButtonUp(0, CPoint(6 + 22, 38));
  inst.m_wPasswordLevel = 3;
  inst.SetPositions(kEnd / 2, 0, kEnd);
  ASSERT_TRUE(inst.OnLButtonDown(0, CPoint(50, 38)));
  EXPECT_EQ(inst.m_bWriteWhileDragging, 0);
}

TEST_F(EleInstTest, DoubleClickResetsTheDragPointersOnlyWhenTheyAreShown) {
  Paint(50);
  inst.SetPositions(kEnd / 2, 0, kEnd);
  inst.OnLButtonDblClk(0, CPoint(50, 30));
  EXPECT_EQ(inst.GetMinPosition(), 0u);
  inst.m_bShowDragPointers = 1;
  inst.OnLButtonDblClk(0, CPoint(50, 30));
  EXPECT_EQ(inst.GetMinPosition(), kEnd / 2);
  EXPECT_EQ(inst.GetMaxPosition(), kEnd / 2);
}

TEST_F(EleInstTest, ABarFillsItsTrackToThePositionAndStopsAtTheEnd) {
  inst.m_nInstrumentKind = 1;
  inst.m_bShowTicks = 0;
  inst.m_nFrameStyle = 2;  // flat: no bevel, the track is the inner rectangle
  const std::string outside = std::string(5, '.');
  EXPECT_EQ(RowOf(*Paint(50), 30, 0, 101), outside + std::string(45, 'r') + std::string(46, 'y') + outside);
  EXPECT_EQ(RowOf(*Paint(120), 30, 0, 101), outside + std::string(91, 'r') + outside);
  EXPECT_EQ(RowOf(*Paint(-20), 30, 0, 101), outside + std::string(91, 'y') + outside);
}

TEST_F(EleInstTest, SegmentsShowTheMinimumInItsColourEvenLitAndTheMaximumOnlyUnlit) {
  inst.m_nInstrumentKind = 2;
  inst.m_nDivisions = 8;
  inst.m_nFrameStyle = 2;
  inst.m_bShowDragPointers = 1;
  ASSERT_TRUE(inst.ConnectVariables());
  inst.SetPositions(0, kEnd / 8, kEnd / 4 * 3);
  SetValue(*pLevel, 50);
  Picture picture(110, 70);
  inst.Draw(picture.dc(), FALSE);
  const auto segment = [](char c) { return std::string(9, c) + "yy"; };
  EXPECT_EQ(RowOf(picture, 30, 5, 96),
            "yy" + segment('g') + segment('r') + segment('r') + segment('r') + segment('d') + segment('b') +
                segment('d') + std::string(9, 'd') + "yyy");
}

TEST_F(EleInstTest, ANeedleRunsFromTheCentreAtItsAngle) {
  inst.m_bCircularScale = 1;
  inst.m_bShowScaleFrame = 0;
  inst.m_bShowTicks = 0;
  auto picture = Paint(50);  // straight up from (50, 30), 25 pixels long
  EXPECT_EQ(picture->dc()->GetPixel(50, 10), kRed);
  EXPECT_EQ(picture->dc()->GetPixel(50, 40), kWhite);
  picture = Paint(0);  // the start, down and to the left
  EXPECT_EQ(picture->dc()->GetPixel(50, 10), kWhite);
  EXPECT_EQ(picture->dc()->GetPixel(40, 40), kRed);
}

TEST_F(EleInstTest, AStraightKnobStandsOnItsGrooveWithItsPointerLine) {
  inst.m_bShowTicks = 0;
  inst.m_nFrameStyle = 2;
  auto picture = Paint(50);
  // The knob (44, 35, 54, 55) in the frame colour, bevelled white and dark grey, with the value
  // line at x 49.
  EXPECT_EQ(RowOf(*picture, 40, 43, 58), "..yyyyryyyy?...");
  EXPECT_EQ(picture->dc()->GetPixel(20, 45), RGB(0, 0, 0));
}

TEST_F(EleInstTest, ABarColouredByStatesStopsAtThePositionAboveFurtherLimits) {
  inst.m_nInstrumentKind = 1;
  inst.m_bShowTicks = 0;
  inst.m_nFrameStyle = 2;
  inst.m_wFlags = 0x0008;
  // Below 30 green (a low limit), from 30 to 70 the fore colour, above 70 blue (a high limit).
  AttachLimits(*pLevel, {{0, static_cast<LONG>(kGreen), nullptr, 30}, {ZUSTAND_MAX, static_cast<LONG>(kBlue), nullptr, 70}});
  const std::string outside = std::string(5, '.');
  EXPECT_EQ(RowOf(*Paint(50), 30, 0, 101), outside + std::string(27, 'g') + std::string(18, 'r') + std::string(46, 'y') + outside);
  EXPECT_EQ(RowOf(*Paint(90), 30, 0, 101),
            outside + std::string(27, 'g') + std::string(36, 'r') + std::string(18, 'b') + std::string(10, 'y') + outside);
}

TEST_F(EleInstTest, LabelsAreThinnedToAStepWhoseNeighboursDoNotCollide) {
  inst.m_wFlags = 0x0010;
  inst.m_nInstrumentKind = 1;
  const auto shown = [this] {
    std::vector<int> indexes;
    for (size_t i = 0; i < inst.GetLabelTexts().size(); ++i)
      if (!inst.GetLabelTexts()[i].IsEmpty()) indexes.push_back(static_cast<int>(i));
    return indexes;
  };
  inst.m_rect = CRect(0, 0, 601, 61);
  Paint(50);
  ASSERT_EQ(inst.GetLabelTexts().size(), 11u);
  EXPECT_EQ(inst.GetLabelTexts()[10], CString(u"100"));
  EXPECT_EQ(shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // 80 pixels cannot hold eleven labels side by side; every fifth or only the ends remain.
  inst.m_rect = CRect(0, 0, 91, 61);
  Paint(50);
  const std::vector<int> thinned = shown();
  EXPECT_TRUE(thinned == (std::vector<int>{0, 5, 10}) || thinned == (std::vector<int>{0, 10})) << thinned.size();
}
