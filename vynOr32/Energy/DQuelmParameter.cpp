#include "vynor/Energy/DQuelmParameter.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktBild.h"

IMPLEMENT_SERIAL(CDQuelmParameter, CBildFilter, 0)

namespace {

constexpr WORD kSubVersion = 3;

CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

}  // namespace

CDQuelmParameter::CDQuelmParameter(CProjekt* pProjekt) : CBildFilter(pProjekt) { OnSetProjekt(pProjekt); }

void CDQuelmParameter::Serialize(CArchive& ar) {
  CProjekt* pContext = ContextProjekt(ar);
  QV_CVersion version(kSubVersion, pContext != nullptr ? pContext->GetVersion() : 0);
  version.Serialize(ar);
  if (version.IstVersion(0, 3)) {
    CBildFilter::Serialize(ar);
    for (CProjektVariable& link : m_variables) link.Serialize(ar);
    for (CProjektFunktion& link : m_functions) link.Serialize(ar);
  } else if (ar.IsLoading()) {
    for (CProjektVariable& link : m_variables) {
      DWORD dwId = 0;
      ar >> dwId;
      link = CProjektVariable(pContext, dwId, static_cast<const GUID*>(nullptr));
    }
    for (CProjektFunktion& link : m_functions) {
      DWORD dwNumber = 0;
      ar >> dwNumber;
      link.SetFktNr(dwNumber);
    }
  }
  for (DWORD& dwParam : m_params) vyn::SerializeValue(ar, dwParam);
  vyn::SerializeValue(ar, m_nCommandType);
  if (ar.IsStoring() || version.IstVersion(0, 2)) vyn::SerializeValue(ar, m_dwVariableMask);
}

void CDQuelmParameter::OnSetProjekt(CProjekt* pProjekt) {
  for (CProjektVariable& link : m_variables) link.SetProjekt(pProjekt);
  for (CProjektFunktion& link : m_functions) link.SetProjekt(pProjekt);
}

void CDQuelmParameter::Assign(const CBildFilter* pOther) {
  CBildFilter::Assign(pOther);
  const auto* pSet = dynamic_cast<const CDQuelmParameter*>(pOther);
  if (pSet == nullptr || pSet == this) return;
  for (int i = 0; i < DQUELM_VARIABLES; ++i) m_variables[i] = pSet->m_variables[i];
  for (int i = 0; i < DQUELM_FUNCTIONS; ++i) m_functions[i] = pSet->m_functions[i];
  for (int i = 0; i < DQUELM_PARAMETERS; ++i) m_params[i] = pSet->m_params[i];
  m_nCommandType = pSet->m_nCommandType;
  m_dwVariableMask = pSet->m_dwVariableMask;
}

BOOL CDQuelmParameter::Parameter(CString& strText, CFktBild* pFkt) {
  if (pFkt != nullptr && pFkt->GetFilter() != nullptr) {
    strText += u" [";
    for (int i = 0; i < DQUELM_FUNCTIONS; ++i) {
      if (i > 0) strText += u", ";
      if (CVariableBase* pVariable = m_variables[i].GetVariable()) strText += pVariable->GetName();
    }
    strText += u"]";
  } else {
    strText += u" [???]";
  }
  return CBildFilter::Parameter(strText, pFkt);
}
