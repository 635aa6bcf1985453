// Trend curves from the value history: the request for a channel's history, which values are
// placed, and values as points.
#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DynEleVarTesting.h"
#include "TrendTesting.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/DynSpeicher.h"
#include "vynor/Dynele32/EleTrend.h"

using namespace trend_test;

namespace {

// An element whose curve context is a memory canvas, counting what it hands out.
class CanvasTrend : public CEleTrend {
 public:
  explicit CanvasTrend(bool withDC) : m_withDC(withDC) {}
  CDC* GetCurveDC() override {
    if (!m_withDC) return nullptr;
    ++m_got;
    return m_canvas.Dc();
  }
  void ReleaseCurveDC(CDC* pDC) override {
    EXPECT_EQ(pDC, m_canvas.Dc());
    ++m_released;
  }
  int m_got = 0, m_released = 0;

 private:
  bool m_withDC;
  Canvas m_canvas{50, 50, RGB(0, 0, 0)};
};

struct Placed {
  DWORD seconds;
  WORD ms;
  DWORD delta;
  DWORD lastTimeSeen;  // the element's last time while the point is drawn
  bool operator==(const Placed&) const = default;
};

// Records the points the curve places and how it ends.
class RecordingCurve : public CDynSpeicher {
 public:
  explicit RecordingCurve(CEleTrend* pTrend, CDynEleVar* pLink = nullptr)
      : CDynSpeicher(pTrend, pLink), m_pTrend(pTrend) {}
  std::vector<Placed> m_placed;
  int m_completed = 0;
  bool m_memDC = false;

 protected:
  void AdvanceCurves(DWORD dwDelta) override { m_delta = dwDelta; }
  void DrawPoint(CDC* /*pCurveDC*/, CDC* pMemDC, const W& value, BOOL bFromHistory) override {
    EXPECT_TRUE(bFromHistory);
    m_memDC = pMemDC != nullptr && pMemDC->m_hDC != nullptr;
    m_placed.push_back({value.GetTimeSek(), value.GetTimeMilliSek(), m_delta, m_pTrend->GetLastTime()});
  }
  void CompleteCurve(CDC* /*pCurveDC*/) override { ++m_completed; }

 private:
  CEleTrend* m_pTrend;
  DWORD m_delta = 0;
};

CHistoryValues Values(std::initializer_list<std::pair<DWORD, WORD>> stamps) { return dynele_test::HistoryValues(stamps); }

// Last point at 1000 s, 100 s visible, one point per 10 s, time to the right.
void Configure(CEleTrend& trend, WORD flags = 0, DWORD cycle = 10) {
  trend.SetOrientation(1);
  trend.SetFlags(flags);
  trend.SetCurveArea(CRect(10, 20, 110, 220));
  trend.SetLastTime(1000);
  trend.SetSpan(100);
  trend.SetCycle(cycle);
}

}  // namespace

TEST(DynSpeicherHistory, SkipsOldZeroAndTooCloseValues) {
  CanvasTrend trend(true);
  Configure(trend);
  RecordingCurve curve(&trend);
  CHistoryValues values = Values({{903, 0},     // first: placed however close to the start
                                  {0, 0},       // no time stamp
                                  {850, 0},     // before the last point placed
                                  {910, 0},     // 7 s after it: less than one cycle
                                  {913, 0},     // 10 s
                                  {1000, 0}});
  curve.OnHistoryData(values);
  const std::vector<Placed> expected{{903, 0, 3, 903}, {913, 0, 10, 913}, {1000, 0, 87, 1000}};
  EXPECT_EQ(curve.m_placed, expected);
  EXPECT_TRUE(curve.m_memDC);
  EXPECT_EQ(curve.m_completed, 1);
  EXPECT_EQ(trend.GetLastTime(), 1000u);  // the end of the range again
  EXPECT_EQ(trend.GetBaseCoordinate(), 10.0);  // the left edge of the curve area
  EXPECT_EQ(trend.m_got, 1);
  EXPECT_EQ(trend.m_released, 1);
  EXPECT_TRUE(curve.IsLoaded());
}

TEST(DynSpeicherHistory, AFirstValueBeforeTheRangeIsNotPlaced) {
  CanvasTrend trend(true);
  Configure(trend);
  RecordingCurve curve(&trend);
  CHistoryValues values = Values({{899, 0}, {905, 0}});
  curve.OnHistoryData(values);
  // 905 is not the array's first value: it needs a whole cycle after the range's start.
  EXPECT_TRUE(curve.m_placed.empty());
  values = Values({{899, 0}, {910, 0}});
  curve.OnHistoryData(values);
  ASSERT_EQ(curve.m_placed.size(), 1u);
  EXPECT_EQ(curve.m_placed[0].seconds, 910u);
}

TEST(DynSpeicherHistory, MillisecondsCountWithTheFastTimeBase) {
  CanvasTrend trend(true);
  Configure(trend, TREND_FLAG_MSEC, 500);
  trend.SetLastMs(400);
  RecordingCurve curve(&trend);
  CHistoryValues values = Values({{900, 600},   // first: 200 ms after the range's start
                                  {900, 500},   // same second, fewer milliseconds
                                  {901, 0},     // 400 ms: less than one cycle
                                  {901, 100},   // 500 ms
                                  {901, 50}});  // before the last point placed
  curve.OnHistoryData(values);
  const std::vector<Placed> expected{{900, 600, 200, 900}, {901, 100, 500, 901}};
  EXPECT_EQ(curve.m_placed, expected);
  EXPECT_EQ(trend.GetLastMs(), 100);
  EXPECT_EQ(trend.GetLastTime(), 1000u);
  // A first value in the range's start second but before its milliseconds is not placed.
  trend.SetLastMs(400);
  curve.m_placed.clear();
  values = Values({{900, 300}});
  curve.OnHistoryData(values);
  EXPECT_TRUE(curve.m_placed.empty());
}

TEST(DynSpeicherHistory, NoCurveContextOrAnEmptyAnswerEndsTheLoad) {
  {
    CanvasTrend trend(false);
    Configure(trend);
    RecordingCurve curve(&trend);
    CHistoryValues values = Values({{950, 0}});
    curve.OnHistoryData(values);
    EXPECT_TRUE(curve.m_placed.empty());
    EXPECT_EQ(curve.m_completed, 0);
    EXPECT_EQ(trend.GetLastTime(), 1000u);
    EXPECT_TRUE(curve.IsLoaded());
  }
  {
    projekt_test::ErrorLogCapture log;
    CanvasTrend trend(true);
    Configure(trend);
    trend.SetBaseCoordinate(-1.0);
    RecordingCurve curve(&trend);
    CHistoryValues values(true);
    curve.OnHistoryData(values);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("..\\vynOr32\\Dynele32\\DynSPEICHER: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("zu wenig Arbeitsspeicher vorhanden"), std::string::npos) << lines[0];
    EXPECT_EQ(trend.m_got, 0);
    EXPECT_EQ(trend.GetBaseCoordinate(), -1.0);
    EXPECT_TRUE(curve.IsLoaded());
  }
}

TEST(DynSpeicherHistory, BaseCoordinateFollowsTheOrientation) {
  const double expected[] = {220.0, 10.0, 20.0, 110.0};
  for (WORD orientation = 0; orientation < 4; ++orientation) {
    CanvasTrend trend(true);
    Configure(trend);
    trend.SetOrientation(orientation);
    RecordingCurve curve(&trend);
    CHistoryValues values = Values({{950, 0}});
    curve.OnHistoryData(values);
    EXPECT_EQ(trend.GetBaseCoordinate(), expected[orientation]) << orientation;
  }
}

TEST(DynSpeicherPoints, ValuesBecomeClippedCoordinates) {
  const struct {
    WORD orientation;
    double minimum, maximum, value;
    BOOL inside;
    LONG coordinate;  // x for 0 and 2, y for 1 and 3
  } cases[] = {
      {1, 0, 100, 0, TRUE, 219},       // the minimum on bottom - 1
      {1, 0, 100, 100, TRUE, 21},      // the maximum on top + 1
      {1, 0, 100, 150, FALSE, 21},     // above: clipped to top + 1
      {1, 0, 100, -10, FALSE, 219},    // below: clipped to bottom - 1
      {3, -50, 50, 0, TRUE, 120},
      {0, 0, 100, 50, TRUE, 60},       // round(50 * 98 / 100) + left + 1
      {2, 0, 100, 100, TRUE, 109},
      {2, 0, 100, -1, FALSE, 11},      // at the left edge: left + 1
      {0, 0, 100, 1e300, FALSE, 109},  // far off: clipped, not overflowed
      {0, 5, 5, 7, FALSE, 11},         // no range: the minimum's edge
      {1, 5, 5, 7, FALSE, 219},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.value);
    CEleTrend trend;
    Configure(trend);
    trend.SetOrientation(c.orientation);
    CDynSpeicher curve(&trend, nullptr);
    curve.SetMinimum(c.minimum);
    curve.SetMaximum(c.maximum);
    CPoint point(-7, -7);
    EXPECT_EQ(curve.ValueToPoint(c.value, point), c.inside);
    const bool xAxis = c.orientation % 2 == 0;
    EXPECT_EQ(xAxis ? point.x : point.y, c.coordinate);
    EXPECT_EQ(xAxis ? point.y : point.x, -7);  // the time coordinate stays
  }
}

TEST(DynSpeicherPoints, OtherOrientationsPlaceNothing) {
  CEleTrend trend;
  Configure(trend);
  trend.SetOrientation(4);
  CDynSpeicher curve(&trend, nullptr);
  curve.SetMaximum(100);
  CPoint point(-7, -7);
  EXPECT_FALSE(curve.ValueToPoint(50, point));
  curve.SetBaseCoordinate(point);
  EXPECT_EQ(point, CPoint(-7, -7));
}

TEST(DynSpeicherPoints, BaseCoordinateIsRoundedOntoTheTimeAxis) {
  CEleTrend trend;
  Configure(trend);
  trend.SetBaseCoordinate(219.5);
  CDynSpeicher curve(&trend, nullptr);
  CPoint point(1, 2);
  trend.SetOrientation(0);
  curve.SetBaseCoordinate(point);
  EXPECT_EQ(point, CPoint(1, 220));
  trend.SetOrientation(3);
  curve.SetBaseCoordinate(point);
  EXPECT_EQ(point, CPoint(220, 220));
}

namespace {

// A channel curve of the plant's element, recording what it places.
class LoadTest : public dynele_test::LinkTest {
 protected:
  CanvasTrend trend{true};
  CDynEleVar link{plant.get()};

  void SetUp() override {
    LinkTest::SetUp();
    Configure(trend);
  }
  // The channel's variable with its value history every so many seconds.
  CVariableRT& HistoryVariable(float fCycle, BOOL bActive = TRUE) {
    CVariableRT& variable = Variable(1, u"Level", u"LT");
    variable.SetHDUpdate(fCycle);
    variable.SetFlag(VARPAR_HD_ACTIVE, bActive);
    link.SetVariable(&variable);
    return variable;
  }
};

class LinkedCurve : public RecordingCurve {
 public:
  LinkedCurve(CEleTrend* pTrend, CDynEleVar* pLink) : RecordingCurve(pTrend, pLink) {}
};

}  // namespace

TEST_F(LoadTest, AVariableWithoutHistoryInTheElementsCycleLoadsNothing) {
  struct Case {
    const char* what;
    float fCycle;
    BOOL bActive;
    WORD wFlags;
    DWORD dwCycle;
    const char* text;  // logged (in the log's 8-bit text), or null when the history is asked for
  } cases[] = {
      {"no history cycle", 0.0f, TRUE, 0, 10, "Keine HD-Daten zum Kanal vorhanden"},
      {"history off", 10.0f, FALSE, 0, 10, "Keine HD-Daten zum Kanal vorhanden"},
      {"another cycle", 2.0f, TRUE, 0, 10, "Zeitzyklus der HD-Daten des Kanals sind nicht im gew\xFCnschten Zyklus"},
      {"another cycle in milliseconds", 0.4f, TRUE, TREND_FLAG_MSEC, 500,
       "Zeitzyklus der HD-Daten des Kanals sind nicht im gew\xFCnschten Zyklus"},
      {"the cycle", 10.0f, TRUE, 0, 10, nullptr},
      {"the cycle in milliseconds", 0.5f, TRUE, TREND_FLAG_MSEC, 500, nullptr},
  };
  for (const Case& c : cases) {
    projekt_test::ErrorLogCapture log;
    HistoryVariable(c.fCycle, c.bActive);
    trend.SetFlags(c.wFlags);
    trend.SetCycle(c.dwCycle);
    verw.requests.clear();
    LinkedCurve curve(&trend, &link);
    EXPECT_EQ(curve.LoadHistory(), c.text == nullptr) << c.what;
    EXPECT_TRUE(curve.IsLoaded()) << c.what;
    const std::vector<std::string> lines = log.Lines();
    if (c.text == nullptr) {
      EXPECT_TRUE(lines.empty()) << c.what;
      EXPECT_EQ(verw.requests.size(), 1u) << c.what;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_EQ(lines[0], std::string("..\\vynOr32\\Dynele32\\DynSPEICHER: ") + c.text);
      EXPECT_TRUE(verw.requests.empty()) << c.what;
    }
  }
  // A link that names no variable.
  projekt_test::ErrorLogCapture log;
  CDynEleVar unlinked(plant.get());
  LinkedCurve curve(&trend, &unlinked);
  EXPECT_FALSE(curve.LoadHistory());
  EXPECT_TRUE(curve.IsLoaded());
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(LoadTest, TheHistoryOfTheVisibleRangeIsPlacedAtOnceOrWhenItArrives) {
  CVariableRT& variable = HistoryVariable(10.0f);
  verw.history = dynele_test::LinkVarVerw::History::AtOnce;
  verw.stamps = {{905, 0}, {920, 0}};
  LinkedCurve atOnce(&trend, &link);
  EXPECT_TRUE(atOnce.LoadHistory());
  ASSERT_EQ(verw.requests.size(), 1u);
  EXPECT_EQ(verw.requests[0].pListener, static_cast<CProjektListener*>(&atOnce));
  EXPECT_EQ(verw.requests[0].pVariable, &variable);
  EXPECT_EQ(verw.requests[0].dwFrom, 900u);
  EXPECT_EQ(verw.requests[0].dwTo, 1000u);
  EXPECT_TRUE(atOnce.IsLoaded());
  const std::vector<Placed> expected{{905, 0, 5, 905}, {920, 0, 15, 920}};
  EXPECT_EQ(atOnce.m_placed, expected);

  // A server's answer comes later through the listener.
  verw.history = dynele_test::LinkVarVerw::History::Later;
  LinkedCurve later(&trend, &link);
  EXPECT_TRUE(later.LoadHistory());
  EXPECT_FALSE(later.IsLoaded());
  CHistoryValues values = Values({{950, 0}});
  EXPECT_TRUE(static_cast<CProjektListener&>(later).OnHistoryValues(values, variable.GetId()));
  EXPECT_TRUE(later.IsLoaded());
  ASSERT_EQ(later.m_placed.size(), 1u);
  EXPECT_EQ(later.m_placed[0].seconds, 950u);

  // The manager without a value history gives no answer and nothing pending.
  verw.history = dynele_test::LinkVarVerw::History::None;
  LinkedCurve none(&trend, &link);
  EXPECT_TRUE(none.LoadHistory());
  EXPECT_TRUE(none.IsLoaded());
  EXPECT_TRUE(none.m_placed.empty());
  CVarVerw plain(plant.get());
  EXPECT_FALSE(plain.QueryHistory(&none, &variable, 0, 1));

  // A range longer than the time since 1970 starts there instead of wrapping round.
  trend.SetSpan(5000);
  verw.requests.clear();
  LinkedCurve longRange(&trend, &link);
  EXPECT_TRUE(longRange.LoadHistory());
  ASSERT_EQ(verw.requests.size(), 1u);
  EXPECT_EQ(verw.requests[0].dwFrom, 0u);
  EXPECT_EQ(verw.requests[0].dwTo, 1000u);
}
