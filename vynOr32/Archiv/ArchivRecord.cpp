/*
 * Holds one archived value, a number or a text, with its time and status, and moves it between
 * memory, the archive's files and a CArchive. A number sits in the value record itself. A text
 * goes to a separate string file, and m_dValue then holds its position there, with 0 for no text.
 * Write therefore stores the text before the value record, and Read takes the record first and
 * then finds the text. CWertDat adds a project, a CKnlDat and a flag, and gets its memory from a
 * class pool.
 */
#include "vynor/Archiv/ArchivRecord.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "ArchivBytes.h"
#include "qvtools/QV_ClassPool.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CArchivRecord, CObject, 0)
IMPLEMENT_SERIAL(CWertDat, CArchivRecord, 0)

using archiv_bytes::ReadValue;

namespace {

constexpr WORD kRecordSubVersion = 1;
// Bits 6 to 15 of the flags hold the milliseconds, ten bits that reach 1023.
constexpr WORD kMillisecondMask = 0xFFC0;
// Bits 1 to 4 hold the record kind, 2 in every written record.
constexpr WORD kKindMask = 0x001E;

// GetText returns a reference, so the empty text must outlive the call.
const CString& EmptyText() {
  static const CString kEmpty;
  return kEmpty;
}

}  // namespace

CArchivRecord::CArchivRecord(double dValue, ULONGLONG nStatus, DWORD nSeconds, WORD nMilliseconds)
    : m_dValue(dValue), m_nStatus(nStatus), m_nSeconds(nSeconds) {
  SetMilliseconds(nMilliseconds);
}

CArchivRecord::CArchivRecord(const CString& strText, ULONGLONG nStatus, DWORD nSeconds, WORD nMilliseconds)
    : m_nStatus(nStatus), m_nSeconds(nSeconds) {
  SetMilliseconds(nMilliseconds);
  SetText(strText);
}

// The CObject base is built fresh because MFC does not let it be copied; the assignment does the
// rest.
CArchivRecord::CArchivRecord(const CArchivRecord& other) : CObject() { *this = other; }

CArchivRecord& CArchivRecord::operator=(const CArchivRecord& other) {
  if (this == &other) return *this;
  m_wFlags = other.m_wFlags;
  m_nSeconds = other.m_nSeconds;
  m_dValue = other.m_dValue;
  m_nStatus = other.m_nStatus;
  // The text is copied, not shared: each record owns its own, and changing one leaves the other as
  // it was.
  m_pText = other.m_pText ? std::make_unique<CArchivStringRec>(*other.m_pText) : nullptr;
  return *this;
}

void CArchivRecord::SetFromVariable(CVariableRT* pVariable, LONG nIndex) {
  if (pVariable == nullptr) return;
  const W& value = pVariable->GetStoredValue();
  // Status 0 selects the variable's alternate value, for which nIndex plays no part. The 0 is
  // still stored as the record's status, so the substitution can be seen later.
  const BOOL bAlternate = value.GetStatus() == 0;
  if (pVariable->IsStringValue()) {
    CString strText;
    if (bAlternate)
      strText = pVariable->GetAlternateValueString();
    else
      pVariable->GetValueText(strText, nIndex);
    SetText(strText);
  } else {
    double dValue = 0.0;
    if (bAlternate)
      dValue = pVariable->GetAlternateValue();
    else
      pVariable->GetValue(dValue, nIndex);
    SetValue(dValue);
  }
  m_nStatus = value.GetStatus();
  SetMilliseconds(value.GetTimeMilliSek());
  m_nSeconds = value.GetTimeSek();
}

// Unlike SetFromVariable, this takes value, status and time from pValue; the variable supplies the
// type, the conversion and the alternate value.
void CArchivRecord::SetFromValue(CVariableRT* pVariable, const W* pValue, LONG nIndex) {
  if (pVariable == nullptr || pValue == nullptr) return;
  const BOOL bAlternate = pValue->GetStatus() == 0;
  if (pVariable->IsStringValue()) {
    CString strText;
    if (bAlternate)
      strText = pVariable->GetAlternateValueString();
    else
      pValue->COleVariantToCString(strText, nIndex);
    SetText(strText);
  } else {
    // The number in pValue is raw and has to be converted. The alternate value is used as it is.
    SetValue(bAlternate ? pVariable->GetAlternateValue() : pVariable->RawToValue(pValue->COleVariantToDouble(nIndex)));
  }
  m_nStatus = pValue->GetStatus();
  SetMilliseconds(pValue->GetTimeMilliSek());
  m_nSeconds = pValue->GetTimeSek();
}

// 500 becomes 500 << 6 = 0x7D00 in the flags; the low six bits with the kind, text and trailer
// marks are kept. Values above 1023 lose their upper bits.
void CArchivRecord::SetMilliseconds(WORD nMilliseconds) {
  m_wFlags = static_cast<WORD>((m_wFlags & ~kMillisecondMask) | ((nMilliseconds & 0x3FF) << 6));
}

// The text and its flag go as well, or Write would treat the number as a position in the string
// file.
void CArchivRecord::SetValue(double dValue) {
  m_dValue = dValue;
  m_pText.reset();
  m_wFlags = static_cast<WORD>(m_wFlags & ~kFlagText);
}

// m_dValue is left alone: in a text record it is the place in the string file, and WriteText
// decides by it whether a new entry is needed.
void CArchivRecord::SetText(const CString& strText) {
  m_wFlags |= kFlagText;
  if (m_pText)
    m_pText->SetText(strText);
  else
    m_pText = CreateStringRec(strText);
}

const CString& CArchivRecord::GetText() const { return m_pText ? m_pText->GetText() : EmptyText(); }

std::unique_ptr<CArchivStringRec> CArchivRecord::CreateStringRec(const CString& strText) const {
  return std::make_unique<CArchivStringRec>(strText);
}

// Stores the text and leaves its position in m_dValue, which Write then puts into the value
// record. The position is kept as a double, which holds each DWORD exactly.
BOOL CArchivRecord::WriteText(CFile& stringFile, BOOL bAppend, DWORD* pdwTextEnd) {
  if (m_pText == nullptr || m_pText->GetText().IsEmpty()) {
    // An empty text takes no room in the string file; position 0 tells ReadFileText that there is
    // none.
    m_dValue = 0.0;
    return TRUE;
  }
  // A text without a place gets a new entry; a kept one is rewritten at its place.
  if (m_dValue == 0.0) m_pText->SetSlotSize(0);
  // The seek is for rewriting an entry that already has a slot; without a slot or when appending,
  // no old place is looked for.
  if (m_pText->GetSlotSize() != 0 && !bAppend) stringFile.Seek(static_cast<LONGLONG>(m_dValue), CFile::begin);
  DWORD dwPosition = 0;
  if (!m_pText->Write(stringFile, dwPosition, bAppend, pdwTextEnd)) return FALSE;
  m_dValue = static_cast<double>(dwPosition);
  return TRUE;
}

BOOL CArchivRecord::Write(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile, BOOL bAppend,
                          DWORD* pdwTextEnd) {
  // The text goes first because the value record contains its position. If that fails, nothing has
  // been written to the value file.
  if (IsText() && pStringFile != nullptr && !WriteText(*pStringFile, bAppend, pdwTextEnd)) return FALSE;
  // Kind and trailer bits are set anew at each write; milliseconds and text flag stay as they are.
  m_wFlags = static_cast<WORD>((m_wFlags & ~kKindMask & ~kFlagTrailer) | kFlagKind | (nTrailer != 0 ? kFlagTrailer : 0));
  archiv_bytes::CPiece piece;
  // The order is the file format that Read expects: flags, index, seconds, value, status. A
  // nonzero nTrailer adds one byte with the value 1, and the flag set above tells the reader that
  // it is there.
  piece.w(m_wFlags).w(nIndex).dw(m_nSeconds).d(m_dValue).qw(m_nStatus);
  if (nTrailer != 0) piece.b(1);
  piece.WriteTo(valueFile);
  return TRUE;
}

BOOL CArchivRecord::Append(BYTE nTrailer, WORD nIndex, CFile& valueFile, CFile* pStringFile) {
  valueFile.SeekToEnd();
  return Write(nTrailer, nIndex, valueFile, pStringFile, TRUE);
}

// Returns FALSE when the file ends inside the record. If just the trailer is missing, the fixed
// fields have already been replaced by then.
BOOL CArchivRecord::Read(WORD& nIndex, CFile& valueFile, CFile* pStringFile, BOOL* pbTextLost) {
  BYTE fixed[kRecordSize];
  if (!archiv_bytes::ReadExact(valueFile, fixed, kRecordSize)) return FALSE;
  CFields fields;
  DecodeFixed(fixed, fields, nIndex);
  SetFixed(fields);
  if ((m_wFlags & kFlagTrailer) != 0) {
    BYTE nTrailer = 0;
    // The byte's value is not used, but it must be consumed, or the next record would be read one
    // byte too early.
    if (!ReadValue(valueFile, nTrailer)) return FALSE;
  }
  ReadText(pStringFile, pbTextLost);
  return TRUE;
}

void CArchivRecord::ReadFileText(CFile* pStringFile, BOOL* pbTextLost) {
  // Without a string file the text stays as it is; position 0 means there is none.
  if (pStringFile == nullptr) return;
  if (m_dValue == 0.0) {
    m_pText.reset();
    return;
  }
  if (!m_pText) m_pText = CreateStringRec(CString());
  const double dEnd = static_cast<double>(pStringFile->GetLength());
  // A position must be positive, whole and inside the file: 12.5, or 400 in a file of 300 bytes,
  // is refused, and so is a NaN, for which the comparisons are false.
  BOOL bRead = m_dValue > 0.0 && m_dValue < dEnd && std::floor(m_dValue) == m_dValue;
  if (bRead) {
    pStringFile->Seek(static_cast<LONGLONG>(m_dValue), CFile::begin);
    bRead = m_pText->Read(*pStringFile);
  }
  if (!bRead) {
    // A text that can't be read becomes empty and the record stays usable. The flag is set to TRUE
    // and never cleared here, so the caller must start it with FALSE and can collect the result of
    // many records in it.
    m_pText->SetText(CString());
    m_pText->SetLength(0);
    if (pbTextLost != nullptr) *pbTextLost = TRUE;
  }
}

// Both branches must keep the same order, with the status after the optional text.
void CArchivRecord::Serialize(CArchive& ar) {
  QV_CVersion version(kRecordSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    const BYTE bHasText = m_pText ? 1 : 0;
    ar << m_wFlags << m_nSeconds << m_dValue << bHasText;
    if (m_pText) m_pText->Serialize(ar);
    ar << m_nStatus;
  } else {
    BYTE bHasText = 0;
    ar >> m_wFlags >> m_nSeconds >> m_dValue >> bHasText;
    // Removes the text of a record that is loaded over, in case the archive holds none for it.
    m_pText.reset();
    if (bHasText != 0) {
      m_pText = CreateStringRec(CString());
      m_pText->Serialize(ar);
    }
    ar >> m_nStatus;
  }
}

// The flag sits in the record's spare bytes; a larger record makes a day file's load slower.
static_assert(sizeof(CWertDat) <= 7 * sizeof(void*));

CWertDat::CWertDat(CProjekt* pProjekt, CKnlDat* pKanal, const CArchivRecord& record)
    : CArchivRecord(record), m_pProjekt(pProjekt), m_pKanal(pKanal) {}

void* CWertDat::operator new(std::size_t nSize) { return QV_ClassPool::Of<CWertDat>().Allocate(nSize); }

void CWertDat::operator delete(void* p, std::size_t nSize) noexcept { QV_ClassPool::Of<CWertDat>().Free(p, nSize); }

// The language calls this form when a constructor throws after the matching placement new; the
// block then goes back to the pool.
void CWertDat::operator delete(void* p, CBatch&) noexcept { operator delete(p, sizeof(CWertDat)); }

// Looks at the real type: a CWertDat is copied whole, while a plain record replaces the value part
// and leaves project, m_pKanal and flag as they are.
CWertDat& CWertDat::operator=(const CArchivRecord& other) {
  if (const auto* pWertDat = dynamic_cast<const CWertDat*>(&other)) return *this = *pWertDat;
  CArchivRecord::operator=(other);
  return *this;
}

CWertDat& CWertDat::operator=(const CWertDat& other) {
  if (this == &other) return *this;
  CArchivRecord::operator=(other);
  m_pProjekt = other.m_pProjekt;
  m_bFlag = other.m_bFlag;
  m_pKanal = other.m_pKanal;
  return *this;
}

void CWertDat::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project must be known before the version object below is built from it.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  }
  QV_CVersion version(kRecordSubVersion, m_pProjekt != nullptr ? m_pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  // The base writes a version of its own, so the stream holds two of them, followed by the record
  // and the flag byte.
  CArchivRecord::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bFlag ? 1 : 0);
  } else {
    BYTE bFlag = 0;
    ar >> bFlag;
    m_bFlag = bFlag != 0;
  }
}
