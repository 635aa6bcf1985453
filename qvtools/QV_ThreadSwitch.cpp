#include "qvtools/QV_ThreadSwitch.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "qvtools/QV_ErrorLog.h"

// The caller waiting for its call: the state the user-interface thread sets, and the wake-up it
// gives, so that the caller goes on as soon as the call was made.
struct QV_CThreadSwitch::Waiter {
  std::atomic<int> state{kPending};
  std::mutex lock;
  std::condition_variable answered;

  // Called under the switch's hand-over lock, which the caller takes before it leaves.
  void Answer(int nState) {
    state.store(nState);
    std::lock_guard guard(lock);
    answered.notify_one();
  }
};

struct QV_CThreadSwitch::Request {
  void* pArg[4];
  ThreadSwitchFunc pfn;
  Waiter* pWaiter;  // null when nobody waits
  BOOL bCancelled;
};

IMPLEMENT_DYNAMIC(QV_CThreadSwitch, CWnd)

BEGIN_MESSAGE_MAP(QV_CThreadSwitch, CWnd)
  ON_MESSAGE(QV_WM_THREADSWITCH, OnThreadSwitch)
END_MESSAGE_MAP()

QV_CThreadSwitch::QV_CThreadSwitch() = default;

QV_CThreadSwitch::~QV_CThreadSwitch() {
  if (m_hWnd) {
    FreeQueued();
    DestroyWindow();
  }
}

// The request posted under this number, taken over; null when the number is none of this
// switch's requests (a message another program posted to the window is no address here).
std::unique_ptr<QV_CThreadSwitch::Request> QV_CThreadSwitch::TakeRequest(LPARAM lParam) {
  auto* pRequest = reinterpret_cast<Request*>(lParam);
  std::lock_guard lock(m_postedLock);
  if (m_posted.erase(pRequest) == 0) return nullptr;
  return std::unique_ptr<Request>(pRequest);
}

void QV_CThreadSwitch::FreeQueued() {
  MSG msg;
  while (PeekMessage(&msg, m_hWnd, QV_WM_THREADSWITCH, QV_WM_THREADSWITCH, PM_REMOVE)) {
    std::unique_ptr<Request> pRequest = TakeRequest(msg.lParam);
    if (!pRequest) continue;
    CSingleLock lock(&m_cHandOver, TRUE);
    if (pRequest->pWaiter && !pRequest->bCancelled) pRequest->pWaiter->Answer(kFailed);
  }
}

template <class StillWaiting>
BOOL QV_CThreadSwitch::Call(ThreadSwitchFunc pfn, void* pArg1, void* pArg2, void* pArg3, void* pArg4, int bWait,
                            StillWaiting stillWaiting) {
  Waiter waiter;
  auto* pRequest = new Request{{pArg1, pArg2, pArg3, pArg4}, pfn, bWait ? &waiter : nullptr, FALSE};
  {
    std::lock_guard lock(m_postedLock);
    m_posted.insert(pRequest);
  }
  if (!m_hWnd || !PostMessage(QV_WM_THREADSWITCH, 0, reinterpret_cast<LPARAM>(pRequest))) {
    TakeRequest(reinterpret_cast<LPARAM>(pRequest));
    return FALSE;
  }
  if (!bWait) return TRUE;
  {
    // The answer wakes the caller at once; the time-out or the worker's end is looked at every
    // millisecond.
    std::unique_lock wait(waiter.lock);
    while (waiter.state.load() == kPending && stillWaiting())
      waiter.answered.wait_for(wait, std::chrono::milliseconds(1));
  }
  CSingleLock lock(&m_cHandOver, TRUE);
  if (waiter.state.load() == kPending) {
    pRequest->bCancelled = TRUE;  // the handler frees it without a call
    return FALSE;
  }
  return waiter.state.load() == kDone;
}

BOOL QV_CThreadSwitch::CallThreadSwitch(ThreadSwitchFunc pfn, void* pArg1, void* pArg2, void* pArg3, void* pArg4,
                                        int bWait, UINT nTimeout) {
  const DWORD dwDeadline = GetTickCount() + nTimeout;
  return Call(pfn, pArg1, pArg2, pArg3, pArg4, bWait,
              [dwDeadline] { return static_cast<LONG>(dwDeadline - GetTickCount()) >= 1; });
}

BOOL QV_CThreadSwitch::CallThreadSwitchEx(ThreadSwitchFunc pfn, void* pArg1, void* pArg2, void* pArg3, void* pArg4,
                                          int bWait, QV_CThread* pWorker) {
  return Call(pfn, pArg1, pArg2, pArg3, pArg4, bWait, [pWorker] { return pWorker->GetThreadAutoDelete() != FALSE; });
}

namespace {

// Makes the call; false when the function threw (the exception is reported).
bool CallGuarded(QV_CThreadSwitch::ThreadSwitchFunc pfn, void* const* pArg) {
  if (!pfn) return true;
  try {
    pfn(pArg[0], pArg[1], pArg[2], pArg[3]);
    return true;
  } catch (CException* pException) {
    qv_ReportException(pException, u"QV_CThreadSwitch::OnThreadSwitch", FALSE);
    pException->Delete();
  } catch (...) {
    qv_ReportException(nullptr, u"QV_CThreadSwitch::OnThreadSwitch", FALSE);
  }
  return false;
}

}  // namespace

LRESULT QV_CThreadSwitch::OnThreadSwitch(WPARAM, LPARAM lParam) {
  std::unique_ptr<Request> pRequest = TakeRequest(lParam);
  if (!pRequest) return 0;
  if (pRequest->pWaiter) {
    CSingleLock lock(&m_cHandOver, TRUE);
    if (!pRequest->bCancelled) pRequest->pWaiter->Answer(CallGuarded(pRequest->pfn, pRequest->pArg) ? kDone : kFailed);
  } else if (!pRequest->bCancelled) {
    CallGuarded(pRequest->pfn, pRequest->pArg);
  }
  return 1;
}
