// Switching times added to a schedule: new identifiers, refused duplicates, proposals, series
// and the uniqueness check.
#include <gtest/gtest.h>

#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// Exercises the editing rules of schedules on the data model alone, without windows. The fixture
// has a project, a storage attached to it and one schedule that gets times directly; tests about
// groups, shifts and dated schedules first register a group in the storage. A time accepted by
// AddTime passes to the schedule, while a refused one stays with the caller. Own times are visible
// through GetTimes, and GetRuntimeTimes also shows those inherited from a parent schedule.
class Editing : public testing::Test {
 protected:
  void SetUp() override { m_projekt.SetScheduler(&m_storage); }
  // The storage is destroyed before the project, being declared after it, so the project has to
  // let go of it first.
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  // The caller owns the result until a schedule accepts it.
  CFPUhrzeit* NewTime(LONGLONG dayTime) { return new CFPUhrzeit(&m_projekt, 0, CLTime(dayTime, -1)); }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CFahrplan m_fahrplan{&m_projekt, u"G"};
};

TEST_F(Editing, AddedTimesGetNewIdentifiersAndAnAbsoluteTimeIsTakenOnce) {
  CFPUhrzeit* pEight = NewTime(8 * 3600);
  ASSERT_TRUE(m_fahrplan.AddTime(pEight));
  EXPECT_EQ(pEight->Id, 1u);
  // Adding the same object again is refused, and so is a second object at the same time of day
  // below. That one sits in a unique_ptr because the schedule does not take it over.
  EXPECT_FALSE(m_fahrplan.AddTime(pEight));
  auto pAgain = std::unique_ptr<CFPUhrzeit>(NewTime(8 * 3600));
  EXPECT_FALSE(m_fahrplan.AddTime(pAgain.get()));
  ASSERT_TRUE(m_fahrplan.AddTime(NewTime(9 * 3600)));
  EXPECT_EQ(m_fahrplan.GetRuntimeTimes()->GetCount(), 2);

  // The proposal is one second after the latest time, 32400 + 1 = 32401. It is not yet in the
  // schedule, so the test frees it, and its Id is still the unassigned value 0xFFFFFFFF.
  std::unique_ptr<CFPUhrzeit> pProposed(m_fahrplan.ProposeNewTime());
  ASSERT_NE(pProposed, nullptr);
  EXPECT_EQ(pProposed->Time.GetTime(), 9 * 3600 + 1);
  EXPECT_EQ(pProposed->Id, 0xFFFFFFFFu);

  CString message;
  // The id names the time being edited, which may keep its own value. With 99, which no time here
  // has, the entry at 08:00 counts as a conflict and the message is filled.
  EXPECT_TRUE(m_fahrplan.CheckTimeUnique(CLTime(8 * 3600, -1), pEight->Id, message));
  EXPECT_TRUE(message.IsEmpty());
  EXPECT_FALSE(m_fahrplan.CheckTimeUnique(CLTime(8 * 3600, -1), 99, message));
  EXPECT_EQ(message, CString(u"The time 08:00:00 already exists in this schedule. Please change the time!"));
}

TEST_F(Editing, TimeSeriesSkipTakenTimesAndAStepOfZeroCreatesNothing) {
  ASSERT_TRUE(m_fahrplan.AddTime(NewTime(7 * 3600)));
  const CLTime start(2024, 6, 15, 6, 0, 0);
  const CLTime end(2024, 6, 15, 9, 0, 0);
  CFPUhrzeitListe none(CFPUhrzeitListe::kPointers);
  // A step of zero would never reach the end, so it is refused before anything is added to either
  // list.
  EXPECT_FALSE(m_fahrplan.CreateTimeSeries(start, end, 0, none));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(m_fahrplan.GetTimes()->GetCount(), 1);

  CFPUhrzeitListe added(CFPUhrzeitListe::kPointers);
  // Hourly steps from 06:00 to 09:00, end included, give 6, 7, 8 and 9. 07:00 is taken and skipped
  // without ending the series, so three are added and the schedule has four. The date of the start
  // is dropped: the times are plain seconds of the day.
  EXPECT_TRUE(m_fahrplan.CreateTimeSeries(start, end, 3600, added));
  ASSERT_EQ(added.GetCount(), 3);
  POSITION pos = added.GetHeadPosition();
  for (LONGLONG hour : {6, 8, 9}) EXPECT_EQ(added.GetNextTime(pos)->Time.GetTime(), hour * 3600);
  EXPECT_EQ(m_fahrplan.GetRuntimeTimes()->GetCount(), 4);

  // A schedule without a project refuses a series, even with valid bounds and step.
  CFahrplan without(nullptr, u"G");
  EXPECT_FALSE(without.CreateTimeSeries(start, end, 3600, added));
}

TEST_F(Editing, AddTimeAtSecondsTakesAFreeSecondOnly) {
  CFPUhrzeitListe added(CFPUhrzeitListe::kPointers);
  EXPECT_TRUE(m_fahrplan.AddTimeAtSeconds(added, 3600));
  // The repeated call still returns TRUE although it adds nothing, so the result does not tell
  // whether a new time was made; the counts below do.
  EXPECT_TRUE(m_fahrplan.AddTimeAtSeconds(added, 3600));
  EXPECT_EQ(m_fahrplan.GetTimes()->GetCount(), 1);
  EXPECT_EQ(m_fahrplan.GetRuntimeTimes()->GetCount(), 1);
}

}  // namespace

#include "vynor/Fahrplan/TechGroup.h"

namespace {

// New entries continue from the last one with a gap of 300 s. The first shift takes the group's
// cycle, 06:00 to 14:00; the second starts at 14:05 and keeps the length of eight hours, ending at
// 22:05. The first break starts at 10:00, halfway through its shift, and lasts 300 s; the second
// starts at 10:05 + 300 s = 10:10.
TEST_F(Editing, NewShiftsAndBreaksFollowTheLastOneUnderAFreeName) {
  auto* pGroup = new CTechGroup(&m_projekt);
  pGroup->SetName(u"G");
  pGroup->SetCycleStart(6 * 3600);
  pGroup->SetCycleEnd(14 * 3600);
  ASSERT_TRUE(m_storage.AddTechGroup(pGroup));
  auto* pModel = new CTimeModel(&m_projekt, u"G");
  ASSERT_TRUE(pGroup->AddTimeModel(pModel));

  CSchicht* pFirst = pModel->CreateShift();
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst->GetName(), CString(u"Shift 1"));
  EXPECT_EQ(pFirst->GetStart().GetTime(), 6 * 3600);
  EXPECT_EQ(pFirst->GetEnd().GetTime(), 14 * 3600);
  CSchicht* pSecond = pModel->CreateShift();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(pSecond->GetName(), CString(u"Shift 2"));
  EXPECT_EQ(pSecond->GetStart().GetTime(), 14 * 3600 + 300);
  EXPECT_EQ(pSecond->GetEnd().GetTime(), 22 * 3600 + 300);
  EXPECT_NE(pSecond->Id, pFirst->Id);
  EXPECT_EQ(pModel->GetShifts()->GetCount(), 2);

  CMODUhrzeit* pBreak = pFirst->CreateBreak();
  ASSERT_NE(pBreak, nullptr);
  EXPECT_EQ(pBreak->GetName(), CString(u"Break 1"));
  EXPECT_EQ(pBreak->GetStart().GetTime(), 10 * 3600);
  EXPECT_EQ(pBreak->GetEnd().GetTime(), 10 * 3600 + 300);
  CMODUhrzeit* pNext = pFirst->CreateBreak();
  ASSERT_NE(pNext, nullptr);
  EXPECT_EQ(pNext->GetName(), CString(u"Break 2"));
  EXPECT_EQ(pNext->GetStart().GetTime(), 10 * 3600 + 600);
  EXPECT_EQ(pFirst->GetBreakCount(), 2);
  EXPECT_EQ(pNext->GetOwner(), pFirst);

  // The model's group name matches no group in the storage, so there is no cycle to start from and
  // no shift is made.
  CTimeModel orphan(&m_projekt, u"Nowhere");
  EXPECT_EQ(orphan.CreateShift(), nullptr);
}

}  // namespace

namespace {

// GetScheduleForDay is asked on one child but answers with a sibling: the choice is made among the
// parent's sub-schedules. 15 June 2024 is a Saturday, the 16th a Sunday and the 17th a Monday.
TEST_F(Editing, TheScheduleForADayIsTheParentsDefaultForThatWeekdayOrADatedOne) {
  auto* pGroup = new CTechGroup(&m_projekt);
  pGroup->SetName(u"G");
  ASSERT_TRUE(m_storage.AddTechGroup(pGroup));
  auto* pParent = new CFahrplan(&m_projekt, u"G");
  pParent->SetName(u"P", FALSE);
  ASSERT_TRUE(pGroup->AddFahrplan(pParent, CString()));
  struct Child {
    const char16_t* pszName;
    int nWeekday;  // 8: holidays
  };
  for (const Child& child : {Child{u"Sat", 7}, Child{u"Sun", 1}, Child{u"Hol", 8}}) {
    auto* pChild = new CFahrplan(&m_projekt, u"G.P");
    pChild->SetName(child.pszName, FALSE);
    // Holidays have a flag of their own, so 8 must not be used as an index. The weekday array
    // counts from zero, hence Saturday = 7 goes into element 6.
    if (child.nWeekday == 8) {
      pChild->HolidayDefault = TRUE;
    } else {
      pChild->WeekdayDefaults[child.nWeekday - 1] = TRUE;
    }
    ASSERT_TRUE(pParent->AddSubSchedule(pChild));
  }
  CFahrplan* pSat = pParent->FindSubSchedule(u"Sat", TRUE);
  const CLTime saturday(2024, 6, 15, 8, 0, 0);
  const CLTime sunday(2024, 6, 16, 8, 0, 0);
  EXPECT_EQ(pSat->GetScheduleForDay(saturday), pSat);
  EXPECT_EQ(pSat->GetScheduleForDay(sunday), pParent->FindSubSchedule(u"Sun", TRUE));
  // The same Sunday changes its answer once it is a holiday: the holiday default goes before the
  // weekday default.
  m_storage.AddHoliday(sunday);
  EXPECT_EQ(pSat->GetScheduleForDay(sunday), pParent->FindSubSchedule(u"Hol", TRUE));
  EXPECT_EQ(pSat->GetScheduleForDay(CLTime(2024, 6, 17, 8, 0, 0)), nullptr);  // no Monday schedule

  // Without default days: the sub-schedule named by the last execution day, made once.
  auto* pDated = new CFahrplan(&m_projekt, u"G.P");
  pDated->SetName(u"Dated", FALSE);
  // The execution day is stored under its own time value as key.
  pDated->GetExecutionDays()->Put(static_cast<DWORD>(CLTime(2024, 6, 20, 0, 0, 0).GetTime()), CLTime(2024, 6, 20, 0, 0, 0));
  pDated->AddLine(new CFPZeileFkt(&m_projekt));
  ASSERT_TRUE(pParent->AddSubSchedule(pDated));
  // The day passed in is a Saturday, yet the result is named after 20 June: without default days
  // the last execution day decides, not the argument.
  CFahrplan* pMade = pDated->GetScheduleForDay(saturday);
  ASSERT_NE(pMade, nullptr);
  EXPECT_EQ(pMade->GetName(), CString(u"20_06_2024"));
  EXPECT_EQ(pMade->GetLines()->GetCount(), 1);
  // The made schedule's last execution day is one day after the date in its name, the 21st for
  // 20_06_2024.
  EXPECT_EQ(pMade->GetLastExecutionDay().GetDay(), 21);
  // The second call must find the schedule made before and return it, not create another of the
  // same name.
  EXPECT_EQ(pDated->GetScheduleForDay(saturday), pMade);
}

// The dated schedule takes a line once; the copy of a second line of the same function is
// refused and freed.
TEST_F(Editing, ADatedScheduleTakesEachLineOnce) {
  auto* pGroup = new CTechGroup(&m_projekt);
  pGroup->SetName(u"G");
  ASSERT_TRUE(m_storage.AddTechGroup(pGroup));
  auto* pParent = new CFahrplan(&m_projekt, u"G");
  pParent->SetName(u"P", FALSE);
  ASSERT_TRUE(pGroup->AddFahrplan(pParent, CString()));
  auto* pDated = new CFahrplan(&m_projekt, u"G.P");
  pDated->SetName(u"Dated", FALSE);
  pDated->GetExecutionDays()->Put(static_cast<DWORD>(CLTime(2024, 6, 20, 0, 0, 0).GetTime()), CLTime(2024, 6, 20, 0, 0, 0));
  // The lines go straight into the list instead of through AddLine, so that two lines with the
  // same function number 5 are present when the copy is made.
  for (int n = 0; n < 2; ++n) pDated->GetLines()->Append(new CFPZeileFkt(&m_projekt, pDated, 5));
  ASSERT_TRUE(pParent->AddSubSchedule(pDated));
  CFahrplan* pMade = pDated->CreateDatedSchedule();
  ASSERT_NE(pMade, nullptr);
  EXPECT_EQ(pMade->GetLines()->GetCount(), 1);
}

}  // namespace

#include "vynor/Fahrplan/FPUserEvent.h"

namespace {

TEST_F(Editing, DeletingTheLastTimeOfAUserEventUnlinksItAndIdentifiersAreReplaced) {
  auto* pEvent = new CFPUserEvent(&m_projekt);
  const WORD wId = m_storage.AddUserEvent(pEvent);
  auto* pChild = new CFahrplan(&m_projekt, u"G");
  pChild->SetName(u"C", FALSE);
  ASSERT_TRUE(m_fahrplan.AddSubSchedule(pChild));
  auto* pLine = new CFPZeileFkt(&m_projekt);
  m_fahrplan.AddLine(pLine);
  CFPUhrzeit* pTimes[2] = {};
  // Both times have the same event and the same offset, and AddTime accepts them all the same: its
  // refusal of duplicates concerns absolute times. CreateValue then ties a value to each time and
  // the line, so that deletions can be followed in the value list.
  for (CFPUhrzeit*& pTime : pTimes) {
    pTime = NewTime(0);
    pTime->Type = CFPUhrzeit::kRelative;
    pTime->EventId = CFPUhrzeit::kUserEvent;
    pTime->UserEventId = wId;
    ASSERT_TRUE(m_fahrplan.AddTime(pTime));
    ASSERT_NE(m_fahrplan.CreateValue(*pTime, *pLine), nullptr);
  }
  m_fahrplan.LinkUserEvent(pEvent);
  // The link is kept under group name, dot and schedule name; m_fahrplan has been given no name,
  // which leaves "G.".
  EXPECT_TRUE(pEvent->IsScheduleLinked(u"G."));
  // The child has no times of its own, so the two it reports are inherited and have to disappear
  // along with the parent's.
  EXPECT_EQ(pChild->GetRuntimeTimes()->GetCount(), 2);

  EXPECT_TRUE(m_fahrplan.ReplaceUserEventId(wId, 7));
  // The first call moved both times to 7, so none with wId is left and the result is FALSE. The
  // third call restores the id, which the unlinking below depends on.
  EXPECT_FALSE(m_fahrplan.ReplaceUserEventId(wId, 7));
  EXPECT_TRUE(m_fahrplan.ReplaceUserEventId(7, wId));

  EXPECT_TRUE(m_fahrplan.DeleteTime(pTimes[0]->Id));
  EXPECT_TRUE(pEvent->IsScheduleLinked(u"G."));  // the other time still uses it
  // Deleting a time takes its value along, and the child's runtime list follows at once.
  EXPECT_EQ(m_fahrplan.GetValues()->GetCount(), 1);
  EXPECT_EQ(pChild->GetRuntimeTimes()->GetCount(), 1);
  EXPECT_TRUE(m_fahrplan.RemoveUserEventTimes(wId));
  // With the last time of the event gone, the schedule is unlinked from it. Repeating the removal
  // finds nothing and returns FALSE.
  EXPECT_FALSE(pEvent->IsScheduleLinked(u"G."));
  EXPECT_TRUE(m_fahrplan.GetTimes()->IsEmpty());
  EXPECT_EQ(m_fahrplan.GetValues()->GetCount(), 0);
  EXPECT_TRUE(pChild->GetRuntimeTimes()->IsEmpty());
  EXPECT_FALSE(m_fahrplan.RemoveUserEventTimes(wId));
  EXPECT_FALSE(m_fahrplan.DeleteTime(99));
}

}  // namespace

namespace {

// A pair of times: the start names the end as its partner, the end is marked as pair end.
void MakePair(CFPUhrzeit& start, CFPUhrzeit& end) {
  // Partners are linked by Guid, so both times must already have theirs.
  start.PartnerGuid = end.Guid;
  end.PartnerGuid = start.Guid;
  end.PairEnd = 1;
}

// A pair covers its span with both ends included: 10:00:00 is in and 10:00:01 is out. The pair
// from 22:00 to 06:00 has its end before its start and covers neither 23:00 nor 05:00. A single
// time covers just its own second.
TEST_F(Editing, APairCoversItsSpanUnlessItRunsPastMidnightOrIsExcepted) {
  CFPUhrzeit* pStart = NewTime(8 * 3600);
  CFPUhrzeit* pEnd = NewTime(10 * 3600);
  CFPUhrzeit* pLate = NewTime(22 * 3600);
  CFPUhrzeit* pEarly = NewTime(6 * 3600);
  CFPUhrzeit* pAlone = NewTime(12 * 3600);
  for (CFPUhrzeit* pTime : {pStart, pEnd, pLate, pEarly, pAlone}) ASSERT_TRUE(m_fahrplan.AddTime(pTime));
  MakePair(*pStart, *pEnd);
  MakePair(*pLate, *pEarly);

  struct Fall {
    LONGLONG dayTime;
    // The Guid of a time to leave out. Naming either half of a pair drops the whole span, so 09:00
    // is free with the start's Guid as well as with the end's. GUID_NULL leaves nothing out.
    const GUID* pExcept;
    BOOL bCovered;
  };
  const Fall faelle[] = {
      {8 * 3600, &GUID_NULL, TRUE},           {9 * 3600, &GUID_NULL, TRUE},
      {10 * 3600, &GUID_NULL, TRUE},          {10 * 3600 + 1, &GUID_NULL, FALSE},
      {9 * 3600, &pStart->Guid, FALSE},       {9 * 3600, &pEnd->Guid, FALSE},
      {23 * 3600, &GUID_NULL, FALSE},         {5 * 3600, &GUID_NULL, FALSE},
      {12 * 3600, &GUID_NULL, TRUE},          {12 * 3600, &pAlone->Guid, FALSE},
  };
  for (const Fall& fall : faelle) {
    EXPECT_EQ(m_fahrplan.IsTimeCovered(CLTime(fall.dayTime, -1), *fall.pExcept), fall.bCovered) << fall.dayTime;
  }

  // Another time covers a switching time: the pair's end counts as well here.
  EXPECT_TRUE(m_fahrplan.IsSwitchingTimeCovered(pEnd));  // inside the pair that starts at 08:00
  EXPECT_FALSE(m_fahrplan.IsSwitchingTimeCovered(pAlone));
  // Unlike the exception above, the asked time alone is left out and its partner still counts. At
  // 08:00 that leaves the end, which stands for 10:00, so the start is not covered.
  EXPECT_FALSE(m_fahrplan.IsSwitchingTimeCoveredByGuid(pStart->Guid));  // the end covers 10:00 only
  EXPECT_FALSE(m_fahrplan.IsSwitchingTimeCoveredByGuid(GUID_NULL));
  EXPECT_FALSE(m_fahrplan.IsSwitchingTimeCovered(nullptr));
}

TEST_F(Editing, ARelativeTimeNeedsAnEventAndAnotherEventOrOffsetThanTheOthers) {
  // Adds a relative time to the schedule to compare against; the offset is in seconds and may be
  // negative.
  auto relative = [this](WORD wEvent, WORD wUserEvent, LONGLONG offset) {
    CFPUhrzeit* pTime = NewTime(0);
    pTime->Type = CFPUhrzeit::kRelative;
    pTime->EventId = wEvent;
    pTime->UserEventId = wUserEvent;
    pTime->Offset = CTimeSpan(offset);
    EXPECT_TRUE(m_fahrplan.AddTime(pTime));
    return pTime;
  };
  const CFPUhrzeit* pUserA = relative(CFPUhrzeit::kUserEvent, 0x8001, 60);
  relative(3, 0, 0);
  struct Fall {
    const char* pszCase;
    WORD wEvent;
    WORD wUserEvent;
    LONGLONG offset;
    BOOL bAccepted;
  };
  // Two relative times clash if event, user event and offset all agree. A difference in one of
  // them is enough: 0x8002 against 0x8001 at 60 s passes, and so does 0x8001 at 120 s.
  const Fall faelle[] = {
      {"other user event, same offset", CFPUhrzeit::kUserEvent, 0x8002, 60, TRUE},
      {"same user event, same offset", CFPUhrzeit::kUserEvent, 0x8001, 60, FALSE},
      {"same user event, other offset", CFPUhrzeit::kUserEvent, 0x8001, 120, TRUE},
      {"same event, same offset", 3, 0, 0, FALSE},
      {"same event, other offset", 3, 0, -60, TRUE},
      {"no event", 0, 0, 0, FALSE},
  };
  for (const Fall& fall : faelle) {
    // The candidate stays outside the schedule, so one case cannot influence the next.
    CFPUhrzeit candidate(&m_projekt);
    candidate.Type = CFPUhrzeit::kRelative;
    candidate.EventId = fall.wEvent;
    candidate.UserEventId = fall.wUserEvent;
    candidate.Offset = CTimeSpan(fall.offset);
    CString message;
    EXPECT_EQ(m_fahrplan.CheckRelativeTime(&candidate, message), fall.bAccepted) << fall.pszCase;
    // A message is set exactly when the time is refused, so callers can show it without further
    // checks.
    EXPECT_EQ(message.IsEmpty(), fall.bAccepted != FALSE) << fall.pszCase;
    if (fall.wEvent == 0) {
      EXPECT_EQ(message, CString(u"Please select an event"));
    }
  }
  CString message;
  EXPECT_TRUE(m_fahrplan.CheckRelativeTime(pUserA, message));  // itself is no other time
  // Without a time there is nothing to object to, and the check passes.
  EXPECT_TRUE(m_fahrplan.CheckRelativeTime(nullptr, message));

  EXPECT_EQ(m_fahrplan.FindTime(pUserA->Id, TRUE), pUserA);
  EXPECT_FALSE(m_fahrplan.IsInheritedTime(pUserA->Id));
}

TEST_F(Editing, InheritedTimesAreFoundButNotAsOwnOnes) {
  auto* pChild = new CFahrplan(&m_projekt, u"G");
  pChild->SetName(u"C", FALSE);
  ASSERT_TRUE(m_fahrplan.AddSubSchedule(pChild));
  CFPUhrzeit* pTime = NewTime(3600);
  ASSERT_TRUE(m_fahrplan.AddTime(pTime));
  // The second argument limits the search to the schedule's own times. With FALSE the child
  // returns the very object of its parent, not a copy, so a change made through it affects the
  // parent too.
  EXPECT_EQ(pChild->FindTime(pTime->Id, FALSE), pTime);
  EXPECT_EQ(pChild->FindTime(pTime->Id, TRUE), nullptr);
  EXPECT_TRUE(pChild->IsInheritedTime(pTime->Id));
  // Searching by Guid has no such switch and reaches the parent's times as well.
  EXPECT_EQ(pChild->FindTimeByGuid(pTime->Guid), pTime);
  CString text;
  // An id that belongs to no time ends the call with FALSE, so the test needs no one to answer a
  // dialog.
  EXPECT_FALSE(m_fahrplan.EditTimeDialog(pTime->Id + 1000, nullptr, text));  // no time of that id
}

}  // namespace
