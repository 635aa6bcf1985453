// Takes the records of the tools library's error log, of every module and level, while it
// lives, and gives their fields back as the log line shows them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"

namespace qvtest {

class ErrorLogCapture : public QV_ErrorLogServer {
 public:
  ErrorLogCapture() { qv_SetErrorLogServer(this); }
  ~ErrorLogCapture() override { qv_SetErrorLogServer(nullptr); }
  ErrorLogCapture(const ErrorLogCapture&) = delete;
  ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

  bool IsLevel(BYTE, BYTE) const override { return true; }
  CLogRec* NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const override {
    return new CLogRec(0, 0, byModul, byLevel, kind);
  }
  void AddDirect(CLogRec*& pRec) override {
    const std::lock_guard lock(m_lock);
    m_records.emplace_back(pRec);
    pRec = nullptr;
  }

  // The text of the field of every record, in order; "" where a record has none, or (bOnlyHeld)
  // only the records that have it.
  std::vector<std::string> Field(WORD wID, bool bOnlyHeld = true) {
    const std::lock_guard lock(m_lock);
    std::vector<std::string> texts;
    for (const auto& pRec : m_records) {
      const CLogField* pField = pRec->GetField(wID);
      if (pField == nullptr && bOnlyHeld) continue;
      texts.push_back(pField ? FieldText(*pField) : std::string());
    }
    return texts;
  }

 private:
  static std::string FieldText(const CLogField& field) {
    const std::string text = field.GetLogText();
    return text.substr(text.find('\t', 1) + 1);
  }

  std::mutex m_lock;
  std::vector<std::unique_ptr<CLogRec>> m_records;
};

}  // namespace qvtest
