#include "NSLog.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"

namespace {

constexpr BYTE kModulNet = 1;
constexpr WORD kFieldText = 39;

}  // namespace

bool NSLogWanted(BYTE byLevel) { return qv_IsLogLevel(kModulNet, byLevel); }

void NSLog(BYTE byLevel, LPCWSTR pszText) {
  CLogRec* pRec = qv_NewLogRecord(kModulNet, byLevel);
  if (pRec == nullptr) return;
  pRec->AddField(CLogField::CreateLogField(kFieldText, pszText, BYTE{0}));
  qv_HandLogRecord(pRec);
}
