/*
 * Formats an error's HRESULT as hexadecimal text and throws such errors.
 */
#include "platform/com_error.h"

CString _com_error::ErrorMessage() const {
  CString text;
  text.Format(u"0x%08X", static_cast<DWORD>(m_hr));
  return text;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }
