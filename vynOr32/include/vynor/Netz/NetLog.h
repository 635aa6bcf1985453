// The network's log records: module 1 ("Net"), kind 'L', source "NetModule", platform "CE"
// and the source line, written only when a sink exists and lets the level through.
#pragma once

#include "diagclient/LogRec.h"
#include "platform/framework.h"

void NetLog(BYTE byLevel, int nLine, LPCWSTR pszText);
// The text formatted with the device's rules.
template <class... Args>
void NetLogF(BYTE byLevel, int nLine, LPCWSTR pszFormat, Args... args) {
  CString text;
  text.Format(pszFormat, args...);
  NetLog(byLevel, nLine, text.GetString());
}
