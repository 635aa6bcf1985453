/*
 * Keeps the list of shifts that belongs to a time model, and loads, stores, copies, searches and
 * checks it. A model names its parent by text, so the storage and the group that sets the cycle
 * limits are looked up anew on each use. Name, count and time checks run over the list, partly
 * through the fpm_spans helpers, and treat a null list as one without shifts. Shifts point back to
 * their model, so after a list is copied or loaded the owner has to be attached again. New shifts
 * are laid out from the group's cycle or from the last shift.
 */
#include "vynor/Fahrplan/TimeModel.h"

#include <memory>

#include "FpmLog.h"
#include "qvtools/QV_Uuid.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/Fahrplan/ModUhrzeitSpans.h"
#include "vynor/Fahrplan/TechGroup.h"

IMPLEMENT_SERIAL(CSchichtList, QV_VBABaseCmdTarget, 0)

namespace {
// Written behind the list's elements, whereas the model writes its own version in front of its
// data.
constexpr WORD kShiftListVersion = 1;
constexpr WORD kTimeModelVersion = 3;
}  // namespace

void CSchichtList::Serialize(CArchive& ar) {
  // Loading begins with an emptied list, so shifts held before do not mix with those from the
  // archive.
  if (!ar.IsStoring()) DeleteAll();
  QV_VbaObList::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kShiftListVersion;
  } else {
    WORD wVersion = 0;
    // The value is not used, but the word must be consumed or whatever follows in the archive
    // would be read from the wrong position.
    ar >> wVersion;
  }
}

void CSchichtList::AttachOwner(CTimeModel* pModel) {
  CFpmContainerLock lock(&m_lock);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNextShift(pos)->SetTimeModel(pModel);
}

void CSchichtList::CopyFrom(const CSchichtList& other) {
  // Without this test DeleteAll would empty the source before anything was copied.
  if (&other == this) return;
  DeleteAll();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    const CSchicht* pShift = other.GetNextShift(pos);
    // Each copy is a new object made for the source shift's project. The back pointer to the model
    // is left to the caller, which runs AttachOwner afterwards.
    auto* pCopy = new CSchicht(pShift->m_pProjekt);
    pCopy->Assign(*pShift);
    AddTail(pCopy);
  }
}

// Takes no lock itself; CTimeModel::FindShiftById holds the data lock around the call. The first
// match in list order wins.
CSchicht* CSchichtList::FindById(DWORD dwId) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CSchicht* pShift = GetNextShift(pos);
    if (pShift->Id == dwId) return pShift;
  }
  return nullptr;
}

CSchicht* CSchichtList::FindByName(const CString& strName) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CSchicht* pShift = GetNextShift(pos);
    if (pShift->GetName() == strName) return pShift;
  }
  return nullptr;
}

IMPLEMENT_SERIAL(CTimeModel, QV_VBABaseCmdTarget, 0)

CTimeModel::CTimeModel(CProjekt* pProjekt, const CString& strParentName)
    : CFPMBaseOb(pProjekt), m_strParentName(strParentName), m_pShifts(new CSchichtList) {
  m_strName.LoadString(IDS_FPM_TIME_MODEL);
}

void CTimeModel::Assign(const CFPMBaseOb& base) {
  const auto* pOther = dynamic_cast<const CTimeModel*>(&base);
  // An object of another class, or the model itself, leaves everything unchanged.
  if (pOther == nullptr || pOther == this) return;
  CFPMBaseOb::Assign(*pOther);
  ModelValue = pOther->ModelValue;
  m_strParentName = pOther->m_strParentName;
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  if (pOther->m_pShifts != nullptr) m_pShifts->CopyFrom(*pOther->m_pShifts);
  // The copied shifts must point to this model and not to the one they were copied from.
  m_pShifts->AttachOwner(this);
}

BOOL CTimeModel::SetParentName(const CString& strParent) {
  m_strParentName = strParent;
  return TRUE;
}

void CTimeModel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kTimeModelVersion;
    CFPMBaseOb::Serialize(ar);
    ar << ModelValue << m_strParentName;
    WriteGuid(ar);
    // Loading reads a shift list unconditionally, so one is written even if the model had none.
    if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
    m_pShifts->Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wVersion = 0;
  ar >> wVersion;
  // Each version added a field, and the order of reading must follow the order of writing. A
  // version 1 archive, for example, yields the base data and ModelValue, no parent name, a renewed
  // GUID and then the shifts.
  if (wVersion >= 1) {
    CFPMBaseOb::Serialize(ar);
  } else {
    ar >> m_strName;
  }
  ar >> ModelValue;
  if (wVersion >= 2) ar >> m_strParentName;
  if (wVersion >= 3) {
    ReadGuid(ar);
  } else {
    // Archives before version 3 hold no GUID, so the model is given one here.
    RenewGuid();
  }
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  m_pShifts->Serialize(ar);
  m_pShifts->AttachOwner(this);
}

namespace {
// Seconds between the end of the last shift and the start of the one CreateShift appends, five
// minutes.
constexpr LONGLONG kGap = 300;
constexpr LONGLONG kSecondsPerDay = 86400;
}  // namespace

BOOL CTimeModel::MoveTo(const CString& strParent, const CString& strName, BOOL) {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  // Tested before name and parent are changed, so a model without storage stays as it was.
  if (pStorage == nullptr) return FALSE;
  SetName(strName);
  SetParentName(strParent);
  return pStorage->AddTimeModel(this, strParent);
}

BOOL CTimeModel::ReplaceTemporaryIds(CFpmBaseStorage& source) {
  CFpmDataLockScope treeLock;
  // With a null list GetFirstShiftPosition returns null, so m_pShifts is not dereferenced. That
  // call enters the same lock scope again, which therefore has to allow nesting.
  for (POSITION pos = GetFirstShiftPosition(); pos != nullptr;) m_pShifts->GetNextShift(pos)->ReplaceTemporaryIds(source);
  AttachShifts();
  return TRUE;
}

void CTimeModel::AttachShifts() {
  if (m_pShifts != nullptr) m_pShifts->AttachOwner(this);
}

WORD CTimeModel::IsOnDay(DATE date) const {
  CLTime day;
  if (!DateToTime(date, day)) return CFahrplan::kLinkUnused;
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  CTechGroup* pGroup = pStorage != nullptr ? pStorage->GetTechGroup(m_strParentName, 0) : nullptr;
  if (pGroup == nullptr) return CFahrplan::kLinkUnused;
  BOOL bDefault = FALSE;
  // The group decides which model applies to the day; a model it did not pick is reported as
  // unused.
  if (pGroup->GetModelForDay(day, &bDefault) != this) return CFahrplan::kLinkUnused;
  // The default flag is tested before the holiday, so a model picked as default on a holiday still
  // gives kLinkDefaultDay.
  if (bDefault) return CFahrplan::kLinkDefaultDay;
  return pStorage->IsHoliday(day) ? CFahrplan::kLinkDefaultHDay : CFahrplan::kLinkExecute;
}

BOOL CTimeModel::GetShiftNames(CStringList& names) const {
  // Without a list nothing is added, and the result tells whether the caller's list already held
  // names.
  return m_pShifts != nullptr ? fpm_spans::CollectNames(*m_pShifts, names) : !names.IsEmpty();
}

CSchicht* CTimeModel::FindShiftByGuid(const GUID& guid) const {
  if (m_pShifts == nullptr) return nullptr;
  // The helper works on the base type CMODUhrzeit; the cast back relies on the list holding
  // nothing but CSchicht objects.
  return static_cast<CSchicht*>(fpm_spans::FindIf(
      *m_pShifts, [&](const CMODUhrzeit& shift) { return memcmp(&shift.Guid, &guid, sizeof guid) == 0; }));
}

// The lock covers the search and not the use of the result. The shift stays in the list, so the
// pointer ends with its deletion.
CSchicht* CTimeModel::FindShiftById(DWORD dwId) const {
  CFpmDataLockScope treeLock;
  return m_pShifts != nullptr ? m_pShifts->FindById(dwId) : nullptr;
}

CSchicht* CTimeModel::FindShift(const CString& strName) const {
  CFpmDataLockScope treeLock;
  return m_pShifts != nullptr ? m_pShifts->FindByName(strName) : nullptr;
}

BOOL CTimeModel::RenameShift(const CString& strOld, const CString& strNew) {
  // The new name is tested against all shifts including the one being renamed, so renaming "A" to
  // "A" returns FALSE.
  if (FindShift(strNew) != nullptr) return FALSE;
  CSchicht* pShift = FindShift(strOld);
  return pShift != nullptr && pShift->SetName(strNew);
}

BOOL CTimeModel::DeleteShiftById(DWORD dwId) {
  return m_pShifts != nullptr && fpm_spans::DeleteIf(*m_pShifts, [&](const CMODUhrzeit& shift) { return shift.Id == dwId; });
}

BOOL CTimeModel::DeleteShift(const CString& strName) {
  return m_pShifts != nullptr &&
         fpm_spans::DeleteIf(*m_pShifts, [&](const CMODUhrzeit& shift) { return shift.GetName() == strName; });
}

POSITION CTimeModel::GetFirstShiftPosition() const {
  CFpmDataLockScope treeLock;
  return m_pShifts != nullptr ? m_pShifts->GetHeadPosition() : nullptr;
}

BOOL CTimeModel::GetFirstShift(POSITION& pos, DWORD& dwId, CSchicht*& pShift) const {
  pos = GetFirstShiftPosition();
  return GetNextShift(pos, dwId, pShift);
}

BOOL CTimeModel::GetNextShift(POSITION& pos, DWORD& dwId, CSchicht*& pShift) const {
  CMODUhrzeit* pSpan = nullptr;
  const BOOL bFound = fpm_spans::GetNext(m_pShifts, pos, dwId, pSpan);
  // pShift is set on every call and becomes null when nothing was found or the entry is no
  // CSchicht; the result is TRUE only with a usable pointer.
  pShift = dynamic_cast<CSchicht*>(pSpan);
  return bFound && pShift != nullptr;
}

BOOL CTimeModel::GetLastShift(POSITION& pos, DWORD& dwId, CSchicht*& pShift) const {
  CFpmDataLockScope treeLock;
  pos = m_pShifts != nullptr ? m_pShifts->GetTailPosition() : nullptr;
  // The step runs on a copy, so the caller's pos stays at the tail.
  POSITION at = pos;
  return GetNextShift(at, dwId, pShift);
}

BOOL CTimeModel::IsShiftListEmpty() const { return GetShiftCount() == 0; }

INT_PTR CTimeModel::GetShiftCount() const {
  CFpmDataLockScope treeLock;
  return m_pShifts != nullptr ? m_pShifts->GetCount() : 0;
}

INT_PTR CTimeModel::CountShiftEntries() const {
  CFpmDataLockScope treeLock;
  INT_PTR nCount = 0;
  // Counts a shift and its breaks as separate entries: two shifts with one and two breaks give 2 +
  // 3 = 5.
  for (POSITION pos = GetFirstShiftPosition(); pos != nullptr;) nCount += 1 + m_pShifts->GetNextShift(pos)->GetBreakCount();
  return nCount;
}

BOOL CTimeModel::IsShiftNameFree(const CString& strName, DWORD dwId) const {
  return m_pShifts == nullptr || fpm_spans::IsNameFree(*m_pShifts, strName, dwId);
}

BOOL CTimeModel::CheckShiftStart(const CLTime& time, DWORD dwId, CString& strMessage) const {
  return m_pShifts == nullptr || fpm_spans::CheckTime(*m_pShifts, time.GetTime(), dwId, TRUE, strMessage);
}

BOOL CTimeModel::CheckShiftEnd(const CLTime& time, DWORD dwId, CString& strMessage) const {
  return m_pShifts == nullptr || fpm_spans::CheckTime(*m_pShifts, time.GetTime(), dwId, FALSE, strMessage);
}

BOOL CTimeModel::ValidateShiftStart(DATE date, DWORD dwId, CString& strMessage) const {
  return ValidateShiftTime(date, dwId, TRUE, strMessage);
}

BOOL CTimeModel::ValidateShiftEnd(DATE date, DWORD dwId, CString& strMessage) const {
  return ValidateShiftTime(date, dwId, FALSE, strMessage);
}

BOOL CTimeModel::ValidateShiftTime(DATE date, DWORD dwId, BOOL bStart, CString& strMessage) const {
  CLTime time = fpm_spans::ReferenceDayTime(date);
  // Must come before the shift check, because it may move the time to the next day and the check
  // needs the moved value.
  if (!CheckInCycle(time, strMessage)) return FALSE;
  return bStart ? CheckShiftStart(time, dwId, strMessage) : CheckShiftEnd(time, dwId, strMessage);
}

BOOL CTimeModel::CheckInCycle(CLTime& time, CString& strMessage) const {
  const CTechGroup* pGroup = GetGroup();
  if (pGroup == nullptr) return FALSE;
  const LONGLONG start = pGroup->GetCycleStartSeconds();
  const LONGLONG end = pGroup->GetCycleEndSeconds();
  // A time of day before the cycle's start belongs to the following day. With a cycle from 21600
  // to 108000, 02:00 is 7200, becomes 93600 and so lies inside. Both limits count as inside.
  if (time.GetDayTime() < start % kSecondsPerDay) time = CLTime(time.GetDayTime() + kSecondsPerDay, -1);
  if (start <= time.GetTime() && time.GetTime() <= end) return TRUE;
  CString strFormat, strFullName;
  strFormat.LoadString(IDS_FPM_SHIFT_OUTSIDE_CYCLE);
  GetFullName(strFullName);
  strMessage.Format(strFormat, static_cast<LPCWSTR>(strFullName),
                    static_cast<LPCWSTR>(fpm_spans::DayTimeText(CLTime(start, -1))),
                    static_cast<LPCWSTR>(fpm_spans::DayTimeText(CLTime(end, -1))));
  return FALSE;
}

CTechGroup* CTimeModel::GetGroup() const {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  return pStorage != nullptr ? pStorage->GetTechGroup(m_strParentName, 1) : nullptr;
}

void CTimeModel::AppendDiagText(CString& strText) const {
  CString strPart;
  // The resource text needs two string placeholders, parent name first and model name second.
  strPart.Format(fpm_log::Text(IDS_FPM_MODEL_DESCRIPTION), static_cast<LPCWSTR>(m_strParentName),
                 static_cast<LPCWSTR>(m_strName));
  strText += strPart;
}

BOOL CTimeModel::AddShift(CSchicht* pShift) {
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  // Refused before the shift is touched: on FALSE the caller still owns it, on TRUE the list holds
  // it. pShift must not be null.
  if (m_pShifts->FindByName(pShift->GetName()) != nullptr) return FALSE;
  pShift->Id = fpm_spans::NewObjectId(m_pProjekt);
  pShift->SetTimeModel(this);
  m_pShifts->AddTail(pShift);
  return TRUE;
}

CSchicht* CTimeModel::CreateShift() {
  const CTechGroup* pGroup = GetGroup();
  if (pGroup == nullptr) return nullptr;
  // The first shift fills the whole cycle.
  LONGLONG start = pGroup->GetCycleStartSeconds();
  LONGLONG end = pGroup->GetCycleEndSeconds();
  if (m_pShifts != nullptr && !m_pShifts->IsEmpty()) {
    const auto* pLast = static_cast<const CSchicht*>(m_pShifts->GetAt(m_pShifts->FindIndex(m_pShifts->GetCount() - 1)));
    // A further shift repeats the length of the list's last entry after the gap. If that runs from
    // 21600 to 50400, the length is 28800 and the new one runs from 50700 to 79500.
    const LONGLONG duration = pLast->GetEnd().GetTime() - pLast->GetStart().GetTime();
    start = pLast->GetEnd().GetTime() + kGap;
    end = start + duration;
  }
  auto pShift = std::make_unique<CSchicht>(m_pProjekt);
  pShift->SetTime(CLTime(start, -1));
  pShift->SetEnd(CLTime(end, -1));
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  pShift->SetName(fpm_spans::FirstFreeName(*m_pShifts, u"Shift"));
  // The unique_ptr frees the shift if it is refused; ownership is released only once the list
  // holds it.
  if (!AddShift(pShift.get())) return nullptr;
  return pShift.release();
}
