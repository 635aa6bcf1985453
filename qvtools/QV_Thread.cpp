#include "qvtools/QV_Thread.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/afx_dialog.h"
#include "platform/afx_propsheet.h"
#include "platform/ui_message.h"
#include "qvtools/QV_ErrorLog.h"

namespace {

thread_local QV_CThread* t_pCurrentThread = nullptr;

}  // namespace

QV_CThread* QV_CThread::GetCurrent() { return t_pCurrentThread; }

UINT QV_CThread::RunThreadProc(LPVOID pThread) {
  auto* pSelf = static_cast<QV_CThread*>(pThread);
  t_pCurrentThread = pSelf;
  return pSelf->m_pfnThreadProc(pSelf);
}

QV_CThread::QV_CThread() : m_hEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

QV_CThread::~QV_CThread() {
  EndThread(INFINITE);
  if (m_hEvent) CloseHandle(m_hEvent);
}

BOOL QV_CThread::BeginThread(ThreadProc pfnThreadProc, int bUseEvent, LPVOID pUserParam, DWORD dwCreateFlags,
                             UINT nStackSize, LPSECURITY_ATTRIBUTES pSecurity, int nPriority) {
  if (m_bRun.load() || m_hThread) return FALSE;
  m_pUserParam = pUserParam;
  m_pfnThreadProc = pfnThreadProc;
  m_bUseEvent = bUseEvent;
  if (m_bUseEvent) ResetEvent();
  m_bRun = true;
  CWinThread* pThread =
      AfxBeginThread(&QV_CThread::RunThreadProc, this, nPriority, nStackSize, dwCreateFlags | CREATE_SUSPENDED, pSecurity);
  if (!pThread) {
    m_bRun = false;
    return FALSE;
  }
  // The object stays until the thread has been waited for; it owns the thread handle.
  pThread->m_bAutoDelete = FALSE;
  m_pThread = pThread;
  m_hThread = pThread->m_hThread;
  m_dwThreadID = pThread->m_nThreadID;
  if (!m_hThread) {
    m_bRun = false;
    ForgetThread();
  } else if (!(dwCreateFlags & CREATE_SUSPENDED)) {
    pThread->ResumeThread();
  }
  return GetThreadAutoDelete();
}

BOOL QV_CThread::RequestEnd() {
  if (!m_bRun.load() && !m_hThread) return FALSE;
  m_bRun = false;
  if (m_hThread && m_bUseEvent) ::SetEvent(m_hEvent);
  return TRUE;
}

void QV_CThread::ReportNotEnded(DWORD dwTimeout) const {
  CString strText;
  strText.Format(u"QV_CThread::EndThread: thread \"%s\" has not ended within %u ms; it is kept until it ends",
                 m_strName.GetString(), dwTimeout);
  qv_ErrorLog(u"QV_Thread.cpp", __LINE__, strText.GetString());
}

void QV_CThread::EndThread(DWORD dwTimeout) {
  if (!RequestEnd()) return;
  const std::lock_guard lock(m_handleLock);
  if (m_hThread && WaitForSingleObject(m_hThread, dwTimeout) == static_cast<DWORD>(WAIT_TIMEOUT)) {
    ReportNotEnded(dwTimeout);
    return;
  }
  ForgetThread();
}

void QV_CThread::EndThreadAnsweringSends(DWORD dwTimeout) {
  if (!RequestEnd()) return;
  if (!c_qvtoolsWaitAnsweringSends([&](DWORD dwSliceMs) { return WaitForThreadExit(dwSliceMs) || !m_hThread; },
                                   dwTimeout)) {
    ReportNotEnded(dwTimeout);
    return;
  }
  const std::lock_guard lock(m_handleLock);
  ForgetThread();
}

void QV_CThread::ForgetThread() {
  CWinThread* pThread = m_pThread.exchange(nullptr);
  if (!pThread && !m_hThread) return;
  m_hThread = nullptr;
  m_dwThreadID = 0;
  m_pUserParam = nullptr;
  delete pThread;  // closes the thread handle
}

BOOL QV_CThread::SetEvent() { return ::SetEvent(m_hEvent); }

void QV_CThread::ResetEvent() { ::ResetEvent(m_hEvent); }

BOOL QV_CThread::WaitEvent(DWORD dwTimeout) { return WaitForSingleObject(m_hEvent, dwTimeout) == WAIT_OBJECT_0; }

BOOL QV_CThread::SetThreadPriority(int nPriority) {
  CWinThread* pThread = m_pThread;
  return pThread ? pThread->SetThreadPriority(nPriority) : FALSE;
}

int QV_CThread::GetThreadPriority() {
  CWinThread* pThread = m_pThread;
  return pThread ? pThread->GetThreadPriority() : 0;
}

BOOL QV_CThread::WaitForThreadExit(DWORD dwTimeout) {
  const std::lock_guard lock(m_handleLock);
  if (!m_hThread) return FALSE;
  return WaitForSingleObject(m_hThread, dwTimeout) != static_cast<DWORD>(WAIT_TIMEOUT);
}

DWORD QV_CThread::WeiterThread() {
  CWinThread* pThread = m_pThread;
  return pThread ? pThread->ResumeThread() : 0;
}

DWORD QV_CThread::AnhaltenThread() {
  CWinThread* pThread = m_pThread;
  return pThread ? pThread->SuspendThread() : 0;
}

namespace {

// One round of the pump; the caller catches what it throws.
BOOL PumpPending(CWinThread* pThread, UINT nMsgMin, UINT nMsgMax) {
  QV_CGlobalLockCounter lockCount;
  for (int nHandled = 0;; ++nHandled) {
    MSG msg;
    if (!PeekMessage(&msg, nullptr, nMsgMin, nMsgMax, PM_NOREMOVE)) {
      if (nHandled == 0) Sleep(1);
      return TRUE;
    }
    if (msg.message == WM_QUIT || msg.message == WM_DESTROY) return FALSE;
    if (!pThread->PumpMessage()) return FALSE;
  }
}

}  // namespace

BOOL c_qvtoolsMultitasking(UINT nMsgMin, UINT nMsgMax) {
  CWinThread* pThread = AfxGetThread();
  if (!pThread) return TRUE;
  if (QV_CGlobalLockCounter::IsAppTerminating()) return FALSE;
  try {
    return PumpPending(pThread, nMsgMin, nMsgMax);
  } catch (CException* pException) {
    qv_ReportException(pException, u"c_qvtoolsMultitasking Exception:", 1);
    pException->Delete();
  } catch (...) {
    qv_ReportException(nullptr, u"c_qvtoolsMultitasking Exception:", 1);
  }
  return TRUE;
}

BOOL c_qvtoolsWaitAnsweringSends(const std::function<BOOL(DWORD dwSliceMs)>& isDone, DWORD dwTimeout) {
  constexpr DWORD kSliceMs = 10;
  const ULONGLONG ullStart = GetTickCount64();
  while (!isDone(kSliceMs)) {
    if (dwTimeout != INFINITE && GetTickCount64() - ullStart >= dwTimeout) return FALSE;
    // A look at the queue runs the messages sent to this thread and leaves the posted ones.
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  return TRUE;
}

BOOL IsMainThread(CWinThread* pThread) {
  if (!pThread) pThread = AfxGetApp();
  if (!pThread) return FALSE;
  return GetCurrentThreadId() == pThread->m_nThreadID;
}

namespace {

// The window's parent, or its owner when it has none.
HWND ParentOrOwner(HWND hwnd) {
  HWND up = GetParent(hwnd);
  return up ? up : GetWindow(hwnd, GW_OWNER);
}

bool BelongsTo(HWND hwnd, HWND main) {
  for (HWND up = ParentOrOwner(hwnd); up && up != GetDesktopWindow(); up = ParentOrOwner(up))
    if (up == main) return true;
  return false;
}

// The window to close for a top-level window of the main window, or null.
HWND DialogToClose(HWND hwnd) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hwnd);
  if (!pWnd) {
    WCHAR name[16] = {};
    return GetClassName(hwnd, name, 16) && std::u16string_view(name) == u"#32770" ? hwnd : nullptr;
  }
  if (pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet))) return hwnd;
  if (pWnd->IsKindOf(RUNTIME_CLASS(CPropertyPage))) {
    CWnd* pSheet = CWnd::FromHandlePermanent(GetParent(hwnd));
    return pSheet && pSheet->IsKindOf(RUNTIME_CLASS(CPropertySheet)) ? pSheet->m_hWnd : hwnd;
  }
  if (pWnd->IsKindOf(RUNTIME_CLASS(CDialog))) return pWnd->IsInModalLoop() ? hwnd : nullptr;
  return nullptr;
}

void CloseDialog(HWND hwnd) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hwnd);
  if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CPropertySheet)))
    static_cast<CPropertySheet*>(pWnd)->EndDialog(IDCANCEL);
  else if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
    static_cast<CDialog*>(pWnd)->EndDialog(IDCANCEL);
  else
    SendMessage(hwnd, WM_CLOSE, 0, 0);
}

}  // namespace

BOOL CloseAllDialogs() {
  CWinThread* pThread = AfxGetThread();
  HWND main = pThread && pThread->m_pMainWnd ? pThread->m_pMainWnd->m_hWnd : nullptr;
  if (!main) return FALSE;
  struct Search {
    HWND main;
    std::vector<HWND> found;
  } search{main, {}};
  const BOOL enumerated = EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(lParam);
        if (!BelongsTo(hwnd, s.main)) return TRUE;
        HWND dialog = DialogToClose(hwnd);
        if (dialog && std::find(s.found.begin(), s.found.end(), dialog) == s.found.end()) s.found.push_back(dialog);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  std::vector<HWND>& list = search.found;
  if (!enumerated || list.empty()) return FALSE;
  // Owned windows before their owners: a window whose parent stands before it goes to the head.
  for (auto it = list.begin(); it != list.end(); ++it)
    if (std::find(list.begin(), it, ParentOrOwner(*it)) != it) std::rotate(list.begin(), it, it + 1);
  for (HWND hwnd : list) CloseDialog(hwnd);
  return TRUE;
}
