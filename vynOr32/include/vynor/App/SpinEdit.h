// CSpinEdit: a numeric edit of the runtime's dialogs with an up-down control at its right end
// that steps the value within [minimum, maximum]; showing, hiding, enabling and disabling the
// edit do the same to its spin control.
#pragma once

#include "platform/afx_cmnctrl.h"
#include "vynor/MainFrame/EditKbd.h"

class CSpinEdit : public CVynorEdit {
 public:
  CSpinEdit(CProjekt* pProjekt, DWORD dwKbdStyle, LONG nMin, LONG nMax);

  // The edit over the rectangle, the spin control over its right three quarters of the
  // height; both must be made.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  // FALSE, and the text unchanged, outside the range or without the window.
  BOOL SetValue(LONG nValue);
  // The text as a number (decimal, "0x" hexadecimal, leading-0 octal) within the range.
  BOOL GetValue(LONG& nValue);
  CSpinButtonCtrl& GetSpin() { return m_spin; }

 protected:
  void OnShowWindow(BOOL bShow, UINT nStatus);
  void OnEnable(BOOL bEnable);

  CSpinButtonCtrl m_spin;
  LONG m_nMin;
  LONG m_nMax;

  DECLARE_MESSAGE_MAP()
};
