// The exception that COM helpers throw for a failed HRESULT, thrown by value.
#pragma once

#include "platform/afx_string.h"
#include "platform/types.h"
#include "platform/winerror.h"

class _com_error {
 public:
  explicit _com_error(HRESULT hr) : m_hr(hr) {}

  HRESULT Error() const { return m_hr; }
  // The code as text, "0x" and eight hexadecimal digits (this layer has no message table).
  CString ErrorMessage() const;

 private:
  HRESULT m_hr;
};

// Throws _com_error for hr.
[[noreturn]] void _com_issue_error(HRESULT hr);
