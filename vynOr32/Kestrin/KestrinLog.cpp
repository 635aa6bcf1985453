#include "KestrinLog.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/App/RtLogSink.h"
#include "vynor/Projekt/Projekt.h"

namespace kestrin_log {

CLogRec* NewRecord(BYTE byLevel) { return qv_NewLogRecord(kLogModulKestrin, byLevel); }

void Hand(CLogRec* pRec, int nLine, const CProjekt* pProjekt, LPCWSTR pszText) {
  if (pProjekt != nullptr && pProjekt->GetName() != nullptr)
    pRec->AddField(CLogField::CreateLogField(WORD{8}, CString(pProjekt->GetName()), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, CString(pszText), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "STRAT", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

void Record(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszText) {
  if (CLogRec* pRec = NewRecord(byLevel)) Hand(pRec, nLine, pProjekt, pszText);
}

}  // namespace kestrin_log
