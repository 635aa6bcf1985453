#include "vynsysd/TransportTcpIp.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_ParamString.h"

namespace {

constexpr USHORT kDefaultPort = 1101;
constexpr DWORD kDefaultTimeout = 10;
constexpr DWORD kPassWaitMs = 10;       // without a wake-up socket a pass waits this long for data
constexpr DWORD kWorkWaitMs = 1000;     // a worker looks at its flags and its idle time this often
constexpr DWORD kClosedPauseMs = 500;   // a client without a connection tries again after this
constexpr DWORD kListenerPassMs = 100;  // the listener looks for retired connections this often
constexpr int kErrorTextChars = 200;
constexpr DWORD kStopGraceMs = 5000;  // a close waits this long beyond the drain for a worker

// Connections whose worker did not end when the transport closed. They are never freed (the
// worker may still use them) and stay reachable, so they are not taken for leaks.
std::vector<std::unique_ptr<QV_CTcpIpConnection>>& AbandonedConnections() {
  static auto* pAbandoned = new std::vector<std::unique_ptr<QV_CTcpIpConnection>>;
  return *pAbandoned;
}
CCriticalSection g_csAbandoned;

// The connection whose worker runs on this thread, if any.
thread_local QV_CTcpIpConnection* t_pWorkerConnection = nullptr;

std::u16string Key(const CString& strName) { return std::u16string(strName.View()); }

// Local ports a client does not connect from: the service's own ranges.
bool IsReservedPort(USHORT ushPort, USHORT ushServerPort) {
  return (ushPort >= 1100 && ushPort <= 1110) || (ushPort >= 1200 && ushPort <= 1220) || ushPort == ushServerPort;
}

std::string Narrow(const CString& str) { return std::string(CStringA(str).GetString()); }

CString TextAt(const BYTE* p, std::size_t n, bool bNarrow) {
  CString strText;
  if (bNarrow) {
    std::size_t len = 0;
    while (len < n && p[len] != 0) ++len;
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(len));
  }
  std::u16string text;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const char16_t ch = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    if (ch == 0) break;
    text.push_back(ch);
  }
  return CString(text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// QV_CTcpIpConnection

QV_CTcpIpConnection::QV_CTcpIpConnection(QV_CTransportTcpIp* pOwner, BOOL bListener)
    : m_pOwner(pOwner), m_bListener(bListener) {
  m_thread.SetThreadName(u"ServerListenProc");
}

QV_CTcpIpConnection::~QV_CTcpIpConnection() {
  EndWorker();
  CloseSocket();
  m_wake.Cleanup();
}

CString QV_CTcpIpConnection::GetName() const {
  CSingleLock lock(&m_csName, TRUE);
  return m_strName;
}

void QV_CTcpIpConnection::AppendToSendQueue(CMemFile* pMessage) {
  {
    CSingleLock lock(&m_csQueue, TRUE);
    m_qwQueuedBytes += pMessage->GetLength();
    m_queue.emplace_back(pMessage);
  }
  if (t_pWorkerConnection != this) Wake();
}

BOOL QV_CTcpIpConnection::OpenWake() {
  try {
    m_wake.Create(SOCK_DGRAM);
    m_wake.Bind(CSocketAddress("127.0.0.1", 0));
    m_wake.GetSockName(m_wakeAddress);
    m_wake.SetNonBlocking();
    return TRUE;
  } catch (CBlockingSocketException* e) {
    e->Delete();
    m_wake.Cleanup();
    return FALSE;
  }
}

void QV_CTcpIpConnection::Wake() {
  static const char byte = 1;
  if (m_wake.IsOpen()) ::sendto(m_wake, &byte, 1, 0, m_wakeAddress, sizeof(sockaddr_in));
}

void QV_CTcpIpConnection::WaitForWork() {
  if (!m_wake.IsOpen()) {
    m_socket.IsReadable(kPassWaitMs);
    return;
  }
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(m_socket, &readable);
  FD_SET(m_wake, &readable);
  const timeval tv{static_cast<long>(kWorkWaitMs / 1000), static_cast<long>((kWorkWaitMs % 1000) * 1000)};
  if (::select(0, &readable, nullptr, nullptr, &tv) <= 0 || !FD_ISSET(m_wake, &readable)) return;
  char drained[64];
  while (::recv(m_wake, drained, sizeof drained, 0) > 0) {
  }
}

int QV_CTcpIpConnection::GetSendQueueCount() const {
  CSingleLock lock(&m_csQueue, TRUE);
  return static_cast<int>(m_queue.size());
}

BOOL QV_CTcpIpConnection::QueueBounded(std::unique_ptr<CMemFile> pMessage, BOOL bMayWait) {
  const ULONGLONG qwMax = m_pOwner->GetMaxQueueBytes();
  auto fits = [&] {
    CSingleLock lock(&m_csQueue, TRUE);
    // An empty queue takes any message, else one larger than the bound would never go.
    return m_queue.empty() || m_qwQueuedBytes + pMessage->GetLength() <= qwMax;
  };
  if (!fits()) {
    // While draining the connection sends nothing more: what it received is still delivered.
    if (!bMayWait || t_pWorkerConnection != this || m_bBroken || m_bDrain) return FALSE;
    try {
      SendStep();
    } catch (CBlockingSocketException* e) {
      LogSocketError(u"SysSrv Thread", e);
      m_bBroken = TRUE;
      return FALSE;
    }
    if (!fits()) return FALSE;  // asked to stop meanwhile
  }
  AppendToSendQueue(pMessage.release());
  return TRUE;
}

CMemFile* QV_CTcpIpConnection::SendQueueHead() const {
  CSingleLock lock(&m_csQueue, TRUE);
  return m_queue.empty() ? nullptr : m_queue.front().get();
}

BOOL QV_CTcpIpConnection::StartWorker() {
  m_bStop = false;
  m_dwLastHeard = GetTickCount();
  // Without its wake-up socket the worker looks at its queue every few milliseconds instead.
  if (!m_bListener && !m_wake.IsOpen()) OpenWake();
  return m_thread.BeginThread(&QV_CTcpIpConnection::WorkerProc, TRUE, this);
}

void QV_CTcpIpConnection::RequestStop() {
  m_bStop = true;
  m_thread.SetEvent();
  Wake();
  CSingleLock lock(&m_csSocket, TRUE);
  m_socket.ShutdownQuietly();
}

void QV_CTcpIpConnection::RequestDrain() {
  m_bDrain = true;
  m_thread.SetEvent();
  Wake();
}

void QV_CTcpIpConnection::EndWorker() {
  RequestStop();
  m_thread.EndThread(INFINITE);
}

BOOL QV_CTcpIpConnection::ShouldRun() const { return !m_bStop.load(); }

UINT QV_CTcpIpConnection::WorkerProc(LPVOID pParam) {
  auto* pConnection = static_cast<QV_CTcpIpConnection*>(static_cast<QV_CThread*>(pParam)->m_pUserParam);
  if (pConnection == nullptr) return 255;
  t_pWorkerConnection = pConnection;
  if (pConnection->m_bListener)
    pConnection->RunListener();
  else
    pConnection->RunConnection();
  pConnection->CloseSocket();
  return 0;
}

void QV_CTcpIpConnection::CloseSocket() {
  CSingleLock lock(&m_csSocket, TRUE);
  m_socket.Cleanup();
  m_bConnected = false;
}

void QV_CTcpIpConnection::LogSocketError(LPCTSTR pszContext, CBlockingSocketException* pException) {
  if (m_bErrorText) {
    m_bErrorText = FALSE;
    m_pOwner->LogSocketError(pszContext, pException);
  }
  pException->Delete();
}

void QV_CTcpIpConnection::RunListener() {
  while (ShouldRun()) {
    m_pOwner->ReapRetired();
    try {
      // A stop shuts the listening socket down, which makes it readable.
      if (!m_socket.IsReadable(kListenerPassMs) || !ShouldRun()) continue;
      auto pNew = std::make_unique<QV_CTcpIpConnection>(m_pOwner, FALSE);
      if (!m_socket.Accept(pNew->m_socket, pNew->m_address)) {
        c_toolsLogSysError(u"SysSrv Accept Failed");
        return;
      }
      // Beyond the bound a partner is accepted and closed at once.
      if (m_pOwner->CountConnections() >= m_pOwner->m_dwMaxConnections) {
        CString strText;
        strText.Format(u"SysSrv Connection of %s refused, more than %u", pNew->m_address.DottedDecimal().GetString(),
                       m_pOwner->m_dwMaxConnections);
        c_toolsLogSysError(strText);
        pNew->CloseSocket();
        continue;
      }
      pNew->m_socket.SetNonBlocking();
      pNew->m_bConnected = true;
      m_pOwner->AdoptConnection(std::move(pNew));
      m_bErrorText = TRUE;
    } catch (CBlockingSocketException* e) {
      // The listening socket stays; a failed accept (no descriptors left, say) is tried again.
      LogSocketError(u"SysSrv Thread", e);
      m_thread.WaitEvent(kClosedPauseMs);
    }
  }
}

void QV_CTcpIpConnection::RunConnection() {
  const BOOL bClient = !m_pOwner->IsServer();
  m_pBlock = std::make_unique<BYTE[]>(kTcpIpChunkSize);
  m_receiver.SetMaxLength(m_pOwner->GetMaxMessageBytes());
  while (ShouldRun()) {
    if (m_bDrain) {
      Drain();
      return;
    }
    if (!m_socket.IsOpen()) {
      if (!bClient) return;  // a server connection that closed is gone for good
      if (!ConnectToServer()) {
        m_thread.WaitEvent(kClosedPauseMs);
        continue;
      }
    }
    if (!bClient && IsIdle()) {
      CString strText;
      strText.Format(u"SysSrv Client:%s closed, silent for %u s", GetName().GetString(), m_pOwner->m_dwIdleSeconds);
      c_toolsLogSysError(strText);
      CloseConnection();
      continue;
    }
    // Whatever goes wrong in a connection ends that connection only.
    try {
      WaitForWork();
      const BOOL bReceived = ReceiveStep();
      if (!ShouldRun()) break;  // stopped while delivering: an abandoned worker's owner may be gone
      if (!bReceived || m_bBroken) {
        CloseConnection();
        continue;
      }
      SendStep();
    } catch (CBlockingSocketException* e) {
      LogSocketError(u"SysSrv Thread", e);
      CloseConnection();
    } catch (CException* e) {
      qv_ReportException(e, u"SysSrv Thread", TRUE);
      e->Delete();
      CloseConnection();
    } catch (const std::exception& e) {
      CString strText;
      strText.Format(u"%s Thread: %S", m_pOwner->LogSide(), e.what());
      c_toolsLogSysError(strText);
      CloseConnection();
    }
  }
}

void QV_CTcpIpConnection::Drain() {
  const DWORD dwBoundMs = m_pOwner->GetTimeout() * 1000;
  const DWORD dwStart = GetTickCount();
  try {
    m_socket.ShutdownSend();
    while (ShouldRun() && GetTickCount() - dwStart < dwBoundMs) {
      m_socket.IsReadable(kPassWaitMs);
      if (!ReceiveStep()) return;  // the partner closed: all it sent has been read
    }
  } catch (CBlockingSocketException* e) {
    e->Delete();  // the connection ends anyway
  }
}

BOOL QV_CTcpIpConnection::ConnectToServer() {
  try {
    for (;;) {
      {
        CSingleLock lock(&m_csSocket, TRUE);
        if (m_bStop) return FALSE;
        m_socket.Create(SOCK_STREAM);
      }
      m_socket.Bind(CSocketAddress());
      CSocketAddress local;
      m_socket.GetSockName(local);
      if (!IsReservedPort(local.Port(), m_pOwner->GetPort())) break;
      CloseSocket();
    }
  } catch (CBlockingSocketException* e) {
    LogSocketError(u"SysSrv Thread", e);
    CloseSocket();
    m_bWasDown = TRUE;
    return FALSE;
  }
  if (!m_socket.Connect(m_address, static_cast<int>(m_pOwner->GetTimeout()))) {
    CloseSocket();
    m_bWasDown = TRUE;
    return FALSE;
  }
  m_bConnected = true;
  QueueHello();
  m_bErrorText = TRUE;
  if (m_bWasDown) {
    m_bWasDown = FALSE;
    if (m_pOwner->m_onReconnected) m_pOwner->m_onReconnected();
  }
  return TRUE;
}

void QV_CTcpIpConnection::QueueHello() {
  if (m_bHelloSent) return;
  m_bHelloSent = TRUE;
  // Every program of a device says hello under the device's name; the server appends the
  // port of the connection, so that several programs of one device are distinct partners.
  auto pHello = std::make_unique<CMemFile>();
  const DWORD dwKind = kTcpIpHelloFlags | kTcpIpHelloFlagPort;
  BYTE kind[4];
  for (int i = 0; i < 4; ++i) kind[i] = static_cast<BYTE>(dwKind >> (8 * i));
  pHello->Write(kind, sizeof kind);
  const CString strName = c_toolsGetHostname(nullptr, FALSE);
  for (int i = 0; i <= strName.GetLength(); ++i) {
    const char16_t ch = i < strName.GetLength() ? strName[i] : u'\0';
    const BYTE unit[2] = {static_cast<BYTE>(ch & 0xff), static_cast<BYTE>(ch >> 8)};
    pHello->Write(unit, sizeof unit);
  }
  CSingleLock lock(&m_csQueue, TRUE);
  m_qwQueuedBytes += pHello->GetLength();
  m_queue.emplace_front(std::move(pHello));
}

BOOL QV_CTcpIpConnection::ReceiveStep() {
  if (!m_socket.IsReadable(0)) return TRUE;
  const int n = m_socket.Receive(reinterpret_cast<char*>(m_pBlock.get()), kTcpIpReadSize,
                                 static_cast<int>(m_pOwner->GetTimeout()));
  if (n < 0) return FALSE;
  if (n > 0) m_dwLastHeard = GetTickCount();
  return n == 0 || Process(m_pBlock.get(), n);
}

BOOL QV_CTcpIpConnection::IsIdle() const {
  const DWORD dwIdleSeconds = m_pOwner->m_dwIdleSeconds;
  return dwIdleSeconds != 0 && GetTickCount() - m_dwLastHeard >= dwIdleSeconds * 1000;
}

BOOL QV_CTcpIpConnection::Process(const BYTE* pBlock, int nLength) {
  if (m_receiver.Process(pBlock, nLength, [this](CMemFile& message) { DeliverMessage(message); })) return TRUE;
  if (!ShouldRun()) return FALSE;
  CString strText;
  strText.Format(u"%s Message of %u bytes refused, more than %u", m_pOwner->LogSide(), m_receiver.GetRefusedLength(),
                 m_pOwner->GetMaxMessageBytes());
  c_toolsLogSysError(strText);
  return FALSE;
}

void QV_CTcpIpConnection::DeliverMessage(CMemFile& message) {
  // A broken or stopped connection takes nothing more.
  if (m_bBroken || !ShouldRun() || message.GetLength() < 4) return;
  BYTE kind[4];
  message.Read(kind, sizeof kind);
  const DWORD dwKind = TcpIpReadLE32(kind);
  if (dwKind == kTcpIpHelloWide || dwKind == kTcpIpHelloNarrow || (dwKind & 0xFFFF0000) == kTcpIpHelloFlags) {
    ReceiveHello(message, dwKind);
    return;
  }
  m_pOwner->Deliver(&message, this);
}

void QV_CTcpIpConnection::ReceiveHello(CMemFile& message, DWORD dwKind) {
  const bool bFlags = (dwKind & 0xFFFF0000) == kTcpIpHelloFlags;
  const bool bNarrow = dwKind == kTcpIpHelloNarrow || (bFlags && (dwKind & kTcpIpHelloFlagNarrow) != 0);
  const bool bPort = bFlags && (dwKind & kTcpIpHelloFlagPort) != 0;
  const std::size_t nText = static_cast<std::size_t>(message.GetLength() - 4);
  std::vector<BYTE> text(nText);
  if (nText > 0) message.Read(text.data(), static_cast<UINT>(nText));
  CString strName = TextAt(text.data(), nText, bNarrow);
  strName.MakeUpper();
  if (bPort) {
    CString strPort;
    strPort.Format(u":%u", static_cast<UINT>(m_address.Port()));
    strName += strPort;
  }
  if (!m_pOwner->IsServer()) return;  // a client keeps no list of partners
  m_pOwner->InsertClient(this, strName);
}

void QV_CTcpIpConnection::SendStep() {
  while (ShouldRun()) {
    CMemFile* pMessage = SendQueueHead();
    if (pMessage == nullptr) return;
    m_sender.Prepare(pMessage);
    m_socket.SendAll(reinterpret_cast<const char*>(m_sender.Data()), m_sender.Length(),
                     static_cast<int>(m_pOwner->GetTimeout()));
    if (!m_sender.ChunkSent()) continue;
    std::unique_ptr<CMemFile> pDone;
    {
      CSingleLock lock(&m_csQueue, TRUE);
      pDone = std::move(m_queue.front());
      m_queue.pop_front();
      m_qwQueuedBytes -= pDone->GetLength();
    }
  }
}

void QV_CTcpIpConnection::CloseConnection() {
  CloseSocket();
  m_bHelloSent = FALSE;
  m_bBroken = FALSE;
  m_sender.Reset();
  m_receiver.Reset();
  if (m_pOwner->IsServer())
    m_pOwner->RetireConnection(this);
  else
    m_bWasDown = TRUE;
}

// ---------------------------------------------------------------------------------------
// QV_CTransportTcpIp

QV_CTransportTcpIp::QV_CTransportTcpIp(int nMode, const CString& strInit)
    : QV_CTransportCliServ(nMode, strInit),
      m_ushPort(static_cast<USHORT>(c_toolsGetStringInt(strInit, u"PORT", kDefaultPort))),
      m_dwTimeout(static_cast<DWORD>(c_toolsGetStringInt(strInit, u"TIMEOUT", kDefaultTimeout))),
      m_strHost(c_toolsGetHostname(c_toolsGetStringStr(strInit, u"HOST", u"localhost"), FALSE)),
      m_strListen(c_toolsGetStringStr(strInit, u"LISTEN", u"127.0.0.1")) {
  WSADATA data;
  m_bWinsockStarted = WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

QV_CTransportTcpIp::~QV_CTransportTcpIp() {
  Close();
  if (m_bWinsockStarted) WSACleanup();
}

void QV_CTransportTcpIp::SetConnectionHooks(ConnectionHook onInserted, ConnectionHook onClosed) {
  m_onInserted = std::move(onInserted);
  m_onClosed = std::move(onClosed);
}

void QV_CTransportTcpIp::SetLimits(DWORD dwMaxMessageBytes, DWORD dwMaxQueueBytes) {
  m_dwMaxMessageBytes = dwMaxMessageBytes;
  m_dwMaxQueueBytes = dwMaxQueueBytes;
}

void QV_CTransportTcpIp::SetConnectionLimits(DWORD dwMaxConnections, DWORD dwIdleSeconds) {
  m_dwMaxConnections = dwMaxConnections;
  m_dwIdleSeconds = dwIdleSeconds;
}

std::size_t QV_CTransportTcpIp::CountConnections() const {
  CSingleLock lock(&m_csMap, TRUE);
  return m_connections.size();
}

void QV_CTransportTcpIp::SetReconnectHook(std::function<void()> onReconnected) {
  m_onReconnected = std::move(onReconnected);
}

void QV_CTransportTcpIp::LogSocketError(LPCTSTR pszContext, CBlockingSocketException* pException) {
  char16_t message[kErrorTextChars + 1] = {};
  pException->GetErrorMessage(message, kErrorTextChars + 1);
  CString strText;
  strText.Format(u"%s WINSOCK ERROR--%s %s", LogSide(), pszContext, message);
  c_toolsLogSysError(strText);
}

BOOL QV_CTransportTcpIp::Open() {
  CSingleLock open(&m_csOpen, TRUE);
  {
    CSingleLock lock(&m_csMain, TRUE);
    if (m_pMain != nullptr) return FALSE;
  }
  auto pMain = std::make_unique<QV_CTcpIpConnection>(this, IsServer());
  if (!(IsServer() ? OpenServer(*pMain) : OpenClient(*pMain))) return FALSE;
  QV_CTcpIpConnection* pStarted = pMain.get();
  {
    CSingleLock lock(&m_csMain, TRUE);
    m_pMain = std::move(pMain);
  }
  return pStarted->StartWorker();
}

BOOL QV_CTransportTcpIp::OpenServer(QV_CTcpIpConnection& listener) {
  try {
    if (!listener.m_address.Set(Narrow(m_strListen).c_str(), m_ushPort))
      throw new CBlockingSocketException(u"Bind");
    listener.m_socket.Create(SOCK_STREAM);
    const BOOL bOn = TRUE;
    ::setsockopt(listener.m_socket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&bOn), sizeof bOn);
    listener.m_socket.Bind(listener.m_address);
    listener.m_socket.Listen();
    CSocketAddress bound;
    listener.m_socket.GetSockName(bound);
    CSingleLock lock(&m_csMain, TRUE);
    m_listenAddress = bound;
    listener.m_bConnected = true;
    return TRUE;
  } catch (CBlockingSocketException* e) {
    LogSocketError(u"SysSrv Init", e);
    e->Delete();
    listener.CloseSocket();
    return FALSE;
  }
}

BOOL QV_CTransportTcpIp::OpenClient(QV_CTcpIpConnection& client) {
  try {
    client.m_address = CBlockingSocket::GetHostByName(Narrow(m_strHost).c_str(), m_ushPort);
    return TRUE;
  } catch (CBlockingSocketException* e) {
    LogSocketError(u"SysSrv Init", e);
    e->Delete();
    return FALSE;
  }
}

BOOL QV_CTransportTcpIp::Close() {
  CSingleLock open(&m_csOpen, TRUE);
  std::unique_ptr<QV_CTcpIpConnection> pMain;
  {
    CSingleLock lock(&m_csMain, TRUE);
    pMain = std::move(m_pMain);
  }
  if (pMain == nullptr) return TRUE;
  pMain->EndWorker();  // no more connections come, none is reaped meanwhile
  if (IsServer()) {
    std::vector<QV_CTcpIpConnection*> live;
    {
      CSingleLock lock(&m_csMap, TRUE);
      for (const auto& pConnection : m_connections) live.push_back(pConnection.get());
    }
    for (QV_CTcpIpConnection* pConnection : live) pConnection->RequestDrain();
    // A worker still busy in a handler after the drain's time-out and a grace is abandoned:
    // the close does not hang on it.
    const DWORD dwStart = GetTickCount();
    const DWORD dwBoundMs = GetTimeout() * 1000 + kStopGraceMs;
    for (QV_CTcpIpConnection* pConnection : live) {
      const DWORD dwWaited = GetTickCount() - dwStart;
      if (!pConnection->m_thread.WaitForThreadExit(dwWaited < dwBoundMs ? dwBoundMs - dwWaited : 0)) Abandon(pConnection);
    }
    std::vector<CString> deleted;
    {
      CSingleLock lock(&m_csMap, TRUE);
      while (!m_connections.empty()) deleted.push_back(RetireLocked(m_connections.back().get()));
    }
    for (const CString& strName : deleted) LogDeleted(strName);
    ReapRetired();
  }
  pMain.reset();
  CSingleLock lock(&m_csMain, TRUE);
  m_listenAddress = CSocketAddress();
  return TRUE;
}

BOOL QV_CTransportTcpIp::Send(const CString& strDestination, CMemFile* pMessage) {
  std::unique_ptr<CMemFile> pOwned(pMessage);
  {
    CSingleLock lock(&m_csMain, TRUE);
    if (m_pMain == nullptr) return FALSE;
    if (!IsServer()) {
      m_pMain->AppendToSendQueue(pOwned.release());
      return TRUE;
    }
  }
  CString strTarget(strDestination);
  strTarget.MakeUpper();
  CSingleLock lock(&m_csMap, TRUE);
  if (strTarget == CString(u"C")) {
    std::vector<BYTE> bytes(static_cast<std::size_t>(pOwned->GetLength()));
    pOwned->SeekToBegin();
    if (!bytes.empty()) pOwned->Read(bytes.data(), static_cast<UINT>(bytes.size()));
    for (const auto& [name, pConnection] : m_mapClients) {
      auto pCopy = std::make_unique<CMemFile>();
      if (!bytes.empty()) pCopy->Write(bytes.data(), static_cast<UINT>(bytes.size()));
      pConnection->QueueBounded(std::move(pCopy), FALSE);  // under the lock: never waits
    }
    return TRUE;
  }
  const auto it = m_mapClients.find(Key(strTarget));
  if (it == m_mapClients.end()) return FALSE;
  QV_CTcpIpConnection* pTarget = it->second;
  // An answer on the target's own worker may wait for its queue to drain: not under the
  // lock. The connection stays while its own worker runs.
  if (pTarget == t_pWorkerConnection) lock.Unlock();
  return pTarget->QueueBounded(std::move(pOwned), TRUE);
}

CSocketAddress QV_CTransportTcpIp::GetListenAddress() const {
  CSingleLock lock(&m_csMain, TRUE);
  return m_listenAddress;
}

BOOL QV_CTransportTcpIp::IsConnected() const {
  CSingleLock lock(&m_csMain, TRUE);
  return m_pMain != nullptr && m_pMain->IsConnected();
}

BOOL QV_CTransportTcpIp::IsSendQueueEmpty() const {
  CSingleLock lock(&m_csMain, TRUE);
  return m_pMain == nullptr || m_pMain->GetSendQueueCount() == 0;
}

std::vector<CString> QV_CTransportTcpIp::GetClientNames() const {
  CSingleLock lock(&m_csMap, TRUE);
  std::vector<CString> names;
  for (const auto& [name, pConnection] : m_mapClients) names.push_back(CString(name.c_str()));
  return names;
}

void QV_CTransportTcpIp::AdoptConnection(std::unique_ptr<QV_CTcpIpConnection> pConnection) {
  QV_CTcpIpConnection* pStarted = pConnection.get();
  {
    CSingleLock lock(&m_csMap, TRUE);
    m_connections.push_back(std::move(pConnection));
  }
  if (!pStarted->StartWorker()) RetireConnection(pStarted);
}

void QV_CTransportTcpIp::InsertClient(QV_CTcpIpConnection* pConnection, const CString& strName) {
  CString strReplaced;
  {
    CSingleLock lock(&m_csMap, TRUE);
    // A connection that said hello before under another name leaves that entry.
    const CString strOld = pConnection->GetName();
    if (!strOld.IsEmpty() && strOld != strName) {
      const auto it = m_mapClients.find(Key(strOld));
      if (it != m_mapClients.end() && it->second == pConnection) m_mapClients.erase(it);
    }
    const auto it = m_mapClients.find(Key(strName));
    if (it != m_mapClients.end() && it->second != pConnection) {
      QV_CTcpIpConnection* pOlder = it->second;
      strReplaced = RetireLocked(pOlder);
      pOlder->RequestStop();
    }
    {
      CSingleLock name(&pConnection->m_csName, TRUE);
      pConnection->m_strName = strName;
    }
    m_mapClients[Key(strName)] = pConnection;
  }
  LogDeleted(strReplaced);
  CString strText;
  strText.Format(u"SysSrv Client:%s in List Insert", strName);
  c_toolsLogSysError(strText);
  if (m_onInserted) m_onInserted(*pConnection);
}

void QV_CTransportTcpIp::RetireConnection(QV_CTcpIpConnection* pConnection) {
  CString strDeleted;
  {
    CSingleLock lock(&m_csMap, TRUE);
    strDeleted = RetireLocked(pConnection);
  }
  LogDeleted(strDeleted);
}

CString QV_CTransportTcpIp::RetireLocked(QV_CTcpIpConnection* pConnection) {
  pConnection->m_bStop = true;
  const auto owned = std::find_if(m_connections.begin(), m_connections.end(),
                                  [pConnection](const auto& p) { return p.get() == pConnection; });
  if (owned == m_connections.end()) return CString();  // retired already
  m_retired.push_back(std::move(*owned));
  m_connections.erase(owned);
  // Only the entry of this very connection goes; a newer one under the same name stays.
  const CString strName = pConnection->GetName();
  const auto it = m_mapClients.find(Key(strName));
  if (strName.IsEmpty() || it == m_mapClients.end() || it->second != pConnection) return CString();
  m_mapClients.erase(it);
  return strName;
}

void QV_CTransportTcpIp::Abandon(QV_CTcpIpConnection* pConnection) {
  std::unique_ptr<QV_CTcpIpConnection> pAbandoned;
  {
    CSingleLock lock(&m_csMap, TRUE);
    RetireLocked(pConnection);
    const auto it = std::find_if(m_retired.begin(), m_retired.end(),
                                 [pConnection](const auto& p) { return p.get() == pConnection; });
    if (it == m_retired.end()) return;
    pAbandoned = std::move(*it);
    m_retired.erase(it);
  }
  CString strText;
  strText.Format(u"SysSrv Client:%s abandoned: its worker did not end", pConnection->GetName().GetString());
  c_toolsLogSysError(strText);
  CSingleLock lock(&g_csAbandoned, TRUE);
  AbandonedConnections().push_back(std::move(pAbandoned));
}

void QV_CTransportTcpIp::LogDeleted(const CString& strName) {
  if (strName.IsEmpty()) return;
  CString strText;
  strText.Format(u"SysSrv Client:%s in List Delete!", strName);
  c_toolsLogSysError(strText);
}

void QV_CTransportTcpIp::ReapRetired() {
  std::vector<std::unique_ptr<QV_CTcpIpConnection>> retired;
  {
    CSingleLock lock(&m_csMap, TRUE);
    retired.swap(m_retired);
  }
  for (auto& pConnection : retired) {
    pConnection->EndWorker();
    if (m_onClosed) m_onClosed(*pConnection);
    pConnection.reset();
  }
}
