/*
 * Keeps one variable's entry in an archive: which variable is recorded, the latest record taken
 * from it, and the stored form of the entry. The variable is held as a project reference and
 * resolved to a CVariableRT on first use; Serialize drops that cached pointer first, because
 * loading replaces the reference.
 */
#include "vynor/Archiv/QV_VarArv.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_CVarArv, QV_VBABaseCmdTarget, 0)

namespace {

constexpr WORD kVarArvSubVersion = 3;

}  // namespace

// A failed lookup is not cached, so the next call tries again.
CVariableRT* QV_CVarArv::GetVariable() {
  if (m_pVariableRT == nullptr) m_pVariableRT = dynamic_cast<CVariableRT*>(m_Variable.GetVariable());
  return m_pVariableRT;
}

BOOL QV_CVarArv::SetValueFromVariable(CVariableRT* pVariable, const double* pdTime) {
  m_Record.SetFromVariable(pVariable, 0);
  if (pdTime != nullptr) {
    // A time of 12.25 gives 12 seconds and 250 milliseconds; further digits are cut off, not
    // rounded.
    const auto nSeconds = static_cast<DWORD>(*pdTime);
    m_Record.SetTime(nSeconds);
    m_Record.SetMilliseconds(static_cast<WORD>((*pdTime - nSeconds) * 1000.0));
  }
  m_bValueArrived = 1;
  return TRUE;
}

BOOL QV_CVarArv::SetValueFromDriverValue(const W& value) {
  m_bValueArrived = 1;
  // An older value is refused though it counts as arrived; one from the same second replaces the
  // record.
  if (m_Record.GetTime() > value.GetTimeSek()) return FALSE;
  m_Record.SetFromValue(GetVariable(), &value, 0);
  return TRUE;
}

void QV_CVarArv::Serialize(CArchive& ar) {
  ForgetVariable();
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
    m_Variable = CProjektVariable(m_pProjekt);
  }
  QV_CVersion version(kVarArvSubVersion, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_dwIndex << m_dwIndexSource << m_strShortName << m_strSourceVar << m_nCalculation << m_nSourceCalc;
    m_Variable.Serialize(ar);
    return;
  }
  m_dwIndex = 0;
  m_dwIndexSource = 0;
  // Sub-version 1 has no indexes and keeps the zeros; 2 adds them, and from 3 the whole reference
  // replaces the bare id.
  if (version.IstVersion(0, 2)) ar >> m_dwIndex >> m_dwIndexSource;
  ar >> m_strShortName >> m_strSourceVar >> m_nCalculation >> m_nSourceCalc;
  if (version.IstVersion(0, 3)) {
    m_Variable.Serialize(ar);
  } else {
    DWORD dwId = 0;
    ar >> dwId;
    m_Variable.SetId(dwId);
  }
}
