// QV_CSetFocus: the parameters of the set-focus function, which moves the element focus of the
// screen in the focus frame: by a direction, or to the element of a name. The main window hands
// the record to that screen (WM_USER + 246, the record's address in lParam).
#pragma once

#include "platform/framework.h"

// Directions: forward and backward in the left/right order, backward and forward in the
// up/down order.
inline constexpr SHORT FOCUS_DIRECTION_NEXT = 0;
inline constexpr SHORT FOCUS_DIRECTION_PREVIOUS = 1;
inline constexpr SHORT FOCUS_DIRECTION_UP = 2;
inline constexpr SHORT FOCUS_DIRECTION_DOWN = 3;

class QV_CSetFocus : public CObject {
  DECLARE_SERIAL(QV_CSetFocus)

 public:
  QV_CSetFocus() = default;
  QV_CSetFocus(SHORT nDirection, BOOL bOnElement, LPCWSTR pszElementName)
      : m_nDirection(nDirection), m_bIsOnElement(bOnElement), m_strElementName(pszElementName) {}
  QV_CSetFocus(const QV_CSetFocus&) = delete;
  QV_CSetFocus& operator=(const QV_CSetFocus&) = delete;

  // A version tag (sub-version 1, 32-bit form) with the project version of the archive's
  // context, the direction as a DWORD, the element name, the by-name flag as a DWORD.
  void Serialize(CArchive& ar) override;
  void Assign(const QV_CSetFocus& other);

  SHORT GetDirection() const { return m_nDirection; }
  void SetDirection(SHORT nDirection) { m_nDirection = nDirection; }
  BOOL IsOnElement() const { return m_bIsOnElement; }
  void SetOnElement(BOOL bOnElement) { m_bIsOnElement = bOnElement; }
  const CString& GetElementName() const { return m_strElementName; }
  void SetElementName(LPCWSTR pszName) { m_strElementName = pszName; }

 private:
  SHORT m_nDirection = FOCUS_DIRECTION_NEXT;
  BOOL m_bIsOnElement = FALSE;
  CString m_strElementName;
};
