/*
 * Writes log records for the network module and enters project events into the system event list.
 * A record is created, given its fields and then handed over in one go; an event is a text
 * resource with one name formatted into it.
 */
#include "vynor/Netz/NetLog.h"

#include "diagclient/LogField.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr BYTE kModulNet = 1;
constexpr WORD kFieldSource = 3;
constexpr WORD kFieldLine = 4;
constexpr WORD kFieldPlatform = 7;
constexpr WORD kFieldText = 39;

}  // namespace

void NetLog(BYTE byLevel, int nLine, LPCWSTR pszText) {
  CLogRec* pRec = qv_NewLogRecord(kModulNet, byLevel);
  // Without a record the text is dropped silently; the caller learns nothing of it.
  if (pRec == nullptr) return;
  pRec->AddField(CLogField::CreateLogField(kFieldText, pszText, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldSource, "NetModule", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldPlatform, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(kFieldLine, INT{nLine}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}

bool NetLogWanted(BYTE byLevel) { return qv_IsLogLevel(kModulNet, byLevel); }

// Never returns null, so the result can go straight into a log format even without a project.
LPCWSTR NetProjectName(const CProjektRT* pProjekt) {
  return pProjekt && pProjekt->GetName() ? pProjekt->GetName() : u"";
}

// The text resource may use one string placeholder at most, since pszName is the only argument.
void NetEnterEvent(CProjektRT* pProjekt, UINT nTextId, LPCWSTR pszName) {
  CString format;
  format.LoadString(nTextId);
  CString text;
  text.Format(format.GetString(), pszName);
  CCelSystem(pProjekt, text.GetString(), nullptr, u"").Post(FALSE, FALSE);
}
