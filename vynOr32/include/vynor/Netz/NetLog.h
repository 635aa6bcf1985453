// The network's log records: module 1 ("Net"), kind 'L', source "NetModule", platform "CE"
// and the source line, written only when a sink exists and lets the level through.
#pragma once

#include "diagclient/LogRec.h"
#include "platform/framework.h"

class CProjektRT;

void NetLog(BYTE byLevel, int nLine, LPCWSTR pszText);
// Whether a record of the level would be written; lets callers skip formatting.
bool NetLogWanted(BYTE byLevel);
// The text formatted with the device's rules, only when the level is wanted.
template <class... Args>
void NetLogF(BYTE byLevel, int nLine, LPCWSTR pszFormat, Args... args) {
  if (!NetLogWanted(byLevel)) return;
  CString text;
  text.Format(pszFormat, args...);
  NetLog(byLevel, nLine, text.GetString());
}

// The project's name for the log; empty for none.
LPCWSTR NetProjectName(const CProjektRT* pProjekt);
// Posts a system event of the chronological event list: the text's one "%s" takes the name.
void NetEnterEvent(CProjektRT* pProjekt, UINT nTextId, LPCWSTR pszName);
