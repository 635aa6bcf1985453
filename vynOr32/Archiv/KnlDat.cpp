#include "vynor/Archiv/KnlDat.h"

#include <algorithm>
#include <memory>
#include <mutex>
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

std::mutex& CKnlDat::ReadRecordsLock() {
  static std::mutex lock;
  return lock;
}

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

CKnlDat::~CKnlDat() = default;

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
  m_nValueCount = static_cast<DWORD>(GetValueCount());
  return Write(file);
}

INT_PTR CKnlDat::GetValueCount() const {
  if (!m_bRead.load(std::memory_order_acquire)) return m_Values.GetCount();
  std::lock_guard<std::mutex> hold(ReadRecordsLock());
  const INT_PTR nRead = m_pRead ? static_cast<INT_PTR>(m_pRead->fields.size()) : 0;
  return m_Values.GetCount() + nRead;
}

POSITION CKnlDat::GetFirstValue() const {
  MakeRecords();
  return m_Values.GetHeadPosition();
}

void CKnlDat::MakeRecords() const {
  if (!m_bRead.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> hold(ReadRecordsLock());
  if (!m_pRead) return;
  // The list seen through the interface stays the same: only the form of its end changes.
  auto& self = const_cast<CKnlDat&>(*this);
  std::vector<CArchivRecord::CFields>& fields = m_pRead->fields;
  CProjekt* const pProjekt = m_pRead->pProjekt;
  CWertDat::CBatch batch = CWertDat::NewBatch();
  const CArchivRecord::CFields* pNext = fields.data();
  const CArchivRecord::CFields* const pEnd = pNext + fields.size();
  try {
    for (; pNext != pEnd; ++pNext) {
      std::unique_ptr<CWertDat> pRecord(new (batch) CWertDat(pProjekt, &self, *pNext));
      self.m_Values.AddTail(pRecord.get());
      pRecord.release();
    }
  } catch (...) {
    fields.erase(fields.begin(), fields.begin() + (pNext - fields.data()));
    throw;
  }
  m_pRead.reset();
  m_bRead.store(false, std::memory_order_release);
}

std::vector<CArchivRecord::CFields>* CKnlDat::ReserveRead(CProjekt* pProjekt, ULONGLONG& nRoom) {
  if (!m_Values.IsEmpty()) return nullptr;
  if (!m_pRead) {
    m_pRead = std::make_unique<CReadRecords>();
    m_pRead->pProjekt = pProjekt;
    m_bRead.store(true, std::memory_order_release);
  }
  std::vector<CArchivRecord::CFields>& fields = m_pRead->fields;
  const ULONGLONG nCount = std::min<ULONGLONG>(m_nValueCount, nRoom);
  fields.reserve(fields.size() + static_cast<std::size_t>(nCount));
  nRoom -= nCount;
  return &fields;
}

void CKnlDat::DropEmptyRead() {
  if (!m_pRead || !m_pRead->fields.empty()) return;
  m_pRead.reset();
  m_bRead.store(false, std::memory_order_release);
}

void CKnlDat::TakeObject(CProjekt* pProjekt, const BYTE*& pBytes, const BYTE* pEnd, CFile* pStringFile,
                         BOOL* pbTextLost, CWertDat::CBatch& batch) {
  MakeRecords();
  std::unique_ptr<CWertDat> pRecord(new (batch) CWertDat(pProjekt));
  WORD nIndex = 0;
  pRecord->Read(nIndex, pBytes, pEnd, pStringFile, pbTextLost);
  pRecord->SetKanal(this);
  m_Values.AddTail(pRecord.get());
  pRecord.release();
}

CWertDat* CKnlDat::GetValue(INT_PTR nIndex) const {
  MakeRecords();
  if (nIndex < 0 || nIndex >= m_Values.GetCount()) return nullptr;
  return static_cast<CWertDat*>(m_Values.GetAt(m_Values.FindIndex(nIndex)));
}

BOOL CKnlDat::AddValue(const CArchivRecord& record) {
  MakeRecords();
  m_Values.AddTail(NewCopy(record));
  return TRUE;
}

BOOL CKnlDat::InsertValueBefore(const CArchivRecord& record, POSITION pos) {
  if (pos == nullptr) return FALSE;
  MakeRecords();
  m_Values.InsertBefore(pos, NewCopy(record));
  return TRUE;
}

void CKnlDat::InsertSorted(CWertDat* pRecord) {
  if (pRecord->GetKanal() == nullptr) pRecord->SetKanal(this);
  MakeRecords();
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
  MakeRecords();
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
  MakeRecords();
  if (nIndex < 0 || nIndex >= m_Values.GetCount()) return FALSE;
  const POSITION pos = m_Values.FindIndex(nIndex);
  delete m_Values.GetAt(pos);
  m_Values.RemoveAt(pos);
  return TRUE;
}

BOOL CKnlDat::RemoveValue(CWertDat* pRecord) {
  MakeRecords();
  const POSITION pos = m_Values.Find(pRecord);
  if (pos == nullptr) return FALSE;
  m_Values.RemoveAt(pos);
  delete pRecord;
  return TRUE;
}

void CKnlDat::RemoveAllValues() {
  m_Values.Freigeben();
  m_pRead.reset();
  m_bRead.store(false, std::memory_order_release);
  m_nValueCount = 0;
}

BOOL CKnlDat::WriteValues(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile, BOOL bAppend,
                          DWORD* pdwTextEnd) {
  BOOL bAll = TRUE;
  VisitRecords([&](CArchivRecord& record) {
    try {
      if (!record.Write(nTrailer, nIndex, valueFile, pStringFile, bAppend, pdwTextEnd)) bAll = FALSE;
    } catch (CException* e) {
      e->Delete();
      bAll = FALSE;
    }
  });
  return bAll;
}

CKnlDat::CReadResult CKnlDat::ReadValues(CProjekt* pProjekt, const CArray<CKnlDat*, CKnlDat*>& channels,
                                         CFile& valueFile, CFile* pStringFile) {
  const CReadResult result = ParseValues(pProjekt, channels, valueFile, pStringFile);
  for (INT_PTR i = 0; i < channels.GetSize(); ++i) channels[i]->DropEmptyRead();
  return result;
}

CKnlDat::CReadResult CKnlDat::ParseValues(CProjekt* pProjekt, const CArray<CKnlDat*, CKnlDat*>& channels,
                                          CFile& valueFile, CFile* pStringFile) {
  CReadResult result;
  const ULONGLONG nStart = valueFile.GetPosition();
  archiv_bytes::CPieces pieces(valueFile);
  CWertDat::CBatch batch = CWertDat::NewBatch();
  archiv_bytes::CBytes piece;
  const BYTE* pBytes = nullptr;
  try {
    // Where each channel's number records go while it holds no objects, with room for as many
    // as the channel table counts, in all no more than the area holds.
    std::vector<std::vector<CArchivRecord::CFields>*> into(static_cast<std::size_t>(channels.GetSize()));
    ULONGLONG nRoom = archiv_bytes::BytesLeft(valueFile) / CArchivRecord::kRecordSize;
    for (std::size_t i = 0; i < into.size(); ++i) into[i] = channels[static_cast<INT_PTR>(i)]->ReserveRead(pProjekt, nRoom);
    piece = pieces.First();
    pBytes = piece.pBegin;
    for (;;) {
      while (pBytes != piece.pEnd) {
        const BYTE* pRecordBytes = pBytes;
        CArchivRecord::CFields fields;
        WORD nIndex = 0;
        // A record cut short at the piece's end is read with the next piece.
        if (!CArchivRecord::ReadFields(fields, nIndex, pBytes, piece.pEnd)) break;
        if (nIndex >= channels.GetSize() || fields.nSeconds == 0) {
          result.bValid = FALSE;
          return result;
        }
        std::vector<CArchivRecord::CFields>* pInto = into[nIndex];
        if (pInto != nullptr && (fields.wFlags & CArchivRecord::kFlagText) == 0) {
          pInto->push_back(fields);
          continue;
        }
        // A text, and every record of its channel behind it: its bytes again, into an object.
        pBytes = pRecordBytes;
        channels[nIndex]->TakeObject(pProjekt, pBytes, piece.pEnd, pStringFile, &result.bTextLost, batch);
        into[nIndex] = nullptr;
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
  if (ar.IsLoading())
    RemoveAllValues();
  else
    MakeRecords();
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
  VisitRecords([&](const CArchivRecord& record) {
    if (!TakesPart(record, pFilter)) return;
    dSum += record.GetValue();
    nStatus |= record.GetStatus();
    ++nCount;
  });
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
  VisitRecords([&](const CArchivRecord& record) {
    if (TakesPart(record, pFilter)) state.AddValue(record.GetValue(), record.GetStatus(), record.GetTime());
  });
  state.ClosePeriod(dwEnd);
}

void CKnlDat::CalcExtreme(CArchivRecord& result, bool bMinimum) const {
  const QV_CArchiv* pFilter = GetStatusFilter();
  bool bFound = false;
  CArchivRecord::CFields found{};
  VisitRecords([&](const CArchivRecord& record) {
    if (!TakesPart(record, pFilter)) return;
    if (!bFound || (bMinimum ? record.GetValue() < found.dValue : record.GetValue() > found.dValue)) {
      bFound = true;
      found = record.GetFields();
    }
  });
  if (!bFound) {
    result.SetValue(0.0);
    result.SetStatus(kStatusNoValue);
    result.SetTime(m_pArchDat != nullptr ? m_pArchDat->GetEndTime() : 0);
    return;
  }
  result.SetValue(found.dValue);
  result.SetStatus(found.nStatus);
  result.SetTime(found.nSeconds);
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
