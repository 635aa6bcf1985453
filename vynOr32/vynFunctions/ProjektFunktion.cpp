/*
 * Keeps a link to a function as a stored project GUID, which may be absent, and a function number,
 * where 0 means not linked. The function object is looked up anew on each request, so a link to a
 * deleted function resolves to null and holds no stale pointer. The text methods build on that
 * lookup and put a message in place of a target that cannot be found. Serialization stores the
 * base link first, then a version tag and the number.
 */
#include "vynor/vynFunctions/ProjektFunktion.h"

#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/PropEntryFunction.h"
#include "vynor/vynFunctions/FunktionTexts.h"

IMPLEMENT_SERIAL(CProjektFunktion, CProjektLinkBase, 0)

namespace {
constexpr WORD kFunktionSubVersion = 1;
// Labels of the description.
constexpr UINT IDS_FKT_DESCRIPTION_TYPE = 22802;
constexpr UINT IDS_FKT_DESCRIPTION_PARAMS = 22803;
}

CProjektFunktion::CProjektFunktion(CProjekt* pProjekt, DWORD dwFktNr, const GUID* pGuid)
    : CProjektLinkBase(pProjekt), m_nFktNr(dwFktNr) {
  SetGuid(pGuid);
}

CProjektFunktion::CProjektFunktion(CProjekt* pProjekt, CFktBase* pFunction) : CProjektLinkBase(pProjekt) {
  if (pFunction == nullptr) return;
  const GUID guid = pFunction->GetProjekt() != nullptr ? pFunction->GetProjekt()->GetGuid() : GUID{};
  SetGuid(pFunction->GetProjekt() != nullptr ? &guid : nullptr);
  m_nFktNr = pFunction->GetFktNr();
}

CProjektFunktion::CProjektFunktion(CProjekt* pProjekt, LPCWSTR pszReference) : CProjektLinkBase(pProjekt) {
  const CString strText(pszReference != nullptr ? pszReference : u"");
  // "Plant#Start" searches for "Start" in the current project; "Start" alone is searched in
  // pProjekt.
  const int nHash = strText.Find(u'#');
  CProjekt* pIn = pProjekt;
  CString strName = strText;
  if (nHash >= 0) {
    // The runtime holds one running project; the name before "#" is not compared.
    pIn = CProjektListe::Get().GetCurrentProjekt();
    strName = strText.Mid(nHash + 1);
  }
  CFktListe* pList = pIn != nullptr ? pIn->GetFktListe() : nullptr;
  if (CFktBase* pFunction = pList != nullptr ? pList->FindByName(strName, TRUE) : nullptr)
    CProjektFunktion::SetFunction(pFunction);
}

CProjektFunktion::CProjektFunktion(const CProjektFunktion& other) : CProjektLinkBase() { CopyFrom(other); }

CProjektFunktion& CProjektFunktion::operator=(const CProjektFunktion& other) {
  CopyFrom(other);
  return *this;
}

void CProjektFunktion::CopyFrom(const CProjektLinkBase& other) {
  if (&other == this) return;
  CProjektLinkBase::CopyFrom(other);
  // Another kind of link passes on only its base part, and the number held here stays.
  if (const auto* pFunktion = dynamic_cast<const CProjektFunktion*>(&other)) m_nFktNr = pFunktion->m_nFktNr;
}

BOOL CProjektFunktion::IsEqual(const CObject* pOther) const {
  const auto* pFunktion = dynamic_cast<const CProjektFunktion*>(pOther);
  if (pFunktion == nullptr) return FALSE;
  // Compares GUID and number without looking up the functions, so two links to the same deleted
  // function are still equal.
  return !GuidDiffers(GetGuid(), pFunktion->GetGuid()) && m_nFktNr == pFunktion->m_nFktNr;
}

CFktBase* CProjektFunktion::GetFunction() const {
  if (m_nFktNr == 0) return nullptr;
  CProjekt* pIn = GetProjekt();
  const GUID* pGuid = GetStoredGuid();
  // The link's own project is used when no GUID is stored or when the GUID is its own; only a
  // foreign GUID needs the search for its project.
  if (pGuid != nullptr && (pIn == nullptr || GuidDiffers(*pGuid, pIn->GetGuid()))) pIn = GetProjektByGuid(pGuid);
  CFktListe* pList = pIn != nullptr ? pIn->GetFktListe() : nullptr;
  return pList != nullptr ? pList->GetFkt(m_nFktNr) : nullptr;
}

BOOL CProjektFunktion::SetFunction(CFktBase* pFunction) {
  if (!IsMitProjekt()) return FALSE;
  // The old link is cleared first, so a function without a project does not end up with the GUID
  // of the previous one. A null function unlinks and counts as success.
  SetGuid(nullptr);
  m_nFktNr = 0;
  if (pFunction == nullptr) return TRUE;
  if (CProjekt* pOf = pFunction->GetProjekt()) {
    const GUID guid = pOf->GetGuid();
    SetGuid(&guid);
  }
  m_nFktNr = pFunction->GetFktNr();
  return TRUE;
}

// Returns 0 when the function was found and 1 when the text is a message. A stored GUID puts the
// project name in front, as in "Plant#Start"; without one the text is just what pfnText delivers.
BOOL CProjektFunktion::BuildText(CString& text, void (*pfnText)(CFktBase& function, CString& text)) const {
  text.Empty();
  if (GetStoredGuid() != nullptr) {
    CProjekt* pLinked = GetLinkedProjekt();
    if (pLinked == nullptr) {
      text.LoadString(IDS_PROJEKT_NOT_EXIST);
      return 1;
    }
    if (pLinked->GetName() != nullptr) text.AppendFormat(u"%s#", pLinked->GetName());
  }
  if (CFktBase* pFunction = GetFunction()) {
    CString strFunction;
    pfnText(*pFunction, strFunction);
    text += strFunction;
    return 0;
  }
  // LoadString replaces the project prefix added above, so the message stands alone. A number
  // other than 0 means that the function existed once.
  text.LoadString(m_nFktNr != 0 ? IDS_FUNKTION_DELETED : IDS_FUNKTION_NOT_LINKED);
  return 1;
}

BOOL CProjektFunktion::GetLinkText(CString& text) const {
  return BuildText(text, [](CFktBase& function, CString& out) { out = function.GetName(); });
}

BOOL CProjektFunktion::GetDisplayText(CString& text) const {
  return BuildText(text, [](CFktBase& function, CString& out) { function.GetDisplayText(out); });
}

void CProjektFunktion::GetDescription(CString& description, CString& title) const {
  CFktBase* pFunction = GetFunction();
  if (pFunction == nullptr) return;
  CString strType, strParams;
  const BOOL bType = pFunction->GetTypeText(strType);
  const BOOL bParams = pFunction->GetParamText(strParams);
  // Type and parameters are translated by the linked project, as that is where its texts belong.
  if (CProjekt* pLinked = GetLinkedProjekt()) {
    strType = pLinked->Translate(strType);
    strParams = pLinked->Translate(strParams);
  }
  CString strLink;
  GetLinkText(strLink);
  // If either text is missing, both outputs stay unchanged. Otherwise the title is replaced, while
  // the description is appended to what the caller already has.
  if (!bType || !bParams) return;
  title = strLink;
  CString strTypeLabel, strParamsLabel;
  strTypeLabel.LoadString(IDS_FKT_DESCRIPTION_TYPE);
  strParamsLabel.LoadString(IDS_FKT_DESCRIPTION_PARAMS);
  description += strTypeLabel + u": " + strType + u"\n\n" + strParamsLabel + u": " + strParams;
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

bool CProjektFunktionLinkTraits::FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CProjektFunktion& link) {
  CFktListe* pList = pProjekt != nullptr ? pProjekt->GetFktListe() : nullptr;
  CFktBase* pFunction = pList != nullptr ? pList->GetFktByDispatch(pDispatch) : nullptr;
  // On failure the caller's link is left untouched.
  if (pFunction == nullptr) return false;
  link = CProjektFunktion(pProjekt, pFunction);
  return true;
}

IDispatch* CProjektFunktionLinkTraits::Dispatch(const CProjektFunktion& link) {
  CFktBase* pFunction = link.GetFunction();
  return pFunction != nullptr ? pFunction->GetIDispatch(TRUE) : nullptr;
}
