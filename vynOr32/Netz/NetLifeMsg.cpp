// Life messages and log-offs on both sides, the standby's online-data compare and the
// hand-back to the dominant server, connection losses, project updates and the reload they
// start on a client, and the time synchronisation that rides on the life messages.
#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_Thread.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Netz/DateiStatus.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Netz/SNTPClient.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"

namespace {

constexpr WORD kSysVarStepBack = 78;
// A server record's time-out above which every life message asks for the time.
constexpr DWORD kTimeRequestEveryMessage = 90000;

// The process's active time client and the count of life messages since the last request.
std::atomic<DWORD> g_dwActiveTimeClient{0};
// Both atomics belong to the process, so all instances share them; in the active client, 0 means
// that no instance holds the role.
std::atomic<DWORD> g_dwTimeRequestCount{0};

// Blocks the calling thread for dwMs, then calls c_qvtoolsMultitasking once. The role switches use
// it to leave time between a message and the step that follows it.
void Pause(DWORD dwMs) {
  Sleep(dwMs);
  c_qvtoolsMultitasking(0, 0);
}

}  // namespace

DWORD QV_CNetSystem::GetActiveTimeClient() { return g_dwActiveTimeClient; }
void QV_CNetSystem::SetActiveTimeClient(DWORD dwInstance) { g_dwActiveTimeClient = dwInstance; }

// ---- the server's side ----

void QV_CNetSystem::Server_LifeMsg(QV_CSystemDaten* pRequest) {
  // The sub-kinds mean something else on each side: 3 is a client's log-off here, but news of the
  // server's end in Client_LifeMsg. Unknown values are dropped without a reply.
  switch (pRequest->m_dwSubKind) {
    case 2: Server_CheckIn(pRequest); break;
    case 3: Server_LogOff(pRequest); break;
    case 5: Server_StandbyOffer(pRequest); break;
    case 6: Server_StepBack(pRequest); break;
    default: break;
  }
}

// Refreshes a known client or registers a new one, then replies with sub-kind 2 for accepted or 1
// for refused. A time request in the message is answered in the same reply.
void QV_CNetSystem::Server_CheckIn(QV_CSystemDaten* pRequest) {
  const CString sender = pRequest->m_strSender;
  // A life message under this server's own host name is neither registered nor answered, only
  // delayed by 200 ms.
  if (sender.CompareNoCase(GetServerHostName()) == 0) {
    Sleep(200);
    return;
  }
  QV_CSystemDaten reply(0, m_dwNetTimeout);
  reply.m_dwSubKind = 2;
  reply.m_wReload = m_pProjekt->IsReloading() ? 1 : 0;
  // Under the lock the client is only looked up and built; registration, event and system
  // variables follow after the lock is released.
  std::unique_ptr<CNetClient> pNew;
  {
    CSingleLock lock(&m_clientsLock, TRUE);
    void* pKnown = nullptr;
    if (m_clients.Lookup(sender, pKnown)) {
      // A known client is refreshed even during a reload; only new clients are turned away then.
      static_cast<CNetClient*>(pKnown)->Refresh();
    } else if (m_pProjekt->IsAllServerModulesOnline() && !m_pProjekt->IsReloading()) {
      pNew = std::make_unique<CNetClient>(sender, pRequest->m_dwTimeout);
      pNew->SetKind(LOWORD(pRequest->m_dwParam2));
      pNew->Refresh();
    } else {
      NetLogF(LOG_WARNING, __LINE__,
              u"SysMod Server Project:'%s' not all Servermodules are Online Client:'%s' can not connect in the moment!",
              NetProjectName(m_pProjekt), sender.GetString());
      // On sub-kind 1 the client only logs a warning and does not refresh its server record, so it
      // does not count as connected.
      reply.m_dwSubKind = 1;
    }
  }
  if (pNew) {
    const BOOL bStandby = pNew->IsStandby();
    // The standby's name and the connection status are set before the client is added and the
    // system variables are updated.
    if (bStandby) {
      SetSbHostName(sender, 2);
      SetConnectionStatus(kStandbyCheckedIn);
    }
    AddClient(pNew.release());
    NetEnterEvent(m_pProjekt, bStandby ? IDS_NETZ_STANDBY_CHECKED_IN : IDS_NETZ_CLIENT_CHECKED_IN, sender);
    UpdateSystemVariables();
    NetLogF(LOG_INFO, __LINE__, u"SysMod Server Project:%s new client %s!", NetProjectName(m_pProjekt),
            sender.GetString());
  }
  if (!pRequest->m_objects.IsEmpty()) {
    // Only the first object is looked at, which is where AddTimeRequest puts its request.
    if (auto* pTimeRequest = dynamic_cast<CSNTPClient*>(pRequest->m_objects.GetHead())) {
      auto* pAnswer = new CSNTPClient(pTimeRequest);
      pAnswer->AnswerRequest();
      reply.m_objects.AddHead(pAnswer);
    }
  }
  // The version travels in the high word and the low word stays as it is: version 0x0102 is sent
  // as 0x01020000, and Client_ServerAnswer gets 0x0102 back with HIWORD.
  reply.m_dwParam2 |= static_cast<DWORD>(m_pProjekt->GetVersion()) << 16;
  m_pProjekt->SendeDaten(sender, NETMODULE_SYSTEM_QUEUE, &reply, 0, FALSE, 0);
}

void QV_CNetSystem::Server_LogOff(QV_CSystemDaten* pRequest) {
  const CString sender = pRequest->m_strSender;
  std::unique_ptr<CNetClient> pClient;
  {
    CSingleLock lock(&m_clientsLock, TRUE);
    void* pKnown = nullptr;
    // An unknown sender ends the log-off here, so a repeated one raises no second event or status.
    // A known one leaves the map under the lock, and pClient owns it from then on.
    if (!m_clients.Lookup(sender, pKnown)) return;
    m_clients.RemoveKey(sender);
    pClient.reset(static_cast<CNetClient*>(pKnown));
  }
  QV_CNetProjectAdviseSink* pConnection = Connection();
  // Read now because pClient is deleted below, before the last status goes out.
  const BOOL bStandby = pClient->IsStandby();
  if (bStandby) {
    if (m_pProjekt->IsRedundantDataServer() && pConnection && pConnection->GetConfiguredStandby() == 0)
      OnStandbyLeft();
    // A standby's departure reaches the modules twice: first as Status_SBBeendet, then as the
    // Status_Close that every client's log-off sends.
    QV_CNetStatus ended(Status_SBBeendet, sender);
    if (pConnection) pConnection->SendModuleStatus_Srv(ended, FALSE);
  }
  NetEnterEvent(m_pProjekt, bStandby ? IDS_NETZ_STANDBY_CHECKED_OUT : IDS_NETZ_CLIENT_CHECKED_OUT, sender);
  pClient.reset();
  UpdateSystemVariables();
  QV_CNetStatus closed(Status_Close, sender);
  if (pConnection) pConnection->SendModuleStatus_Srv(closed, FALSE);
}

// Answers a standby server that offers itself. While modules are offline or a reload runs, it gets
// no reply at all, only a log entry here.
void QV_CNetSystem::Server_StandbyOffer(QV_CSystemDaten* pRequest) {
  const CString& sender = pRequest->m_strSender;
  if (!m_pProjekt->IsAllServerModulesOnline() || m_pProjekt->IsReloading()) {
    NetLogF(LOG_WARNING, __LINE__,
            u"SysMod Server Project:'%s' not all Servermodules are Online StandBy:'%s' can not connect in the moment!",
            NetProjectName(m_pProjekt), sender.GetString());
    return;
  }
  NetLogF(LOG_INFO, __LINE__, u"SysMod SBServer:%s will DominantServer bestätigung Project:%s!", sender.GetString(),
          NetProjectName(m_pProjekt));
  QV_CSystemDaten ready(0, m_dwNetTimeout);
  // Server_LifeMsg hands sub-kind 6 to Server_StepBack on the receiving side, where the nonzero
  // m_dwParam2 logs that the dominant server is online.
  ready.m_dwSubKind = 6;
  ready.m_dwParam2 = 1;
  m_pProjekt->SendeDaten(sender, NETMODULE_SYSTEM, &ready, 0, FALSE, 0);
}

// Gives up the active role in a fixed order: signal the system variable, tell the others to
// switch, end the file load, and only then request this server's own switch.
void QV_CNetSystem::Server_StepBack(QV_CSystemDaten* pRequest) {
  // Once per supervision cycle.
  if (m_dwStepBack.exchange(1)) return;
  if (pRequest->m_dwParam2)
    NetLogF(LOG_INFO, __LINE__, u"SysMod DominatServer:%s is Online Project:%s!", pRequest->m_strSender.GetString(),
            NetProjectName(m_pProjekt));
  if (CSysMathGlobal* pSysMath = m_pProjekt->GetSysMath()) pSysMath->SystemWischer(kSysVarStepBack, false);
  Pause(100);
  QV_CSystemDaten toOther(0, m_dwNetTimeout);
  // Client_LifeMsg reacts to sub-kind 4 with SwitchServer.
  toOther.m_dwSubKind = 4;
  m_pProjekt->SendeNachRolle(NETMODULE_SYSTEM, &toOther, 0, 0);
  Pause(100);
  NetLogF(LOG_INFO, __LINE__, u"SysMod Server Switch to Sb Aktiv Project:%s!", NetProjectName(m_pProjekt));
  if (m_fileLoad.IsThreadRun()) {
    NetLogF(LOG_WARNING, __LINE__, u"SysMod EndThread3 Project:%s!", NetProjectName(m_pProjekt));
    // The wait has no time limit, so the switch is not requested while the file load still runs.
    m_fileLoad.EndThread(INFINITE);
  }
  RequestSwitch(FALSE);
}

// The server's half of a handshake with Client_SwitchDominant. It echoes 1 to the sender; the
// standby replies with 2; this server then switches and sends 2 on, whereupon the other side
// switches too and the standby checks for the hand-back.
void QV_CNetSystem::Server_SwitchDominant(QV_CSystemDaten* pRequest) {
  QV_CSystemDaten ack(4, m_dwNetTimeout);
  if (pRequest->m_dwSubKind == 1) {
    NetLogF(LOG_INFO, __LINE__, u"SysMod Server Switch To Dominant Server ACK 1 Project:%s!", NetProjectName(m_pProjekt));
    ack.m_dwSubKind = 1;
    m_pProjekt->SendeDaten(pRequest->m_strSender, NETMODULE_SYSTEM, &ack, 2, TRUE, 0);
  } else if (pRequest->m_dwSubKind == 2) {
    NetLogF(LOG_INFO, __LINE__, u"SysMod Server Switch To Dominant Server ACK 2 Project:%s!", NetProjectName(m_pProjekt));
    if (QV_CNetProjectAdviseSink* pConnection = Connection()) pConnection->SwitchToDominantServer();
    ack.m_dwSubKind = 2;
    m_pProjekt->SendeNachRolle(NETMODULE_SYSTEM, &ack, 2, 0);
  }
}

// In this message m_dwSubKind carries the priority and m_dwParam2 the error. Senders that are not
// registered as clients are only logged.
void QV_CNetSystem::Server_ConnectionClosed(QV_CSystemDaten* pRequest) {
  NetLogF(LOG_INFO, __LINE__, u"SysMod Server event connection closed. Project:%s Client:%s prio:%u error:%u",
          NetProjectName(m_pProjekt), pRequest->m_strSender.GetString(), pRequest->m_dwSubKind, pRequest->m_dwParam2);
  if (IsClient(pRequest->m_strSender)) RemoveClient(pRequest->m_strSender);
}

void QV_CNetSystem::OnStandbyLeft() { CProjektRT::RestartAfterStandbyLeft(m_pProjekt); }

// ---- the client's and the standby's side ----

void QV_CNetSystem::Client_LifeMsg(QV_CSystemDaten* pAnswer) {
  switch (pAnswer->m_dwSubKind) {
    case 1:
      NetLogF(LOG_WARNING, __LINE__, u"SysMod Client Project:'%s' not all Servermodules are Online switch Server!",
              NetProjectName(m_pProjekt));
      break;
    case 2: Client_ServerAnswer(pAnswer); break;
    case 3:
      // Zero means that the server is down and starts the search for another; any other value only
      // shows the user a notice.
      if (pAnswer->m_dwParam2 == 0)
        Client_ServerDown(pAnswer);
      else
        Client_ServerStops();
      break;
    case 4:
      NetLogF(LOG_INFO, __LINE__, u"SysMod Client Project:'%s' switch Server!", NetProjectName(m_pProjekt));
      SwitchServer();
      break;
    default: break;
  }
}

void QV_CNetSystem::Client_ServerAnswer(QV_CSystemDaten* pAnswer) {
  // During a switch an answer must not refresh the record or set the state to online, or the
  // server being left would pull this side back.
  if (m_dwSwitchUnderWay) {
    NetLogF(LOG_INFO, __LINE__, u"SysMod Cient or SB switch in the moment Project:%s!", NetProjectName(m_pProjekt));
    return;
  }
  m_pServerRecord->Refresh();
  // A high word of 0 carries no version and leaves the project's version unchanged.
  if (const WORD wVersion = HIWORD(pAnswer->m_dwParam2)) m_pProjekt->SetVersion(wVersion);
  m_pProjekt->SetServerOnline(TRUE, m_pProjekt->GetServerOnlineWord());
  if (EnterOnline()) Client_ServerCameOnline(pAnswer);
  m_dwMissedAnswers = 0;
  if (pAnswer->m_objects.IsEmpty()) return;
  DWORD dwNone = 0;
  // The first instance whose answer carries an object takes the free role, from 0 to its own
  // number. With several projects in one process, only the holder goes on to adjust the clock.
  if (g_dwActiveTimeClient.compare_exchange_strong(dwNone, m_dwInstance))
    NetLogF(LOG_INFO, __LINE__, u"SysMod Timeclient Activate Project:%s!", NetProjectName(m_pProjekt));
  if (g_dwActiveTimeClient != m_dwInstance) return;
  if (auto* pTime = dynamic_cast<CSNTPClient*>(pAnswer->m_objects.GetHead())) pTime->AdjustClock();
}

// The atomic exchange lets just one of several concurrent callers see the change. The result is
// TRUE only if the old state did not count as online; a change from another online state updates
// the system variables but returns FALSE.
BOOL QV_CNetSystem::EnterOnline() {
  const DWORD dwBefore = m_dwState.exchange(kOnline);
  if (dwBefore != kOnline) UpdateSystemVariables();
  return !IsOnlineState(dwBefore);
}

void QV_CNetSystem::Client_ServerCameOnline(QV_CSystemDaten* pMessage) {
  // The name the network vouches for, where the record came over it.
  const CString& server =
      pMessage->m_strEnvelopeSender.IsEmpty() ? pMessage->m_strSender : pMessage->m_strEnvelopeSender;
  SetServerHostName(server, 1);
  NetLogF(LOG_INFO, __LINE__, u"SysMod Info Server:'%s' is Online Project:%s!", server.GetString(),
          NetProjectName(m_pProjekt));
  // OnServerModulesOnline consumes this flag and then reports Status_Valid to the modules, once
  // for each new connection.
  m_bFirstConnection = 1;
  Client_Nachladenpruefen(pMessage->m_wReload, 0);
}

void QV_CNetSystem::Client_ServerDown(QV_CSystemDaten* pAnswer) {
  SetState(kSwitching);
  m_pProjekt->SetServerOnline(FALSE, m_pProjekt->GetServerOnlineWord());
  QV_CNetProjectAdviseSink* pConnection = Connection();
  // A plain client waits five seconds before its record expires, while a standby goes on at once
  // and so starts its switch first. The wait blocks the calling thread.
  if (pConnection && !pConnection->IsStandbyServer()) Sleep(5000);
  NetLogF(LOG_INFO, __LINE__, u"LOG Client_LifeMsg server down. Project:%s oldserver:%s", NetProjectName(m_pProjekt),
          pAnswer->m_strSender.GetString());
  ExpireServerRecord();
}

void QV_CNetSystem::Client_ServerStops() {
  if (m_pProjekt->GetProfileInt(u"NETZ", u"APP_CLOSE_BOX", 0, FALSE) == 0) return;
  CString format;
  format.LoadString(IDS_NETZ_PROJECT_SERVER_STOPS);
  CString text;
  // The second argument is the text "%s" itself, so the result still holds one placeholder and can
  // serve as the notice's title format.
  text.Format(format.GetString(), NetProjectName(m_pProjekt), u"%s");
  PostTimedNotice(text, u"Client_LifeMsg");
}

void QV_CNetSystem::ExpireServerRecord() {
  // A deadline one tick in the past, such as 4999 at tick 5000, counts as expired; the event then
  // wakes the supervision so that it need not wait for its next cycle.
  m_pServerRecord->SetDeadline(GetTickCount() - 1);
  m_supervision.SetEvent();
}

void QV_CNetSystem::PostTimedNotice(const CString& text, LPCWSTR pszCaller) {
  auto pNotice = std::make_unique<CMainFrameWait>();
  pNotice->strTitleFormat = text;
  pNotice->dwDuration = static_cast<DWORD>(m_pProjekt->GetProfileInt(u"TOKEN", u"QUESTION_TIMEOUT", 60, FALSE));
  if (CMainFrame::PostPayload(WM_MAINFRM_WAIT, 0, std::move(pNotice))) return;
  NetLogF(LOG_ERROR, __LINE__, u"QV_CNetSystem::%s(): PostMessage failed, Cause=%08lX", pszCaller, GetLastError());
}

void QV_CNetSystem::Client_SwitchDominant(QV_CSystemDaten* pRequest) {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection == nullptr) return;
  if (pRequest->m_dwSubKind == 1) {
    // Only the standby answers step 1. Step 2 makes every client switch its connection, but just
    // the standby continues with the hand-back.
    if (!pConnection->IsStandbyServer()) return;
    NetLogF(LOG_INFO, __LINE__, u"SysMod SB Switch To Dominant Server ACK 1 Project:%s!", NetProjectName(m_pProjekt));
    QV_CSystemDaten ack(4, m_dwNetTimeout);
    ack.m_dwSubKind = 2;
    SendSystemData(ack, NETMODULE_SYSTEM, 2, TRUE);
  } else if (pRequest->m_dwSubKind == 2) {
    pConnection->SwitchToDominantServer();
    if (!pConnection->IsStandbyServer()) return;
    m_dwAcknowledgement = 2;
    // With 0 the file compare is skipped and only the hand-back conditions are checked.
    SB_OnlinedataCompare(0);
  }
}

void QV_CNetSystem::Client_ConnectionClosed(QV_CSystemDaten* pRequest) {
  if (!IsOnline()) return;
  NetLogF(LOG_INFO, __LINE__, u"SysMod NetSrv connection closed. Server:%s Project:%s Prio:%u error:%u!",
          pRequest->m_strName2.GetString(), NetProjectName(m_pProjekt), pRequest->m_dwSubKind, pRequest->m_dwParam2);
  ExpireServerRecord();
}

// ---- the standby's online-data compare ----

void QV_CNetSystem::OnServerModulesOnline() {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection == nullptr) return;
  if (m_bFirstConnection.exchange(0)) {
    QV_CNetStatus valid(Status_Valid);
    pConnection->SendModuleStatus_Cli(valid, TRUE);
    if (pConnection->IsStandbyServer()) pConnection->SendModuleStatus_Sb(valid, TRUE);
  } else {
    UpdateSystemVariables();
  }
  // The compare comes after the valid status, so the standby's modules know of the valid server
  // first.
  if (pConnection->IsStandbyServer()) SB_OnlinedataCompare(1);
}

// Runs the compare when nCompare is nonzero, then checks whether to hand back to the dominant
// server. Returns 1 only if that hand-back was started; a compare already under way or a missing
// connection gives 0.
int QV_CNetSystem::SB_OnlinedataCompare(int nCompare) {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection == nullptr || pConnection->IsAnyModuleComparing1() || m_usage.IsUsed()) return 0;
  const auto standbyOnline = [&] { return pConnection->IsStandbyServer() && IsOnline(); };
  m_usage.AddUse();
  if (nCompare && standbyOnline()) {
    QV_CNetStatus start(Status_SBDateiAbgleichStart);
    pConnection->SendModuleStatus_Sb(start, TRUE);
    // The connection can be lost while a status is being handled, so the online state is tested
    // afresh before each of the three steps.
    if (standbyOnline()) {
      QV_CNetStatus compare(Status_SBDateiAbgleich);
      pConnection->SendModuleStatus_Sb(compare, TRUE);
    } else {
      NetLog(LOG_WARNING, __LINE__, u"SysMod SB Onlinedata compare Cancel2!");
    }
    if (standbyOnline()) {
      QV_CNetStatus end(Status_SBDateiAbgleichEnde);
      pConnection->SendModuleStatus_Sb(end, TRUE);
      SetConnectionStatus(kStandbyRunning);
    } else {
      NetLog(LOG_WARNING, __LINE__, u"SysMod SB Onlinedata compare Cancel3!");
    }
  }
  m_usage.ReleaseOne();
  if (!pConnection->IsDominant() || !standbyOnline() || pConnection->IsAnyModuleComparing2()) return 0;
  NetLogF(LOG_INFO, __LINE__, u"SysMod Send Server Switch to Sb Project:%s!", NetProjectName(m_pProjekt));
  // Set before the message goes out, so that Client_ServerAnswer ignores life answers arriving
  // during the pause and the switch.
  m_dwSwitchUnderWay = 1;
  QV_CSystemDaten stepBack(0, m_dwNetTimeout);
  stepBack.m_dwSubKind = 6;
  SendSystemData(stepBack, NETMODULE_SYSTEM, 0, TRUE);
  Pause(100);
  SwitchServer();
  return 1;
}

void QV_CNetSystem::SendDateiAbgleich(BOOL bBegin) {
  QV_CDateiAbgleich notice(m_pProjekt, bBegin ? 1 : 0);
  m_pProjekt->SendeAnServer(NETMODULE_PROJEKT, &notice, 2, TRUE, 0);
}

// ---- project updates and the reload ----

void QV_CNetSystem::Client_UpdateProjekt(QV_CSystemDaten* pRequest) {
  switch (pRequest->m_dwSubKind) {
    case 0: {
      m_supervision.SetEvent();
      if (pRequest->m_wReload) {
        CString format;
        format.LoadString(IDS_NETZ_SERVER_RELOADS_IN);
        CString text;
        // Here the kept placeholder comes first and the project name second, the reverse of
        // Client_ServerStops; the resource text must match this order.
        text.Format(format.GetString(), u"%s", NetProjectName(m_pProjekt));
        PostTimedNotice(text, u"Client_UpdateProjekt");
      }
      QV_CNetStatus status(pRequest->m_wReload ? Status_Srv_NachladenAlles : Status_Srv_NachladenMody);
      if (QV_CNetProjectAdviseSink* pConnection = Connection()) pConnection->SendModuleStatus_Cli(status, TRUE);
      break;
    }
    case 1:
      // After a server loss the new server's reload announcement can come before its first
      // answer; then it brings the client online, or that answer would find it online already
      // and its modules would never hear that the server is valid again.
      if (EnterOnline())
        Client_ServerCameOnline(pRequest);
      else
        Client_Nachladenpruefen(pRequest->m_wReload, 0);
      break;
    case 2:
      // A zero m_wReload leaves the state as it is.
      if (pRequest->m_wReload) SetState(kServerReloading);
      break;
    default: break;
  }
}

BOOL QV_CNetSystem::IsReloadPending() const {
  CSingleLock lock(&m_reloadLock, TRUE);
  return m_bReloadPending;
}

// Posts a reload to the main window, or stores it while the project is reloading or modules are
// offline. A nonzero dwFollowUp marks a later retry, which does nothing unless a reload is
// pending.
void QV_CNetSystem::Client_Nachladenpruefen(DWORD dwReload, DWORD dwFollowUp) {
  CSingleLock lock(&m_reloadLock, TRUE);
  if (dwFollowUp && !m_bReloadPending) return;
  if (m_pProjekt->IsReloading() || !m_pProjekt->IsAllServerModulesOnline()) {
    m_bReloadPending = TRUE;
    // A zero never overwrites a stored flag: if 1 is stored and a 0 follows while still blocked,
    // the retry with 0 posts 1.
    if (dwReload) m_dwStoredReload = dwReload;
    return;
  }
  NetLogF(LOG_INFO, __LINE__,
          dwFollowUp ? u"SysMod additonal Reload activated Project:%s!" : u"SysMod Reload activated Project:%s!",
          NetProjectName(m_pProjekt));
  const DWORD dwFlag = dwReload ? dwReload : m_dwStoredReload;
  m_dwStoredReload = 0;
  m_bReloadPending = FALSE;
  // Released before posting, so that IsReloadPending and other callers are not held up by the main
  // window.
  lock.Unlock();
  if (CMainFrame::PostPayload(WM_MAINFRM_RELOAD_REQUEST, dwFlag, std::make_unique<CString>(NetProjectName(m_pProjekt))))
    return;
  NetLogF(LOG_ERROR, __LINE__, u"QV_CNetSystem::Client_Nachladenpruefen(): PostMessage failed, Cause=%08lX",
          GetLastError());
}

// ---- time requests ----

void QV_CNetSystem::AddTimeRequest(QV_CSystemDaten& lifeMessage) {
  const DWORD dwActive = g_dwActiveTimeClient;
  if (!m_bTimeSynch || (dwActive != 0 && dwActive != m_dwInstance)) return;
  // Up to a time-out of 90000 every third life message asks: counts 0 and 1 return, 2 goes on and
  // resets the count. Above it the count is not touched.
  if (m_pServerRecord->GetTimeout() <= kTimeRequestEveryMessage && g_dwTimeRequestCount++ < 2) return;
  g_dwTimeRequestCount = 0;
  auto* pRequest = new CSNTPClient;
  pRequest->InitRequest();
  lifeMessage.m_objects.AddHead(pRequest);
}

// Frees the role only if this instance holds it, so another's claim survives. A null pszLog gives
// it up silently; otherwise the text needs one %s for the project name.
void QV_CNetSystem::GiveUpTimeClient(LPCWSTR pszLog) {
  DWORD dwMine = m_dwInstance;
  if (g_dwActiveTimeClient.compare_exchange_strong(dwMine, 0) && pszLog)
    NetLogF(LOG_INFO, __LINE__, pszLog, NetProjectName(m_pProjekt));
}
