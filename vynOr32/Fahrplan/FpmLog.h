// The scheduler's diagnosis records (module 23) and its texts from the language library.
#pragma once

#include "platform/framework.h"
#include "vynor/App/RtLogSink.h"

namespace fpm_log {

inline CString Text(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

// Level 1 records carry their text in the error field, the others in the message field.
inline void Write(BYTE byLevel, const CString& strText) {
  if (const CLogSink* pSink = CLogSink::m_pLogSinkSelf.load()) pSink->LogStr(kLogModulDiz, byLevel, byLevel == 1 ? 39 : 49, strText);
}

}  // namespace fpm_log
