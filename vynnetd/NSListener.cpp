#include "NSListener.h"

#include <algorithm>

#include "NSLog.h"
#include "NSServerLink.h"
#include "platform/kernel.h"

namespace {

constexpr DWORD kBindRetry = 5000;
constexpr DWORD kAcceptPause = 200;
constexpr DWORD kStopStep = 50;
constexpr size_t kProxyClients = 3;
// Accepted links that have not sent their init block yet, at most: each holds a thread.
constexpr size_t kLinksAwaitingInit = 64;

CString Key(const CString& strName) {
  CString key(strName);
  key.MakeUpper();
  return key;
}

}  // namespace

CNSListener::CNSListener(CNSService* pService, CNSPeerCheck* pPeers, bool bProxy)
    : m_pService(pService), m_pPeers(pPeers), m_bProxy(bProxy) {
  m_thread.SetThreadName(bProxy ? u"NetSrv ProxyListener" : u"NetSrv Listener");
  m_reaper.SetThreadName(u"NetSrv LinkReaper");
  m_reaper.BeginThread(ReaperThread, TRUE, this);
}

CNSListener::~CNSListener() { Stop(true); }

UINT CNSListener::ReaperThread(LPVOID pThread) {
  auto* pQVThread = static_cast<QV_CThread*>(pThread);
  auto* pThis = static_cast<CNSListener*>(pQVThread->m_pUserParam);
  while (pQVThread->GetThreadAutoDelete()) {
    pQVThread->WaitEvent(1000);
    pThis->ReapEnded(false);
  }
  return 0;
}

void CNSListener::Start(ULONG addrNet, WORD wPort) {
  m_addrNet = addrNet;
  m_wPort = wPort;
  m_thread.BeginThread(AcceptThread, TRUE, this);
}

bool CNSListener::BindListener() {
  const std::lock_guard lock(m_socketLock);
  m_socket.Close();
  if (!m_socket.Create()) return false;
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(m_wPort);
  address.sin_addr.s_addr = m_addrNet;
  if (!m_socket.Bind(address) || !m_socket.Listen()) {
    m_socket.Close();
    return false;
  }
  SOCKADDR_IN bound{};
  m_socket.LocalAddress(bound);
  m_wBoundPort = ntohs(bound.sin_port);
  return true;
}

UINT CNSListener::AcceptThread(LPVOID pThread) {
  static_cast<CNSListener*>(static_cast<QV_CThread*>(pThread)->m_pUserParam)->RunAccept();
  return 0;
}

void CNSListener::RunAccept() {
  bool bBindLogged = false;
  while (m_thread.GetThreadAutoDelete()) {
    if (m_wBoundPort == 0) {
      if (!BindListener()) {
        if (!bBindLogged)
          NSLogF(NSLOG_ERROR, u"NetSrv Listen on %s:%hu failed, tried again every 5 s!",
                 NSDottedText(m_addrNet).GetString(), m_wPort);
        bBindLogged = true;
        m_thread.WaitEvent(kBindRetry);
        continue;
      }
    }
    AcceptOne();
  }
}

void CNSListener::AcceptOne() {
  auto pSocket = std::make_unique<CNSBlockingSocket>(this);
  SOCKADDR_IN peer{};
  if (!m_socket.Accept(*pSocket, &peer) || m_bClosing) {
    pSocket.reset();
    if (!m_thread.GetThreadAutoDelete()) return;
    NSLog(NSLOG_ERROR, u"NetSrv Accept Client Failed");
    m_thread.WaitEvent(kAcceptPause);
    return;
  }
  // A computer the service does not know is closed before anything is read.
  if (!m_pPeers->Allows(peer.sin_addr.s_addr)) return;
  const std::lock_guard lock(m_endedLock);
  const auto nAwaiting = std::count_if(m_live.begin(), m_live.end(), [](CNSServerLink* p) { return p->AwaitsInit(); });
  if (static_cast<size_t>(nAwaiting) >= kLinksAwaitingInit) {
    // Logged once until a link is accepted again.
    if (!m_bInitCapLogged)
      NSLogF(NSLOG_ERROR, u"NetSrv Refused Client IP:%s, %u connections wait for their init block!",
             NSDottedText(peer.sin_addr.s_addr).GetString(), static_cast<UINT>(nAwaiting));
    m_bInitCapLogged = true;
    return;
  }
  m_bInitCapLogged = false;
  NSLogF(NSLOG_INFO, u"NetSrv Info Accept Client IP:%s:%hu handle:%u Ok", NSDottedText(peer.sin_addr.s_addr).GetString(),
         ntohs(peer.sin_port), static_cast<UINT>(pSocket->Handle()));
  m_live.push_back(new CNSServerLink(u"DUMMY", this, std::move(pSocket), peer));
}

void CNSListener::Stop(bool bFinal) {
  if (bFinal && m_thread.IsThreadRun()) {
    m_thread.SetEvent();
    {
      const std::lock_guard lock(m_socketLock);
      // Shutting the socket down ends a waiting accept; the accept thread uses the socket
      // until it ends, and only then is it closed.
      m_socket.WakeAccept();
    }
    m_thread.EndThread(INFINITE);
    const std::lock_guard lock(m_socketLock);
    m_socket.Close();
  }
  m_bClosing = true;
  {
    const std::lock_guard lock(m_mapLock);
    for (auto& [name, pRemote] : m_remotes) pRemote->EndLinks();
  }
  if (bFinal) {
    const std::lock_guard lock(m_endedLock);
    for (CNSServerLink* pLink : m_live) pLink->RequestEnd();
  }
  // Every server link removes itself, and with its last link a LAN remote client.
  for (;;) {
    {
      const std::lock_guard lock(m_mapLock);
      const bool bLinksLeft = std::any_of(m_remotes.begin(), m_remotes.end(),
                                          [](const auto& entry) { return !entry.second->HasNoLinks(); });
      if (!bLinksLeft) break;
    }
    Sleep(kStopStep);
  }
  // Remote clients without links (WAN clients among them) go too.
  std::map<CString, CNSRemoteClient*> remotes;
  {
    const std::lock_guard lock(m_mapLock);
    remotes.swap(m_remotes);
  }
  for (auto& [name, pRemote] : remotes) pRemote->Release();
  ReapEnded(bFinal);
  if (bFinal) {
    m_reaper.EndThread(INFINITE);
    ReapEnded(false);
  }
  m_bClosing = false;
}

CNSRemoteClient* CNSListener::FindOrCreate(const CString& strName) {
  const std::lock_guard lock(m_mapLock);
  const CString key = Key(strName);
  auto it = m_remotes.find(key);
  if (it == m_remotes.end()) {
    if (m_bProxy && m_remotes.size() >= kProxyClients) return nullptr;
    it = m_remotes.emplace(key, new CNSRemoteClient(strName, this)).first;
  }
  it->second->AddRef();
  return it->second;
}

void CNSListener::LinkEnded(CNSServerLink* pLink) {
  CNSRemoteClient* pGone = nullptr;
  {
    const std::lock_guard lock(m_mapLock);
    CNSRemoteClient* pRemote = pLink->Remote();
    auto it = m_remotes.find(Key(pLink->Name()));
    if (pRemote && it != m_remotes.end() && it->second == pRemote) {
      const bool bEnd = pLink->EndReceived() || pLink->StopRequested();
      const bool bLan = !pRemote->IsWan();
      const bool bNone = pRemote->RemoveLink(pLink, bLan && !bEnd);
      if (bNone && (bLan || bEnd)) {
        if (!bLan)
          NSLogF(NSLOG_INFO, u"NetSrv Delete WAN Client:%s Prio:%d is Finish!", pRemote->Name().GetString(),
                 pLink->Prio());
        pGone = pRemote;
        m_remotes.erase(it);
      }
    } else if (pRemote) {
      pRemote->RemoveLink(pLink, false);
    }
  }
  const std::lock_guard lock(m_endedLock);
  if (pGone) m_retired.push_back(pGone);
  m_live.erase(std::remove(m_live.begin(), m_live.end(), pLink), m_live.end());
  m_ended.push_back(pLink);
  m_reaper.SetEvent();
}

void CNSListener::Remove(CNSRemoteClient* pRemote) {
  {
    const std::lock_guard lock(m_mapLock);
    auto it = m_remotes.find(Key(pRemote->Name()));
    if (it == m_remotes.end() || it->second != pRemote) return;
    m_remotes.erase(it);
  }
  pRemote->EndLinks();
  const std::lock_guard lock(m_endedLock);
  m_retired.push_back(pRemote);
  m_reaper.SetEvent();
}

size_t CNSListener::RemoteCount() {
  const std::lock_guard lock(m_mapLock);
  return m_remotes.size();
}

void CNSListener::ReapEnded(bool bWait) {
  for (;;) {
    std::vector<CNSServerLink*> ended;
    std::vector<CNSRemoteClient*> retired;
    bool bLive = false;
    {
      const std::lock_guard lock(m_endedLock);
      ended.swap(m_ended);
      retired.swap(m_retired);
      bLive = !m_live.empty();
    }
    for (CNSServerLink* pLink : ended) delete pLink;
    // A remote client goes once its last link has left it.
    std::vector<CNSRemoteClient*> waiting;
    for (CNSRemoteClient* pRemote : retired) {
      if (pRemote->HasNoLinks())
        pRemote->Release();
      else
        waiting.push_back(pRemote);
    }
    if (!waiting.empty()) {
      const std::lock_guard lock(m_endedLock);
      m_retired.insert(m_retired.end(), waiting.begin(), waiting.end());
    }
    if (!bWait || !bLive) return;
    Sleep(kStopStep);
  }
}
