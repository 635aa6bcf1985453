/*
 * Runs a project's network state machine: it tracks whether this computer acts as server, client
 * or standby, watches the partners, and publishes the result as numbered system variables. Records
 * and status notices arrive through modules 0 and 10, which the constructor registers with static
 * handlers that get the object back from the owner pointer. A supervision thread checks the
 * clients or the server in cycles and can be woken early. SetState and SetConnectionStatus store a
 * value and republish the variables. Exit must run before the object goes, since it notifies the
 * partners and then stops the threads; the destructor calls it.
 */
#include "vynor/Netz/NetSystem.h"

#include "platform/ui.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr char16_t kSettingsFile[] = u"VYNOR6.INI";
// The request type of the network service's notice of a closed link.
constexpr DWORD kRequestLinkClosed = 5;
// The main window's message that tells every screen that the server connection is valid.
constexpr UINT WM_NET_SERVER_VALID = 1268;
// How long the teardown waits for a handler of module 10 that is still running.
constexpr DWORD kDispatchWaitMs = 30000;

// The process's state machines draw their instance numbers from here.
std::atomic<DWORD> g_dwInstances{0};

QV_CNetSystem* Self(void* pOwner) { return static_cast<QV_CNetSystem*>(pOwner); }

// Builds the entry for module 0 or 10; both share the three record handlers. The caller owns the
// result until RegisterNetModule accepts it.
CNetModuleInfo* SystemModule(QV_CNetSystem* pOwner, DWORD dwModule, BOOL bMainThread) {
  auto* pInfo = new CNetModuleInfo(dwModule, u"", bMainThread, pOwner, RUNTIME_CLASS(QV_CSystemDaten));
  pInfo->m_pfnServer = &QV_CNetSystem::Net_System_Srv;
  pInfo->m_pfnClient = &QV_CNetSystem::Net_System_Cli;
  pInfo->m_pfnStandby = &QV_CNetSystem::Net_System_SB;
  // A status reaches the state machine once, through module 0.
  if (dwModule != NETMODULE_SYSTEM) return pInfo;
  pInfo->m_pfnStatusServer = &QV_CNetSystem::Net_System_Status_Srv;
  pInfo->m_pfnStatusClient = &QV_CNetSystem::Net_System_Status_Cli;
  pInfo->m_pfnStatusStandby = &QV_CNetSystem::Net_System_Status_SB;
  return pInfo;
}

QV_CVariant Text(const CString& text) { return QV_CVariant(text); }

// The message is only queued, so the project pointer in LPARAM must still be valid when the main
// window gets to it. A missing main window ends in the same log entry as a failed post.
void PostServerValid(CProjektRT* pProjekt, LPCWSTR pszCaller) {
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd && pMainWnd->PostMessage(WM_NET_SERVER_VALID, 1, reinterpret_cast<LPARAM>(pProjekt))) return;
  NetLogF(LOG_ERROR, __LINE__, u"QV_CNetSystem::%s(): PostMessage failed, Cause=%08lX", pszCaller, GetLastError());
}

}  // namespace

QV_CNetSystem::QV_CNetSystem(CProjektRT* pProjekt)
    : m_pProjekt(pProjekt), m_dwInstance(++g_dwInstances), m_dwNetTimeout(c_toolsWatchdogTimeout()) {
  m_bWan = QV_GetPrivateProfileInt(u"NETZ", u"WAN", 0, kSettingsFile) != 0;
  m_bTimeSynch = QV_GetPrivateProfileInt(u"NETZ", u"TIMESYNCH", 1, kSettingsFile) != 0;
  QV_CNetProjectAdviseSink* pConnection = Connection();
  m_dwState = pConnection && pConnection->IsServer() ? kOnline : kNoServerYet;
  if (pConnection && pConnection->GetHostName().CompareNoCase(pConnection->GetServer1()) == 0 &&
      pConnection->GetServer2().IsEmpty())
    SetServerHostName(pConnection->GetHostName(), 2);
  // Must exist before the modules are registered, because Net_System_Cli refreshes it on incoming
  // records.
  m_pServerRecord = std::make_unique<CNetClient>(u"SERVER", m_dwNetTimeout);
  m_supervision.SetThreadName(u"NetSupervision");
  m_fileLoad.SetThreadName(u"NetFileLoad");
  m_switchThread.SetThreadName(u"NetDominantSwitch");
  m_fetchThread.SetThreadName(u"NetFileService");
  for (const auto& [dwModule, bMainThread] : {std::pair{NETMODULE_SYSTEM, TRUE}, std::pair{NETMODULE_SYSTEM_QUEUE, FALSE}}) {
    CNetModuleInfo* pInfo = SystemModule(this, dwModule, bMainThread);
    if (!m_pProjekt->RegisterNetModule(pInfo)) delete pInfo;
  }
  StartSupervision();
}

QV_CNetSystem::~QV_CNetSystem() {
  Exit();
  // Module 10's handlers run on the receive thread with this object, so it goes only when they
  // are done. Module 0 goes first: a status that such a handler sends to the main thread
  // meanwhile no longer reaches this object.
  m_pProjekt->UnregisterNetModule(NETMODULE_SYSTEM);
  if (QV_CNetProjectAdviseSink* pConnection = Connection())
    pConnection->UnregisterModuleAndWait(NETMODULE_SYSTEM_QUEUE, kDispatchWaitMs);
  GiveUpTimeClient(nullptr);
  delete m_pFileListAnswer.exchange(nullptr);
}

QV_CNetProjectAdviseSink* QV_CNetSystem::Connection() const { return m_pProjekt->GetNetConnection(); }

// The event is set at once so that the first check runs right after the start instead of a whole
// cycle later.
BOOL QV_CNetSystem::StartSupervision() {
  if (!m_supervision.BeginThread(SupervisionThread, TRUE, this)) return FALSE;
  m_supervision.SetEvent();
  return TRUE;
}

// Can be called more than once: the project may stop the network first and the destructor calls it
// again, which m_bClosed turns into a no-op. Partners are told before the threads are stopped.
void QV_CNetSystem::Exit() {
  if (m_bClosed) return;
  m_bClosed = 1;
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection && (pConnection->IsClientSide() || m_pProjekt->IsNetFlagSet())) Client_SendeServerClientClosed();
  if (pConnection && pConnection->IsServer()) {
    // From this state on Net_System_Srv drops incoming records, so no new client request is taken
    // up while the clients are being told.
    SetState(kServerLostInSwitch);
    Server_SendeAllClientServerClosed(0);
  }
  m_fileLoad.EndThread(INFINITE);
  m_supervision.EndThread(INFINITE);
  m_switchThread.EndThread(INFINITE);
  {
    // Flag and queue change under one lock, so a thread holding it sees either an open queue or a
    // closed, empty one. The lock is released before the wait for the fetch thread, which could
    // otherwise block if it needs the lock to finish.
    const std::lock_guard lock(m_fetchLock);
    m_bFetchesClosed = true;
    m_fetches.clear();
  }
  m_fetchThread.EndThread(INFINITE);
  RemoveAllClients();
  m_pendingLoads.Freigeben();
}

void QV_CNetSystem::SetState(DWORD dwState) {
  m_dwState = dwState;
  UpdateSystemVariables();
}

// A reload or a switch still counts as online, so the server's name stays published and
// IsFromServer keeps to that one server meanwhile.
BOOL QV_CNetSystem::IsOnlineState(DWORD dwState) {
  return dwState == kOnline || dwState == kServerReloading || dwState == kSwitching;
}

BOOL QV_CNetSystem::IsOnline() const { return IsOnlineState(m_dwState); }

void QV_CNetSystem::SetConnectionStatus(DWORD dwStatus) {
  m_dwConnectionStatus = dwStatus;
  UpdateSystemVariables();
}

// Writes the numbered variables from the current state. In kSwitching, for example, 68 becomes 1,
// 67 becomes 0 and 46 holds the server name; in kServerSilent 67 is 1, 68 is 0 and 46 is empty.
void QV_CNetSystem::UpdateSystemVariables() {
  CProjektRT& p = *m_pProjekt;
  const VARIANT none{};
  p.SystemWertSetzen(45, none);
  p.SystemWertSetzen(46, Text(CString()));
  const DWORD dwState = m_dwState;
  p.SystemWertSetzen(68, dwState == kServerLostInSwitch || dwState == kSwitching ? 1u : 0u);
  p.SystemWertSetzen(67, dwState == kServerSilent ? 1u : 0u);
  p.SystemWertSetzen(46, Text(IsOnline() ? GetServerHostName() : CString()));
  QV_CNetProjectAdviseSink* pConnection = Connection();
  // The remaining variables describe standby and clients and are written on the server alone;
  // elsewhere this method leaves their last values standing.
  if (pConnection == nullptr || !pConnection->IsServer()) return;
  const DWORD dwStatus = m_dwConnectionStatus;
  p.SystemWertSetzen(55, Text(GetSbHostName()));
  p.SystemWertSetzen(66, dwStatus == kStandbyLoggedOff ? 1u : 0u);
  p.SystemWertSetzen(65, dwStatus == kStandbyBrokeDown ? 1u : 0u);
  p.SystemWertSetzen(70, dwStatus == kStandbyRunning ? 1u : 0u);
  p.SystemWertSetzen(81, dwStatus == kStandbyComparing ? 1u : 0u);
  p.SystemWertSetzen(47, static_cast<DWORD>(GetClientCount()));
  CString clients;
  GetClientList(clients);
  p.SystemWertSetzen(48, Text(clients));
}

// ---- handlers of modules 0 and 10 ----

int QV_CNetSystem::Net_System_Srv(void* pOwner, CObject* pMessage, int& bDelete) {
  QV_CNetSystem* pThis = Self(pOwner);
  auto* pRecord = dynamic_cast<QV_CSystemDaten*>(pMessage);
  const DWORD dwState = pThis->m_dwState;
  // A server that is silent or lost in a switch answers nothing; records of another class fail the
  // cast and are skipped as well.
  if (pRecord == nullptr || dwState == kServerSilent || dwState == kServerLostInSwitch) return TRUE;
  switch (pRecord->m_dwRequestType) {
    case 0: pThis->Server_LifeMsg(pRecord); break;
    case 1: pThis->Server_HoleDateiliste(pRecord); break;
    // QueueFetch gets bDelete along with the record and so can decide who deletes it; the other
    // cases leave the flag as it came.
    case 2: pThis->QueueFetch(pRecord, bDelete); break;
    case 4: pThis->Server_SwitchDominant(pRecord); break;
    case 5: pThis->Server_ConnectionClosed(pRecord); break;
    default: break;
  }
  return TRUE;
}

int QV_CNetSystem::Net_System_Cli(void* pOwner, CObject* pMessage, int& bDelete) {
  QV_CNetSystem* pThis = Self(pOwner);
  auto* pRecord = dynamic_cast<QV_CSystemDaten*>(pMessage);
  if (pRecord == nullptr) return TRUE;
  // The sender is checked before anything else, so a record from another computer neither
  // refreshes the server's life sign nor starts an action.
  if (!pThis->IsFromServer(*pRecord)) {
    NetLogF(LOG_WARNING, __LINE__, u"SysMod Message type %u from %s ignored, not the server Project:%s!",
            pRecord->m_dwRequestType, pRecord->m_strEnvelopeSender.GetString(), NetProjectName(pThis->m_pProjekt));
    return TRUE;
  }
  // Every message from the server is a sign of life.
  if (!pThis->m_dwSwitchUnderWay && pRecord->m_dwRequestType != 5) pThis->m_pServerRecord->Refresh();
  switch (pRecord->m_dwRequestType) {
    case 0: pThis->Client_LifeMsg(pRecord); break;
    case 1: pThis->Client_Dateiliste(pRecord, bDelete); break;
    case 2: pThis->Client_Datei(pRecord); break;
    case 3: pThis->Client_UpdateProjekt(pRecord); break;
    case 4: pThis->Client_SwitchDominant(pRecord); break;
    case 5: pThis->Client_ConnectionClosed(pRecord); break;
    default: break;
  }
  return TRUE;
}

// On a standby, records of modules 0 and 10 are accepted without effect; its role changes arrive
// as statuses in Net_System_Status_SB.
int QV_CNetSystem::Net_System_SB(void*, CObject*, int&) { return TRUE; }

BOOL QV_CNetSystem::IsFromServer(const QV_CSystemDaten& record) const {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection == nullptr) return FALSE;
  const CString& from = record.m_strEnvelopeSender;
  // The network service of this computer reports a closed link itself.
  if (record.m_dwRequestType == kRequestLinkClosed && from.CompareNoCase(pConnection->GetHostName()) == 0) return TRUE;
  const CString server = GetServerHostName();
  // While online with a known server, just that one counts; otherwise either configured one does.
  // With servers A and B and A current, a record from B is refused, but in kNoServerYet it is
  // accepted.
  if (IsOnline() && !server.IsEmpty()) return from.CompareNoCase(server) == 0;
  return from.CompareNoCase(pConnection->GetServer1()) == 0 || from.CompareNoCase(pConnection->GetServer2()) == 0;
}

int QV_CNetSystem::Net_System_Status_Srv(void* pOwner, QV_CNetStatus& status) {
  QV_CNetSystem* pThis = Self(pOwner);
  switch (status.GetStatus()) {
    case Status_Invalid:
      pThis->TakeTokenFrom(status.GetText());
      pThis->UpdateSystemVariables();
      break;
    case Status_SBAusgefallen:
      pThis->SetConnectionStatus(kStandbyBrokeDown);
      pThis->SetSbHostName(u"", 365);
      break;
    case Status_SBBeendet:
      pThis->SetConnectionStatus(kStandbyLoggedOff);
      pThis->SetSbHostName(u"", 372);
      break;
    default:
      break;
  }
  return TRUE;
}

int QV_CNetSystem::Net_System_Status_Cli(void* pOwner, QV_CNetStatus& status) {
  QV_CNetSystem* pThis = Self(pOwner);
  switch (status.GetStatus()) {
    case Status_Invalid:
      pThis->GiveUpTimeClient(u"SysMod Timeclient Deactivate Server Connection is not Valid Project:%s!");
      pThis->TakeTokenFromServer();
      pThis->UpdateSystemVariables();
      break;
    case Status_Valid:
      pThis->RequestTokenInfo();
      pThis->UpdateSystemVariables();
      PostServerValid(pThis->m_pProjekt, u"Net_System_Status_Cli");
      break;
    default:
      break;
  }
  return TRUE;
}

int QV_CNetSystem::Net_System_Status_SB(void* pOwner, QV_CNetStatus& status) {
  QV_CNetSystem* pThis = Self(pOwner);
  switch (status.GetStatus()) {
    case Status_SbToServer_Beginn:
    case Status_ServerToSb_Beginn:
      // Supervision stops before the role changes, so no check runs half in the old role and half
      // in the new; the matching end status starts it again.
      pThis->m_supervision.EndThread(INFINITE);
      break;
    case Status_SbToServer_End:
      pThis->SetState(kOnline);
      pThis->StartSupervision();
      PostServerValid(pThis->m_pProjekt, u"Net_System_Status_SB");
      pThis->GiveUpTimeClient(u"SysMod Timeclient Deactivate Sb is switch to Server Project:%s!");
      pThis->SetConnectionStatus(kStandbyBecameServer);
      pThis->TokenFollowsRole();
      break;
    case Status_ServerToSb_End:
      pThis->RemoveAllClients();
      pThis->SetState(kBecameStandby);
      // Old failures must not count against the new server: counter, switch mark and life sign are
      // renewed before supervision starts again.
      pThis->m_dwMissedAnswers = 0;
      pThis->m_dwSwitchUnderWay = 0;
      pThis->SetConnectionStatus(kStandbyRunning);
      pThis->m_pServerRecord->Refresh();
      pThis->TokenFollowsRole();
      pThis->StartSupervision();
      // Blocks the caller for half a second and then wakes supervision once more, in addition to
      // the wake StartSupervision already gave.
      Sleep(500);
      pThis->m_supervision.SetEvent();
      break;
    case Status_SBDateiAbgleichStart:
      pThis->SendDateiAbgleich(TRUE);
      pThis->SetConnectionStatus(kStandbyComparing);
      break;
    case Status_SBDateiAbgleichEnde:
      pThis->SendDateiAbgleich(FALSE);
      pThis->SetConnectionStatus(kStandbyRunning);
      break;
    default:
      break;
  }
  return TRUE;
}

// ---- project updates ----

void QV_CNetSystem::SendeProjektUpdate() {
  QV_CSystemDaten record(3, m_dwNetTimeout);
  m_pProjekt->SendeNachRolle(NETMODULE_SYSTEM, &record, 0, 0);
}

void QV_CNetSystem::SendeNachladen() {
  QV_CSystemDaten record(3, m_dwNetTimeout);
  record.m_dwSubKind = 1;
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection && pConnection->IsServer()) {
    m_pProjekt->SendeNachRolle(NETMODULE_SYSTEM, &record, 0, 0);
  } else if (pConnection && pConnection->GetConfiguredStandby() && m_pProjekt->IsNetStateReady()) {
    SendSystemData(record, NETMODULE_SYSTEM, 0, TRUE);
  }
}

BOOL QV_CNetSystem::SendSystemData(QV_CSystemDaten& record, DWORD dwModule, BYTE byPrio, BOOL bCheck) {
  return m_pProjekt->SendeAnServer(static_cast<WORD>(dwModule), &record, byPrio, bCheck, 0);
}

// ---- the supervision thread ----

UINT QV_CNetSystem::SupervisionThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  QV_CNetSystem* pThis = static_cast<QV_CNetSystem*>(pThread->m_pUserParam);
  // Three checks fit into one timeout: 30000 ms would give a cycle of 10000 ms. The value is read
  // once, so a changed m_dwNetTimeout takes effect when the thread is started again.
  const DWORD dwCycle = pThis->m_dwNetTimeout / 3;
  while (pThread->GetThreadAutoDelete()) {
    const DWORD dwOneOff = pThis->m_dwOneOffWait;
    if (dwOneOff == 0) {
      pThread->WaitEvent(dwCycle);
    } else {
      NetLogF(LOG_INFO, __LINE__, u"SysMod CheckServerTimeout Event is Run Project:%s!", NetProjectName(pThis->m_pProjekt));
      pThread->WaitEvent(dwOneOff);
      pThis->m_dwOneOffWait = 0;
      NetLogF(LOG_INFO, __LINE__, u"SysMod CheckServerTimeout Event is Exit Project:%s!", NetProjectName(pThis->m_pProjekt));
    }
    // Reset before the checks, not after them, so a wake-up that arrives during a check leads to
    // another pass.
    pThread->ResetEvent();
    // The wait may have ended because the thread is to stop, so the flag is tested again before
    // any check starts.
    if (!pThread->GetThreadAutoDelete()) break;
    pThis->m_dwStepBack = 0;
    QV_CNetProjectAdviseSink* pConnection = pThis->Connection();
    if (pConnection == nullptr) continue;
    if (pConnection->IsServer())
      pThis->Server_CheckClients();
    else if (pConnection->IsClientSide() || pThis->m_pProjekt->IsNetFlagSet())
      pThis->Client_CheckServer(pThread);
  }
  return 0;
}

void QV_CNetSystem::SendLifeMessage() {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection == nullptr || pConnection->IsSwitchPending()) return;
  if (!pConnection->IsClientSide() && !m_pProjekt->IsNetFlagSet()) {
    SetState(kOnline);
  } else {
    QV_CSystemDaten record(0, m_dwNetTimeout);
    record.m_dwSubKind = 2;
    record.m_dwParam2 = pConnection->IsStandbyServer() ? 1 : 0;
    AddTimeRequest(record);
    // Sent to module 10, which is registered to run off the main thread, so a busy main thread at
    // the server does not delay it.
    SendSystemData(record, NETMODULE_SYSTEM_QUEUE, 0, FALSE);
  }
  // A pending reload with its stored flag.
  Client_Nachladenpruefen(0, 1);
}
