// The answer object of requests: one status word, 0 success, 1 not supported, 2 error. Its
// record is that word alone.
#pragma once

#include "platform/framework.h"

inline constexpr WORD QV_TA_OK = 0;
inline constexpr WORD QV_TA_NOT_SUPPORTED = 1;
inline constexpr WORD QV_TA_ERROR = 2;

class TA : public CObject {
  DECLARE_SERIAL(TA)

 public:
  TA() = default;
  explicit TA(WORD wStatus) : m_wStatus(wStatus) {}
  ~TA() override = default;

  WORD GetStatus() const { return m_wStatus; }
  void SetStatus(WORD wStatus) { m_wStatus = wStatus; }

  void Serialize(CArchive& ar) override;

 private:
  WORD m_wStatus = QV_TA_ERROR;
};
