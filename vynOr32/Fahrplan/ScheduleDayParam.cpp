#include "vynor/Fahrplan/ScheduleDayParam.h"

#include <vector>

#include "FpmLog.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"

IMPLEMENT_DYNCREATE(CScheduleType, CObject)
IMPLEMENT_DYNCREATE(CScheduleDayParam, CObject)

namespace {

// The text has a third place; it repeats the name the object is linked with.
void LogObjectReference(const CProjekt* pProjekt, const CString& strFirst, const CString& strSecond) {
  CString strText;
  strText.Format(fpm_log::Text(IDS_FPM_OBJECT_REFERENCE), static_cast<LPCWSTR>(strFirst),
                 static_cast<LPCWSTR>(strSecond), static_cast<LPCWSTR>(strSecond));
  fpm_log::Write(pProjekt, 0x40, strText);
}

}  // namespace

CScheduleType::CScheduleType(CFahrplan* pFahrplan, WORD wLink)
    : Link(wLink), InitialLink(wLink), m_pFahrplan(pFahrplan) {
  if (pFahrplan != nullptr) {
    m_pProjekt = pFahrplan->GetProjekt();
    m_strScheduleName = pFahrplan->GetFullName();
  }
}

void CScheduleType::Assign(const CScheduleType& other) {
  m_pProjekt = other.m_pProjekt;
  Link = other.Link;
  InitialLink = other.InitialLink;
  m_strScheduleName = other.m_strScheduleName;
  m_pFahrplan = other.m_pFahrplan;
}

BOOL CScheduleType::IsExecuteLink() const { return Link == CFahrplan::kLinkExecute; }

BOOL CScheduleType::IsSkipLink() const { return Link == CFahrplan::kLinkSkip; }

BOOL CScheduleType::IsDefaultLink() const {
  return Link == CFahrplan::kLinkDefaultDay || Link == CFahrplan::kLinkDefaultHDay;
}

// An entry made as an execution day goes; one that became an execution day falls back to a
// default entry.
BOOL CScheduleType::DissolveLink(const CLTime& date, BOOL bDayOnly) {
  if (m_pFahrplan == nullptr) return FALSE;
  if (IsExecuteLink()) {
    m_pFahrplan->RemoveExecutionDay(date);
    Link = CFahrplan::kLinkDefaultDay;
    return InitialLink == CFahrplan::kLinkExecute;
  }
  if (IsSkipLink()) {
    if (m_pFahrplan->RemoveSkippedDay(date)) Link = CFahrplan::kLinkDefaultDay;
    return FALSE;
  }
  if (!IsDefaultLink()) return FALSE;
  if (bDayOnly) {
    Link = CFahrplan::kLinkSkip;
    m_pFahrplan->AddSkippedDay(date);
    return FALSE;
  }
  m_pFahrplan->SetDefaultDay(static_cast<BYTE>(date.GetDayOfWeek()), FALSE, FALSE, CLTime(0, -1));
  return TRUE;
}

BOOL CScheduleType::MakeDefault(const CLTime& date) {
  if (m_pFahrplan == nullptr || (!IsExecuteLink() && !IsSkipLink())) return FALSE;
  const BOOL bRemoved = IsExecuteLink() ? m_pFahrplan->RemoveExecutionDay(date) : m_pFahrplan->RemoveSkippedDay(date);
  Link = CFahrplan::kLinkDefaultDay;
  const int nWeekday = date.GetDayOfWeek();
  if (!m_pFahrplan->IsDefaultDay(nWeekday)) m_pFahrplan->SetDefaultDay(static_cast<BYTE>(nWeekday), TRUE, TRUE, CLTime(0, -1));
  return bRemoved;
}

BOOL CScheduleType::MakeExecute(const CLTime& date) {
  if (m_pFahrplan == nullptr) return FALSE;
  if (IsSkipLink()) {
    if (!m_pFahrplan->RemoveSkippedDay(date)) return FALSE;
  } else if (!IsDefaultLink()) {
    return FALSE;
  }
  Link = CFahrplan::kLinkExecute;
  return m_pFahrplan->AddExecutionDay(date);
}

BOOL CScheduleType::Relink(BOOL& bRemove) {
  bRemove = FALSE;
  m_pFahrplan = nullptr;
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  if (pStorage == nullptr) return FALSE;
  const CString strBefore = m_strScheduleName;
  m_pFahrplan = pStorage->FindSchedule(m_strScheduleName, 1);
  if (m_pFahrplan != nullptr) m_strScheduleName = m_pFahrplan->GetFullName();
  LogObjectReference(m_pProjekt, strBefore, m_strScheduleName);
  bRemove = m_pFahrplan == nullptr;
  return TRUE;
}

CScheduleDayParam::CScheduleDayParam() : m_date(CLTime::GetCurrentTime()) {}

CScheduleDayParam::CScheduleDayParam(CProjekt* pProjekt, const CLTime& date) : m_pProjekt(pProjekt), m_date(date) {}

CScheduleDayParam::CScheduleDayParam(const CScheduleDayParam& other) : CObject() { Assign(other); }

CScheduleDayParam::~CScheduleDayParam() { RemoveAll(); }

void CScheduleDayParam::Assign(const CScheduleDayParam& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  m_date = other.m_date;
  RemoveAll();
  for (POSITION pos = other.m_entries.GetHeadPosition(); pos != nullptr;) {
    if (const auto* pEntry = dynamic_cast<const CScheduleType*>(other.m_entries.GetNext(pos)))
      m_entries.AddTail(new CScheduleType(*pEntry));
  }
}

POSITION CScheduleDayParam::GetHeadPosition() const {
  CFpmDataLockScope treeLock;
  return m_entries.GetHeadPosition();
}

BOOL CScheduleDayParam::GetNextEntry(POSITION& pos, CScheduleType*& pEntry) const {
  CFpmDataLockScope treeLock;
  pEntry = nullptr;
  if (pos == nullptr) return FALSE;
  pEntry = dynamic_cast<CScheduleType*>(m_entries.GetNext(pos));
  return TRUE;
}

INT_PTR CScheduleDayParam::GetCount() const {
  CFpmDataLockScope treeLock;
  return m_entries.GetCount();
}

BOOL CScheduleDayParam::FindEntry(const CString& strFullName, CScheduleType*& pEntry) const {
  CFpmDataLockScope treeLock;
  pEntry = nullptr;
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    auto* pFound = dynamic_cast<CScheduleType*>(m_entries.GetNext(pos));
    if (pFound != nullptr && pFound->GetFahrplan() != nullptr && pFound->GetFahrplan()->GetFullName() == strFullName) {
      pEntry = pFound;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CScheduleDayParam::AddEntry(WORD wLink, CFahrplan* pFahrplan) {
  CFpmDataLockScope treeLock;
  CScheduleType* pHeld = nullptr;
  if (pFahrplan == nullptr || FindEntry(pFahrplan->GetFullName(), pHeld)) return FALSE;
  m_entries.AddTail(new CScheduleType(pFahrplan, wLink));
  return TRUE;
}

BOOL CScheduleDayParam::RemoveEntry(const CString& strFullName, BOOL bDayOnly) {
  CFpmDataLockScope treeLock;
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    auto* pEntry = dynamic_cast<CScheduleType*>(m_entries.GetNext(pos));
    if (pEntry == nullptr || pEntry->GetFahrplan() == nullptr || pEntry->GetFahrplan()->GetFullName() != strFullName)
      continue;
    if (!pEntry->DissolveLink(m_date, bDayOnly)) continue;
    m_entries.RemoveAt(current);
    delete pEntry;
    return TRUE;
  }
  return FALSE;
}

template <class Test>
BOOL CScheduleDayParam::RemoveEntriesIf(Test test) {
  std::vector<POSITION> gone;
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    if (auto* pEntry = dynamic_cast<CScheduleType*>(m_entries.GetNext(pos)); pEntry != nullptr && test(*pEntry))
      gone.push_back(current);
  }
  for (POSITION pos : gone) {
    CObject* pEntry = m_entries.GetAt(pos);
    m_entries.RemoveAt(pos);
    delete pEntry;
  }
  return !gone.empty();
}

BOOL CScheduleDayParam::RelinkEntries() {
  const CString strDate = m_date.Format(u"%d.%m.%Y");
  RemoveEntriesIf([this, &strDate](CScheduleType& entry) {
    LogObjectReference(m_pProjekt, strDate, entry.GetScheduleName());
    BOOL bRemove = FALSE;
    entry.Relink(bRemove);
    return bRemove != FALSE;
  });
  return TRUE;
}

BOOL CScheduleDayParam::RemoveEntriesContaining(const CString& strText) {
  return RemoveEntriesIf([&strText](const CScheduleType& entry) {
    return entry.GetFahrplan() != nullptr && entry.GetFahrplan()->GetFullName().Find(strText) >= 0;
  });
}

BOOL CScheduleDayParam::RemoveEntriesOfGroup(const CString& strGroup) {
  return RemoveEntriesIf([&strGroup](const CScheduleType& entry) {
    return entry.GetFahrplan() != nullptr && entry.GetFahrplan()->GetEquipmentName() == strGroup;
  });
}

CScheduleDayParam& CScheduleDayMap::DayAt(CProjekt* pProjekt, const CLTime& midnight) {
  const DWORD key = CSyncMapDWORD2CLTime::DayKey(midnight);
  CScheduleDayParam* pDay = nullptr;
  if (!Lookup(key, pDay)) {
    pDay = new CScheduleDayParam(pProjekt, midnight);
    SetAt(key, pDay);
  }
  return *pDay;
}
