// One outgoing link from this device to one computer at one priority: it connects, announces
// itself with an init block, keeps the link alive with watchdog blocks, sends what is queued
// for the computer, and hands what it receives to the service's delivery. Deleted while
// connected, it says goodbye with an end block.
#pragma once

#include <atomic>
#include <mutex>
#include <set>

#include "NSLinkIo.h"
#include "NSService.h"
#include "qvtools/QV_NetAdviseSink.h"
#include "qvtools/QV_Thread.h"

class CNSRemoteClient;

class CNSClientLink : public QV_CNetAdviseSink {
 public:
  // The [NETZ] settings of the service that makes the link.
  explicit CNSClientLink(const CNSSettings& settings);
  ~CNSClientLink() override;

  void Create(BYTE byPrio, BOOL bWan, BOOL bServerLink, DWORD dwIdleTime);
  void Start(CNSService* pService, BOOL bStandby, CNSRemoteClient* pRemote = nullptr);

  int AddRefProjekt(const CString& strProjekt, const CString& strComputer);
  int ReleaseRefProjekt(const CString& strProjekt, const CString& strComputer);
  void Wake() { m_bWake = true; m_thread.SetEvent(); }
  void Flush();
  bool IsLinkUp() const { return m_io.IsSocketOpen() && m_bInitSent; }
  // A link that is not a WAN link and was lost or failed to connect, and has not connected
  // since: what is queued on it waits for a computer that is gone.
  bool IsKnownDown() const { return m_bKnownDown; }

  // A client link does not register with the service.
  BOOL Connect() override { return TRUE; }
  void Disconnect() override {}
  // Queuing in the send list never blocks: with the transmit queue empty a message goes there
  // on the caller's thread.
  BOOL TransmitsDirectly() const override { return TRUE; }
  // What the link receives goes to the service's delivery on the link thread.
  BOOL ReceivesDirectly(DWORD) const override { return TRUE; }
  BOOL TransmitEnvelope(QV_CNetSendeBuffer* pEnvelope) override;
  void EmpfangsDaten(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                     QV_CMemFile* pData, BYTE byPrio) override;

  BYTE Prio() const { return m_byPrio; }
  const CString& Computer() const { return m_strServer1; }
  size_t QueuedCount() { return m_io.QueuedCount(); }

 private:
  static UINT LinkThread(LPVOID pThread);
  void Run();
  bool DoConnect();
  bool WaitForReconnect();
  bool QueueInitBlock();
  void QueueWatchdogBlock();
  void QueueEndBlock();
  bool OnMessage(QV_CMemFile& block);
  bool Queue(QV_CNetSendeBuffer& envelope, bool bHead);
  bool AskedToRun() const;
  LPCWSTR StandbyText() const { return m_bStandby ? u"Standby" : u"Client"; }
  LPCWSTR RoleText() const { return m_bServerLink ? u"Server" : u"TmpServer/Client"; }

  BYTE m_byPrio = 0;
  BOOL m_bWan = FALSE;
  BOOL m_bServerLink = TRUE;
  DWORD m_dwIdleTime = 30000;
  BOOL m_bStandby = FALSE;
  CNSSettings m_settings;
  std::mutex m_refLock;
  std::set<CString> m_projects;
  CNSLinkIo m_io;
  QV_CThread m_thread;
  std::atomic<bool> m_bClosing{false};
  std::atomic<bool> m_bInitSent{false};
  std::atomic<bool> m_bEndSent{false};
  std::atomic<bool> m_bWake{false};
  std::atomic<bool> m_bKnownDown{false};
  CNSService* m_pService = nullptr;
  CNSRemoteClient* m_pRemote = nullptr;
  CString m_strTarget;
  SOCKADDR_IN m_address{};
};
