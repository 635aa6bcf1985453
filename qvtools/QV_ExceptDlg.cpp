#include "qvtools/QV_ExceptDlg.h"

#include "platform/ui_window.h"
#include "qvtools/QV_ExceptIds.h"

namespace {

constexpr UINT_PTR kSecondTimer = 1;

}  // namespace

IMPLEMENT_DYNAMIC(CExceptDlg, CDialog)

BEGIN_MESSAGE_MAP(CExceptDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CExceptDlg::CExceptDlg(UINT nAutoClose, LPCTSTR lpszFileName, CWnd* pParent)
    : CDialog(u"IDD_EXCEPT", pParent), m_nAutoClose(nAutoClose), m_strFileName(lpszFileName) {}

BOOL CExceptDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nTimer = SetTimer(kSecondTimer, 1000, nullptr);
  m_nElapsed = 0;
  SetDlgItemText(IDC_EXCEPT_FILENAME, m_strFileName);
  if (m_nAutoClose != 0) ShowRemaining(m_nAutoClose);
  return TRUE;
}

void CExceptDlg::OnTimer(UINT_PTR nIDEvent) {
  if (m_nAutoClose != 0) {
    ++m_nElapsed;
    ShowRemaining(m_nAutoClose - m_nElapsed);
    if (m_nElapsed >= m_nAutoClose) OnOK();
  }
  CDialog::OnTimer(nIDEvent);
}

void CExceptDlg::OnDestroy() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  CDialog::OnDestroy();
}

void CExceptDlg::ShowRemaining(UINT nSeconds) {
  CString text;
  text.Format(u"OK  ( %u sec )", nSeconds);
  SetDlgItemText(IDOK, text);
}
