// Takes the records of the tools library's error log, of every module and level, while it
// lives, and gives their fields back as the log line shows them. Other threads may log into it
// until its destructor has taken it away: a class derived from it is already partly destroyed
// by then, so a capture that other threads log into is used as it is.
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

  // "<source>: <text>" of each program-error record, in order.
  std::vector<std::string> Lines() {
    const std::vector<std::string> sources = Field(3, false);
    const std::vector<std::string> texts = Field(49, false);
    std::vector<std::string> lines;
    for (size_t i = 0; i < sources.size() && i < texts.size(); ++i) lines.push_back(sources[i] + ": " + texts[i]);
    return lines;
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
