#include "ArchivLog.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"

namespace archiv_log {

namespace {

constexpr BYTE kModulArchiv = 20;

}  // namespace

void Record(const CProjekt* pProjekt, LPCWSTR pszText, const CString& strArchiv, const CString* pVariable,
            const char* pszSource, int nLine, BYTE byLevel, const INT* pIndex) {
  CLogRec* pRec = qv_NewLogRecord(kModulArchiv, byLevel);
  if (pRec == nullptr) return;
  const CString strProjekt = pProjekt != nullptr ? CString(pProjekt->GetName()) : CString();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, strProjekt, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, CString(pszText), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{1025}, strArchiv, BYTE{0}));
  if (pIndex != nullptr)
    pRec->AddField(CLogField::CreateLogField(WORD{1026}, INT{*pIndex}, BYTE{CLogField::attrDecimal}));
  if (pVariable != nullptr) pRec->AddField(CLogField::CreateLogField(WORD{58}, *pVariable, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, pszSource, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

}  // namespace archiv_log
