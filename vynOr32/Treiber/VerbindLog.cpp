/*
 * Builds one diagnosis record for a connection event, appends its fields one by one and hands it
 * to the log, if a record is granted for the level at all.
 */
#include "VerbindLog.h"

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

namespace verbind_log {

namespace {
constexpr BYTE kModule = 19;
}  // namespace

void Record(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszText, const CVariableRT* pVariable) {
  CLogRec* pRec = qv_NewLogRecord(kModule, byLevel);
  // Null means that nobody wants this level, so the call ends before a field is built.
  if (pRec == nullptr) return;
  // Without a project or a project name, field 8 still goes into the record with empty text,
  // whereas fields 58 and 59 are left out without a variable.
  const CString projekt = pProjekt != nullptr && pProjekt->GetName() != nullptr ? CString(pProjekt->GetName()) : CString();
  pRec->AddField(CLogField::CreateLogField(WORD{8}, projekt, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{49}, CString(pszText), BYTE{0}));
  if (pVariable != nullptr) {
    pRec->AddField(CLogField::CreateLogField(WORD{58}, pVariable->GetName(), BYTE{0}));
    pRec->AddField(CLogField::CreateLogField(WORD{59}, static_cast<INT>(pVariable->GetId()), BYTE{CLogField::attrDecimal}));
  }
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "VERBIND", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

}  // namespace verbind_log
