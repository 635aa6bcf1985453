// XY and array diagrams: points from the X channel's records against the curve's values at
// their times, the records of the export, the present values' point, the record at a time,
// zooming and paging of the X axis, and the load that an XY diagram does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "TrendTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/EW_DiagramWnd.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"
#include "vynor/Ew_Trend/KurvenZug.h"

namespace {

using trend_test::AddCurve;
using trend_test::TrendPlant;

using Punkte = std::vector<std::pair<int, int>>;

struct Wert {
  DWORD t;
  WORD ms;
  double v;
};

// A block of the axis's buffer from dwStart to dwEnd with records of the variable of that
// number; blocks are appended, oldest first.
void AxisBlock(CYAchse& axis, CProjektRT* pProjekt, DWORD dwVariable, DWORD dwStart, DWORD dwEnd,
               const std::vector<Wert>& values) {
  auto* pBlock = new CArchDat(pProjekt, 0);
  pBlock->SetStartTime(dwStart);
  pBlock->SetEndTime(dwEnd);
  CKnlRecord entry(pProjekt);
  entry.m_Variable = CProjektVariable(pProjekt, dwVariable, nullptr);
  auto* pChannel = new CKnlDat(pBlock, entry);
  for (const Wert& w : values) pChannel->AddValue(CArchivRecord(w.v, 0, w.t, w.ms));
  pBlock->AddChannel(pChannel);
  axis.GetArchivDaten()->AppendFile(pBlock);
}

// The variable's present value.
void Present(CVariableRT* pVariable, double dValue) {
  pVariable->GetWert()->SetWert(dValue, false, 0);
  pVariable->UpdateVariant();
}

// An XY diagram whose X axis shows V2 over 0..100 and whose curve shows V1 over 0..100, both
// over the rectangle (0, 0, 100, 100): a point (x, y) lies at column x and row 100 − y.
class XYDiagram : public ::testing::Test {
 protected:
  XYDiagram() : diagram(plant.projekt(), u"XY") {
    diagram.m_bXAxis = TRUE;
    auto pKanal = std::make_unique<CKanal>(plant.projekt());
    pKanal->m_ArchKanal.m_Variable = CProjektVariable(plant.projekt(), 2, nullptr);
    pKanal->m_dVarMinValue = 0;
    pKanal->m_dVarMaxValue = 200;
    X().SetXKanal(std::move(pKanal));
    X().m_nMainDiv = 10;
    Range(*X().GetScala(0), 0, 100);
    pKurve = AddCurve(diagram, 1, u"V1");
    Range(*pKurve->GetYAchse()->GetScala(0), 0, 100);
  }
  static void Range(CAchsenScala& scala, double dBottom, double dTop) {
    scala.m_dScaleBotton = dBottom;
    scala.m_dScaleTop = dTop;
  }
  CXAchse& X() { return *diagram.GetXAchse(); }
  CYAchse& Y() { return *pKurve->GetYAchse(); }
  // X values of V2 in two blocks, the newer without curve values at its times; curve values
  // of V1 from 1001 on.
  void Fill() {
    AxisBlock(X(), plant.projekt(), 2, 1000, 1010,
              {{1000, 0, 10}, {1002, 0, 20}, {1004, 0, 30}, {1005, 500, 45}, {1006, 0, 40}});
    AxisBlock(X(), plant.projekt(), 2, 2000, 2010, {{2000, 0, 90}});
    AxisBlock(Y(), plant.projekt(), 1, 1001, 1010, {{1001, 0, 50}, {1004, 0, 60}, {1005, 500, 70}});
  }
  std::vector<Punkte> Segments() {
    std::vector<Punkte> segments;
    const QV_CObList& list = Y().GetSegments();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const auto* pZug = static_cast<const CKurvenZug*>(list.GetNext(pos));
      Punkte points;
      for (int i = 0; i < pZug->GetCount(); ++i) points.emplace_back(pZug->GetPoint(i).x, pZug->GetPoint(i).y);
      segments.push_back(points);
    }
    return segments;
  }
  static std::vector<double> Values(CObList& list) {
    std::vector<double> values;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
      values.push_back(static_cast<CWertDat*>(list.GetNext(pos))->GetValue());
    return values;
  }

  const RECT rc{0, 0, 100, 100};
  TrendPlant plant;
  CDiagram diagram;
  CKurve* pKurve = nullptr;
};

TEST_F(XYDiagram, EveryXRecordMeetsTheCurvesValueAtItsTimeOrTheOneBefore) {
  Fill();
  ASSERT_EQ(diagram.PrepKurven(rc), 1);
  // Newest block first; 1000 lies before every curve value and 2000 outside its block: no
  // point. 1002 takes the value of 1001, 1004 and 1005.5 their own, 1006 the last one.
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{}, {{20, 50}, {30, 40}, {45, 30}, {40, 30}}}));
  pKurve->m_bIsShow = FALSE;
  ASSERT_EQ(pKurve->PrepKurveXY(X(), rc), 1);
  EXPECT_TRUE(Segments().empty());
}

TEST_F(XYDiagram, TheExportListsEveryXRecordFollowedByTheCurvesRecordAtItsTime) {
  Fill();
  CObList records;
  ASSERT_EQ(diagram.PrepData(&records), 1);
  EXPECT_EQ(Values(records), (std::vector<double>{90, 10, 20, 50, 30, 60, 45, 70, 40, 70}));
}

TEST_F(XYDiagram, AnArrayDiagramPlacesTheFirstBlocksRecordsByTheirNumbers) {
  diagram.m_nDataSource = CDiagram::kArray;
  Range(*X().GetScala(0), 0, 10);
  AxisBlock(Y(), plant.projekt(), 1, 1001, 1010, {{1001, 0, 50}, {1002, 0, 60}, {1003, 0, 70}});
  AxisBlock(Y(), plant.projekt(), 1, 2000, 2010, {{2000, 0, 90}});
  ASSERT_EQ(diagram.PrepKurven(rc), 1);
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{0, 50}, {10, 40}, {20, 30}}}));
  CObList records;
  diagram.PrepData(&records);
  EXPECT_EQ(Values(records), (std::vector<double>{50, 60, 70}));
  pKurve->m_bIsShow = FALSE;
  EXPECT_EQ(pKurve->PrepKurveArray(X(), rc), 1);
  EXPECT_TRUE(Segments().empty());
}

TEST_F(XYDiagram, ThePresentValuesMakeOnePointOfTheLastSegment) {
  // V1 scales its raw 25 to 2495, a quarter of 0..10000 (row 75).
  Range(*Y().GetScala(0), 0, 10000);
  Present(plant.v1(), 25.0);
  Present(plant.v2(), 60.0);
  diagram.PrepKurvenOnline(rc, 5000, 0);
  Present(plant.v2(), 70.0);
  diagram.PrepKurvenOnline(rc, 5001, 0);
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{60, 75}, {70, 75}}}));
}

TEST_F(XYDiagram, TheRecordAtATimeIsTheOneAtItOrTheNearestBefore) {
  AxisBlock(X(), plant.projekt(), 2, 1000, 1010, {{1000, 0, 1}, {1005, 0, 2}});
  AxisBlock(X(), plant.projekt(), 2, 1011, 1020, {{1015, 0, 3}, {1018, 0, 4}});
  struct Fall {
    double t;
    double expected;  // 0: none
  };
  const Fall faelle[] = {
      {1000, 1}, {1003, 1}, {1005, 2}, {1009, 2},
      // Before the first record of the second block: the last one of the block before.
      {1012, 2}, {1015, 3}, {1019, 4},
      // Outside every block: the last record looked at, none when none was.
      {999, 0}, {3000, 0},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.t);
    const CWertDat* pRecord = X().FindRecordAt(fall.t);
    EXPECT_EQ(pRecord != nullptr ? pRecord->GetValue() : 0.0, fall.expected);
  }
  // A record of another variable is not the X channel's.
  AxisBlock(X(), plant.projekt(), 1, 2000, 2010, {{2000, 0, 5}});
  EXPECT_EQ(X().FindRecordAt(2000), nullptr);
}

TEST_F(XYDiagram, TheCurvesRecordIsLookedUpAtItsDisplayTime) {
  // An hour's offset shows the record of 4600 at 1000.
  pKurve->m_nHourOffset = 1;
  AxisBlock(Y(), plant.projekt(), 1, 4000, 5000, {{4600, 0, 7}, {4700, 250, 8}});
  ASSERT_NE(Y().FindRecordAtDisplayTime(1000, *pKurve), nullptr);
  EXPECT_EQ(Y().FindRecordAtDisplayTime(1000, *pKurve)->GetValue(), 7.0);
  EXPECT_EQ(Y().FindRecordAtDisplayTime(1100.25, *pKurve)->GetValue(), 8.0);
  EXPECT_EQ(Y().FindRecordAtDisplayTime(1100.2, *pKurve)->GetValue(), 7.0);
  EXPECT_EQ(Y().FindRecordAtDisplayTime(4600, *pKurve), nullptr);
}

// The X axis in a drawing object over 640 × 480.
class XYZoom : public XYDiagram {
 protected:
  XYZoom() : wnd(plant.projekt()) { wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480}); }
  // The column of an X value of 0..100.
  LONG Column(double dValue) const {
    const RECT& plot = wnd.GetCurveRect();
    return static_cast<LONG>(plot.left + (plot.right - plot.left) * dValue / 100.0);
  }
  const CAchsenScala& S0() { return *X().GetScala(0); }

  CEW_DiagramWnd wnd;
};

TEST_F(XYZoom, ARubberBandNarrowsTheXAxisToWholeDivisions) {
  const RECT& plot = wnd.GetCurveRect();
  ASSERT_TRUE(wnd.ZoomToRect(RECT{Column(23), plot.top, Column(71), plot.bottom}));
  EXPECT_DOUBLE_EQ(S0().m_dScaleBotton, 20.0);
  EXPECT_DOUBLE_EQ(S0().m_dScaleTop, 80.0);
  EXPECT_EQ(wnd.ZoomBack(), 0);
  EXPECT_EQ(S0().m_dScaleBotton, 0.0);
  EXPECT_EQ(S0().m_dScaleTop, 100.0);
  // Logarithmic: whole decades, and ten times the lower end within one.
  X().m_bIsLog = TRUE;
  X().m_dLogBotton = 1;
  X().m_dLogTop = 1000;
  const auto column = [&](double v) {
    return static_cast<LONG>(plot.left + (plot.right - plot.left) * std::log10(v) / 3.0);
  };
  wnd.ZoomToRect(RECT{column(5), plot.top, column(50), plot.bottom});
  EXPECT_EQ(X().m_dLogTop, 10.0);
  EXPECT_DOUBLE_EQ(X().m_dLogBotton, 0.1);
  EXPECT_EQ(X().m_nLogMainDiv, 2);
  X().m_dLogBotton = 1;
  X().m_dLogTop = 1000;
  wnd.ZoomToRect(RECT{column(2), plot.top, column(8), plot.bottom});
  EXPECT_EQ(S0().m_dScaleBotton, 1.0);
  EXPECT_EQ(S0().m_dScaleTop, 10.0);
}

TEST_F(XYZoom, PagingMovesTheXRangeWithoutLoadingAndEndsAtTheChannelsRange) {
  Range(*X().GetScala(0), 2, 102);
  EXPECT_EQ(wnd.QuarterPageBack(), 1);
  EXPECT_EQ(S0().m_dScaleBotton, 0.0);
  EXPECT_EQ(S0().m_dScaleTop, 100.0);
  // Back from 0 stays at 0; the channel's minimum is 0, so that is no end yet.
  EXPECT_EQ(wnd.PageBack(), 1);
  EXPECT_EQ(S0().m_dScaleBotton, 0.0);
  EXPECT_EQ(wnd.PageForward(), 1);
  EXPECT_EQ(S0().m_dScaleTop, 200.0);
  EXPECT_EQ(wnd.QuarterPageForward(), -3);
  EXPECT_EQ(S0().m_dScaleTop, 225.0);
  // Zoom in halves the span at its top, in whole numbers; zoom out doubles it there.
  Range(*X().GetScala(0), 0, 25);
  EXPECT_TRUE(wnd.ZoomIn());
  EXPECT_EQ(S0().m_dScaleTop, 13.0);
  EXPECT_TRUE(wnd.ZoomOut());
  EXPECT_EQ(S0().m_dScaleTop, 26.0);
}

TEST_F(XYZoom, AResetTakesTheHomeRangeAndFailsForWantOfALoader) {
  CAchsenScala& s0 = *X().GetScala(0);
  s0.m_dHomeBottom = 10;
  s0.m_dHomeTop = 60;
  X().m_nOldMainDiv = 5;
  EXPECT_EQ(wnd.ResetZoom(), -1);
  EXPECT_EQ(s0.m_dScaleBotton, 10.0);
  EXPECT_EQ(s0.m_dScaleTop, 60.0);
  EXPECT_EQ(X().m_nMainDiv, 5);
}

// The trend window with an XY diagram: it has no loader, so the load fails after taking the
// home ranges, and a switched curve leaves the window busy; a value-history refresh appends
// the present values of the X channel and of the curves.
TEST_F(XYDiagram, TheTrendWindowLoadsNoXYDiagramButAppendsItsPresentValues) {
  CEW_TrendWnd trend(plant.projekt());
  trend.SetDrawingWnd(std::make_unique<CEW_DiagramWnd>(plant.projekt(), &trend));
  trend.GetDrawingWnd()->LayoutDiagram(nullptr, RECT{0, 0, 640, 480});
  diagram.m_nDataSource = CDiagram::kHistory;
  trend.TakeDiagram(&diagram);
  CDiagram& own = *trend.GetDiagram();
  ASSERT_TRUE(own.m_bXAxis);
  EXPECT_EQ(trend.LoadTrend(), -1);
  EXPECT_EQ(own.GetXAchse()->GetScala(0)->m_dHomeTop, 100.0);
  Present(plant.v1(), 25.0);
  Present(plant.v2(), 60.0);
  EXPECT_EQ(trend.RefreshCurves(5000, 0), 1);
  EXPECT_FALSE(trend.IsBusy());
  ASSERT_NE(own.GetXAchse()->GetRecord(0), nullptr);
  EXPECT_EQ(own.GetXAchse()->GetRecord(0)->GetValue(), 60.0);
  CYAchse& y = *own.GetKurve(0)->GetYAchse();
  ASSERT_NE(y.GetRecord(0), nullptr);
  EXPECT_EQ(y.GetRecord(0)->GetValue(), plant.v1()->RawToValue(25.0));
  EXPECT_EQ(y.GetSegments().GetCount(), 1);
  // An archive diagram's refresh would load: it fails and stays busy.
  own.m_nDataSource = CDiagram::kArchiv;
  EXPECT_EQ(trend.RefreshCurves(5001, 0), -1);
  EXPECT_TRUE(trend.IsBusy());
}

}  // namespace
