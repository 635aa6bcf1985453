#include "vynor/RiDira32/ScriptHost.h"

#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"

BOOL CScriptHost::OnScriptMessage(CProjekt* pProjekt, const CString& strLine, BOOL bError) {
  if (!bError) return TRUE;
  CString text = pProjekt != nullptr && pProjekt->GetName() != nullptr ? CString(pProjekt->GetName()) : CString();
  text += u": ";
  text += strLine;
  qv_ErrorLog(u"RiDira32\\ScriptHost", __LINE__, text);
  return TRUE;
}
