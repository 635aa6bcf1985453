// CWnd's dialog members: dialog items, subclassing, data exchange and the modal loop.
#include "platform/afx_dialog.h"
#include "platform/afx_exception.h"
#include "platform/framework_threads.h"

// Gives CWnd its dialog side. The item members mostly forward to the Win32 function of the same
// name with m_hWnd. SubclassWindow and UnsubclassWindow swap the window procedure and keep the
// former one in m_pfnSuper in between. UpdateData runs DoDataExchange and reports a refused entry
// as FALSE. RunModalLoop pumps the thread's messages, offering them to PreTranslateMessage first,
// until EndModalLoop clears m_bContinueModal or the window is gone.
void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  return static_cast<int>(::GetDlgItemTextW(m_hWnd, nID, lpStr, nMaxCount));
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  HWND item = ::GetDlgItem(m_hWnd, nID);
  // A missing item and an empty text both give 0.
  if (!item) return 0;
  FromHandle(item)->GetWindowText(rString);
  return rString.GetLength();
}
void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}
int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // The object is attached before the procedure is swapped, so that AfxWndProc can find it from
  // its first message on.
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  auto old = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  // If AfxWndProc was already in place, saving it as the former procedure would make it pass
  // messages back to itself.
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  if (!pParent) return FALSE;
  HWND item = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
  return item ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // A null m_pfnSuper means that no procedure was replaced, so there is none to restore.
  if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

void CWnd::PreSubclassWindow() {}

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // The catcher owns the exception object and must free it. Other exception types pass through
    // to the caller.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // The walk starts at the message's target, so the innermost window gets the first chance;
  // hWndStop is still asked before the walk ends.
  for (HWND hwnd = pMsg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = FromHandlePermanent(hwnd))
      if (wnd->PreTranslateMessage(pMsg)) return TRUE;
    if (hwnd == hWndStop) break;
  }
  return FALSE;
}

BOOL CWnd::ContinueModal() { return m_bContinueModal; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (!m_bContinueModal) return;
  m_bContinueModal = FALSE;
  PostMessage(WM_NULL);  // wakes the loop
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  m_bContinueModal = TRUE;
  m_bInModalLoop = TRUE;
  // Destroying the window can clear m_hWnd, so the loop tests a copy of the handle.
  const HWND self = m_hWnd;
  const HWND parent = ::GetParent(self);
  bool idle = true;
  MSG msg;
  while (ContinueModal() && ::IsWindow(self)) {
    // Idle work waits for an empty queue and runs once; with idle false the loop then blocks in
    // GetMessage.
    if (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (dwFlags & MLF_SHOWONIDLE) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        // Cleared so that the window is shown only once and stays hidden if it hides itself later.
        dwFlags &= ~static_cast<DWORD>(MLF_SHOWONIDLE);
      }
      if (!(dwFlags & MLF_NOIDLEMSG) && parent) ::SendMessage(parent, WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(self));
      idle = false;
      continue;
    }
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      // WM_QUIT was meant for the whole thread, so it is posted again for the outer loop before
      // this one ends.
      break;
    }
    if (!WalkPreTranslateTree(self, &msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    // These messages do not bring back idle work, or each timer tick or mouse move would send the
    // parent another WM_ENTERIDLE.
    if (msg.message != WM_TIMER && msg.message != WM_MOUSEMOVE && msg.message != WM_NULL) idle = true;
  }
  m_bInModalLoop = FALSE;
  return m_nModalResult;
}
