#include "vynor/Fahrplan/FpmStorage.h"

#include <algorithm>

#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {
constexpr WORD kTemporaryIdBit = 0x8000;
constexpr int kMaxIdTries = 32767;

// The group named by the full name's first segment and the rest of the name.
CString SplitGroup(const CString& strFullName, CString& strRest) {
  const int nDot = strFullName.Find(u'.');
  if (nDot < 0) {
    strRest.Empty();
    return strFullName;
  }
  strRest = strFullName.Mid(nDot + 1);
  return strFullName.Left(nDot);
}
}  // namespace

CFpmBaseStorage::CFpmBaseStorage(CProjektRT* pProjekt)
    : m_pProjekt(pProjekt), m_settings(GetProjekt()), m_filter(GetProjekt()) {}

CFpmBaseStorage::~CFpmBaseStorage() = default;

CProjekt* CFpmBaseStorage::GetProjekt() const { return m_pProjekt; }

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

WORD CFpmBaseStorage::AddUserEvent(CFPUserEvent* pEvent) {
  CFpmContainerLock lock(&m_userEventLock);
  WORD wCandidate = static_cast<WORD>((m_userEvents.size() + 1) | kTemporaryIdBit);
  for (int nTry = 0; nTry <= kMaxIdTries; ++nTry, ++wCandidate) {
    if (wCandidate == 0 || m_userEvents.count(wCandidate) != 0) continue;
    pEvent->SetEventId(wCandidate);
    m_userEvents.emplace(wCandidate, pEvent);
    return wCandidate;
  }
  return pEvent->GetEventId();
}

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

void CFpmBaseStorage::RenameScheduleReferences(const CString& strOldName, const CString& strNewName) {
  CFpmContainerLock lock(&m_userEventLock);
  for (const auto& [wId, pEvent] : m_userEvents) {
    if (!pEvent->UnlinkSchedule(strOldName)) continue;
    pEvent->LinkSchedule(strNewName);
    MarkUserEventChanged(pEvent.get());
  }
}

void CFpmBaseStorage::MarkUserEventChanged(CFPUserEvent* pEvent) {
  pEvent->SetModify(TRUE);
  m_bModified = TRUE;
}

void CFpmBaseStorage::AddHoliday(const CLTime& date) {
  CLTime midnight(date);
  midnight.SetToMidnight();
  if (!IsHoliday(midnight)) m_holidays.push_back(midnight.GetTime());
}

BOOL CFpmBaseStorage::IsHoliday(const CLTime& date) const {
  CLTime midnight(date);
  midnight.SetToMidnight();
  return std::find(m_holidays.begin(), m_holidays.end(), midnight.GetTime()) != m_holidays.end();
}

CFpmBaseStorage* FpmStorageOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetScheduler() : nullptr; }

BOOL CutAtFirstDot(const CString& strText, CString& strOut) {
  const int nDot = strText.Find(u'.');
  strOut = nDot >= 0 ? strText.Left(nDot) : strText;
  return nDot >= 0;
}
