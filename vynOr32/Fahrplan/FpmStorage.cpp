/*
 * Holds the groups, user events and holidays of a project and drives their execution. CycleStep is
 * the centre: it resolves switching points for today and tomorrow when the day or clock changes,
 * resolves the user events fired since the last step, and then lets the groups execute what is
 * due. Firing an event merely queues it for that step. The tree lock guards the groups, while
 * events and firings have locks of their own. Nested calls take the tree lock again, so it has to
 * stay re-entrant.
 */
#include "vynor/Fahrplan/FpmStorage.h"

#include <algorithm>

#include "FpmLog.h"

#include "vynor/Fahrplan/FPFeiertag.h"
#include "vynor/Fahrplan/FPResolvers.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {
constexpr WORD kTemporaryIdBit = 0x8000;
constexpr int kMaxIdTries = 32767;
constexpr LONGLONG kCyclePeriod = 1;
constexpr INT_PTR kManyTriggers = 1024;
constexpr WORD kUserEventWindowFlags = kResolveUserEvent | kResolveKeepPast;

CLTime Midnight(const CLTime& time) {
  CLTime midnight(time);
  midnight.SetToMidnight();
  return midnight;
}

// The group named by the full name's first segment and the rest of the name.
CString SplitGroup(const CString& strFullName, CString& strRest) {
  // "A.B.C" splits into group "A" and rest "B.C"; a name without a dot is a group with an empty
  // rest.
  const int nDot = strFullName.Find(u'.');
  if (nDot < 0) {
    strRest.Empty();
    return strFullName;
  }
  strRest = strFullName.Mid(nDot + 1);
  return strFullName.Left(nDot);
}
}  // namespace

// m_settings and m_filter are built through GetProjekt(), which reads m_pProjekt, so m_pProjekt
// must be declared before them in the class.
CFpmBaseStorage::CFpmBaseStorage(CProjektRT* pProjekt)
    : m_pProjekt(pProjekt), m_settings(GetProjekt()), m_filter(GetProjekt()) {}

CFpmBaseStorage::~CFpmBaseStorage() = default;

CProjekt* CFpmBaseStorage::GetProjekt() const { return m_pProjekt; }

// On success the storage owns the group. If the name is taken it returns FALSE and the caller
// keeps ownership. The lock spans search and insertion, so no second group of that name can slip
// in between.
BOOL CFpmBaseStorage::AddTechGroup(CTechGroup* pGroup) {
  CFpmDataLockScope treeLock;
  if (FindTechGroup(pGroup->GetName(), 0) != nullptr) return FALSE;
  m_groups.emplace_back(pGroup);
  pGroup->SetModify(TRUE);
  return TRUE;
}

CTechGroup* CFpmBaseStorage::FindTechGroup(const CString& strName, int) {
  CFpmDataLockScope treeLock;
  for (const std::unique_ptr<CTechGroup>& pGroup : m_groups) {
    if (pGroup->GetName() == strName) return pGroup.get();
  }
  return nullptr;
}

CFahrplan* CFpmBaseStorage::FindSchedule(const CString& strFullName, int nMode) {
  CFpmDataLockScope treeLock;
  CString strPath;
  CTechGroup* pGroup = FindTechGroup(SplitGroup(strFullName, strPath), nMode);
  // A bare group name has no schedule path and finds nothing.
  return pGroup != nullptr && !strPath.IsEmpty() ? pGroup->FindFahrplan(strPath) : nullptr;
}

CTimeModel* CFpmBaseStorage::FindTimeModel(const CString& strFullName, int nMode) {
  CFpmDataLockScope treeLock;
  CString strName;
  CTechGroup* pGroup = FindTechGroup(SplitGroup(strFullName, strName), nMode);
  return pGroup != nullptr ? pGroup->FindTimeModel(strName) : nullptr;
}

BOOL CFpmBaseStorage::AddScheduleAt(CFahrplan* pFahrplan, const CString& strParentPath) {
  CFpmDataLockScope treeLock;
  CString strRest;
  CTechGroup* pGroup = FindTechGroup(SplitGroup(strParentPath, strRest), 1);
  return pGroup != nullptr && pGroup->AddFahrplan(pFahrplan, strRest);
}

BOOL CFpmBaseStorage::AddTimeModelToGroup(CTimeModel* pModel, const CString& strGroup) {
  CFpmDataLockScope treeLock;
  CTechGroup* pGroup = FindTechGroup(strGroup, 1);
  return pGroup != nullptr && pGroup->AddTimeModel(pModel);
}

// Gives the event an unused id and takes ownership of it. If no id is found, the event is not
// stored and its present id is returned.
WORD CFpmBaseStorage::AddUserEvent(CFPUserEvent* pEvent) {
  CFpmContainerLock lock(&m_userEventLock);
  // With two events stored the search starts at 0x8003. Past 0xFFFF the WORD wraps to 0, which is
  // skipped as an id, and the search continues from 1.
  WORD wCandidate = static_cast<WORD>((m_userEvents.size() + 1) | kTemporaryIdBit);
  for (int nTry = 0; nTry <= kMaxIdTries; ++nTry, ++wCandidate) {
    if (wCandidate == 0 || m_userEvents.count(wCandidate) != 0) continue;
    pEvent->SetEventId(wCandidate);
    m_userEvents.emplace(wCandidate, pEvent);
    return wCandidate;
  }
  return pEvent->GetEventId();
}

// The lock ends with the call, but the event stays owned by the storage, so callers must not
// delete it.
CFPUserEvent* CFpmBaseStorage::FindUserEventById(WORD wId, BOOL) {
  CFpmContainerLock lock(&m_userEventLock);
  const auto it = m_userEvents.find(wId);
  return it != m_userEvents.end() ? it->second.get() : nullptr;
}

CFPUserEvent* CFpmBaseStorage::FindUserEvent(const CString& strName, BOOL) {
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (pEvent->GetName() == strName) return pEvent.get();
  }
  return nullptr;
}

CFPUserEvent* CFpmBaseStorage::FindUserEventByGuid(const GUID& guid) {
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (pEvent->GetGuid() == guid) return pEvent.get();
  }
  return nullptr;
}

BOOL CFpmBaseStorage::QueryUserEventNames(std::map<WORD, CString>& names, const CFPMFilter& filter) {
  names.clear();
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (filter.MatchEvent(pEvent->GetName())) names[wId] = pEvent->GetName();
  }
  return !names.empty();
}

// Adds to the map without clearing it, unlike QueryUserEventNames, so the result is also TRUE for
// entries that were there before.
BOOL CFpmBaseStorage::CollectScheduleUserEvents(const CString& strFullName, std::map<WORD, CFPUserEvent*>& events) {
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (pEvent->IsScheduleLinked(strFullName)) events[wId] = pEvent.get();
  }
  return !events.empty();
}

void CFpmBaseStorage::LinkScheduleUserEvents(const CString& strFullName, const std::map<WORD, CFPUserEvent*>& events) {
  for (const auto& [wId, pEvent] : events) {
    pEvent->LinkSchedule(strFullName);
    MarkUserEventChanged(pEvent);
  }
}

void CFpmBaseStorage::RemoveScheduleReferences(const CString& strFullName) {
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (pEvent->UnlinkSchedule(strFullName)) MarkUserEventChanged(pEvent.get());
  }
}

// Takes the tree lock before the event lock, the same order as in CycleStep. The reverse order
// here could deadlock with a running cycle.
void CFpmBaseStorage::RenameScheduleReferences(const CString& strOldName, const CString& strNewName) {
  CFpmDataLockScope treeLock;
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (pEvent->RenameLinkedSchedule(strOldName, strNewName)) MarkUserEventChanged(pEvent.get());
  }
}

void CFpmBaseStorage::MarkUserEventChanged(CFPUserEvent* pEvent) {
  pEvent->SetModify(TRUE);
  m_bModified = TRUE;
}

// Holidays are kept as midnights, so two times on one day count as the same holiday and the second
// is dropped. IsHoliday cuts its date the same way, without which the comparison would miss.
void CFpmBaseStorage::AddHoliday(const CLTime& date) {
  CLTime midnight(date);
  midnight.SetToMidnight();
  if (!IsHoliday(midnight)) m_holidays.push_back(midnight.GetTime());
}

void CFpmBaseStorage::AddHoliday(const CFPFeiertag* pHoliday) {
  if (pHoliday != nullptr) AddHoliday(pHoliday->GetDate());
}

BOOL CFpmBaseStorage::IsHoliday(const CLTime& date) const {
  CLTime midnight(date);
  midnight.SetToMidnight();
  return std::find(m_holidays.begin(), m_holidays.end(), midnight.GetTime()) != m_holidays.end();
}

void CFpmBaseStorage::FireUserEvent(WORD wId) { FireUserEventAt(wId, CLTime::GetCurrentTime()); }

// Takes just the firing lock, so a caller does not wait for a cycle that holds the tree lock. The
// event takes effect in the next CycleStep that collects the queue.
void CFpmBaseStorage::FireUserEventAt(WORD wId, const CLTime& time) {
  CFpmContainerLock lock(&m_firingLock);
  m_firings.push_back({wId, time});
}

// Resolves two adjoining windows per group. At 10:00 on 12 May they run from midnight on 12 May to
// 13 May and from there to 14 May, so the points after midnight exist before the day changes.
void CFpmBaseStorage::ResolveDays(const CLTime& now) {
  CFpmDataLockScope treeLock;
  const CLTime today = Midnight(now);
  CLTime tomorrow = today;
  tomorrow.AddDays(1, -1);
  CLTime after = tomorrow;
  after.AddDays(1, -1);
  for (const std::unique_ptr<CTechGroup>& pGroup : m_groups) {
    pGroup->CreateSwitchingPointLists(now, today, tomorrow);
    pGroup->CreateSwitchingPointLists(now, tomorrow, after);
  }
}

void CFpmBaseStorage::ResolveUserEventWindow(const CFiring& firing) {
  CFPUserEvent* pEvent = FindUserEventById(firing.wId);
  // The event may have gone between firing and this step; the firing is then dropped.
  if (pEvent == nullptr) return;
  pEvent->AddTrigger(firing.time);
  // A long trigger list is merely logged, and the window is still resolved.
  if (pEvent->GetTriggers()->GetCount() > kManyTriggers) {
    CString strText;
    strText.Format(fpm_log::Text(IDS_FPM_MANY_TRIGGERS), static_cast<LPCWSTR>(pEvent->GetName()));
    fpm_log::Write(m_pProjekt, 2, strText);
  }
  CLTime till = firing.time;
  till.AddDays(2, -1);
  CStringList names;
  {
    CFpmContainerLock lock(&pEvent->GetLinkedSchedules()->GetLock());
    // The names are copied so that the list's lock is free again while the schedules are searched
    // and resolved. A name that finds no schedule is skipped below.
    names.AddTail(pEvent->GetLinkedSchedules());
  }
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    if (CFahrplan* pFahrplan = FindSchedule(names.GetNext(pos), 1)) {
      pFahrplan->CreateSwitchingPointList(firing.time, firing.time, till, firing.wId, kUserEventWindowFlags);
    }
  }
}

// Runs when the day is the same as in the last cycle; a new day is resolved by CycleStep itself.
// With a tolerance of 5, an elapsed time of 7 seconds or more is a forward jump and -6 or less a
// backward one.
void CFpmBaseStorage::HandleClockJump(const CLTime& now) {
  const LONGLONG elapsed = (now - m_lastCycle).GetTotalSeconds();
  const LONGLONG tolerance = static_cast<LONGLONG>(m_settings.ClockJumpTolerance);
  if (elapsed > kCyclePeriod + tolerance) {
    // Without skipping, the points passed over remain and are left to ExecuteDue.
    if (m_settings.SkipAfterForwardJump == 0) return;
    for (const std::unique_ptr<CTechGroup>& pGroup : m_groups) pGroup->DeleteSwitchingPoints(m_lastCycle, now - 1);
    ResolveDays(now);
  } else if (elapsed < -tolerance && m_settings.RecalcAfterBackwardJump != 0) {
    ResolveDays(now);
  }
}

void CFpmBaseStorage::CycleStep(const CLTime& now) {
  CFpmDataLockScope treeLock;
  // In the first cycle m_bCycled is false, so m_lastCycle is not read before it has a value from a
  // cycle.
  if (!m_bCycled || Midnight(now) != Midnight(m_lastCycle)) {
    ResolveDays(now);
  } else {
    HandleClockJump(now);
  }
  std::vector<CFiring> firings;
  {
    CFpmContainerLock lock(&m_firingLock);
    // The swap empties the queue in one short step; events fired from now on wait for the next
    // cycle.
    firings.swap(m_firings);
  }
  // Must come before ExecuteDue, so that points created by a fired event can still run in this
  // cycle.
  for (const CFiring& firing : firings) ResolveUserEventWindow(firing);
  for (const std::unique_ptr<CTechGroup>& pGroup : m_groups) pGroup->ExecuteDue(now);
  // Set at the end, because HandleClockJump needs the time of the previous cycle.
  m_lastCycle = now;
  m_bCycled = true;
}

CFpmBaseStorage* FpmStorageOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetScheduler() : nullptr; }

// "A.B" gives "A" and TRUE; a text without a dot is copied whole and gives FALSE.
BOOL CutAtFirstDot(const CString& strText, CString& strOut) {
  const int nDot = strText.Find(u'.');
  strOut = nDot >= 0 ? strText.Left(nDot) : strText;
  return nDot >= 0;
}

// Without a project or scheduler no day is a holiday, so the daily series then goes by weekday
// alone.
BOOL IsHolidayOf(const CProjekt* pProjekt, const CLTime& date) {
  const CFpmBaseStorage* pStorage = FpmStorageOf(pProjekt);
  return pStorage != nullptr && pStorage->IsHoliday(date);
}
