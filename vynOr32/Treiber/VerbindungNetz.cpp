// The connection list on the runtime network: network modules 1 (connection messages and the
// role changes), 6 (value writes of clients and the standby) and 7 (driver requests), the
// server-side connections of the clients, and the standby's take-over with the replay of its
// buffered values.
#include <unordered_map>
#include <vector>

#include "VerbindLog.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/TrbNet.h"
#include "vynor/Treiber/TreiberTexts.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/ZeitFkt/ZeitFkt.h"

namespace {

constexpr int kReplayPasses = 5;

// A value's time stamp orders the values of its variable: milliseconds since 1970.
ULONGLONG StampOf(const W& value) {
  return static_cast<ULONGLONG>(value.GetTimeSek()) * 1000 + value.GetTimeMilliSek();
}

// The replay's memory of what each variable holds: a buffered value not newer than that was
// applied already (the server's value, or one an earlier pass or replay brought) and leaves the
// pass, so that a take-over applies every value once, to the variables and to the history. A
// value without time stamp carries no order and stays.
class CAppliedStamps {
 public:
  // The manager is asked anew at each pass, as the pump between two passes may reload it.
  void DropApplied(SL& pass, const CVarVerw* pVerw) {
    for (POSITION pos = pass.GetHeadPosition(); pos != nullptr;) {
      const POSITION current = pos;
      auto* pValue = static_cast<WS*>(pass.GetNext(pos));
      if (pValue->GetTimeSek() == 0 || IsNew(*pValue, pVerw)) continue;
      pass.RemoveAt(current);
      delete pValue;
    }
  }

 private:
  BOOL IsNew(const WS& value, const CVarVerw* pVerw) {
    const DWORD dwKanal = value.GetKanalNummer();
    auto it = m_stamps.find(dwKanal);
    if (it == m_stamps.end()) {
      const CVariableRT* pVariable = pVerw != nullptr ? pVerw->FindVariableRT(dwKanal) : nullptr;
      it = m_stamps.emplace(dwKanal, pVariable != nullptr ? StampOf(pVariable->GetStoredValue()) : 0).first;
    }
    const ULONGLONG ullStamp = StampOf(value);
    if (ullStamp <= it->second) return FALSE;
    it->second = ullStamp;
    return TRUE;
  }

  std::unordered_map<DWORD, ULONGLONG> m_stamps;
};

CVerbindungsListe& ListeOf(void* pOwner) { return *static_cast<CVerbindungsListe*>(pOwner); }

// Module 1.
int ConnectionsServer(void* pOwner, CObject* pMessage, int&) { return ListeOf(pOwner).OnNetMessageSrv(pMessage); }
int ConnectionsClient(void* pOwner, CObject* pMessage, int&) { return ListeOf(pOwner).OnNetMessageCli(pMessage); }
int ConnectionsStandby(void*, CObject*, int&) { return TRUE; }
int StatusServer(void* pOwner, QV_CNetStatus& status) { return ListeOf(pOwner).OnNetStatusSrv(status); }
int StatusClient(void* pOwner, QV_CNetStatus& status) { return ListeOf(pOwner).OnNetStatusCli(status); }
int StatusStandby(void* pOwner, QV_CNetStatus& status) { return ListeOf(pOwner).OnNetStatusSB(status); }

// Module 6: a client's or the standby's values to write.
int WritesServer(void* pOwner, CObject* pMessage, int&) {
  auto* pValues = dynamic_cast<SL*>(pMessage);
  return pValues != nullptr && WriteValueList(&ListeOf(pOwner), *pValues);
}
int WritesStandby(void* pOwner, CObject* pMessage, int&) {
  auto* pValues = dynamic_cast<SL*>(pMessage);
  return pValues != nullptr && WriteValuesToDrivers(&ListeOf(pOwner), *pValues);
}

// Module 7: the driver requests act on the project.
int DriverRequest(void* pOwner, CObject* pMessage, int&) {
  auto* pNetSys = dynamic_cast<QV_CNetSys*>(pMessage);
  CProjektRT* pProjekt = ListeOf(pOwner).GetProjekt();
  if (pNetSys == nullptr) return FALSE;
  pNetSys->SetProjekt(pProjekt);
  return pNetSys->Execute(pProjekt);
}

CNetModuleInfo* MakeModule(CVerbindungsListe& liste, DWORD dwModule, const CRuntimeClass* pClass) {
  auto* pInfo = new CNetModuleInfo(dwModule, u"", TRUE, &liste, pClass);
  switch (dwModule) {
    case NETMODULE_CONNECTIONS:
      pInfo->m_pfnServer = ConnectionsServer;
      pInfo->m_pfnClient = ConnectionsClient;
      pInfo->m_pfnStandby = ConnectionsStandby;
      pInfo->m_pfnStatusServer = StatusServer;
      pInfo->m_pfnStatusClient = StatusClient;
      pInfo->m_pfnStatusStandby = StatusStandby;
      break;
    case NETMODULE_NETVARIABLES:
      pInfo->m_pfnServer = WritesServer;
      pInfo->m_pfnStandby = WritesStandby;
      break;
    default:
      pInfo->m_pfnServer = DriverRequest;
      pInfo->m_pfnClient = DriverRequest;
      break;
  }
  return pInfo;
}

void LogStatus(CProjektRT* pProjekt, LPCWSTR pszRole, const QV_CNetStatus& status, int nLine) {
  verbind_log::RecordF(verbind_log::kLevelStatus, nLine, pProjekt, nullptr, u"%s state:%s(%u)", pszRole,
                       QV_CNetStatus::GetNetStatusName(status.GetStatus()), status.GetStatus());
}

}  // namespace

// ---- registration ----

void CVerbindungsListe::RegisterNetModules() {
  if (m_pProjekt == nullptr || !m_pProjekt->HasNetwork()) return;
  const std::pair<DWORD, const CRuntimeClass*> modules[] = {{NETMODULE_CONNECTIONS, RUNTIME_CLASS(QV_CVerbindNet)},
                                                            {NETMODULE_NETVARIABLES, RUNTIME_CLASS(SL)},
                                                            {NETMODULE_DRIVERREQUESTS, RUNTIME_CLASS(QV_CNetSys)}};
  for (const auto& [dwModule, pClass] : modules) {
    CNetModuleInfo* pInfo = MakeModule(*this, dwModule, pClass);
    if (!m_pProjekt->RegisterNetModule(pInfo)) delete pInfo;
  }
  m_bNetRegistered = TRUE;
}

void CVerbindungsListe::UnregisterNetModules() {
  if (!m_bNetRegistered) return;
  m_bNetRegistered = FALSE;
  for (DWORD dwModule : {NETMODULE_CONNECTIONS, NETMODULE_NETVARIABLES, NETMODULE_DRIVERREQUESTS})
    m_pProjekt->UnregisterNetModule(dwModule);
}

// ---- the server's connections of the clients ----

CVerbindung* CVerbindungsListe::GetNetVerbindung(BYTE byKind, LPCWSTR pszKey, LPCWSTR pszComputer) {
  {
    CSingleLock lock(*this, TRUE);
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
      auto* pVerbindung = static_cast<CVerbindung*>(GetNext(pos));
      if (pVerbindung != nullptr && pVerbindung->IsKind(byKind, pszKey) && pVerbindung->IsForClient(pszComputer))
        return pVerbindung;
    }
  }
  CVerbindung* pVerbindung = nullptr;
  if (m_pProjekt->IsRedundantDataServer() && !m_pProjekt->IsNetSecondDataServer())
    pVerbindung = new CDsNetVerbindung(this, byKind, pszKey, pszComputer);
  else
    pVerbindung = new CNetVerbindung(this, byKind, pszKey, pszComputer);
  // The kind-4 connection of a project stays outside its list; a client's one does not.
  if (byKind == VERB_KIND_SB) AddSyncTail(pVerbindung);
  return pVerbindung;
}

template <class FN>
void CVerbindungsListe::ForEachClientConnection(FN fn) {
  std::vector<CCliVerbindung*> connections;
  {
    CSingleLock lock(*this, TRUE);
    for (POSITION pos = GetHeadPosition(); pos != nullptr;)
      if (auto* pCli = dynamic_cast<CCliVerbindung*>(static_cast<CObject*>(GetNext(pos)))) connections.push_back(pCli);
  }
  for (CCliVerbindung* pCli : connections) {
    CSingleLock lock(*this, TRUE);
    if (Find(pCli) != nullptr) fn(*pCli);
  }
}

// ---- the status callbacks ----

BOOL CVerbindungsListe::OnNetStatusSrv(const QV_CNetStatus& status) {
  LogStatus(m_pProjekt, u"SRV", status, __LINE__);
  switch (status.GetStatus()) {
    case Status_Invalid:
    case Status_Close:
      RemoveNetConnections(status.GetText());
      break;
    case Status_SBAusgefallen:
    case Status_SBBeendet:
      MarkAllVariablesNoServer();
      break;
    case Status_SrvBeendet:
      CVerbindung::SetSollwertebene(m_pProjekt, FALSE);
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL CVerbindungsListe::OnNetStatusCli(const QV_CNetStatus& status) {
  LogStatus(m_pProjekt, u"Cli", status, __LINE__);
  const BOOL bSecond = m_pProjekt->IsNetSecondDataServer();
  switch (status.GetStatus()) {
    case Status_Invalid:
      if (bSecond)
        RemoveNetConnections(nullptr);
      else if (!m_pProjekt->IsNetFlagSet())
        ForEachClientConnection([](CCliVerbindung& cli) { cli.MarkNoServer(); });
      break;
    case Status_Valid:
      if (!bSecond && !m_pProjekt->IsNetFlagSet() && !m_pProjekt->IsNetStandby())
        ForEachClientConnection([](CCliVerbindung& cli) { cli.ReAdvise(); });
      break;
    case Status_ClToSim_Beginn:
      if (bSecond) break;
      UnadviseAll(nullptr, FALSE, FALSE);
      ForEachClientConnection([](CCliVerbindung& cli) { cli.MarkNoServerAll(); });
      break;
    case Status_SimToCl_Beginn:
      if (bSecond) break;
      UnadviseAll(nullptr, FALSE, FALSE);
      ForEachClientConnection([](CCliVerbindung& cli) { cli.MarkNoServer(); });
      break;
    case Status_ClToSim_End:
    case Status_SimToCl_End:
      if (!bSecond) AdviseAll(TRUE, FALSE, TRUE);
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL CVerbindungsListe::OnNetStatusSB(const QV_CNetStatus& status) {
  LogStatus(m_pProjekt, u"SB", status, __LINE__);
  const BOOL bDataServer = m_pProjekt->IsRedundantDataServer();
  switch (status.GetStatus()) {
    case Status_Valid:
      if (!bDataServer) OnSbValid();
      break;
    case Status_SbToServer_Beginn:
      if (!bDataServer) OnSbToServerBegin();
      break;
    case Status_SbToServer_End:
      if (bDataServer) break;
      // The project is the server already and answers its clients: its drivers take writes
      // before the replay lets the message pump run a client's write or a function's.
      CVerbindung::SetSollwertebene(m_pProjekt, TRUE);
      OnSbToServerEnd();
      break;
    case Status_ServerToSb_Beginn:
      RemoveNetConnections(nullptr);
      if (!bDataServer) OnServerToSbBegin();
      break;
    case Status_ServerToSb_End:
      if (!bDataServer) CVerbindung::SetSollwertebene(m_pProjekt, FALSE);
      break;
    case Status_SBDateiAbgleich:
      RequestDriverImages();
      break;
    default:
      break;
  }
  return TRUE;
}

// ---- the module-1 messages ----

BOOL CVerbindungsListe::OnNetMessageSrv(CObject* pMessage) {
  auto* pNet = dynamic_cast<QV_CVerbindNet*>(pMessage);
  return pNet != nullptr && pNet->Execute(*this) == 1;
}

// Projects before 5500 sent bare value lists; every newer message knows its action.
BOOL CVerbindungsListe::OnNetMessageCli(CObject* pMessage) {
  if (m_pProjekt->GetVersion() >= 5500 || dynamic_cast<QV_CAdviseCli*>(pMessage) != nullptr)
    return OnNetMessageSrv(pMessage);
  auto* pValues = dynamic_cast<SL*>(pMessage);
  if (pValues == nullptr) return FALSE;
  const BOOL bDataServer = m_pProjekt->IsRedundantDataServer();
  const BOOL bSecond = m_pProjekt->IsNetSecondDataServer();
  if (bDataServer && m_pProjekt->IsStandbyServer() && !bSecond) return TRUE;
  const BOOL bResult = DeliverValues(pValues, FALSE);
  if (bDataServer && m_pProjekt->IsServer() && !bSecond) NotifyAdvisedConnections();
  return bResult;
}

// ---- take-over and return ----

BOOL CVerbindungsListe::OnSbToServerBegin() {
  UnadviseAll(nullptr, FALSE, FALSE);
  MarkAllVariablesNoServer();
  return TRUE;
}

BOOL CVerbindungsListe::OnSbToServerEnd() {
  if (m_pSBWerte) {
    m_pSBWerte->Replay(*this);
    m_pSBWerte.reset();
  }
  UnadviseAll(nullptr, FALSE, FALSE);
  if (m_pSBVerbindung != nullptr) m_pSBVerbindung->UnAdvise(nullptr, FALSE);
  AdviseAll(TRUE, FALSE, TRUE);
  return TRUE;
}

BOOL CVerbindungsListe::OnServerToSbBegin() {
  if (!m_pProjekt->IsRedundantDataServer()) CreateSBWerteListe();
  UnadviseAll(nullptr, FALSE, FALSE);
  return TRUE;
}

BOOL CVerbindungsListe::OnSbValid() {
  UnadviseAll(nullptr, FALSE, FALSE);
  AdviseAll(FALSE, FALSE, FALSE);
  if (m_pSBVerbindung != nullptr && !m_pSBVerbindung->HasAdvised()) m_pSBVerbindung->Advise(nullptr, TRUE);
  return TRUE;
}

// The standby asks the server for the images and information of every driver.
void CVerbindungsListe::RequestDriverImages() {
  m_dwImagesReceived = 0;
  QV_CHoleTreiberabbild request(m_pProjekt);
  if (m_pProjekt->SendeAnServer(NETMODULE_PROJEKT, &request, 1, TRUE, 0)) ShowImageWait();
  if (m_pSBVerbindung != nullptr) {
    CVarRTArray none;
    m_pSBVerbindung->Advise(&none, TRUE);
  }
}

void CVerbindungsListe::ShowImageWait() {
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd == nullptr) return;
  CString format;
  format.LoadString(IDS_TRB_IMAGE_WAIT);
  // The main window fills the first placeholder with the time left and deletes the record.
  auto* pWait = new CMainFrameWait;
  const LPCWSTR pszProjekt = m_pProjekt->GetName();
  pWait->strTitleFormat.Format(format.GetString(), u"%s", pszProjekt != nullptr ? pszProjekt : u"");
  pWait->dwDuration = c_toolsNetModulTimeout() / 1000;
  pWait->pStop = &m_dwImagesReceived;
  pMainWnd->SendMessage(WM_MAINFRM_WAIT, 0, reinterpret_cast<LPARAM>(pWait));
}

// ---- the standby's replay ----

void CSBWerteListe::Replay(CVerbindungsListe& liste) {
  {
    CSingleLock lock(&m_lock, TRUE);
    PurgeOld();
  }
  m_bReplaying = TRUE;
  CAppliedStamps applied;
  DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  DWORD dwFrom = dwNow - m_dwKeepSeconds;
  for (int nPasses = kReplayPasses; nPasses > 0 && dwFrom != dwNow; --nPasses) {
    SL pass;
    {
      CSingleLock lock(&m_lock, TRUE);
      if (m_pValues->IsEmpty()) break;
      while (!m_pValues->IsEmpty()) pass.AddTail(m_pValues->RemoveHead());
    }
    CVarVerw* pVerw = m_pProjekt->GetVarVerw();
    applied.DropApplied(pass, pVerw);
    if (CHDWerteMap* pHistory = pVerw != nullptr ? pVerw->GetHistory() : nullptr) pHistory->InsertValueList(pass);
    liste.DeliverValues(&pass, TRUE);
    // The time functions ran nothing meanwhile: each schedules itself anew from now on.
    if (CZeitFktVerw* pZeitFkt = m_pProjekt->GetTimeFunctionModule()) pZeitFkt->RecomputeAll();
    if (!c_qvtoolsMultitasking(0, 0)) break;
    dwFrom = dwNow;
    dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  }
  m_bReplaying = FALSE;
}
