/*
 * Holds the driver's run-time state and carries out the server's commands: initialisation,
 * advising and unadvising variables, start, stop and mode changes. OnInit copies the project data,
 * applies the configuration and then starts the driver. Advised variables live as
 * reference-counted mirrors in one map guarded by m_csVariables, and the channels are built from
 * these mirrors after that lock is released. A hardware start that is not the first withdraws all
 * advises and repeats them through the same paths a client command takes. Values go out through
 * UpdatePass, which lets one pass run at a time and folds further requests into it.
 */
#include "DrvKit32/SrvObj.h"

#include <algorithm>

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/DrvKitSync.h"
#include "DrvKit32/DrvLog.h"
#include "diagclient/LogSink.h"
#include "platform/ui_resource.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"

IMPLEMENT_DYNAMIC(CSrvObj, CObject)

namespace {

constexpr UINT kErrorTextBase = 20016;
constexpr UINT kErrorTextFallback = 20000;
constexpr UINT kLanguageBlock = 256;

}  // namespace

CSrvObj::CSrvObj() {
  for (double& dTime : m_dPrioUpdateTime) dTime = 0.0;
}

CSrvObj::~CSrvObj() {
  // Both objects are owned here: LoadConfiguration creates the first on demand, SetTypeInfo
  // detaches the second from its command.
  delete m_pCfg;
  delete m_pTypeInfo;
}

CCriticalSection& CSrvObj::ModuleUpdateLock() {
  // Goes with the module; its threads have ended before.
  static CCriticalSection lock;
  return lock;
}

void CSrvObj::OnServerCreated(CDriverServer* pServer) { m_pServer = pServer; }

void CSrvObj::OnInit(CDrvInit* pCmd) {
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__)
      .Number(DRV_FIELD_MODE, pCmd->GetMode())
      .Text(DRV_FIELD_TOPIC, pCmd->GetTopic())
      .Text(DRV_FIELD_PRJNAME, pCmd->GetPrjName())
      .Text(DRV_FIELD_PRJPATH, pCmd->GetPrjPath())
      .Text(DRV_FIELD_DATAPATH, pCmd->GetDataPath())
      .Number(DRV_FIELD_PVID, pCmd->GetDrvID())
      .Number(DRV_FIELD_NETTOP, pCmd->GetNetTopology());
  // These members are filled before Init is called, because Init ends with the driver's start.
  m_wProjektVersion = pCmd->GetPrjVersion();
  m_strRTDataPath = pCmd->GetRTDataPath();
  m_strPrjName = pCmd->GetPrjName();
  m_strPrjPath = pCmd->GetPrjPath();
  m_strDataPath = pCmd->GetDataPath();
  m_strSimulProject = pCmd->GetSimulProject();
  m_wSimulPort = pCmd->GetSimulPort();
  m_wSimulEvPort = pCmd->GetSimulEvPort();
  m_dwDrvID = pCmd->GetDrvID();
  m_lRT = pCmd->GetRT();
  m_dwNetTopology = pCmd->GetNetTopology();
  m_dwTOImageAlign = pCmd->GetTOImageAlign();
  m_strTopic = pCmd->GetTopic();
  if (CDrvKitApp* pApp = GetDrvKitApp()) {
    m_strAppName = pApp->GetAppName();
    // Project "P", application "A" and topic "T" give the title "P: A/T" and the log process name
    // "A_P_T".
    m_strTitle = m_strPrjName + u": " + m_strAppName + u"/" + m_strTopic;
    pApp->SetTitle(m_strTitle);
    pApp->SetLogProcessName(m_strAppName + u"_" + m_strPrjName + u"_" + m_strTopic);
  }
  Init(pCmd);
  RegisterStatusVariableTypes();
  CheckPrimObjects();
}

// Lets the command's mode override the configured one and starts the driver. The result is TRUE
// even if loading failed; that failure is only logged.
BOOL CSrvObj::Init(CDrvInit* pCmd) {
  pCmd->GetDrvCfg().SeekToBegin();
  LoadAndApplyConfiguration(pCmd->GetDrvCfg());
  DRV_MODES cfgMode = DRV_MODE_HW;
  bool bKnown = true;
  switch (pCmd->GetMode()) {
    case CCmdDrv::RUN_STATE_8:
      m_dwDriverMode = DRV_RUN_STATIC;
      m_bSimulation = TRUE;
      cfgMode = DRV_MODE_SIMUL2;
      break;
    case CCmdDrv::RUN_STATE_16:
      m_dwDriverMode = DRV_RUN_COUNTING;
      m_bSimulation = TRUE;
      cfgMode = DRV_MODE_SIMUL1;
      break;
    case CCmdDrv::RUN_STATE_17:
      // m_dwDriverMode is left alone here: with the simulation flag clear, the trace below reports
      // hardware whatever that member holds.
      m_bSimulation = FALSE;
      cfgMode = DRV_MODE_HW;
      break;
    case CCmdDrv::RUN_STATE_18:
      m_dwDriverMode = DRV_RUN_PROGRAMMED;
      m_bSimulation = TRUE;
      cfgMode = DRV_MODE_SIMUL3;
      break;
    default:
      // An unknown mode keeps what ApplyConfiguration has just set from the configuration.
      bKnown = false;
  }
  // On a reload the configuration object keeps its own mode; only the members follow the command.
  if (bKnown && m_pCfg && !pCmd->IsReLoad()) m_pCfg->SetTreiberMode(cfgMode);
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__)
      .Text(DRV_FIELD_MESSAGE, GetDriverModeText(m_bSimulation ? m_dwDriverMode.load() : DRV_RUN_HARDWARE));
  Start(FALSE);
  return TRUE;
}

BOOL CSrvObj::LoadConfiguration(QV_CMemFile& file, CDrvCfg*& pCfg) {
  // An existing object is filled again rather than replaced. A new one stays with the caller even
  // when loading fails.
  if (pCfg == nullptr) pCfg = CreateConfiguration();
  if (CDrvCfg::Load(file, *pCfg)) return TRUE;
  LogDriverError(__LINE__, u"Can't load configuration!");
  return FALSE;
}

BOOL CSrvObj::LoadAndApplyConfiguration(QV_CMemFile& file) {
  const BOOL bLoaded = LoadConfiguration(file, m_pCfg);
  // Runs after a failed load too, so the members then follow whatever the configuration object
  // holds at that point.
  ApplyConfiguration();
  return bLoaded;
}

BOOL CSrvObj::StoreConfiguration(QV_CMemFile& file, DWORD dwDate) {
  if (m_pCfg == nullptr) return FALSE;
  if (CDrvCfg::Store(file, *m_pCfg, dwDate)) return TRUE;
  LogDriverError(__LINE__, u"Can't store configuration!");
  return FALSE;
}

void CSrvObj::ApplyConfiguration() {
  if (m_pCfg == nullptr) return;
  m_bProcessOff = FALSE;
  m_bKeepUpdateList = m_pCfg->m_GenKeepUpdatelist;
  m_dwDriverMode = m_pCfg->GetTreiberMode();
  m_bSimulation = m_dwDriverMode != DRV_RUN_HARDWARE;
  m_bGlobalUpdate = m_pCfg->m_GenUseGlobalUpdateTime;
  m_dwGlobalUpdateTime = m_pCfg->m_GenGlobalUpdateTime;
  if (m_bGlobalUpdate) {
    // With a global time all four priorities share one period, so a single priority class is
    // enough.
    for (double& dTime : m_dPrioUpdateTime) dTime = m_dwGlobalUpdateTime;
    m_byPrioCount = 1;
    return;
  }
  m_dPrioUpdateTime[0] = m_pCfg->m_GenPrioUpdateTime[0];
  // No priority may be slower than the one before it: configured times of 1000, 2000, 500 and 100
  // become 1000, 1000, 500 and 100. GetFastestUpdateTime relies on this order when it reads only
  // the last class in use.
  for (int i = 1; i < 4; ++i)
    m_dPrioUpdateTime[i] = std::min<double>(m_pCfg->m_GenPrioUpdateTime[i], m_dPrioUpdateTime[i - 1]);
  // Keeps the count within the four array slots: 0 becomes 1 and 9 becomes 4.
  m_byPrioCount = static_cast<BYTE>(std::clamp<int>(m_pCfg->m_PrioCount, 1, 4));
}

void CSrvObj::GetDrvCfg(CDrvCmdDrvGetCfg* pCmd) {
  // Emptied first, so that without a configuration the answer carries no old data.
  pCmd->GetDrvCfg().SetLength(0);
  StoreConfiguration(pCmd->GetDrvCfg(), pCmd->GetTimeVer());
}

BOOL CSrvObj::CfgGetPropertyList(CStringList& names, CList<WORD, WORD>& types) {
  if (m_pCfg == nullptr) return FALSE;
  m_pCfg->GetPropertyList(names, types);
  return TRUE;
}

BOOL CSrvObj::CfgGetPropertyValue(LPCTSTR pszName, QV_CVariant& value) {
  return m_pCfg && m_pCfg->GetPropertyValue(pszName, value);
}

BOOL CSrvObj::CfgSetPropertyValue(LPCTSTR pszName, const QV_CVariant& value) {
  return m_pCfg && m_pCfg->SetPropertyValue(pszName, value);
}

void CSrvObj::Advise(DWORD dwCookie, CDrvCmdAdviseVar* pCmd) {
  // The level is tested once up front to spare the walk through the list when tracing is off.
  if (DrvLogLevel(DRV_LOG_TRACE)) {
    for (INT_PTR i = 0; i < pCmd->GetArrDefVar().GetSize(); ++i)
      CDrvLogRecord(DRV_LOG_TRACE, __LINE__)
          .Number(DRV_FIELD_COOKIE, dwCookie)
          .Text(DRV_FIELD_CONNECTION, pCmd->GetVerbName())
          .Variable(*pCmd->GetArrDefVar()[i]);
  }
  AdviseVariables(dwCookie, pCmd->GetArrDefVar());
}

// Counts one advise for each list entry and then has the channels made. An owning list gives its
// entries away, any other is copied. An id listed twice gives one mirror with count 2 and stands
// twice in the vector handed to the channels.
void CSrvObj::AdviseVariables(DWORD dwCookie, QV_CDrvVariableArray& variables) {
  const bool bTakeOver = variables.IsOwner();
  std::vector<CDrvVariableRef*> advised;
  advised.reserve(static_cast<size_t>(variables.GetSize()));
  {
    // The lock covers only the work on the map; AdviseChannels and UpdatePass run after its
    // release.
    CSingleLock lock(&m_csVariables, TRUE);
    // A project's first list holds nearly all its variables: room for them at once.
    if (m_Variables.IsEmpty()) m_Variables.Reserve(advised.capacity());
    for (INT_PTR i = 0; i < variables.GetSize(); ++i) {
      CDrvVariable& variable = *variables[i];
      const DWORD dwPvID = variable.GetPvID();
      CDrvVariableRef* pEntry = m_Variables.Find(dwPvID);
      if (pEntry == nullptr) {
        std::unique_ptr<CDrvVariableRef> made(bTakeOver ? TakeListed(variables, i) : CreateVariable(variable));
        pEntry = made.get();
        m_Variables.Set(dwPvID, std::move(made));
      } else if (pEntry->GetRefCount() == 0) {
        // A mirror with count 0 was left behind by an Unadvise that could not remove it. It takes
        // the new definition, whereas a mirror still in use keeps its data.
        pEntry->Assign(variable);
      }
      pEntry->IncRefCount();
      advised.push_back(pEntry);
    }
  }
  // What the mirrors did not take goes before the channels are made, the list's room too.
  if (bTakeOver) {
    variables.RemoveAll();
    variables.FreeExtra();
  }
  const int nValuesReady = AdviseChannels(dwCookie, advised);
  if (nValuesReady) UpdatePass();
  // Whichever comes first, this or Start, wins MarkFirstStart, so the two never both start the
  // send thread.
  if (MarkFirstStart()) StartSendThread();
}

void CSrvObj::Unadvise(DWORD dwCookie, CDrvCmdUnAdviseVar* pCmd) {
  // The channels let go of the variables first, since the mirrors may be erased below.
  UnadviseChannels(dwCookie, pCmd->GetArrVar());
  // Without a configuration or with process off, the counts still fall but the mirrors stay in the
  // map for a later advise.
  const bool bMayRemove = m_pCfg != nullptr && !m_bProcessOff;
  CSingleLock lock(&m_csVariables, TRUE);
  for (INT_PTR i = 0; i < pCmd->GetArrVar().GetSize(); ++i) {
    m_Variables.EraseIf(pCmd->GetArrVar()[i], [&](CDrvVariableRef* pVariable) {
      // The count stops at 0, so a surplus unadvise does no harm to it. The returned value decides
      // whether the map drops the entry.
      if (pVariable->GetRefCount() > 0) pVariable->DecRefCount();
      return pVariable->GetRefCount() == 0 && bMayRemove;
    });
  }
}

namespace {

// Sends every advise of the variables (each as often as its count) to the handler in commands
// of at most DRV_ADVISE_BATCH entries; process off is clear meanwhile.
template <class COMMAND, class ADD, class SEND>
void SendInBatches(std::vector<CDrvVariableRef>& variables, ADD add, SEND send, BOOL& bProcessOff,
                   LPCTSTR pszVerbName = u"<DriverAdvise>", BOOL bReLoad = FALSE) {
  // Unadvise removes mirrors only while process off is clear, so the flag is cleared for the whole
  // run and its former value put back at the end.
  const BOOL bSaved = bProcessOff;
  bProcessOff = FALSE;
  auto pCmd = std::make_unique<COMMAND>();
  pCmd->SetVerbName(pszVerbName);
  pCmd->SetReLoad(bReLoad);
  INT_PTR nEntries = 0;
  for (const CDrvVariableRef& variable : variables) {
    for (LONG n = 0; n < variable.GetRefCount(); ++n) {
      add(*pCmd, variable);
      // A full command goes out at once, even between two advises of the same variable. The rest
      // follows after the loop, and no empty command is sent.
      if (++nEntries < DRV_ADVISE_BATCH) continue;
      send(*pCmd);
      pCmd = std::make_unique<COMMAND>();
      pCmd->SetVerbName(pszVerbName);
      pCmd->SetReLoad(bReLoad);
      nEntries = 0;
    }
  }
  if (nEntries > 0) send(*pCmd);
  bProcessOff = bSaved;
}

}  // namespace

// Repeats each advise as often as the copied count says, so a variable that had count 3 gets three
// entries and reaches 3 again. All of them run under the first client's cookie, whoever advised
// them before.
void CSrvObj::AdviseAgain(std::vector<CDrvVariableRef>& variables, LPCTSTR pszVerbName, BOOL bReLoad) {
  SendInBatches<CDrvCmdAdviseVar>(
      variables, [](CDrvCmdAdviseVar& cmd, const CDrvVariableRef& v) { cmd.Add(new CDrvVariable(v)); },
      [this](CDrvCmdAdviseVar& cmd) { Advise(FirstClientCookie(), &cmd); }, m_bProcessOff, pszVerbName, bReLoad);
}

// Returns copies, so that the caller can walk them without the lock while Unadvise changes the
// map.
std::vector<CDrvVariableRef> CSrvObj::Variables() {
  CSingleLock lock(&m_csVariables, TRUE);
  std::vector<CDrvVariableRef> variables;
  variables.reserve(m_Variables.GetCount());
  m_Variables.ForEach([&](DWORD, const CDrvVariableRef* pVariable) { variables.push_back(*pVariable); });
  return variables;
}

void CSrvObj::UnadviseAll(std::vector<CDrvVariableRef>& variables) {
  SendInBatches<CDrvCmdUnAdviseVar>(
      variables, [](CDrvCmdUnAdviseVar& cmd, const CDrvVariableRef& v) { cmd.GetArrVar().Add(v.GetPvID()); },
      [this](CDrvCmdUnAdviseVar& cmd) { Unadvise(FirstClientCookie(), &cmd); }, m_bProcessOff);
}

BOOL CSrvObj::Configure(CDrvCmdConfig* pCmd) {
  // No configuration dialog on this system: the command answers "not configured".
  pCmd->SetResult(2);
  return FALSE;
}

void CSrvObj::FillTrbInfo(CTrbInfo* pInfo) {
  pInfo->SetUserCommand(false);
  pInfo->SetStatusverarbeitung(true);
  pInfo->SetInternSimul(true);
  pInfo->SetSofwareStartStop(true);
  pInfo->SetIsStop(m_bStopped);
  pInfo->SetIsStart(!m_bStopped);
  pInfo->SetIsMode_Simul(m_bSimulation);
  pInfo->SetIsMode_Hw(!m_bSimulation);
  pInfo->SetProzAb(m_bProcessOff);
  pInfo->SetStructInfo(false);
  // Topology 7 is also the one in which ExecDrvCmd ignores a change between simulation and
  // hardware.
  pInfo->SetNeedVarByStart(m_dwNetTopology == 7);
}

void CSrvObj::FillPrimObjList(CDrvCmdReqPrimObj* pCmd) {
  pCmd->GetData().RemoveAll();
  // PrimObjects hands out a snapshot, so the catalogue lock is not held while the command is
  // filled. Deleted objects and those with data type 0 are left out.
  for (const CDrvPrimObj& obj : PrimObjects())
    if (obj.GetDatatyp() != 0 && !obj.IsDeleted()) pCmd->Add(new CDrvPrimObj(obj));
}

void CSrvObj::SetTypeInfo(CDrvCmdSetTypeInfo* pCmd) {
  delete m_pTypeInfo;
  // Detach passes the type info to this object, which frees it on the next call or in the
  // destructor.
  m_pTypeInfo = pCmd->Detach();
}

void CSrvObj::ExecDrvCmd(CDrvCmd* pCmd) {
  CString text;
  text.Format(u"cmd:%u len:%u", static_cast<UINT>(pCmd->GetDrvCmd()), pCmd->GetLenData());
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Text(DRV_FIELD_MESSAGE, text);
  switch (pCmd->GetDrvCmd()) {
    case CDrvCmd::DRVCMD_STOP:
      // The channel thread is asked for only in hardware mode, here and for the start command.
      Stop(!m_bSimulation);
      break;
    case CDrvCmd::DRVCMD_START:
      Start(!m_bSimulation);
      break;
    case CDrvCmd::DRVCMD_SIMUL:
      if (m_bSimulation || m_dwNetTopology == 7) break;
      Stop(FALSE);
      // The flag changes between Stop and Start because both choose their simulation or hardware
      // routine by it: the old mode must be stopped, the new one started.
      m_bSimulation = TRUE;
      Start(FALSE);
      break;
    case CDrvCmd::DRVCMD_HW:
      if (!m_bSimulation || m_dwNetTopology == 7) break;
      Stop(FALSE);
      m_bSimulation = FALSE;
      // As a rule this is not the first start, so Start withdraws and repeats the advises for the
      // hardware.
      Start(FALSE);
      break;
    case CDrvCmd::DRVCMD_USER: {
      CDrvCmd::CDrvCmdUser user;
      user.SetData(pCmd->GetData(), pCmd->GetLenData());
      OnUserCommand(user.m_strUser);
      break;
    }
    case CDrvCmd::DRVCMD_SETVALUE_ON:
      m_bPokeActive = TRUE;
      break;
    case CDrvCmd::DRVCMD_SETVALUE_OFF:
      m_bPokeActive = FALSE;
      break;
    case CDrvCmd::DRVCMD_NET_TOPOLOGY: {
      CDrvCmd::CDrvCmdNetTopology topology;
      topology.SetData(pCmd->GetData(), pCmd->GetLenData());
      m_dwNetTopology = topology.GetNetTopology();
      CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Number(DRV_FIELD_NETTOP, m_dwNetTopology);
      break;
    }
    case CDrvCmd::DRVCMD_PROJECT_STARTED:
      m_bProjectStarted = TRUE;
      break;
    default:
      break;
  }
}

DWORD CSrvObj::TerminateThreads() {
  if (m_bTerminated) return 0;
  if (m_bSimulation)
    StopSimulation();
  else
    StopHardware();
  return 0;
}

void CSrvObj::SetDriverVariables(CDrvCmdTrbVariablen* pCmd) {
  // Each command replaces the whole map. A null list leaves it empty, and of two variables with
  // the same name the later id wins.
  m_NameMap.clear();
  const QV_CDrvVariableArray* pList = pCmd->GetArrDefVar();
  if (pList == nullptr) return;
  for (INT_PTR i = 0; i < pList->GetSize(); ++i) {
    const CDrvVariable* pVar = (*pList)[i];
    m_NameMap[pVar->GetName()] = pVar->GetPvID();
    CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Variable(*pVar);
  }
}

void CSrvObj::Shutdown() {
  if (m_bTerminated) return;
  // Set before anything is stopped, so that a repeated Shutdown or a later TerminateThreads
  // returns at once.
  m_bTerminated = TRUE;
  if (m_bStopped) return;
  if (m_bSimulation)
    StopSimulation();
  else
    StopHardware();
}

BOOL CSrvObj::AddPrimObj(CDrvPrimObj* pObj, BOOL bOwned) {
  // With bOwned the object belongs to this method from here on, even if the key is taken: it is
  // then deleted on return and FALSE comes back. The caller must not use its pointer after that.
  std::unique_ptr<CDrvPrimObj> owned(bOwned ? pObj : new CDrvPrimObj(*pObj));
  CSingleLock lock(&m_csPrimObjs, TRUE);
  auto& slot = m_PrimObjs[owned->GetKey()];
  if (slot) return FALSE;
  slot = std::move(owned);
  return TRUE;
}

// The object stays owned by the catalogue, so the pointer holds only until RemovePrimObj erases
// that key. PrimObjects gives copies instead.
CDrvPrimObj* CSrvObj::FindPrimObj(DWORD dwKey) {
  CSingleLock lock(&m_csPrimObjs, TRUE);
  auto it = m_PrimObjs.find(dwKey);
  return it == m_PrimObjs.end() ? nullptr : it->second.get();
}

std::vector<CDrvPrimObj> CSrvObj::PrimObjects() {
  CSingleLock lock(&m_csPrimObjs, TRUE);
  std::vector<CDrvPrimObj> objects;
  for (const auto& entry : m_PrimObjs) objects.push_back(*entry.second);
  return objects;
}

void CSrvObj::RemovePrimObj(DWORD dwKey) {
  CSingleLock lock(&m_csPrimObjs, TRUE);
  m_PrimObjs.erase(dwKey);
  // Counts every call, also one whose key was not in the catalogue.
  ++m_nCatalogueChanges;
}

CDrvVariableRef* CSrvObj::FindVariable(DWORD dwPvID) {
  CSingleLock lock(&m_csVariables, TRUE);
  // The lock covers the search only. The mirror still belongs to the map, and an Unadvise that
  // brings its count to 0 can remove it.
  return m_Variables.Find(dwPvID);
}

CAddressInfo* CSrvObj::CloneAddressInfo(const CAddressInfo* pAddress) {
  return pAddress ? pAddress->GetDuplicate() : nullptr;
}

CDrvVariableRef* CSrvObj::CreateVariable(const CDrvVariable& variable) {
  return new CDrvVariableRef(variable, CloneAddressInfo(variable.GetAddressInfo()));
}

CDrvVariableRef* CSrvObj::AdoptVariable(CDrvVariable&& variable) {
  // The smart pointer frees the new mirror if making the address form throws.
  std::unique_ptr<CDrvVariableRef> pVariable(new CDrvVariableRef(std::move(variable)));
  TakeAddressForm(pVariable.get());
  return pVariable.release();
}

// Makes a mirror out of an entry of an owning list. An entry that is already exactly a
// CDrvVariableRef becomes the mirror itself, with no new allocation; an entry of another class is
// moved into a new one.
CDrvVariableRef* CSrvObj::TakeListed(QV_CDrvVariableArray& variables, INT_PTR nIndex) {
  CDrvVariable* pListed = variables[nIndex];
  if (pListed->GetRuntimeClass() != RUNTIME_CLASS(CDrvVariableRef)) return AdoptVariable(std::move(*pListed));
  // The list keeps the mirror until the driver's address form is made.
  TakeAddressForm(static_cast<CDrvVariableRef*>(pListed));
  // Clears the slot, so that the owning list does not delete the mirror when AdviseVariables
  // empties it.
  variables.SetAt(nIndex, nullptr);
  return static_cast<CDrvVariableRef*>(pListed);
}

CDrvVariableRef* CSrvObj::TakeAddressForm(CDrvVariableRef* pVariable) {
  // An own form replaces the taken description, which then goes.
  pVariable->SetAddressInfo(AdoptAddressInfo(pVariable->GetAddressInfo()));
  return pVariable;
}

BOOL CSrvObj::GetVariableName(DWORD dwPvID, CString& strName) {
  CSingleLock lock(&m_csVariables, TRUE);
  const CDrvVariableRef* pVariable = m_Variables.Find(dwPvID);
  if (pVariable == nullptr) return FALSE;
  // Copied under the lock, so the name outlives the mirror. For an unknown id strName is left
  // unchanged.
  strName = pVariable->GetName();
  return TRUE;
}

BOOL CSrvObj::GetErrorText(CString& strText, DWORD dwCode) {
  // Only the low byte counts: 0x105 is looked up and printed as 5.
  const BYTE byCode = static_cast<BYTE>(dwCode);
  CDrvKitApp* pApp = GetDrvKitApp();
  const HINSTANCE hModule = pApp ? pApp->m_hInstance : nullptr;
  const UINT nLanguage = pApp ? static_cast<UINT>(pApp->GetLanguageIndex()) : 0;
  char16_t buffer[256] = {};
  // Each language has a block of 256 ids, one for each byte value. Code 5 in language 1 is 20016 +
  // 256 + 5 = 20277; if that is missing, the general text 20256 is used and the result is FALSE,
  // though strText is still filled.
  const bool bOwn = LoadString(hModule, kErrorTextBase + kLanguageBlock * nLanguage + byCode, buffer, 256) > 0;
  if (!bOwn) LoadString(hModule, kErrorTextFallback + kLanguageBlock * nLanguage, buffer, 256);
  strText.Format(u"DrvError: %u %s", static_cast<UINT>(byCode), buffer);
  return bOwn;
}

CString CSrvObj::GetDriverModeText(DWORD dwMode) {
  if (dwMode > DRV_RUN_PROGRAMMED) return CString();
  CDrvKitApp* pApp = GetDrvKitApp();
  char16_t buffer[256] = {};
  // The mode texts have consecutive ids, so the mode is simply added; the check above keeps it
  // within them.
  LoadString(pApp ? pApp->m_hInstance : nullptr, IDS_DRVKIT_DRIVER_MODE + dwMode, buffer, 256);
  return buffer;
}

DWORD CSrvObj::GetUpdateTime() const { return m_bGlobalUpdate ? m_dwGlobalUpdateTime : 100; }

DWORD CSrvObj::GetFastestUpdateTime() const {
  // The last class in use has the shortest time: a count of 3 reads index 2. A count of 0 reads
  // index 0 instead of going below the array.
  return static_cast<DWORD>(m_dPrioUpdateTime[std::max<int>(m_byPrioCount, 1) - 1]);
}

BOOL CSrvObj::MarkFirstStart() {
  BOOL bExpected = FALSE;
  // The atomic exchange gives TRUE to exactly one caller, even if several threads arrive together.
  return m_bFirstStartDone.compare_exchange_strong(bExpected, TRUE);
}

void CSrvObj::Start(BOOL bChannelThread) {
  const BOOL bFirst = MarkFirstStart();
  if (!m_bStopped) return;
  if (m_bSimulation) {
    StartSimulation();
  } else if (bFirst) {
    StartHardware();
  } else {
    // The copies are taken before the withdrawal because they keep the counts that AdviseAll
    // needs. AdviseVariables marks the first start too, so hardware started after an advise comes
    // this way.
    std::vector<CDrvVariableRef> variables = Variables();
    UnadviseAll(variables);
    StartHardware();
    // Cleared before the advises are repeated, so that they meet a driver that counts as running.
    m_bStopped = FALSE;
    AdviseAll(variables);
  }
  m_bStopped = FALSE;
  if (bChannelThread) StartChannelThread();
  if (bFirst) StartSendThread();
}

void CSrvObj::Stop(BOOL bChannelThread) {
  if (m_bStopped) return;
  // Set before the threads are stopped; a second Stop returns at the check above.
  m_bStopped = TRUE;
  if (m_bSimulation)
    StopSimulation();
  else
    StopHardware();
  if (bChannelThread) StartChannelThread();
}

void CSrvObj::UpdatePass() {
  // A call during a running pass, also one made from within it, only leaves a request and does not
  // wait for the locks.
  if (m_bInUpdatePass) {
    m_bUpdateRequested = TRUE;
    return;
  }
  // The channel state before the module lock, in every thread, so that no two passes meet
  // the locks in opposite order.
  CSingleLock channels(&m_csChannels, TRUE);
  CSingleLock module(&ModuleUpdateLock(), TRUE);
  BOOL bExpected = FALSE;
  if (!m_bInUpdatePass.compare_exchange_strong(bExpected, TRUE)) {
    m_bUpdateRequested = TRUE;
    return;
  }
  do {
    // Cleared before the sending, so that a request made during the three steps brings another
    // round.
    m_bUpdateRequested = FALSE;
    SendQueuedValues();
    SendChangedValues();
    SendNewAdvises();
  } while (m_bUpdateRequested);
  m_bInUpdatePass = FALSE;
}

void CSrvObj::GetProjectIniPath(CString& strPath) const {
  // A nonzero m_lRT selects the project file below RT\FILES, zero the one directly below the
  // project path.
  strPath = QV_FileSystem::AppendWildcard(m_strPrjPath, m_lRT ? u"\\RT\\FILES\\vynOr\\system\\Project.INI"
                                                               : u"\\vynOr\\system\\Project.INI");
}

void CSrvObj::GetDataFilePath(CString& strPath, LPCTSTR pszFile) const {
  strPath = QV_FileSystem::AppendWildcard(m_strDataPath, pszFile);
}

void CSrvObj::ReportDriverException(const CException* pException, LPCTSTR pszThread) const {
  CString text;
  text.Format(u"Driver:%s %s", m_strAppName.GetString(), pszThread);
  qv_ReportException(pException, text, FALSE);
}

void CSrvObj::SetErrorState(BYTE byCode, ULONGLONG ullTime) {
  m_byErrorCode = byCode;
  m_ullErrorTime = ullTime;
  // Raised after the code and time it announces, and also when the code is the same as before.
  m_bErrorChanged = TRUE;
}
