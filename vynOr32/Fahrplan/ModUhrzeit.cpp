#include "vynor/Fahrplan/ModUhrzeit.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Fahrplan/FpmStorage.h"
#include "vynor/Fahrplan/FpmSync.h"

namespace {
constexpr WORD kBreakSubVersion = 5;
constexpr WORD kBreakOldSubVersion = 3;
// From this sub-version on the record holds the equipment-group links.
constexpr WORD kGroupsSubVersion = 4;
constexpr WORD kShiftVersion = 2;
}  // namespace

IMPLEMENT_SERIAL(CMODUhrzeit, QV_VBABaseCmdTarget, VERSIONABLE_SCHEMA | 0)

CMODUhrzeit::CMODUhrzeit() = default;

CMODUhrzeit::CMODUhrzeit(CProjekt* pProjekt) : CFPUhrzeitBase(pProjekt) {}

void CMODUhrzeit::Serialize(CArchive& ar) {
  CFPUhrzeitBase::Serialize(ar);
  QV_CVersion version(kBreakSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    const bool bTagged = version.IstVersion(QV_VERSION_CURRENT, kBreakSubVersion);
    ar << (bTagged ? kBreakSubVersion : kBreakOldSubVersion);
    if (bTagged) version.Serialize(ar);
    ar << m_end << m_strRemark << m_strName;
    if (version.IstVersion(QV_VERSION_CURRENT, kGroupsSubVersion)) m_groups.Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wLocal = 0;
  ar >> wLocal;
  if (wLocal < kBreakSubVersion) {
    version.SetVersion(QV_VERSION_CURRENT, wLocal);
  } else {
    version.Serialize(ar);
  }
  if (wLocal < 2) {
    DWORD dwEndSeconds = 0;
    ar >> m_strName >> dwEndSeconds;
    m_end = CLTime(static_cast<LONGLONG>(dwEndSeconds), -1);
  } else {
    ar >> m_end;
  }
  ar >> m_strRemark;
  if (wLocal >= 3) ar >> m_strName;
  if (version.IstVersion(QV_VERSION_CURRENT, kGroupsSubVersion)) {
    m_groups.DeleteAll();
    m_groups.Serialize(ar);
  }
}

void CMODUhrzeit::Assign(const CMODUhrzeit& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  Time = other.Time;
  m_strName = other.m_strName;
  m_strRemark = other.m_strRemark;
  Id = other.Id;
  Level = other.Level;
  m_end = other.m_end;
  m_pOwner = other.m_pOwner;
  Guid = other.Guid;
  m_groups.CopyFrom(other.m_groups);
}

BOOL CMODUhrzeit::SetName(const CString& strName) {
  if (strName == m_strName) return FALSE;
  m_strName = strName;
  return TRUE;
}

IMPLEMENT_SERIAL(CMODUhrzeitList, QV_VBABaseCmdTarget, 0)

void CMODUhrzeitList::CopyFrom(const CMODUhrzeitList& other) {
  if (&other == this) return;
  DeleteAll();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    const CMODUhrzeit* pBreak = other.GetNextBreak(pos);
    auto* pCopy = new CMODUhrzeit(pBreak->m_pProjekt);
    pCopy->Assign(*pBreak);
    AddTail(pCopy);
  }
}

void CMODUhrzeitList::SetOwner(CMODUhrzeit* pShift) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNextBreak(pos)->SetOwner(pShift);
}

void CMODUhrzeitList::SortByStart() {
  std::vector<CMODUhrzeit*> breaks;
  while (!IsEmpty()) breaks.push_back(static_cast<CMODUhrzeit*>(RemoveHead()));
  std::stable_sort(breaks.begin(), breaks.end(), [](const CMODUhrzeit* a, const CMODUhrzeit* b) {
    return a->GetStart().GetTime() < b->GetStart().GetTime();
  });
  for (CMODUhrzeit* pBreak : breaks) AddTail(pBreak);
}

IMPLEMENT_SERIAL(CSchicht, QV_VBABaseCmdTarget, VERSIONABLE_SCHEMA | 0)

CSchicht::CSchicht(CProjekt* pProjekt) : CMODUhrzeit(pProjekt), m_pBreaks(new CMODUhrzeitList) { Id = 0xFFFFFFFF; }

void CSchicht::Serialize(CArchive& ar) {
  CMODUhrzeit::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kShiftVersion << static_cast<const CObject*>(m_pBreaks) << Reserve;
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion;
  CObject* pBreaks = ar.ReadObject(RUNTIME_CLASS(CMODUhrzeitList));
  delete m_pBreaks;
  m_pBreaks = static_cast<CMODUhrzeitList*>(pBreaks);
  if (wVersion >= 2) ar >> Reserve;
}

void CSchicht::Assign(const CSchicht& other) {
  if (&other == this) return;
  CMODUhrzeit::Assign(other);
  m_pTimeModel = other.m_pTimeModel;
  Reserve = other.Reserve;
  if (other.m_pBreaks == nullptr) {
    delete m_pBreaks;
    m_pBreaks = nullptr;
    return;
  }
  if (m_pBreaks == nullptr) m_pBreaks = new CMODUhrzeitList;
  m_pBreaks->CopyFrom(*other.m_pBreaks);
  m_pBreaks->SetOwner(this);
}

template <class Test>
CMODUhrzeit* CSchicht::FindBreakIf(Test test) const {
  if (m_pBreaks == nullptr) return nullptr;
  CFpmDataLockScope lock;
  for (POSITION pos = m_pBreaks->GetHeadPosition(); pos != nullptr;) {
    CMODUhrzeit* pBreak = m_pBreaks->GetNextBreak(pos);
    if (test(*pBreak)) return pBreak;
  }
  return nullptr;
}

CMODUhrzeit* CSchicht::FindBreak(const CString& strName) const {
  return FindBreakIf([&](const CMODUhrzeit& pause) { return pause.GetName() == strName; });
}

CMODUhrzeit* CSchicht::FindBreakById(DWORD dwId) const {
  return FindBreakIf([&](const CMODUhrzeit& pause) { return pause.Id == dwId; });
}

CMODUhrzeit* CSchicht::FindBreakByGuid(const GUID& guid) const {
  return FindBreakIf([&](const CMODUhrzeit& pause) { return memcmp(&pause.Guid, &guid, sizeof guid) == 0; });
}

void CSchicht::SetTimeModel(CTimeModel* pModel) {
  m_pTimeModel = pModel;
  if (m_pBreaks != nullptr) m_pBreaks->SetOwner(this);
}

BOOL CSchicht::AddBreak(CMODUhrzeit* pBreak) {
  if (m_pBreaks == nullptr) m_pBreaks = new CMODUhrzeitList;
  if (FindBreak(pBreak->GetName()) != nullptr) return FALSE;
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  pBreak->Id = pStorage != nullptr ? pStorage->NewObjectId() : 0;
  pBreak->SetOwner(this);
  m_pBreaks->AddTail(pBreak);
  return TRUE;
}

CMODUhrzeit* CSchicht::CreateBreak() {
  constexpr LONGLONG kGap = 300;
  if (m_pBreaks == nullptr) m_pBreaks = new CMODUhrzeitList;
  auto pBreak = std::make_unique<CMODUhrzeit>(m_pProjekt);
  pBreak->Id = 0xFFFFFFFF;
  LONGLONG start = 0;
  LONGLONG end = 0;
  {
    CFpmDataLockScope treeLock;
    m_pBreaks->SortByStart();
    if (m_pBreaks->IsEmpty()) {
      start = GetStart().GetTime() + (GetEnd().GetTime() - GetStart().GetTime()) / 2;
      end = start + kGap;
    } else {
      const auto* pLast = static_cast<const CMODUhrzeit*>(m_pBreaks->GetAt(m_pBreaks->FindIndex(m_pBreaks->GetCount() - 1)));
      start = pLast->GetEnd().GetTime() + kGap;
      end = start + (pLast->GetEnd().GetTime() - pLast->GetStart().GetTime());
    }
  }
  pBreak->SetTime(CLTime(start, -1));
  pBreak->SetEnd(CLTime(end, -1));
  CString strName;
  for (int n = 1;; ++n) {
    strName.Format(u"Break %d", n);
    if (FindBreak(strName) == nullptr) break;
  }
  pBreak->SetName(strName);
  if (!AddBreak(pBreak.get())) return nullptr;
  return pBreak.release();
}
