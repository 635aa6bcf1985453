// A schedule's day settings: the calendar's link of a date, the day maps, the weekday mask,
// the calendar day entries that change those settings, and the special-day operations.
#include <gtest/gtest.h>

#include "ScheduleGroupFixture.h"
#include "vynor/Fahrplan/ScheduleDayParam.h"

namespace {

using fahrplan_test::kMonday;
using fahrplan_test::kSaturday;
using fahrplan_test::kSunday;

using Days = fahrplan_test::ScheduleGroupTest;

TEST_F(Days, TheDayLinkShowsExecutionAndSkippedDaysAloneElseTheDefaults) {
  // The array starts with Sunday at index 0, whereas IsDefaultDay counts the days from 1 to 7, so
  // day n is found at index n - 1.
  m_pParent->WeekdayDefaults[0] = TRUE;  // Sunday
  m_storage.AddHoliday(kMonday);
  struct Fall {
    const char* pszCase;
    bool bExecute;
    bool bSkip;
    const CLTime* pDate;
    BOOL bHolidayDefault;
    WORD wLink;
    BOOL bOnDay;
  };
  // The link and IsOnDay answer different questions. With both an execution and a skip on a
  // default day the link falls back to the default, yet the schedule does not run, because the
  // skip still counts in IsOnDay. A holiday hides the weekday default, so HolidayDefault decides
  // there.
  const Fall faelle[] = {
      {"execution day", true, false, &kSaturday, FALSE, CFahrplan::kLinkExecute, TRUE},
      {"skipped default day", false, true, &kSunday, FALSE, CFahrplan::kLinkSkip, FALSE},
      {"both on a default day", true, true, &kSunday, FALSE, CFahrplan::kLinkDefaultDay, FALSE},
      {"default weekday", false, false, &kSunday, FALSE, CFahrplan::kLinkDefaultDay, TRUE},
      {"holiday without its default", false, false, &kMonday, FALSE, CFahrplan::kLinkUnused, FALSE},
      {"holiday with its default", false, false, &kMonday, TRUE, CFahrplan::kLinkDefaultHDay, TRUE},
      {"plain day", false, false, &kSaturday, FALSE, CFahrplan::kLinkUnused, FALSE},
  };
  for (const Fall& fall : faelle) {
    // The cases share one schedule, so both day maps are emptied before each row; otherwise a day
    // from an earlier row would change the link.
    m_pParent->GetExecutionDays()->DeleteAll();
    m_pParent->GetSkippedDays()->DeleteAll();
    m_pParent->HolidayDefault = fall.bHolidayDefault;
    // The days are added at 12:00 but asked for at midnight, so a row can match only if adding
    // cuts the time of day off.
    const CLTime noon = *fall.pDate + CTimeSpan(12 * 3600);
    if (fall.bExecute) {
      EXPECT_TRUE(m_pParent->AddExecutionDay(noon)) << fall.pszCase;
    }
    if (fall.bSkip) {
      EXPECT_TRUE(m_pParent->AddSkippedDay(noon)) << fall.pszCase;
    }
    EXPECT_EQ(m_pParent->GetDayLink(*fall.pDate), fall.wLink) << fall.pszCase;
    EXPECT_EQ(m_pParent->IsOnDay(*fall.pDate), fall.bOnDay) << fall.pszCase;
    EXPECT_EQ(m_pParent->IsExecutionDay(noon), fall.bExecute ? TRUE : FALSE) << fall.pszCase;
  }
}

TEST_F(Days, DayMapsHoldMidnightsOnceAndTheMaskSetsTheWeekdays) {
  EXPECT_TRUE(m_pParent->AddExecutionDay(kSaturday + CTimeSpan(8 * 3600)));
  // 08:00 and 00:00 of the same Saturday are one day, so the second call adds nothing and answers
  // FALSE.
  EXPECT_FALSE(m_pParent->AddExecutionDay(kSaturday));
  ASSERT_EQ(m_pParent->GetExecutionDayCount(), 1);
  CLTime* pStored = nullptr;
  // The key is the midnight in seconds since the epoch as a DWORD. A key with a time of day in it
  // would not find the entry.
  ASSERT_TRUE(m_pParent->GetExecutionDays()->Lookup(static_cast<DWORD>(kSaturday.GetTime()), pStored));
  EXPECT_EQ(pStored->GetTime(), kSaturday.GetTime());
  EXPECT_TRUE(m_pParent->RemoveExecutionDay(kSaturday + CTimeSpan(60)));
  EXPECT_FALSE(m_pParent->RemoveExecutionDay(kSaturday));
  EXPECT_FALSE(m_pParent->RemoveSkippedDay(kSaturday));

  CFahrplan* pChild = Schedule(u"C", u"P");
  // 0x41 has bits 0 and 6 set, which stand for Monday and Sunday here. The call also reaches the
  // sub-schedule, and it switches the five other weekdays off.
  m_pParent->SetDefaultDaysFromMask(0x41);
  for (CFahrplan* pFahrplan : {m_pParent, pChild}) {
    EXPECT_TRUE(pFahrplan->IsDefaultDay(1));  // Sunday
    EXPECT_TRUE(pFahrplan->IsDefaultDay(2));  // Monday
    for (int nDay = 3; nDay <= 7; ++nDay) EXPECT_FALSE(pFahrplan->IsDefaultDay(nDay)) << nDay;
  }
  // Valid days run from 1 to 7; numbers outside this range are answered with FALSE.
  EXPECT_FALSE(m_pParent->IsDefaultDay(0));
  EXPECT_FALSE(m_pParent->IsDefaultDay(8));

  // A date other than the zero time leaves the defaults alone.
  m_pParent->SetDefaultDay(1, FALSE, FALSE, kSunday);
  EXPECT_TRUE(m_pParent->IsDefaultDay(1));
  m_pParent->SetDefaultDay(1, FALSE, FALSE, CLTime(0, -1));
  EXPECT_FALSE(m_pParent->IsDefaultDay(1));

  // The holiday default and the execution days given as a list pass down to the sub-schedule as
  // well. The second date is one hour past midnight and still counts as its own Sunday, which
  // makes two days.
  m_pParent->SetHolidayDefault();
  EXPECT_TRUE(pChild->HolidayDefault);
  CUserEvTriggerList dates;
  dates.AddTime(kSaturday);
  dates.AddTime(kSunday + CTimeSpan(3600));
  m_pParent->AddExecutionDays(dates);
  EXPECT_EQ(pChild->GetExecutionDayCount(), 2);
  EXPECT_EQ(m_pParent->GetEquipmentName(), CString(u"G"));
  EXPECT_EQ(pChild->GetEquipmentName(), CString(u"G"));
}

TEST_F(Days, CalendarEntriesDissolveAsTheyWereMade) {
  CScheduleDayParam day(&m_projekt, kSaturday);
  ASSERT_TRUE(day.AddEntry(CFahrplan::kLinkExecute, m_pParent));
  // A day holds one entry for each schedule, so a second entry is refused even with another kind
  // of link.
  EXPECT_FALSE(day.AddEntry(CFahrplan::kLinkSkip, m_pParent));
  CScheduleType* pEntry = nullptr;
  ASSERT_TRUE(day.FindEntry(u"G.P", pEntry));
  EXPECT_TRUE(pEntry->IsExecuteLink());

  // Made as an execution entry: removing it deletes it.
  m_pParent->AddExecutionDay(kSaturday);
  // TRUE says that the entry is gone, FALSE that it stays with another link. Here the schedule's
  // execution day is removed along with the entry.
  EXPECT_TRUE(day.RemoveEntry(u"G.P", FALSE));
  EXPECT_EQ(day.GetCount(), 0);
  EXPECT_FALSE(m_pParent->IsExecutionDay(kSaturday));

  // A default entry turned into an execution entry falls back to a default entry.
  m_pParent->WeekdayDefaults[6] = TRUE;
  ASSERT_TRUE(day.AddEntry(CFahrplan::kLinkDefaultDay, m_pParent));
  // pEntry has to be looked up again, since the entry it pointed to was deleted above. In the
  // steps that follow, the entry only changes its link, so the pointer stays good until the last
  // removal.
  ASSERT_TRUE(day.FindEntry(u"G.P", pEntry));
  EXPECT_TRUE(pEntry->MakeExecute(kSaturday));
  EXPECT_TRUE(m_pParent->IsExecutionDay(kSaturday));
  EXPECT_FALSE(day.RemoveEntry(u"G.P", FALSE));
  EXPECT_TRUE(pEntry->IsDefaultLink());
  EXPECT_FALSE(m_pParent->IsExecutionDay(kSaturday));

  // With day-only a default entry becomes a skipped day; without it the weekday default goes.
  EXPECT_FALSE(day.RemoveEntry(u"G.P", TRUE));
  EXPECT_TRUE(pEntry->IsSkipLink());
  EXPECT_EQ(m_pParent->GetSkippedDayCount(), 1);
  EXPECT_TRUE(pEntry->MakeDefault(kSaturday));
  EXPECT_EQ(m_pParent->GetSkippedDayCount(), 0);
  // Without day-only the removal acts on the weekday itself: Saturday, day 7 at index 6, is no
  // longer a default day, which affects each Saturday and not just this date.
  EXPECT_TRUE(day.RemoveEntry(u"G.P", FALSE));
  EXPECT_FALSE(m_pParent->IsDefaultDay(7));
  EXPECT_EQ(day.GetCount(), 0);
}

TEST_F(Days, RelinkingDropsTheEntriesOfDeletedSchedulesAndEntriesGoByGroupOrText) {
  CFahrplan* pOther = Schedule(u"Other", CString());
  CScheduleDayParam day(&m_projekt, kSaturday);
  ASSERT_TRUE(day.AddEntry(CFahrplan::kLinkExecute, m_pParent));
  ASSERT_TRUE(day.AddEntry(CFahrplan::kLinkExecute, pOther));
  CScheduleDayParam copy(day);
  EXPECT_EQ(copy.GetCount(), 2);

  ASSERT_TRUE(m_pGroup->DeleteFahrplan(u"Other"));
  // Deleting the schedule leaves its entry in the day; relinking is what removes it. It has to run
  // before the entries are used again.
  EXPECT_TRUE(day.RelinkEntries());
  ASSERT_EQ(day.GetCount(), 1);
  POSITION pos = day.GetHeadPosition();
  CScheduleType* pEntry = nullptr;
  // GetNextEntry still answers TRUE for the last entry and moves pos past it; the following call
  // then answers FALSE.
  ASSERT_TRUE(day.GetNextEntry(pos, pEntry));
  EXPECT_EQ(pEntry->GetFahrplan(), m_pParent);
  EXPECT_FALSE(day.GetNextEntry(pos, pEntry));

  EXPECT_FALSE(day.RemoveEntriesOfGroup(u"H"));
  EXPECT_FALSE(day.RemoveEntriesContaining(u"Q"));
  // The text is searched in the entry's full name, so ".P" matches "G.P". Both removals answer
  // FALSE when no entry fits.
  EXPECT_TRUE(day.RemoveEntriesContaining(u".P"));
  EXPECT_EQ(day.GetCount(), 0);
  ASSERT_TRUE(day.AddEntry(CFahrplan::kLinkSkip, m_pParent));
  EXPECT_TRUE(day.RemoveEntriesOfGroup(u"G"));
}

TEST_F(Days, ASpecialScheduleTakesItsDatesFromTheDefaultSchedulesAndGivesThemBack) {
  CFahrplan* pWeekday = Schedule(u"Weekday", u"P");
  CFahrplan* pHoliday = Schedule(u"Holiday", u"P");
  // Index 0 is Sunday and index 6 Saturday, so the ones at 1 to 5 mean Monday to Friday.
  const LONG weekdays[7] = {0, 1, 1, 1, 1, 1, 0};
  EXPECT_TRUE(pWeekday->SetDefaultDays(weekdays));
  const LONG none[7] = {};
  EXPECT_TRUE(pWeekday->SetDefaultDays(none));  // switches nothing off
  EXPECT_TRUE(pWeekday->IsDefaultDay(2));
  pHoliday->HolidayDefault = TRUE;

  const CLTime christmasEve(2024, 12, 24, 15, 30, 0);
  CUserEvTriggerList dates;
  // The same date is entered twice, with a time of day, to show that the day maps keep it once.
  dates.AddTime(christmasEve);
  dates.AddTime(christmasEve);
  // The default schedules have to step aside first, so that the special schedule alone runs on
  // that date. The loop meets "Weekday" for five of the seven weekdays, yet one skipped day
  // remains, because the map holds each day once. A weekday without a default schedule gives null.
  for (int nWeekday = 1; nWeekday <= 7; ++nWeekday) {
    if (CFahrplan* pDefault = m_pParent->FindDefaultDaySchedule(nWeekday)) pDefault->AddSkippedDays(dates);
  }
  m_pParent->FindHolidaySchedule()->AddSkippedDays(dates);
  CFahrplan* pSpecial = Schedule(u"Special", u"P");
  EXPECT_TRUE(pSpecial->AddExecutionDaysOwn(dates));
  EXPECT_EQ(pSpecial->GetExecutionDayCount(), 1);
  EXPECT_EQ(pWeekday->GetSkippedDayCount(), 1);
  EXPECT_EQ(pHoliday->GetSkippedDayCount(), 1);
  // The calls changed the list that was passed in: its 15:30 has become 00:00. A caller that still
  // needs the time of day has to keep it elsewhere.
  EXPECT_EQ(dates.GetTimeAt(dates.GetHeadPosition())->GetTime(), CLTime(2024, 12, 24, 0, 0, 0).GetTime());
  EXPECT_FALSE(pWeekday->IsOnDay(christmasEve));

  EXPECT_FALSE(m_pParent->ClearSkippedDaysOfDefaultSchedules(nullptr));
  EXPECT_TRUE(m_pParent->ClearSkippedDaysOfDefaultSchedules(pHoliday));  // no execution days
  EXPECT_EQ(pWeekday->GetSkippedDayCount(), 1);
  // The execution days of the special schedule name the dates to give back; these are then removed
  // from the skipped days of the default schedules. A schedule without execution days succeeds but
  // frees nothing, and null is refused.
  EXPECT_TRUE(m_pParent->ClearSkippedDaysOfDefaultSchedules(pSpecial));
  EXPECT_EQ(pWeekday->GetSkippedDayCount(), 0);
  EXPECT_EQ(pHoliday->GetSkippedDayCount(), 0);
  EXPECT_TRUE(pWeekday->IsOnDay(christmasEve));
}

}  // namespace
