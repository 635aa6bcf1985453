// The reload of a running driver: the driver object is asked whether it takes the changes as
// it runs; if not, it is rebuilt from scratch with its values, names and advised variables.
#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/DrvLog.h"
#include "DrvKit32/DrvReloadKeep.h"
#include "DrvKit32/TreiberObj.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

namespace {

// The reload command's variable lists, as the runtime fills them.
enum RELOAD_LISTs { RELOAD_MODIFIED = 0, RELOAD_DELETED = 1, RELOAD_NEW = 2 };

void LogCheck(LPCTSTR pszCheck, BOOL bAnswer) {
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Text(1037, pszCheck).Number(1035, bAnswer ? 1 : 0);
}

// The init command's mode that keeps the driver's run mode across the rebuild.
CCmdDrv::RUN_STATEs ReloadMode(CSrvObj& driver) {
  const DRV_MODES cfgMode = driver.GetConfiguration() ? driver.GetConfiguration()->GetTreiberMode() : DRV_MODE_HW;
  if (driver.IsSimulation() && cfgMode == DRV_MODE_HW) {
    if (driver.GetDriverMode() == DRV_RUN_COUNTING) return CCmdDrv::RUN_STATE_16;
    if (driver.GetDriverMode() == DRV_RUN_STATIC) return CCmdDrv::RUN_STATE_8;
    return CCmdDrv::RUN_STATE_17;
  }
  if (!driver.IsSimulation() && cfgMode != DRV_MODE_HW) return CCmdDrv::RUN_STATE_17;
  return CCmdDrv::RUN_STATE_DEFAULT;
}

}  // namespace

BOOL CDrvKitApp::ReloadDriver(CDrvCmdReLoad* pCmd) {
  if (m_pDriver == nullptr) return FALSE;
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__);
  if (CanHotReload(pCmd) && HotReload(pCmd)) return TRUE;
  return FullReload(pCmd);
}

BOOL CDrvKitApp::HotReload(CDrvCmdReLoad*) {
  CSingleLock lock(&m_pDriver->CycleLock(), TRUE);
  return TRUE;
}

BOOL CDrvKitApp::CanHotReload(CDrvCmdReLoad* pCmd) {
  CTreiberObj& driver = *m_pDriver;
  BOOL bOk = TRUE;
  if (pCmd->GetNewSettings()) {
    CDrvCfg* pCfg = nullptr;
    pCmd->GetDrvCfg().SeekToBegin();
    if (driver.LoadConfiguration(pCmd->GetDrvCfg(), pCfg)) {
      bOk = driver.CanHotReloadDrvCfgEx(pCfg, pCmd->Text1(), pCmd->Text2(), pCmd->GetPort1(), pCmd->GetPort2());
      LogCheck(u"SrvObjCanHotReloadDrvCfgEx", bOk);
    }
    delete pCfg;
  }
  if (bOk && pCmd->GetDrvTypen()) LogCheck(u"SrvObjCanHotReloadTypes", bOk = driver.CanHotReloadTypes(pCmd->GetDrvTypen()));
  if (bOk && pCmd->GetList(RELOAD_DELETED).GetSize())
    LogCheck(u"SrvObjCanHotReloadDelVar", bOk = driver.CanHotReloadDelVar(pCmd->GetList(RELOAD_DELETED)));
  if (bOk && pCmd->GetList(RELOAD_NEW).GetSize())
    LogCheck(u"SrvObjCanHotReloadNewVar", bOk = driver.CanHotReloadNewVar(pCmd->GetList(RELOAD_NEW)));
  if (bOk && pCmd->GetList(RELOAD_MODIFIED).GetSize())
    LogCheck(u"SrvObjCanHotReloadModVar", bOk = driver.CanHotReloadModVar(pCmd->GetList(RELOAD_MODIFIED)));
  if (bOk && pCmd->GetTexts().GetSize())
    LogCheck(u"SrvObjCanHotReloadModFiles", bOk = driver.CanHotReloadModFiles(pCmd->GetTexts()));
  return bOk;
}

BOOL CDrvKitApp::FullReload(CDrvCmdReLoad* pCmd) {
  CTreiberObj& old = *m_pDriver;
  CDrvReloadKeep keep(old.Variables(), old.GetNameMap());
  CTrbInfo info;
  old.FillTrbInfo(&info);
  const CString strPrjName = old.GetProjectName();
  const CString strPrjPath = old.GetProjectPath();
  const CString strDataPath = old.GetDataPath();
  const CString strRTDataPath = old.GetRTDataPath();
  const WORD wVersion = old.GetProjektVersion();
  const DWORD dwDrvID = old.GetDrvID();
  const auto topology = static_cast<CDrvInit::DRV_NET_TOPOLOGY>(old.GetNetTopology());
  const CCmdDrv::RUN_STATEs mode = ReloadMode(old);
  if (!pCmd->GetNewSettings()) {
    pCmd->GetDrvCfg().SetLength(0);
    old.StoreConfiguration(pCmd->GetDrvCfg(), DRVCFG_DATE_ALL);
    pCmd->Text1() = old.GetTopic();
    pCmd->Text2() = old.GetSimulProject();
    pCmd->SetPort1(old.GetSimulPort());
    pCmd->SetPort2(old.GetSimulEvPort());
    pCmd->SetTimeout(old.GetImageAlignTimeout());
  }
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, wVersion);
  std::unique_ptr<CObject> types;
  if (pCmd->GetDrvTypen() == nullptr && old.GetTypeInfo()) types.reset(c_funktionKopiereObject(old.GetTypeInfo(), &context));
  QV_CMemFile image(1024);
  old.SaveImage(nullptr, image, 3);

  // Each list in its order: deleted, modified, then new variables.
  using Handler = void (CDrvKitApp::*)(const CDrvVariable&, const CTrbInfo&, CDrvReloadKeep&);
  const std::pair<int, Handler> lists[] = {{RELOAD_DELETED, &CDrvKitApp::OnReloadDeletedVariable},
                                           {RELOAD_MODIFIED, &CDrvKitApp::OnReloadModifiedVariable},
                                           {RELOAD_NEW, &CDrvKitApp::OnReloadNewVariable}};
  for (const auto& [nList, handler] : lists) {
    QV_CDrvVariableArray& list = pCmd->GetList(nList);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      CDrvVariable& variable = *list[i];
      variable.SetAddressInfo(old.CloneAddressInfo(variable.GetAddressInfo()));
      (this->*handler)(variable, info, keep);
    }
  }

  const DWORD dwState = old.BeforeReload(0);
  RecreateDriverObject();
  CTreiberObj& driver = *m_pDriver;
  CDrvInit init(wVersion, u"\\", strRTDataPath, strPrjName, strPrjPath, pCmd->Text1(), strDataPath, pCmd->GetDrvCfg(),
                1, mode, pCmd->Text2(), pCmd->GetPort1(), pCmd->GetPort2(), dwDrvID, topology, pCmd->GetTimeout());
  init.SetReLoad(true);
  driver.OnInit(&init);
  if (info.GetIsStop()) driver.Stop(FALSE);
  QV_CDrvTypeInfo* pTypes = pCmd->GetDrvTypen();
  if (pTypes)
    pCmd->SetDrvTypen(pTypes, false);  // the new driver takes the command's table over
  else
    pTypes = dynamic_cast<QV_CDrvTypeInfo*>(types.release());
  if (pTypes) {
    CDrvCmdSetTypeInfo typeCmd(pTypes, true);
    typeCmd.SetReLoad(true);
    driver.SetTypeInfo(&typeCmd);
  }
  driver.SetNameMap(keep.TakeNames());
  image.SeekToBegin();
  driver.LoadImage(image, 3);
  driver.ApplyVariableChanges(pCmd->GetList(RELOAD_DELETED), pCmd->GetList(RELOAD_MODIFIED), pCmd->GetList(RELOAD_NEW));
  driver.AfterReload(dwState);
  std::vector<CDrvVariableRef> variables = keep.TakeVariables();
  driver.AdviseAgain(variables, u"<ReLoad>", TRUE);
  return TRUE;
}

void CDrvKitApp::OnReloadDeletedVariable(const CDrvVariable& variable, const CTrbInfo&, CDrvReloadKeep& keep) {
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Variable(variable);
  keep.RemoveVariable(variable.GetPvID());
  keep.RemoveName(variable.GetName());
}

void CDrvKitApp::OnReloadModifiedVariable(const CDrvVariable& variable, const CTrbInfo& info, CDrvReloadKeep& keep) {
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Variable(variable);
  if (CDrvVariableRef* pKept = keep.FindVariable(variable.GetPvID())) {
    const LONG lCount = pKept->GetRefCount();
    pKept->Assign(variable);
    pKept->SetRefCount(lCount);
  }
  if (info.GetNeedVarByStart()) keep.Rename(variable.GetName(), variable.GetPvID());
}

void CDrvKitApp::OnReloadNewVariable(const CDrvVariable& variable, const CTrbInfo& info, CDrvReloadKeep& keep) {
  CDrvLogRecord(DRV_LOG_TRACE, __LINE__).Variable(variable);
  if (info.GetNeedVarByStart()) keep.SetName(variable.GetName(), variable.GetPvID());
}

BOOL CDrvKitApp::RecreateDriverObject() {
  CDriverServer* pServer = nullptr;
  if (m_pDriver) {
    m_pDriver->StopDriver();
    pServer = m_pDriver->GetServer();
    DeleteDriverObject();
  }
  SetDriverObject(CreateDriverObject(), TRUE);
  if (m_pDriver && pServer) m_pDriver->OnServerCreated(pServer);
  return TRUE;
}
