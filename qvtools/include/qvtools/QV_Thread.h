// Worker threads, the process-wide counters of modal scopes, and the nested message pump of
// the user-interface thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "platform/framework.h"

// A worker thread: starts a thread procedure with itself as the argument, carries the run flag
// the procedure polls, a wake-up event, a name and the owner's parameter, and ends the thread
// by clearing the flag, waking it and waiting for it.
//
// A thread is always created suspended and resumed once its handle and id are stored. A
// running thread cannot be suspended safely where it stands on this system: AnhaltenThread
// only adds to the count of a thread that was started suspended and has not run yet, and
// answers (DWORD)-1 for a running one.
class QV_CThread {
 public:
  typedef UINT (*ThreadProc)(LPVOID pThread);

  QV_CThread();
  // Ends the thread and waits for it without limit.
  virtual ~QV_CThread();
  QV_CThread(const QV_CThread&) = delete;
  QV_CThread& operator=(const QV_CThread&) = delete;

  // FALSE when a thread is held already or the thread cannot be made.
  BOOL BeginThread(ThreadProc pfnThreadProc, int bUseEvent, LPVOID pUserParam, DWORD dwCreateFlags = 0,
                   UINT nStackSize = 0, LPSECURITY_ATTRIBUTES pSecurity = nullptr,
                   int nPriority = THREAD_PRIORITY_NORMAL);
  // Clears the run flag, wakes the thread and waits for it up to the time-out. A thread that
  // has not ended by then is reported in the error log and stays held: the object keeps its
  // handle, IsThreadRun stays TRUE, a later EndThread waits again and the destructor waits
  // without limit, so the thread never outlives the object it uses.
  void EndThread(DWORD dwTimeout);
  // EndThread for a thread that may be inside a synchronous call into the calling thread (a
  // message sent to one of its windows): while it waits, the calls sent to the calling thread
  // are answered, and nothing posted is taken, so the thread can finish its call and end.
  void EndThreadAnsweringSends(DWORD dwTimeout);
  // Clears the run flag and wakes the thread without waiting for it; FALSE when no thread is
  // held.
  BOOL RequestEnd();

  BOOL GetThreadAutoDelete() const { return m_bRun.load() ? TRUE : FALSE; }
  BOOL IsThreadRun() const { return m_hThread != nullptr; }
  BOOL SetEvent();
  void ResetEvent();
  // TRUE only when the event was signalled within the time-out.
  BOOL WaitEvent(DWORD dwTimeout);
  HANDLE GetEventHandle() const { return m_hEvent; }
  void SetThreadName(const CString& strName) { m_strName = strName; }
  const CString& GetThreadName() const { return m_strName; }
  DWORD GetThreadID() const { return m_dwThreadID; }
  HANDLE GetThreadHandle() const { return m_hThread; }
  BOOL SetThreadPriority(int nPriority);
  int GetThreadPriority();
  // FALSE without a thread or on time-out; TRUE otherwise (also when the wait itself fails).
  BOOL WaitForThreadExit(DWORD dwTimeout);
  // Resumes the thread; the previous suspend count, 0 without a thread.
  DWORD WeiterThread();
  // See the class comment; 0 without a thread.
  DWORD AnhaltenThread();

  LPVOID m_pUserParam = nullptr;  // the owner's parameter, read by the thread procedure

  // The object whose thread the caller runs on; null on a thread that no QV_CThread began.
  static QV_CThread* GetCurrent();

 private:
  // The thread's entry: notes the object as the thread's own, then runs its procedure.
  static UINT RunThreadProc(LPVOID pThread);
  void ForgetThread();
  void ReportNotEnded(DWORD dwTimeout) const;

  std::atomic<bool> m_bRun{false};
  BOOL m_bUseEvent = FALSE;
  ThreadProc m_pfnThreadProc = nullptr;
  std::atomic<HANDLE> m_hThread{nullptr};
  DWORD m_dwThreadID = 0;
  HANDLE m_hEvent = nullptr;
  CString m_strName;
  // Owned; its handle is the thread handle. Two threads may end the thread at once (a
  // supervision thread and the main thread): only the one that takes the object deletes it.
  std::atomic<CWinThread*> m_pThread{nullptr};
  // Held while a thread waits on the handle and while the thread is let go, so that the
  // handle is never closed under a wait of another thread.
  std::mutex m_handleLock;
};

// Counters of the scopes in which a modal loop runs: a counter object holds at most one
// count; construct it where the loop begins and let it go where the loop ends.
template <int Family>
class QV_CLockCounterT {
 public:
  explicit QV_CLockCounterT(BOOL bIncrement = TRUE) {
    if (bIncrement) IncCounter();
  }
  ~QV_CLockCounterT() { DecCounter(); }
  QV_CLockCounterT(const QV_CLockCounterT&) = delete;
  // Copies whether a count is held (the count itself is not changed).
  QV_CLockCounterT& operator=(const QV_CLockCounterT& other) {
    m_bCounted = other.m_bCounted;
    return *this;
  }

  void IncCounter() {
    if (m_bCounted) return;
    CSingleLock lock(&m_cCritSecLockCount, TRUE);
    m_bCounted = TRUE;
    ++m_nLockCount;
  }
  void DecCounter() {
    if (!m_bCounted) return;
    CSingleLock lock(&m_cCritSecLockCount, TRUE);
    m_bCounted = FALSE;
    --m_nLockCount;
  }

  static BOOL IsLocked() { return m_nLockCount.load() > 0; }
  static int GetLockCount() { return m_nLockCount.load(); }
  static void SetAppTerminating() { m_bAppIsTerminating = TRUE; }
  // A new application in the same process runs again.
  static void ClearAppTerminating() { m_bAppIsTerminating = FALSE; }
  static BOOL IsAppTerminating() { return m_bAppIsTerminating.load(); }

 private:
  static inline std::atomic<int> m_nLockCount{0};
  static inline std::atomic<BOOL> m_bAppIsTerminating{FALSE};
  static inline CCriticalSection m_cCritSecLockCount;
  BOOL m_bCounted = FALSE;
};

// Modal dialogs, property sheets, file dialogs, message boxes and nested message pumps.
using QV_CGlobalLockCounter = QV_CLockCounterT<0>;
// Calls into scripts.
using QV_CVBALockCounter = QV_CLockCounterT<1>;

// Lets the user-interface thread handle its pending messages in the range (0, 0 = all) in the
// middle of a long operation; FALSE when the caller should stop (WM_QUIT or WM_DESTROY is
// next, the message loop ended, or the application is shutting down).
BOOL c_qvtoolsMultitasking(UINT nMsgMin, UINT nMsgMax);
// Waits until isDone answers TRUE, asking it again and again with the milliseconds it may
// block (a short slice), at most the time-out (INFINITE: without limit); between the slices
// the calls sent to the calling thread are answered and nothing posted is taken, so that a
// thread inside a synchronous call into the caller can finish. FALSE on time-out.
BOOL c_qvtoolsWaitAnsweringSends(const std::function<BOOL(DWORD dwSliceMs)>& isDone, DWORD dwTimeout);
// Closes the dialogs that the current thread's main window owns, owned ones first: property
// sheets, modal framework dialogs and plain dialogs ("#32770"); modeless framework dialogs stay.
// FALSE when there was none.
BOOL CloseAllDialogs();
// Whether the caller runs on the thread of the framework thread object (null: the application).
BOOL IsMainThread(CWinThread* pThread);
