/*
 * Holds the base behaviour of a screen filter: its project binding, serialization, copying, input
 * dialog and parameter text. The constructor, loading and copying all set the project through
 * SetProjekt, which calls OnSetProjekt when the project really changes.
 */
#include "vynor/Screens/BildFilter.h"

#include "platform/afx_propsheet.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_SERIAL(CBildFilter, CObject, 0)

CPropStatic CBildFilter::m_cStatic(u"CBildFilter");

CBildFilter::CBildFilter(CProjekt* pProjekt) {
  if (pProjekt != nullptr) SetProjekt(pProjekt);
}

CBildFilter::CBildFilter(const CBildFilter& other) : CObject(), CPropBase() { Assign(&other); }

CBildFilter& CBildFilter::operator=(const CBildFilter& other) {
  Assign(&other);
  return *this;
}

void CBildFilter::SetProjekt(CProjekt* pProjekt) {
  if (pProjekt == m_pProjekt) return;
  m_pProjekt = pProjekt;
  OnSetProjekt(pProjekt);
}

void CBildFilter::Serialize(CArchive& ar) {
  // When loading, the project must be known first, because the version record below is built from
  // the project's version, or 0 without a project.
  if (!ar.IsStoring()) {
    if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(1, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
}

void CBildFilter::Assign(const CBildFilter* pOther) {
  if (pOther == nullptr) return;
  SetModCount(pOther->GetModCount());
  // The project is not taken over from the object itself, while the modification count is copied
  // either way.
  if (pOther != this) SetProjekt(pOther->GetProjekt());
}

BOOL CBildFilter::Input(CPropertySheet* pSheet, CFktBild*) {
  // A missing or empty sheet has nothing to ask, so it counts as confirmed.
  if (pSheet == nullptr || pSheet->GetPageCount() == 0) return TRUE;
  return pSheet->DoModal() == IDOK;
}

BOOL CBildFilter::Parameter(CString& strText, CFktBild* pFkt) {
  if (pFkt == nullptr) return TRUE;
  const QV_CBildumschaltung& params = pFkt->GetBildumschaltung();
  // One of the three substitutions is enough, and the mark is appended once to whatever text is
  // already there.
  if (params.GetSubstiVar() != nullptr || params.GetSubstiFkt() != nullptr || params.GetALCSubstitution() != nullptr)
    strText += u"--SUBSTI";
  if (params.GetIndexSubstitution() != nullptr) strText += u"--INDEX";
  return TRUE;
}

void CBildFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CBildFilter F;
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetDummyProp, &F::SetDummyProp, u"Dummy", 23982, static_cast<DWORD>(-1), 0));
  if (nFlag != 0) pInfo->CompleteEntries();
}
