/*
 * Finds a picture's display name by its name and the reverse. One map, keyed by name, owns the
 * info objects and is the one that is stored; the second, keyed by display name, points at the
 * same objects and is rebuilt after loading. Code that removes or replaces an info has to change
 * both maps.
 */
#include "vynor/Projekt/PictureInfo.h"

#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CPictureInfo, CObject, 0)
IMPLEMENT_SERIAL(CPictureInfosRT, CObject, 0)

namespace {

constexpr int kMapBlockSize = 20;
constexpr WORD kInfosSubVersion = 1;

}  // namespace

CPictureInfo::CPictureInfo(const CPictureInfo& other) : CObject() { Assign(other); }

CPictureInfo& CPictureInfo::operator=(const CPictureInfo& other) {
  Assign(other);
  return *this;
}

// Both branches must keep the same field order, as it is the stored layout. The owner is not
// stored; RebuildDisplayNames sets it again after loading.
void CPictureInfo::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_strName << m_strDisplayName << m_strThirdName << m_dwNumber;
  else
    ar >> m_strName >> m_strDisplayName >> m_strThirdName >> m_dwNumber;
}

BOOL CPictureInfo::IsComplete() const {
  return !m_strName.IsEmpty() && !m_strDisplayName.IsEmpty() && !m_strThirdName.IsEmpty();
}

void CPictureInfo::Assign(const CPictureInfo& other) {
  if (&other == this) return;
  m_strName = other.m_strName;
  m_strDisplayName = other.m_strDisplayName;
  m_strThirdName = other.m_strThirdName;
  m_dwNumber = other.m_dwNumber;
  m_pOwner = other.m_pOwner;
}

CPictureInfosRT::CPictureInfosRT(CProjekt* pProjekt)
    : m_projekt(pProjekt),
      m_infos(true, kMapBlockSize, RUNTIME_CLASS(CPictureInfo)),
      m_byDisplayName(false, kMapBlockSize, RUNTIME_CLASS(CPictureInfo)) {}

void CPictureInfosRT::Serialize(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  // The project has to be known before the version block is built, because its version goes into
  // that block; without a project it is 0.
  if (ar.IsLoading() && pContext != nullptr) m_projekt.SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kInfosSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    m_infos.Serialize(ar);
    return;
  }
  // The index is emptied first because its pointers refer to infos that the owning map gives up in
  // the next step.
  m_byDisplayName.RemoveAll();
  m_infos.RemoveAll();
  m_infos.Serialize(ar);
  RebuildDisplayNames();
}

// The info map owns its infos, whatever the stored block said; entries without an info (null
// references of a damaged file) are dropped.
void CPictureInfosRT::RebuildDisplayNames() {
  m_infos.SetOwner(true);
  std::vector<CString> withoutInfo;
  for (auto* pPair = m_infos.PGetFirstAssoc(); pPair != nullptr; pPair = m_infos.PGetNextAssoc(pPair)) {
    if (pPair->value == nullptr) {
      withoutInfo.push_back(pPair->key);
      continue;
    }
    pPair->value->SetOwner(this);
    m_byDisplayName.SetAt(pPair->value->GetDisplayName(), pPair->value);
  }
  // Removal waits until the walk has ended, since taking out the current pair would leave
  // PGetNextAssoc without a valid place to go on from.
  for (const CString& key : withoutInfo) m_infos.RemoveKeyOwner(key);
}

BOOL CPictureInfosRT::GetSecondNameOf(LPCWSTR pszName, CString& result) const {
  CPictureInfo* pInfo = nullptr;
  if (!m_infos.Lookup(pszName, pInfo)) return FALSE;
  result = pInfo->GetDisplayName();
  return TRUE;
}

BOOL CPictureInfosRT::GetFirstNameOf(LPCWSTR pszDisplayName, CString& result) const {
  CPictureInfo* pInfo = nullptr;
  if (!m_byDisplayName.Lookup(pszDisplayName, pInfo)) return FALSE;
  result = pInfo->GetName();
  return TRUE;
}

void CPictureInfosRT::AddInfo(CPictureInfo* pInfo) {
  CPictureInfo* pOld = nullptr;
  // An info replaced under the same name leaves the index before it is deleted, so no entry points
  // to freed memory. Adding the stored object again skips this, or it would delete the very info
  // being added.
  if (m_infos.Lookup(pInfo->GetName(), pOld) && pOld != pInfo) {
    m_byDisplayName.RemoveKey(pOld->GetDisplayName());
    delete pOld;
  }
  m_infos.SetAt(pInfo->GetName(), pInfo);
  pInfo->SetOwner(this);
  m_byDisplayName.SetAt(pInfo->GetDisplayName(), pInfo);
}
