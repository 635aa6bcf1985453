#include "qvtools/QV_ErrorLog.h"

#include <mutex>
#include <shared_mutex>

#include "diagclient/LogSink.h"

namespace {

constexpr WORD kFieldSourceFile = 3;
constexpr WORD kFieldLine = 4;
constexpr WORD kFieldPlatform = 7;
constexpr WORD kFieldText = 39;
constexpr WORD kFieldErrorText = 49;
constexpr UINT kMessageChars = 255;
constexpr UINT kToolsMessageChars = 1024;

// A call into the server holds the lock shared; setting another server takes it whole, so that
// a server being taken away is no longer in use by a thread that logs when the setter returns.
QV_ErrorLogServer* g_pServer = nullptr;
std::shared_mutex g_serverLock;

// A record of the server or of the process's sink when the module's mask lets the level
// through, else null.
CLogRec* NewRecord(BYTE byModul, BYTE byLevel) {
  const std::shared_lock lock(g_serverLock);
  if (QV_ErrorLogServer* pServer = g_pServer)
    return pServer->IsLevel(byModul, byLevel) ? pServer->NewOwnRecord(byModul, byLevel, LOGREC_LOG) : nullptr;
  const CLogSink* pSink = CLogSink::m_pLogSinkSelf;
  if (pSink == nullptr || !pSink->IsLevel(byModul, byLevel)) return nullptr;
  return CLogRec::CreateLogRec(pSink, byModul, byLevel, LOGREC_LOG, nullptr);
}

bool IsLevel(BYTE byModul, BYTE byLevel) {
  const std::shared_lock lock(g_serverLock);
  if (QV_ErrorLogServer* pServer = g_pServer) return pServer->IsLevel(byModul, byLevel);
  const CLogSink* pSink = CLogSink::m_pLogSinkSelf;
  return pSink != nullptr && pSink->IsLevel(byModul, byLevel);
}

void Hand(CLogRec*& pRec) {
  const std::shared_lock lock(g_serverLock);
  if (QV_ErrorLogServer* pServer = g_pServer)
    pServer->AddDirect(pRec);
  else if (const CLogSink* pSink = CLogSink::m_pLogSinkSelf)
    pSink->AddDirect(pRec);
  else
    delete pRec;
  pRec = nullptr;
}

void LogText(BYTE byModul, LPCWSTR pszText) {
  CLogRec* pRec = NewRecord(byModul, LOG_ALL);
  if (pRec == nullptr) return;
  pRec->AddField(CLogField::CreateLogField(kFieldText, pszText, BYTE{0}));
  Hand(pRec);
}

CString ExceptionType(const CException& e) {
  CString type(u"CException");
  if (e.IsKindOf(RUNTIME_CLASS(CUserException))) {
    type = u"CUserException";
  } else if (const auto* pArchive = DYNAMIC_DOWNCAST(CArchiveException, const_cast<CException*>(&e))) {
    type.Format(u"%s Error:%d", u"CArchiveException", pArchive->m_cause);
  } else if (const auto* pFile = DYNAMIC_DOWNCAST(CFileException, const_cast<CException*>(&e))) {
    type.Format(u"%s Error:%d lOsError:0x%X", u"CFileException", pFile->m_cause, pFile->m_lOsError);
  } else if (const auto* pOle = DYNAMIC_DOWNCAST(COleException, const_cast<CException*>(&e))) {
    type.Format(u"%s SCODE = 0x%x", u"COleException", pOle->m_sc);
  } else if (e.IsKindOf(RUNTIME_CLASS(CMemoryException))) {
    type = u"CMemoryException";
  }
  return type;
}

}  // namespace

void qv_SetErrorLogServer(QV_ErrorLogServer* pServer) {
  const std::unique_lock lock(g_serverLock);
  g_pServer = pServer;
}

CLogRec* qv_NewLogRecord(BYTE byModul, BYTE byLevel) { return NewRecord(byModul, byLevel); }

void qv_HandLogRecord(CLogRec*& pRec) { Hand(pRec); }

bool qv_IsLogLevel(BYTE byModul, BYTE byLevel) { return IsLevel(byModul, byLevel); }

extern "C" {

void qv_ErrorLog(LPCWSTR pszSourceFile, int nLine, LPCWSTR pszText) {
  CLogRec* pRec = NewRecord(0, LOG_ERROR);
  if (pRec == nullptr) return;
  pRec->AddField(CLogField::CreateLogField(kFieldSourceFile, pszSourceFile, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldLine, INT{nLine}, BYTE{CLogField::attrDecimal}));
  pRec->AddField(CLogField::CreateLogField(kFieldErrorText, pszText, BYTE{0}));
  Hand(pRec);
}

void c_toolsLogNetError(LPCWSTR pszText) { LogText(1, pszText); }
void c_toolsLogProxyError(LPCWSTR pszText) { LogText(2, pszText); }
void c_toolsLogDbError(LPCWSTR pszText) { LogText(3, pszText); }
void c_toolsLogSysError(LPCWSTR pszText) { LogText(4, pszText); }

BOOL c_FunktionLogFile(DWORD, LPCWSTR pszText) {
  LogText(6, pszText);
  return TRUE;
}

void qv_ReportException(const CException* pException, LPCWSTR pszContext, BOOL bNetLog) {
  CString type(u"CException");
  CString message(u"none");
  if (pException != nullptr) {
    char16_t buffer[kMessageChars] = {};
    if (pException->GetErrorMessage(buffer, kMessageChars)) message = buffer;
    type = ExceptionType(*pException);
  }
  CString line;
  line.Format(u"Exception %s %s %s", pszContext, type, message);
  qv_ErrorLog(u".\\ERROR.CPP", 91, line.GetString());
  if (bNetLog) c_toolsLogNetError(line.GetString());
}
}

void qv_LogToolsException(const CException& exception, int nLine) {
  CLogRec* pRec = NewRecord(0, LOG_ERROR);
  if (pRec == nullptr) return;
  char16_t message[kToolsMessageChars + 1] = {};
  if (!exception.GetErrorMessage(message, kToolsMessageChars + 1)) message[0] = 0;
  pRec->AddField(CLogField::CreateLogField(kFieldText, static_cast<const char16_t*>(message), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldSourceFile, ".\\TOOLS", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldPlatform, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldLine, INT{nLine}, BYTE{CLogField::attrDecimal}));
  Hand(pRec);
}
