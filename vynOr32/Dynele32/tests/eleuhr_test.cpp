// The clock: its record at every gate, the duration texts, the legacy options and the clock
// texts.
#include "vynor/Dynele32/EleUhr.h"

#include <gtest/gtest.h>

#include "ProcessTesting.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Variablen/VariableRT.h"

using namespace dynele_test;
using namespace screens_test;

TEST(EleUhrRecord, TheTagComesFirstThenPartsAndSeparatorAndTheGatedFlag) {
  struct Case {
    const char* what;
    WORD wVersion, wSub;
    Bytes tail;
    BOOL bState;
    bool bStoredSo;
  } cases[] = {
      {"current", 6500, 7, Bytes{0}, FALSE, true},
      {"before 6500/7", 6500, 6, Bytes{}, TRUE, false},
      {"older project", 6400, 7, Bytes{}, TRUE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes fields = DynBaseRecord(c.wVersion) + Word(0x0E) + Wide(u"-") + c.tail;
    CEleUhr element;
    element.m_bUseStateColor = FALSE;
    LoadRecord(element, Word(c.wVersion) + Word(c.wSub) + fields, c.wVersion);
    EXPECT_EQ(element.m_wParts, 0x0E);
    EXPECT_EQ(element.m_strSeparator, CString(u"-"));
    EXPECT_EQ(element.m_bUseStateColor, c.bState);
    if (!c.bStoredSo) continue;
    const Bytes stored = Word(c.wVersion) + Word(ELE_UHR_SUBVERSION) + fields;
    EXPECT_EQ(StoreRecord(element, c.wVersion), stored);
    ExpectEveryCutOf<CEleUhr>(stored, c.wVersion);
  }
}

TEST(EleUhrText, DurationsShowTheLargestPartWholeAndTheSmallerOnesWithinIt) {
  struct Case {
    DWORD dwSeconds;
    WORD wParts;
    const char* pszText;
  } cases[] = {
      {9930, ELEUHR_HOURS | ELEUHR_MINUTES | ELEUHR_SECONDS, "02:45:30"},
      {9930, ELEUHR_MINUTES | ELEUHR_SECONDS, "165:30"},
      {8640000, ELEUHR_DAYS | ELEUHR_HOURS, "100:00"},
      {8726400, ELEUHR_DAYS | ELEUHR_HOURS, "101:00"},
      {59, ELEUHR_MINUTES, "00"},
      {90061, ELEUHR_DAYS | ELEUHR_HOURS | ELEUHR_MINUTES | ELEUHR_SECONDS, "01:01:01:01"},
  };
  for (const Case& c : cases) {
    CEleUhr element;
    element.m_wParts = c.wParts;
    EXPECT_EQ(vyn::Utf16ToUtf8(element.FormatTimeSpan(c.dwSeconds, nullptr).GetString()), c.pszText) << c.dwSeconds;
    EXPECT_EQ(element.m_strSeparator, CString(u":"));
  }
}

TEST(EleUhrText, LegacyOptionsBecomePartsOnce) {
  struct Case {
    WORD wOptions, wParts, wOptionsAfter;
  } cases[] = {
      {0x0005, 0x0006, 0x0024},
      {0x0001, 0x0007, 0x0020},
      {0x0003, 0x003F, 0x0020},
      {0x0002, 0x0038, 0x0020},
  };
  for (const Case& c : cases) {
    CEleUhr element;
    element.m_wFlags = c.wOptions;
    element.ConvertLegacyOptions();
    EXPECT_EQ(element.m_wParts, c.wParts) << c.wOptions;
    EXPECT_EQ(element.m_wFlags, c.wOptionsAfter) << c.wOptions;
    element.m_wParts = 1;
    element.ConvertLegacyOptions();
    EXPECT_EQ(element.m_wParts, 1);
  }
}

TEST(EleUhrText, TheClockShowsTimeWithOrWithoutSecondsAndTheDateBesideOrBelow) {
  const DWORD dwMoment = 1700000000;
  TCHAR szTime[40] = {}, szDate[40] = {};
  c_TimeZeit(szTime, dwMoment);
  c_TimeDatum(szDate, dwMoment);
  const CString time(szTime), date(szDate);
  CEleUhr element;
  element.m_wFlags = ELEUHR_CLOCK | ELEUHR_CONVERTED;
  element.m_wParts = 0x07;
  EXPECT_EQ(element.FormatClock(dwMoment), time);
  element.m_wParts = 0x06;
  EXPECT_EQ(element.FormatClock(dwMoment), time.Left(5));
  element.m_wParts = 0x3F;
  EXPECT_EQ(element.FormatClock(dwMoment), time + u"  " + date);
  element.m_wFlags |= ELEUHR_DATE_BELOW;
  EXPECT_EQ(element.FormatClock(dwMoment), time + u"\n" + date);
}

namespace {

class EleUhrTest : public ProcessTest {};

}  // namespace

TEST_F(EleUhrTest, ANegativeDurationShowsItsMagnitudeWithALeadingMinus) {
  CVariableRT& span = Scaled(1, u"Span");
  span.SetSignalMin(-1000), span.SetRangeMin(-1000);
  CEleUhr element;
  Link(element, &span);
  element.m_wParts = ELEUHR_MINUTES | ELEUHR_SECONDS;
  SetValue(span, -90);
  CString text;
  COLORREF color = 0;
  ASSERT_TRUE(element.GetShownText(text, color));
  EXPECT_EQ(text, CString(u"-01:30"));
  element.GetLinks().Freigeben();
}

TEST_F(EleUhrTest, ADurationWithoutAValueOrVariableShowsNothingAndARunningClockCannotBeOperated) {
  CVariableRT& span = Scaled(1, u"Span");
  CEleUhr element;
  CString text;
  COLORREF color = 0;
  EXPECT_FALSE(element.GetShownText(text, color));
  EXPECT_FALSE(element.CanOperate(0));
  Link(element, &span);
  EXPECT_FALSE(element.GetShownText(text, color));
  element.GetLinks().Freigeben();
}
