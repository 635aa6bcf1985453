#include "NSClientLink.h"

#include "NSBlocks.h"
#include "NSLog.h"
#include "NSServerLink.h"
#include "platform/kernel.h"
#include "qvtools/QV_Variant.h"

namespace {

constexpr UINT kClientReadSize = 32756;
constexpr DWORD kFailureWait = 1000;
constexpr DWORD kLostWait = 1500;
constexpr DWORD kEndBlockWait = 100;
constexpr DWORD kIdleRound = 1000;

bool IsSmallStatusType(DWORD dwTyp) { return dwTyp == 0 || dwTyp == 10; }

}  // namespace

CNSClientLink::CNSClientLink(const CNSSettings& settings)
    : m_settings(settings), m_io(m_settings.dwMaxBlockSize, kClientReadSize) {
  m_thread.SetThreadName(u"NetSrv ClientLink");
}

CNSClientLink::~CNSClientLink() {
  NSLogF(NSLOG_INFO, u"NetSrv %s Delete Connection Start To %s:%s Prj:%s Prio:%d!", StandbyText(), RoleText(),
         m_strTarget.GetString(), m_strProjekt.GetString(), m_byPrio);
  if (m_thread.IsThreadRun()) {
    if (IsLinkUp()) QueueEndBlock();
    m_bClosing = true;
    m_thread.SetEvent();
    m_thread.EndThread(INFINITE);
  }
  m_bClosing = true;
  Flush();
  StopQueues();
  NSLogF(NSLOG_INFO, u"NetSrv %s Delete Connection End To %s:%s Prio:%d!", StandbyText(), RoleText(),
         m_strTarget.GetString(), m_byPrio);
}

void CNSClientLink::Create(BYTE byPrio, BOOL bWan, BOOL bServerLink, DWORD dwIdleTime) {
  m_byPrio = byPrio;
  m_bWan = bWan;
  m_bServerLink = bServerLink;
  m_dwIdleTime = dwIdleTime;
}

void CNSClientLink::Start(CNSService* pService, BOOL bStandby, CNSRemoteClient* pRemote) {
  m_pService = pService;
  m_bStandby = bStandby;
  m_pRemote = pRemote;
  m_strTarget = pService->LinkTarget(m_strServer1);
  m_thread.BeginThread(LinkThread, TRUE, this);
}

int CNSClientLink::AddRefProjekt(const CString& strProjekt, const CString& strComputer) {
  const std::lock_guard lock(m_refLock);
  if (m_projects.insert(strProjekt).second)
    NSLogF(NSLOG_INFO, u"NetSrv AddRefProjekt %s Connection:%s Prio:%d Projekt:%s Count:%d", StandbyText(),
           strComputer.GetString(), m_byPrio, strProjekt.GetString(), static_cast<int>(m_projects.size()));
  return static_cast<int>(m_projects.size());
}

int CNSClientLink::ReleaseRefProjekt(const CString& strProjekt, const CString& strComputer) {
  const std::lock_guard lock(m_refLock);
  if (m_projects.erase(strProjekt))
    NSLogF(NSLOG_INFO, u"NetSrv ReleaseRefProjekt %s Connection:%s Prio:%d Projekt:%s Count:%d", StandbyText(),
           strComputer.GetString(), m_byPrio, strProjekt.GetString(), static_cast<int>(m_projects.size()));
  return static_cast<int>(m_projects.size());
}

void CNSClientLink::Flush() {
  const size_t nCount = m_io.QueuedCount();
  if (nCount)
    NSLogF(NSLOG_WARNING, u"NetSrv Delete not empty queue, messages lost! Cnt:%u Prj:%s Prio:%u",
           static_cast<UINT>(nCount), m_strProjekt.GetString(), m_byPrio);
  m_io.Flush();
}

bool CNSClientLink::Queue(QV_CNetSendeBuffer& envelope, bool bHead) {
  CNSMessage message = NSEnvelopeMessage(envelope);
  if (!message.pFields) return false;
  if (bHead)
    m_io.QueueHead(std::move(message));
  else
    m_io.QueueTail(std::move(message));
  // A link that is up sends at once from this thread; else its own thread is woken for it.
  if (!m_io.SendNow([this] { return m_bInitSent.load(); })) m_thread.SetEvent();
  return true;
}

BOOL CNSClientLink::TransmitEnvelope(QV_CNetSendeBuffer* pEnvelope) {
  if (m_bClosing) return TRUE;
  const size_t nQueued = m_io.QueuedCount();
  if (nQueued > m_settings.dwQueSize) {
    NSLogF(NSLOG_ERROR, u"NetSrv %s Transfer Que to %s:%s is overflow Prio:%d!", StandbyText(), RoleText(),
           m_strTarget.GetString(), m_byPrio);
    return FALSE;
  }
  if (IsSmallStatusType(pEnvelope->m_dwModulTyp) && !IsLinkUp() && nQueued >= 3 && m_byPrio == 0) return TRUE;
  if (!Queue(*pEnvelope, false)) {
    NSLogF(NSLOG_ERROR, u"NetSrv %s Objekt in Memfile to Server:%s Error Serialize Prio:%d!", StandbyText(),
           m_strTarget.GetString(), m_byPrio);
    return TRUE;
  }
  NSLogF(NSLOG_INFO, u"NetSrv Send packet from %s to %s. Prio:%d Prj:%s Type:%u", NSLogText(pEnvelope->m_vQuelle),
         NSLogText(pEnvelope->m_vZiel), pEnvelope->m_byPrio, NSLogText(pEnvelope->m_vProjekt),
         pEnvelope->m_dwModulTyp);
  return TRUE;
}

void CNSClientLink::EmpfangsDaten(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel,
                                  DWORD dwModulTyp, QV_CMemFile* pData, BYTE byPrio) {
  std::unique_ptr<QV_CMemFile> pBody(pData);
  if (m_bClosing || m_pService == nullptr) return;
  NSLogF(NSLOG_INFO, u"NetSrv Send to RT. Packet from %s to %s. Prio:%d Prj:%s Type:%u", NSLogText(*pQuelle),
         NSLogText(*pZiel), byPrio, NSLogText(*pProjekt), dwModulTyp);
  VARIANT body;
  NSBodyVariant(pBody.get(), body);
  // The variants are the received envelope's, alive for this call; the delivery only reads them.
  m_pService->Deliver(0, const_cast<VARIANT*>(pQuelle), const_cast<VARIANT*>(pProjekt), const_cast<VARIANT*>(pZiel),
                      dwModulTyp, &body, byPrio, m_pService->RoutingNode());
  NSClearBodyVariant(body);
}

bool CNSClientLink::AskedToRun() const { return m_thread.GetThreadAutoDelete() && !m_bClosing; }

UINT CNSClientLink::LinkThread(LPVOID pThread) {
  static_cast<CNSClientLink*>(static_cast<QV_CThread*>(pThread)->m_pUserParam)->Run();
  return 0;
}

void CNSClientLink::Run() {
  NSLogF(NSLOG_INFO, u"NetSrv %s Connection To %s:%s Prio:%d Connect Start!", StandbyText(), RoleText(),
         m_strTarget.GetString(), m_byPrio);
  const DWORD dwInterval = m_bWan ? m_dwIdleTime : m_settings.dwWatchdogTimeout / 3;
  DWORD dwLastWatchdog = GetTickCount();
  DWORD dwFailures = 0;
  bool bConnected = false, bWaitFirst = false, bResolved = false;
  const HANDLE hEvent = m_thread.GetEventHandle();
  while (AskedToRun()) {
    if (m_bWan && !m_bServerLink && m_pRemote) m_pRemote->CheckDeadline(2);
    if (!bResolved) {
      m_address = ResolveAddress(m_strTarget, m_pService->LinkPort());
      bResolved = true;
    }
    if (!bConnected) {
      if (bWaitFirst) {
        bWaitFirst = false;
        if (!WaitForReconnect()) continue;
      }
      if (!DoConnect()) {
        m_bKnownDown = !m_bWan;
        if (++dwFailures > m_settings.dwConnectCount)
          WaitForReconnect();
        else
          m_thread.WaitEvent(kFailureWait);
        continue;
      }
      dwFailures = 0;
      m_bKnownDown = false;
      QueueInitBlock();
      bConnected = true;
      dwLastWatchdog = GetTickCount();
    }
    int nError = 0, nSize = 0;
    bool bLost = !m_io.ReceivePending([this](QV_CMemFile& block) { return OnMessage(block); }, nError, nSize);
    if (bLost && nError != 0)
      NSLogF(NSLOG_ERROR, u"NetSrv %s:%s Prio:%d DoSend. Size:%u Error:%u!", RoleText(), m_strTarget.GetString(),
             m_byPrio, static_cast<UINT>(nSize), static_cast<UINT>(nError));
    CNSSendResult sent;
    if (!bLost && !m_io.SendPending(sent)) {
      NSLogF(NSLOG_ERROR, u"NetSrv %s:%s Prio:%d DoSend. Pos:%u Size:%u Error:%u!", RoleText(), m_strTarget.GetString(),
             m_byPrio, static_cast<UINT>(sent.nPos), static_cast<UINT>(sent.nSize), static_cast<UINT>(sent.nError));
      bLost = true;
    }
    if (!bLost && m_bClosing && !IsLinkUp()) bLost = true;
    if (bLost) {
      m_bInitSent = false;  // no queuing thread sends on the lost socket any more
      m_bKnownDown = !m_bWan;
      m_thread.WaitEvent(kLostWait);
      bConnected = false;
      m_io.CloseSocket();
      if (!m_bWan) bWaitFirst = true;
      continue;
    }
    const DWORD dwSince = GetTickCount() - dwLastWatchdog;
    if (dwSince > dwInterval) {
      dwLastWatchdog = GetTickCount();
      QueueWatchdogBlock();
      continue;
    }
    m_io.Wait(hEvent, std::min(kIdleRound, dwInterval - dwSince + 1));
  }
  m_bInitSent = false;
  m_io.CloseSocket();
}

bool CNSClientLink::DoConnect() {
  if (m_bClosing) return false;
  m_bInitSent = false;
  m_io.Restart();
  CNSBlockingSocket& socket = m_io.Socket();
  if (!socket.Create()) return false;
  SOCKADDR_IN local{};
  local.sin_family = AF_INET;
  const ULONG addrListen = NSDottedAddress(m_settings.strListenAddr);
  local.sin_addr.s_addr = addrListen == INADDR_NONE ? INADDR_ANY : addrListen;
  socket.Bind(local);
  m_thread.ResetEvent();
  const DWORD dwTimeout = std::max<DWORD>(m_settings.dwWatchdogTimeout / 3, 1);
  if (!socket.Connect(m_address, dwTimeout, [this] { return !AskedToRun(); })) {
    m_io.CloseSocket();
    return false;
  }
  if (m_bClosing) return false;
  m_io.Watch();
  SOCKADDR_IN bound{};
  socket.LocalAddress(bound);
  NSLogF(NSLOG_INFO, u"NetSrv %s Connection To %s:%s/%s:%u handle:%u Prio:%d Connect Run!", StandbyText(), RoleText(),
         m_strTarget.GetString(), NSDottedText(bound.sin_addr.s_addr).GetString(),
         static_cast<UINT>(ntohs(bound.sin_port)), static_cast<UINT>(socket.Handle()), m_byPrio);
  return true;
}

bool CNSClientLink::WaitForReconnect() {
  NSLogF(NSLOG_INFO, u"NetSrv %s Connection To %s:%s Prio:%d Connect WaitForReConnect ms:%d!", StandbyText(),
         RoleText(), m_strTarget.GetString(), m_byPrio, static_cast<int>(m_settings.dwConnectWait));
  m_bWake = false;
  const DWORD dwDeadline = GetTickCount() + m_settings.dwConnectWait;
  while (!m_bWake) {
    if (!AskedToRun()) break;
    const LONG lRemaining = static_cast<LONG>(dwDeadline - GetTickCount());
    if (lRemaining < 1) break;
    m_thread.WaitEvent(std::min<DWORD>(kIdleRound, static_cast<DWORD>(lRemaining)));
  }
  return AskedToRun();
}

bool CNSClientLink::QueueInitBlock() {
  if (m_bInitSent) return true;
  NSLogF(NSLOG_INFO,
         u"NetSrv %s Send init block to server:%s. Prj:%s Prio:%d Type:%hu Idle:%u Timeout:%u Client:%hu",
         StandbyText(), m_strServer1.GetString(), m_strProjekt.GetString(), m_byPrio, static_cast<WORD>(m_bWan),
         m_dwIdleTime, m_settings.dwWatchdogTimeout, static_cast<WORD>(m_bServerLink));
  CNSInitRecord record;
  record.wStandby = m_bStandby ? 1 : 0;
  record.wWan = m_bWan ? 1 : 0;
  record.wServerLink = m_bServerLink ? 1 : 0;
  record.dwIdleTime = m_dwIdleTime;
  record.dwWatchdogTimeout = m_settings.dwWatchdogTimeout;
  QV_CVariant vQuelle(m_pService->HostName()), vProjekt(m_strProjekt), vZiel(m_strServer1);
  QV_CNetSendeBuffer envelope(&vQuelle, &vProjekt, &vZiel, NETMSG_INIT_BLOCK, record.Write().release(), m_byPrio, TRUE);
  if (!Queue(envelope, true)) return false;
  m_bInitSent = true;
  return true;
}

void CNSClientLink::QueueWatchdogBlock() {
  if (m_bClosing && !IsLinkUp()) {
    NSLogF(NSLOG_WARNING, u"NetSrv %s Don't send watchdog block to server:%s. Connection locked. Prj:%s Prio:%d",
           StandbyText(), m_strServer1.GetString(), m_strProjekt.GetString(), m_byPrio);
    return;
  }
  if (m_io.QueuedCount() != 0) {
    NSLogF(NSLOG_INFO, u"NetSrv %s Don't send watchdog block to server:%s. It's not neccesary. Prj:%s Prio:%d",
           StandbyText(), m_strServer1.GetString(), m_strProjekt.GetString(), m_byPrio);
    return;
  }
  NSLogF(NSLOG_INFO, u"NetSrv %s Send watchdog block to server:%s. Prj:%s Prio:%d", StandbyText(),
         m_strServer1.GetString(), m_strProjekt.GetString(), m_byPrio);
  Queue(*NSControlBlock(NETMSG_WATCHDOG_BLOCK, m_byPrio), false);
}

void CNSClientLink::QueueEndBlock() {
  if (m_bEndSent.exchange(true)) return;
  Queue(*NSControlBlock(NETMSG_END_BLOCK, m_byPrio), false);
  NSLogF(NSLOG_INFO, u"NetSrv %s Connection Send Endeblock To Server:%s for Prj:%s Prio:%d !", StandbyText(),
         m_strServer1.GetString(), m_strProjekt.GetString(), m_byPrio);
  // The link thread sends what is queued before it sees the closing flag.
  const DWORD dwStart = GetTickCount();
  while (m_io.QueuedCount() != 0 && IsLinkUp() && GetTickCount() - dwStart < kEndBlockWait) Sleep(1);
}

bool CNSClientLink::OnMessage(QV_CMemFile& block) {
  if (m_bClosing) return true;
  std::unique_ptr<QV_CNetSendeBuffer> pEnvelope = NSReadEnvelope(block);
  if (!pEnvelope) {
    NSLog(NSLOG_ERROR, u"Fatal Error Serialize 1 Faild!");
    return false;
  }
  switch (pEnvelope->m_dwModulTyp) {
    case NETMSG_CLIENT_COUNT_FULL:
      NSLogF(NSLOG_WARNING, u"Clientcount on the server %s is overflow or client refused! Project:%s",
             m_strServer1.GetString(), m_strProjekt.GetString());
      m_pService->NotifyLinkRefused(m_strServer1, m_byPrio, NSLINK_REFUSED);
      return true;
    case NETMSG_ACCESS_TO_WRITE:
      NSLog(NSLOG_INFO, u"Client has access to Write!");
      return true;
    default:
      if (!QueueReceived(pEnvelope.release())) {
        NSLog(NSLOG_ERROR, u"Que Overflow 12!");
        SetStatus(NETLINK_RECEIVE_OVERFLOW, nullptr);
      }
      return true;
  }
}
