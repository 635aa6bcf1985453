#include "vynor/Fahrplan/ProjektFPObject.h"

#include "qvtools/QV_Version.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_DYNAMIC(CProjektFPObjectBase, CProjektLinkBase)
IMPLEMENT_SERIAL(CProjektTechGroup, CProjektFPObjectBase, 0)
IMPLEMENT_SERIAL(CProjektFahrplan, CProjektFPObjectBase, 0)
IMPLEMENT_SERIAL(CProjektTimeModel, CProjektFPObjectBase, 0)
IMPLEMENT_SERIAL(CProjektUserEvent, CProjektFPObjectBase, 0)

namespace {

constexpr WORD kSubVersion = 1;

}  // namespace

CProjektFPObjectBase::CProjektFPObjectBase(CProjekt* pProjekt, const CString& strName, CProjekt* pLinked)
    : CProjektLinkBase(pProjekt, pLinked), m_strObjectName(strName) {}

CProjektFPObjectBase::CProjektFPObjectBase(CProjekt* pProjekt, const CString& strName, const GUID* pGuid)
    : CProjektLinkBase(pProjekt), m_strObjectName(strName) {
  SetGuid(pGuid);
}

CProjektFPObjectBase::CProjektFPObjectBase(const CProjektFPObjectBase& other) : CProjektLinkBase() { AssignLink(other); }

void CProjektFPObjectBase::Serialize(CArchive& ar) {
  CProjektLinkBase::Serialize(ar);
  QV_CVersion version(kSubVersion, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strObjectName;
  } else {
    ar >> m_strObjectName;
  }
}

BOOL CProjektFPObjectBase::GetLinkText(CString& strText) const {
  CString strPrefix;
  CProjektLinkBase::GetLinkText(strPrefix);
  strText.Format(u"%s#%s", static_cast<LPCWSTR>(strPrefix), static_cast<LPCWSTR>(m_strObjectName));
  return TRUE;
}

BOOL CProjektFPObjectBase::IsEqual(const CProjektFPObjectBase& other) const {
  return GetRuntimeClass() == other.GetRuntimeClass() && !GuidDiffers(GetGuid(), other.GetGuid()) &&
         m_strObjectName == other.m_strObjectName;
}

CProjektFPObjectBase* CProjektFPObjectBase::Clone() const {
  auto* pClone = static_cast<CProjektFPObjectBase*>(GetRuntimeClass()->CreateObject());
  if (pClone != nullptr) pClone->AssignLink(*this);
  return pClone;
}

void CProjektFPObjectBase::AssignLink(const CProjektFPObjectBase& other) {
  CProjektLinkBase::CopyFrom(other);
  if (&other != this) m_strObjectName = other.m_strObjectName;
}

CProjektFPObjectBase& CProjektFPObjectBase::operator=(const CProjektFPObjectBase& other) {
  AssignLink(other);
  return *this;
}

// A stored GUID other than the owner's names another loaded project.
CFPMBaseOb* CProjektFPObjectBase::GetLinkedObject() const {
  if (m_strObjectName.IsEmpty()) return nullptr;
  const GUID* pGuid = GetStoredGuid();
  CProjekt* pOwner = GetProjekt();
  if (pGuid != nullptr && (pOwner == nullptr || GuidDiffers(*pGuid, pOwner->GetGuid()))) {
    CFpmBaseStorage* pStorage = FpmStorageOf(GetProjektByGuid(pGuid));
    return pStorage != nullptr ? FindIn(*pStorage, FALSE) : nullptr;
  }
  CFpmBaseStorage* pStorage = FpmStorageOf(pOwner);
  return pStorage != nullptr ? FindIn(*pStorage, TRUE) : nullptr;
}

CFPMBaseOb* CProjektTechGroup::FindIn(CFpmBaseStorage& storage, BOOL) const {
  return storage.GetTechGroup(GetObjectName(), 1);
}

CFPMBaseOb* CProjektFahrplan::FindIn(CFpmBaseStorage& storage, BOOL bOwnProject) const {
  return storage.FindSchedule(GetObjectName(), bOwnProject ? 1 : 0);
}

CFPMBaseOb* CProjektTimeModel::FindIn(CFpmBaseStorage& storage, BOOL bOwnProject) const {
  return storage.FindTimeModel(GetObjectName(), bOwnProject ? 1 : 0);
}

CFPMBaseOb* CProjektUserEvent::FindIn(CFpmBaseStorage& storage, BOOL bOwnProject) const {
  return storage.GetUserEventByName(GetObjectName(), bOwnProject);
}
