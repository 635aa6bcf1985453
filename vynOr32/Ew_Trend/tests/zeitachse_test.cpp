// The time axis: times to columns, the windows of its filters, and its label texts in the
// local time of a fixed zone.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "../../Sy_Ma32/tests/SysMathTesting.h"
#include "vynor/Ew_Trend/ZeitAchse.h"

namespace {

using sysmath_test::ZoneScope;

// Moments in Europe/Berlin.
constexpr DWORD k13h05m09 = 1797768309;  // 2026-12-20 13:05:09 CET
// Ten minutes past midnight, so the 12-hour text has to cope with hour 0.
constexpr DWORD k00h10 = 1797721800;     // 2026-12-20 00:10
// Ten past noon, the other moment whose hour modulo 12 is 0; its text differs from the midnight
// one in the suffix alone.
constexpr DWORD k12h10 = 1797765000;     // 2026-12-20 12:10

// A column is left + (time - bottom) / (top - bottom) * width: 2800 lies 1800 of 3600 s into the
// window, so 70 + 0.5 * 500 = 320.
TEST(ZeitAchse, TimesMapToColumnsAndAZeroWindowToTheLastUsableSpan) {
  const RECT rc{70, 50, 570, 430};
  CZeitAchse axis;
  axis.GetScala(0)->m_dScaleBotton = 1000.0;
  axis.GetScala(0)->m_dScaleTop = 4600.0;
  EXPECT_DOUBLE_EQ(axis.TimeToPixel(1000.0, rc), 70.0);
  EXPECT_DOUBLE_EQ(axis.TimeToPixel(2800.0, rc), 320.0);
  EXPECT_DOUBLE_EQ(axis.TimeToPixel(4600.0, rc), 570.0);
  // Top now equals bottom, which would divide by zero. The unchanged column 320 shows that the
  // earlier span of 3600 s, held in m_dOldDiff, is used in its place.
  axis.GetScala(0)->m_dScaleTop = 1000.0;
  EXPECT_DOUBLE_EQ(axis.TimeToPixel(2800.0, rc), 320.0);
  // A window that never had a length draws nothing.
  axis.m_dOldDiff = 0.0;
  EXPECT_TRUE(std::isnan(axis.TimeToPixel(2800.0, rc)));
  // Times beyond the 32-bit range of the seconds still map (doubles throughout).
  axis.GetScala(0)->m_dScaleBotton = 4294967000.0;
  // This end lies above 4294967295, the largest DWORD; halfway is 500 of 1000 s, hence column 320
  // again.
  axis.GetScala(0)->m_dScaleTop = 4294968000.0;
  EXPECT_DOUBLE_EQ(axis.TimeToPixel(4294967500.0, rc), 320.0);
}

// Both filters are absolute, so their windows are the given seconds and the moment passed to
// CalcTimeRangesAt does not show in the results.
TEST(ZeitAchse, WindowsFromTheFiltersAndTheirOverlay) {
  const ZoneScope zone("Europe/Berlin");
  CZeitAchse axis;
  QV_CZeitFilter* pFirst = axis.GetZeitFilter(0);
  pFirst->m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  pFirst->m_dwARVTime1 = 10;
  pFirst->m_dwARVTime2 = 20;
  QV_CZeitFilter* pSecond = axis.AddZeitFilter();
  pSecond->m_wTimeFormat = QV_CZeitFilter::kAbsolute;
  pSecond->m_dwARVTime1 = 15;
  pSecond->m_dwARVTime2 = 30;
  axis.CalcTimeRangesAt(k13h05m09);
  // The count is a fatal check because the lines below dereference scale 1.
  ASSERT_EQ(axis.GetScalaCount(), 2);
  EXPECT_EQ(axis.GetScala(0)->m_dScaleBotton, 10.0);
  EXPECT_EQ(axis.GetScala(1)->m_dScaleTop, 30.0);
  // With the overlay on, scale 0 takes the second filter's window 15..30 and scale 1 the first
  // one's 10..20. The ranges are recalculated first, as the switch alone moves nothing here.
  axis.m_nOverlap = 1;
  axis.CalcTimeRangesAt(k13h05m09);
  EXPECT_EQ(axis.GetScala(0)->m_dScaleBotton, 15.0);
  EXPECT_EQ(axis.GetScala(0)->m_dScaleTop, 30.0);
  EXPECT_EQ(axis.GetScala(1)->m_dScaleBotton, 10.0);
  EXPECT_EQ(axis.GetScala(1)->m_dScaleTop, 20.0);
}

// The 12-hour clock shows the hour modulo 12, so 13 becomes 01 and both 0 and 12 become 00. The
// suffix appears only together with the hour, and hour plus second without minute brings the
// minutes in as well.
TEST(ZeitAchse, TimeTextsByClockAndSwitches) {
  const ZoneScope zone("Europe/Berlin");
  struct Fall {
    bool bHour, bMinute, bSecond;
    DWORD dwTime;
    const char16_t* psz24;
    const char16_t* psz12;
  };
  const Fall faelle[] = {
      {true, true, true, k13h05m09, u"13:05:09", u"01:05:09 p.m"},
      {true, true, false, k13h05m09, u"13:05", u"01:05 p.m"},
      {true, false, false, k00h10, u"00", u"00 a.m"},
      {true, false, false, k12h10, u"12", u"00 p.m"},
      {true, false, true, k13h05m09, u"13:05:09", u"01:05:09 p.m"},
      {false, true, true, k13h05m09, u"05:09", u"05:09"},
      {false, false, true, k13h05m09, u"09", u"09"},
      {false, true, false, k13h05m09, u"05", u"05"},
      {false, false, false, k13h05m09, u"", u""},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.bHour << fall.bMinute << fall.bSecond);
    CZeitAchse axis;
    axis.m_bIsHour = fall.bHour;
    axis.m_bIsMinute = fall.bMinute;
    axis.m_bIsSecond = fall.bSecond;
    CString text;
    axis.m_n24Hours = 1;
    EXPECT_EQ(axis.FormatTime(text, fall.dwTime), CString(fall.psz24));
    axis.m_n24Hours = 0;
    EXPECT_EQ(axis.FormatTime(text, fall.dwTime), CString(fall.psz12));
  }
}

// The 24-hour switch also picks the date order, day.month against month/day. Year and day without
// month show the month too, so no text has a gap in the middle.
TEST(ZeitAchse, DateTextsByClockAndSwitches) {
  const ZoneScope zone("Europe/Berlin");
  struct Fall {
    bool bYear, bMonth, bDay;
    const char16_t* psz24;
    const char16_t* psz12;
  };
  const Fall faelle[] = {
      {true, true, true, u"20.12.2026", u"12/20/2026"}, {false, true, true, u"20.12", u"12/20"},
      {true, true, false, u"12.2026", u"12/2026"},      {true, false, false, u"2026", u"2026"},
      {false, false, true, u"20", u"20"},               {false, true, false, u"12", u"12"},
      {true, false, true, u"20.12.2026", u"12/20/2026"}, {false, false, false, u"", u""},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.bYear << fall.bMonth << fall.bDay);
    CZeitAchse axis;
    axis.m_bIsYear = fall.bYear;
    axis.m_bIsMonth = fall.bMonth;
    axis.m_bIsDay = fall.bDay;
    CString text;
    axis.m_n24Hours = 1;
    EXPECT_EQ(axis.FormatDate(text, k13h05m09), CString(fall.psz24));
    axis.m_n24Hours = 0;
    EXPECT_EQ(axis.FormatDate(text, k13h05m09), CString(fall.psz12));
  }
}

TEST(ZeitAchse, TimeSpanTexts) {
  struct Fall {
    int nSwitches;  // day, hour, minute, second as bits 8, 4, 2, 1
    LONGLONG nSeconds;
    const char16_t* pszText;
  };
  // 90061 s is 86400 + 3600 + 60 + 1, one of each unit. Day with second alone (9) leaves a gap
  // that is not filled, so nothing but a minus sign can remain. The text for LLONG_MIN is that of
  // LLONG_MAX with a minus, 106751991167300 days and 55807 s, because its true magnitude does not
  // fit a LONGLONG.
  const Fall faelle[] = {
      {15, -90061, u"-1 01:01:01"}, {15, 90061, u"1 01:01:01"}, {14, 90061, u"1 01:01"},
      {12, 90061, u"1 01"},         {8, 90061, u"1"},            {7, 3725, u"01:02:05"},
      {3, 125, u"02:05"},           {1, 5, u"05"},               {9, 90061, u""},
      {9, -5, u"-"},                {15, LLONG_MIN, u"-106751991167300 15:30:07"},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.nSeconds);
    CZeitAchse axis;
    axis.m_bIsDay = (fall.nSwitches & 8) != 0;
    axis.m_bIsHour = (fall.nSwitches & 4) != 0;
    axis.m_bIsMinute = (fall.nSwitches & 2) != 0;
    axis.m_bIsSecond = (fall.nSwitches & 1) != 0;
    CString text;
    EXPECT_EQ(axis.FormatTimeSpan(text, fall.nSeconds), CString(fall.pszText));
  }
}

}  // namespace
