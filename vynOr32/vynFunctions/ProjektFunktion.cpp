#include "vynor/vynFunctions/ProjektFunktion.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/vynFunctions/FunktionTexts.h"

IMPLEMENT_SERIAL(CProjektFunktion, CProjektLinkBase, 0)

namespace {
constexpr WORD kFunktionSubVersion = 1;
}

CProjektFunktion::CProjektFunktion(CProjekt* pProjekt, DWORD dwFktNr, const GUID* pGuid)
    : CProjektLinkBase(pProjekt), m_nFktNr(dwFktNr) {
  SetGuid(pGuid);
}

CProjektFunktion::CProjektFunktion(const CProjektFunktion& other) : CProjektLinkBase() { CopyFrom(other); }

CProjektFunktion& CProjektFunktion::operator=(const CProjektFunktion& other) {
  CopyFrom(other);
  return *this;
}

void CProjektFunktion::CopyFrom(const CProjektLinkBase& other) {
  if (&other == this) return;
  CProjektLinkBase::CopyFrom(other);
  if (const auto* pFunktion = dynamic_cast<const CProjektFunktion*>(&other)) m_nFktNr = pFunktion->m_nFktNr;
}

BOOL CProjektFunktion::IsEqual(const CObject* pOther) const {
  const auto* pFunktion = dynamic_cast<const CProjektFunktion*>(pOther);
  if (pFunktion == nullptr) return FALSE;
  return !GuidDiffers(GetGuid(), pFunktion->GetGuid()) && m_nFktNr == pFunktion->m_nFktNr;
}

BOOL CProjektFunktion::GetLinkText(CString& text) const {
  text.Empty();
  if (GetStoredGuid() != nullptr) {
    CProjekt* pLinked = GetLinkedProjekt();
    if (pLinked == nullptr) {
      text.LoadString(IDS_PROJEKT_NOT_EXIST);
      return 1;
    }
    if (pLinked->GetName() != nullptr) text.AppendFormat(u"%s#", pLinked->GetName());
  }
  // No function resolves until the runtime holds the projects' function lists.
  text.LoadString(m_nFktNr != 0 ? IDS_FUNKTION_DELETED : IDS_FUNKTION_NOT_LINKED);
  return 1;
}

void CProjektFunktion::Serialize(CArchive& ar) {
  CProjektLinkBase::Serialize(ar);
  QV_CVersion version(kFunktionSubVersion, IsMitProjekt() ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_nFktNr;
  else
    ar >> m_nFktNr;
}
