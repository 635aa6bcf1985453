/*
 * Links an element to a project function and remembers both the resolved pointer m_pFkt and a
 * textual name m_strName. The pointer is a shortcut: where it is null, GetFunction asks the base
 * class again. The name keeps the reference readable and comparable when the function cannot be
 * found. SetFunction renews both, while SetFrom and Assign take them over from another link.
 */
#include "vynor/vynFunctions/DynEleFkt.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

IMPLEMENT_SERIAL(CDynEleFkt, CProjektFunktion, 0)

CPropStatic CDynEleFkt::m_cStatic(u"CDynEleFkt");

namespace {
constexpr WORD kSubVersion = 1;
}

CDynEleFkt::CDynEleFkt(CProjekt* pProjekt, DWORD dwFktNr, const GUID* pGuid)
    : CProjektFunktion(pProjekt, dwFktNr, pGuid) {
  // Called with the object itself, SetFrom copies nothing and only resolves m_pFkt from what the
  // base class has stored.
  SetFrom(*this);
}

CDynEleFkt::CDynEleFkt(CProjekt* pProjekt, CFktBase* pFunction) : CProjektFunktion(pProjekt, pFunction) {
  SetFrom(*this);
}

// Keeps the text without resolving it; a null reference becomes an empty name.
CDynEleFkt::CDynEleFkt(CProjekt* pProjekt, LPCWSTR pszReference)
    : CProjektFunktion(pProjekt, pszReference), m_strName(pszReference != nullptr ? pszReference : u"") {}

void CDynEleFkt::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    // Set before the version mark is formed, since that takes its number from the project.
    if (pContext != nullptr && pContext->GetProjekt() != nullptr) CProjektLinkBase::SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  CProjektFunktion::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strName;
    return;
  }
  ar >> m_strName;
  m_pFkt = nullptr;
  // Without a stored GUID the function is looked up at once; with one, m_pFkt stays null and
  // GetFunction resolves it on demand.
  if (GetStoredGuid() == nullptr) m_pFkt = CProjektFunktion::GetFunction();
}

CFktBase* CDynEleFkt::GetFunction() const { return m_pFkt != nullptr ? m_pFkt : CProjektFunktion::GetFunction(); }

BOOL CDynEleFkt::SetFunction(CFktBase* pFunction) {
  // If the base class refuses, pointer and name stay as they were. A null function clears the
  // pointer but keeps the last name.
  if (!CProjektFunktion::SetFunction(pFunction)) return FALSE;
  m_pFkt = pFunction;
  if (pFunction == nullptr) return TRUE;
  m_strName.Empty();
  // With a stored GUID the project name is put in front: function Start in project Werk2 becomes
  // Werk2#Start, otherwise just Start.
  if (GetStoredGuid() != nullptr && pFunction->GetProjekt() != nullptr && pFunction->GetProjekt()->GetName() != nullptr)
    m_strName.Format(u"%s#", pFunction->GetProjekt()->GetName());
  m_strName += pFunction->GetName();
  return TRUE;
}

void CDynEleFkt::SetFrom(const CProjektFunktion& other) {
  if (&other != this) CProjektFunktion::CopyFrom(other);
  m_pFkt = CProjektFunktion::GetFunction();
  const auto* pElementLink = dynamic_cast<const CDynEleFkt*>(&other);
  // The foreign name matters only if no function was found.
  if (m_pFkt == nullptr && pElementLink != nullptr && pElementLink != this) m_strName = pElementLink->m_strName;
}

BOOL CDynEleFkt::IsEqual(const CProjektFunktion& other) const {
  // The conversion lets a plain CProjektFunktion be compared as well, with its name formed the
  // same way.
  const CDynEleFkt temporary(other);
  return CProjektFunktion::IsEqual(&temporary) && m_strName == temporary.m_strName;
}

BOOL CDynEleFkt::IsEqual(const CObject* pOther) const {
  const auto* pLink = dynamic_cast<const CProjektFunktion*>(pOther);
  return pLink != nullptr && IsEqual(*pLink);
}

void CDynEleFkt::Assign(const CProjektFunktion& other) {
  if (&other == this) return;
  CProjektFunktion::CopyFrom(other);
  SetFrom(*this);
  // Overrides what SetFrom has just resolved, so the copy matches the other link even where that
  // one is unresolved.
  if (const auto* pElementLink = dynamic_cast<const CDynEleFkt*>(&other)) {
    m_pFkt = pElementLink->m_pFkt;
    m_strName = pElementLink->m_strName;
  }
}

void CDynEleFkt::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CDynEleFkt D;
  pInfo->AddEntry(
      new CPropEntryZT_FUNCTION(&D::GetLinkProp, &D::SetLinkProp, u"ProjectFunction", 23979, PROP_NO_GROUP, 6));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&D::GetNameProp, &D::SetNameProp, u"Name", 23980, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
