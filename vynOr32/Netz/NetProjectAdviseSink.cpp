/*
 * Connects one project with the network: it works out the role of this computer, sends objects as
 * packed envelopes and gives received ones to the registered modules. Outgoing messages pass
 * through SendeObjekt into the envelope queue. Incoming ones enter at EmpfangsDaten, go on
 * directly or through a window message to ProcessReceivedData, and end in DispatchToModule, which
 * chooses the callback by role and target. A role switch puts a begin and an end status around the
 * change of m_dwRole. Registry entries are shared, so a module can be taken out while a dispatch
 * to it still runs.
 */
#include "vynor/Netz/NetProjectAdviseSink.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "qvtools/QV_Host.h"
#include "qvtools/QV_NetSendeBuffer.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_ThreadSwitch.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/QV_ZipMemFile.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

constexpr char16_t kSettingsFile[] = u"VYNOR6.INI";
constexpr UINT kBodyGrowBytes = 1024;
constexpr WORD kCompressFromVersion = 5502;
constexpr WORD kSysVarNewServer = 79;

// The process's network connections.
std::atomic<LONG> g_nConnections{0};

// A null or empty server name stays empty, which DecideRole reads as a server that is not
// configured.
CString HostFor(LPCWSTR pszServer) {
  return pszServer && *pszServer ? c_toolsGetHostname(pszServer, FALSE) : CString();
}

// The serialisation context of the project's messages.
QV_CSerialize ContextOf(CProjektRT* pProjekt) {
  // Needs a project; unlike NetProjectName it does not accept null.
  return QV_CSerialize(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
}

void EnterSystemEvent(CProjektRT* pProjekt, UINT nTextId, const CString& name) {
  CString format;
  format.LoadString(nTextId);
  CString text;
  text.Format(format.GetString(), name.GetString());
  CCelSystem(pProjekt, text.GetString(), nullptr, u"").Post(FALSE, FALSE);
}

// Accepts null because SendeObjekt logs the class during shut down before it checks the message.
LPCSTR ClassNameOf(const CObject* pMessage) {
  return pMessage ? pMessage->GetRuntimeClass()->m_lpszClassName : "";
}

}  // namespace

// The order of the steps counts. The host names come first because DecideRole compares them, the
// queues are set up before Connect, and the routing marker goes out last, when the connection has
// been made.
QV_CNetProjectAdviseSink::QV_CNetProjectAdviseSink(CProjektRT* pProjekt, LPCWSTR pszServer1, LPCWSTR pszServer2,
                                                   DWORD dwDataServer)
    : m_pProjekt(pProjekt), m_dwDataServer(dwDataServer), m_wndNet(this) {
  m_wndNet.CreateNetWindow();
  m_strServer1Host = HostFor(pszServer1);
  m_strServer2Host = HostFor(pszServer2);
  // Taken before DecideRole, which may swap the two hosts; the data server therefore stays the
  // second one as configured.
  if (m_dwDataServer) m_strDataServer = m_strServer2Host;
  m_byAdviseKind = 2;
  DecideRole();
  AddConnection();
  const INT nQueSize = QV_GetPrivateProfileInt(u"NETZ", u"QUESIZE", 5000, kSettingsFile);
  const INT nTimeout = QV_GetPrivateProfileInt(u"NETZ", u"TIMEOUT", 30000, kSettingsFile);
  InitQueues(NetProjectName(m_pProjekt), nullptr, nullptr, static_cast<DWORD>(nQueSize), static_cast<DWORD>(nTimeout));
  Connect();
  // DecideRole sets the marker only for a start project that is the sole server and has Routing
  // switched on.
  if (!m_strRoutingMarker.IsEmpty()) SwitchServerWait(m_strRoutingMarker);
}

QV_CNetProjectAdviseSink::~QV_CNetProjectAdviseSink() {
  // The receive worker looks modules up: it ends before they go.
  StopQueues();
  // The deleter of an entry uses the lock and the condition of this object, so the registry is
  // emptied while these members still exist.
  RemoveAllModules();
  Disconnect();
}

// Derives the role by comparing the two hosts with this computer. With A alone configured, A is
// server. With A and B configured, A becomes standby with the pair swapped, so that its first host
// is now B; B becomes standby with m_dwDominant 0; a third computer becomes client.
void QV_CNetProjectAdviseSink::DecideRole() {
  CProjekt* pStart = CProjektListe::Get().GetStartProjekt();
  const BOOL bStartRoutes = pStart && pStart->GetProfileInt(u"NETZ", u"Routing", 0, FALSE);
  if (IsOwnHost(m_strServer1Host) && m_strServer2Host.IsEmpty()) {
    m_dwRole = kServer;
    if (pStart == m_pProjekt && bStartRoutes) m_strRoutingMarker = u"$~ACT_ROUTING";
  } else if (!IsOwnHost(m_strServer1Host) && !IsOwnHost(m_strServer2Host)) {
    m_dwRole = kClient;
    if (pStart && pStart != m_pProjekt && bStartRoutes) {
      auto* pStartRT = dynamic_cast<CProjektRT*>(pStart);
      // Set when this client project runs beside a start project that is itself server or standby;
      // SendByRole then does not address the clients.
      m_dwRelay = pStartRT && (pStartRT->IsNetServer() || pStartRT->IsNetStandby()) ? 1 : 0;
    }
  } else {
    m_dwRole = kStandby;
    if (IsOwnHost(m_strServer1Host)) {
      // The configured first server starts as standby and regards the other as server.
      std::swap(m_strServer1Host, m_strServer2Host);
    } else {
      // This computer is the second configured host. If it also has a data server,
      // m_dwConfiguredStandby is set, which lets SendByRole send to the server.
      m_dwDominant = 0;
      m_dwConfiguredStandby = m_dwDataServer;
    }
  }
}

// Adds one with a compare loop, because a count below 1 must become exactly 1: -1 and 0 both give
// 1, while 1 gives 2. When another thread was faster, the exchange reloads nCount and the new
// value is worked out again.
BOOL QV_CNetProjectAdviseSink::AddConnection() {
  LONG nCount = g_nConnections.load();
  while (!g_nConnections.compare_exchange_weak(nCount, nCount < 1 ? 1 : nCount + 1)) {
  }
  return TRUE;
}

// TRUE means that the last connection was given up: from 2 to 1 gives FALSE, from 1 to 0 gives
// TRUE.
BOOL QV_CNetProjectAdviseSink::ReleaseConnection() { return --g_nConnections < 1; }

LONG QV_CNetProjectAdviseSink::GetConnectionCount() { return g_nConnections.load(); }

// ---- sending ----

BOOL QV_CNetProjectAdviseSink::SendeObjekt(LPCWSTR pszZiel, DWORD dwModule, CObject* pMessage, BYTE byPrio,
                                           DWORD dwInitialLength) {
  // Packs the message into a memory file and queues it in an envelope. The message stays with the
  // caller, so an object on the stack may be passed. The result is FALSE during shut down, for a
  // null message and when packing fails; otherwise it is the answer of the queue.
  const LPCWSTR pszProjekt = NetProjectName(m_pProjekt);
  if (m_bShutDown) {
    NetLogF(LOG_INFO, __LINE__, u"LOG SendData shut down active Project:%s To:%s Modul:%d Prior:%d Class:%hs",
            pszProjekt, pszZiel, dwModule, byPrio, ClassNameOf(pMessage));
    return FALSE;
  }
  if (pMessage == nullptr) return FALSE;
  auto pBody = std::make_unique<QV_CMemFile>(kBodyGrowBytes);
  QV_CSerialize context = ContextOf(m_pProjekt);
  if (!ZipPack_ObjectInFile(pBody.get(), pMessage, &context, dwInitialLength,
                            m_pProjekt->GetVersion() >= kCompressFromVersion))
    return FALSE;
  pBody->SeekToBegin();
  NetLogF(LOG_INFO, __LINE__, u"LOG SendData Project:%s To:%s Modul:%d Prior:%d Class:%hs", pszProjekt, pszZiel,
          dwModule, byPrio, ClassNameOf(pMessage));
  // The statistics count the packed size. It has to be read here, since the body belongs to the
  // envelope after the release below.
  const DWORD dwLength = static_cast<DWORD>(pBody->GetLength());
  m_pProjekt->GetStatistik().CountSent(dwLength);
  GetApplicationStatistik().CountSent(dwLength);
  // The envelope gets its texts once, instead of copies of variants made for the call.
  auto pEnvelope =
      std::make_unique<QV_CNetSendeBuffer>(nullptr, nullptr, nullptr, dwModule, pBody.release(), byPrio, TRUE);
  pEnvelope->m_vProjekt = pszProjekt;
  pEnvelope->m_vZiel = pszZiel;
  pEnvelope->m_vQuelle = m_strHostName;
  return QueueEnvelope(std::move(pEnvelope));
}

BOOL QV_CNetProjectAdviseSink::SendToServer(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength) {
  return SendeObjekt(NETZIEL_SERVER, dwModule, pMessage, byPrio, dwInitialLength);
}

BOOL QV_CNetProjectAdviseSink::SendToStandby(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength) {
  // In any role but server nothing is sent and the result is FALSE.
  return IsServer() ? SendeObjekt(NETZIEL_STANDBY, dwModule, pMessage, byPrio, dwInitialLength) : FALSE;
}

BOOL QV_CNetProjectAdviseSink::SendToServerNode(DWORD dwModule, CObject* pMessage, BYTE byPrio,
                                                DWORD dwInitialLength) {
  return SendeObjekt(NETZIEL_SERVERNODE, dwModule, pMessage, byPrio, dwInitialLength);
}

// Addresses the standby by its host name instead of the general target, so it needs a known name.
// BecomeServer and BecomeStandby clear that name, and until it is set again nothing is sent.
BOOL QV_CNetProjectAdviseSink::SendToPartner(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength) {
  QV_CNetSystem* pNetSystem = m_pProjekt->GetNetSystem();
  if (!IsServer() || pNetSystem == nullptr || pNetSystem->GetSbHostName().IsEmpty()) return FALSE;
  return SendeObjekt(pNetSystem->GetSbHostName(), dwModule, pMessage, byPrio, dwInitialLength);
}

// A sender that is neither relay nor on the client side reaches the clients. The others reach the
// server, but only if m_dwConfiguredStandby is set; without it nothing is sent and the result is
// FALSE.
BOOL QV_CNetProjectAdviseSink::SendByRole(DWORD dwModule, CObject* pMessage, BYTE byPrio, DWORD dwInitialLength) {
  if (!m_dwRelay && !IsClientSide()) return SendeObjekt(NETZIEL_CLIENTS, dwModule, pMessage, byPrio, dwInitialLength);
  if (m_dwConfiguredStandby) return SendeObjekt(NETZIEL_SERVER, dwModule, pMessage, byPrio, dwInitialLength);
  return FALSE;
}

// ---- role switches ----

BOOL QV_CNetProjectAdviseSink::RequestSwitchServer(BOOL bServerFailed) {
  // Set before the post, so that Client_CheckServer, which waits for the switch, cannot find the
  // flag clear before the switch has run. OnSwitchServer clears it.
  m_bSwitchPending = 1;
  return m_wndNet.PostSwitchServer(bServerFailed);
}

// Asks for the server and then compares the name in server with this computer. A standby that
// finds itself named takes over, a server that finds another name steps down, and otherwise the
// role stays as it is.
BOOL QV_CNetProjectAdviseSink::OnSwitchServer(CString& server, BOOL bServerFailed) {
  // The start project asks with a marker chosen by its Routing setting; other projects ask with
  // the text the caller passed in.
  if (CProjektListe::Get().GetStartProjekt() == m_pProjekt)
    server = m_pProjekt->GetProfileInt(u"NETZ", u"Routing", 0, FALSE) ? u"$~UPD_SWITCH" : u"$~SWITCH_PROXY";
  const BOOL bResult = SwitchServerWait(server);
  // From here on the wait in Client_CheckServer can end, even though the role change below is
  // still to come.
  m_bSwitchPending = 0;
  NetLogF(LOG_INFO, __LINE__, u"SysMod Switch Project:%s to NewNodeServer:%s ", NetProjectName(m_pProjekt),
          server.GetString());
  if (IsStandbyServer() && IsOwnHost(server))
    BecomeServer(bServerFailed);
  else if (IsServer() && !IsOwnHost(server))
    BecomeStandby();
  return bResult;
}

// Turns the standby into the server. The begin status goes out under the old role and the end
// status under the new one, both sent and not posted, so that modules can prepare before the role
// changes and start work after it. Names, role and system variables change in between.
void QV_CNetProjectAdviseSink::BecomeServer(BOOL bServerFailed) {
  if (m_pProjekt->IsServerOnline()) m_pProjekt->SetServerOnline(FALSE, 0);
  QV_CNetStatus begin(Status_SbToServer_Beginn);
  SendModuleStatus_Sb(begin, TRUE);
  QV_CNetSystem* pNetSystem = m_pProjekt->GetNetSystem();
  CString failed;
  if (pNetSystem) {
    // Read before the next line overwrites it; the event about the failed server needs the old
    // name.
    failed = pNetSystem->GetServerHostName();
    pNetSystem->SetServerHostName(m_strHostName, 3);
    pNetSystem->SetSbHostName(u"", 7);
  }
  m_dwRole = kServer;
  // The name setters above have already updated the variables, but still under the standby role;
  // this call does it under the new one.
  if (pNetSystem) pNetSystem->UpdateSystemVariables();
  QV_CNetStatus end(Status_SbToServer_End);
  SendModuleStatus_Sb(end, TRUE);
  // The role change is complete at this point. Without a user list the events, the system variable
  // and the takeover of the allocations are left out.
  if (m_pProjekt->GetUserListe() == nullptr) return;
  if (bServerFailed) EnterSystemEvent(m_pProjekt, IDS_NETZ_SERVER_BROKE_DOWN, failed);
  EnterSystemEvent(m_pProjekt, IDS_NETZ_LEVELLED_UP, m_strHostName);
  if (CSysMathGlobal* pSysMath = m_pProjekt->GetSysMath()) pSysMath->SystemWischer(kSysVarNewServer, false);
  const auto pfnTakeOver = GetProjektModules().allocations.pfnTakeOverAsServer;
  if (CZuweisListe* pAllocations = m_pProjekt->GetAllocationModule(); pAllocations && pfnTakeOver)
    pfnTakeOver(*pAllocations);
}

// Counterpart of BecomeServer with the same order around the role change. It clears the standby's
// name but leaves the server's name as it is.
void QV_CNetProjectAdviseSink::BecomeStandby() {
  QV_CNetStatus begin(Status_ServerToSb_Beginn);
  SendModuleStatus_Sb(begin, TRUE);
  m_dwRole = kStandby;
  if (QV_CNetSystem* pNetSystem = m_pProjekt->GetNetSystem()) {
    pNetSystem->SetSbHostName(u"", 6);
    pNetSystem->UpdateSystemVariables();
  }
  QV_CNetStatus end(Status_ServerToSb_End);
  SendModuleStatus_Sb(end, TRUE);
}

// Exchanges SERVER1 and SERVER2 in the project's profile and notes whether this computer now comes
// first. From A and B the profile becomes B and A, with m_dwDominant 1 on B and 0 on A. The
// current role and the host names held in memory do not change. Without two hosts nothing is
// written.
BOOL QV_CNetProjectAdviseSink::SwitchToDominantServer() {
  if (m_strServer1Host.IsEmpty() || m_strServer2Host.IsEmpty()) return FALSE;
  CString server1, server2;
  m_pProjekt->GetProfileString(server1, u"NETZ", u"SERVER1", u"", FALSE);
  m_pProjekt->GetProfileString(server2, u"NETZ", u"SERVER2", u"", FALSE);
  m_pProjekt->WriteProfileString(u"NETZ", u"SERVER1", server2, FALSE);
  m_pProjekt->WriteProfileString(u"NETZ", u"SERVER2", server1, FALSE);
  // After the exchange the former SERVER2 stands first, so its host is the dominant one.
  const CString first = HostFor(server2);
  NetLogF(LOG_INFO, __LINE__, u"SysMod Switch To Dominant Server %s Project:%s", first.GetString(),
          NetProjectName(m_pProjekt));
  if (IsServer()) {
    EnterSystemEvent(m_pProjekt, IDS_NETZ_DOMINANT_CHANGED, first);
    // On the server the call blocks for at least a second here, before m_dwDominant changes.
    Sleep(500);
    c_qvtoolsMultitasking(0, 0);
    Sleep(500);
  }
  m_dwDominant = IsOwnHost(first) ? 1 : 0;
  return TRUE;
}

// ---- the module registry ----

void QV_CNetProjectAdviseSink::EntryRelease::operator()(CNetModuleInfo* pInfo) const {
  // Runs when the last share is dropped, on whichever thread held it. The entry is deleted first
  // and its serial number removed afterwards, so a waiter that no longer finds the number knows
  // that the delete is finished.
  delete pInfo;
  const std::lock_guard lock(pSink->m_liveLock);
  pSink->m_liveEntries.erase(ullSerial);
  // Waiters may wait for different entries, so all are woken and each checks its own number.
  pSink->m_entryReleased.notify_all();
}

// Takes over pInfo only when it returns TRUE. For null or a module number that is already
// registered it returns FALSE, and the object stays with the caller.
BOOL QV_CNetProjectAdviseSink::RegisterModule(CNetModuleInfo* pInfo) {
  CSingleLock lock(&m_modulesLock, TRUE);
  if (pInfo == nullptr || m_modules.PLookup(pInfo->m_dwModule) != nullptr) return FALSE;
  // The serial number tells entries apart where the module number cannot: a module may be
  // registered again while its former entry is still in a dispatch.
  const ULONGLONG ullSerial = ++m_ullLastEntry;
  {
    // The order of the locks is m_modulesLock, then m_liveLock. The deleter follows it too when
    // RemoveKey drops the last share, so nothing may ask for m_modulesLock while it holds
    // m_liveLock.
    const std::lock_guard live(m_liveLock);
    m_liveEntries.insert(ullSerial);
  }
  m_modules.SetAt(pInfo->m_dwModule, ModuleEntry(pInfo, EntryRelease{this, ullSerial}));
  return TRUE;
}

BOOL QV_CNetProjectAdviseSink::UnregisterModule(DWORD dwModule) {
  // A thread that dispatches to the module holds a share: the entry goes with the last one.
  CSingleLock lock(&m_modulesLock, TRUE);
  // Returns without waiting for a dispatch that is still running; UnregisterModuleAndWait is there
  // for that.
  return m_modules.RemoveKey(dwModule);
}

// Takes the module out and waits until its entry is deleted, after which no callback of it can
// still be running. FALSE means that the module was not registered or that the time ran out; in
// the second case it is out of the registry all the same. A thread that holds a share of this
// entry itself would only wait until the timeout.
BOOL QV_CNetProjectAdviseSink::UnregisterModuleAndWait(DWORD dwModule, DWORD dwTimeout) {
  ULONGLONG ullSerial = 0;
  {
    CSingleLock lock(&m_modulesLock, TRUE);
    const auto* pPair = m_modules.PLookup(dwModule);
    if (pPair == nullptr) return FALSE;
    // Read before RemoveKey, which may destroy the entry and its deleter at once.
    ullSerial = std::get_deleter<EntryRelease>(pPair->value)->ullSerial;
    m_modules.RemoveKey(dwModule);
  }
  // The registry's lock is already free here, so other threads can look up modules and finish
  // their dispatches during the wait.
  std::unique_lock live(m_liveLock, std::defer_lock);
  const BOOL bReleased = c_qvtoolsWaitAnsweringSends(
      [&](DWORD dwSliceMs) {
        live.lock();
        // Returns the value of the condition, so an entry that went before the wait began counts
        // as released at once.
        const bool bGone = m_entryReleased.wait_for(live, std::chrono::milliseconds(dwSliceMs),
                                                    [&] { return m_liveEntries.count(ullSerial) == 0; });
        live.unlock();
        return bGone ? TRUE : FALSE;
      },
      dwTimeout);
  if (!bReleased)
    NetLogF(LOG_ERROR, __LINE__, u"Module %u of project %s is still in a dispatch after %u ms", dwModule,
            NetProjectName(m_pProjekt), dwTimeout);
  return bReleased;
}

// The pointer carries no share and becomes invalid when the module is unregistered. Code that runs
// beside the main thread uses ShareModule instead.
CNetModuleInfo* QV_CNetProjectAdviseSink::FindModule(DWORD dwModule) const {
  CSingleLock lock(&m_modulesLock, TRUE);
  const auto* pPair = m_modules.PLookup(dwModule);
  return pPair ? pPair->value.get() : nullptr;
}

// The share is copied under the lock and keeps the entry alive after the module has been
// unregistered.
std::shared_ptr<const CNetModuleInfo> QV_CNetProjectAdviseSink::ShareModule(DWORD dwModule) const {
  CSingleLock lock(&m_modulesLock, TRUE);
  const auto* pPair = m_modules.PLookup(dwModule);
  return pPair ? pPair->value : nullptr;
}

// For an unknown module bMainThread is left untouched, so the result has to be checked first.
BOOL QV_CNetProjectAdviseSink::FindModuleThread(DWORD dwModule, BOOL& bMainThread) const {
  const std::shared_ptr<const CNetModuleInfo> pInfo = ShareModule(dwModule);
  if (pInfo == nullptr) return FALSE;
  bMainThread = pInfo->m_bMainThread;
  return TRUE;
}

// Does not wait for dispatches; the destructor therefore stops the queues first.
void QV_CNetProjectAdviseSink::RemoveAllModules() {
  CSingleLock lock(&m_modulesLock, TRUE);
  m_modules.RemoveAll();
}

BOOL QV_CNetProjectAdviseSink::IsAnyModuleComparing(DWORD dwState) const {
  CSingleLock lock(&m_modulesLock, TRUE);
  for (const auto* pPair = m_modules.PGetFirstAssoc(); pPair != nullptr; pPair = m_modules.PGetNextAssoc(pPair))
    if (pPair->value->m_dwCompareState == dwState) return TRUE;
  return FALSE;
}

// Ends the compare state of one module and starts the next step when it is due. State 1 goes on
// directly. State 2 waits for the other modules: with two of them in it, the first call returns
// FALSE and the second goes on.
BOOL QV_CNetProjectAdviseSink::ModuleCompareDone(DWORD dwModule) {
  CNetModuleInfo* pInfo = FindModule(dwModule);
  QV_CNetSystem* pNetSystem = m_pProjekt->GetNetSystem();
  if (pInfo == nullptr) return FALSE;
  const DWORD dwState = pInfo->m_dwCompareState;
  if (dwState != 1 && dwState != 2) return FALSE;
  // Reset before the check for others, which would otherwise still count this module.
  pInfo->m_dwCompareState = 0;
  if (dwState == 2 && IsAnyModuleComparing2()) return FALSE;
  return pNetSystem && pNetSystem->SB_OnlinedataCompare(1) != 0;
}

// ---- module statuses ----

BOOL QV_CNetProjectAdviseSink::SendModuleStatus(WORD wRole, QV_CNetStatus& status, BOOL bSynchron,
                                                LPCWSTR pszRoleName) {
  // The copy lives on the heap because a posted status is handled after the caller's object may be
  // gone. Once the window has taken it, it no longer belongs to this method; only a failure
  // deletes it here.
  auto* pCopy = new QV_CNetStatus(status);
  const BOOL bDone = bSynchron ? m_wndNet.SendModuleStatus(wRole, pCopy) : m_wndNet.PostModuleStatus(wRole, pCopy);
  if (!bDone) {
    NetLogF(LOG_ERROR, __LINE__, u"QV_CNetProjectAdviseSink::SendModuleStatus%s(): PostMessage failed, Cause=%08lX",
            pszRoleName, GetLastError());
    delete pCopy;
  }
  return TRUE;
}

// The role selects which of a module's status callbacks is called, as CallStatus shows; it does
// not name a receiver in the network.
BOOL QV_CNetProjectAdviseSink::SendModuleStatus_Srv(QV_CNetStatus& status, BOOL bSynchron) {
  return SendModuleStatus(NETROLE_SERVER, status, bSynchron, u"_Srv");
}
BOOL QV_CNetProjectAdviseSink::SendModuleStatus_Cli(QV_CNetStatus& status, BOOL bSynchron) {
  return SendModuleStatus(NETROLE_CLIENT, status, bSynchron, u"_Cli");
}
BOOL QV_CNetProjectAdviseSink::SendModuleStatus_Sb(QV_CNetStatus& status, BOOL bSynchron) {
  return SendModuleStatus(NETROLE_STANDBY, status, bSynchron, u"_Sb");
}

// The system module and the connections module get the status before the others, which follow in
// the order of the registry.
void QV_CNetProjectAdviseSink::DeliverModuleStatus(WORD wRole, QV_CNetStatus& status) {
  if (CNetModuleInfo* pInfo = FindModule(NETMODULE_SYSTEM)) pInfo->CallStatus(wRole, status);
  if (CNetModuleInfo* pInfo = FindModule(NETMODULE_CONNECTIONS)) pInfo->CallStatus(wRole, status);
  const bool bCompareCheck = wRole == NETROLE_STANDBY && status.GetStatus() == Status_SBDateiAbgleich;
  // The modules are called outside the registry's lock, which the receiving threads take; a
  // module that a call before took out is passed over.
  std::vector<DWORD> modules;
  {
    CSingleLock lock(&m_modulesLock, TRUE);
    for (const auto* pPair = m_modules.PGetFirstAssoc(); pPair != nullptr; pPair = m_modules.PGetNextAssoc(pPair))
      if (pPair->key != NETMODULE_SYSTEM && pPair->key != NETMODULE_CONNECTIONS) modules.push_back(pPair->key);
  }
  for (const DWORD dwModule : modules) {
    CNetModuleInfo* pInfo = FindModule(dwModule);
    if (pInfo == nullptr) continue;
    // Checked again before each module, since a callback may have changed the network state or the
    // role; the remaining modules then do not get the compare status.
    if (bCompareCheck && (!m_pProjekt->IsNetStateReady() || !IsStandbyServer())) {
      NetLog(LOG_WARNING, __LINE__, u"SysMod SB Onlinedata compare Cancel1!");
      return;
    }
    pInfo->CallStatus(wRole, status);
  }
}

// ---- receiving ----

BOOL QV_CNetProjectAdviseSink::ReceivesDirectly(DWORD dwModulTyp) const {
  // The module number is the low word, so 0x00010005 asks about module 5. An unknown module gives
  // FALSE.
  BOOL bMainThread = FALSE;
  return FindModuleThread(dwModulTyp & 0xFFFF, bMainThread) && bMainThread;
}

// Entry point for received envelopes. It owns pData from the first line on, so each early return
// frees the body. Depending on the module, the message is processed on this thread or posted to
// the window.
void QV_CNetProjectAdviseSink::EmpfangsDaten(const VARIANT* pQuelle, const VARIANT*, const VARIANT* pZiel,
                                             DWORD dwModulTyp, QV_CMemFile* pData, BYTE) {
  std::unique_ptr<QV_CMemFile> pBody(pData);
  // Compared with the whole value and handled before the sender and the module are looked at; the
  // body is dropped.
  if (dwModulTyp == NETMSG_ACCESS_TO_WRITE) {
    GetInterlockSwitch() = 1;
    return;
  }
  const CString quelle = pQuelle && pQuelle->vt == VT_BSTR && pQuelle->bstrVal ? CString(pQuelle->bstrVal) : CString();
  // A message from this computer itself passes only with a high word that is not 0: 0x00000005 is
  // dropped, 0x00010005 goes on to module 5.
  if ((dwModulTyp >> 16) == 0 && IsOwnHost(quelle)) return;
  const DWORD dwModule = dwModulTyp & 0xFFFF;
  BOOL bMainThread = FALSE;
  if (!FindModuleThread(dwModule, bMainThread)) return;
  auto pHeader = std::make_unique<CNetMsgHeader>();
  pHeader->m_strZiel = pZiel && pZiel->vt == VT_BSTR && pZiel->bstrVal ? CString(pZiel->bstrVal) : CString();
  pHeader->m_strQuelle = quelle;
  pHeader->m_dwModule = dwModule;
  pHeader->m_pProjekt = m_pProjekt;
  if (!bMainThread) {
    ProcessReceivedData(pHeader.release(), pBody.release());
    return;
  }
  // Counted before the post, because the receiver may already be at the message when the post
  // returns. A failed post takes the count back.
  m_pProjekt->GetStatistik().ReceiveQueueChanged(true);
  GetApplicationStatistik().ReceiveQueueChanged(true);
  // Header and body pass to the window message only when the post succeeds; until then the smart
  // pointers would free them.
  if (m_wndNet.PostEmpfangsDaten(pHeader.get(), pBody.get())) {
    pHeader.release();
    pBody.release();
    return;
  }
  m_pProjekt->GetStatistik().ReceiveQueueChanged(false);
  GetApplicationStatistik().ReceiveQueueChanged(false);
  NetLogF(LOG_ERROR, __LINE__, u"QV_CNetProjectAdviseSink::EmpfangsDaten(): PostMessage failed, Cause=%08lX",
          GetLastError());
}

// Unpacks the body into an object and dispatches it, on the receiving thread or behind the window
// message. It takes over both pointers.
void QV_CNetProjectAdviseSink::ProcessReceivedData(CNetMsgHeader* pHeaderIn, QV_CMemFile* pBodyIn) {
  std::unique_ptr<CNetMsgHeader> pHeader(pHeaderIn);
  std::unique_ptr<QV_CMemFile> pBody(pBodyIn);
  const LONGLONG llStart = CRtStatistik::StartTiming();
  const DWORD dwLength = static_cast<DWORD>(pBody->GetLength());
  const DWORD dwModule = pHeader->m_dwModule;
  // During shut down no message is accepted. While GetVarVerw returns null, only the two system
  // modules get theirs.
  const bool bAccepted = !m_bShutDown && (m_pProjekt->GetVarVerw() != nullptr || dwModule == NETMODULE_SYSTEM ||
                                          dwModule == NETMODULE_SYSTEM_QUEUE);
  std::unique_ptr<CObject> pMessage;
  if (!bAccepted) {
    NetLogF(LOG_WARNING, __LINE__, u"Shut down active. Prj:%s from:%s module:%u", NetProjectName(m_pProjekt),
            pHeader->m_strZiel.GetString(), dwModule);
  } else {
    const std::shared_ptr<const CNetModuleInfo> pInfo = ShareModule(dwModule);
    // The class registered by the module is the one expected in the body; a module without one
    // falls back to CObject, the base of the messages.
    const CRuntimeClass* pClass = pInfo && pInfo->m_pMessageClass ? pInfo->m_pMessageClass : RUNTIME_CLASS(CObject);
    QV_CSerialize context = ContextOf(m_pProjekt);
    pBody->SeekToBegin();
    pMessage.reset(ZipExtract_ObjectFromFile(pBody.get(), &context, pClass));
  }
  // Frees the packed data before the handler runs, which may take long; its length was noted
  // above.
  pBody.reset();
  if (!pMessage) {
    // A refused message has its log entry already, so only failed unpacking is reported here.
    if (bAccepted)
      NetLogF(LOG_ERROR, __LINE__, u"SysMod Error: Serialize in Objekt Project:%s Modul:%d", NetProjectName(m_pProjekt),
              dwModule);
    return;
  }
  NetLogF(LOG_INFO, __LINE__, u"LOG ReceiveData Project:%s To:%s Modul:%d Class:%hs", NetProjectName(m_pProjekt),
          pHeader->m_strZiel.GetString(), dwModule, ClassNameOf(pMessage.get()));
  DispatchToModule(pHeader.release(), pMessage.release());
  // The time covers unpacking and the module's handler. Refused and unreadable messages returned
  // above and are not counted.
  const DWORD dwMicroseconds = GetApplicationStatistik().ElapsedMicroseconds(llStart);
  m_pProjekt->GetStatistik().CountReceived(dwLength, dwMicroseconds);
  GetApplicationStatistik().CountReceived(dwLength, dwMicroseconds);
}

// Chooses the callback by target and role. NETZIEL_SERVERNODE reaches the server callback in any
// role. The client side takes every other target except NETZIEL_SERVER, and a standby gets its own
// callback before the client one. A server takes NETZIEL_SERVER and, while it is not dominant,
// system messages for other targets as well. Whatever fits no case is deleted without a call.
void QV_CNetProjectAdviseSink::DispatchToModule(CNetMsgHeader* pHeaderIn, CObject* pMessageIn) {
  std::unique_ptr<CNetMsgHeader> pHeader(pHeaderIn);
  std::unique_ptr<CObject> pMessage(pMessageIn);
  // On a receiving thread the main thread may unregister the module meanwhile: the share keeps
  // the entry until the dispatch is done.
  const std::shared_ptr<const CNetModuleInfo> pInfo = ShareModule(pHeader->m_dwModule);
  if (pInfo == nullptr) return;
  int bDelete = TRUE;
  // The sender comes from the envelope and is entered before a callback runs, because handlers
  // check it.
  if (auto* pNetSys = dynamic_cast<QV_CNetSys*>(pMessage.get())) pNetSys->SetSender(pHeader->m_strQuelle);
  if (auto* pRecord = dynamic_cast<QV_CSystemDaten*>(pMessage.get()))
    pRecord->m_strEnvelopeSender = pHeader->m_strQuelle;
  const CString& ziel = pHeader->m_strZiel;
  if (ziel == NETZIEL_SERVERNODE) {
    pInfo->CallServer(pMessage.get(), bDelete);
  } else if ((IsClientSide() || m_bLocal) && ziel != NETZIEL_SERVER) {
    if (!MayReachClientSide(pHeader->m_dwModule, pHeader->m_strQuelle)) {
      NetLogF(LOG_WARNING, __LINE__, u"SysMod Message to module %u from %s ignored, not a server Project:%s!",
              pHeader->m_dwModule, pHeader->m_strQuelle.GetString(), NetProjectName(m_pProjekt));
      return;
    }
    if (IsStandbyServer()) pInfo->CallStandby(pMessage.get(), bDelete);
    pInfo->CallClient(pMessage.get(), bDelete);
  } else if (IsServer() && ziel == NETZIEL_SERVER) {
    pInfo->CallServer(pMessage.get(), bDelete);
  } else if (IsServer() && pHeader->m_dwModule == NETMODULE_SYSTEM && !m_dwDominant) {
    pInfo->CallServer(pMessage.get(), bDelete);
  }
  // A callback that clears bDelete has kept the message; in the other cases it is deleted on
  // return.
  if (!bDelete) pMessage.release();
}

// Host names are compared without regard to case, so "srv1" matches "SRV1". On FALSE the dispatch
// logs the message and drops it.
BOOL QV_CNetProjectAdviseSink::MayReachClientSide(DWORD dwModule, const CString& sender) const {
  // The system module's handlers check the sender against the server they know themselves.
  if (dwModule == NETMODULE_SYSTEM || dwModule == NETMODULE_SYSTEM_QUEUE) return TRUE;
  // Needed before the comparisons: a second server that is not configured is empty too and would
  // match an empty sender.
  if (sender.IsEmpty()) return FALSE;
  // Both servers send to clients (the second one also as data server), this computer's service
  // sends its link notices, and the data server also takes its clients' requests.
  return sender.CompareNoCase(m_strServer1Host) == 0 || sender.CompareNoCase(m_strServer2Host) == 0 ||
         IsOwnHost(sender) || IsOwnHost(m_strDataServer);
}
