// A curve's points from its buffered archive blocks (steps, same pixels, continued segments,
// shifted windows, clamped coordinates), its records for the export, and its display time.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TrendTesting.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Ew_Trend/KurvenZug.h"

namespace {

using sysmath_test::ZoneScope;
using trend_test::AddCurve;
using trend_test::TrendPlant;

using Punkte = std::vector<std::pair<int, int>>;
using Werte = std::vector<std::pair<DWORD, double>>;

// A diagram whose time axis shows 0..100 s and whose curve on V1 shows 0..100 over the
// rectangle (0, 0, 100, 100): a record at t with value v lies at column t and row 100 − v.
class CurvePoints : public ::testing::Test {
 protected:
  CurvePoints() : diagram(plant.projekt(), u"K") {
    pKurve = AddCurve(diagram, 1, u"V1");
    Range(*diagram.GetZeitAchse()->GetScala(0), 0, 100);
    Range(*pKurve->GetYAchse()->GetScala(0), 0, 100);
  }
  static void Range(CAchsenScala& scala, double dBottom, double dTop) {
    scala.m_dScaleBotton = dBottom;
    scala.m_dScaleTop = dTop;
  }
  // Blocks in time order (by their start times, from 1 s on); the archive data takes each new
  // one at its head.
  void Blocks(const std::vector<std::pair<DWORD, Werte>>& blocks) {
    CArchivDaten* pDaten = pKurve->GetYAchse()->GetArchivDaten();
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
      auto* pBlock = new CArchDat(plant.projekt(), 0);
      pBlock->SetStartTime(it->first);
      pBlock->SetEndTime(it->first + 1000);
      CKnlRecord entry(plant.projekt());
      entry.m_Variable = CProjektVariable(plant.projekt(), 1, nullptr);
      auto* pChannel = new CKnlDat(pBlock, entry);
      for (const auto& [t, v] : it->second) pChannel->AddValue(CArchivRecord(v, 0, t, 0));
      pBlock->AddChannel(pChannel);
      pDaten->AddFile(pBlock);
    }
  }
  std::vector<Punkte> Segments() {
    std::vector<Punkte> segments;
    const QV_CObList& list = pKurve->GetYAchse()->GetSegments();
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const auto* pZug = static_cast<const CKurvenZug*>(list.GetNext(pos));
      Punkte points;
      for (int i = 0; i < pZug->GetCount(); ++i) points.emplace_back(pZug->GetPoint(i).x, pZug->GetPoint(i).y);
      segments.push_back(points);
    }
    return segments;
  }
  int Prep() { return pKurve->PrepKurve(*diagram.GetZeitAchse(), rc); }

  const RECT rc{0, 0, 100, 100};
  TrendPlant plant;
  CDiagram diagram;
  CKurve* pKurve = nullptr;
};

TEST_F(CurvePoints, WithoutDataThereIsNothingToDraw) {
  EXPECT_EQ(Prep(), 0);
  EXPECT_TRUE(Segments().empty());
}

TEST_F(CurvePoints, StepsPrecedeEveryNewLevel) {
  pKurve->m_bIsInterpolation = FALSE;
  Blocks({{1, {{5, 10}, {9, 20}}}});
  EXPECT_EQ(Prep(), 1);
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{5, 90}, {9, 90}, {9, 80}}}));
  pKurve->m_bIsInterpolation = TRUE;
  Prep();
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{5, 90}, {9, 80}}}));
}

TEST_F(CurvePoints, RecordsOnTheSamePixelAreStoredOnce) {
  Werte same;
  for (int i = 0; i < 1000; ++i) same.emplace_back(5, 10.0);
  Blocks({{1, same}});
  Prep();
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{5, 90}}}));
}

TEST_F(CurvePoints, ABlockWithinTwiceTheIntervalContinuesTheSegmentBefore) {
  Blocks({{1, {{10, 10}, {20, 20}}}, {25, {{30, 30}, {40, 40}}}, {80, {{90, 50}}}});
  Prep();
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{10, 90}, {20, 80}}, {{20, 80}, {30, 70}, {40, 60}}, {{90, 50}}}));
}

TEST_F(CurvePoints, AnOverlapCurveIsShiftedToTheStartOfTheFirstWindow) {
  Range(*diagram.GetZeitAchse()->AddScala(), 1000, 1100);
  pKurve->m_nIndex = 1;
  Blocks({{1000, {{1005, 10}}}});
  Prep();
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{5, 90}}}));
  // A curve whose window the axis does not have draws nothing.
  pKurve->m_nIndex = 2;
  EXPECT_EQ(Prep(), 0);
}

TEST_F(CurvePoints, CoordinatesAreLimitedAndUnmappableValuesLeftOut) {
  Blocks({{1, {{5, 1e6}, {6, -1e6}}}});
  Prep();
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{{5, -32000}, {6, 32000}}}));
  // A value axis with no usable span at all maps nothing.
  Range(*pKurve->GetYAchse()->GetScala(0), 7, 7);
  pKurve->GetYAchse()->m_dOldDiff = 0.0;
  Prep();
  EXPECT_EQ(Segments(), (std::vector<Punkte>{{}}));
}

// A block loaded from its file is drawn from the records as read, alike.
TEST_F(CurvePoints, ALoadedBlockDrawsAsTheBlockItWasWrittenFrom) {
  Blocks({{1, {{10, 10}, {20, 20}}}, {25, {{30, 30}, {40, 40}}}, {80, {{90, 50}}}});
  Prep();
  const std::vector<Punkte> built = Segments();
  CArchivDaten* pDaten = pKurve->GetYAchse()->GetArchivDaten();
  for (INT_PTR i = 0; i < pDaten->GetFileCount(); ++i) {
    CArchDat* pBlock = pDaten->GetFile(i);
    pBlock->SetName(u"KB");
    ASSERT_EQ(pBlock->WriteArchivFile(u"\\\\KB"), 0);
    ASSERT_EQ(pBlock->ReadArchivFile(u"\\\\KB"), CArchDat::kRead);
    ASSERT_EQ(pBlock->GetChannel(0)->GetValueCount(), i == 2 ? 1 : 2);
  }
  EXPECT_EQ(Prep(), 1);
  EXPECT_EQ(Segments(), built);
}

TEST_F(CurvePoints, TheExportTakesTheRecordsOfTheWindow) {
  Blocks({{1, {{5, 1}, {50, 2}, {100, 3}, {101, 4}}}});
  CObList records;
  pKurve->PrepKurveData(*diagram.GetZeitAchse(), &records);
  ASSERT_EQ(records.GetCount(), 3);
  EXPECT_EQ(static_cast<CWertDat*>(records.GetTail())->GetValue(), 3.0);
}

TEST(KurvenZug, PointsAreLimitedToTheDrawableRange) {
  CKurvenZug zug;
  EXPECT_EQ(zug.GetLastPoint().x, 0);
  zug.AddPoint(40000, -40000);
  zug.AddPoint(-32000, 32000);
  EXPECT_EQ(zug.GetPoint(0).x, 32000);
  EXPECT_EQ(zug.GetPoint(0).y, -32000);
  EXPECT_EQ(zug.GetLastPoint().y, 32000);
}

TEST(Kurve, DisplayTimesMoveByMonthYearOrOffset) {
  const ZoneScope zone("Europe/Berlin");
  struct Fall {
    bool bMonth, bYear;
    int nDay, nHour;
    DWORD t;
    LONGLONG expected;
  };
  const Fall faelle[] = {
      {true, false, 0, 0, 1200387600, 1197709200},  // 15 Jan 2008 10:00 → 15 Dec 2007 10:00
      {true, true, 0, 0, 1200387600, 1197709200},   // the month change wins
      {true, false, 0, 0, 1774944000, 1772528400},  // 31 Mar 2026 → "31 Feb" → 3 Mar
      {false, true, 0, 0, 1200387600, 1168851600},  // 15 Jan 2007 10:00
      {false, false, 1, 2, 1200387600, 1200387600 - 93600},
      // The hour that the autumn change repeats: both readings of 02:30 map to 25 Sep 02:30.
      {true, false, 0, 0, 1792888200, 1790296200},
      {true, false, 0, 0, 1792888200 + 3600, 1790296200},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.t);
    CKurve kurve;
    kurve.m_bIsMonthChange = fall.bMonth;
    kurve.m_bIsYearChange = fall.bYear;
    kurve.m_nDayOffset = fall.nDay;
    kurve.m_nHourOffset = fall.nHour;
    EXPECT_EQ(kurve.GetKurvenZeit(fall.t), fall.expected);
  }
}

}  // namespace
