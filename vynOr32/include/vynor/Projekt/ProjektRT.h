// CProjektRT: the running project. It creates, loads, starts, stops and unloads the project's
// modules in fixed orders, answers the modules' questions on the network role, sends their
// messages, and carries the run-time services: the timer share with the blink period and the
// idle function, the data-path probe, the automatic scripts, the listener registry and the
// search of files in the custom folders.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/afx_wnd.h"
#include "platform/variant.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListener.h"

class CEintragSpeicher;
class CReloadContext;
class CRtStatistik;
class CVariableRT;
class CVerbindung;
class CVerbindungsListe;
class QV_CNetProjectAdviseSink;
class QV_CNetSystem;
class CNetModuleInfo;
class CVariableRT;

// Messages to the main window.
inline constexpr UINT WM_PROJEKT_USER_PROFILE = WM_USER + 115;
inline constexpr UINT WM_PROJEKT_FRAME_STYLE = WM_USER + 245;
inline constexpr UINT WM_PROJEKT_START_SCREEN = WM_USER + 249;
inline constexpr UINT WM_PROJEKT_SB_ABGLEICHSTART = WM_USER + 258;

// TRUE when the VARIANT holds a BSTR by value or by reference.
BOOL IsBstrVariant(const VARIANT& var);

// The network role of a running project.
enum : WORD { PROJEKT_ROLE_CLIENT = 0, PROJEKT_ROLE_SERVER = 1, PROJEKT_ROLE_STANDBY = 2 };

class CProjektRT : public CProjekt {
  DECLARE_DYNAMIC(CProjektRT)

 public:
  CProjektRT(LPCWSTR pszName, LPCWSTR pszPath, BOOL bTyp2);
  ~CProjektRT() override;

  // Loads the project: network, version, GUID, idle function, modules. The application passes
  // two empty texts and -1.
  BOOL Load(CString& server1, CString& server2, INT nServerDefault);
  BOOL CreateModules(LPVOID pUnused1 = nullptr, LPVOID pUnused2 = nullptr) override;
  void Unload() override;
  void ReadSettings(BOOL bRead) override;
  // Loads every compiled module file in the fixed order; TRUE when every load succeeded.
  BOOL LoadModules();
  // TRUE when every required compiled module file exists and is not empty; otherwise, with
  // bMessage, the missing ones are shown.
  BOOL CheckModuleFiles(BOOL bMessage);
  virtual void StartWithMainWindow(CWnd* pMainWnd);
  // After the main window is shown: key settings, cursors, the start screen, the start scripts.
  void InitMainWindow(CWnd* pMainWnd);
  void PrepareExit();
  BOOL CreateSysMath(BOOL bFlag);
  void DeleteSysMath(BOOL bFlag);
  BOOL UpdateDialogKbdFlag();
  BOOL HasScreenInfo(LPCWSTR pszName) const;

  // The look of the variable's current reaction-matrix state: its colour (else the default
  // colour), its translated text (else, with a binding, the translated default text), whether
  // it shows a flag, and whether no state was found. Each out value is optional.
  LONG GetVarStateLook(LONG defaultColor, CVariableRT* pVariable, BOOL* pFlag, BOOL* pNotFound, LPCWSTR pszDefaultText,
                       CString* pText);
  // The look of the state the variable's matrix gives a value: colour and untranslated text;
  // without matrix the translated default text for a variable that is not a bit. 0 without
  // variable.
  LONG GetValueStateLook(LONG defaultColor, CVariableRT* pVariable, double dValue, LPCWSTR pszDefaultText,
                         CString* pText);

  void GetPictureSecondName(CString& result, LPCWSTR pszName) override;
  void GetPictureFirstName(CString& result, LPCWSTR pszName) override;
  BOOL FindCustomFile(LPCWSTR pszFile, LPCWSTR pszSubDir, CString* pResult) override;

  // The first project of the list with exactly that name; null for none or a null name.
  static CProjektRT* FindProjektByName(const std::vector<CProjekt*>& projekte, LPCWSTR pszName);
  // MakeFilePath with the result returned.
  CString MakeFilePath(LPCWSTR pszSubDir, LPCWSTR pszFile) const;
  using CProjektBase::MakeFilePath;

  // Network role and state; without network connection the project runs alone.
  BOOL HasNetwork() override;
  BOOL IsServerOrAlone() override;
  BOOL IsServer() override;
  BOOL LoadsFromServer() override;
  BOOL IsRoutedClient() override;
  BOOL IsStandbyServer() override;
  virtual BOOL IsDataServerStandby();
  BOOL IsClient();
  // The network connection's local flag: while it is set, a client does not count as client
  // side. FALSE without network.
  virtual BOOL IsNetFlagSet() const;
  // The connection's module registry: it takes a registered descriptor over; FALSE without
  // network, for a number taken already or one not registered.
  BOOL RegisterNetModule(CNetModuleInfo* pInfo);
  BOOL UnregisterNetModule(DWORD dwModule);
  BOOL ModuleCompareDone(DWORD dwModule);
  // Set when a client gets its server's answer, cleared when the server is lost; the project
  // word kept beside it.
  BOOL IsServerOnline() const { return m_bServerOnline; }
  DWORD GetServerOnlineWord() const { return m_dwServerOnlineWord; }
  void SetServerOnline(BOOL bOnline, DWORD dwWord) {
    m_bServerOnline = bOnline;
    m_dwServerOnlineWord = dwWord;
  }
  // Set once the project has started with its main window, cleared during a reload.
  BOOL IsAllServerModulesOnline() const { return m_bAllServerModulesOnline; }
  void SetAllServerModulesOnline(BOOL bOnline) { m_bAllServerModulesOnline = bOnline; }
  // A redundant data server whose standby left sets its connections' advises up again, and
  // takes the data server as its standby when that is checked in as a client.
  static void RestartAfterStandbyLeft(CProjektRT* pProjekt);
  BOOL IsRedundant();
  BOOL IsRedundantDataServer();
  BOOL IsNetStateReady();
  BOOL IsServerReloading();
  int GetNetComputerCount();
  BOOL IsNetComputerKnown(LPCWSTR pszComputer);
  CString GetDataServerName();
  BOOL IsNetStateFlagSet();
  // The archive core's view of the role. Without network connection the project archives
  // alone: it is the archiving server, no client side and no configured standby.
  BOOL IsNetServer() { return IsServer(); }
  BOOL IsNetStandby() { return IsStandbyServer(); }
  // This computer is the configured second server of a data-server project.
  BOOL IsNetSecondDataServer() { return IsDataServerStandby(); }
  // The standby, or a client whose local flag is clear.
  BOOL IsNetClientSide();
  // TRUE without network; with one for the server role or the local flag.
  BOOL IsArchivingServer();
  // The connection's configured-standby word; archive files stay closed while it is not 0.
  DWORD GetConfiguredStandby() { return IsDataServerStandby() ? 1 : 0; }
  // The variable connections hold no values back while no network pauses them.
  BOOL IsVariableConnectionHold() { return FALSE; }
  // Recursive: the archive thread holds it for a pass and stops archives inside it.
  CCriticalSection& GetArchivLock() { return m_archivLock; }
  // Sending through the network connection; 0 when nothing was sent.
  BOOL SendeAnServer(WORD wModule, CObject* pMessage, int nPriority, BOOL bCheck, DWORD dwFlags);
  BOOL SendeNachRolle(WORD wModule, CObject* pMessage, int nPriority, DWORD dwFlags);
  BOOL SendeAnPartner(WORD wModule, CObject* pMessage, int nPriority, DWORD dwFlags);
  BOOL SendeDaten(LPCWSTR pszComputer, WORD wModule, CObject* pMessage, int nPriority, BOOL bCheck,
                  DWORD dwFlags);
  BOOL CheckToken(DWORD dwAction);
  BOOL SystemWertSetzen(DWORD dwNumber, DWORD dwValue);
  BOOL SystemWertSetzen(DWORD dwNumber, const VARIANT& value);
  BOOL SystemWertSetzenNetz(DWORD dwNumber, DWORD dwValue);
  // A value of any kind (a text...), forwarded by a client as the number form is.
  BOOL SystemWertSetzenNetz(DWORD dwNumber, const VARIANT& value);
  BOOL CreateNetObjects(LPCWSTR pszServer1, LPCWSTR pszServer2, BOOL bDataServer);
  // Fetches the project files from the server; TRUE on success, or when the fetch failed but
  // the module files at hand are complete.
  BOOL RTDateienMitServerAbgleichen(BOOL bFlag1, BOOL bFlag2);
  // Whether a file received from the server may be written at that path: inside the project
  // directory or "\<project name>", in the run-time data folder, a "*.PROJEKT" file directly in
  // "\", or the project.ini of a linked project.
  BOOL IsServerTargetAllowed(LPCWSTR pszPath) const;

  // Run-time services.
  void OnTimer();
  // System events posted on other threads wait here for the main thread; the project owns
  // them until they are taken (oldest first; null when none waits).
  void AddPendingSystemEvent(CObject* pEvent) { m_pendingSystemEvents.AddSyncTail(pEvent); }
  CObject* TakePendingSystemEvent() { return m_pendingSystemEvents.RemoveSyncHead(); }
  // TRUE once the data path has failed; probes it the first time.
  BOOL CheckDataPath();
  int RunAutoScripts(BOOL bStart, BOOL bProjectScripts);
  CHelpViewer* GetHelpViewer();
  CRTProfileManager* GetProfileManager();
  void LoadUserProfile(LPCWSTR pszUser);
  // The reload trigger: a request (0 serves a pending one) runs once nothing blocks it. The
  // main window's timer calls it with 0 for every project.
  void NachladenAnstossen(LONG nRequest);
  BOOL IsReloading() const { return m_pReloadContext != nullptr; }
  BOOL IsReAdvising() const { return m_bReAdvising; }
  LONG GetPendingReload() const { return m_nPendingReload; }
  // The folder of the project's run-time data (Part of the alarm modules' contract).
  static void GetDataPath(CProjektRT* pProjekt, BOOL bBackup, CString& result, BOOL bNoCreate);

  CProjektListenerRegistry& GetListenerRegistry() { return m_listeners; }
  CDeleteWatch& GetDeleteWatch() { return m_deleteWatch; }
  void SetListsFolder(LPCWSTR pszFolder) { m_strListsFolder = pszFolder; }
  void SetMediaFolder(LPCWSTR pszFolder) { m_strMediaFolder = pszFolder; }
  void SetGraphicsFolder(LPCWSTR pszFolder) { m_strGraphicsFolder = pszFolder; }
  const CString& GetListsFolder() const { return m_strListsFolder; }
  const CString& GetGraphicsFolder() const { return m_strGraphicsFolder; }
  const CString& GetMediaFolder() const { return m_strMediaFolder; }
  // A copy: the main thread reads the folder anew with the settings while other threads use it.
  CString GetAlternateDataPath() const;
  LONG GetBlinkCount() const { return m_nBlinkCount; }
  LONG GetTickCounter() const { return m_nTickCounter; }
  DWORD GetIdleDelay() const { return m_dwIdleDelay; }
  BOOL IsIdleFunctionDone() const { return m_bIdleDone; }
  // After operator input the inactivity function may fire again.
  void ClearIdleFunctionDone() { m_bIdleDone = 0; }
  LONG GetPasswordValidDays() const { return m_nPwValidDays; }
  BOOL IsFunctionsEnabled() const { return m_bFunctionsEnabled; }
  void SetFunctionsEnabled(BOOL bEnabled) { m_bFunctionsEnabled = bEnabled ? 1 : 0; }
  BOOL IsMilliSekHistory() const { return m_bMilliSek; }
  BOOL IsNoBtbPrint() const { return m_bNoBtbPrint; }
  BOOL IsBtbFirstEntry() const { return m_bBtbFirstEntry; }
  BOOL IsAlarmReaction() const { return m_bAlarmReaction; }
  BOOL IsPokeAckInCel() const { return m_bPokeAckInCel; }
  LONG GetVarBezeichner() const { return m_nVarBezeichner; }
  BOOL IsDialogKbd() const { return m_bDialogKbd; }
  BOOL IsDataPathFailed() const { return m_bDataPathFailed; }
  DWORD IsLoaded() const { return m_dwLoaded; }
  DWORD IsScriptsRunning() const { return m_dwScriptsRunning; }
  DWORD GetStopping() const { return m_dwStopping; }
  void SetStopping(DWORD dwStopping) { m_dwStopping = dwStopping; }
  CReloadContext* GetReloadContext() const { return m_pReloadContext.get(); }

  CDlgAlarm* GetAlarm() const { return m_pAlarm; }
  CDlgCel* GetEvents() const { return m_pEvents; }
  // Modules made outside the module registry (whose delete operation, when it has one, still
  // deletes what the slots hold when the project unloads).
  void SetAlarmModules(CDlgAlarm* pAlarm, CDlgCel* pEvents) {
    m_pAlarm = pAlarm;
    m_pEvents = pEvents;
  }
  // The entry file store: the project makes it with its modules when it acts as server or
  // standby server and owns it; null otherwise.
  CEintragSpeicher* GetEintragSpeicher() const { return m_pEintragSpeicher.get(); }
  void SetEintragSpeicher(std::unique_ptr<CEintragSpeicher> pSpeicher);
  CAlarmServerPart* GetAlarmServer() const { return m_pAlarmServer; }
  CVerbindungsListe* GetVerbindungsListe() const { return m_pVerbindung; }
  // The project takes the list over (unloading deletes it).
  void SetVerbindungsListe(CVerbindungsListe* pListe) { m_pVerbindung = pListe; }
  // The project's runtime statistics (value lists, requests, network traffic), made and
  // deleted with it.
  CRtStatistik& GetStatistik() { return *m_pStatistik; }

  // Cross-project connections: a connection of another project (the requesting one) needs
  // variables of this project; a connection of this project serves it.
  BOOL ConnectProjectVariable(CVerbindung* pRequesting, CVariableRT* pVariable);
  BOOL ConnectProjectVariables(CVerbindung* pRequesting, const CArray<CVariableRT*, CVariableRT*>& variables);
  BOOL ReleaseProjectVariable(CVerbindung* pRequesting, CVariableRT* pVariable);
  void RemoveProjectConnection(CVerbindung* pRequesting, CVerbindung* pServing);
  // The connection of this project that serves the requesting one, or null.
  CVerbindung* FindProjectConnection(const CVerbindung* pRequesting) const;
  CExpiringObjectList* GetExpiringObjects() const { return m_pExpiring; }
  CFktQueue* GetFktQueue() const { return m_pFktQueue; }
  // Installs a queue that the caller keeps owning (tests, without the project's modules).
  void SetFktQueue(CFktQueue* pQueue) { m_pFktQueue = pQueue; }
  COnlinePrinter* GetOnlinePrinter() const { return m_pOnlinePrinter; }
  // The online printer, made on first use for the kind of entries the project prints online;
  // null when the program has no online printer.
  COnlinePrinter* CreateOnlinePrinter();
  // Set: alarms are printed online; clear: events.
  BOOL IsOnlinePrintAlarms() const { return m_bOnlinePrintAlarms; }
  void SetOnlinePrintAlarms(BOOL bAlarms) { m_bOnlinePrintAlarms = bAlarms; }
  CSysMathGlobal* GetSysMath() const { return m_pSysMath; }
  CLockEngine* GetLockEngine() const { return m_pLockEngine; }
  // Installs an engine that the caller keeps owning (tests); it clears it before the unload.
  void SetLockEngine(CLockEngine* pEngine) { m_pLockEngine = pEngine; }
  // TRUE for a null variable; otherwise whether the lock engine of the variable's own project
  // holds a lock on it (FALSE without engine).
  static BOOL IsVariableLocked(const CVariableRT* pVariable);
  QV_CToken* GetToken() const { return m_pToken; }
  // The project takes the token over (tests install one); the unload deletes it.
  void SetToken(QV_CToken* pToken) { m_pToken = pToken; }
  CNetStatistics* GetNetStatistics() const { return m_pNetStatistics; }
  QV_CNetProjectAdviseSink* GetNetConnection() const { return m_pNetConnection; }
  QV_CNetSystem* GetNetSystem() const { return m_pNetSystem; }

 private:
  friend class CProjektOrders;

  BOOL SetUpNetwork(CString& server1, CString& server2, INT nServerDefault, BOOL bVersionAccepted);
  // Modules 8 and 20: the messages that act on this project.
  void RegisterProjektNetModules();
  WORD GetRole();
  BOOL Send(LPCWSTR pszTarget, WORD wModule, CObject* pMessage, int nPriority, DWORD dwFlags);
  void ApplyFrameStyle(CWnd& mainWnd);
  void SetCursors(CWnd& mainWnd);
  void ReadOwnSettings();
  void ReadAlternateDataPath();
  void RunAutoScript(LPCWSTR pszName);
  void CollectLinkedIniFiles(const CProjektBase& settings, std::set<CString>& iniFiles) const;
  void RunIdleFunction(DWORD dwIdleMs);
  void MarkDataPathFailed();
  // While the runtime is busy or an interlock delay or monitoring runs a reload waits; logged at
  // most once a second.
  BOOL IsReloadBlocked();
  // The application's global project when this project shares its lists; else null.
  CProjektRT* SharingGlobalProjekt() const;
  // Looks for changed files of the global project: with bReload it reloads them, else it only
  // raises the global project's reload counter when there are any.
  void CheckGlobalProjekt(BOOL bReload);
  // Before a reload: the project files from the server, when this project takes them from
  // there; FALSE when the reload must end (the fetch failed, or the project went meanwhile).
  BOOL FetchFilesForReload();

  CDeleteWatch m_deleteWatch;
  LONG m_nTickCounter = 0;
  LONG m_nBlinkCount = 0;
  DWORD m_dwIdleDelay = 0;
  LONG m_nPwValidDays = 0;
  BYTE m_bIdleDone = 1;
  BYTE m_bDialogKbd = 0;
  BYTE m_bReAdvising = 0;
  BYTE m_bDataPathFailed = 0;
  LONG m_nPendingReload = 0;
  // Set and cleared on the main thread; the driver exchange thread reads it.
  std::atomic<DWORD> m_dwStopping{0};
  CRTProfileManager* m_pProfiles = nullptr;
  CHelpViewer* m_pHelpViewer = nullptr;
  CString m_strListsFolder;
  CString m_strMediaFolder;
  CString m_strGraphicsFolder;
  // Set by the main thread as it reads the settings; every thread reads it under the lock.
  mutable std::mutex m_dataPathLock;
  CString m_strAlternateDataPath;
  LONG m_nReloadCounter = 0;
  DWORD m_dwWaitLogSkip = 0;
  DWORD m_dwWaitLogSecond = 0;
  std::unique_ptr<CReloadContext> m_pReloadContext;
  CLockEngine* m_pLockEngine = nullptr;
  BYTE m_bFunctionsEnabled = 1;
  BYTE m_bMilliSek = 1;
  BYTE m_bNoBtbPrint = 1;
  BYTE m_bBtbFirstEntry = 0;
  BYTE m_bAlarmReaction = 0;
  BYTE m_bPokeAckInCel = 0;
  LONG m_nVarBezeichner = 0;
  DWORD m_dwLoaded = 0;
  DWORD m_dwScriptsRunning = 0;
  CCriticalSection m_lockRT;
  CCriticalSection m_archivLock;
  CSysMathGlobal* m_pSysMath = nullptr;
  CVerbindungsListe* m_pVerbindung = nullptr;
  // Not owning: the serving connections belong to the connection list.
  using CrossConnectionMap = CMap<const CVerbindung*, const CVerbindung*, CVerbindung*, CVerbindung*>;
  std::unique_ptr<CrossConnectionMap> m_pCrossConnections;
  std::unique_ptr<CRtStatistik> m_pStatistik;
  CExpiringObjectList* m_pExpiring = nullptr;
  CDlgAlarm* m_pAlarm = nullptr;
  CDlgCel* m_pEvents = nullptr;
  std::unique_ptr<CEintragSpeicher> m_pEintragSpeicher;
  QV_CObListSync m_pendingSystemEvents;
  CAlarmServerPart* m_pAlarmServer = nullptr;
  CFktQueue* m_pFktQueue = nullptr;
  COnlinePrinter* m_pOnlinePrinter = nullptr;
  BOOL m_bOnlinePrintAlarms = TRUE;
  CProjektListenerRegistry m_listeners{this};
  CNetStatistics* m_pNetStatistics = nullptr;
  QV_CNetProjectAdviseSink* m_pNetConnection = nullptr;
  QV_CToken* m_pToken = nullptr;
  QV_CNetSystem* m_pNetSystem = nullptr;
  std::atomic<BOOL> m_bServerOnline{FALSE};
  std::atomic<DWORD> m_dwServerOnlineWord{0};
  std::atomic<BOOL> m_bAllServerModulesOnline{FALSE};
};
