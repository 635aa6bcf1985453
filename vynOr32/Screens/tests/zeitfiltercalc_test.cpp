// The periods of time filters: relative, absolute, recurring, calendar boxes with offset,
// length and shift, in a pinned time zone at moments given by hand.
#include "vynor/Screens/ZeitFilterCalc.h"

#include <gtest/gtest.h>

#include "TimeZoneScope.h"
#include "vynor/Listen/QV_ZeitFilter.h"

namespace {

// CTime reads the parts as local time, so this must be called only while a TimeZoneScope is in
// force; a constant at file level would take the machine's own zone.
LONGLONG L(int y, int m, int d, int h, int mi, int s) { return CTime(y, m, d, h, mi, s).GetTime(); }

// The cases fill this by position, and members left out keep their defaults: {10} is format 10
// with a time of 3600 seconds, {24, 1, 0, 0, 21600} is box 1 with an offset of six hours.
struct Form {
  WORD wFormat;
  WORD wBox = 0;
  DWORD dwTime1 = 3600;
  DWORD dwTime2 = 0;
  DWORD dwOffset = 0;
  DWORD dwLength = 0;
  WORD wAddLen = 0;
};

QV_CZeitFilter Make(const Form& form) {
  QV_CZeitFilter filter;
  filter.m_wTimeFormat = form.wFormat;
  filter.m_wBoxType = form.wBox;
  filter.m_dwARVTime1 = form.dwTime1;
  filter.m_dwARVTime2 = form.dwTime2;
  filter.m_dwOffset = form.dwOffset;
  filter.m_dwLength = form.dwLength;
  filter.m_wAddLen = form.wAddLen;
  return filter;
}

class ZeitFilterCalc : public ::testing::Test {
 protected:
  TimeZoneScope zone{"Europe/Berlin"};
};

}  // namespace

TEST_F(ZeitFilterCalc, EachFormAndBoxGivesItsPeriodAtTheMomentGiven) {
  // The last member is the shift in whole boxes and is left out where it is zero.
  struct Fall {
    const char* pszName;
    Form form;
    LONGLONG now;
    LONGLONG from, to;
    int nResult;
    int nShift = 0;
  };
  const LONGLONG nine = L(2026, 3, 10, 9, 0, 0);
  const LONGLONG six = L(2026, 3, 10, 18, 0, 0);
  // Relative and recurring periods end 10 seconds after now: 100000 gives 96400 to 100010.
  // Calendar boxes end on their last second. An offset moves the box borders, so quarter hours
  // with 600 seconds start at 10:25 and 10:40, and 10:35 falls in the first. A first time of 777
  // selects the previous day or month. The length shortens the box, or extends it when wAddLen is
  // 1. A pair of weeks starts in an odd ISO week. 29 February becomes 1 March in a common year.
  const Fall faelle[] = {
      {"a new filter: the last hour", {10}, 100000, 96400, 100010, 1},
      {"absolute", {12, 0, 1000, 2000}, nine, 1000, 2000, 1},
      {"absolute reversed", {12, 0, 2000, 1000}, nine, 0, 0, 0},
      {"daily from 18:00 at 09:00", {14, 0, static_cast<DWORD>(L(2020, 5, 5, 18, 0, 0))}, nine,
       L(2026, 3, 9, 18, 0, 0), nine + 10, 1},
      {"daily exactly at its time of day", {14, 0, static_cast<DWORD>(L(2020, 5, 5, 18, 0, 0))}, six,
       L(2026, 3, 9, 18, 0, 0), six + 10, 1},
      {"monthly on the 31st in April", {20, 0, static_cast<DWORD>(L(2026, 1, 31, 8, 0, 0))}, L(2026, 4, 15, 10, 0, 0),
       L(2026, 3, 31, 8, 0, 0), L(2026, 4, 15, 10, 0, 10), 1},
      {"monthly in January", {20, 0, static_cast<DWORD>(L(2026, 1, 20, 12, 0, 0))}, L(2026, 1, 10, 12, 0, 0),
       L(2025, 12, 20, 12, 0, 0), L(2026, 1, 10, 12, 0, 10), 1},
      {"yearly before its date", {22, 0, static_cast<DWORD>(L(2020, 10, 5, 7, 0, 0))}, L(2026, 6, 1, 0, 0, 0),
       L(2025, 10, 5, 7, 0, 0), L(2026, 6, 1, 0, 0, 10), 1},
      {"yearly on 29 February", {22, 0, static_cast<DWORD>(L(2024, 2, 29, 6, 0, 0))}, L(2026, 6, 1, 0, 0, 0),
       L(2026, 3, 1, 6, 0, 0), L(2026, 6, 1, 0, 0, 10), 1},
      {"day box with a 6 h offset at 05:00", {24, 1, 0, 0, 21600}, L(2026, 3, 10, 5, 0, 0), L(2026, 3, 9, 6, 0, 0),
       L(2026, 3, 10, 5, 59, 59), 1},
      {"day box 777: yesterday", {24, 1, 777}, nine, L(2026, 3, 9, 0, 0, 0), L(2026, 3, 9, 23, 59, 59), 1},
      {"week box on Sunday 23:59:59", {24, 2}, L(2026, 3, 15, 23, 59, 59), L(2026, 3, 9, 0, 0, 0),
       L(2026, 3, 15, 23, 59, 59), 1},
      {"week box on 1 January in the previous ISO year", {24, 2}, L(2027, 1, 1, 12, 0, 0), L(2026, 12, 28, 0, 0, 0),
       L(2027, 1, 3, 23, 59, 59), 1},
      {"week box with an offset ahead of now", {24, 2, 0, 0, 21600}, L(2026, 3, 9, 3, 0, 0), L(2026, 3, 2, 6, 0, 0),
       L(2026, 3, 9, 5, 59, 59), 1},
      {"two weeks from ISO week 53", {24, 3}, L(2026, 12, 30, 12, 0, 0), L(2026, 12, 28, 0, 0, 0),
       L(2027, 1, 10, 23, 59, 59), 1},
      {"two weeks in an even week", {24, 3}, L(2026, 1, 7, 12, 0, 0), L(2025, 12, 29, 0, 0, 0),
       L(2026, 1, 11, 23, 59, 59), 1},
      {"month box on 31 December", {24, 4}, L(2026, 12, 31, 12, 0, 0), L(2026, 12, 1, 0, 0, 0),
       L(2026, 12, 31, 23, 59, 59), 1},
      {"month box 777", {24, 4, 777}, L(2026, 12, 31, 12, 0, 0), L(2026, 11, 1, 0, 0, 0), L(2026, 11, 30, 23, 59, 59),
       1},
      {"month box 777 in January", {24, 4, 777}, L(2026, 1, 15, 12, 0, 0), L(2025, 12, 1, 0, 0, 0),
       L(2025, 12, 31, 23, 59, 59), 1},
      {"year box", {24, 5}, nine, L(2026, 1, 1, 0, 0, 0), L(2026, 12, 31, 23, 59, 59), 1},
      {"quarter hour at 10:44:59", {24, 6}, L(2026, 3, 10, 10, 44, 59), L(2026, 3, 10, 10, 30, 0),
       L(2026, 3, 10, 10, 44, 59), 1},
      {"quarter hour with 600 s offset at 10:35", {24, 6, 0, 0, 600}, L(2026, 3, 10, 10, 35, 0),
       L(2026, 3, 10, 10, 25, 0), L(2026, 3, 10, 10, 39, 59), 1},
      {"half hour", {24, 7}, L(2026, 3, 10, 10, 44, 59), L(2026, 3, 10, 10, 30, 0), L(2026, 3, 10, 10, 59, 59), 1},
      {"hour", {24, 8}, L(2026, 3, 10, 10, 44, 59), L(2026, 3, 10, 10, 0, 0), L(2026, 3, 10, 10, 59, 59), 1},
      {"box 9: relative", {24, 9, 600}, 100000, 99400, 100010, 1},
      {"box 9 wider than the reference", {24, 9, 200000}, 100000, 0, 0, 0},
      {"box 11: stored, without offset", {24, 11, 500, 900, 50}, nine, 500, 900, 1},
      {"day box, end 3600 s earlier", {24, 1, 0, 0, 0, 3600, 0}, nine, L(2026, 3, 10, 0, 0, 0),
       L(2026, 3, 10, 22, 59, 59), 1},
      {"day box, end 3600 s later", {24, 1, 0, 0, 0, 3600, 1}, nine, L(2026, 3, 10, 0, 0, 0),
       L(2026, 3, 11, 0, 59, 59), 1},
      {"day box shifted back by one", {24, 1}, nine, L(2026, 3, 9, 0, 0, 0), L(2026, 3, 9, 23, 59, 59), 1, -1},
      {"month box shifted by two", {24, 4}, L(2026, 12, 5, 0, 0, 0), L(2027, 2, 1, 0, 0, 0),
       L(2027, 2, 28, 23, 59, 59), 1, 2},
      {"year box shifted back", {24, 5}, nine, L(2024, 1, 1, 0, 0, 0), L(2024, 12, 31, 23, 59, 59), 1, -2},
      {"no time filter", {25}, nine, 0, 0, 1},
      {"an unknown form", {11}, nine, 0, 0, 0},
  };
  for (const Fall& fall : faelle) {
    // The start value 7 is no expected result, so a bound left unwritten is noticed. Failed calls
    // are expected to set both bounds to 0.
    DWORD dwFrom = 7, dwTo = 7;
    // The same moment is passed as reference and as now, so the result does not depend on the
    // clock.
    const int nResult = ZeitFilterCalcTimeAt(dwFrom, dwTo, Make(fall.form), false, fall.nShift, fall.now, fall.now);
    EXPECT_EQ(nResult, fall.nResult) << fall.pszName;
    EXPECT_EQ(dwFrom, static_cast<DWORD>(fall.from)) << fall.pszName;
    EXPECT_EQ(dwTo, static_cast<DWORD>(fall.to)) << fall.pszName;
  }
}

TEST_F(ZeitFilterCalc, StoredBoundsAndUnknownBoxesTakeTheOffsetAndLength) {
  const LONGLONG now = L(2026, 3, 10, 9, 0, 0);
  DWORD dwFrom = 0, dwTo = 0;
  // With the flag true the stored times replace the day box: 1000 + 10 gives 1010, and 2000 + 10 +
  // 5 gives 2015.
  EXPECT_EQ(ZeitFilterCalcTimeAt(dwFrom, dwTo, Make({24, 1, 1000, 2000, 10, 5, 1}), true, 0, now, now), 1);
  EXPECT_EQ(dwFrom, 1010u);
  EXPECT_EQ(dwTo, 2015u);
  // A box type outside 1 to 12 keeps the caller's bounds.
  dwFrom = 300;
  dwTo = 400;
  // The offset makes 310 and 410, then the length of 200 takes the end back to 210. The end lies
  // before the start, so the call fails and clears both bounds.
  EXPECT_EQ(ZeitFilterCalcTimeAt(dwFrom, dwTo, Make({24, 13, 0, 0, 10, 200, 0}), false, 0, now, now), 0);
  EXPECT_EQ(dwFrom, 0u);
  EXPECT_EQ(dwTo, 0u);
  dwFrom = 300;
  dwTo = 400;
  // The same bounds with a length of 50: 410 - 50 = 360 still lies after 310, so the period
  // stands.
  EXPECT_EQ(ZeitFilterCalcTimeAt(dwFrom, dwTo, Make({24, 0, 0, 0, 10, 50, 0}), false, 0, now, now), 1);
  EXPECT_EQ(dwFrom, 310u);
  EXPECT_EQ(dwTo, 360u);
}

TEST_F(ZeitFilterCalc, TheExportedFunctionEndsRelativePeriodsAtItsReferenceOrNow) {
  // A filter as constructed is a relative one of 3600 seconds, which is why nothing is set on it
  // here.
  QV_CZeitFilter filter;
  DWORD dwFrom = 0, dwTo = 0;
  const LONGLONG ref = 100000;
  // With a reference the end is 100000 + 10 and the start 100000 - 3600, whatever the clock says.
  EXPECT_EQ(z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &filter, 0, 1, 0, &ref), 1);
  EXPECT_EQ(dwFrom, 96400u);
  EXPECT_EQ(dwTo, 100010u);
  // The clock may move on during the call, so the end is checked against a moment taken before and
  // one taken after it.
  const LONGLONG before = CTime::GetCurrentTime().GetTime();
  EXPECT_EQ(z_ZeitFilterCalcTimeNow(&dwFrom, &dwTo, &filter, 0, 0, 0, nullptr), 1);
  const LONGLONG after = CTime::GetCurrentTime().GetTime();
  EXPECT_GE(static_cast<LONGLONG>(dwTo), before + 10);
  EXPECT_LE(static_cast<LONGLONG>(dwTo), after + 10);
  // The span is fixed even when the moment is not: 3600 seconds back and 10 ahead.
  EXPECT_EQ(dwTo - dwFrom, 3610u);
}

TEST(IsoWeeks, WeeksAndTheirStartsFollowTheIsoRule) {
  // This test has no fixture, so it pins the zone itself; L needs it for the expected week starts.
  TimeZoneScope zone("Europe/Berlin");
  // An ISO week belongs to the year that holds its Thursday. 1 January 2027 is a Friday, its
  // Thursday is 31 December 2026, and so it lies in week 53 of 2026. 30 December 2024 is a Monday
  // whose Thursday is 2 January 2025, hence week 1 of 2025.
  struct Fall {
    int y, m, d, nIsoYear, nWeek;
  } faelle[] = {{2027, 1, 1, 2026, 53}, {2026, 1, 1, 2026, 1}, {2025, 12, 29, 2026, 1},
                {2024, 12, 30, 2025, 1}, {2021, 1, 3, 2020, 53}, {2026, 3, 15, 2026, 11}};
  for (const Fall& fall : faelle) {
    const IsoWeek week = IsoWeekOfDate(fall.y, fall.m, fall.d);
    EXPECT_EQ(week.nYear, fall.nIsoYear) << fall.y << "-" << fall.m << "-" << fall.d;
    EXPECT_EQ(week.nWeek, fall.nWeek) << fall.y << "-" << fall.m << "-" << fall.d;
  }
  // 2026 begins on a Thursday and therefore has 53 weeks; 2025 begins on a Wednesday, is no leap
  // year and has 52.
  EXPECT_EQ(IsoWeeksOfYear(2026), 53);
  EXPECT_EQ(IsoWeeksOfYear(2025), 52);
  // Week 1 can start in the old calendar year. Week 11 starts 70 days later, on 9 March.
  EXPECT_EQ(IsoWeekStart(2026, 1), L(2025, 12, 29, 0, 0, 0));
  EXPECT_EQ(IsoWeekStart(2026, 11), L(2026, 3, 9, 0, 0, 0));
}
