#include "vynor/Fahrplan/ListenOb.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/DizTreeItem.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPFeiertag.h"
#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/Profil.h"
#include "vynor/Fahrplan/TechGroup.h"

IMPLEMENT_DYNAMIC(CFPMNamedObList, QV_VbaObList)
IMPLEMENT_SERIAL(CTechGroupList, CCmdTarget, 0)
IMPLEMENT_SERIAL(CProfilListe, CCmdTarget, 0)
IMPLEMENT_SERIAL(CFPObjektListe, CCmdTarget, 0)
IMPLEMENT_SERIAL(CFPMapUserEvent, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CSyncMapDWORD2Feiertag, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CUpdateOb, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CUpdateSb2Srv, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr WORD kListVersion = 0;
constexpr WORD kUserEventMapVersion = 1;
constexpr WORD kHolidayMapVersion = 1;
constexpr WORD kUpdateVersion = 2;
// From this version on a change set carries the change number and text.
constexpr WORD kUpdateChangeVersion = 2;
constexpr WORD kSb2SrvVersion = 1;
// The smallest entry of a change set: its presence flag.
constexpr ULONGLONG kSmallestUpdateEntry = 4;
// The smallest holiday entry: the key and a null object tag.
constexpr ULONGLONG kSmallestHolidayEntry = 6;

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

void SerializeFpmListVersion(CArchive& ar, WORD wVersion) {
  if (ar.IsStoring()) {
    ar << wVersion;
  } else {
    WORD wRead = 0;
    ar >> wRead;
  }
}

CFPMNamedObList::CFPMNamedObList(CProjekt* pProjekt, const CRuntimeClass* pElementClass) : m_pProjekt(pProjekt) {
  SetElementClass(pElementClass);
}

void CFPMNamedObList::Serialize(CArchive& ar) {
  if (ar.IsLoading()) m_pProjekt = ContextProjekt(ar);
  QV_VbaObList::Serialize(ar);
  SerializeFpmListVersion(ar, kListVersion);
}

POSITION CFPMNamedObList::FindPosByName(const CString& strName) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    const auto* pObject = static_cast<const CFPMBaseOb*>(GetNext(pos));
    if (pObject != nullptr && pObject->GetName() == strName) return current;
  }
  return nullptr;
}

CTechGroupList::CTechGroupList(CProjekt* pProjekt) : CFPMNamedObList(pProjekt, RUNTIME_CLASS(CTechGroup)) {}

CTechGroup* CTechGroupList::GetNextGroup(POSITION& pos) const { return static_cast<CTechGroup*>(GetNext(pos)); }

void CTechGroupList::RebuildTimes() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (CTechGroup* pGroup = GetNextGroup(pos)) pGroup->OnAfterLoad();
  }
}

CTechGroup* CTechGroupList::FindByName(const CString& strName) {
  if (strName.IsEmpty()) return nullptr;
  CFpmContainerLock lock(&GetLock());
  const POSITION pos = FindPosByName(strName);
  return pos != nullptr ? static_cast<CTechGroup*>(GetAt(pos)) : nullptr;
}

CTechGroup* CTechGroupList::FindByGuid(const GUID& guid) {
  CFpmContainerLock lock(&GetLock());
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CTechGroup* pGroup = GetNextGroup(pos);
    if (pGroup != nullptr && pGroup->GetGuid() == guid) return pGroup;
  }
  return nullptr;
}

CTechGroupList& CTechGroupList::Copy(CTechGroupList& source) {
  if (&source == this) return *this;
  // The groups' copies take the scheduler lock, which comes before any list's.
  CFpmDataLockScope treeLock;
  CFpmContainerLock sourceLock(&source.GetLock());
  CFpmContainerLock ownLock(&GetLock());
  SetProjekt(source.GetProjekt());
  DeleteAll();
  Text = source.Text;
  Value = source.Value;
  for (POSITION pos = source.GetHeadPosition(); pos != nullptr;) {
    const CTechGroup* pSource = source.GetNextGroup(pos);
    if (pSource == nullptr) continue;
    auto pCopy = std::make_unique<CTechGroup>(GetProjekt());
    pCopy->Assign(*pSource);
    AddTail(pCopy.release());
  }
  return *this;
}

BOOL CTechGroupList::RenumberUserEvent(WORD wOld, WORD wNew) {
  CFpmDataLockScope treeLock;
  BOOL bChanged = FALSE;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CTechGroup* pGroup = GetNextGroup(pos);
    if (pGroup != nullptr && pGroup->ReplaceUserEventId(wOld, wNew)) bChanged = TRUE;
  }
  return bChanged;
}

void CTechGroupList::CollectReferencing(const CRuntimeClass* pClass, CObList& schedules) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (CTechGroup* pGroup = GetNextGroup(pos)) pGroup->CollectReferencing(pClass, schedules);
  }
}

void CSortListGroupNames::Sort(int nMode, BOOL bAscending) {
  if (nMode != 0) return;
  CFpmDataLockScope treeLock;
  std::vector<CObject*> items;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) items.push_back(GetNext(pos));
  auto name = [](const CObject* pItem) {
    return pItem != nullptr ? static_cast<const QV_CDizTreeItem*>(pItem)->GetName() : CString();
  };
  std::stable_sort(items.begin(), items.end(), [&](const CObject* pA, const CObject* pB) {
    if (pA == nullptr || pB == nullptr) return false;
    return bAscending ? name(pA).CompareNoCase(name(pB)) < 0 : name(pB).CompareNoCase(name(pA)) < 0;
  });
  RemoveAll();
  for (CObject* pItem : items) AddTail(pItem);
}

CProfilListe::CProfilListe(CProjekt* pProjekt, DWORD dwValue) : CFPMNamedObList(pProjekt, RUNTIME_CLASS(CProfil)) {
  Value = dwValue;
}

CProfil* CProfilListe::FindByName(const CString& strName) const {
  const POSITION pos = FindPosByName(strName);
  return pos != nullptr ? static_cast<CProfil*>(GetAt(pos)) : nullptr;
}

CFPObjektListe::CFPObjektListe(CProjekt* pProjekt) : m_pProjekt(pProjekt) { SetElementClass(RUNTIME_CLASS(CFPObjekt)); }

void CFPObjektListe::Serialize(CArchive& ar) {
  if (ar.IsLoading()) m_pProjekt = ContextProjekt(ar);
  QV_VbaObList::Serialize(ar);
  SerializeFpmListVersion(ar, kListVersion);
}

void CFPMapUserEvent::Serialize(CArchive& ar) {
  CFpmContainerLock lock(&GetLock());
  SerializeFpmListVersion(ar, kUserEventMapVersion);
  SerializeMap(ar, RUNTIME_CLASS(CFPUserEvent));
}

BOOL CFPMapUserEvent::AddWithNewNumber(CFPUserEvent* pEvent, BOOL bMarked, CFPMapUserEvent* pAlsoFreeIn) {
  if (pEvent == nullptr) return FALSE;
  CFpmContainerLock lock(&GetLock());
  WORD wCandidate = static_cast<WORD>(GetCount() + 1);
  if (bMarked) wCandidate |= kMarkedNumber;
  for (DWORD n = 0; n < 0x8000; ++n, ++wCandidate) {
    CObject* pHeld = nullptr;
    if (wCandidate == 0 || Lookup(wCandidate, pHeld)) continue;
    if (pAlsoFreeIn != nullptr && pAlsoFreeIn != this && pAlsoFreeIn->FindByNumber(wCandidate) != nullptr) continue;
    pEvent->SetEventId(wCandidate);
    SetAt(wCandidate, pEvent);
    return TRUE;
  }
  return FALSE;
}

CFPMapUserEvent& CFPMapUserEvent::Copy(CFPMapUserEvent& source) {
  if (&source == this) return *this;
  CFpmContainerLock lock(&GetLock());
  DeleteAll();
  for (POSITION pos = source.GetStartPosition(); pos != nullptr;) {
    WORD wNumber = 0;
    CObject* pSource = nullptr;
    source.GetNextAssoc(pos, wNumber, pSource);
    if (pSource == nullptr) continue;
    auto pCopy = std::make_unique<CFPUserEvent>(GetProjekt());
    *pCopy = *static_cast<const CFPUserEvent*>(pSource);
    pCopy->SetProjekt(GetProjekt());
    SetAt(wNumber, pCopy.release());
  }
  return *this;
}

CFPUserEvent* CFPMapUserEvent::FindByGuid(const GUID& guid) {
  CFpmContainerLock lock(&GetLock());
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    WORD wNumber = 0;
    CObject* pEvent = nullptr;
    GetNextAssoc(pos, wNumber, pEvent);
    if (pEvent != nullptr && static_cast<CFPUserEvent*>(pEvent)->GetGuid() == guid) return static_cast<CFPUserEvent*>(pEvent);
  }
  return nullptr;
}

CFPUserEvent* CFPMapUserEvent::FindByName(const CString& strName) {
  CFpmContainerLock lock(&GetLock());
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    WORD wNumber = 0;
    CObject* pEvent = nullptr;
    GetNextAssoc(pos, wNumber, pEvent);
    if (pEvent != nullptr && static_cast<CFPUserEvent*>(pEvent)->GetName() == strName) return static_cast<CFPUserEvent*>(pEvent);
  }
  return nullptr;
}

CFPUserEvent* CFPMapUserEvent::FindByNumber(WORD wNumber) {
  CObject* pEvent = nullptr;
  return Lookup(wNumber, pEvent) ? static_cast<CFPUserEvent*>(pEvent) : nullptr;
}

void CFPMapUserEvent::ClearTriggers() {
  CFpmContainerLock lock(&GetLock());
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    WORD wNumber = 0;
    CObject* pEvent = nullptr;
    GetNextAssoc(pos, wNumber, pEvent);
    if (pEvent != nullptr) static_cast<CFPUserEvent*>(pEvent)->ClearTriggers();
  }
}

CSyncMapDWORD2Feiertag::~CSyncMapDWORD2Feiertag() = default;

void CSyncMapDWORD2Feiertag::Serialize(CArchive& ar) {
  SerializeObjects(ar, kHolidayMapVersion, kSmallestHolidayEntry);
}

CUpdateOb::CUpdateOb(CProjekt* pProjekt) : m_groups(pProjekt), m_userEvents(pProjekt) {}

CUpdateOb::~CUpdateOb() { DeleteContents(); }

void CUpdateOb::SetSettings(CEinstellungen* pSettings) {
  if (pSettings == m_pSettings) return;
  delete m_pSettings;
  m_pSettings = pSettings;
}

void CUpdateOb::DeleteContents() {
  m_groups.DeleteAll();
  m_userEvents.DeleteAll();
  SetSettings(nullptr);
}

BOOL CUpdateOb::IsEmpty() { return m_userEvents.IsEmpty() && m_groups.IsEmpty() && m_pSettings == nullptr; }

CUpdateOb& CUpdateOb::Assign(CUpdateOb& source) {
  if (&source == this) return *this;
  ChangeNumber = source.ChangeNumber;
  ChangeText = source.ChangeText;
  HolidayCountry = source.HolidayCountry;
  HolidayCountryName = source.HolidayCountryName;
  m_groups.Copy(source.m_groups);
  m_userEvents.Copy(source.m_userEvents);
  SetSettings(source.m_pSettings != nullptr ? new CEinstellungen(*source.m_pSettings) : nullptr);
  return *this;
}

void CUpdateOb::PassToGroups(CFpmBaseStorage& storage) {
  CFpmDataLockScope treeLock;
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    if (CTechGroup* pGroup = m_groups.GetNextGroup(pos)) pGroup->ReplaceTemporaryIdsOfChildren(storage);
  }
}

void CUpdateOb::StoreGroups(CArchive& ar) {
  ar << static_cast<LONG>(m_groups.GetCount());
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    const CTechGroup* pGroup = m_groups.GetNextGroup(pos);
    if (pGroup != nullptr && pGroup->IsModified()) {
      ar << static_cast<LONG>(1) << static_cast<const CObject*>(pGroup);
    } else {
      ar << static_cast<LONG>(0);
    }
  }
}

void CUpdateOb::StoreUserEvents(CArchive& ar) {
  CFpmContainerLock lock(&m_userEvents.GetLock());
  ar << static_cast<LONG>(m_userEvents.GetCount());
  for (POSITION pos = m_userEvents.GetStartPosition(); pos != nullptr;) {
    WORD wNumber = 0;
    CObject* pEvent = nullptr;
    m_userEvents.GetNextAssoc(pos, wNumber, pEvent);
    if (pEvent != nullptr && static_cast<const CFPUserEvent*>(pEvent)->IsModified()) {
      ar << static_cast<LONG>(1) << static_cast<const CObject*>(pEvent) << wNumber;
    } else {
      ar << static_cast<LONG>(0);
    }
  }
}

void CUpdateOb::LoadGroups(CArchive& ar) {
  LONG lCount = 0;
  ar >> lCount;
  if (lCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar.RequireBytes(static_cast<ULONGLONG>(lCount) * kSmallestUpdateEntry);
  for (LONG n = 0; n < lCount; ++n) {
    LONG lPresent = 0;
    ar >> lPresent;
    if (lPresent == 0) continue;
    if (CObject* pGroup = ar.ReadOwnedObject(RUNTIME_CLASS(CTechGroup))) m_groups.AddTail(pGroup);
  }
  m_groups.SetProjekt(ContextProjekt(ar));
}

void CUpdateOb::LoadUserEvents(CArchive& ar) {
  LONG lCount = 0;
  ar >> lCount;
  if (lCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar.RequireBytes(static_cast<ULONGLONG>(lCount) * kSmallestUpdateEntry);
  for (LONG n = 0; n < lCount; ++n) {
    LONG lPresent = 0;
    ar >> lPresent;
    if (lPresent == 0) continue;
    std::unique_ptr<CObject> pEvent(ar.ReadOwnedObject(RUNTIME_CLASS(CFPUserEvent)));
    WORD wNumber = 0;
    ar >> wNumber;
    if (pEvent == nullptr) continue;
    CObject* pOld = nullptr;
    if (m_userEvents.Lookup(wNumber, pOld)) delete pOld;
    m_userEvents.SetAt(wNumber, pEvent.release());
  }
  m_userEvents.SetProjekt(ContextProjekt(ar));
}

void CUpdateOb::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kUpdateVersion;
    StoreGroups(ar);
    StoreUserEvents(ar);
    ar << static_cast<LONG>(m_pSettings != nullptr ? 1 : 0);
    if (m_pSettings != nullptr) m_pSettings->Serialize(ar);
    ar << ChangeNumber << ChangeText;
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion;
  LoadGroups(ar);
  LoadUserEvents(ar);
  LONG lSettings = 0;
  ar >> lSettings;
  if (lSettings != 0) {
    auto pSettings = std::make_unique<CEinstellungen>(ContextProjekt(ar));
    pSettings->Serialize(ar);
    SetSettings(pSettings.release());
  }
  if (wVersion >= kUpdateChangeVersion) ar >> ChangeNumber >> ChangeText;
}

void CUpdateSb2Srv::Serialize(CArchive& ar) {
  SerializeFpmListVersion(ar, kSb2SrvVersion);
  if (ar.IsStoring())
    ar << TimeStamp;
  else
    ar >> TimeStamp;
  m_userEvents.Serialize(ar);
}
