// The message loop of the framework's threads.
#include "platform/afx_wnd.h"
#include "platform/framework_threads.h"

// Runs a thread's message loop. While the queue is empty, Run calls OnIdle with a rising count
// until it returns FALSE, then waits in PumpMessage; WM_QUIT leads to ExitInstance. PumpMessage
// dispatches only what PreTranslateMessage declines. OnIdle frees the temporary window wrappers at
// count 0.
int CWinThread::Run() {
  BOOL idle = TRUE;
  LONG idleCount = 0;
  for (;;) {
    while (idle && !::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
      if (!OnIdle(idleCount++)) idle = FALSE;
    do {
      if (!PumpMessage()) return ExitInstance();
      // Input and painting bring idle work back; a timer tick does not.
      if (m_msgCur.message != WM_TIMER && m_msgCur.message != WM_MOUSEMOVE) {
        idle = TRUE;
        idleCount = 0;
      }
    } while (::PeekMessage(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
  }
}

BOOL CWinThread::PumpMessage() {
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount == 0) AfxDeleteTempWindows();
  return FALSE;
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  HWND main = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
  for (HWND hwnd = pMsg->hwnd; hwnd; hwnd = ::GetParent(hwnd)) {
    if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd))
      if (wnd->PreTranslateMessage(pMsg)) return TRUE;
    // The main window has just had its turn, so the final call below is skipped.
    if (hwnd == main) return FALSE;
  }
  // Reached when the climb never met the main window, as for a thread message with no window.
  return m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->PreTranslateMessage(pMsg);
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
  char16_t szMessage[512] = {};
  if (e && e->GetErrorMessage(szMessage, 512) && szMessage[0])
    ::MessageBox(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, szMessage, AfxGetAppName(), MB_OK | MB_ICONERROR);
  // An answer of -1 to WM_CREATE makes the window's creation fail.
  return pMsg && pMsg->message == WM_CREATE ? -1 : 0;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}
