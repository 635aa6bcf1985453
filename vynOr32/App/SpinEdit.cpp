#include "vynor/App/SpinEdit.h"

namespace {

// Child, automatic buddy, right alignment, buddy integer, no thousands separator.
constexpr DWORD kSpinStyle = 0x40000096;
constexpr int kMaxTextLength = 30;

}  // namespace

BEGIN_MESSAGE_MAP(CSpinEdit, CVynorEdit)
ON_WM_SHOWWINDOW()
ON_WM_ENABLE()
END_MESSAGE_MAP()

CSpinEdit::CSpinEdit(CProjekt* pProjekt, DWORD dwKbdStyle, LONG nMin, LONG nMax)
    : CVynorEdit(pProjekt, dwKbdStyle), m_nMin(nMin), m_nMax(nMax) {}

BOOL CSpinEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  const int nSpinWidth = (rect.bottom - rect.top) * 3 / 4;
  if (!CVynorEdit::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  RECT spin = rect;
  spin.left = rect.right - nSpinWidth;
  if (!m_spin.Create((dwStyle & WS_VISIBLE) | kSpinStyle, spin, pParentWnd, 0)) return FALSE;
  m_spin.SetRange32(m_nMin, m_nMax);
  return TRUE;
}

BOOL CSpinEdit::SetValue(LONG nValue) {
  if (GetSafeHwnd() == nullptr || nValue < m_nMin || nValue > m_nMax) return FALSE;
  CString text;
  text.Format(u"%d", nValue);
  SetWindowText(text);
  return TRUE;
}

BOOL CSpinEdit::GetValue(LONG& nValue) {
  WCHAR szText[kMaxTextLength + 1] = {};
  GetWindowText(szText, kMaxTextLength + 1);
  WCHAR* pEnd = nullptr;
  const LONG nRead = wcstol(szText, &pEnd, 0);
  if (pEnd == szText || nRead < m_nMin || nRead > m_nMax) return FALSE;
  nValue = nRead;
  return TRUE;
}

void CSpinEdit::OnShowWindow(BOOL bShow, UINT nStatus) {
  if (m_spin.GetSafeHwnd() != nullptr) m_spin.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  CVynorEdit::OnShowWindow(bShow, nStatus);
}

void CSpinEdit::OnEnable(BOOL bEnable) {
  if (m_spin.GetSafeHwnd() != nullptr) m_spin.EnableWindow(bEnable);
  CVynorEdit::OnEnable(bEnable);
}
