// The error records of the command process flow, the command menu and the command-input screen:
// module 26, level 1, kind 'L', the language text as field 39, the caller's fields, then the
// source position.
#pragma once

#include <utility>

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Verrieg/Verrieg.h"

// The project's name for field 8; empty without project.
inline CString PowerProjectName(const CProjekt* pProjekt) {
  return pProjekt != nullptr && pProjekt->GetName() != nullptr ? CString(pProjekt->GetName()) : CString();
}

class CPowerRecord {
 public:
  explicit CPowerRecord(UINT nTextId) : m_pRec(qv_NewLogRecord(VERRIEG_LOG_MODULE, kLevel)) {
    CString text;
    text.LoadString(nTextId);
    Add(39, text);
  }
  CPowerRecord(const CPowerRecord&) = delete;
  CPowerRecord& operator=(const CPowerRecord&) = delete;
  ~CPowerRecord() { delete m_pRec; }

  // Null while the diagnosis sink is off.
  CLogRec* Get() const { return m_pRec; }
  void Add(WORD wId, const CString& value) {
    if (m_pRec != nullptr) m_pRec->AddField(CLogField::CreateLogField(wId, value, BYTE{0}));
  }
  // Ends the record with the source position (file without extension, line) and hands it to
  // the sink.
  void Hand(LPCWSTR pszSource, int nLine) {
    if (m_pRec == nullptr) return;
    Add(3, pszSource);
    m_pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{nLine}, BYTE{CLogField::attrDecimal}));
    Add(7, u"CE");
    qv_HandLogRecord(m_pRec);
  }

 private:
  static constexpr BYTE kLevel = 1;
  CLogRec* m_pRec;
};
