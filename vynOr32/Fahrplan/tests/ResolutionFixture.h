// The scheduler's resolution fixture: a project with a storage, an equipment group and a
// schedule, and the helpers its tests share.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "vynor/Fahrplan/FPResolvers.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

inline CLTime At(int nYear, int nMonth, int nDay, int nHour, int nMin = 0, int nSec = 0) {
  return CLTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

inline CLTime NextMidnight(const CLTime& day) {
  CLTime next = day;
  next.SetToMidnight();
  next.AddDays(1, -1);
  return next;
}

inline CLTime Midnight(const CLTime& day) {
  CLTime midnight = day;
  midnight.SetToMidnight();
  return midnight;
}

// A project with a storage, a group "G" and a schedule "G.S" that runs every day and switches
// one function line at its times.
class Resolution : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pFahrplan = new CFahrplan(&m_projekt, u"G");
    m_pFahrplan->SetName(u"S", FALSE);
    for (BOOL& bDay : m_pFahrplan->WeekdayDefaults) bDay = TRUE;
    ASSERT_TRUE(m_pGroup->AddFahrplan(m_pFahrplan, CString()));
    m_pLine = new CFPZeileFkt(&m_projekt);
    m_pFahrplan->AddLine(m_pLine);
  }
  void TearDown() override { m_projekt.SetScheduler(nullptr); }

  // A switching time with one value; absolute times keep only their time of day.
  CFPUhrzeit* AddTime(WORD wType, LONGLONG dayTime, WORD wEvent = CFPUhrzeit::kNoEvent, LONGLONG offset = 0) {
    auto* pTime = new CFPUhrzeit(&m_projekt, m_storage.NewObjectId(), CLTime(dayTime, -1));
    pTime->Type = wType;
    pTime->EventId = wEvent;
    pTime->Offset = CTimeSpan(offset);
    m_pFahrplan->AddTime(pTime);
    EXPECT_NE(m_pFahrplan->CreateValue(*pTime, *m_pLine), nullptr);
    return pTime;
  }

  // A model of the given shifts (start, end in seconds of the cycle day) for every weekday.
  CTimeModel* AddModel(const std::vector<std::pair<LONGLONG, LONGLONG>>& shifts) {
    auto* pModel = new CTimeModel(&m_projekt, u"G");
    for (const auto& [start, end] : shifts) {
      auto* pShift = new CSchicht(&m_projekt);
      pShift->SetTime(CLTime(start, 0));
      pShift->SetEnd(CLTime(end, 0));
      pModel->GetShifts()->AddTail(pShift);
    }
    EXPECT_TRUE(m_pGroup->AddTimeModel(pModel));
    for (int nDay = 1; nDay <= 7; ++nDay) m_pGroup->SetWeekdayModel(nDay, pModel->GetName());
    return pModel;
  }

  // Resolves the day of the time with now at its midnight and answers the points' times.
  std::vector<CLTime> ResolveDay(const CLTime& day, WORD wFlags = 0) {
    m_pFahrplan->CreateSwitchingPointList(Midnight(day), Midnight(day), NextMidnight(day), 0, wFlags);
    return Points();
  }

  std::vector<CLTime> Points() {
    std::vector<CLTime> times;
    CFPSwUhrzeitL& flat = m_pFahrplan->GetResolvedPoints().GetFlatList();
    for (POSITION pos = flat.GetHeadPosition(); pos != nullptr;) times.push_back(flat.GetNextPoint(pos)->GetDueTime());
    return times;
  }

  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CFpmStorage m_storage{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pFahrplan = nullptr;
  CFPZeileFkt* m_pLine = nullptr;
};
