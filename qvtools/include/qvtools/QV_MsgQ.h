// A bounded, named queue of messages (CObject-derived) with a worker thread of its own that
// delivers them one by one, in order, to a consumer: a callback, or else a window by the
// synchronous message QV_MSGQ_DELIVER (WPARAM the context, LPARAM the message). A consumer
// takes a message by answering 1; any other answer means not ready, and the same message is
// offered again 10 ms later. The queue owns every message it is given (also a refused one)
// and deletes it once taken.
#pragma once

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
  void DeleteAll();

  CString m_strName{u"Default Que"};
  DWORD m_dwSizeLimit = 100;
  LPVOID m_pContext = nullptr;
  HWND m_hWnd = nullptr;
  MsgQCallback m_pfnCallback = nullptr;
  QV_CThread m_worker;
  QV_CObListSync m_list;
};
