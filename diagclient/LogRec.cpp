#include "diagclient/LogRec.h"

#include "LogLineText.h"
#include "diagclient/LogSink.h"
#include "platform/kernel.h"

IMPLEMENT_SERIAL(CLogRec, CObject, 0)

namespace {

constexpr WORD kSchema = 1;

FILETIME SystemFileTime() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return now;
}

// The system time with its milliseconds replaced by the tick counter, so that records
// written within one clock step still come apart in the log.
FILETIME SystemTimeWithTicks() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  st.wMilliseconds = static_cast<WORD>(GetTickCount() % 1000);
  FILETIME ft{0, 0};
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

}  // namespace

CLogRec::CLogRec() = default;

CLogRec::CLogRec(DWORD dwIpAdr, ULONGLONG qwLogSinkID, BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind)
    : m_kind(kind),
      m_dwIpAdr(dwIpAdr),
      m_qwLogSinkID(qwLogSinkID),
      m_dwThreadID(GetCurrentThreadId()),
      m_datum(SystemFileTime()),
      m_byLevel(byLevel),
      m_byModul(byModul) {}

CLogRec::CLogRec(const CLogSink* pSink, BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind, const FILETIME* pTime)
    : m_kind(kind),
      m_dwIpAdr(pSink->GetIpAdr()),
      m_qwLogSinkID(static_cast<ULONGLONG>(pSink->GetProcID()) << 32 | pSink->GetLogSinkID()),
      m_dwThreadID(GetCurrentThreadId()),
      m_datum(pTime != nullptr ? *pTime : SystemTimeWithTicks()),
      m_byLevel(byLevel),
      m_byModul(byModul) {}

CLogRec::CLogRec(const CLogRec& source) : CObject() { Assign(&source); }

void CLogRec::Assign(const CLogRec* pSource) {
  if (pSource == this) return;
  m_byVersion = pSource->m_byVersion;
  m_kind = pSource->m_kind;
  m_dwIpAdr = pSource->m_dwIpAdr;
  m_qwLogSinkID = pSource->m_qwLogSinkID;
  m_dwThreadID = pSource->m_dwThreadID;
  m_datum = pSource->m_datum;
  m_byLevel = pSource->m_byLevel;
  m_byModul = pSource->m_byModul;
  m_arrFields = pSource->m_arrFields;
}

CLogField* CLogRec::GetField(WORD wID) const {
  for (INT_PTR i = 0; i < m_arrFields.GetSize(); ++i)
    if (m_arrFields[i] != nullptr && m_arrFields[i]->GetID() == wID) return m_arrFields[i];
  return nullptr;
}

bool CLogRec::DeleteField(WORD wID) {
  for (INT_PTR i = 0; i < m_arrFields.GetSize(); ++i) {
    if (m_arrFields[i] != nullptr && m_arrFields[i]->GetID() == wID) {
      m_arrFields.RemoveAt(i);
      return true;
    }
  }
  return false;
}

namespace {

CLogField* NewEmptyField(CLogRec* pRec, WORD wID) {
  if (pRec == nullptr) return nullptr;
  CLogField* pField = CLogField::CreateLogField();
  if (pField != nullptr) pField->SetID(wID);
  return pField;
}

}  // namespace

void CLogRec::_LOGM_ADDV_(CLogRec* pRec, WORD wID, const char* pszFormat, ...) {
  CLogField* pField = NewEmptyField(pRec, wID);
  if (pField == nullptr) return;
  va_list args;
  va_start(args, pszFormat);
  pField->SetVString(pszFormat, args);
  va_end(args);
  pRec->AddField(pField);
}

void CLogRec::_LOGM_ADDV_(CLogRec* pRec, WORD wID, const char16_t* pszFormat, ...) {
  CLogField* pField = NewEmptyField(pRec, wID);
  if (pField == nullptr) return;
  va_list args;
  va_start(args, pszFormat);
  pField->SetVString(pszFormat, args);
  va_end(args);
  pRec->AddField(pField);
}

void CLogRec::_LOGM_ADDV_(CLogRec* pRec, WORD wID, UINT nFormatID, ...) {
  CLogField* pField = NewEmptyField(pRec, wID);
  if (pField == nullptr) return;
  va_list args;
  va_start(args, nFormatID);
  pField->SetVString(nFormatID, args);
  va_end(args);
  pRec->AddField(pField);
}

void CLogRec::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_byVersion << static_cast<DWORD>(m_kind) << m_dwIpAdr << m_qwLogSinkID << m_dwThreadID
       << m_datum.dwLowDateTime << m_datum.dwHighDateTime << m_byLevel << m_byModul;
    m_arrFields.Serialize(ar);
    return;
  }
  WORD wSchema;
  DWORD dwKind;
  ar >> wSchema >> m_byVersion >> dwKind >> m_dwIpAdr >> m_qwLogSinkID >> m_dwThreadID >> m_datum.dwLowDateTime >>
      m_datum.dwHighDateTime >> m_byLevel >> m_byModul;
  m_kind = static_cast<LOGREC_KINDOF>(dwKind);
  m_arrFields.RemoveAll();
  m_arrFields.Serialize(ar);
  m_arrFields.SetOwner(true);  // a block stored as not owning loads empty; the record owns its fields
}

std::string CLogRec::GetLogLine() const {
  SYSTEMTIME st{};
  FileTimeToSystemTime(&m_datum, &st);
  const ULONGLONG qwTime = static_cast<ULONGLONG>(m_datum.dwHighDateTime) << 32 | m_datum.dwLowDateTime;
  // "%02X\t%c\t%08X\t%X\t%X\t%X\t%02u%02u%02u%02u%02u%02u,%06u\t%02X\t%02X"
  std::string line;
  line.reserve(128);
  vyn::AppendHex(line, m_byVersion, 2);
  line += '\t';
  line += static_cast<char>(m_kind & 0xFF);
  line += '\t';
  vyn::AppendHex(line, m_dwIpAdr, 8);
  line += '\t';
  vyn::AppendHex(line, static_cast<DWORD>(m_qwLogSinkID >> 32), 1);
  line += '\t';
  vyn::AppendHex(line, static_cast<DWORD>(m_qwLogSinkID), 1);
  line += '\t';
  vyn::AppendHex(line, m_dwThreadID, 1);
  line += '\t';
  for (const UINT nPart :
       {st.wYear % 100u, UINT{st.wMonth}, UINT{st.wDay}, UINT{st.wHour}, UINT{st.wMinute}, UINT{st.wSecond}})
    vyn::AppendDecimal(line, nPart, 2);
  line += ',';
  vyn::AppendDecimal(line, static_cast<UINT>(qwTime % 10000000u / 10u), 6);
  line += '\t';
  vyn::AppendHex(line, m_byLevel, 2);
  line += '\t';
  vyn::AppendHex(line, m_byModul, 2);
  for (INT_PTR i = 0; i < m_arrFields.GetSize(); ++i)
    if (m_arrFields[i] != nullptr) line += m_arrFields[i]->GetLogText();
  line += "\r\n";
  return line;
}

void CLogRec::WriteToFile(CFile& file) const {
  const std::string line = GetLogLine();
  file.Write(line.data(), static_cast<UINT>(line.size()));
}
