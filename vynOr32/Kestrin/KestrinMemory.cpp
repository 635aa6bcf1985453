// The command channel and data-point memory layouts of the soft-PLC coupling.
#include "vynor/Kestrin/KestrinMemory.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

DWORD ReadU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void WriteU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

ULONGLONG ReadU64(const BYTE* p) { return ReadU32(p) | static_cast<ULONGLONG>(ReadU32(p + 4)) << 32; }

void WriteU64(BYTE* p, ULONGLONG v) {
  WriteU32(p, static_cast<DWORD>(v));
  WriteU32(p + 4, static_cast<DWORD>(v >> 32));
}

WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }

void WriteU16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}

// A double as a whole number, saturated at the 64-bit range (NaN as 0), so that the low bits
// that the narrow forms keep are defined for every value.
LONGLONG ToWhole(double dValue) {
  if (std::isnan(dValue)) return 0;
  if (dValue >= 9.2233720368547758e18) return std::numeric_limits<LONGLONG>::max();
  if (dValue <= -9.2233720368547758e18) return std::numeric_limits<LONGLONG>::min();
  return static_cast<LONGLONG>(dValue);
}

// The text of a field of nBytes bytes up to its zero, never beyond the field; TRUE when a zero
// ends it.
BOOL ReadUpToZero(const BYTE* field, DWORD nBytes, CString& strText) {
  strText.Empty();
  for (DWORD i = 0; i + 1 < nBytes; i += 2) {
    const char16_t unit = static_cast<char16_t>(ReadU16(field + i));
    if (unit == 0) return TRUE;
    strText += unit;
  }
  return FALSE;
}

// A text that must end within its field: FALSE (and empty) when it does not.
BOOL ReadTerminated(const BYTE* field, DWORD nBytes, CString& strText) {
  if (ReadUpToZero(field, nBytes, strText)) return TRUE;
  strText.Empty();
  return FALSE;
}

void WriteTerminated(BYTE* field, DWORD nBytes, const CString& strText) {
  const int nMax = static_cast<int>(nBytes / 2) - 1;
  const int nLength = strText.GetLength() < nMax ? strText.GetLength() : nMax;
  for (int i = 0; i < nLength; ++i) WriteU16(field + 2 * i, static_cast<WORD>(strText[i]));
  WriteU16(field + 2 * nLength, 0);
}

// A name from the peer: terminated in its field and free of path separators.
BOOL ReadPeerName(const BYTE* field, DWORD nBytes, CString& strName) {
  if (ReadTerminated(field, nBytes, strName) && strName.FindOneOf(u"\\/") < 0) return TRUE;
  strName.Empty();
  return FALSE;
}

}  // namespace

void CKestrinChannel::Clear() { std::memset(m_pBytes, 0, kSize); }
DWORD CKestrinChannel::GetTimeout() const { return ReadU32(m_pBytes + kTimeoutOffset); }
void CKestrinChannel::SetTimeout(DWORD dwMilliseconds) { WriteU32(m_pBytes + kTimeoutOffset, dwMilliseconds); }
DWORD CKestrinChannel::GetSlot(int nSlot) const { return ReadU32(m_pBytes + kSlotOffset + 4 * nSlot); }
void CKestrinChannel::SetSlot(int nSlot, DWORD dwCookie) { WriteU32(m_pBytes + kSlotOffset + 4 * nSlot, dwCookie); }
DWORD CKestrinChannel::GetCommand() const { return ReadU32(m_pBytes + kCommandOffset); }
void CKestrinChannel::SetCommand(DWORD dwCommand) { WriteU32(m_pBytes + kCommandOffset, dwCommand); }
DWORD CKestrinChannel::GetCookie() const { return ReadU32(m_pBytes + kCookieOffset); }

BOOL CKestrinChannel::GetMemoryName(CString& strName) const {
  return ReadPeerName(m_pBytes + kMemoryNameOffset, kMemoryNameBytes, strName);
}

BOOL CKestrinChannel::GetProjectName(CString& strName) const {
  return ReadPeerName(m_pBytes + kProjectNameOffset, kProjectNameBytes, strName);
}

BOOL CKestrinChannel::GetKestrinProjectName(CString& strName) const {
  return ReadPeerName(m_pBytes + kKestrinNameOffset, kKestrinNameBytes, strName);
}

DWORD CKestrinRegion::GetWord(DWORD dwOffset) const {
  return IsUsable() && dwOffset + 4 <= kHeaderSize ? ReadU32(m_pBytes + dwOffset) : 0;
}

void CKestrinRegion::SetWord(DWORD dwOffset, DWORD dwValue) {
  if (IsUsable() && dwOffset + 4 <= kHeaderSize) WriteU32(m_pBytes + dwOffset, dwValue);
}

BOOL CKestrinRegion::GetRecord(LONG n, DWORD& dwId, CString& strName) const {
  dwId = 0;
  strName.Empty();
  if (!IsUsable() || n < 0) return FALSE;
  const ULONGLONG end = kRecordOffset + (static_cast<ULONGLONG>(n) + 1) * kRecordSize;
  if (end > m_dwSize) return FALSE;
  const BYTE* record = m_pBytes + (end - kRecordSize);
  dwId = ReadU32(record);
  return ReadTerminated(record + 4, kRecordNameBytes, strName);
}

BYTE* CKestrinRegion::GetEntry(DWORD n) const {
  if (!IsUsable()) return nullptr;
  const ULONGLONG end = kEntryOffset + (static_cast<ULONGLONG>(n) + 1) * kEntrySize;
  return end < m_dwSize ? m_pBytes + (end - kEntrySize) : nullptr;  // must end before the region's end
}

void KestrinEntry::WriteHeader(BYTE* entry) const {
  WriteU32(entry + kIdOffset, dwId);
  WriteU64(entry + kStatusOffset, qwStatus);
  WriteU32(entry + kSecondsOffset, dwSeconds);
  WriteU16(entry + kMsOffset, wMs);
}

KestrinEntry KestrinEntry::ReadHeader(const BYTE* entry) {
  KestrinEntry result;
  result.dwId = ReadU32(entry + kIdOffset);
  result.qwStatus = ReadU64(entry + kStatusOffset);
  result.dwSeconds = ReadU32(entry + kSecondsOffset);
  result.wMs = ReadU16(entry + kMsOffset);
  return result;
}

namespace {

enum class Form { None, I16, U16, I32, U32, F32, F64, Bool, U8, I8, Text };

Form FormOf(BYTE byTyp) {
  switch (byTyp) {
    case 1: return Form::I16;
    case 2: case 23: return Form::U16;
    case 3: return Form::I32;
    case 4: case 17: case 18: case 19: case 20: case 24: return Form::U32;
    case 5: case 7: case 11: return Form::F32;
    case 6: return Form::F64;
    case 8: return Form::Bool;
    case 9: case 22: return Form::U8;
    case 10: return Form::I8;
    case 12: case 21: return Form::Text;
    default: return Form::None;
  }
}

}  // namespace

BOOL CKestrinValueForm::HasForm(BYTE byTyp) { return FormOf(byTyp) != Form::None; }
BOOL CKestrinValueForm::IsText(BYTE byTyp) { return FormOf(byTyp) == Form::Text; }

void CKestrinValueForm::WriteDouble(BYTE* field, double dValue) {
  ULONGLONG bits = 0;
  std::memcpy(&bits, &dValue, sizeof bits);
  WriteU64(field, bits);
}

double CKestrinValueForm::ReadDouble(const BYTE* field) {
  const ULONGLONG bits = ReadU64(field);
  double dValue = 0.0;
  std::memcpy(&dValue, &bits, sizeof dValue);
  return dValue;
}

void CKestrinValueForm::WriteText(BYTE* field, const CString& strText) { WriteTerminated(field, CKestrinRegion::kValueBytes, strText); }

CString CKestrinValueForm::ReadText(const BYTE* field) {
  CString strText;
  ReadUpToZero(field, CKestrinRegion::kValueBytes, strText);
  return strText;
}

void CKestrinValueForm::Write(BYTE* field, BYTE byTyp, double dValue, const CString& strText) {
  const LONGLONG whole = ToWhole(dValue);
  switch (FormOf(byTyp)) {
    case Form::I16: case Form::U16: WriteU16(field, static_cast<WORD>(whole)); break;
    case Form::I32: case Form::U32: WriteU32(field, static_cast<DWORD>(whole)); break;
    case Form::F32: {
      const float fValue = static_cast<float>(dValue);
      DWORD bits = 0;
      std::memcpy(&bits, &fValue, sizeof bits);
      WriteU32(field, bits);
      break;
    }
    case Form::F64: WriteDouble(field, dValue); break;
    case Form::Bool: field[0] = std::fabs(dValue) <= DBL_EPSILON ? 0x00 : 0xFF; break;
    case Form::U8: case Form::I8: field[0] = static_cast<BYTE>(whole); break;
    case Form::Text: WriteText(field, strText); break;
    case Form::None: break;
  }
}

BOOL CKestrinValueForm::Read(const BYTE* field, BYTE byTyp, double& dValue, CString& strText) {
  dValue = 0.0;
  strText.Empty();
  switch (FormOf(byTyp)) {
    case Form::I16: dValue = static_cast<SHORT>(ReadU16(field)); break;
    case Form::U16: dValue = ReadU16(field); break;
    case Form::I32: dValue = static_cast<LONG>(ReadU32(field)); break;
    case Form::U32: dValue = ReadU32(field); break;
    case Form::F32: {
      const DWORD bits = ReadU32(field);
      float fValue = 0.0f;
      std::memcpy(&fValue, &bits, sizeof fValue);
      dValue = fValue;
      break;
    }
    case Form::F64: dValue = ReadDouble(field); break;
    case Form::Bool: dValue = field[0] != 0 ? 1.0 : 0.0; break;
    case Form::U8: dValue = field[0]; break;
    case Form::I8: dValue = static_cast<signed char>(field[0]); break;
    case Form::Text: strText = ReadText(field); break;
    case Form::None: return FALSE;
  }
  return TRUE;
}
