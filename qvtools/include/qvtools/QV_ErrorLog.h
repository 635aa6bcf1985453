// The tools library's road for program-error texts into the diagnosis client: each function
// writes one diagnosis record (kind 'L', stamped with the current time) through the
// process's log sink, and only when a sink exists and the mask of its module lets the level
// through; otherwise it costs one test. None of them blocks, shows or stores anything itself.
//
//   qv_ErrorLog            module 0, level 1:  3 source file, 4 line (decimal), 49 text
//   c_toolsLogNetError     module 1, any level: 39 text
//   c_toolsLogProxyError   module 2, any level: 39 text
//   c_toolsLogDbError      module 3, any level: 39 text
//   c_toolsLogSysError     module 4, any level: 39 text
//   c_FunktionLogFile      module 6, any level: 39 text
#pragma once

#include "diagclient/LogRec.h"
#include "platform/framework.h"

extern "C" {

void qv_ErrorLog(LPCWSTR pszSourceFile, int nLine, LPCWSTR pszText);
void c_toolsLogNetError(LPCWSTR pszText);
void c_toolsLogSysError(LPCWSTR pszText);
void c_toolsLogProxyError(LPCWSTR pszText);
void c_toolsLogDbError(LPCWSTR pszText);
// The number is not used; always TRUE.
BOOL c_FunktionLogFile(DWORD dwUnused, LPCWSTR pszText);

// Logs "Exception <context> <type> <message>" with qv_ErrorLog and, when bNetLog is set, with
// c_toolsLogNetError too. The exception may be null and stays the caller's.
void qv_ReportException(const CException* pException, LPCWSTR pszContext, BOOL bNetLog);
}

// Inside the library: the exception record of the file functions (backup files and check
// lists), module 0, level 1: 39 the exception's message (at most 1024 characters), 3 ".\TOOLS",
// 7 "CE", 4 the line of the catch handler (decimal).
void qv_LogToolsException(const CException& exception, int nLine);

// The diagnosis server inside the service program: while one is set, the records above go
// into its queue, made and filtered by it, instead of to the process's log sink.
class QV_ErrorLogServer {
 public:
  virtual ~QV_ErrorLogServer() = default;
  virtual bool IsLevel(BYTE byModul, BYTE byLevel) const = 0;
  virtual CLogRec* NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const = 0;
  virtual void AddDirect(CLogRec*& pRec) = 0;
};
// Sets the server (null: the log sink again). Returns once no thread is inside a call into the
// server set before, so that it may be destroyed then; a server must not call this from its own
// functions.
void qv_SetErrorLogServer(QV_ErrorLogServer* pServer);

// The road of the functions above for callers that fill records of their own (the driver
// framework's module-5 records): a new record of the server or of the process's sink when
// the module's mask lets the level through, else null; and the hand-over of a filled record
// (the pointer is nulled).
CLogRec* qv_NewLogRecord(BYTE byModul, BYTE byLevel);
void qv_HandLogRecord(CLogRec*& pRec);
// Whether qv_NewLogRecord would give a record: lets callers skip formatting a text nobody takes.
bool qv_IsLogLevel(BYTE byModul, BYTE byLevel);
