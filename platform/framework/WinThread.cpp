// The framework's thread object and the calls that start and end framework threads.
#include <atomic>

#include "WinThreadState.h"
#include "platform/framework_threads.h"

// Runs a thread behind a CWinThread object, from its suspended start to its deletion.
// AfxBeginThread makes the object, Start launches it, and ThreadEntry records it as the thread's
// current object before running either the given procedure or the InitInstance and Run pair. Both
// ways out, returning from ThreadEntry and AfxEndThread, go through LeaveWinThread.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace vyn {
// Stays null on threads that neither ThreadEntry nor a CWinApp constructor has set up.
thread_local CWinThread* t_currentWinThread = nullptr;
}  // namespace vyn

namespace {

// Ends the framework thread's bookkeeping: the object goes when it deletes itself.
void LeaveWinThread(BOOL bDelete) {
  CWinThread* thread = vyn::t_currentWinThread;
  // Cleared before the deletion, so that AfxGetThread does not hand out the object while its
  // destructor runs.
  vyn::t_currentWinThread = nullptr;
  if (thread && bDelete) thread->Delete();
}

// Starts a new framework thread object suspended, sets its priority and lets it run unless
// the caller asked for a suspended start. On failure the object is deleted.
CWinThread* Start(CWinThread* thread, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                  LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // The thread is held until its priority is set. Otherwise it could finish and delete its own
  // object while this function still uses it.
  if (!thread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
    thread->Delete();
    return nullptr;
  }
  thread->SetThreadPriority(nPriority);
  // Once resumed, an auto-deleting thread may end at any moment, so the returned pointer is sure
  // to stay valid only if m_bAutoDelete is off or the thread is still suspended.
  if (!(dwCreateFlags & CREATE_SUSPENDED)) thread->ResumeThread();
  return thread;
}

}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
}

DWORD CWinThread::ThreadEntry(LPVOID pThread) {
  auto* thread = static_cast<CWinThread*>(pThread);
  vyn::t_currentWinThread = thread;
  UINT code;
  if (thread->m_pfnThreadProc)
    code = thread->m_pfnThreadProc(thread->m_pThreadParams);
  else
    code = thread->InitInstance() ? static_cast<UINT>(thread->Run()) : static_cast<UINT>(thread->ExitInstance());
  LeaveWinThread(TRUE);
  return code;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  DWORD id = 0;
  // Created suspended in any case, so that the handle and id are stored before the new thread can
  // read them.
  HANDLE handle = ::CreateThread(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                                 dwCreateFlags | CREATE_SUSPENDED, &id);
  if (!handle) return FALSE;
  m_hThread = handle;
  m_nThreadID = id;
  if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(handle);
  return TRUE;
}

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

// A class that does not override this ends at once: ThreadEntry skips Run and takes the exit code
// from ExitInstance.
BOOL CWinThread::InitInstance() { return FALSE; }

// For WM_QUIT, wParam is the exit code given to PostQuitMessage.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

void CWinThread::Delete() {
  // After this call the caller must not touch the object unless it knows auto-deletion is off.
  if (m_bAutoDelete) delete this;
}

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                           DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  return Start(new CWinThread(pfnThreadProc, pParam), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

CWinThread* AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // The static_cast below relies on this check, since CreateObject returns a plain CObject.
  if (!pThreadClass || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  CObject* object = pThreadClass->CreateObject();
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Start(static_cast<CWinThread*>(object), nPriority, nStackSize, dwCreateFlags, lpSecurityAttrs);
}

void AfxEndThread(UINT nExitCode, BOOL bDelete) {
  // Must come first, because ExitThread does not return.
  LeaveWinThread(bDelete);
  ExitThread(nExitCode);
}

CWinThread* AfxGetThread() { return vyn::t_currentWinThread; }

CWnd* AfxGetMainWnd() {
  if (CWinThread* thread = AfxGetThread(); thread && thread->m_pMainWnd) return thread->m_pMainWnd;
  // Another thread's main window, which its thread clears as the window goes.
  CWinApp* app = AfxGetApp();
  return app ? std::atomic_ref(app->m_pMainWnd).load(std::memory_order_acquire) : nullptr;
}
