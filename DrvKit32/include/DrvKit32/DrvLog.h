// The driver framework's diagnosis records: module 5, kind 'L', with the source fields
// (3 file, 7 platform "CE", 4 line). A record is made only when the log grants module 5 the
// level, filled field by field and handed over when it goes out of scope.
#pragma once

#include "diagclient/LogRec.h"
#include "platform/framework.h"

inline constexpr BYTE DRV_LOG_MODUL = 5;
inline constexpr BYTE DRV_LOG_ERROR = 1;
inline constexpr BYTE DRV_LOG_INFO = 64;
inline constexpr BYTE DRV_LOG_TRACE = 128;

// Field numbers of the framework's records.
enum DRV_LOG_FIELDs : WORD {
  DRV_FIELD_SOURCE = 3,
  DRV_FIELD_LINE = 4,
  DRV_FIELD_PLATFORM = 7,
  DRV_FIELD_PRJNAME = 8,
  DRV_FIELD_PRJPATH = 10,
  DRV_FIELD_HRESULT = 33,
  DRV_FIELD_VALUE1 = 36,
  DRV_FIELD_VALUE2 = 37,
  DRV_FIELD_TEXT = 39,
  DRV_FIELD_NETADDR = 43,
  DRV_FIELD_DB = 44,
  DRV_FIELD_OFFSET = 45,
  DRV_FIELD_BIT = 46,
  DRV_FIELD_MESSAGE = 49,
  DRV_FIELD_PVID = 57,
  DRV_FIELD_NAME = 58,
  DRV_FIELD_VALUE = 59,
  DRV_FIELD_STATUS = 60,
  DRV_FIELD_MODE = 1024,
  DRV_FIELD_TOPIC = 1025,
  DRV_FIELD_DATAPATH = 1026,
  DRV_FIELD_ADVISECNT = 1027,
  DRV_FIELD_REFCNT = 1028,
  DRV_FIELD_COOKIE = 1032,
  DRV_FIELD_CONNECTION = 1033,
  DRV_FIELD_NETTOP = 1039,
};

class CDrvLogRecord {
 public:
  CDrvLogRecord(BYTE byLevel, int nLine, LPCTSTR pszSource = u"DrvKit32/DrvKit");
  ~CDrvLogRecord();
  CDrvLogRecord(const CDrvLogRecord&) = delete;
  CDrvLogRecord& operator=(const CDrvLogRecord&) = delete;

  explicit operator bool() const { return m_pRec != nullptr; }
  CDrvLogRecord& Text(WORD wID, const CString& strText);
  CDrvLogRecord& Number(WORD wID, DWORD dwValue);
  CDrvLogRecord& Real(WORD wID, double dValue);

 private:
  CLogRec* m_pRec;
};

// Whether the log grants module 5 the level.
bool DrvLogLevel(BYTE byLevel);
// One error record whose field 39 is the text.
void LogDriverError(int nLine, const CString& strText);
// The same with the two numbers as fields 36 and 37.
void LogDriverErrorValues(int nLine, const CString& strText, DWORD dwValue1, DWORD dwValue2);
