// CLogTransfer: the one object per process between the process's log sinks and the
// transport to the diagnosis service. It reads the connection settings, owns the transport
// client, queues the records that the sinks hand over and sends them in batches from its own
// thread, keeps the table of the process's sinks by sink id and hands answers to the sink
// that asked.
//
// Lifetime: the transfer is created by the first sink that starts logging and deleted when
// the last registered sink leaves. It is taken out of m_pLogTransfer under an exclusive
// lifetime lock before it is destroyed, so that no other thread still adds a record to it,
// and it is destroyed outside every lock: first its sending thread ends, then its transport
// client, so no transport thread runs in it afterwards. Threads that are not registered
// sinks reach it only through WithTransfer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "diagclient/LogCmd.h"
#include "diagclient/LogTransport.h"
#include "platform/framework.h"

class CLogSink;

class CLogTransfer : public CObject {
 public:
  ~CLogTransfer() override;
  CLogTransfer(const CLogTransfer&) = delete;
  CLogTransfer& operator=(const CLogTransfer&) = delete;

  // The transfer of the process, or null.
  static std::atomic<CLogTransfer*> m_pLogTransfer;

  // Installs the maker of transport clients (the network transport); returns the previous one.
  static LogTransportFactory SetTransportFactory(LogTransportFactory factory);
  // Runs f with the process's transfer while it cannot go away; false when there is none.
  static bool WithTransfer(const std::function<void(CLogTransfer&)>& f);
  // The process's transfer with one use taken (Release gives it back), or null.
  static CLogTransfer* Acquire();
  void Release();
  // Under the process-wide creation lock: makes the process's transfer with the creating
  // sink's parameters when none exists; true when it made one.
  static bool CreateTransfer(const CCliParam* pParam);

  // Registers the sink, reads the settings and, when they are good, no client exists yet and
  // the sink has a name, creates the transport client and starts the sending thread. False
  // when the settings were refused or no transport client could be made.
  virtual bool StartTransfer(CLogSink* pSink);
  // Waits for the queue while connected, ends the thread, deletes the transport client.
  // Answers whether it was connected.
  virtual bool StopTransfer();
  // LOG_CONFIG of section SYS_REMOTE and the first sink's hooks.
  virtual bool ReadCfg();
  // Queues the record (trimming the oldest beyond the limit); the pointer is nulled.
  virtual void AddLogRecord(CLogRec*& pRec);

  // Sends a command with data kind 2 when connected.
  bool SendLogCmd(const CLogCmd& cmd);
  // Gives an answer to the sink that asked. False: the sink took it; true: the caller
  // deletes it (unknown sink, or not the answer to the sink's pending request).
  bool SetSyncAnswer(CLogCmd* pAnswer, DWORD dwSinkID);
  void AddLogSink(CLogSink* pSink);
  // Waits for the queue, tells the service, unregisters the sink; when it was the last one,
  // deletes the transfer and answers null, else answers the transfer. The caller holds one
  // use (Acquire), which this call gives back. No lock is held while the queue drains.
  CLogTransfer* RemoveLogSink(CLogSink* pSink);
  // The registered sink; call with GetMapSync held to use it beyond the call.
  CLogSink* FindLogSink(DWORD dwSinkID);
  // Tells every registered sink that the connection is back.
  void ReConnectClients();
  // Wakes the sending thread and waits up to the time-out for the queue to empty.
  bool WaitQueueEmpty();

  bool IsConnected() const;
  bool IsShouldConnected() const { return m_pAdviseSink != nullptr; }
  CLogTransportClient* GetLogAdviseSink() const { return m_pAdviseSink.get(); }
  CCriticalSection* GetMapSync() { return &m_csMap; }
  int GetQueueCount() const;

  const CString& GetServerName() const { return m_strServerName; }
  void SetServerName(const CString& strName) { m_strServerName = strName; }
  WORD GetServerPort() const { return m_wServerPort; }
  void SetServerPort(WORD wPort) { m_wServerPort = wPort; }
  WORD GetServerTimeout() const { return m_wServerTimeout; }
  void SetServerTimeout(WORD wTimeout) { m_wServerTimeout = wTimeout; }

 protected:
  friend class CLogSink;
  // Only CLogSink::CreateLogTransfer makes the transfer; a second one while one exists
  // throws CNotSupportedException.
  explicit CLogTransfer(const CCliParam* pParam);

 private:
  void LogTransfer();
  // The number of records sent (0 when nothing went out).
  INT_PTR TransferLogData();
  bool IsThreadRunning() const { return m_thread.joinable(); }
  void EndThread();

  std::unique_ptr<CLogTransportClient> m_pAdviseSink;
  std::thread m_thread;
  std::mutex m_wakeLock;
  std::condition_variable m_wake;
  bool m_bWake = false;
  bool m_bEnd = false;
  mutable CCriticalSection m_csQueue;
  CLogRecList m_queue{true, 10, RUNTIME_CLASS(CLogRec)};
  const CCliParam* m_pParam;  // the creating sink's, until it leaves; then m_paramOwn
  CCliParam m_paramOwn;
  int m_nUsers = 0;  // uses taken with Acquire, guarded by the lifetime lock
  CCriticalSection m_csMap;
  CMap<DWORD, DWORD, CLogSink*, CLogSink*> m_mapSinks{10};
  CString m_strServerName{u"localhost"};
  WORD m_wServerPort = 1101;
  WORD m_wServerTimeout = 10;
};
