// The network state machine of a running project: whether its server is reachable and what
// the other computers do. It sends the life messages of a client or standby, supervises the
// server (on the server: the clients) on its own thread, reacts to the module statuses of role
// changes, keeps the network system variables current and loads project files from the server.
#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Netz/NetModule.h"

class CProjektRT;
class QV_CBackupFile;
class QV_CNetProjectAdviseSink;
class QV_CSystemDaten;

// The record of one checked-in computer, and of the server a client watches ("SERVER").
class CNetClient {
 public:
  CNetClient(LPCWSTR pszName, DWORD dwTimeout) : m_strName(pszName), m_dwTimeout(dwTimeout), m_dwDeadline(GetTickCount()) {}

  void Refresh() { m_dwDeadline = GetTickCount() + m_dwTimeout; }
  // Alive while the deadline lies ahead.
  BOOL IsAlive() const { return static_cast<LONG>(m_dwDeadline - GetTickCount()) > 0; }
  void SetDeadline(DWORD dwDeadline) { m_dwDeadline = dwDeadline; }
  BOOL IsStandby() const { return m_wKind == 1; }
  void SetKind(WORD wKind) { m_wKind = wKind; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  void SetTimeout(DWORD dwTimeout) { m_dwTimeout = dwTimeout; }
  const CString& GetName() const { return m_strName; }

 private:
  CString m_strName;
  // Set by the record's owner; the supervision thread reads both.
  std::atomic<DWORD> m_dwTimeout;
  std::atomic<DWORD> m_dwDeadline;
  WORD m_wKind = 0;
};

class QV_CNetSystem {
 public:
  // States; 1, 2 and 6 are online.
  enum State : DWORD {
    kNoServerYet = 0,
    kOnline = 1,
    kServerReloading = 2,
    kServerSilent = 3,
    kServerLostInSwitch = 4,
    kBecameStandby = 5,
    kSwitching = 6,
  };
  // The standby's status as this computer sees it.
  enum ConnectionStatus : DWORD {
    kNone = 0,
    kStandbyRunning = 1,
    kStandbyBrokeDown = 2,
    kStandbyLoggedOff = 3,
    kStandbyBecameServer = 4,
    kStandbyComparing = 5,
    kStandbyCheckedIn = 6,
  };

  explicit QV_CNetSystem(CProjektRT* pProjekt);
  ~QV_CNetSystem();
  QV_CNetSystem(const QV_CNetSystem&) = delete;
  QV_CNetSystem& operator=(const QV_CNetSystem&) = delete;

  // Once: logs off or tells the clients, ends the threads, empties the tables.
  void Exit();

  void SetState(DWORD dwState);
  DWORD GetState() const { return m_dwState; }
  BOOL IsOnline() const;
  void SetConnectionStatus(DWORD dwStatus);
  DWORD GetConnectionStatus() const { return m_dwConnectionStatus; }
  void UpdateSystemVariables();

  // The handlers of modules 0 and 10, and their status callbacks.
  static int Net_System_Srv(void* pOwner, CObject* pMessage, int& bDelete);
  static int Net_System_Cli(void* pOwner, CObject* pMessage, int& bDelete);
  static int Net_System_SB(void* pOwner, CObject* pMessage, int& bDelete);
  // Whether a record for the client's or standby's side comes from this computer's server: its
  // current one while online, else one of the project's two servers; a closed-link notice may
  // also come from this computer's network service.
  BOOL IsFromServer(const QV_CSystemDaten& record) const;
  static int Net_System_Status_Srv(void* pOwner, QV_CNetStatus& status);
  static int Net_System_Status_Cli(void* pOwner, QV_CNetStatus& status);
  static int Net_System_Status_SB(void* pOwner, QV_CNetStatus& status);

  void SendeProjektUpdate();
  void SendeNachladen();

  // Supervision and role switching.
  void Server_CheckClients();
  void Client_CheckServer(QV_CThread* pThread);
  int CheckServerTimeout();
  int SwitchServer();
  void SetServerHostName(LPCWSTR pszName, int nPosition);
  void SetSbHostName(LPCWSTR pszName, int nPosition);
  // The names are set from the receive-queue and the main thread: copies under their lock.
  CString GetServerHostName() const;
  CString GetSbHostName() const;
  BOOL RemoveClient(LPCWSTR pszName);
  void ClientBrokeDown(LPCWSTR pszName, CNetClient* pClient);
  BOOL RemoveAllClients();
  BOOL StartDominantSwitch();
  BOOL Client_SendeServerClientClosed();
  BOOL Server_SendeAllClientServerClosed(DWORD dwWait);
  DWORD GetMissedAnswers() const { return m_dwMissedAnswers; }
  DWORD GetOneOffWait() const { return m_dwOneOffWait; }
  CNetClient& GetServerRecord() { return *m_pServerRecord; }
  // The client table, under its own re-entrant lock; the table owns its records.
  void AddClient(CNetClient* pClient);
  int GetClientCount() const;
  BOOL IsClient(LPCWSTR pszName) const;
  void SignalSupervision() { m_supervision.SetEvent(); }
  BOOL IsSupervisionRunning() const { return m_supervision.IsThreadRun(); }
  DWORD GetNetTimeout() const { return m_dwNetTimeout; }
  DWORD GetInstance() const { return m_dwInstance; }
  void SetAcknowledgement(DWORD dwAck) { m_dwAcknowledgement = dwAck; }

  // The client side of the project file transfer.
  void AddLoadFile(LPCWSTR pszPattern, LPCWSTR pszFolder, CRuntimeClass* pEntryClass);
  BOOL LoadFilesFromServer(DWORD dwModule, BOOL bWait, BOOL bProgress, BOOL bCancel);
  BOOL IsFileLoadRunning() const { return m_fileLoad.IsThreadRun(); }
  void Client_Dateiliste(QV_CSystemDaten* pAnswer, int& bDelete);
  void Client_Datei(QV_CSystemDaten* pAnswer);
  // Writes a file the server sent, where the project allows it; a refused entry is logged
  // and not written.
  static BOOL RestoreReceivedFile(CProjektRT* pProjekt, QV_CBackupFile* pEntry);

  // The file list and the files that a client fetches, served only from the project folder,
  // its run-time data folder and the source folders of its transfer list.
  static BOOL IsServablePath(CProjektRT* pProjekt, LPCWSTR pszPath);

  // Life messages, log-offs, the dominant-server switch and connection losses; project
  // updates and the reload they start.
  void Server_LifeMsg(QV_CSystemDaten* pRequest);
  void Client_LifeMsg(QV_CSystemDaten* pAnswer);
  void Server_HoleDateiliste(QV_CSystemDaten* pRequest);
  void Server_HoleDatei(QV_CSystemDaten* pRequest);
  // The handler's way to a fetch: the server's fetch thread answers it, off the main thread;
  // the thread takes the request over (bDelete cleared). A full queue drops the request.
  void QueueFetch(QV_CSystemDaten* pRequest, int& bDelete);
  void Server_SwitchDominant(QV_CSystemDaten* pRequest);
  void Server_ConnectionClosed(QV_CSystemDaten* pRequest);
  void Client_UpdateProjekt(QV_CSystemDaten* pRequest);
  void Client_SwitchDominant(QV_CSystemDaten* pRequest);
  void Client_ConnectionClosed(QV_CSystemDaten* pRequest);
  void Client_Nachladenpruefen(DWORD dwReload, DWORD dwFollowUp);
  BOOL IsReloadPending() const;
  void OnStandbyLeft();
  void OnServerModulesOnline();
  int SB_OnlinedataCompare(int nStep);
  BOOL IsSwitchUnderWay() const { return m_dwSwitchUnderWay != 0; }
  // The process's state machine that sets the clock by its server; 0 for none.
  static DWORD GetActiveTimeClient();
  static void SetActiveTimeClient(DWORD dwInstance);
  void GetClientList(CString& text);
  // The operating token: taken from the computer that left, taken from this client when its
  // server is lost, asked for when the server is valid again.
  void TakeTokenFrom(const CString& computer);
  void TakeTokenFromServer();
  void RequestTokenInfo();
  // The token's thread follows this computer's new role.
  void TokenFollowsRole();
  // Tells the server that this standby's file comparison begins or ends.
  void SendDateiAbgleich(BOOL bBegin);

 private:
  QV_CNetProjectAdviseSink* Connection() const;
  BOOL StartSupervision();
  static UINT SupervisionThread(LPVOID pThread);
  static UINT FileLoadThread(LPVOID pThread);
  static UINT FetchThread(LPVOID pThread);
  std::unique_ptr<QV_CSystemDaten> TakeFetch();
  static UINT DominantSwitchThread(LPVOID pThread);
  void SendLifeMessage();
  void RequestSwitch(BOOL bServerFailed);
  BOOL SendSystemData(QV_CSystemDaten& record, DWORD dwModule, BYTE byPrio, BOOL bCheck);
  BOOL LoadFiles(BOOL bProgress, QV_CThread* pThread, BOOL bCancel);
  BOOL FetchBatch(QV_CSystemDaten& request, QV_CThread* pThread);
  void DeleteStaleFiles(QV_CSystemDaten& request);
  BOOL IsLoadAbandoned(QV_CThread* pThread) const;
  void EndFileLoad(LPCWSTR pszLog);
  void Server_CheckIn(QV_CSystemDaten* pRequest);
  void Server_LogOff(QV_CSystemDaten* pRequest);
  void Server_StandbyOffer(QV_CSystemDaten* pRequest);
  void Server_StepBack(QV_CSystemDaten* pRequest);
  void Client_ServerAnswer(QV_CSystemDaten* pAnswer);
  static BOOL IsOnlineState(DWORD dwState);
  // Sets state 1 at once; TRUE when the state machine was not online before, so that only
  // the one message from the server that brings it online takes the first-connection path.
  BOOL EnterOnline();
  // The server that sent the message is the client's server now: its name, the log, the
  // first-connection flag for the next end of a reload, and the reload check.
  void Client_ServerCameOnline(QV_CSystemDaten* pMessage);
  void Client_ServerDown(QV_CSystemDaten* pAnswer);
  void Client_ServerStops();
  void ExpireServerRecord();
  void PostTimedNotice(const CString& text, LPCWSTR pszCaller);
  void AddTimeRequest(QV_CSystemDaten& lifeMessage);
  // This state machine stops setting the clock, logging the text when it did.
  void GiveUpTimeClient(LPCWSTR pszLog);
  // The files of the fetch's entries, with or without their contents.
  void InsertFetched(QV_CSystemDaten& answer, QV_CSystemDaten& request, BOOL bContents, const CString& requester);
  void InsertFiles(QV_CSystemDaten& answer, LPCWSTR pszSource, LPCWSTR pszTarget, BOOL bContents, WORD wOptions,
                   LPCWSTR pszFilter, LPCWSTR pszPattern, CRuntimeClass* pEntryClass, const CString& requester);

  CProjektRT* m_pProjekt;
  QV_CThread m_supervision;
  CMapStringToPtr m_clients{10};
  mutable CCriticalSection m_clientsLock;
  std::unique_ptr<CNetClient> m_pServerRecord;
  mutable CCriticalSection m_namesLock;
  CString m_strServerHostName;
  CString m_strSbHostName;
  std::atomic<DWORD> m_dwMissedAnswers{0};
  std::atomic<DWORD> m_dwState{kNoServerYet};
  // The reload flags are set from the receive-queue, the supervision and the main thread.
  mutable CCriticalSection m_reloadLock;
  DWORD m_dwStoredReload = 0;
  BOOL m_bReloadPending = FALSE;
  std::atomic<DWORD> m_bFirstConnection{0};
  std::atomic<DWORD> m_dwOneOffWait{0};
  std::atomic<DWORD> m_dwSwitchUnderWay{0};
  std::atomic<DWORD> m_dwStepBack{0};
  CUsageCounter m_usage;
  BYTE m_bWan = 0;
  std::atomic<DWORD> m_dwConnectionStatus{kNone};
  DWORD m_dwInstance;
  std::atomic<QV_CSystemDaten*> m_pFileListAnswer{nullptr};
  // The request number of the fetch the load thread waits for the answer of; 0 for none.
  std::atomic<DWORD> m_dwPendingFetch{0};
  // Started by the main thread; the main thread and the supervision may end it.
  QV_CThread m_fileLoad;
  DWORD m_dwLoadProgress = 0;
  BYTE m_bLoadCancel = 0;
  std::atomic<DWORD> m_dwLoadResult{TRUE};
  DWORD m_dwNetTimeout;
  BOOL m_bTimeSynch = TRUE;
  BYTE m_bClosed = 0;
  QV_CObList m_pendingLoads{10};
  DWORD m_dwRequestingModule = 0;
  std::atomic<DWORD> m_dwAcknowledgement{0};
  QV_CThread m_switchThread;
  // The fetches the server has still to answer, for its fetch thread; none once closed.
  std::mutex m_fetchLock;
  std::deque<std::unique_ptr<QV_CSystemDaten>> m_fetches;
  bool m_bFetchesClosed = false;
  QV_CThread m_fetchThread;
};
