// The framework's message boxes: the application's title as caption, the active window as owner.
#include "platform/afx_dialog.h"
#include "platform/framework_threads.h"

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT /*nIDHelp*/) {
  HWND owner = ::GetActiveWindow();
  if (!owner) {
    CWinThread* thread = AfxGetThread();
    if (thread && thread->m_pMainWnd) owner = thread->m_pMainWnd->m_hWnd;
  }
  LPCTSTR title = AfxGetAppName();
  return ::MessageBoxW(owner, lpszText, title ? title : u"", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
