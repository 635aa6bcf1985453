/*
 * Builds log records for the archive module and hands them to the error log. The three public
 * functions differ only in which optional details they pass; all of them go through Send, which
 * creates the record, adds its fields and delivers it.
 */
#include "ArchivLog.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"

namespace archiv_log {

namespace {

constexpr BYTE kModulArchiv = 20;

// A null pointer for the archive, variable, index or function leaves that field out of the record.
// The field numbers identify the entries, so they must stay in step with whatever reads the log.
void Send(const CProjekt* pProjekt, LPCWSTR pszText, const CString* pArchiv, const CString* pVariable,
          const char* pszSource, int nLine, BYTE byLevel, const INT* pIndex, const CString* pFunction = nullptr) {
  CLogRec* pRec = qv_NewLogRecord(kModulArchiv, byLevel);
  // Without a record the message is dropped silently; callers get no result to check.
  if (pRec == nullptr) return;
  // Without a project the field is still written, with an empty name.
  const CString strProjekt = pProjekt != nullptr ? CString(pProjekt->GetName()) : CString();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, strProjekt, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, CString(pszText), BYTE{0}));
  if (pFunction != nullptr) pRec->AddField(CLogField::CreateLogField(WORD{36}, *pFunction, BYTE{0}));
  if (pArchiv != nullptr) pRec->AddField(CLogField::CreateLogField(WORD{1025}, *pArchiv, BYTE{0}));
  if (pIndex != nullptr)
    pRec->AddField(CLogField::CreateLogField(WORD{1026}, INT{*pIndex}, BYTE{CLogField::attrDecimal}));
  if (pVariable != nullptr) pRec->AddField(CLogField::CreateLogField(WORD{58}, *pVariable, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, pszSource, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  // The record is handed over last, once its fields are complete, and is not touched afterwards.
  qv_HandLogRecord(pRec);
}

}  // namespace

void Record(const CProjekt* pProjekt, LPCWSTR pszText, const CString& strArchiv, const CString* pVariable,
            const char* pszSource, int nLine, BYTE byLevel, const INT* pIndex) {
  Send(pProjekt, pszText, &strArchiv, pVariable, pszSource, nLine, byLevel, pIndex);
}

// The level is fixed at 1 here, while the other two functions let the caller choose it.
void RecordFunction(const CProjekt* pProjekt, LPCWSTR pszText, const CString& strFunction, const CString& strArchiv,
                    const char* pszSource, int nLine) {
  Send(pProjekt, pszText, &strArchiv, nullptr, pszSource, nLine, 1, nullptr, &strFunction);
}

// For messages that belong to no particular archive: the record carries just the project, the
// text, the source position and the constant field.
void RecordText(const CProjekt* pProjekt, LPCWSTR pszText, const char* pszSource, int nLine, BYTE byLevel) {
  Send(pProjekt, pszText, nullptr, nullptr, pszSource, nLine, byLevel, nullptr);
}

}  // namespace archiv_log
