// The start of a driver's plug-in: registration, connection, the initialisation command and
// the driver information; the generic driver commands and the stop.
#include "platform/kernel.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/DrvCmdGeneric.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_SysOpRegistry.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TreiberTexts.h"
#include "vynor/Treiber/TrbNet.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr LPCWSTR kDriverFolder = u"\\vynor\\custom\\drivers";

typedef HRESULT (*PFN_GETCLASSCLSID)(CLSID* pClsid);

BOOL IsRunTime() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

void ShowLoadFailure(const CString& strLibrary) {
  // Fetched before anything else, since loading the text or formatting it could overwrite the
  // thread's last error.
  const DWORD dwError = GetLastError();
  CString strReason, strText;
  strReason.LoadString(IDS_TRB_MODULE_NOT_LOADED);
  strText.Format(u"%s: %s\r\n(Last Error = 0x%08x)", static_cast<LPCWSTR>(strLibrary), static_cast<LPCWSTR>(strReason),
                 dwError);
  QV_MessageBox(nullptr, strText, MB_OK);
}

}  // namespace

// Finds the plug-in's class id by loading its library, and registers the library on the way. Both
// exports must be present before anything is registered. On failure clsid keeps its old value, and
// only a failed load shows a message.
BOOL CTrb::RegisterPlugin(CLSID& clsid) {
  const CString strLibrary = m_strFileName + u".dll";
  HMODULE hLibrary = LoadLibrary(strLibrary);
  if (hLibrary == nullptr) {
    ShowLoadFailure(strLibrary);
    return FALSE;
  }
  auto pfnGetClass = reinterpret_cast<PFN_GETCLASSCLSID>(
      reinterpret_cast<void (*)()>(GetProcAddress(hLibrary, "DllvynOrGetClassCLSID")));
  if (GetProcAddress(hLibrary, "DllRegisterServer") == nullptr || pfnGetClass == nullptr) {
    FreeLibrary(hLibrary);
    return FALSE;
  }
  CAF_RegSrv().RegSrv32(strLibrary);
  CLSID found{};
  const HRESULT hr = pfnGetClass(&found);
  // Released before the result is tested, so the failing path gives the library back as well.
  FreeLibrary(hLibrary);
  if (hr != S_OK) return FALSE;
  clsid = found;
  return TRUE;
}

void CTrb::GetDriverFolder(CString& strPath) const {
  strPath.Empty();
  if (GetProjekt() != nullptr) GetProjekt()->MakeFilePath(strPath, kDriverFolder, nullptr);
}

void CTrb::GetDriverFilePath(const CString& strFile, CString& strPath) const {
  strPath.Empty();
  if (GetProjekt() != nullptr) GetProjekt()->MakeFilePath(strPath, kDriverFolder, strFile);
}

// The simulation project used by StartDriver and ReloadDriver when m_strSimulName is empty.
void CTrb::GetSimulProject(CString& strPath) const {
  CString strFolder;
  if (GetProjekt() != nullptr) GetProjekt()->MakeFilePathNoRT(strFolder, kDriverFolder, nullptr);
  strPath = QV_FileSystem::AppendWildcard(strFolder, CString());
}

// Outside the runtime the value is 0, without a network 1. The order of the tests matters: a
// server gets 2 with the state flag and 4 without, a standby server 3 or 5. For a computer that is
// neither, the state flag plays no part and the net flag decides between 7 and 6.
DWORD CTrb::GetNetTopology() const {
  if (!IsRunTime()) return 0;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr || !pProjekt->HasNetwork()) return 1;
  const BOOL bStateFlag = pProjekt->IsNetStateFlagSet();
  if (bStateFlag && pProjekt->IsServer()) return 2;
  if (bStateFlag && pProjekt->IsStandbyServer()) return 3;
  if (pProjekt->IsServer()) return 4;
  if (pProjekt->IsStandbyServer()) return 5;
  if (pProjekt->IsNetFlagSet()) return 7;
  return 6;
}

// Registers and connects the plug-in unless that has been done, then sends the init command and
// fetches the driver information. A driver that is already connected gets just the last two steps,
// so a repeated start does not load the library again.
BOOL CTrb::StartDriver(CCmdDrv::RUN_STATEs runState) {
  if (!IsConnected()) {
    CLSID clsid{};
    if (!RegisterPlugin(clsid)) return FALSE;
    CreateAdviseSink();
    if (m_pAdviseSink->Connect(clsid, nullptr)) {
      IDriverServer* pInterface = m_pAdviseSink->GetDriverInterface();
      m_pDriverInterface = pInterface;
      pInterface->Release();  // the sink holds the reference
    }
  }
  CString strRTDataPath;
  auto* pProjektRT = dynamic_cast<CProjektRT*>(GetProjekt());
  CVerbindungsListe* pListe = IsRunTime() && pProjektRT != nullptr ? pProjektRT->GetVerbindungsListe() : nullptr;
  if (IsRunTime()) CProjektRT::GetDataPath(pProjektRT, FALSE, strRTDataPath, FALSE);
  if (pListe != nullptr) pListe->AddStandbyDriver(m_dwDriverId);

  CString strDriverFolder, strSimulProject = m_strSimulName;
  GetDriverFolder(strDriverFolder);
  if (strSimulProject.IsEmpty()) GetSimulProject(strSimulProject);
  CProjekt* pProjekt = GetProjekt();
  CDrvInit init(ProjektVersion(), CString(), strRTDataPath, pProjekt ? pProjekt->GetName() : u"",
                pProjekt ? pProjekt->GetPath() : u"", m_strName, strDriverFolder, m_configuration, IsRunTime() ? 1 : 0,
                runState, strSimulProject, m_wSimulPort, m_wSimulEvPort, m_dwDriverId,
                static_cast<CDrvInit::DRV_NET_TOPOLOGY>(GetNetTopology()), c_toolsNetModulTimeout());
  // A failed connection is not reported on its own; it falls to this command to decide. On failure
  // the driver is stopped again, on success the start still counts only if the information can be
  // fetched.
  BOOL bResult = ExecCmd(init);
  if (!bResult)
    StopDriver();
  else
    bResult = UpdateDriverInfo();
  // A plug-in that starts deferred announces its start itself; every other is started now.
  const BOOL bDeferred = bResult && m_pTrbInfo != nullptr && m_pTrbInfo->GetDeferredStart();
  // A failed start is forgotten too, because bDeferred can be true only after a success.
  if (pListe != nullptr && !bDeferred) pListe->ForgetDriverStart(m_dwDriverId);
  return bResult;
}

// With an object in pInfo the answer is copied into it; with null the caller receives a new object
// and owns it. On failure pInfo is left as it was.
BOOL CTrb::RequestDriverInfo(CTrbInfo*& pInfo) {
  if (IsNetClient()) return FALSE;
  CDrvCmdTrbInfo cmd;
  if (!ExecCmd(cmd)) return FALSE;
  if (pInfo != nullptr)
    *pInfo = *cmd.GetTrbInfo();
  else
    pInfo = cmd.DetachTrbInfo();
  return TRUE;
}

BOOL CTrb::UpdateDriverInfo() {
  // The raw pointer is lent to RequestDriverInfo and then taken back, so existing information is
  // refreshed in place and survives a failed request. While the command runs, m_pTrbInfo is null.
  CTrbInfo* pInfo = m_pTrbInfo.release();
  const BOOL bResult = RequestDriverInfo(pInfo);
  m_pTrbInfo.reset(pInfo);
  if (bResult) UpdateDriverFileTimes();
  return bResult;
}

BOOL CTrb::ExecDrvCmd(CDrvCmd& cmd) {
  const BOOL bResult = ExecCmd(cmd);
  // Without information there is no state to record and nothing to send to the clients.
  if (m_pTrbInfo == nullptr) return bResult;
  // Changes one pair of flags and leaves the other alone. DRVCMD_SIMUL passes (false, false, true,
  // false): the simulation flag is set and the hardware flag cleared, while start and stop keep
  // their values.
  const auto record = [this](bool bStart, bool bStop, bool bSimul, bool bHw) {
    if (bStart || bStop) {
      m_pTrbInfo->SetIsStart(bStart);
      m_pTrbInfo->SetIsStop(bStop);
    } else {
      m_pTrbInfo->SetIsMode_Simul(bSimul);
      m_pTrbInfo->SetIsMode_Hw(bHw);
    }
  };
  switch (cmd.GetDrvCmd()) {
    case CDrvCmd::DRVCMD_STOP:
      if (bResult) record(false, true, false, false);
      break;
    case CDrvCmd::DRVCMD_START:
      if (bResult) record(true, false, false, false);
      break;
    case CDrvCmd::DRVCMD_SIMUL:
      if (bResult) record(false, false, true, false);
      break;
    case CDrvCmd::DRVCMD_HW:
      if (bResult) record(false, false, false, true);
      break;
    // Other commands change none of the recorded flags, so the clients are not told.
    default:
      return bResult;
  }
  // Also after a failed command: the clients see the state the driver holds.
  TellClientsTrbInfo();
  return bResult;
}

// A server's clients see its driver's new state.
void CTrb::TellClientsTrbInfo() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // Only a server sends; on a client the message would have no receiver to serve.
  if (pProjekt == nullptr || m_pTrbInfo == nullptr || !pProjekt->IsNetServer()) return;
  QV_CLiefereTreiberInfo message(pProjekt, *m_pTrbInfo, m_dwDriverId);
  pProjekt->SendeNachRolle(NETMODULE_DRIVERREQUESTS, &message, 1, 0);
}

BOOL CTrb::PokeValues(CDrvCmdPokeValue& cmd) {
  if (cmd.GetData().IsEmpty()) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (CSysMathGlobal* pSysMath = pProjekt != nullptr ? pProjekt->GetSysMath() : nullptr) {
    const CSysMathEntry& sysMath = GetProjektModules().sysMath;
    // The math and the internal driver may decline the values, which then go on to ExecCmd. The
    // system driver never gets that far: its result is final, and FALSE if the module has no
    // function for it.
    if (IsMathDriver() && sysMath.pfnIsPokeForMa && sysMath.pfnIsPokeForMa(*pSysMath, cmd)) return TRUE;
    if (IsSystemDriver()) return sysMath.pfnPokeForSy && sysMath.pfnPokeForSy(*pSysMath, cmd);
    if (IsInternalDriver() && sysMath.pfnIsPokeForIn && sysMath.pfnIsPokeForIn(*pSysMath, cmd)) return TRUE;
  }
  return ExecCmd(cmd);
}

// In the runtime only external drivers are started here; outside it the kind is not tested. A
// network client is refused in both cases.
BOOL CTrb::StartLocal(CCmdDrv::RUN_STATEs runState) {
  if (IsRunTime() && !IsExternalKind()) return FALSE;
  // A client's drivers run on its server, which the network asks for their information.
  if (IsNetClient()) return FALSE;
  return StartDriver(runState);
}

BOOL CTrb::ExecCmdLocal(CCmdDrv& cmd) {
  if (!IsExternalKind()) return FALSE;
  // Being a network client counts only in the runtime, unlike in StartLocal.
  if (IsRunTime() && IsNetClient()) return FALSE;
  return ExecCmd(cmd);
}

// On a client TRUE means that the server was asked, not that the driver runs; the information
// arrives later through QV_CLiefereTreiberInfo. Elsewhere each step needs the success of the one
// before, and the image is loaded last, after the plug-in has its types and variables.
BOOL CTrb::Start(CCmdDrv::RUN_STATEs runState) {
  // A client's drivers run on its server, which tells it their information.
  if (IsRunTime() && IsExternalKind() && IsNetClient()) {
    // The cast is unchecked and needs IsNetClient to hold only for a runtime project.
    auto* pProjekt = static_cast<CProjektRT*>(GetProjekt());
    QV_CHoleTreiberInfo request(pProjekt, m_dwDriverId);
    return pProjekt->SendeAnServer(NETMODULE_DRIVERREQUESTS, &request, 1, TRUE, 0);
  }
  BOOL bResult = StartLocal(runState);
  if (bResult && m_pTrbInfo != nullptr && m_pTrbInfo->GetNeedTypeInfo()) bResult = SendTypeInfo();
  if (bResult && m_pTrbInfo != nullptr && m_pTrbInfo->GetNeedVarByStart()) bResult = SendVariableList();
  if (bResult) LoadImage();
  return bResult;
}

BOOL CTrb::SendTypeInfo() {
  // Nothing to send counts as success, so Start goes on with the variables.
  if (m_pTrbInfo == nullptr || !m_pTrbInfo->GetNeedTypeInfo() || m_pTypeInfo == nullptr) return TRUE;
  // The command gets a bare pointer; the type information still belongs to m_pTypeInfo.
  CDrvCmdSetTypeInfo cmd(m_pTypeInfo.get(), false);
  return ExecCmd(cmd);
}

BOOL CTrb::SendVariableList() {
  QV_CDrvVariableArray variables(true);
  // Size 0 with the number of variables as growth step: 500 variables need one allocation and not
  // a series of them.
  variables.SetSize(0, m_variables.GetCount());
  ForEachAssoc(m_variables, [&](DWORD, CVariableRT* pVariable) {
    if (pVariable != nullptr) variables.Add(MakeDrvVariable(*pVariable));
  });
  CDrvCmdTrbVariablen cmd(variables);
  return ExecCmd(cmd);
}

// Sends the changes to a running plug-in in a single command. A null map is left out, and so are
// null variables inside a map. The command goes out even if nothing was filled in.
BOOL CTrb::ReloadDriver(BOOL bNewSettings, BOOL bNewTypes, const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pChanged,
                        const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pDeleted,
                        const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pNew, const CStringList& changedFiles) {
  CDrvCmdReLoad cmd;
  if (bNewSettings) {
    cmd.SetNewSettings(true);
    cmd.Text1() = m_strName;
    cmd.GetDrvCfg().Assign(&m_configuration);
    cmd.Text2() = m_strSimulName;
    // The same fallback as in StartDriver, so start and reload name the same simulation project.
    if (cmd.Text2().IsEmpty()) GetSimulProject(cmd.Text2());
    cmd.SetPort1(m_wSimulPort);
    cmd.SetPort2(m_wSimulEvPort);
    cmd.SetTimeout(c_toolsNetModulTimeout());
  }
  // New types are included only if there is type information; otherwise the command goes without
  // them.
  if (bNewTypes && m_pTypeInfo != nullptr) cmd.SetDrvTypen(m_pTypeInfo.get(), false);
  // The command's lists in their order: changed, deleted, new.
  const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* lists[] = {pChanged, pDeleted, pNew};
  for (int i = 0; i < 3; ++i) {
    if (lists[i] == nullptr) continue;
    ForEachAssoc(*lists[i], [&](DWORD, CVariableRT* pVariable) {
      if (pVariable != nullptr) cmd.GetList(i).Add(MakeDrvVariable(*pVariable));
    });
  }
  for (POSITION pos = changedFiles.GetHeadPosition(); pos != nullptr;) cmd.GetTexts().Add(changedFiles.GetNext(pos));
  return ExecCmd(cmd);
}

// The description is newly allocated and passes to the caller, here the arrays that collect it.
CDrvVariable* CTrb::MakeDrvVariable(const CVariableRT& variable) const {
  auto* pDrvVariable = new CDrvVariable;
  FillDrvVariable(variable, *pDrvVariable);
  return pDrvVariable;
}

void CTrb::FillDrvVariable(const CVariableRT& variable, CDrvVariable& description) const {
  // RequestAtPlugin makes the same choice between tag name and name. The two must agree, or the
  // plug-in would be asked for values under a name it was not given.
  const bool bTagName = m_pTrbInfo != nullptr && m_pTrbInfo->GetTagNrAsName();
  description.SetName(bTagName ? variable.GetTagname() : variable.GetName());
  description.SetPvID(variable.GetId());
  description.SetKanalTyp(variable.GetIdDriverTyp());
  description.SetDatenart(variable.GetDataType());
  description.SetRHystMinus(variable.GetHystNeg());
  description.SetRHystPlus(variable.GetHystPos());
  description.SetUpdatePrioritaet(variable.GetUpdatePriority());
  description.SetArrSize(variable.GetArraySizeOld());
  description.SetAddressInfo(variable.GetAddressInfo());
  description.SetKdaAktiv(variable.GetFlag(VARPAR_IS_KDA_ACTIV) != 0);
  // Two flags packed into one byte: bit 0 is the normal state, bit 1 whether it is active. State
  // set and active gives 3, active with the state clear gives 2.
  description.SetNormalZustand(static_cast<BYTE>((variable.GetFlag(VARPAR_NORMAL_STATE) ? 1 : 0) |
                                                 (variable.GetFlag(VARPAR_NORMAL_STATE_ACTIVE) ? 2 : 0)));
  description.SetRErsatzWert(variable.GetAlternateValue());
  description.SetErsatzwertString(variable.GetAlternateValueString());
}
