/*
 * Gathers diagnosis records from the process's sinks in one queue and sends them in batches to the
 * diagnosis service from a background thread. AddLogRecord fills the queue, the LogTransfer loop
 * empties it through TransferLogData, and single commands bypass it through SendLogCmd. The object
 * publishes itself in m_pLogTransfer, and outside code reaches it by a counted use, so it cannot
 * be deleted while in use. CreateTransfer comes first, then StartTransfer, which registers a sink,
 * makes the transport client and starts the thread. RemoveLogSink undoes this and deletes the
 * object with the last sink.
 */
#include "diagclient/LogTransfer.h"

#include <algorithm>

#include "DiagHost.h"
#include "diagclient/LogAdviseClient.h"
#include "diagclient/LogSink.h"
#include "platform/kernel.h"
#include "qvtools/QV_ParamString.h"
#include "qvtools/QV_Profile.h"

std::atomic<CLogTransfer*> CLogTransfer::m_pLogTransfer{nullptr};

namespace {

constexpr DWORD kWakeMs = 100;
// A burst of records goes out in batches of this many as they come, and after a batch the
// thread looks again after a short wait instead of a whole round, so that a burst's last
// records do not wait out a round; a trickle still goes in one command a round.
constexpr INT_PTR kSendBatch = 1000;
constexpr DWORD kBurstWakeMs = 5;
constexpr DWORD kQueuePollMs = 50;
constexpr DWORD kSendQueuePollMs = 100;
constexpr int kSendQueuePolls = 50;
constexpr int kConfigChars = 255;

// Guards m_pLogTransfer and the use counts; signalled when a use is given back.
std::mutex& LifetimeLock() {
  static std::mutex lock;
  return lock;
}
std::condition_variable& UseReleased() {
  static std::condition_variable cv;
  return cv;
}
// Creating and deleting the process's transfer exclude each other.
std::recursive_mutex& CreationLock() {
  static std::recursive_mutex lock;
  return lock;
}
LogTransportFactory& TransportFactory() {
  static LogTransportFactory factory = &MakeTcpLogTransport;
  return factory;
}

}  // namespace

// The swap leaves the previous factory in the parameter, so the caller gets it back and can
// restore it later.
LogTransportFactory CLogTransfer::SetTransportFactory(LogTransportFactory factory) {
  std::lock_guard<std::recursive_mutex> creation(CreationLock());
  std::swap(TransportFactory(), factory);
  return factory;
}

// The pointer is read and the use counted under one lock, so RemoveLogSink cannot withdraw the
// object in between. A non-null result must be matched by one Release.
CLogTransfer* CLogTransfer::Acquire() {
  std::lock_guard<std::mutex> lock(LifetimeLock());
  CLogTransfer* pTransfer = m_pLogTransfer;
  if (pTransfer != nullptr) ++pTransfer->m_nUsers;
  return pTransfer;
}

void CLogTransfer::Release() {
  std::lock_guard<std::mutex> lock(LifetimeLock());
  --m_nUsers;
  UseReleased().notify_all();
}

bool CLogTransfer::WithTransfer(const std::function<void(CLogTransfer&)>& f) {
  CLogTransfer* pTransfer = Acquire();
  if (pTransfer == nullptr) return false;
  struct Use {
    CLogTransfer* p;
    // Runs even when f throws; a use that stayed counted would make RemoveLogSink wait forever.
    ~Use() { p->Release(); }
  } use{pTransfer};
  f(*pTransfer);
  return true;
}

bool CLogTransfer::CreateTransfer(const CCliParam* pParam) {
  std::lock_guard<std::recursive_mutex> creation(CreationLock());
  if (m_pLogTransfer != nullptr) return false;
  // The pointer is not kept here because the constructor stores it in m_pLogTransfer.
  new CLogTransfer(pParam);
  return true;
}

CLogTransfer::CLogTransfer(const CCliParam* pParam) : m_pParam(pParam) {
  std::lock_guard<std::mutex> lock(LifetimeLock());
  if (m_pLogTransfer != nullptr) AfxThrowNotSupportedException();
  m_pLogTransfer = this;
}

CLogTransfer::~CLogTransfer() {
  if (m_pAdviseSink != nullptr) StopTransfer();
  EndThread();
  {
    std::lock_guard<std::mutex> lock(LifetimeLock());
    CLogTransfer* pThis = this;
    // Clears the pointer only if it still names this object; after RemoveLogSink it is null
    // already and the exchange does nothing.
    m_pLogTransfer.compare_exchange_strong(pThis, nullptr);
  }
  m_pAdviseSink.reset();
}

bool CLogTransfer::ReadCfg() {
  char16_t buffer[kConfigChars + 1] = {};
  QV_GetPrivateProfileString(u"SYS_REMOTE", u"LOG_CONFIG", u"DEVICE=TCP/IP;", buffer, kConfigChars + 1, kLogIniFile);
  m_wServerPort = static_cast<WORD>(c_toolsGetStringInt(buffer, u"PORT", 1101));
  m_wServerTimeout = static_cast<WORD>(c_toolsGetStringInt(buffer, u"TIMEOUT", 10));
  m_strServerName = vyn::DiagExpandHostName(c_toolsGetStringStr(buffer, u"HOST", u"localhost"));
  CLogSink* pFirst = CLogSink::m_pLogSinkSelf;
  if (pFirst == nullptr) return true;
  // The three results are stored before being combined, so a refusal of one value does not skip
  // the other two calls.
  const bool bName = pFirst->ModifyServerName(m_strServerName);
  const bool bPort = pFirst->ModifyServerPort(m_wServerPort);
  const bool bTimeout = pFirst->ModifyServerTimeout(m_wServerTimeout);
  return bName && bPort && bTimeout;
}

// The sink is registered before the configuration is read, so it stays in the map even if the
// start fails. Once a client exists, later calls keep it and its connection, whatever the
// configuration now says.
bool CLogTransfer::StartTransfer(CLogSink* pSink) {
  if (pSink != nullptr) AddLogSink(pSink);
  if (!ReadCfg()) return false;
  if (m_pAdviseSink == nullptr && pSink != nullptr && !pSink->GetLogSinkName().IsEmpty()) {
    CString init;
    init.Format(u"DEVICE=TCP/IP;PORT=%hu;TIMEOUT=%hu;HOST=%s;", m_wServerPort, m_wServerTimeout, m_strServerName);
    LogTransportFactory factory;
    {
      std::lock_guard<std::recursive_mutex> creation(CreationLock());
      factory = TransportFactory();
    }
    if (factory) m_pAdviseSink = factory(init);
    if (m_pAdviseSink != nullptr && !IsThreadRunning()) {
      // An earlier EndThread leaves this flag true, which would end the new thread after one
      // round.
      m_bEnd = false;
      m_thread = std::thread([this] { LogTransfer(); });
    }
  }
  // Without a transport client nothing can be sent: that is a failed start.
  return m_pAdviseSink != nullptr;
}

// The order matters: the queue can drain only while the thread runs, and the client may be
// released only after the join because the thread uses it without a lock. The result tells whether
// there was a connection at the start.
bool CLogTransfer::StopTransfer() {
  const bool bConnected = IsConnected();
  if (bConnected) WaitQueueEmpty();
  const bool bRunning = IsThreadRunning();
  EndThread();
  if (bRunning) Sleep(100);
  m_pAdviseSink.reset();
  return bConnected;
}

void CLogTransfer::EndThread() {
  if (!m_thread.joinable()) return;
  {
    // Setting the flag under the lock keeps it from falling between the thread's check and its
    // wait, where the notification would be lost.
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_bEnd = true;
  }
  m_wake.notify_all();
  m_thread.join();
}

void CLogTransfer::LogTransfer() {
  DWORD dwWaitMs = kWakeMs;
  for (;;) {
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_wake.wait_for(lock, std::chrono::milliseconds(dwWaitMs), [this] { return m_bWake || m_bEnd; });
    m_bWake = false;
    // Read before the transfer, so an end request still gets one last pass over the queue.
    const bool bEnd = m_bEnd;
    lock.unlock();
    // 1000 records sent give a wait of 5 ms, 999 or a failed send give 100 ms.
    dwWaitMs = TransferLogData() >= kSendBatch ? kBurstWakeMs : kWakeMs;
    if (bEnd) break;
  }
  // Gives the transport up to 50 x 100 ms, 5 seconds, to send what it has accepted.
  for (int i = 0; i < kSendQueuePolls && m_pAdviseSink != nullptr && !m_pAdviseSink->IsSendQueueEmpty(); ++i)
    Sleep(kSendQueuePollMs);
}

// Takes the whole queue in one command and returns the number sent, or 0 when unconnected, empty
// or refused. The queue is not locked during Send, so records can be added meanwhile. If A, B, C
// are refused while D arrived, C, B and A go to the head in turn, giving A, B, C, D.
INT_PTR CLogTransfer::TransferLogData() {
  if (!IsConnected()) return 0;
  std::unique_ptr<CLogDaten> pCmd;
  {
    CSingleLock lock(&m_csQueue, TRUE);
    if (m_queue.IsEmpty()) return 0;
    pCmd = std::make_unique<CLogDaten>(std::max(10, static_cast<int>(m_queue.GetCount()) + 1));
    while (!m_queue.IsEmpty()) pCmd->m_listRecs.AddTail(m_queue.RemoveHead());
  }
  // The records go with the command.
  if (m_pAdviseSink->Send(kLogDataKind, pCmd.get())) return pCmd->m_listRecs.GetCount();
  // Not sent: back to the head of the queue, in their order, ahead of newer records.
  CSingleLock lock(&m_csQueue, TRUE);
  while (!pCmd->m_listRecs.IsEmpty()) m_queue.AddHead(pCmd->m_listRecs.RemoveTail());
  return 0;
}

// Takes the record over and nulls the caller's pointer. Above the limit the oldest records are
// deleted; with a limit of 0 that includes the new one.
void CLogTransfer::AddLogRecord(CLogRec*& pRec) {
  bool bWake = false;
  {
    CSingleLock lock(&m_csQueue, TRUE);
    m_queue.AddTail(pRec);
    pRec = nullptr;
    const INT_PTR nMax = static_cast<INT_PTR>(m_pParam->GetMaxBufferedRecs());
    while (m_queue.GetCount() > nMax) delete m_queue.RemoveHead();
    // A batch or half the limit reached: the sending thread need not wait for its next round.
    bWake = m_queue.GetCount() == kSendBatch || m_queue.GetCount() * 2 >= nMax;
  }
  // With a limit of 10000 the thread is woken at exactly 1000 records and again by each record
  // from 5000 on; with a limit of 100, from 50 on.
  if (bWake) {
    {
      std::lock_guard<std::mutex> lock(m_wakeLock);
      m_bWake = true;
    }
    m_wake.notify_all();
  }
}

int CLogTransfer::GetQueueCount() const {
  CSingleLock lock(&m_csQueue, TRUE);
  return static_cast<int>(m_queue.GetCount());
}

bool CLogTransfer::IsConnected() const { return m_pAdviseSink != nullptr && m_pAdviseSink->IsConnected(); }

bool CLogTransfer::SendLogCmd(const CLogCmd& cmd) {
  return IsConnected() && m_pAdviseSink->Send(kLogDataKind, &cmd);
}

// True means the answer was not taken, because the sink is unknown or declined it. The map stays
// locked during the offer, so RemoveLogSink cannot take the sink out meanwhile.
bool CLogTransfer::SetSyncAnswer(CLogCmd* pAnswer, DWORD dwSinkID) {
  CSingleLock lock(&m_csMap, TRUE);
  CLogSink* pSink = nullptr;
  if (!m_mapSinks.Lookup(dwSinkID, pSink)) return true;
  return !pSink->OfferSyncAnswer(pAnswer);
}

void CLogTransfer::AddLogSink(CLogSink* pSink) {
  CSingleLock lock(&m_csMap, TRUE);
  m_mapSinks.SetAt(pSink->GetLogSinkID(), pSink);
}

CLogSink* CLogTransfer::FindLogSink(DWORD dwSinkID) {
  CSingleLock lock(&m_csMap, TRUE);
  CLogSink* pSink = nullptr;
  return m_mapSinks.Lookup(dwSinkID, pSink) ? pSink : nullptr;
}

void CLogTransfer::ReConnectClients() {
  CSingleLock lock(&m_csMap, TRUE);
  for (POSITION pos = m_mapSinks.GetStartPosition(); pos != nullptr;) {
    DWORD dwID;
    CLogSink* pSink;
    m_mapSinks.GetNextAssoc(pos, dwID, pSink);
    pSink->ReConnected();
  }
}

bool CLogTransfer::WaitQueueEmpty() {
  if (m_pAdviseSink == nullptr || !IsThreadRunning()) return false;
  {
    std::lock_guard<std::mutex> lock(m_wakeLock);
    m_bWake = true;
  }
  m_wake.notify_all();
  const DWORD dwTimeoutMs = static_cast<DWORD>(m_wServerTimeout) * 1000;
  const DWORD dwStart = GetTickCount();
  while (GetQueueCount() != 0) {
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32 ms.
    if (GetTickCount() - dwStart >= dwTimeoutMs) return false;
    Sleep(kQueuePollMs);
  }
  return true;
}

// The caller must hold exactly one use, which is given back on every path; a second one held by
// the same thread would block the wait below forever. A null result means the transfer is gone.
CLogTransfer* CLogTransfer::RemoveLogSink(CLogSink* pSink) {
  const DWORD dwID = pSink->GetLogSinkID();
  if (FindLogSink(dwID) == nullptr) {
    Release();
    return this;
  }
  WaitQueueEmpty();
  SendLogCmd(CLogCliEnd(pSink->GetProcID(), dwID));
  std::lock_guard<std::recursive_mutex> creation(CreationLock());
  bool bLast;
  {
    CSingleLock lock(&m_csMap, TRUE);
    m_mapSinks.RemoveKey(dwID);
    if (m_pParam == &pSink->GetParam()) {
      // The creating sink leaves; its queue limit stays.
      m_paramOwn = *m_pParam;
      // Without this switch m_pParam would still point into the leaving sink.
      m_pParam = &m_paramOwn;
    }
    bLast = m_mapSinks.IsEmpty();
  }
  if (!bLast) {
    Release();
    return this;
  }
  {
    std::unique_lock<std::mutex> lock(LifetimeLock());
    // Nulled before the wait so that Acquire hands out no new uses; the wait frees the lock for
    // Release, and the one remaining use is the caller's.
    m_pLogTransfer = nullptr;
    UseReleased().wait(lock, [this] { return m_nUsers == 1; });
    m_nUsers = 0;
  }
  // A sink that registered while the last uses ended keeps the transfer.
  bool bStillUsed;
  {
    CSingleLock lock(&m_csMap, TRUE);
    bStillUsed = !m_mapSinks.IsEmpty();
  }
  if (bStillUsed) {
    std::lock_guard<std::mutex> lock(LifetimeLock());
    // The creation lock is still held, so no other transfer can have taken this place.
    m_pLogTransfer = this;
    return this;
  }
  delete this;
  return nullptr;
}
