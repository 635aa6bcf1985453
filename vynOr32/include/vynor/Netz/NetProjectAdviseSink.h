// The network connection of a running project: its role (server, standby or client) and the
// two server names, the registry of its network modules and the dispatch of received
// messages to them, the network window that carries messages into the main thread, the sends
// of every module, and the role switch between server and standby.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

#include "platform/framework.h"
#include "qvtools/QV_NetAdviseSink.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/WndThreadSwitch.h"

class CProjektRT;
class QV_CSerialize;

// The destinations that the network service routes.
inline constexpr char16_t NETZIEL_SERVER[] = u"S";
inline constexpr char16_t NETZIEL_STANDBY[] = u"SB";
inline constexpr char16_t NETZIEL_SERVERNODE[] = u"K";
inline constexpr char16_t NETZIEL_CLIENTS[] = u"C";

class QV_CNetProjectAdviseSink : public QV_CNetAdviseSink {
 public:
  enum Role : DWORD { kClient = 0, kServer = 1, kStandby = 2 };

  // Decides the role from the two servers, counts the connection, sets up the queues from
  // [NETZ] QUESIZE and TIMEOUT and connects to the service.
  QV_CNetProjectAdviseSink(CProjektRT* pProjekt, LPCWSTR pszServer1, LPCWSTR pszServer2, DWORD dwDataServer);
  ~QV_CNetProjectAdviseSink() override;

  // Sending; the caller keeps the message. FALSE when shutting down, when the message cannot
  // be written, or when the transmit queue refuses it.
  BOOL SendeObjekt(LPCWSTR pszZiel, DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength);
  virtual BOOL SendToServer(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength);
  BOOL SendToStandby(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength);
  BOOL SendToServerNode(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength);
  BOOL SendToPartner(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength);
  BOOL SendByRole(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength);

  // Roles.
  virtual BOOL IsServer() const { return m_dwRole == kServer; }
  virtual BOOL IsDominant() const { return m_dwDominant != 0; }
  virtual BOOL IsStandbyServer() const { return m_dwRole == kStandby; }
  virtual DWORD GetConfiguredStandby() const { return m_dwConfiguredStandby; }
  virtual BOOL IsClientSide() const { return (m_dwRole == kClient && !m_bLocal) || IsStandbyServer(); }
  virtual CString GetDataServer() const { return m_strDataServer; }
  BOOL IsRelay() const { return m_dwRelay != 0; }
  DWORD GetRole() const { return m_dwRole; }
  DWORD GetDataServerSetting() const { return m_dwDataServer; }
  BOOL IsLocal() const { return m_bLocal != 0; }
  BOOL IsSwitchPending() const { return m_bSwitchPending != 0; }
  BOOL IsShutDown() const { return m_bShutDown != 0; }
  void SetShutDown() { m_bShutDown = 1; }
  CProjektRT* GetProjekt() const { return m_pProjekt; }

  // Role switches: the request posts to the network window; the switch runs on the main thread.
  BOOL RequestSwitchServer(BOOL bServerFailed);
  virtual BOOL OnSwitchServer(CString& server, BOOL bServerFailed);
  BOOL SwitchToDominantServer();

  // The module registry. A registered entry belongs to the registry; a failed registration
  // leaves it to the caller.
  BOOL RegisterModule(CNetModuleInfo* pInfo);
  BOOL UnregisterModule(DWORD dwModule);
  // For the owner of a module handled on another thread, before the owner goes: takes the
  // module out and waits until no thread uses its entry any more (its last share is gone),
  // answering meanwhile the messages sent to the calling thread, which a handler may be
  // waiting on, at most dwTimeout ms. FALSE when it was not registered or the time ran out
  // (logged).
  BOOL UnregisterModuleAndWait(DWORD dwModule, DWORD dwTimeout);
  // For the main thread, which alone unregisters: the entry lives until it is unregistered.
  CNetModuleInfo* FindModule(DWORD dwModule) const;
  // For the other threads: a share of the entry, which keeps it alive while the main thread
  // unregisters the module; a dispatch under way then ends with the entry it began with.
  std::shared_ptr<const CNetModuleInfo> ShareModule(DWORD dwModule) const;
  // Whether the module is registered and whether it receives on the main thread.
  BOOL FindModuleThread(DWORD dwModule, BOOL& bMainThread) const;
  void RemoveAllModules();
  BOOL ModuleCompareDone(DWORD dwModule);
  BOOL IsAnyModuleComparing1() const { return IsAnyModuleComparing(1); }
  BOOL IsAnyModuleComparing2() const { return IsAnyModuleComparing(2); }

  // Module statuses, delivered in the main thread; always TRUE.
  BOOL SendModuleStatus_Srv(QV_CNetStatus& status, BOOL bSynchron);
  BOOL SendModuleStatus_Cli(QV_CNetStatus& status, BOOL bSynchron);
  BOOL SendModuleStatus_Sb(QV_CNetStatus& status, BOOL bSynchron);
  void DeliverModuleStatus(WORD wRole, QV_CNetStatus& status);

  // A received message on the thread its module chose: checks, deserialisation, dispatch.
  void ProcessReceivedData(CNetMsgHeader* pHeader, QV_CMemFile* pBody);
  void DispatchToModule(CNetMsgHeader* pHeader, CObject* pMessage);
  void EmpfangsDaten(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                     QV_CMemFile* pData, BYTE byPrio) override;
  // A message for a module handled on the main thread is only posted there, so the thread that
  // received it does that, sparing the receive worker's hand-off.
  BOOL ReceivesDirectly(DWORD dwModulTyp) const override;

  // The service link's queries.
  CString GetServer1() const override { return m_strServer1Host; }
  CString GetServer2() const override { return m_strServer2Host; }
  BYTE GetKnotenServer() const override { return static_cast<BYTE>(m_dwRelay); }
  BOOL ReleaseConnection() override;
  BOOL AddConnection() override;

  // The number of network connections of the process.
  static LONG GetConnectionCount();

 private:
  BOOL SendModuleStatus(WORD wRole, QV_CNetStatus& status, BOOL bSynchron, LPCWSTR pszRoleName);
  BOOL IsAnyModuleComparing(DWORD dwState) const;
  void DecideRole();
  void BecomeServer(BOOL bServerFailed);
  void BecomeStandby();
  BOOL IsOwnHost(const CString& name) const { return name.CompareNoCase(m_strHostName) == 0; }
  // Whether a computer may send to the client and standby handlers of a module.
  BOOL MayReachClientSide(DWORD dwModule, const CString& sender) const;

  // The deleter of an entry: its last share deletes it and takes its number off the entries
  // alive.
  struct EntryRelease {
    QV_CNetProjectAdviseSink* pSink;
    ULONGLONG ullSerial;
    void operator()(CNetModuleInfo* pInfo) const;
  };

  CProjektRT* m_pProjekt;
  // The numbers of the entries registered or taken out and still shared; the thread that lets
  // go of an entry's last share takes it off and wakes the threads waiting for it.
  std::mutex m_liveLock;
  std::condition_variable m_entryReleased;
  std::set<ULONGLONG> m_liveEntries;
  ULONGLONG m_ullLastEntry = 0;  // under m_modulesLock
  using ModuleEntry = std::shared_ptr<CNetModuleInfo>;
  // Owner: the main thread, which registers and removes modules under the lock; the other
  // threads take shares of the entries under it (ShareModule). The framework's map keeps the
  // order in which the statuses reach the modules.
  mutable CCriticalSection m_modulesLock;
  vyn::MapBase<DWORD, DWORD, ModuleEntry, const ModuleEntry&> m_modules{10};
  CString m_strServer1Host;
  CString m_strServer2Host;
  CString m_strDataServer;
  DWORD m_dwDataServer;
  DWORD m_dwConfiguredStandby = 0;
  // The role changes on the main thread, where the role switch runs; the pending flag is
  // raised by the thread that asks for a switch and lowered by the switch; the project's stop
  // sets the shut-down flag. The network's and the archives' threads read all three.
  std::atomic<DWORD> m_dwRole{kClient};
  DWORD m_dwRelay = 0;
  DWORD m_dwDominant = 1;
  BYTE m_bLocal = 0;
  std::atomic<BYTE> m_bSwitchPending{0};
  std::atomic<BYTE> m_bShutDown{0};
  QV_CWndThreadSwitch m_wndNet;
  CString m_strRoutingMarker;
};
