// The supervision steps, the server switch, the host names, the dominant-server switch and
// the messages with which a client logs off and a server tells its clients that it closes.
#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Netz/Token.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr DWORD kWanOneOffWait = 40000;
constexpr DWORD kWanTimeoutLimit = 30000;
// Milliseconds, since it is compared with a difference of GetTickCount values.
constexpr DWORD kDominantSwitchWait = 30000;

}  // namespace

// ---- the client table ----

void QV_CNetSystem::AddClient(CNetClient* pClient) {
  // The table owns its clients. A client with a name already present replaces the old object,
  // which is deleted here, so the object passed in must not be in the table yet.
  CSingleLock lock(&m_clientsLock, TRUE);
  void* pOld = nullptr;
  if (m_clients.Lookup(pClient->GetName(), pOld)) delete static_cast<CNetClient*>(pOld);
  m_clients.SetAt(pClient->GetName(), pClient);
}

int QV_CNetSystem::GetClientCount() const {
  CSingleLock lock(&m_clientsLock, TRUE);
  return static_cast<int>(m_clients.GetCount());
}

BOOL QV_CNetSystem::IsClient(LPCWSTR pszName) const {
  CSingleLock lock(&m_clientsLock, TRUE);
  void* pClient = nullptr;
  return m_clients.Lookup(pszName, pClient);
}

// A client that logs off leaves by the same path as one that failed, with the same event and
// statuses. ClientBrokeDown takes the lock again on the same thread.
BOOL QV_CNetSystem::RemoveClient(LPCWSTR pszName) {
  CSingleLock lock(&m_clientsLock, TRUE);
  void* pClient = nullptr;
  if (!m_clients.Lookup(pszName, pClient)) return FALSE;
  ClientBrokeDown(pszName, static_cast<CNetClient*>(pClient));
  return TRUE;
}

// Takes the client out of the table, reports it and deletes it; the caller's pointer is invalid
// afterwards. A standby raises Status_SBAusgefallen first and then, like any client,
// Status_Invalid.
void QV_CNetSystem::ClientBrokeDown(LPCWSTR pszName, CNetClient* pClient) {
  CSingleLock lock(&m_clientsLock, TRUE);
  // The copy stays valid after the delete below, even if pszName points into the client.
  const CString name(pszName);
  m_clients.RemoveKey(name);
  QV_CNetProjectAdviseSink* pConnection = Connection();
  UINT nText = IDS_NETZ_CLIENT_BROKE_DOWN;
  if (pClient->IsStandby()) {
    nText = IDS_NETZ_STANDBY_BROKE_DOWN;
    if (m_pProjekt->IsRedundantDataServer() && m_pProjekt->IsServer()) OnStandbyLeft();
    // This status and the one below are posted, not sent, so the modules' callbacks do not run
    // inside this call while the client table is locked.
    QV_CNetStatus status(Status_SBAusgefallen, name);
    if (pConnection) pConnection->SendModuleStatus_Srv(status, FALSE);
  }
  NetEnterEvent(m_pProjekt, nText, name);
  delete pClient;
  QV_CNetStatus invalid(Status_Invalid, name);
  if (pConnection) pConnection->SendModuleStatus_Srv(invalid, FALSE);
}

// Deletes the clients without events or statuses, unlike RemoveClient.
BOOL QV_CNetSystem::RemoveAllClients() {
  CSingleLock lock(&m_clientsLock, TRUE);
  POSITION pos = m_clients.GetStartPosition();
  while (pos) {
    CString name;
    void* pClient = nullptr;
    m_clients.GetNextAssoc(pos, name, pClient);
    delete static_cast<CNetClient*>(pClient);
  }
  m_clients.RemoveAll();
  return TRUE;
}

// ---- supervision ----

void QV_CNetSystem::Server_CheckClients() {
  {
    CSingleLock lock(&m_clientsLock, TRUE);
    POSITION pos = m_clients.GetStartPosition();
    while (pos) {
      CString name;
      void* pClient = nullptr;
      // Moves pos on before ClientBrokeDown removes the entry just read, so the walk can continue
      // after a removal.
      m_clients.GetNextAssoc(pos, name, pClient);
      if (!static_cast<CNetClient*>(pClient)->IsAlive()) ClientBrokeDown(name, static_cast<CNetClient*>(pClient));
    }
  }
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection && !pConnection->IsDominant()) {
    // The record may live on the stack because sending packs it before the call returns. The lock
    // on the client table is already released here.
    QV_CSystemDaten offer(0, m_dwNetTimeout);
    offer.m_dwSubKind = 5;
    pConnection->SendToStandby(NETMODULE_SYSTEM, &offer, 0, 0);
  }
}

// The text must hold one placeholder for the project name. The call then waits without limit for
// the file load to end.
void QV_CNetSystem::EndFileLoad(LPCWSTR pszLog) {
  NetLogF(LOG_INFO, __LINE__, pszLog, NetProjectName(m_pProjekt));
  m_fileLoad.EndThread(INFINITE);
}

void QV_CNetSystem::RequestSwitch(BOOL bServerFailed) {
  if (QV_CNetProjectAdviseSink* pConnection = Connection()) pConnection->RequestSwitchServer(bServerFailed);
}

// One step of the supervision outside the server. While the server answers, only the life message
// goes out. The first pass that finds it silent while online ends a file load, informs the modules
// and requests a switch; later silent passes only count and request again after three.
void QV_CNetSystem::Client_CheckServer(QV_CThread* pThread) {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (!m_pServerRecord->IsAlive()) {
    if (IsOnline()) {
      // A loss during a switch gets its own state, which the check further down respects;
      // otherwise it would be overwritten with kServerSilent.
      m_dwState = m_dwState == kSwitching ? kServerLostInSwitch : kServerSilent;
      SetConnectionStatus(kNone);
      if (!m_fileLoad.IsThreadRun()) {
        NetLogF(LOG_INFO, __LINE__, u"SysMod Info Server:'%s' is Offline Project:%s!", GetServerHostName().GetString(),
                NetProjectName(m_pProjekt));
      } else {
        EndFileLoad(u"SysMod EndThread1 Project:%s!");
        NetLogF(LOG_INFO, __LINE__, u"SysMod Info Server:'%s' is Offline an Fileload is Run Project:%s!",
                GetServerHostName().GetString(), NetProjectName(m_pProjekt));
      }
      QV_CNetStatus invalid(Status_Invalid);
      if (pConnection) pConnection->SendModuleStatus_Cli(invalid, FALSE);
      NetLogF(LOG_INFO, __LINE__, u"SysMod ASynchron Server Switch Aktiv Project:%s!", NetProjectName(m_pProjekt));
      // During a switch that SwitchServer started, the request does not count as a server failure,
      // so BecomeServer writes no event about a broken server.
      RequestSwitch(!m_dwSwitchUnderWay);
      const DWORD dwStart = GetTickCount();
      // Waits in steps of 100 ms until OnSwitchServer clears the pending flag, at most a third of
      // the timeout: 30000 gives 10 seconds. The unsigned difference stays right when the tick
      // count wraps round.
      while (pThread->GetThreadAutoDelete() && pConnection && pConnection->IsSwitchPending() &&
             GetTickCount() - dwStart < m_dwNetTimeout / 3)
        Sleep(100);
      if (m_dwSwitchUnderWay && pConnection && !pConnection->IsStandbyServer()) {
        pThread->WaitEvent(5000);
        // Cleared so that the next loss of the server counts as a failure again. A standby does
        // not come through here.
        m_dwSwitchUnderWay = 0;
      }
    }
    if (m_dwState != kServerLostInSwitch) {
      SetState(kServerSilent);
      SetConnectionStatus(kNone);
    }
    // The third silent pass since the last reset requests the switch again, and the count starts
    // over.
    if (++m_dwMissedAnswers > 2) {
      NetLogF(LOG_INFO, __LINE__, u"SysMod Server Switch Reping Aktiv Project:%s!", NetProjectName(m_pProjekt));
      if (m_fileLoad.IsThreadRun()) EndFileLoad(u"SysMod EndThread2 Project:%s!");
      RequestSwitch(FALSE);
      m_dwMissedAnswers = 0;
    }
    // A timeout of exactly 30000 does not get the longer wait; it has to lie above the limit.
    if (m_bWan && m_pServerRecord->GetTimeout() > kWanTimeoutLimit) {
      NetLogF(LOG_INFO, __LINE__, u"SysMod RePing is Run Project:%s!", NetProjectName(m_pProjekt));
      m_dwOneOffWait = kWanOneOffWait;
    }
  }
  SendLifeMessage();
}

// Gives a slow WAN server a new deadline 30 seconds from now and wakes the supervision. The check
// for a wait of 0 keeps repeated calls from pushing the deadline further while a wait is still
// set.
int QV_CNetSystem::CheckServerTimeout() {
  if (m_bWan && m_pServerRecord->GetTimeout() > kWanTimeoutLimit && m_dwOneOffWait == 0) {
    NetLogF(LOG_INFO, __LINE__, u"SysMod CheckServerTimeout is Run Project:%s!", NetProjectName(m_pProjekt));
    m_dwOneOffWait = kWanOneOffWait;
    m_pServerRecord->SetDeadline(GetTickCount() + kWanTimeoutLimit);
    m_supervision.SetEvent();
  }
  return 1;
}

// Switch on request, for redundant projects and not on the server itself. A client only prepares
// it, leaves the work to the supervision and returns 1; a standby carries it out within the call
// and returns 0.
int QV_CNetSystem::SwitchServer() {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  if (pConnection == nullptr || pConnection->IsServer() || !m_pProjekt->IsRedundant()) return 0;
  if (!pConnection->IsStandbyServer()) {
    if (!pConnection->IsClientSide()) return 0;
    NetLogF(LOG_INFO, __LINE__, u"SysMod Client ASynchron Switch Server Project:%s!", NetProjectName(m_pProjekt));
    m_dwOneOffWait = 100;
    // The deadline is one millisecond away, so the supervision finds the server silent on its next
    // pass and takes the path of a lost server.
    m_pServerRecord->SetDeadline(GetTickCount() + 1);
    // Flag and state must be set before SetEvent, because the supervision reads both as soon as it
    // wakes.
    m_dwSwitchUnderWay = 1;
    SetState(kSwitching);
    m_supervision.SetEvent();
    return 1;
  }
  NetLogF(LOG_INFO, __LINE__, u"SysMod SB Synchron Switch to Server Project:%s!", NetProjectName(m_pProjekt));
  // The supervision ends first, so that it cannot request a switch of its own while this one runs.
  m_supervision.EndThread(INFINITE);
  if (m_fileLoad.IsThreadRun()) EndFileLoad(u"SysMod EndThread4 Project:%s!");
  CString server;
  pConnection->OnSwitchServer(server, !m_dwSwitchUnderWay);
  // A service that did not make this standby the server raises no status that would restart
  // the supervision; it goes on as standby.
  if (!m_supervision.IsThreadRun()) StartSupervision();
  return 0;
}

// Returns a copy made under the lock, so the caller can use it while another thread sets a new
// name.
CString QV_CNetSystem::GetServerHostName() const {
  CSingleLock lock(&m_namesLock, TRUE);
  return m_strServerHostName;
}

CString QV_CNetSystem::GetSbHostName() const {
  CSingleLock lock(&m_namesLock, TRUE);
  return m_strSbHostName;
}

// nPosition only goes into the log and marks the place of the call; BecomeServer passes 3. The
// system variables are updated after the lock on the names is released.
void QV_CNetSystem::SetServerHostName(LPCWSTR pszName, int nPosition) {
  NetLogF(LOG_INFO, __LINE__, u"SysMod SetServerHostName Server setzen alt:%s neu:%s Pos=%d Project:%s",
          GetServerHostName().GetString(), pszName, nPosition, NetProjectName(m_pProjekt));
  {
    CSingleLock lock(&m_namesLock, TRUE);
    m_strServerHostName = pszName;
  }
  UpdateSystemVariables();
}

// An empty name means that no standby is known; SendToPartner then sends nothing.
void QV_CNetSystem::SetSbHostName(LPCWSTR pszName, int nPosition) {
  NetLogF(LOG_INFO, __LINE__, u"SysMod SetSbHostName SB setzen alt:'%s' neu:'%s' Pos=%d Project:%s!",
          GetSbHostName().GetString(), pszName, nPosition, NetProjectName(m_pProjekt));
  {
    CSingleLock lock(&m_namesLock, TRUE);
    m_strSbHostName = pszName;
  }
  UpdateSystemVariables();
}

// ---- the dominant-server switch ----

BOOL QV_CNetSystem::StartDominantSwitch() {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  // All conditions must hold together. A refusal here beeps, while a switch that is already
  // running only returns FALSE.
  const bool bAllowed = pConnection && m_pProjekt->IsNetStandby() && !pConnection->IsDominant() &&
                        !m_pProjekt->IsReloading() && !m_usage.IsUsed() && m_pProjekt->IsAllServerModulesOnline();
  if (!bAllowed) {
    MessageBeep(MB_ICONEXCLAMATION);
    return FALSE;
  }
  // A wait of 0 only asks: a thread that has finished is cleaned up by EndThread and may start
  // again, one still at work blocks a second start.
  if (m_switchThread.IsThreadRun() && !m_switchThread.WaitForThreadExit(0)) return FALSE;
  m_switchThread.EndThread(INFINITE);
  return m_switchThread.BeginThread(DominantSwitchThread, TRUE, this);
}

// Sends the request for the switch and waits for the acknowledgement with a progress display. Its
// 60 steps of 500 ms make up the 30 seconds of kDominantSwitchWait.
UINT QV_CNetSystem::DominantSwitchThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  QV_CNetSystem* pThis = static_cast<QV_CNetSystem*>(pThread->m_pUserParam);
  CString format;
  format.LoadString(IDS_NETZ_DOMINANT_CHANGING);
  CString title;
  title.Format(format.GetString(), NetProjectName(pThis->m_pProjekt));
  CProgress progress(true, title, title, 0, 60);
  // Reset before sending: a 2 left from an earlier switch would end the wait at once, and a later
  // reset could wipe out a quick answer.
  pThis->m_dwAcknowledgement = 0;
  QV_CSystemDaten request(4, pThis->m_dwNetTimeout);
  request.m_dwSubKind = 1;
  pThis->SendSystemData(request, NETMODULE_SYSTEM, 2, TRUE);
  const DWORD dwStart = GetTickCount();
  while (pThis->m_dwAcknowledgement != 2 && GetTickCount() - dwStart < kDominantSwitchWait) {
    if (pThread->WaitEvent(500) || !pThread->GetThreadAutoDelete() || !c_qvtoolsMultitasking(0, 0)) break;
    progress.Step();
  }
  progress.Stop();
  return 0;
}

// ---- log-off and close ----

BOOL QV_CNetSystem::Client_SendeServerClientClosed() {
  QV_CSystemDaten logOff(0, m_dwNetTimeout);
  // Sub kind 3 is the closing notice in both directions; Server_SendeAllClientServerClosed uses it
  // towards the clients.
  logOff.m_dwSubKind = 3;
  SendSystemData(logOff, NETMODULE_SYSTEM, 0, TRUE);
  NetLogF(LOG_INFO, __LINE__, u"LOG Client_SendeServerClientClosed Project:%s", NetProjectName(m_pProjekt));
  Sleep(100);
  return TRUE;
}

// Without clients it returns at once. Otherwise they get the waiting time in m_dwParam2; with 0
// the call pauses for a second, and with a longer time the main frame can show a countdown if
// APP_CLOSE_BOX is set.
BOOL QV_CNetSystem::Server_SendeAllClientServerClosed(DWORD dwWait) {
  if (GetClientCount() == 0) return TRUE;
  QV_CSystemDaten closing(0, m_dwNetTimeout);
  closing.m_dwSubKind = 3;
  closing.m_dwParam2 = dwWait;
  m_pProjekt->SendeNachRolle(NETMODULE_SYSTEM, &closing, 0, 0);
  NetLogF(LOG_INFO, __LINE__, u"LOG Server_SendeAllClientServerClosed Project:%s wait:%u", NetProjectName(m_pProjekt), dwWait);
  if (dwWait == 0) {
    // Sending only queues the message, so this second gives it time to go out before the caller
    // continues.
    Sleep(1000);
    return TRUE;
  }
  if (m_pProjekt->GetProfileInt(u"NETZ", u"APP_CLOSE_BOX", 0, FALSE) == 0) return TRUE;
  CString format;
  format.LoadString(IDS_NETZ_SERVER_WILL_STOP);
  // Ten seconds more than the question timeout: the default of 60 gives a notice of 70 seconds.
  const DWORD dwSeconds = static_cast<DWORD>(m_pProjekt->GetProfileInt(u"TOKEN", u"QUESTION_TIMEOUT", 60, FALSE)) + 10;
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd == nullptr) return TRUE;
  // The main frame counts the notice down and deletes it.
  auto* pNotice = new CMainFrameWait;
  pNotice->strTitleFormat = format;
  pNotice->dwDuration = dwSeconds;
  pMainWnd->SendMessage(WM_MAINFRM_WAIT, 0, reinterpret_cast<LPARAM>(pNotice));
  return TRUE;
}

// ---- the operating token ----

void QV_CNetSystem::TakeTokenFrom(const CString& computer) {
  QV_CToken* pToken = m_pProjekt->GetToken();
  // Clears the token only if this computer holds it, so that the departure of one computer does
  // not take it from another.
  if (pToken && !computer.IsEmpty() && pToken->IsHolder(computer)) pToken->SetToken(CString());
}

void QV_CNetSystem::TakeTokenFromServer() {
  // A standby that holds the token keeps it.
  QV_CToken* pToken = m_pProjekt->GetToken();
  if (pToken && !m_pProjekt->IsStandbyServer()) pToken->SetToken(CString());
}

void QV_CNetSystem::TokenFollowsRole() {
  if (QV_CToken* pToken = m_pProjekt->GetToken()) pToken->FollowRole();
}

void QV_CNetSystem::RequestTokenInfo() {
  if (m_pProjekt->GetToken() == nullptr) return;
  QV_CTokenInfoAnfordern ask(m_pProjekt);
  m_pProjekt->SendeAnServer(NETMODULE_PROJEKT, &ask, 1, TRUE, 0);
}

// Appends to the text that is passed in: "X" with clients A and B becomes "X,A,B", an empty text
// becomes "A,B". The names come in the order of the table, which is not sorted.
void QV_CNetSystem::GetClientList(CString& text) {
  CSingleLock lock(&m_clientsLock, TRUE);
  POSITION pos = m_clients.GetStartPosition();
  bool bFirst = text.IsEmpty();
  while (pos) {
    CString name;
    void* pClient = nullptr;
    m_clients.GetNextAssoc(pos, name, pClient);
    if (!bFirst) text += u",";
    text += name;
    bFirst = false;
  }
}
