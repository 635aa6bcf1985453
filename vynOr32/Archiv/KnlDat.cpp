#include "vynor/Archiv/KnlDat.h"

#include <memory>
#include <vector>

#include "ArchivBytes.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableBase.h"

IMPLEMENT_SERIAL(CKnlDat, CKnlRecord, 0)

namespace {

constexpr WORD kKnlDatSubVersion = 1;

// (seconds, milliseconds) of the first before those of the second.
bool IsEarlier(const CArchivRecord& first, const CArchivRecord& second) {
  return first.GetTime() < second.GetTime() ||
         (first.GetTime() == second.GetTime() && first.GetMilliseconds() < second.GetMilliseconds());
}

bool IsSameTime(const CArchivRecord& first, const CArchivRecord& second) {
  return first.GetTime() == second.GetTime() && first.GetMilliseconds() == second.GetMilliseconds();
}

// The two settings are read once per process, through the first marking channel's project.
struct CMarkSettings {
  INT nMinMaxEndTime = 0;
  INT nAutomaticTime = 0;
};

const CMarkSettings& MarkSettings(const CProjekt* pProjekt) {
  static const CMarkSettings settings = [pProjekt] {
    CMarkSettings read;
    if (pProjekt != nullptr) {
      read.nMinMaxEndTime = pProjekt->GetProfileInt(u"ARCHIV", u"MIN_MAX_ENDE_ZEIT", 0, FALSE);
      read.nAutomaticTime = pProjekt->GetProfileInt(u"ARCHIV", u"ZEIT_AUTOMATISCH", 0, FALSE);
    }
    return read;
  }();
  return settings;
}

constexpr ULONGLONG kStatusNoValue = 0x40000;
constexpr ULONGLONG kStatusKda = 0x1000;

}  // namespace

CKnlDat::CKnlDat() { m_Values.SetElementClass(RUNTIME_CLASS(CWertDat)); }

CKnlDat::CKnlDat(CProjekt* pProjekt, CArchDat* pArchDat) : CKnlRecord(pProjekt), m_pArchDat(pArchDat) {
  m_Values.SetElementClass(RUNTIME_CLASS(CWertDat));
}

CKnlDat::CKnlDat(CArchDat* pArchDat, const CKnlRecord& record) : CKnlDat() {
  CKnlRecord::operator=(record);
  m_pArchDat = pArchDat;
}

CKnlDat::CKnlDat(CArchDat* pArchDat, const QV_CVarArv& variable) : CKnlDat() {
  m_pArchDat = pArchDat;
  m_Variable = variable.m_Variable;
  m_strShortName = variable.m_strShortName;
  m_strSourceVar = variable.m_strSourceVar;
  m_nCalculation = static_cast<signed char>(variable.m_nCalculation);
  m_nSourceCalc = static_cast<signed char>(variable.m_nSourceCalc);
  const CVariableBase* pVariable = m_Variable.GetVariable();
  m_bText = pVariable != nullptr && pVariable->IsStringValue();
}

CKnlDat::CKnlDat(const CKnlDat& other) : CKnlDat() { *this = other; }

CKnlDat& CKnlDat::operator=(const CKnlRecord& other) {
  if (const auto* pKnlDat = dynamic_cast<const CKnlDat*>(&other)) return *this = *pKnlDat;
  CKnlRecord::operator=(other);
  return *this;
}

CKnlDat& CKnlDat::operator=(const CKnlDat& other) {
  if (this == &other) return *this;
  CKnlRecord::operator=(other);
  m_bChanged = other.m_bChanged;
  m_nReserved = other.m_nReserved;
  m_pArchDat = other.m_pArchDat;
  m_nEndTime = other.m_nEndTime;
  m_nMinTime = other.m_nMinTime;
  m_nMaxTime = other.m_nMaxTime;
  RemoveAllValues();
  for (POSITION pos = other.GetFirstValue(); pos != nullptr;) AddValue(*other.GetNextValue(pos));
  return *this;
}

CWertDat* CKnlDat::NewCopy(const CArchivRecord& record) {
  return new CWertDat(m_Variable.GetProjekt(), this, record);
}

BOOL CKnlDat::WriteHeader(CFile& file) {
  m_nValueCount = static_cast<DWORD>(m_Values.GetCount());
  return Write(file);
}

CWertDat* CKnlDat::GetValue(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_Values.GetCount()) return nullptr;
  return static_cast<CWertDat*>(m_Values.GetAt(m_Values.FindIndex(nIndex)));
}

BOOL CKnlDat::AddValue(const CArchivRecord& record) {
  m_Values.AddTail(NewCopy(record));
  return TRUE;
}

BOOL CKnlDat::InsertValueBefore(const CArchivRecord& record, POSITION pos) {
  if (pos == nullptr) return FALSE;
  m_Values.InsertBefore(pos, NewCopy(record));
  return TRUE;
}

void CKnlDat::InsertSorted(CWertDat* pRecord) {
  if (pRecord->GetKanal() == nullptr) pRecord->SetKanal(this);
  for (POSITION pos = m_Values.GetHeadPosition(); pos != nullptr;) {
    const POSITION here = pos;
    const auto* pOther = static_cast<const CWertDat*>(m_Values.GetNext(pos));
    if (!IsEarlier(*pOther, *pRecord)) {
      m_Values.InsertBefore(here, pRecord);
      return;
    }
  }
  m_Values.AddTail(pRecord);
}

BOOL CKnlDat::MergeValue(const CArchivRecord& record) {
  for (POSITION pos = m_Values.GetTailPosition(); pos != nullptr;) {
    const POSITION here = pos;
    auto* pOther = static_cast<CWertDat*>(m_Values.GetPrev(pos));
    if (IsSameTime(*pOther, record)) {
      pOther->CArchivRecord::operator=(record);
      return TRUE;
    }
    if (IsEarlier(*pOther, record)) {
      m_Values.InsertAfter(here, NewCopy(record));
      return TRUE;
    }
  }
  m_Values.AddHead(NewCopy(record));
  return TRUE;
}

BOOL CKnlDat::RemoveValueAt(INT_PTR nIndex) {
  if (nIndex < 0 || nIndex >= m_Values.GetCount()) return FALSE;
  const POSITION pos = m_Values.FindIndex(nIndex);
  delete m_Values.GetAt(pos);
  m_Values.RemoveAt(pos);
  return TRUE;
}

BOOL CKnlDat::RemoveValue(CWertDat* pRecord) {
  const POSITION pos = m_Values.Find(pRecord);
  if (pos == nullptr) return FALSE;
  m_Values.RemoveAt(pos);
  delete pRecord;
  return TRUE;
}

void CKnlDat::RemoveAllValues() {
  m_Values.Freigeben();
  m_nValueCount = 0;
}

BOOL CKnlDat::WriteValues(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile, BOOL bAppend,
                          DWORD* pdwTextEnd) {
  BOOL bAll = TRUE;
  for (POSITION pos = m_Values.GetHeadPosition(); pos != nullptr;) {
    auto* pRecord = static_cast<CWertDat*>(m_Values.GetNext(pos));
    try {
      if (!pRecord->Write(nTrailer, nIndex, valueFile, pStringFile, bAppend, pdwTextEnd)) bAll = FALSE;
    } catch (CException* e) {
      e->Delete();
      bAll = FALSE;
    }
  }
  return bAll;
}

CKnlDat::CReadResult CKnlDat::ReadValues(CProjekt* pProjekt, const CArray<CKnlDat*, CKnlDat*>& channels,
                                         CFile& valueFile, CFile* pStringFile) {
  CReadResult result;
  const ULONGLONG nStart = valueFile.GetPosition();
  archiv_bytes::CPieces pieces(valueFile);
  CWertDat::CBatch batch = CWertDat::NewBatch();
  archiv_bytes::CBytes piece;
  const BYTE* pBytes = nullptr;
  try {
    piece = pieces.First();
    pBytes = piece.pBegin;
    for (;;) {
      while (pBytes != piece.pEnd) {
        std::unique_ptr<CWertDat> pRecord(new (batch) CWertDat(pProjekt));
        WORD nIndex = 0;
        // A record cut short at the piece's end is read with the next piece.
        if (!pRecord->Read(nIndex, pBytes, piece.pEnd, pStringFile, &result.bTextLost)) break;
        if (nIndex >= channels.GetSize() || pRecord->GetTime() == 0) {
          result.bValid = FALSE;
          return result;
        }
        CKnlDat* pKanal = channels[nIndex];
        pRecord->SetKanal(pKanal);
        pKanal->m_Values.AddTail(pRecord.release());
      }
      if (pieces.AtEnd()) break;
      piece = pieces.Next(pBytes);
      pBytes = piece.pBegin;
    }
  } catch (CException* e) {
    e->Delete();
    result.bValid = FALSE;
    return result;
  }
  // A record cut short at the area's end stays unread.
  valueFile.Seek(static_cast<LONGLONG>(nStart + pieces.Offset(pBytes)), CFile::begin);
  result.bTorn = pBytes != piece.pEnd;
  return result;
}

void CKnlDat::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_Variable.SetProjekt(pContext->GetProjekt());
  }
  const CProjekt* pProjekt = m_Variable.GetProjekt();
  QV_CVersion version(kKnlDatSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsLoading()) RemoveAllValues();
  m_Values.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_bChanged << m_nEndTime << m_nMinTime << m_nMaxTime << m_nReserved;
  } else {
    ar >> m_bChanged >> m_nEndTime >> m_nMinTime >> m_nMaxTime >> m_nReserved;
    for (POSITION pos = m_Values.GetHeadPosition(); pos != nullptr;) GetNextValue(pos)->SetKanal(this);
  }
  CKnlRecord::Serialize(ar);
}

CString CKnlDat::GetCalcAbbrev(int nCalculation) {
  switch (nCalculation) {
    case '1': return CString(u"SU");
    case '2': return CString(u"MW");
    case '3': return CString(u"MI");
    case '4': return CString(u"MA");
    default: return CString();
  }
}

CString CKnlDat::GetCalcSuffix(int nCalculation) {
  const CString strAbbrev = GetCalcAbbrev(nCalculation);
  if (strAbbrev.IsEmpty()) return strAbbrev;
  CString strSuffix(u" [");
  strSuffix += strAbbrev;
  strSuffix += u"]";
  return strSuffix;
}

int CKnlDat::GetCalcCode(const CString& strAbbrev) {
  for (int nCode = '1'; nCode <= '4'; ++nCode)
    if (!strAbbrev.IsEmpty() && GetCalcAbbrev(nCode) == strAbbrev) return nCode;
  return 0;
}

void CKnlDat::GetLongName(CString& strName) const {
  const auto abbrev = [](int nCode) {
    const CString strAbbrev = GetCalcAbbrev(nCode);
    return strAbbrev.IsEmpty() ? CString(u"??") : strAbbrev;
  };
  strName.Empty();
  if (m_nCalculation != 0) strName += abbrev(m_nCalculation) + CString(u"(") + m_strShortName + CString(u",");
  if (m_nSourceCalc != 0) strName += abbrev(m_nSourceCalc) + CString(u"(") + m_strSourceVar + CString(u",");
  CString strLink;
  m_Variable.GetDisplayText(strLink);
  strName += strLink;
  if (m_nCalculation != 0) strName += u")";
  if (m_nSourceCalc != 0) strName += u")";
}

void CKnlDat::GetName(CString& strName) const {
  strName.Empty();
  if (GetVariable() == nullptr) return;
  m_Variable.GetText(strName);
  strName += GetCalcSuffix(m_nCalculation);
}

const QV_CArchiv* CKnlDat::GetStatusFilter() const {
  const CProjekt* pProjekt = m_Variable.GetProjekt();
  if (m_pArchDat == nullptr || pProjekt == nullptr || pProjekt->GetArchivVerw() == nullptr) return nullptr;
  const QV_CArchiv* pArchiv = pProjekt->GetArchivVerw()->FindArchiv(m_pArchDat->GetName().Left(2));
  return pArchiv != nullptr && pArchiv->IsStatusFilterActive() ? pArchiv : nullptr;
}

BOOL CKnlDat::TakesPart(const CArchivRecord& record, const QV_CArchiv* pFilter) const {
  return pFilter == nullptr || pFilter->IsStatusAccepted(record.GetStatus());
}

void CKnlDat::ClearKdaStatus(CArchivRecord& result) const {
  const CVariableBase* pVariable = GetVariable();
  if (pVariable != nullptr && pVariable->GetFlag(VARPAR_IS_KDA_ACTIV) != 0)
    result.SetStatus(result.GetStatus() & ~kStatusKda);
}

void CKnlDat::CalcSum(CArchivRecord& result) const {
  const QV_CArchiv* pFilter = GetStatusFilter();
  double dSum = 0.0;
  ULONGLONG nStatus = 0;
  INT_PTR nCount = 0;
  for (POSITION pos = GetFirstValue(); pos != nullptr;) {
    const CWertDat* pRecord = GetNextValue(pos);
    if (!TakesPart(*pRecord, pFilter)) continue;
    dSum += pRecord->GetValue();
    nStatus |= pRecord->GetStatus();
    ++nCount;
  }
  if (nCount == 0) {
    result.SetValue(0.0);
    result.SetStatus(kStatusNoValue);
    return;
  }
  result.SetValue(dSum);
  result.SetStatus(nStatus);
  ClearKdaStatus(result);
}

void CKnlDat::CalcPeriod(CBerVar& state, DWORD dwEnd) const {
  const QV_CArchiv* pFilter = GetStatusFilter();
  for (POSITION pos = GetFirstValue(); pos != nullptr;) {
    const CWertDat* pRecord = GetNextValue(pos);
    if (TakesPart(*pRecord, pFilter)) state.AddValue(pRecord->GetValue(), pRecord->GetStatus(), pRecord->GetTime());
  }
  state.ClosePeriod(dwEnd);
}

void CKnlDat::CalcExtreme(CArchivRecord& result, bool bMinimum) const {
  const QV_CArchiv* pFilter = GetStatusFilter();
  const CWertDat* pFound = nullptr;
  for (POSITION pos = GetFirstValue(); pos != nullptr;) {
    const CWertDat* pRecord = GetNextValue(pos);
    if (!TakesPart(*pRecord, pFilter)) continue;
    if (pFound == nullptr || (bMinimum ? pRecord->GetValue() < pFound->GetValue() : pRecord->GetValue() > pFound->GetValue()))
      pFound = pRecord;
  }
  if (pFound == nullptr) {
    result.SetValue(0.0);
    result.SetStatus(kStatusNoValue);
    result.SetTime(m_pArchDat != nullptr ? m_pArchDat->GetEndTime() : 0);
    return;
  }
  result.SetValue(pFound->GetValue());
  result.SetStatus(pFound->GetStatus());
  result.SetTime(pFound->GetTime());
  ClearKdaStatus(result);
}

void CKnlDat::CalcMin(CArchivRecord& result) const { CalcExtreme(result, true); }

void CKnlDat::CalcMax(CArchivRecord& result) const { CalcExtreme(result, false); }

BOOL CKnlDat::SetChanged(INT nFlag) {
  if (nFlag == 0) {
    m_bChanged = 0;
    return TRUE;
  }
  if (m_bChanged != 0) return TRUE;
  m_bChanged = nFlag;
  const CMarkSettings& settings = MarkSettings(m_Variable.GetProjekt());
  DWORD t = m_pArchDat != nullptr ? m_pArchDat->GetEndTime() : 0;
  if (settings.nAutomaticTime != 0) --t;
  m_nEndTime = t;
  if (settings.nMinMaxEndTime == 0) {
    m_nMinTime = t;
    m_nMaxTime = t;
    return TRUE;
  }
  CArchivRecord extreme;
  CalcMin(extreme);
  m_nMinTime = extreme.GetTime();
  CalcMax(extreme);
  m_nMaxTime = extreme.GetTime();
  return TRUE;
}
