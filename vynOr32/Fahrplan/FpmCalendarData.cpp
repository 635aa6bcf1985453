/*
 * Caches which schedules apply on which days of a project's calendar, along with the names of the
 * schedule groups. The cache has two levels: a month key leads to a map of days, and a day key
 * leads to the entries of that day. Days are made on demand, but the methods that add entries work
 * only in months that are already cached. Changes to many days run over copied lists of pointers,
 * so no map lock is held while entries change. The archive receives the creation time and the
 * value, not the cached days.
 */
#include "vynor/Fahrplan/FpmCalendarData.h"

#include <memory>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"

IMPLEMENT_SERIAL(CFpmCalendarData, CCmdTarget, 0)

namespace {

constexpr WORD kCalendarVersion = 2;
// From this version on the record carries the value.
constexpr WORD kValueVersion = 2;

// The values of a synchronised map, each taken under the map's lock for one step, so that the
// caller may work on them without holding that lock.
template <class VALUE>
std::vector<VALUE*> ValuesOf(CSyncMapDWORD<VALUE>& map) {
  std::vector<VALUE*> values;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    VALUE* pValue = nullptr;
    map.GetNextAssoc(pos, dwKey, pValue);
    if (pValue != nullptr) values.push_back(pValue);
  }
  return values;
}

}  // namespace

CSyncMapScheduleDayParams& CSyncMapScheduleDayParams::Copy(CSyncMapScheduleDayParams& source) {
  // Without this test, copying a map onto itself would empty the source in DeleteAll before
  // anything was read.
  if (&source == this) return *this;
  m_pProjekt = source.m_pProjekt;
  DeleteAll();
  for (POSITION pos = source.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    CScheduleDayParam* pDay = nullptr;
    source.GetNextAssoc(pos, dwKey, pDay);
    // Each day is duplicated, so both maps own their days and can delete them independently.
    if (pDay != nullptr) SetAt(dwKey, new CScheduleDayParam(*pDay));
  }
  return *this;
}

// The month maps own their days, so each is emptied before it is deleted; RemoveAll then drops the
// pointers that have become invalid.
void CSyncMapScheduleMonthParams::DeleteAll() {
  for (CSyncMapScheduleDayParams* pMonth : ValuesOf(*this)) {
    pMonth->DeleteAll();
    delete pMonth;
  }
  RemoveAll();
}

// Serialisation creates objects through this constructor. It allocates no month map, so the
// methods have to test m_pMonths.
CFpmCalendarData::CFpmCalendarData() : Created(CLTime::GetCurrentTime()) {}

CFpmCalendarData::CFpmCalendarData(CProjekt* pProjekt)
    : Created(CLTime::GetCurrentTime()), m_pProjekt(pProjekt), m_pMonths(new CSyncMapScheduleMonthParams(pProjekt)) {}

CFpmCalendarData::~CFpmCalendarData() {
  if (m_pMonths == nullptr) return;
  m_pMonths->DeleteAll();
  delete m_pMonths;
}

// Fields are read in the order they were written, the version first. A record of version 1 ends
// after the creation time, and Value then keeps what it had.
void CFpmCalendarData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kCalendarVersion << Created << Value;
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  WORD wVersion = 0;
  ar >> wVersion >> Created;
  if (wVersion >= kValueVersion) ar >> Value;
}

// All times of one day share a key: 17:30 and 08:00 on 14 May both give midnight at the start of
// 14 May.
DWORD CFpmCalendarData::DayKey(const CLTime& date) {
  CLTime midnight = date;
  midnight.SetToMidnight(-1);
  return static_cast<DWORD>(midnight.GetTime());
}

// The key is the first of the month at 00:00, so 14 May and 31 May both lead to 1 May. AddWeekday
// relies on this when it turns a key back into a date.
DWORD CFpmCalendarData::MonthKey(const CLTime& date) {
  return static_cast<DWORD>(CLTime(date.GetYear(), date.GetMonth(), 1, 0, 0, 0).GetTime());
}

BOOL CFpmCalendarData::Reset(BOOL bRefresh) {
  if (!bRefresh) return FALSE;
  RefreshGroupNames();
  ClearCache();
  return TRUE;
}

void CFpmCalendarData::ClearCache() {
  if (m_pMonths != nullptr) m_pMonths->DeleteAll();
}

BOOL CFpmCalendarData::RefreshGroupNames() {
  // Cleared before the storage is looked up, so without a storage the list ends up empty and not
  // outdated.
  m_groupNames.RemoveAll();
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  if (pStorage == nullptr) return FALSE;
  CFpmDataLockScope treeLock;
  for (int i = 0; i < pStorage->GetGroupCount(); ++i) m_groupNames.AddTail(pStorage->GetGroup(i)->GetName());
  return TRUE;
}

CSyncMapScheduleDayParams* CFpmCalendarData::FindMonth(const CLTime& date) const {
  CSyncMapScheduleDayParams* pMonth = nullptr;
  if (m_pMonths == nullptr || !m_pMonths->Lookup(MonthKey(date), pMonth)) return nullptr;
  return pMonth;
}

// Returns the existing day or enters a new one, which then belongs to the month map and is freed
// by its DeleteAll.
CScheduleDayParam* CFpmCalendarData::DayOf(CSyncMapScheduleDayParams& month, const CLTime& date) {
  CScheduleDayParam* pDay = nullptr;
  if (month.Lookup(DayKey(date), pDay) && pDay != nullptr) return pDay;
  CLTime midnight = date;
  midnight.SetToMidnight(-1);
  pDay = new CScheduleDayParam(m_pProjekt, midnight);
  month.SetAt(DayKey(date), pDay);
  return pDay;
}

// Visits only days already in the cache and creates none; without a month map it does nothing.
template <class Visit>
void CFpmCalendarData::ForEachDay(Visit visit) const {
  if (m_pMonths == nullptr) return;
  for (CSyncMapScheduleDayParams* pMonth : ValuesOf(*m_pMonths)) {
    for (CScheduleDayParam* pDay : ValuesOf(*pMonth)) visit(*pDay);
  }
}

// Fails for a month that is not cached; a missing day in a cached month is created.
BOOL CFpmCalendarData::AddDate(const CLTime& date, CFahrplan* pFahrplan, WORD wKind) {
  CSyncMapScheduleDayParams* pMonth = FindMonth(date);
  if (pMonth == nullptr || pFahrplan == nullptr) return FALSE;
  return DayOf(*pMonth, date)->AddEntry(wKind, pFahrplan);
}

BOOL CFpmCalendarData::RemoveDate(const CLTime& date, const CString& strPath) {
  CSyncMapScheduleDayParams* pMonth = FindMonth(date);
  CScheduleDayParam* pDay = nullptr;
  if (pMonth == nullptr || !pMonth->Lookup(DayKey(date), pDay) || pDay == nullptr) return FALSE;
  CScheduleType* pEntry = nullptr;
  if (!pDay->FindEntry(strPath, pEntry)) return FALSE;
  return pDay->RemoveEntry(strPath, TRUE);
}

// Goes through every date of the cached months, creating the matching days that are missing. With
// no months or no schedule there is nothing to do, which counts as success.
BOOL CFpmCalendarData::AddWeekday(int nWeekday, CFahrplan* pFahrplan) {
  if (m_pMonths == nullptr || pFahrplan == nullptr) return TRUE;
  std::vector<std::pair<DWORD, CSyncMapScheduleDayParams*>> months;
  for (POSITION pos = m_pMonths->GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    CSyncMapScheduleDayParams* pMonth = nullptr;
    m_pMonths->GetNextAssoc(pos, dwKey, pMonth);
    if (pMonth != nullptr) months.emplace_back(dwKey, pMonth);
  }
  for (const auto& [dwKey, pMonth] : months) {
    const CLTime first(static_cast<LONGLONG>(dwKey), -1);
    // Ends when the month changes, so months of any length work: from 1 February of a leap year it
    // runs 29 times and stops at 1 March.
    for (CLTime day = first; day.GetMonth() == first.GetMonth(); day.AddDays(1, -1)) {
      if (day.GetDayOfWeek() == nWeekday) DayOf(*pMonth, day)->AddEntry(kWeekday, pFahrplan);
    }
  }
  return TRUE;
}

BOOL CFpmCalendarData::RemoveWeekday(int nWeekday, const CString& strPath) {
  BOOL bResult = FALSE;
  ForEachDay([&](CScheduleDayParam& day) {
    if (day.GetDate().GetDayOfWeek() == nWeekday) bResult = day.RemoveEntry(strPath, FALSE);
  });
  return bResult;
}

BOOL CFpmCalendarData::ForgetPathsContaining(const CString& strText) {
  ForEachDay([&](CScheduleDayParam& day) { day.RemoveEntriesContaining(strText); });
  return TRUE;
}

BOOL CFpmCalendarData::ForgetGroup(const CString& strGroup) {
  ForEachDay([&](CScheduleDayParam& day) { day.RemoveEntriesOfGroup(strGroup); });
  return TRUE;
}
