// The server side of a link: every accepted socket becomes a server link, which learns from
// the init block who the client is and attaches itself to that computer's remote client. The
// remote client registers with the service as project "~PROXYSRV" under the client's name,
// so that the routing hands it every message for that computer; it sends such messages back
// over the server link of the message's priority (LAN) or over reverse client links (WAN).
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "NSLinkIo.h"
#include "NSService.h"
#include "qvtools/QV_NetAdviseSink.h"
#include "qvtools/QV_Thread.h"

class CNSListener;
class CNSRemoteClient;
class CNSClientLink;

inline constexpr char16_t kNSProxyProject[] = u"~PROXYSRV";

class CNSServerLink {
 public:
  // Takes the socket over and starts the link thread.
  CNSServerLink(const CString& strName, CNSListener* pListener, std::unique_ptr<CNSBlockingSocket> pSocket,
                const SOCKADDR_IN& peer);
  ~CNSServerLink();
  CNSServerLink(const CNSServerLink&) = delete;
  CNSServerLink& operator=(const CNSServerLink&) = delete;

  // Queues a message for the client; takes the envelope's fields and body over.
  void QueueForClient(QV_CNetSendeBuffer& received);
  // Asks the link thread to end, without waiting for it.
  void RequestEnd();
  bool HasEnded() { return m_thread.WaitForThreadExit(0); }

  BYTE Prio() const { return m_byPrio; }
  const CString& Name() const { return m_strName; }
  BOOL IsWan() const { return m_bWan; }
  BOOL IsServerLink() const { return m_bServerLink; }
  DWORD IdleTime() const { return m_dwIdleTime; }
  DWORD WatchdogTimeout() const { return m_dwWatchdogTimeout; }
  bool EndReceived() const { return m_bEndReceived; }
  // No init block has come yet.
  bool AwaitsInit() const { return m_bAwaitingInit; }
  bool StopRequested() const { return m_bStop; }
  void SetRemote(CNSRemoteClient* pRemote) { m_pRemote = pRemote; }
  CNSRemoteClient* Remote() const { return m_pRemote; }
  LPCWSTR StandbyText() const { return m_bStandby ? u"Standby" : u"Client"; }

 private:
  static UINT LinkThread(LPVOID pThread);
  void Run();
  bool OnMessage(QV_CMemFile& block);
  void OnInitBlock(QV_CNetSendeBuffer& envelope);
  void OnForward(std::unique_ptr<QV_CNetSendeBuffer> pEnvelope);
  void QueueControl(DWORD dwModulTyp);
  bool AskedToRun() const { return !m_bStop && m_thread.GetThreadAutoDelete(); }
  bool IsInitOverdue() const;
  bool IsOwnName(const CString& strName) const;

  CNSListener* m_pListener;
  CNSRemoteClient* m_pRemote = nullptr;
  DWORD m_dwQueueLimit;
  BYTE m_byPrio = 255;
  BOOL m_bStandby = FALSE;
  std::atomic<bool> m_bEndReceived{false};
  std::atomic<bool> m_bAwaitingInit{true};
  const DWORD m_dwAccepted;
  const DWORD m_dwInitDeadline;
  bool m_bRefused = false;
  std::atomic<bool> m_bStop{false};
  // The client was granted access (that block queued first): other threads may send then.
  std::atomic<bool> m_bGranted{false};
  CString m_strName;
  CNSLinkIo m_io;
  BOOL m_bWan = FALSE;
  BOOL m_bServerLink = TRUE;
  DWORD m_dwIdleTime = 30000;
  DWORD m_dwWatchdogTimeout = 30000;
  SOCKADDR_IN m_peer;
  QV_CThread m_thread;
};

class CNSRemoteClient : public QV_CNetAdviseSink {
 public:
  CNSRemoteClient(const CString& strName, CNSListener* pListener);
  ~CNSRemoteClient() override;

  void AddRef() { ++m_nRefs; }
  // With the last reference the client stops and leaves the service; it is deleted once no
  // interface reference (a routing pass's) holds it either.
  void Release();

  // Whether the link may serve the client.
  bool Attach(CNSServerLink* pLink);
  // Takes the link out of its slot; whether no server link is left.
  bool RemoveLink(CNSServerLink* pLink, bool bSendNotices);
  void EndLinks();
  bool HasNoLinks();
  bool HasLink(CNSServerLink* pLink);
  // Only for a WAN client: whether it is still valid; an expired one leaves its listener.
  bool CheckDeadline(int nReason);
  void RenewDeadline(DWORD dwMilliseconds);
  bool IsWan() const { return m_bWan; }
  const CString& Name() const { return m_strName; }

  // A message from the client for the service: with the service held, its body goes into the
  // service's receive queue as it is, without the copies of a SendeDaten call.
  BOOL TransmitEnvelope(QV_CNetSendeBuffer* pEnvelope) override;
  // A message for a LAN client only goes into a server link's send list; a WAN client's may
  // start a reverse link or end the client.
  BOOL ReceivesDirectly(DWORD) const override { return !m_bWan; }
  // A message for the client, from the service.
  void EmpfangsEnvelope(QV_CNetSendeBuffer& envelope) override;
  // The link notices for the projects' servers that a link of this client was lost.
  void SendLinkNotices(CNSServerLink& link, DWORD dwError);

 private:
  void SendReverse(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                   QV_CMemFile* pData, BYTE byPrio);

  std::atomic<int> m_nRefs{1};
  std::atomic<DWORD> m_dwDeadline;
  // Taken from each link the client adds, on that link's thread; the service's routing reads it.
  std::atomic<BOOL> m_bWan{FALSE};
  DWORD m_dwIdleTime = 30000;
  CNSListener* m_pListener;
  CString m_strName;
  std::array<CNSServerLink*, 3> m_links{};
  std::array<std::unique_ptr<CNSClientLink>, 3> m_reverse;
  bool m_bBusy = false;
  std::recursive_mutex m_linksLock;
  std::mutex m_reverseLock;
};
