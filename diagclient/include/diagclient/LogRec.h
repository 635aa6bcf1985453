// The diagnosis record (CLogRec): who wrote it, when, its level, module and kind, and its
// typed fields.
//
// Stored form, little-endian: WORD schema 1, BYTE version, DWORD kind, DWORD IP address,
// ULONGLONG log sink id, DWORD thread id, FILETIME (low, high), BYTE level, BYTE module,
// then the fields in the owning-array block (QV_ContainerStore.h) with item class CLogField.
//
// The log line, 8-bit: version, kind, IP, process id, sink identity, thread id, time
// YYMMDDhhmmss,microseconds, level and module, TAB-separated, then each field's text, CR LF.
#pragma once

#include <cstdarg>
#include <new>
#include <string>

#include "diagclient/LogField.h"
#include "platform/framework.h"
#include "qvtools/QV_Array.h"

class CLogSink;

// Level bits of a record; a module's mask enables them.
enum LOG_LEVELS : BYTE {
  LOG_ERROR = 1,
  LOG_WARNING = 2,
  LOG_NOTICE = 32,
  LOG_INFO = 64,
  LOG_DEBUG = 128,
  LOG_ALL = 255,
};

// Kind of a record; the low byte is the character written in the log line.
enum LOGREC_KINDOF : DWORD {
  LOGREC_LOG = 'L',
  LOGREC_MODULNAMES = 'M',
  LOGREC_FIELDNAMES = 'F',
};

using CLogFieldArray = QV_CArray<CLogField*, CLogField*, CLogField>;

class CLogRec : public CObject {
  DECLARE_SERIAL(CLogRec)

 public:
  // Thread ids of the library's name records, and of a record made by the default constructor.
  static constexpr DWORD kThreadModulNames = 0x80000001u;
  static constexpr DWORD kThreadFieldNames = 0x80000002u;
  static constexpr DWORD kThreadNone = 0xFFFFFFFFu;

  CLogRec();
  // The calling thread's record, stamped with the system clock.
  CLogRec(DWORD dwIpAdr, ULONGLONG qwLogSinkID, BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind = LOGREC_LOG);
  // IP address, process id and identity from the sink; the given time, or the system time
  // with its milliseconds taken from the tick count.
  CLogRec(const CLogSink* pSink, BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind = LOGREC_LOG,
          const FILETIME* pTime = nullptr);
  CLogRec(const CLogRec& source);
  CLogRec& operator=(const CLogRec& source) {
    Assign(&source);
    return *this;
  }
  ~CLogRec() override = default;

  // New records owned by the caller, or null when memory is short.
  template <class... Args>
  static CLogRec* CreateLogRec(Args&&... args) {
    return new (std::nothrow) CLogRec(std::forward<Args>(args)...);
  }

  void Assign(const CLogRec* pSource);

  // The record owns the field from now on.
  void AddField(CLogField* pField) { m_arrFields.Add(pField); }
  CLogField* GetField(WORD wID) const;
  bool DeleteField(WORD wID);
  CLogFieldArray& GetArrFields() { return m_arrFields; }
  const CLogFieldArray& GetArrFields() const { return m_arrFields; }

  BYTE GetVersion() const { return m_byVersion; }
  void SetVersion(BYTE byVersion) { m_byVersion = byVersion; }
  LOGREC_KINDOF GetKindOf() const { return m_kind; }
  void SetKindOf(LOGREC_KINDOF kind) { m_kind = kind; }
  DWORD GetIpAdr() const { return m_dwIpAdr; }
  void SetIpAdr(DWORD dwIpAdr) { m_dwIpAdr = dwIpAdr; }
  ULONGLONG GetLogSinkID() const { return m_qwLogSinkID; }
  void SetLogSinkID(ULONGLONG qwLogSinkID) { m_qwLogSinkID = qwLogSinkID; }
  DWORD GetThreadID() const { return m_dwThreadID; }
  void SetThreadID(DWORD dwThreadID) { m_dwThreadID = dwThreadID; }
  const FILETIME& GetDatum() const { return m_datum; }
  void SetDatum(const FILETIME& datum) { m_datum = datum; }
  BYTE GetLevel() const { return m_byLevel; }
  void SetLevel(BYTE byLevel) { m_byLevel = byLevel; }
  BYTE GetModul() const { return m_byModul; }
  void SetModul(BYTE byModul) { m_byModul = byModul; }

  // Adds a string field with the formatted text (SetVString).
  static void _LOGM_ADDV_(CLogRec* pRec, WORD wID, const char* pszFormat, ...);
  static void _LOGM_ADDV_(CLogRec* pRec, WORD wID, const char16_t* pszFormat, ...);
  static void _LOGM_ADDV_(CLogRec* pRec, WORD wID, UINT nFormatID, ...);

  void Serialize(CArchive& ar) override;
  std::string GetLogLine() const;
  void WriteToFile(CFile& file) const;

 private:
  BYTE m_byVersion = 1;
  LOGREC_KINDOF m_kind = LOGREC_LOG;
  DWORD m_dwIpAdr = 0;
  ULONGLONG m_qwLogSinkID = 0;
  DWORD m_dwThreadID = kThreadNone;
  FILETIME m_datum{0, 0};
  BYTE m_byLevel = LOG_NOTICE;
  BYTE m_byModul = 0;
  CLogFieldArray m_arrFields{true, RUNTIME_CLASS(CLogField)};
};

