#include "qvtools/QV_MsgQ.h"

#include "platform/objbase.h"
#include "platform/ui_message.h"
#include "qvtools/QV_ErrorLog.h"

namespace {

// The queues whose consumer the calling thread is inside, innermost first.
struct CDelivering {
  const QV_CMsgQ* pQueue;
  const CDelivering* pOuter;
};

thread_local const CDelivering* t_pDelivering = nullptr;

}  // namespace

QV_CMsgQ::QV_CMsgQ() {
  m_worker.SetThreadName(u"QV_CMsgQ.SendeDatenInListe");
  StartMsgQ();
}

QV_CMsgQ::~QV_CMsgQ() {
  ExitMsgQ();
  DeleteAll();  // what a worker that never ran left behind
}

void QV_CMsgQ::InitMsgQ(LPCWSTR pszName, LPVOID pContext, MsgQCallback pfnCallback, HWND hWnd, DWORD dwSizeLimit) {
  m_strName = pszName ? pszName : u"";
  m_pContext = pContext;
  m_pfnCallback = pfnCallback;
  m_hWnd = hWnd;
  m_dwSizeLimit = dwSizeLimit;
}

BOOL QV_CMsgQ::AddTail(CObject* pMessage) {
  CSingleLock lock(m_list, TRUE);
  if (static_cast<DWORD>(m_list.GetCount()) >= m_dwSizeLimit) {
    lock.Unlock();
    delete pMessage;
    c_toolsLogNetError((CString(u"MsgQ is overflow Name:") + m_strName).GetString());
    return FALSE;
  }
  m_list.AddTail(pMessage);
  lock.Unlock();
  // A message queued from inside this queue's consumer waits until the current one is done:
  // the worker's loop or the delivering producer then takes it or wakes the worker.
  if (!IsDeliveringOnThisThread()) m_worker.SetEvent();
  return TRUE;
}

BOOL QV_CMsgQ::DeliverOrAddTail(CObject* pMessage, BOOL bThenQueued) {
  if (IsDeliveringOnThisThread()) return AddTail(pMessage);
  std::unique_lock lock(m_deliverLock, std::try_to_lock);
  if (!lock.owns_lock() || !m_worker.GetThreadAutoDelete() || !IsMsgQEmpty() || !DeliverMarked(pMessage)) {
    if (lock.owns_lock()) lock.unlock();
    return AddTail(pMessage);
  }
  delete pMessage;
  // What was queued meanwhile (the consumer's own messages among it) follows on this thread,
  // as much as is queued now; the worker takes anything queued after, or everything.
  INT_PTR nCount = bThenQueued ? QueuedCount() : 0;
  while (nCount-- > 0 && m_worker.GetThreadAutoDelete() && DeliverHead() == HeadTaken) continue;
  lock.unlock();
  if (!IsMsgQEmpty()) m_worker.SetEvent();
  return TRUE;
}

// Starting clears the wake-up event, so messages queued while the worker was stopped get a
// wake-up of their own.
void QV_CMsgQ::StartMsgQ() {
  if (m_worker.IsThreadRun() || !m_worker.BeginThread(SendeDatenInListe, TRUE, this)) return;
  if (!IsMsgQEmpty()) m_worker.SetEvent();
}

void QV_CMsgQ::ExitMsgQ() {
  const BOOL bWasRunning = m_worker.IsThreadRun();
  m_worker.EndThread(INFINITE);
  // A producer's message still with the consumer is done before the queue counts as stopped.
  // What is still queued is deleted only then: a producer may be delivering the head.
  if (IsDeliveringOnThisThread()) return;
  const std::lock_guard lock(m_deliverLock);
  if (bWasRunning) DeleteAll();
}

void QV_CMsgQ::Reset() {
  ExitMsgQ();
  DeleteAll();
  StartMsgQ();
}

INT_PTR QV_CMsgQ::QueuedCount() {
  CSingleLock lock(m_list, TRUE);
  return m_list.GetCount();
}

BOOL QV_CMsgQ::IsMsgQEmpty() {
  CSingleLock lock(m_list, TRUE);
  return m_list.IsEmpty();
}

void QV_CMsgQ::DeleteAll() {
  CSingleLock lock(m_list, TRUE);
  while (!m_list.IsEmpty()) delete m_list.RemoveHead();
}

UINT QV_CMsgQ::SendeDatenInListe(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pQueue = static_cast<QV_CMsgQ*>(pThread->m_pUserParam);
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 255;
  while (pThread->GetThreadAutoDelete()) {
    if (pThread->WaitEvent(INFINITE)) {
      pThread->ResetEvent();
      pQueue->SendeListeLeeren(pThread);
    }
  }
  CoUninitialize();
  return 0;
}

void QV_CMsgQ::SendeListeLeeren(QV_CThread* pThread) {
  while (!IsMsgQEmpty()) {
    if (!pThread->GetThreadAutoDelete()) return;
    std::unique_lock lock(m_deliverLock);
    const HeadResult result = DeliverHead();
    lock.unlock();
    if (result == HeadRefused) Sleep(10);
  }
  // No pause once the list is empty: the worker waits on its event, so a message queued now
  // is delivered at once instead of a scheduler tick later.
}

QV_CMsgQ::HeadResult QV_CMsgQ::DeliverHead() {
  CObject* pMessage = m_list.GetSyncHead();
  if (pMessage == nullptr) return HeadNone;
  if (!DeliverMarked(pMessage)) return HeadRefused;
  m_list.RemoveSyncHead();
  delete pMessage;
  return HeadTaken;
}

bool QV_CMsgQ::IsDeliveringOnThisThread() const {
  for (const CDelivering* pFrame = t_pDelivering; pFrame != nullptr; pFrame = pFrame->pOuter)
    if (pFrame->pQueue == this) return true;
  return false;
}

bool QV_CMsgQ::DeliverMarked(CObject* pMessage) {
  const CDelivering frame{this, t_pDelivering};
  t_pDelivering = &frame;
  const bool bTaken = Deliver(pMessage);
  t_pDelivering = frame.pOuter;
  return bTaken;
}

bool QV_CMsgQ::Deliver(CObject* pMessage) {
  if (m_pfnCallback) return m_pfnCallback(m_pContext, pMessage) == 1;
  if (m_hWnd)
    return SendMessage(m_hWnd, QV_MSGQ_DELIVER, reinterpret_cast<WPARAM>(m_pContext),
                       reinterpret_cast<LPARAM>(pMessage)) == 1;
  return true;
}
