#include "qvtools/QV_Thread.h"

#include "platform/ui_message.h"
#include "qvtools/QV_ErrorLog.h"

QV_CThread::QV_CThread() : m_hEvent(CreateEvent(nullptr, FALSE, FALSE, nullptr)) {}

QV_CThread::~QV_CThread() {
  EndThread(INFINITE);
  if (m_hEvent) CloseHandle(m_hEvent);
}

BOOL QV_CThread::BeginThread(ThreadProc pfnThreadProc, int bUseEvent, LPVOID pUserParam, DWORD dwCreateFlags,
                             UINT nStackSize, LPSECURITY_ATTRIBUTES pSecurity, int nPriority) {
  if (m_bRun.load() || m_hThread) return FALSE;
  m_pUserParam = pUserParam;
  m_bUseEvent = bUseEvent;
  if (m_bUseEvent) ResetEvent();
  m_bRun = true;
  CWinThread* pThread =
      AfxBeginThread(pfnThreadProc, this, nPriority, nStackSize, dwCreateFlags | CREATE_SUSPENDED, pSecurity);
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

void QV_CThread::EndThread(DWORD dwTimeout) {
  if (!m_bRun.load() && !m_hThread) return;
  m_bRun = false;
  if (m_hThread) {
    if (m_bUseEvent) ::SetEvent(m_hEvent);
    if (WaitForSingleObject(m_hThread, dwTimeout) == static_cast<DWORD>(WAIT_TIMEOUT)) {
      CString strText;
      strText.Format(u"QV_CThread::EndThread: thread \"%s\" has not ended within %u ms; it is kept until it ends",
                     m_strName.GetString(), dwTimeout);
      qv_ErrorLog(u"QV_Thread.cpp", __LINE__, strText.GetString());
      return;
    }
  }
  ForgetThread();
}

void QV_CThread::ForgetThread() {
  delete m_pThread;  // closes the thread handle
  m_pThread = nullptr;
  m_hThread = nullptr;
  m_dwThreadID = 0;
  m_pUserParam = nullptr;
}

BOOL QV_CThread::SetEvent() { return ::SetEvent(m_hEvent); }

void QV_CThread::ResetEvent() { ::ResetEvent(m_hEvent); }

BOOL QV_CThread::WaitEvent(DWORD dwTimeout) { return WaitForSingleObject(m_hEvent, dwTimeout) == WAIT_OBJECT_0; }

BOOL QV_CThread::SetThreadPriority(int nPriority) { return m_pThread ? m_pThread->SetThreadPriority(nPriority) : FALSE; }

int QV_CThread::GetThreadPriority() { return m_pThread ? m_pThread->GetThreadPriority() : 0; }

BOOL QV_CThread::WaitForThreadExit(DWORD dwTimeout) {
  if (!m_hThread) return FALSE;
  return WaitForSingleObject(m_hThread, dwTimeout) != static_cast<DWORD>(WAIT_TIMEOUT);
}

DWORD QV_CThread::WeiterThread() { return m_pThread ? m_pThread->ResumeThread() : 0; }

DWORD QV_CThread::AnhaltenThread() { return m_pThread ? m_pThread->SuspendThread() : 0; }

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

BOOL IsMainThread(CWinThread* pThread) {
  if (!pThread) pThread = AfxGetApp();
  if (!pThread) return FALSE;
  return GetCurrentThreadId() == pThread->m_nThreadID;
}
