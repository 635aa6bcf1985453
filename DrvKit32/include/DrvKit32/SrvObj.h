// The server object, base of every driver object: what the runtime tells the driver at
// initialisation, the configuration, the advised variables and the catalogue of object types,
// and the command-level operations: initialisation, generic commands, advise and unadvise
// bookkeeping, configuration, driver information, start, stop and shutdown, and the update
// pass that hands changed values to the send queue.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "DrvKit32/DrvFlatMap.h"
#include "DrvKit32/DrvVariableRef.h"
#include "platform/framework.h"
#include "qvtools/DrvCfg.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/DrvPrimObj.h"
#include "qvtools/TrbInfo.h"

class CDriverServer;

// Driver modes.
enum DRV_RUN_MODEs : DWORD {
  DRV_RUN_HARDWARE = 0,
  DRV_RUN_COUNTING = 1,
  DRV_RUN_STATIC = 2,
  DRV_RUN_PROGRAMMED = 3,
};

inline constexpr WORD DRV_DEFAULT_PROJECT_VERSION = 6500;
inline constexpr int DRV_ADVISE_BATCH = 1024;

class CSrvObj : public CObject {
  DECLARE_DYNAMIC(CSrvObj)

 public:
  CSrvObj();
  ~CSrvObj() override;
  CSrvObj(const CSrvObj&) = delete;
  CSrvObj& operator=(const CSrvObj&) = delete;

  // The commands (codes 1 to 23 of the driver interface).
  virtual void OnServerCreated(CDriverServer* pServer);
  virtual void OnInit(CDrvInit* pCmd);
  virtual BOOL Init(CDrvInit* pCmd);
  virtual void RegisterStatusVariableTypes() {}
  virtual void CheckPrimObjects() {}
  virtual void GetDrvCfg(CDrvCmdDrvGetCfg* pCmd);
  virtual BOOL CfgGetPropertyList(CStringList& names, CList<WORD, WORD>& types);
  virtual BOOL CfgGetPropertyValue(LPCTSTR pszName, QV_CVariant& value);
  virtual BOOL CfgSetPropertyValue(LPCTSTR pszName, const QV_CVariant& value);
  virtual void Advise(DWORD dwCookie, CDrvCmdAdviseVar* pCmd);
  virtual void Unadvise(DWORD dwCookie, CDrvCmdUnAdviseVar* pCmd);
  virtual void Poke(CDrvCmdPokeValue*) {}
  virtual void Request(CDrvCmdReq*) {}
  virtual BOOL Configure(CDrvCmdConfig* pCmd);
  virtual void FillTrbInfo(CTrbInfo* pInfo);
  virtual void FillPrimObjList(CDrvCmdReqPrimObj* pCmd);
  virtual void SetTypeInfo(CDrvCmdSetTypeInfo* pCmd);
  virtual void ExecDrvCmd(CDrvCmd* pCmd);
  virtual DWORD TerminateThreads();
  virtual void SetDriverVariables(CDrvCmdTrbVariablen* pCmd);
  virtual void OnBrowse(CDrvCmdBrowse* pCmd) { pCmd->SetResult(CCmdDrv::ERR_OK); }
  virtual BOOL SaveImage(const CArray<DWORD, DWORD>*, QV_CMemFile&, DWORD) { return TRUE; }
  virtual BOOL LoadImage(QV_CMemFile&, DWORD) { return TRUE; }
  // Ends every thread of the driver (the COM object goes).
  virtual void Shutdown();

  // Catalogue and configuration.
  virtual BOOL AddPrimObj(CDrvPrimObj* pObj, BOOL bOwned);
  virtual CDrvCfg* CreateConfiguration() { return new CDrvCfg; }
  virtual void ApplyConfiguration();
  BOOL LoadConfiguration(QV_CMemFile& file, CDrvCfg*& pCfg);
  BOOL LoadAndApplyConfiguration(QV_CMemFile& file);
  BOOL StoreConfiguration(QV_CMemFile& file, DWORD dwDate);
  virtual CAddressInfo* CloneAddressInfo(const CAddressInfo* pAddress);
  // The driver's own form of an address description it takes over: by default the description
  // itself. A driver whose CloneAddressInfo makes a class of its own answers a new object, and
  // the given one stays the caller's.
  virtual CAddressInfo* AdoptAddressInfo(CAddressInfo* pAddress) { return pAddress; }
  virtual CDrvVariableRef* CreateVariable(const CDrvVariable& variable);
  // A mirror that takes the variable over: its texts, and its address description in the
  // driver's own form.
  CDrvVariableRef* AdoptVariable(CDrvVariable&& variable);
  virtual BOOL GetVariableName(DWORD dwPvID, CString& strName);
  virtual BOOL GetErrorText(CString& strText, DWORD dwCode);
  // The name of a driver mode ("Hardware", "Simulation - counting", ...); empty for another.
  static CString GetDriverModeText(DWORD dwMode);
  virtual DWORD GetUpdateTime() const;
  virtual DWORD GetFastestUpdateTime() const;

  // Start and stop.
  void Start(BOOL bChannelThread);
  virtual void Stop(BOOL bChannelThread);
  virtual void StopDriver() { Stop(!m_bSimulation); }
  void UpdatePass();

  // The project settings file and a file of the data folder.
  virtual void GetProjectIniPath(CString& strPath) const;
  void GetDataFilePath(CString& strPath, LPCTSTR pszFile) const;

  // Error state and communication error.
  void SetErrorState(BYTE byCode) { SetErrorState(byCode, static_cast<ULONGLONG>(time(nullptr))); }
  void SetErrorState(BYTE byCode, ULONGLONG ullTime);
  BYTE GetErrorState() const { return m_byErrorCode; }
  ULONGLONG GetErrorTime() const { return m_ullErrorTime; }
  BOOL IsErrorChanged() const { return m_bErrorChanged; }
  void ClearErrorChanged() { m_bErrorChanged = FALSE; }

  // What the initialisation command told.
  WORD GetProjektVersion() const { return m_wProjektVersion; }
  LONG GetRT() const { return m_lRT; }
  DWORD GetDrvID() const { return m_dwDrvID; }
  const CString& GetTopic() const { return m_strTopic; }
  const CString& GetRTDataPath() const { return m_strRTDataPath; }
  const CString& GetProjectPath() const { return m_strPrjPath; }
  const CString& GetAppName() const { return m_strAppName; }
  const CString& GetTitle() const { return m_strTitle; }
  DWORD GetDriverMode() const { return m_dwDriverMode; }
  BOOL IsSimulation() const { return m_bSimulation; }
  BOOL IsStopped() const { return m_bStopped; }
  BOOL IsTerminated() const { return m_bTerminated; }
  BOOL IsPokeActive() const { return m_bPokeActive; }
  BOOL IsProcessOff() const { return m_bProcessOff; }
  DWORD GetNetTopology() const { return m_dwNetTopology; }
  CDrvCfg* GetConfiguration() const { return m_pCfg; }
  CDriverServer* GetServer() const { return m_pServer; }
  BYTE GetPrioCount() const { return m_byPrioCount; }
  double GetPrioUpdateTime(int nClass) const { return m_dPrioUpdateTime[nClass]; }
  BOOL UsesGlobalUpdateTime() const { return m_bGlobalUpdate; }
  // The catalogue entry of a key, or null (under the catalogue's lock).
  CDrvPrimObj* FindPrimObj(DWORD dwKey);
  // The catalogue as copies, for walks.
  std::vector<CDrvPrimObj> PrimObjects();
  void RemovePrimObj(DWORD dwKey);
  // The variable of a channel (the map keeps it), or null.
  CDrvVariableRef* FindVariable(DWORD dwPvID);
  // The cookie of the first advised client, 0 when none.
  virtual DWORD FirstClientCookie() { return 0; }
  // The runtime's variable names (SetDriverVariables).
  const std::map<CString, DWORD>& GetNameMap() const { return m_NameMap; }
  void SetNameMap(std::map<CString, DWORD> names) { m_NameMap = std::move(names); }
  // Copies of the advised variables with their counts.
  std::vector<CDrvVariableRef> Variables();
  QV_CDrvTypeInfo* GetTypeInfo() const { return m_pTypeInfo; }
  const CString& GetProjectName() const { return m_strPrjName; }
  const CString& GetDataPath() const { return m_strDataPath; }
  const CString& GetSimulProject() const { return m_strSimulProject; }
  WORD GetSimulPort() const { return m_wSimulPort; }
  WORD GetSimulEvPort() const { return m_wSimulEvPort; }
  DWORD GetImageAlignTimeout() const { return m_dwTOImageAlign; }

  // Whether the driver takes the changes of a reload while it runs; the framework's answer is
  // no, so that it is rebuilt.
  virtual BOOL CanHotReloadDrvCfgEx(CDrvCfg*, const CString&, const CString&, WORD, WORD) { return FALSE; }
  virtual BOOL CanHotReloadTypes(QV_CDrvTypeInfo*) { return FALSE; }
  virtual BOOL CanHotReloadDelVar(QV_CDrvVariableArray&) { return FALSE; }
  virtual BOOL CanHotReloadNewVar(QV_CDrvVariableArray&) { return FALSE; }
  virtual BOOL CanHotReloadModVar(QV_CDrvVariableArray&) { return FALSE; }
  virtual BOOL CanHotReloadModFiles(CArray<CString, const CString&>&) { return FALSE; }
  virtual DWORD BeforeReload(DWORD dwState) { return dwState; }
  // Lets the rebuilt driver adjust its image to the reload's deleted, modified and new
  // variables; the framework's image needs nothing.
  virtual void ApplyVariableChanges(QV_CDrvVariableArray&, QV_CDrvVariableArray&, QV_CDrvVariableArray&) {}
  virtual DWORD AfterReload(DWORD dwState) { return dwState; }
  // The re-advise of a reload: every advise of the variables, in batches.
  void AdviseAgain(std::vector<CDrvVariableRef>& variables, LPCTSTR pszVerbName, BOOL bReLoad);

  // Reports an exception that ended a driver thread.
  void ReportDriverException(const CException* pException, LPCTSTR pszThread) const;

  // The module-wide lock of the update passes.
  static CCriticalSection& ModuleUpdateLock();

 protected:
  // Advise bookkeeping of the channel level; the bases do nothing.
  virtual int AdviseChannels(DWORD, std::vector<CDrvVariableRef*>&) { return 0; }
  virtual void UnadviseChannels(DWORD, const CArray<DWORD, DWORD>&) {}
  virtual void SendQueuedValues() {}
  virtual void SendChangedValues() {}
  virtual void SendNewAdvises() {}
  virtual void StartHardware() {}
  virtual void StopHardware() {}
  virtual void StartSimulation() {}
  virtual void StopSimulation() {}
  virtual void StartSendThread() {}
  virtual void StartChannelThread() {}
  virtual void OnUserCommand(const CString&) {}

  // The mirrors of an owning list take its variables over, and the list is empty afterwards.
  void AdviseVariables(DWORD dwCookie, QV_CDrvVariableArray& variables);
  void AdviseAll(std::vector<CDrvVariableRef>& variables) { AdviseAgain(variables, u"<DriverAdvise>", FALSE); }
  void UnadviseAll(std::vector<CDrvVariableRef>& variables);
  BOOL MarkFirstStart();


  // Identity.
  WORD m_wProjektVersion = DRV_DEFAULT_PROJECT_VERSION;
  LONG m_lRT = 0;
  DWORD m_dwNetTopology = 1;
  DWORD m_dwTOImageAlign = 0;
  CString m_strRTDataPath;
  CString m_strTopic{u" "};
  CString m_strAppName{u" "};
  CString m_strPrjName;
  CString m_strPrjPath;
  CString m_strDataPath;
  CString m_strSimulProject;
  WORD m_wSimulPort = 0;
  WORD m_wSimulEvPort = 0;
  DWORD m_dwDrvID = 0;
  CString m_strTitle;
  CDriverServer* m_pServer = nullptr;

  // Run state.
  std::atomic<DWORD> m_dwDriverMode{DRV_RUN_COUNTING};
  std::atomic<BOOL> m_bStopped{TRUE};
  std::atomic<BOOL> m_bFirstStartDone{FALSE};
  std::atomic<BOOL> m_bTerminated{FALSE};
  std::atomic<BOOL> m_bSimulation{TRUE};
  std::atomic<BOOL> m_bPokeActive{TRUE};
  BOOL m_bProcessOff = TRUE;
  BOOL m_bProjectStarted = FALSE;

  // Configuration and update times.
  CDrvCfg* m_pCfg = nullptr;
  BOOL m_bGlobalUpdate = TRUE;
  DWORD m_dwGlobalUpdateTime = 1000;
  BOOL m_bKeepUpdateList = FALSE;
  double m_dPrioUpdateTime[4] = {};
  BYTE m_byPrioCount = 1;
  CCriticalSection m_csUpdate;  // held by the simulation thread while it updates
  // Guards the channel-level state (channels, changed set, advise maps, value queue); the
  // update pass takes it before the module lock.
  CCriticalSection m_csChannels;

  // Error state.
  BYTE m_byErrorCode = 0;
  ULONGLONG m_ullErrorTime = 0;
  BOOL m_bErrorChanged = FALSE;

  // Variables, catalogue, type information, names.
  CCriticalSection m_csVariables;
  CDrvFlatMap<std::unique_ptr<CDrvVariableRef>> m_Variables;
  CCriticalSection m_csPrimObjs;
  std::map<DWORD, std::unique_ptr<CDrvPrimObj>> m_PrimObjs;
  // Counts removals from the catalogue and changes of a driver's lookup callbacks: what was
  // looked up there stays valid while the count stays.
  std::atomic<int> m_nCatalogueChanges{0};
  QV_CDrvTypeInfo* m_pTypeInfo = nullptr;
  std::map<CString, DWORD> m_NameMap;

 private:
  // The mirror of an owning list's entry, which the list gives up: a mirror the list was read
  // into itself, else one that takes the entry over.
  CDrvVariableRef* TakeListed(QV_CDrvVariableArray& variables, INT_PTR nIndex);
  // The variable with its address description in the driver's own form.
  CDrvVariableRef* TakeAddressForm(CDrvVariableRef* pVariable);

  std::atomic<BOOL> m_bInUpdatePass{FALSE};
  std::atomic<BOOL> m_bUpdateRequested{FALSE};
};
