#include "DrvKit32/DrvLog.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"

namespace {

constexpr LOGREC_KINDOF kDriverRecord = LOGREC_LOG;

}  // namespace

CDrvLogRecord::CDrvLogRecord(BYTE byLevel, int nLine, LPCTSTR pszSource)
    : m_pRec(qv_NewLogRecord(DRV_LOG_MODUL, byLevel)) {
  if (m_pRec == nullptr) return;
  m_pRec->SetKindOf(kDriverRecord);
  Text(DRV_FIELD_SOURCE, pszSource);
  Text(DRV_FIELD_PLATFORM, u"CE");
  m_pRec->AddField(CLogField::CreateLogField(DRV_FIELD_LINE, INT{nLine}, BYTE{CLogField::attrDecimal}));
}

CDrvLogRecord::~CDrvLogRecord() {
  if (m_pRec) qv_HandLogRecord(m_pRec);
}

CDrvLogRecord& CDrvLogRecord::Text(WORD wID, const CString& strText) {
  if (m_pRec) m_pRec->AddField(CLogField::CreateLogField(wID, strText, BYTE{0}));
  return *this;
}

CDrvLogRecord& CDrvLogRecord::Number(WORD wID, DWORD dwValue) {
  if (m_pRec) m_pRec->AddField(CLogField::CreateLogField(wID, dwValue, BYTE{CLogField::attrDecimal}));
  return *this;
}

CDrvLogRecord& CDrvLogRecord::Real(WORD wID, double dValue) {
  if (m_pRec) m_pRec->AddField(CLogField::CreateLogField(wID, dValue, BYTE{0}));
  return *this;
}

bool DrvLogLevel(BYTE byLevel) {
  CLogRec* pRec = qv_NewLogRecord(DRV_LOG_MODUL, byLevel);
  const bool bGranted = pRec != nullptr;
  delete pRec;
  return bGranted;
}

void LogDriverError(int nLine, const CString& strText) {
  CDrvLogRecord(DRV_LOG_ERROR, nLine).Text(DRV_FIELD_TEXT, strText);
}

void LogDriverErrorValues(int nLine, const CString& strText, DWORD dwValue1, DWORD dwValue2) {
  CDrvLogRecord(DRV_LOG_ERROR, nLine)
      .Text(DRV_FIELD_TEXT, strText)
      .Number(DRV_FIELD_VALUE1, dwValue1)
      .Number(DRV_FIELD_VALUE2, dwValue2);
}
