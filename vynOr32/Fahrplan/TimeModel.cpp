#include "vynor/Fahrplan/TimeModel.h"

#include <memory>

#include "qvtools/QV_Uuid.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FpmStorage.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/Fahrplan/TechGroup.h"

IMPLEMENT_SERIAL(CSchichtList, QV_VBABaseCmdTarget, 0)

namespace {
constexpr WORD kShiftListVersion = 1;
constexpr WORD kTimeModelVersion = 3;
}  // namespace

void CSchichtList::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) DeleteAll();
  QV_VbaObList::Serialize(ar);
  if (ar.IsStoring()) {
    ar << kShiftListVersion;
  } else {
    WORD wVersion = 0;
    ar >> wVersion;
  }
}

void CSchichtList::AttachOwner(CTimeModel* pModel) {
  CFpmContainerLock lock(&m_lock);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) GetNextShift(pos)->SetTimeModel(pModel);
}

void CSchichtList::CopyFrom(const CSchichtList& other) {
  if (&other == this) return;
  DeleteAll();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    const CSchicht* pShift = other.GetNextShift(pos);
    auto* pCopy = new CSchicht(pShift->m_pProjekt);
    pCopy->Assign(*pShift);
    AddTail(pCopy);
  }
}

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
  if (pOther == nullptr || pOther == this) return;
  CFPMBaseOb::Assign(*pOther);
  ModelValue = pOther->ModelValue;
  m_strParentName = pOther->m_strParentName;
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  if (pOther->m_pShifts != nullptr) m_pShifts->CopyFrom(*pOther->m_pShifts);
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
    if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
    m_pShifts->Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wVersion = 0;
  ar >> wVersion;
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
    RenewGuid();
  }
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  m_pShifts->Serialize(ar);
  m_pShifts->AttachOwner(this);
}

namespace {
constexpr LONGLONG kGap = 300;

// "<prefix> n" with the first n that the test finds free.
template <class Taken>
CString FirstFreeName(LPCWSTR pszPrefix, Taken taken) {
  CString strName;
  for (int n = 1;; ++n) {
    strName.Format(u"%s %d", pszPrefix, n);
    if (!taken(strName)) return strName;
  }
}

DWORD NewId(CProjekt* pProjekt) {
  CFpmBaseStorage* pStorage = FpmStorageOf(pProjekt);
  return pStorage != nullptr ? pStorage->NewObjectId() : 0;
}
}  // namespace

CTechGroup* CTimeModel::GetGroup() const {
  CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt);
  return pStorage != nullptr ? pStorage->FindTechGroup(m_strParentName, 1) : nullptr;
}

BOOL CTimeModel::AddShift(CSchicht* pShift) {
  if (m_pShifts == nullptr) m_pShifts = new CSchichtList;
  if (m_pShifts->FindByName(pShift->GetName()) != nullptr) return FALSE;
  pShift->Id = NewId(m_pProjekt);
  pShift->SetTimeModel(this);
  m_pShifts->AddTail(pShift);
  return TRUE;
}

CSchicht* CTimeModel::CreateShift() {
  const CTechGroup* pGroup = GetGroup();
  if (pGroup == nullptr) return nullptr;
  LONGLONG start = pGroup->GetCycleStartSeconds();
  LONGLONG end = pGroup->GetCycleEndSeconds();
  if (m_pShifts != nullptr && !m_pShifts->IsEmpty()) {
    const auto* pLast = static_cast<const CSchicht*>(m_pShifts->GetAt(m_pShifts->FindIndex(m_pShifts->GetCount() - 1)));
    const LONGLONG duration = pLast->GetEnd().GetTime() - pLast->GetStart().GetTime();
    start = pLast->GetEnd().GetTime() + kGap;
    end = start + duration;
  }
  auto pShift = std::make_unique<CSchicht>(m_pProjekt);
  pShift->SetTime(CLTime(start, -1));
  pShift->SetEnd(CLTime(end, -1));
  pShift->SetName(FirstFreeName(u"Shift", [this](const CString& strName) {
    return m_pShifts != nullptr && m_pShifts->FindByName(strName) != nullptr;
  }));
  if (!AddShift(pShift.get())) return nullptr;
  return pShift.release();
}
