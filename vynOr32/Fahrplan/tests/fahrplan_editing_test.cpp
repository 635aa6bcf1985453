// Switching times added to a schedule: new identifiers, refused duplicates, proposals, series
// and the uniqueness check.
#include <gtest/gtest.h>

#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FpmStorage.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

class Editing : public testing::Test {
 protected:
  void SetUp() override { m_projekt.SetScheduler(&m_storage); }
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  CFPUhrzeit* NewTime(LONGLONG dayTime) { return new CFPUhrzeit(&m_projekt, 0, CLTime(dayTime, -1)); }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmBaseStorage m_storage{&m_projekt};
  CFahrplan m_fahrplan{&m_projekt, u"G"};
};

TEST_F(Editing, AddedTimesGetNewIdentifiersAndAnAbsoluteTimeIsTakenOnce) {
  CFPUhrzeit* pEight = NewTime(8 * 3600);
  ASSERT_TRUE(m_fahrplan.AddTime(pEight));
  EXPECT_EQ(pEight->Id, 1u);
  EXPECT_FALSE(m_fahrplan.AddTime(pEight));
  auto pAgain = std::unique_ptr<CFPUhrzeit>(NewTime(8 * 3600));
  EXPECT_FALSE(m_fahrplan.AddTime(pAgain.get()));
  ASSERT_TRUE(m_fahrplan.AddTime(NewTime(9 * 3600)));
  EXPECT_EQ(m_fahrplan.GetRuntimeTimes()->GetCount(), 2);

  std::unique_ptr<CFPUhrzeit> pProposed(m_fahrplan.ProposeNewTime());
  ASSERT_NE(pProposed, nullptr);
  EXPECT_EQ(pProposed->Time.GetTime(), 9 * 3600 + 1);
  EXPECT_EQ(pProposed->Id, 0xFFFFFFFFu);

  CString message;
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
  EXPECT_FALSE(m_fahrplan.CreateTimeSeries(start, end, 0, none));
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(m_fahrplan.GetTimes()->GetCount(), 1);

  CFPUhrzeitListe added(CFPUhrzeitListe::kPointers);
  EXPECT_TRUE(m_fahrplan.CreateTimeSeries(start, end, 3600, added));
  ASSERT_EQ(added.GetCount(), 3);
  POSITION pos = added.GetHeadPosition();
  for (LONGLONG hour : {6, 8, 9}) EXPECT_EQ(added.GetNextTime(pos)->Time.GetTime(), hour * 3600);
  EXPECT_EQ(m_fahrplan.GetRuntimeTimes()->GetCount(), 4);

  CFahrplan without(nullptr, u"G");
  EXPECT_FALSE(without.CreateTimeSeries(start, end, 3600, added));
}

TEST_F(Editing, AddTimeAtSecondsTakesAFreeSecondOnly) {
  CFPUhrzeitListe added(CFPUhrzeitListe::kPointers);
  EXPECT_TRUE(m_fahrplan.AddTimeAtSeconds(added, 3600));
  EXPECT_TRUE(m_fahrplan.AddTimeAtSeconds(added, 3600));
  EXPECT_EQ(m_fahrplan.GetTimes()->GetCount(), 1);
  EXPECT_EQ(m_fahrplan.GetRuntimeTimes()->GetCount(), 1);
}

}  // namespace

#include "vynor/Fahrplan/TechGroup.h"

namespace {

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

  CTimeModel orphan(&m_projekt, u"Nowhere");
  EXPECT_EQ(orphan.CreateShift(), nullptr);
}

}  // namespace

namespace {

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
  m_storage.AddHoliday(sunday);
  EXPECT_EQ(pSat->GetScheduleForDay(sunday), pParent->FindSubSchedule(u"Hol", TRUE));
  EXPECT_EQ(pSat->GetScheduleForDay(CLTime(2024, 6, 17, 8, 0, 0)), nullptr);  // no Monday schedule

  // Without default days: the sub-schedule named by the last execution day, made once.
  auto* pDated = new CFahrplan(&m_projekt, u"G.P");
  pDated->SetName(u"Dated", FALSE);
  pDated->GetExecutionDays()->Put(static_cast<DWORD>(CLTime(2024, 6, 20, 0, 0, 0).GetTime()), CLTime(2024, 6, 20, 0, 0, 0));
  pDated->AddLine(new CFPZeileFkt(&m_projekt));
  ASSERT_TRUE(pParent->AddSubSchedule(pDated));
  CFahrplan* pMade = pDated->GetScheduleForDay(saturday);
  ASSERT_NE(pMade, nullptr);
  EXPECT_EQ(pMade->GetName(), CString(u"20_06_2024"));
  EXPECT_EQ(pMade->GetLines()->GetCount(), 1);
  EXPECT_EQ(pMade->GetLastExecutionDay().GetDay(), 21);
  EXPECT_EQ(pDated->GetScheduleForDay(saturday), pMade);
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
  for (CFPUhrzeit*& pTime : pTimes) {
    pTime = NewTime(0);
    pTime->Type = CFPUhrzeit::kRelative;
    pTime->EventId = CFPUhrzeit::kUserEvent;
    pTime->UserEventId = wId;
    ASSERT_TRUE(m_fahrplan.AddTime(pTime));
    ASSERT_NE(m_fahrplan.CreateValue(*pTime, *pLine), nullptr);
  }
  m_fahrplan.LinkUserEvent(pEvent);
  EXPECT_TRUE(pEvent->IsScheduleLinked(u"G."));
  EXPECT_EQ(pChild->GetRuntimeTimes()->GetCount(), 2);

  EXPECT_TRUE(m_fahrplan.ReplaceUserEventId(wId, 7));
  EXPECT_FALSE(m_fahrplan.ReplaceUserEventId(wId, 7));
  EXPECT_TRUE(m_fahrplan.ReplaceUserEventId(7, wId));

  EXPECT_TRUE(m_fahrplan.DeleteTime(pTimes[0]->Id));
  EXPECT_TRUE(pEvent->IsScheduleLinked(u"G."));  // the other time still uses it
  EXPECT_EQ(m_fahrplan.GetValues()->GetCount(), 1);
  EXPECT_EQ(pChild->GetRuntimeTimes()->GetCount(), 1);
  EXPECT_TRUE(m_fahrplan.RemoveUserEventTimes(wId));
  EXPECT_FALSE(pEvent->IsScheduleLinked(u"G."));
  EXPECT_TRUE(m_fahrplan.GetTimes()->IsEmpty());
  EXPECT_EQ(m_fahrplan.GetValues()->GetCount(), 0);
  EXPECT_TRUE(pChild->GetRuntimeTimes()->IsEmpty());
  EXPECT_FALSE(m_fahrplan.RemoveUserEventTimes(wId));
  EXPECT_FALSE(m_fahrplan.DeleteTime(99));
}

}  // namespace
