// The scheduler's diagnosis records (module 23) and its texts from the language library.
#pragma once

#include <source_location>

#include "diagclient/LogField.h"
#include "platform/framework.h"
#include "qvtools/QV_LTime.h"
#include "vynor/App/RtLogSink.h"
#include "vynor/Projekt/Projekt.h"

namespace fpm_log {

inline CString Text(UINT nId) {
  CString strText;
  strText.LoadString(nId);
  return strText;
}

// Whether a record of the level would be written; callers test it before they format long
// texts or walk lists for a record.
inline bool IsLevel(BYTE byLevel) {
  const CLogSink* pSink = CLogSink::m_pLogSinkSelf.load();
  return pSink != nullptr && pSink->IsLevel(kLogModulDiz, byLevel);
}

// A time in the records' form: the locale's date and time.
inline CString TimeText(const CLTime& time) { return time.Format(u"%x %X"); }

// A record of the project's name, the message (level 1: in the error field), the source and
// the source line.
inline void Write(const CProjektBase* pProjekt, BYTE byLevel, const CString& strText, int nLine) {
  const CLogSink* pSink = CLogSink::m_pLogSinkSelf.load();
  if (pSink == nullptr || !pSink->IsLevel(kLogModulDiz, byLevel)) return;
  CLogRec* pRec = CLogRec::CreateLogRec(pSink, kLogModulDiz, byLevel, LOGREC_LOG, nullptr);
  if (pRec == nullptr) return;
  if (LPCWSTR pszName = pProjekt != nullptr ? pProjekt->GetName() : nullptr) pRec->AddField(CLogField::CreateLogField(WORD{8}, pszName, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{static_cast<WORD>(byLevel == 1 ? 39 : 49)}, strText, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "Fahrplan32\\Fahrplan", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
  pSink->AddDirect(pRec);
}

inline void Write(const CProjektBase* pProjekt, BYTE byLevel, const CString& strText,
                  std::source_location where = std::source_location::current()) {
  Write(pProjekt, byLevel, strText, static_cast<int>(where.line()));
}

}  // namespace fpm_log
