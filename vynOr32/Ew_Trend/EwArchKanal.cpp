#include "vynor/Ew_Trend/EwArchKanal.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

IMPLEMENT_SERIAL(CEwArchKanal, CKnlRecord, 0)

namespace {

constexpr WORD kEwArchKanalSubVersion = 1;

}  // namespace

CEwArchKanal::CEwArchKanal(const CString& strArchivName, const CString& strText, const CProjektVariable& variable,
                           const CString& strShortName, const CString& strSourceVar, int nCalculation,
                           int nSourceCalc)
    : m_strArchivName(strArchivName), m_strText(strText) {
  m_Variable = variable;
  m_strShortName = strShortName;
  m_strSourceVar = strSourceVar;
  m_nCalculation = static_cast<signed char>(nCalculation);
  m_nSourceCalc = static_cast<signed char>(nSourceCalc);
}

CEwArchKanal& CEwArchKanal::operator=(const CKnlRecord& other) {
  if (&other == this) return *this;
  CKnlRecord::operator=(other);
  if (const auto* pOther = dynamic_cast<const CEwArchKanal*>(&other)) {
    m_strArchivName = pOther->m_strArchivName;
    m_strText = pOther->m_strText;
    m_dwReserved = pOther->m_dwReserved;
  }
  return *this;
}

void CEwArchKanal::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_Variable.SetProjekt(pContext->GetProjekt());
  }
  const CProjekt* pProjekt = m_Variable.GetProjekt();
  QV_CVersion version(kEwArchKanalSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  CKnlRecord::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strArchivName;
  else
    ar >> m_strArchivName;
}
