// Resolution of switching times into points, worked out by hand in Berlin time: absolute
// times on ordinary days and on both daylight-saving days, shift times as wall clock and
// offsets as elapsed spans, user events, day rules and the merge of windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/kernel_time.h"
#include "ResolutionFixture.h"
#include "vynor/Fahrplan/FPResolvers.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// The scheduler's tests run in Berlin time, which has both daylight-saving changes.
class BerlinTime : public testing::Environment {
 public:
  void SetUp() override {
    setenv("TZ", "Europe/Berlin", 1);
    vyn::ReloadTimeZone();
  }
};
[[maybe_unused]] testing::Environment* const kBerlin = testing::AddGlobalTestEnvironment(new BerlinTime);

void ExpectTimes(const std::vector<CLTime>& actual, const std::vector<CLTime>& expected, const char* pszCase) {
  ASSERT_EQ(actual.size(), expected.size()) << pszCase;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].GetTime(), expected[i].GetTime()) << pszCase << " point " << i;
    EXPECT_EQ(actual[i].GetDST(), expected[i].GetDST()) << pszCase << " point " << i;
  }
}

TEST_F(Resolution, AbsoluteTimesOnOrdinaryAndDaylightSavingDays) {
  struct Fall {
    const char* pszCase;
    LONGLONG dayTime;
    CLTime day;
    LONG lSkip;
    std::vector<CLTime> expected;
  };
  const std::vector<Fall> faelle = {
      {"ordinary day", 6 * 3600, At(2024, 6, 15, 0), 0, {At(2024, 6, 15, 6)}},
      // 02:30 does not exist on 31 March: the first reading after the gap.
      {"spring gap", 9000, At(2024, 3, 31, 0), 0, {CLTime(At(2024, 3, 31, 0).GetTime() + 3 * 3600, 1)}},
      {"spring gap skipped", 9000, At(2024, 3, 31, 0), 1, {}},
      {"spring day after the gap", 4 * 3600, At(2024, 3, 31, 0), 1, {At(2024, 3, 31, 4)}},
      // 02:30 comes twice on 27 October: one point.
      {"autumn double hour", 9000, At(2024, 10, 27, 0), 0, {At(2024, 10, 27, 2, 30)}},
  };
  for (const Fall& fall : faelle) {
    m_pFahrplan->GetResolvedPoints().RemoveAll();
    m_pFahrplan->GetTimes()->Clear();
    m_pFahrplan->GetRuntimeTimes()->RemoveAllPointers();
    m_pFahrplan->GetValues()->DeleteAll();
    m_storage.GetSettings().SkipAfterForwardJump = fall.lSkip;
    AddTime(CFPUhrzeit::kAbsolute, fall.dayTime);
    ExpectTimes(ResolveDay(fall.day), fall.expected, fall.pszCase);
  }
}

TEST_F(Resolution, ShiftTimesAddAsWallClockAndOffsetsAsElapsedSpans) {
  AddModel({{12 * 3600, 14 * 3600}});
  AddTime(CFPUhrzeit::kRelative, 0, 6);                 // shift start
  AddTime(CFPUhrzeit::kRelative, 0, 6, -11 * 3600);     // 11 hours before it
  const CLTime day = At(2024, 3, 31, 0);
  // 12:00 on the wall; eleven hours before 12:00 CEST is 00:00 CET (not 01:00, as wall-clock
  // subtraction would give).
  ExpectTimes(ResolveDay(day), {At(2024, 3, 31, 0), At(2024, 3, 31, 12)}, "spring day");
}

TEST_F(Resolution, ShiftKindsOnACycleAcrossMidnight) {
  m_pGroup->SetCycleStart(21600);
  m_pGroup->SetCycleEnd(107999);
  AddModel({{79200, 106200}});  // 22:00 to 05:30 of the next morning
  struct Fall {
    WORD wEvent;
    std::vector<CLTime> expected;
  };
  const CLTime day = At(2024, 6, 15, 0);
  const Fall faelle[] = {
      {6, {At(2024, 6, 15, 22)}},                      // shift start
      {7, {At(2024, 6, 15, 5, 30)}},                   // the end of the shift begun on the 14th
      {11, {At(2024, 6, 15, 22)}},                     // first shift start
      {12, {At(2024, 6, 15, 5, 30)}},                  // last shift end
      {2, {At(2024, 6, 15, 6)}},                       // the day start with production
      {3, {}},                                         // every day produces
      {1, {At(2024, 6, 15, 0), At(2024, 6, 16, 0)}},  // midnights, whatever the cycle
      {4, {}},                                         // production never starts anew
  };
  for (const Fall& fall : faelle) {
    m_pFahrplan->GetResolvedPoints().RemoveAll();
    m_pFahrplan->GetTimes()->Clear();
    m_pFahrplan->GetRuntimeTimes()->RemoveAllPointers();
    m_pFahrplan->GetValues()->DeleteAll();
    AddTime(CFPUhrzeit::kRelative, 0, fall.wEvent);
    ExpectTimes(ResolveDay(day), fall.expected, std::to_string(fall.wEvent).c_str());
  }
}

TEST_F(Resolution, ShiftFreeTimesAndTheKindsWithoutProduction) {
  // Shifts 06:00-14:00 and 14:00:02-22:00: a shift-free start at 14:00 and end at 14:00:02.
  AddModel({{21600, 50400}, {50402, 79200}});
  struct Fall {
    WORD wEvent;
    std::vector<CLTime> expected;
  };
  const CLTime day = At(2024, 6, 15, 0);
  const Fall faelle[] = {
      {13, {At(2024, 6, 15, 14), At(2024, 6, 15, 22)}},
      {14, {At(2024, 6, 15, 6), At(2024, 6, 15, 14, 0, 2)}},
      {19, {At(2024, 6, 15, 6), At(2024, 6, 15, 14, 0, 2)}},  // no production start in the way
      {8, {}},                                                // no breaks
  };
  for (const Fall& fall : faelle) {
    m_pFahrplan->GetResolvedPoints().RemoveAll();
    m_pFahrplan->GetTimes()->Clear();
    m_pFahrplan->GetRuntimeTimes()->RemoveAllPointers();
    m_pFahrplan->GetValues()->DeleteAll();
    AddTime(CFPUhrzeit::kRelative, 0, fall.wEvent);
    ExpectTimes(ResolveDay(day), fall.expected, std::to_string(fall.wEvent).c_str());
  }
}

TEST_F(Resolution, DayRules) {
  AddTime(CFPUhrzeit::kAbsolute, 6 * 3600);
  const CLTime saturday = At(2024, 6, 15, 0);
  struct Fall {
    const char* pszCase;
    bool bWeekday;
    bool bHoliday;
    bool bHolidayDefault;
    bool bExecution;
    bool bSkipped;
    bool bRuns;
  };
  const Fall faelle[] = {
      {"weekday default", true, false, false, false, false, true},
      {"no default", false, false, false, false, false, false},
      {"holiday without its default", true, true, false, false, false, false},
      {"holiday with its default", false, true, true, false, false, true},
      {"execution day", false, false, false, true, false, true},
      {"skipped day", true, false, false, false, true, false},
      {"both maps: skipped", true, false, false, true, true, false},
  };
  for (const Fall& fall : faelle) {
    CFpmBaseStorage storage(&m_projekt);
    m_projekt.SetScheduler(&storage);
    if (fall.bHoliday) storage.AddHoliday(saturday);
    m_pFahrplan->WeekdayDefaults[saturday.GetDayOfWeek() - 1] = fall.bWeekday;
    m_pFahrplan->HolidayDefault = fall.bHolidayDefault;
    m_pFahrplan->GetExecutionDays()->DeleteAll();
    m_pFahrplan->GetSkippedDays()->DeleteAll();
    const DWORD dwKey = static_cast<DWORD>(saturday.GetTime());
    if (fall.bExecution) m_pFahrplan->GetExecutionDays()->Put(dwKey, saturday);
    if (fall.bSkipped) m_pFahrplan->GetSkippedDays()->Put(dwKey, saturday);
    EXPECT_EQ(m_pFahrplan->IsOnDay(At(2024, 6, 15, 6)) != FALSE, fall.bRuns) << fall.pszCase;
    m_projekt.SetScheduler(&m_storage);
  }
}

TEST_F(Resolution, ModelOfTheDayOnACycleFromSixToSix) {
  m_pGroup->SetCycleStart(21600);
  m_pGroup->SetCycleEnd(107999);
  auto* pFriday = new CTimeModel(&m_projekt, u"G");
  pFriday->SetName(u"Friday");
  m_pGroup->AddTimeModel(pFriday);
  auto* pSaturday = new CTimeModel(&m_projekt, u"G");
  pSaturday->SetName(u"Saturday");
  m_pGroup->AddTimeModel(pSaturday);
  m_pGroup->SetWeekdayModel(6, u"Friday");
  m_pGroup->SetWeekdayModel(7, u"Saturday");
  EXPECT_EQ(m_pGroup->GetModelForDay(At(2024, 6, 15, 3)), pFriday);
  EXPECT_EQ(m_pGroup->GetModelForDay(At(2024, 6, 15, 7)), pSaturday);
  // A calendar entry naming no model falls back to the default.
  m_pGroup->GetDayCalendar().SetAt(static_cast<DWORD>(At(2024, 6, 15, 0).GetTime()), new CString(u"Gone"));
  EXPECT_EQ(m_pGroup->GetModelForDay(At(2024, 6, 15, 7)), pSaturday);
  m_pGroup->GetDayCalendar().SetAt(static_cast<DWORD>(At(2024, 6, 14, 0).GetTime()), new CString(u"Saturday"));
  BOOL bDefault = TRUE;
  EXPECT_EQ(m_pGroup->GetModelForDay(At(2024, 6, 15, 3), &bDefault), pSaturday);
  EXPECT_FALSE(bDefault);
}

TEST_F(Resolution, WindowsAreReplacedWithBothEndsAndPastPointsNeverEnter) {
  AddTime(CFPUhrzeit::kAbsolute, 0);  // midnight
  const CLTime day = At(2024, 6, 15, 0);
  CLTime till = NextMidnight(day);
  m_pFahrplan->CreateSwitchingPointList(day, day, till, 0, 0);
  ExpectTimes(Points(), {day}, "midnight only once per day start");
  // Resolving the next day keeps today's point and adds the next midnight once.
  m_pFahrplan->CreateSwitchingPointList(day, till, NextMidnight(till), 0, 0);
  ExpectTimes(Points(), {day, till}, "two windows");
  // Later than the points: rebuilding removes them and creates nothing before now.
  m_pFahrplan->CreateSwitchingPointList(At(2024, 6, 15, 1), day, till, 0, 0);
  EXPECT_TRUE(Points().empty());
  // An inactive schedule empties its window.
  m_pFahrplan->CreateSwitchingPointList(day, day, till, 0, 0);
  m_pFahrplan->Active = FALSE;
  m_pFahrplan->CreateSwitchingPointList(day, day, till, 0, 0);
  EXPECT_TRUE(Points().empty());
}

TEST_F(Resolution, UserEventWindowsAcrossLeapDay) {
  auto* pEvent = new CFPUserEvent(&m_projekt);
  pEvent->SetName(u"Start");
  pEvent->NeedModel = 0;
  const WORD wId = m_storage.AddUserEvent(pEvent);
  EXPECT_EQ(wId, 0x8001);
  CFPUhrzeit* pTime = AddTime(CFPUhrzeit::kRelative, 0, CFPUhrzeit::kUserEvent, 3600);
  pTime->UserEventId = wId;
  m_pFahrplan->LinkUserEvent(pEvent);
  struct Fall {
    CLTime trigger;
    CLTime expected;
  };
  // An hour after 23:30 on 28 February is 00:30 on the 29th in 2024, on 1 March in 2023.
  const Fall faelle[] = {{At(2024, 2, 28, 23, 30), At(2024, 2, 29, 0, 30)},
                         {At(2023, 2, 28, 23, 30), At(2023, 3, 1, 0, 30)}};
  for (const Fall& fall : faelle) {
    m_pFahrplan->GetResolvedPoints().RemoveAll();
    pEvent->ClearTriggers();
    m_storage.ExecuteUserEvent(wId, fall.trigger);
    std::vector<CLTime> eventPoints;
    CFPSwUhrzeitL& flat = m_pFahrplan->GetResolvedPoints().GetFlatList();
    for (POSITION pos = flat.GetHeadPosition(); pos != nullptr;) {
      const CFPSwUhrzeit* pPoint = flat.GetNextPoint(pos);
      if (pPoint->GetEventId() == CFPUhrzeit::kUserEvent) eventPoints.push_back(pPoint->GetDueTime());
    }
    ExpectTimes(eventPoints, {fall.expected}, "user event");
  }
}

TEST_F(Resolution, UserEventPointsOfOtherEventsStayInTheirWindow) {
  auto* pFirst = new CFPUserEvent(&m_projekt);
  auto* pSecond = new CFPUserEvent(&m_projekt);
  pFirst->NeedModel = pSecond->NeedModel = 0;
  const WORD wFirst = m_storage.AddUserEvent(pFirst);
  const WORD wSecond = m_storage.AddUserEvent(pSecond);
  AddTime(CFPUhrzeit::kRelative, 0, CFPUhrzeit::kUserEvent)->UserEventId = wFirst;
  AddTime(CFPUhrzeit::kRelative, 0, CFPUhrzeit::kUserEvent)->UserEventId = wSecond;
  const CLTime t = At(2024, 6, 15, 10);
  pFirst->AddTrigger(t);
  pSecond->AddTrigger(t);
  CLTime till = t;
  till.AddDays(2, -1);
  m_pFahrplan->CreateSwitchingPointList(t, t, till, wFirst, kResolveUserEvent | kResolveKeepPast);
  m_pFahrplan->CreateSwitchingPointList(t, t, till, wSecond, kResolveUserEvent | kResolveKeepPast);
  EXPECT_EQ(Points().size(), 2u);
  pFirst->ClearTriggers();
  m_pFahrplan->CreateSwitchingPointList(t, t, till, wFirst, kResolveUserEvent | kResolveKeepPast);
  ExpectTimes(Points(), {t}, "the second event's point stays");
}

// The cycle's day change: over midnight the new day from midnight on and the next; after the
// clock jumped (or before the first step) today from now on and tomorrow, and nothing of the
// days in between.
TEST_F(Resolution, TheDayChangePreparesTodayAndTomorrowAlsoAfterAJumpOfYears) {
  AddTime(CFPUhrzeit::kAbsolute, 7 * 3600);
  const CLTime noon = At(2027, 3, 10, 12);
  EXPECT_TRUE(m_storage.CycleStep(noon));
  ExpectTimes(Points(), {At(2027, 3, 11, 7)}, "the first step: today from now on, tomorrow");

  EXPECT_TRUE(m_storage.CycleStep(At(2027, 3, 10, 23, 59, 59)));
  EXPECT_TRUE(m_storage.CycleStep(At(2027, 3, 11, 0, 0, 0)));
  ExpectTimes(Points(), {At(2027, 3, 11, 7), At(2027, 3, 12, 7)}, "over midnight");

  EXPECT_TRUE(m_storage.CycleStep(At(2030, 3, 11, 12)));
  ExpectTimes(Points(), {At(2030, 3, 12, 7)}, "three years later");
}

}  // namespace
