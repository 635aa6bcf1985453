// A bounded, named queue of messages (CObject-derived) with a worker thread of its own that
// delivers them one by one, in order, to a consumer: a callback, or else a window by the
// synchronous message QV_MSGQ_DELIVER (WPARAM the context, LPARAM the message). A consumer
// takes a message by answering 1; any other answer means not ready, and the same message is
// offered again 10 ms later. The queue owns every message it is given (also a refused one)
// and deletes it once taken. One message at a time is with the consumer, also when a producer
// delivers it itself (DeliverOrAddTail).
#pragma once

#include <mutex>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Thread.h"

#define QV_MSGQ_DELIVER 29697u  // 0x7401

class QV_CMsgQ {
 public:
  typedef int (*MsgQCallback)(LPVOID pContext, CObject* pMessage);

  // Starts the worker at once.
  QV_CMsgQ();
  // Ends the worker (which deletes what is still queued).
  virtual ~QV_CMsgQ();
  QV_CMsgQ(const QV_CMsgQ&) = delete;
  QV_CMsgQ& operator=(const QV_CMsgQ&) = delete;

  void InitMsgQ(LPCWSTR pszName, LPVOID pContext, MsgQCallback pfnCallback, HWND hWnd, DWORD dwSizeLimit);
  // Queues the message; a full queue deletes it, logs the overflow and answers FALSE.
  virtual BOOL AddTail(CObject* pMessage);
  // Offers the message to the consumer on the calling thread when the worker runs with nothing
  // queued and nothing with the consumer, and the calling thread is not inside this queue's
  // consumer already; else (or when the consumer is not ready) queues it as AddTail does. With
  // bThenQueued a thread that delivered its message also delivers what was queued meanwhile,
  // as much as is queued then (the consumer's own messages among it); else the worker does.
  // The order of each producer's messages stays, and the worker cannot overtake such a delivery.
  BOOL DeliverOrAddTail(CObject* pMessage, BOOL bThenQueued);
  void StartMsgQ();
  void ExitMsgQ();
  // Ends the worker, deletes every queued message and starts the worker again. Producers must
  // not add meanwhile.
  void Reset();
  BOOL IsMsgQRun() const { return m_worker.IsThreadRun(); }
  BOOL IsMsgQEmpty();

 private:
  static UINT SendeDatenInListe(LPVOID pThread);
  void SendeListeLeeren(QV_CThread* pThread);
  // Offers the message to the consumer; true when it was taken (or there is no consumer).
  bool Deliver(CObject* pMessage);
  // Deliver with the calling thread marked as inside this queue's consumer.
  bool DeliverMarked(CObject* pMessage);
  enum HeadResult { HeadNone, HeadRefused, HeadTaken };
  // Offers the head and removes it once taken; the caller holds the delivery lock.
  HeadResult DeliverHead();
  INT_PTR QueuedCount();
  bool IsDeliveringOnThisThread() const;
  void DeleteAll();

  CString m_strName{u"Default Que"};
  DWORD m_dwSizeLimit = 100;
  LPVOID m_pContext = nullptr;
  HWND m_hWnd = nullptr;
  MsgQCallback m_pfnCallback = nullptr;
  QV_CThread m_worker;
  QV_CObListSync m_list;
  std::mutex m_deliverLock;  // held while a message is with the consumer
};
