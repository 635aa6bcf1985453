// The next-generation TwinCAT driver's reports: a line per failed exchange through the
// framework's error record, and the read path's own records of module 19.
#include "DrvKit32/DrvLog.h"
#include "NGBeckhoffObj.h"
#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"

namespace {

constexpr BYTE kRecordModule = 19;
constexpr BYTE kRecordLevel = 64;

CString Prefix(BOOL bWrite) { return bWrite ? u"WRITE ERROR: " : u"READ ERROR: "; }

}  // namespace

// Offset 120 in a failed read gives "READ ERROR: Offset [120]; " followed by the text of the ADS
// code.
CString CNGBeckhoffObj::FormatErrorByOffset(LONG lCode, DWORD dwOffset, BOOL bWrite) {
  CString strPlace;
  strPlace.Format(u"Offset [%d]; ", static_cast<int>(dwOffset));
  return Prefix(bWrite) + strPlace + GetAdsErrorText(static_cast<DWORD>(lCode));
}

CString CNGBeckhoffObj::FormatErrorByName(LONG lCode, const CString& strName, BOOL bWrite) {
  CString strPlace;
  strPlace.Format(u"Variable [%s]; ", strName.GetString());
  return Prefix(bWrite) + strPlace + GetAdsErrorText(static_cast<DWORD>(lCode));
}

// The result is always 1 and says nothing about the code; the read and write paths ignore it and
// return their own result. The line in the record is the one in this method, not the caller's, so
// the place of the failure has to come from the text.
int CNGBeckhoffObj::ReportErrorByOffset(LONG lCode, DWORD dwOffset, BOOL bWrite) {
  LogDriverErrorValues(__LINE__, FormatErrorByOffset(lCode, dwOffset, bWrite), 0, 0);
  return 1;
}

int CNGBeckhoffObj::ReportErrorByName(LONG lCode, const CString& strName, BOOL bWrite) {
  LogDriverErrorValues(__LINE__, FormatErrorByName(lCode, strName, bWrite), 0, 0);
  return 1;
}

// Here the caller passes its own line, which tells the records of the read path apart.
void CNGBeckhoffObj::LogDriverRecord(const char* pszText, int nLine) {
  CLogRec* pRec = qv_NewLogRecord(kRecordModule, kRecordLevel);
  // Without a record the text is dropped and the caller carries on.
  if (pRec == nullptr) return;
  pRec->SetKindOf(LOGREC_LOG);
  pRec->AddField(CLogField::CreateLogField(WORD{39}, pszText, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, ".\\adsdrv2", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  // Handed over last, once all its fields are in.
  qv_HandLogRecord(pRec);
}
