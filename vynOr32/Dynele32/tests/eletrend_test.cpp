// The trend element's record and its curves' records at every gate.
#include "vynor/Dynele32/EleTrend.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ProcessTesting.h"

using namespace dynele_test;
using namespace screens_test;

namespace {

// Gives the eight bytes of a double as the archive holds them, low half first: 1.0 has the bits
// 0x3FF0000000000000 and becomes Dword(0) followed by Dword(0x3FF00000). memcpy reads the bits
// without breaking the aliasing rules.
Bytes Double(double dValue) {
  ULONGLONG qwBits = 0;
  std::memcpy(&qwBits, &dValue, sizeof qwBits);
  return Dword(static_cast<DWORD>(qwBits)) + Dword(static_cast<DWORD>(qwBits >> 32));
}

// A curve's fields after its tag, without the gated flag.
Bytes CurveFields() {
  // The order is that of the record. The 9 is not checked on its own after loading; only the
  // comparison with the stored bytes covers it.
  return Word(2) + Dword(0x0000FF) + Dword(9) + Double(-5.0) + Double(250.0) + Wide(u"Level") + Wide(u"Tank");
}

}  // namespace

// The flag needs both version 6500 and subversion 2. Without it m_bLimitsFromVariable ends up
// FALSE, unlike the text element's flags, which become TRUE when they are missing.
TEST(EleTrendRecord, ACurveHasTheLinksRecordFirstThenItsTagAndFieldsAndTheFlagFrom2) {
  CDynEleVar plain;
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    BOOL bFromVariable;
    bool bStoredSo;
  } cases[] = {
      {"current", 6500, 2, Bytes{1}, TRUE, true},
      {"before 2", 6500, 1, Bytes{}, FALSE, false},
      {"older project", 6400, 2, Bytes{}, FALSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The link's part is stored anew for each version, because the curve's record begins with the
    // one its base class writes for that version.
    const Bytes link = StoreRecord(plain, c.wVersion);
    CDynEleVarTrend curve;
    LoadRecord(curve, link + Word(c.wVersion) + Word(c.wSub) + CurveFields() + c.tail, c.wVersion);
    EXPECT_EQ(curve.m_wLineStyle, 2);
    EXPECT_EQ(curve.m_dwLineColor, 0x0000FFu);
    EXPECT_EQ(curve.m_dViewMin, -5.0);
    EXPECT_EQ(curve.m_dViewMax, 250.0);
    EXPECT_EQ(curve.m_strTrendText, CString(u"Level"));
    EXPECT_EQ(curve.m_strText2, CString(u"Tank"));
    EXPECT_EQ(curve.m_bLimitsFromVariable, c.bFromVariable);
    // A curve is stored with the current subversion, so the row with subversion 1 is only loaded.
    if (!c.bStoredSo) continue;
    const Bytes stored = link + Word(c.wVersion) + Word(DYNELEVAR_TREND_SUBVERSION) + CurveFields() + c.tail;
    EXPECT_EQ(StoreRecord(curve, c.wVersion), stored);
    ExpectEveryCutOf<CDynEleVarTrend>(stored, c.wVersion);
  }
}

TEST(EleTrendRecord, TheTagComesFirstThenTheBaseWithItsCurvesThenTheTiming) {
  // DynBaseRecord gets this function to fill its element, so the expected bytes contain the curve
  // inside the base part, before the trend's own timing fields.
  const auto withCurve = [](CEleDyn& element) {
    auto* pCurve = new CDynEleVarTrend;
    pCurve->m_strTrendText = u"Level";
    pCurve->m_bLimitsFromVariable = TRUE;
    element.GetLinks().Add(pCurve);
  };
  const Bytes base = DynBaseRecord(6500, withCurve);
  // The jump is a signed value in a 16-bit field: -25 is stored as 0xFFE7 and has to come back as
  // -25, not as 65511.
  const Bytes record = Word(6500) + Word(ELE_TREND_SUBVERSION) + base + Word(static_cast<WORD>(-25)) + Word(60) + Dword(10);
  CEleTrend trend;
  LoadRecord(trend, record, 6500);
  EXPECT_EQ(trend.m_nJumpPercent, -25);
  EXPECT_EQ(trend.m_wStepsPerRange, 60);
  EXPECT_EQ(trend.m_dwStepTime, 10u);
  ASSERT_EQ(trend.GetLinks().GetSize(), 1);
  // The list hands out its links by their base type; the cast shows that the loaded object is a
  // real trend curve again and not a plain link.
  auto* pCurve = dynamic_cast<CDynEleVarTrend*>(trend.GetLinks()[0]);
  ASSERT_NE(pCurve, nullptr);
  EXPECT_EQ(pCurve->m_strTrendText, CString(u"Level"));
  EXPECT_TRUE(pCurve->m_bLimitsFromVariable);
  EXPECT_EQ(StoreRecord(trend, 6500), record);
  ExpectEveryCutOf<CEleTrend>(record, 6500);
  trend.GetLinks().Freigeben();
}

// Without the millisecond flag the step time is in tenths of a second: 50 gives a step of 5 s, a
// range of 60 * 5 = 300 s and a gap limit of 20 * 5 = 100 s. With it the step stays 250 ms and the
// gap limit is 5000 ms, but the range is still in seconds: 40 * 250 ms = 10 s.
TEST(EleTrendTiming, TheStepTimeRangeAndGapLimitFollowTheTimeBase) {
  struct Case {
    WORD wFlags;
    DWORD dwStepTime;
    WORD wSteps, wFactor;
    DWORD dwStep, dwRange, dwGap;
  } cases[] = {
      {0, 50, 60, 20, 5, 300, 100},                  // slow: tenths of a second
      {0, 5, 60, 20, 1, 60, 20},                     // below one second runs as one second
      {0, 50, 60, 0, 5, 300, 5},                     // no factor: the step
      {TREND_FLAG_MSEC, 250, 40, 20, 250, 10, 5000},  // fast: milliseconds
      {TREND_FLAG_MSEC, 250, 0, 20, 250, 0, 5000},
  };
  for (const Case& c : cases) {
    CEleTrend trend;
    trend.SetFlags(c.wFlags);
    trend.m_dwStepTime = c.dwStepTime;
    trend.m_wStepsPerRange = c.wSteps;
    trend.ComputeTiming(c.wFactor);
    EXPECT_EQ(trend.GetStep(), c.dwStep) << c.dwStepTime;
    EXPECT_EQ(trend.GetTimeRange(), c.dwRange) << c.dwStepTime;
    EXPECT_EQ(trend.GetGapLimit(), c.dwGap) << c.dwStepTime;
    // The configured time stays as it was, even where the step was raised to one second; otherwise
    // storing the trend would change its record.
    EXPECT_EQ(trend.m_dwStepTime, c.dwStepTime);
  }
}

TEST(EleTrendTiming, ThePositionAdvancesTowardsTheTimeDirectionAndWrapsBackByTheJump) {
  CEleTrend trend;
  trend.SetOrientation(1);  // time runs to the right
  trend.SetCurveArea(CRect(0, 0, 101, 50));
  trend.m_dwStepTime = 10;  // one second
  trend.m_wStepsPerRange = 100;
  trend.ComputeTiming(20);
  trend.SetStartPosition(80);  // a jump of 20 percent
  trend.SetWritePosition(80);
  // One second is one of the 100 steps and moves the position by 80 / 100 = 0.8, so 80 becomes
  // 80.8. Nothing has to be shifted yet, hence the 0.
  EXPECT_EQ(trend.AdvancePosition(1), 0);
  EXPECT_DOUBLE_EQ(trend.GetWritePosition(), 80.8);
  trend.SetWritePosition(99.5);
  // 99.5 + 0.8 = 100.3 runs past the last column of the 101 wide area. The return value says how
  // many pixels the picture has to shift, and the write position falls back by the jump to make
  // room.
  const int nShift = trend.AdvancePosition(1);
  EXPECT_GE(nShift, 21);
  EXPECT_LT(trend.GetWritePosition(), 100.0 - 1);
  // No steps per range: nothing moves and nothing divides by zero; a position outside the
  // plot restarts at the far edge with a shift of the whole plot.
  trend.m_wStepsPerRange = 0;
  // The steps take effect only through ComputeTiming, so it has to be called again after the field
  // has changed.
  trend.ComputeTiming(20);
  trend.SetWritePosition(50);
  EXPECT_EQ(trend.AdvancePosition(1), 0);
  EXPECT_DOUBLE_EQ(trend.GetWritePosition(), 50.0);
  trend.SetWritePosition(100);
  EXPECT_EQ(trend.AdvancePosition(1), 101);
  EXPECT_DOUBLE_EQ(trend.GetWritePosition(), 101.0);
}

namespace {

class EleTrendTest : public ProcessTest {};

}  // namespace

// MakeElement supplies the first link and the added curve is the second, so its colour turns up in
// channel 1. The step time 20 is 2 s, which gives a range of 60 * 2 = 120 s and a gap limit of 20
// * 2 = 40 s.
TEST_F(EleTrendTest, ConnectingGivesEveryCurveAChannelAndFailsForACurveWithoutVariable) {
  CVariableRT& level = Scaled(1, u"Level");
  CEleTrend* pTrend = MakeElement<CEleTrend>(&level, CRect(0, 0, 200, 100));
  pTrend->m_wStepsPerRange = 60;
  pTrend->m_dwStepTime = 20;
  auto* pCurve = new CDynEleVarTrend(plant.get());
  pCurve->SetLink(CDynEleVar(plant.get(), &level));
  pCurve->m_dwLineColor = RGB(0, 0, 200);
  pTrend->GetLinks().Add(pCurve);
  ASSERT_TRUE(pTrend->ConnectVariables());
  ASSERT_EQ(pTrend->GetChannelCount(), 2);
  EXPECT_EQ(pTrend->GetChannel(1)->dwColor, static_cast<DWORD>(RGB(0, 0, 200)));
  EXPECT_EQ(pTrend->GetStep(), 2u);
  EXPECT_EQ(pTrend->GetTimeRange(), 120u);
  EXPECT_EQ(pTrend->GetGapLimit(), 40u);  // the default gap factor 20
  EXPECT_EQ(pTrend->GetCurveArea(), CRect(0, 0, 200, 100));

  pTrend->GetLinks().Add(new CDynEleVar(plant.get(), u"Nowhere"));
  // The capture has to exist before the failing call, so that the message about the missing
  // channel lands in it.
  projekt_test::ErrorLogCapture log;
  EXPECT_FALSE(pTrend->ConnectVariables());
  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("Kanal mit der Kanal-Nummer existiert nicht"), std::string::npos);
}

TEST_F(EleTrendTest, OnlyTheRightButtonWithAMenuNameOperatesAndTheScreensRefreshResets) {
  CEleTrend* pTrend = MakeElement<CEleTrend>(&Scaled(1, u"Level"), CRect(0, 0, 200, 100));
  for (int nKind : {1, 3, 4}) EXPECT_FALSE(pTrend->CanOperate(nKind)) << nKind;
  EXPECT_FALSE(pTrend->CanOperate(2));
  pTrend->m_strMenuName = u"TrendMenu";
  EXPECT_TRUE(pTrend->CanOperate(2));
  EXPECT_TRUE(pTrend->CanOperate(5));
  pTrend->SetCurveArea(CRect(10, 10, 50, 50));
  pTrend->SetStartPosition(30);
  // Code 1307 puts the trend back to its start: the curve area becomes the element's rectangle
  // again, the start position 0, and the trend counts as not initialised.
  pTrend->OnNotify(1307, 0, 0);
  EXPECT_EQ(pTrend->GetCurveArea(), CRect(0, 0, 200, 100));
  EXPECT_EQ(pTrend->GetStartPosition(), 0);
  EXPECT_FALSE(pTrend->IsInitialised());
}
