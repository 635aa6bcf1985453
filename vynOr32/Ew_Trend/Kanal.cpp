#include "vynor/Ew_Trend/Kanal.h"

#include <algorithm>
#include <cstring>

#include "TrendRecord.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/KnlDat.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Listen/QV_ZeitFilter.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CKanal, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr WORD kKanalSubVersion = 2;
constexpr WORD kRecordVersion = 3;
const CString kMarker = u"...";

}  // namespace

CKanal::CKanal(CProjekt* pProjekt) {
  if (pProjekt != nullptr) m_ArchKanal.m_Variable.SetProjekt(pProjekt);
}

CKanal::CKanal(const QV_CZeitFilter& filter, QV_CVarArv& variable)
    : m_ArchKanal(variable.m_strShortName, CString(), variable.m_Variable, variable.m_strShortName,
                  variable.m_strSourceVar, variable.m_nCalculation, variable.m_nSourceCalc) {
  if (CVariableBase* pVariable = variable.GetVariable()) {
    m_strVarName = pVariable->GetName();
    m_ArchKanal.m_strText = m_strVarName;
    m_dVarMaxValue = pVariable->GetRangeMax();
    m_dVarMinValue = pVariable->GetRangeMin();
  }
  m_strArvName = filter.m_ChargenFilter.m_strArchive;
}

void CKanal::Assign(const CKanal* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_ArchKanal = pOther->m_ArchKanal;
  m_strVarName = pOther->m_strVarName;
  m_dVarMaxValue = pOther->m_dVarMaxValue;
  m_dVarMinValue = pOther->m_dVarMinValue;
  m_strArvName = pOther->m_strArvName;
}

CProjekt* CKanal::GetPropProject() const { return m_ArchKanal.m_Variable.GetProjekt(); }

CVariableBase* CKanal::GetVariable() const { return m_ArchKanal.m_Variable.GetVariable(); }

void CKanal::Serialize(CArchive& ar) {
  QV_CVersion version(kKanalSubVersion, ew_trend::ContextVersion(ar));
  if (ar.IsStoring()) {
    ar << kMarker << kRecordVersion << m_strVarName << CString() << m_strArvName << m_dVarMaxValue << m_dVarMinValue
       << static_cast<DWORD>(0);
    m_ArchKanal.Serialize(ar);
    CPropBase::Serialize(ar);
    if (version.IstVersion(6500, kKanalSubVersion)) version.Serialize(ar);
    return;
  }
  const UINT nSchema = ew_trend::RecordSchema(ar);
  m_ArchKanal.m_Variable.SetProjekt(ew_trend::ContextProjekt(ar));
  CString strFirst, strSkipped;
  WORD wRecord = 0;
  ar >> strFirst;
  if (strFirst == kMarker)
    ar >> wRecord >> m_strVarName;
  else
    m_strVarName = strFirst;
  ar >> strSkipped;
  if (wRecord == 0) {
    DWORD dwId = 0;
    ar >> dwId;
    m_ArchKanal.m_Variable.SetId(dwId);
  } else if (wRecord == 1) {
    BYTE bLink = 0;
    ar >> bLink;
    if (bLink != 0) m_ArchKanal.m_Variable.Serialize(ar);
  } else if (wRecord == 2) {
    m_ArchKanal.m_Variable.Serialize(ar);
  }
  ar >> m_strArvName;
  if (wRecord < kRecordVersion) {
    float fMax = 0.0f, fMin = 0.0f;
    ar >> fMax >> fMin;
    m_dVarMaxValue = fMax;
    m_dVarMinValue = fMin;
  } else {
    ar >> m_dVarMaxValue >> m_dVarMinValue;
  }
  DWORD dwReserved = 0;
  ar >> dwReserved;
  if (wRecord >= kRecordVersion) {
    m_ArchKanal.Serialize(ar);
    CPropBase::Serialize(ar);
  }
  if (const CVariableBase* pVariable = GetVariable()) {
    m_ArchKanal.m_Variable.GetText(m_strVarName);
    m_dVarMaxValue = pVariable->GetRangeMax();
    m_dVarMinValue = pVariable->GetRangeMin();
  }
  if (nSchema >= ew_trend::kNewLayout) version.Serialize(ar);
  if (wRecord < kRecordVersion) CompleteOldRecord(ar, nSchema);
}

void CKanal::CompleteOldRecord(CArchive& ar, UINT nSchema) {
  m_ArchKanal.m_strText = m_strVarName;
  if (nSchema == 0) {
    const int nLength = m_strArvName.GetLength();
    m_ArchKanal.m_nCalculation = 0;
    if (nLength >= 3 && m_strArvName[nLength - 1] == u']')
      m_ArchKanal.m_nCalculation = static_cast<signed char>(CKnlDat::GetCalcCode(m_strArvName.Mid(nLength - 3, 2)));
    return;
  }
  CString strSkipped;
  BYTE nCalculation = 0, nSourceCalc = 0;
  DWORD dwReserved = 0;
  ar >> strSkipped >> m_ArchKanal.m_strShortName >> m_ArchKanal.m_strSourceVar >> nCalculation >> nSourceCalc >>
      dwReserved;
  m_ArchKanal.m_nCalculation = static_cast<signed char>(nCalculation);
  m_ArchKanal.m_nSourceCalc = static_cast<signed char>(nSourceCalc);
  m_ArchKanal.m_strArchivName = m_strArvName.Left(2);
}

BOOL CKanal::GetAktWert(DWORD t, CArchivRecord& record) const {
  auto* pVariable = dynamic_cast<CVariableRT*>(GetVariable());
  if (pVariable == nullptr) {
    record.SetValue(0.0);
    record.SetTime(0);
    record.SetMilliseconds(0);
    record.SetStatus(0);
    return FALSE;
  }
  const W* pWert = pVariable->GetWert();
  double dValue = 0.0;
  pVariable->GetValue(dValue, 0);
  record.SetValue(dValue);
  record.SetTime(std::max(t, pWert->GetTimeSek()));
  record.SetMilliseconds(pWert->GetTimeMilliSek());
  record.SetStatus(pWert->GetStatus());
  return TRUE;
}

void CKanal::FillRecordFromW(CVariableBase& variable, const W& value, CArchivRecord& record) {
  record.SetMilliseconds(value.GetTimeMilliSek());
  record.SetStatus(value.GetStatus());
  record.SetValue(variable.RawToValue(value.COleVariantToDouble(0)));
  record.SetTime(value.GetTimeSek());
}

BOOL CKanal::AcceptsKey(const CKnlDat& channel) const {
  return channel.m_strShortName == m_ArchKanal.m_strShortName && channel.m_strSourceVar == m_ArchKanal.m_strSourceVar &&
         channel.m_nCalculation == m_ArchKanal.m_nCalculation && channel.m_nSourceCalc == m_ArchKanal.m_nSourceCalc;
}

BOOL CKanal::AcceptsKnlDat(const CKnlDat* pChannel) const {
  const CVariableBase* pVariable = pChannel != nullptr ? pChannel->GetVariable() : nullptr;
  if (pVariable == nullptr) return FALSE;
  const CProjektVariable& link = m_ArchKanal.m_Variable;
  if (pVariable->GetId() != link.GetId()) return FALSE;
  const CProjekt* pProjekt = pVariable->GetProjekt();
  const GUID guid = pProjekt != nullptr ? pProjekt->GetGuid() : GUID{};
  const GUID linked = link.GetGuid();
  if (std::memcmp(&guid, &linked, sizeof guid) != 0) return FALSE;
  return AcceptsKey(*pChannel);
}
