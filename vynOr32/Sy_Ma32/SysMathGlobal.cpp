/*
 * Runs the calculated, system and internal variables of a running project through three drivers,
 * of which the one for calculated values is optional. Initialisieren prepares them and, in a
 * network, registers the message handlers and asks the server for data if this is a client or
 * standby. Go starts a worker thread that calls the calculation and system drivers in passes,
 * while network status changes stop and restart the calculation. StopAll has to end the thread
 * before the object is deleted, because the destructor does not do so. The project reaches all
 * this through the function table filled at the end.
 */
#include "vynor/Sy_Ma32/SysMathGlobal.h"

#include "platform/framework_threads.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_ExceptionHandler.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SysMathNet.h"
#include "vynor/Sy_Ma32/ReLoadSysMath.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Treiber/ReloadedVariables.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"

namespace {

MatheTreiberFactory g_pfnMatheFactory = nullptr;

// The running project is a client or the standby: its server computes and keeps the values.
bool IsClientOrStandby(CProjektRT& projekt) {
  return projekt.HasNetwork() && (!projekt.IsServerOrAlone() || projekt.IsStandbyServer());
}

}  // namespace

// Has to be called before a CSysMathGlobal is constructed, as the constructor reads the factory
// once. Without a factory m_pMathe stays null, and the calls meant for it are skipped.
void SetMatheTreiberFactory(MatheTreiberFactory pfnFactory) { g_pfnMatheFactory = pfnFactory; }

CSysMathGlobal::CSysMathGlobal(CProjekt* pProjekt) : m_projekt(pProjekt) {
  // The factory receives this object before the system and internal drivers exist, so it must not
  // use them yet.
  if (g_pfnMatheFactory) m_pMathe = g_pfnMatheFactory(*this);
  m_pSystem = std::make_unique<CSystemTreiber>(GetProjektRT());
  m_pIntern = std::make_unique<CInternVarVerw>(GetProjektRT());
}

CSysMathGlobal::~CSysMathGlobal() {
  // The network module goes first, because its handlers work with a raw pointer to this object and
  // with the drivers released below.
  if (CProjektRT* pProjekt = GetProjektRT(); pProjekt && pProjekt->HasNetwork())
    pProjekt->UnregisterNetModule(NETMODULE_SYSMATH);
  MatheStoppen();
  // The internal variables save INTERNVAR.BIN, the system driver USERVAR.BIN.
  m_pIntern.reset();
  m_pSystem.reset();
  m_pMathe.reset();
}

// Gives null if the project is gone or is not a CProjektRT, so callers have to check the result.
CProjektRT* CSysMathGlobal::GetProjektRT() const { return dynamic_cast<CProjektRT*>(m_projekt.GetProjekt()); }

int CSysMathGlobal::Initialisieren() {
  if (m_pMathe) m_pMathe->Initialisieren();
  m_pSystem->Initialisieren();
  m_pIntern->Initialisieren();
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt == nullptr || !pProjekt->HasNetwork()) return 1;
  RegisterNetModule();
  // The server holds the values, so a client or standby asks for a first full set. A standby also
  // needs the formulas, since it runs the calculation itself.
  if (IsClientOrStandby(*pProjekt)) {
    QV_CNetInitDatenAnfordern request;
    SendeAnforderung(request);
    if (pProjekt->IsStandbyServer()) {
      m_pSystem->StartSBUpdate();
      QV_CNetFormelAnfordernSB formeln;
      SendeAnforderung(formeln);
    }
  }
  return 1;
}

// ---- network module 9 ----

void CSysMathGlobal::RegisterNetModule() {
  CProjektRT* pProjekt = GetProjektRT();
  // The this pointer comes back as pGlobal in the static handlers, so the registration must not
  // outlive this object.
  auto* pInfo = new CNetModuleInfo(NETMODULE_SYSMATH, u"", TRUE, this, RUNTIME_CLASS(CObject));
  pInfo->m_pfnServer = &Net_Srv;
  pInfo->m_pfnClient = &Net_Cli;
  pInfo->m_pfnStatusClient = &Net_Status_Cli;
  pInfo->m_pfnStatusStandby = &Net_Status_SB;
  // An earlier registration under the same number is removed first. The new record is deleted here
  // just when the project does not accept it.
  pProjekt->UnregisterNetModule(NETMODULE_SYSMATH);
  if (!pProjekt->RegisterNetModule(pInfo)) delete pInfo;
}

void CSysMathGlobal::SendeAnforderung(CObject& request) {
  if (CProjektRT* pProjekt = GetProjektRT()) pProjekt->SendeAnServer(NETMODULE_SYSMATH, &request, 1, TRUE, 0);
}

// The message carries its own action in Execute. Objects of another class are ignored and still
// answered with 1.
int CSysMathGlobal::Net_Srv(void* pGlobal, CObject* pMessage, int&) {
  if (auto* pNet = dynamic_cast<QV_CNetSyMaBase*>(pMessage)) pNet->Execute(*static_cast<CSysMathGlobal*>(pGlobal));
  return 1;
}

int CSysMathGlobal::Net_Cli(void* pGlobal, CObject* pMessage, int& bDelete) { return Net_Srv(pGlobal, pMessage, bDelete); }

// A client marks its system values as not current when the status becomes invalid, and requests
// the data anew once it is valid again.
int CSysMathGlobal::Net_Status_Cli(void* pGlobal, QV_CNetStatus& status) {
  auto& global = *static_cast<CSysMathGlobal*>(pGlobal);
  switch (status.GetStatus()) {
    case Status_Invalid:
      global.m_pSystem->MarkiereNichtAktuell();
      break;
    case Status_Valid: {
      QV_CNetInitDatenAnfordern request;
      global.SendeAnforderung(request);
      break;
    }
    case Status_ClToSim_End:
      global.m_pSystem->SetzeAktualisiert(true);
      global.SystemWertSetzen(45, nullptr, false);
      break;
    case Status_SimToCl_End:
      global.SystemWertSetzen(45, nullptr, false);
      break;
    default:
      break;
  }
  return 1;
}

int CSysMathGlobal::Net_Status_SB(void* pGlobal, QV_CNetStatus& status) {
  auto& global = *static_cast<CSysMathGlobal*>(pGlobal);
  switch (status.GetStatus()) {
    case Status_SbToServer_Beginn:
      // While the standby takes over as server, calculation and standby updates rest; they must
      // not change values during the switch.
      global.MatheStoppen();
      global.m_pSystem->StopSBUpdate();
      break;
    case Status_SbToServer_End:
      // Everything is marked for recalculation before Go starts the cycles again.
      if (global.m_pMathe) global.m_pMathe->AllesNeuBerechnen();
      global.Go();
      global.m_pSystem->SetzeAktualisiert(true);
      break;
    case Status_ServerToSb_Beginn:
      global.MatheStoppen();
      break;
    case Status_ServerToSb_End:
      // Back in the standby role, the updates start again, and Go also restarts the calculation,
      // which runs on a standby too.
      global.m_pSystem->StartSBUpdate();
      global.Go();
      break;
    case Status_SBDateiAbgleich:
      return global.HoleFormelnSB();
    default:
      break;
  }
  return 1;
}

int CSysMathGlobal::HoleFormelnSB() {
  QV_CNetFormelAnfordernSB request;
  SendeAnforderung(request);
  CProjektRT* pProjekt = GetProjektRT();
  // A redundant data server sends the request but does not wait.
  if (pProjekt == nullptr || pProjekt->IsRedundantDataServer()) return 1;
  const auto now = [] { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); };
  // The timeout is given in milliseconds and the clock counts seconds: 30000 becomes 30 s.
  m_dwSBTimeOut = now() + static_cast<DWORD>(c_toolsNetModulTimeout()) / 1000;
  // The deadline is a member that is read again in each round, so setting it to an earlier time
  // ends the wait.
  while (m_dwSBTimeOut > now()) {
    // A result of 0 breaks off the wait and is passed on as failure.
    if (!c_qvtoolsMultitasking(0, 0)) return 0;
    Sleep(10);
  }
  return 1;
}

bool CSysMathGlobal::SystemAdvise(CVariableRT* pVariable, bool bAdvise) {
  return m_pSystem->SystemAdvise(pVariable, bAdvise);
}

bool CSysMathGlobal::InternAdvise(CVariableRT* pVariable, bool bAdvise) {
  return m_pIntern->InternAdvise(pVariable, bAdvise);
}

void CSysMathGlobal::MatheStarten() {
  if (!m_pMathe) return;
  m_pMathe->Starten();
  // The flag is set after Starten and cleared before Stoppen, so Durchlauf begins a calculation
  // cycle just while the driver is started.
  m_dwMatheAktiv = 1;
}

void CSysMathGlobal::MatheStoppen() {
  if (!m_pMathe) return;
  m_dwMatheAktiv = 0;
  m_pMathe->Stoppen();
}

// The thread runs on clients too, because the system driver needs its cycle there; the calculation
// starts just on a server, a single station or a standby.
void CSysMathGlobal::Go() {
  ThreadStarten();
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt && (pProjekt->IsServerOrAlone() || pProjekt->IsStandbyServer())) MatheStarten();
}

int CSysMathGlobal::ThreadStarten() {
  if (m_pThread == nullptr) {
    // Created suspended so that m_bAutoDelete can be changed before the thread runs. Otherwise a
    // thread that ends quickly could delete its object while m_pThread still points to it.
    m_pThread = AfxBeginThread(&SysmathThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED, nullptr);
    if (m_pThread != nullptr) {
      // The object stays until StopAll releases it, also after the thread has ended.
      m_pThread->m_bAutoDelete = FALSE;
      m_pThread->ResumeThread();
    }
  }
  return m_pThread != nullptr ? 1 : 0;
}

// Must not be called from the worker thread, which would then wait for its own end without limit.
void CSysMathGlobal::StopAll() {
  MatheStoppen();
  if (m_pThread == nullptr) return;
  // A thread that has already ended by itself needs no request and no wait, just the release of
  // its object.
  if (m_dwThreadBeendet == 0) {
    m_dwStopAnforderung = 1;
    WaitForSingleObject(m_pThread->m_hThread, INFINITE);
  }
  delete m_pThread;
  m_pThread = nullptr;
}

UINT CSysMathGlobal::SysmathThreadProc(LPVOID pParam) {
  auto* pGlobal = static_cast<CSysMathGlobal*>(pParam);
  if (pGlobal == nullptr) return 1;
  vyn::ExceptionGuard guard(&QVExceptionHandler::QVUnhandledExceptionFilter);
  // An exception ends the loop but must not leave the thread function. It is reported, and
  // m_dwThreadBeendet is set on this path as well, so StopAll can tell that the thread is done.
  try {
    pGlobal->ThreadLoop();
  } catch (CException* pException) {
    pException->Delete();
    qv_ReportException(nullptr, u"Sysmath Thread", 0);
  } catch (...) {
    qv_ReportException(nullptr, u"Sysmath Thread", 0);
  }
  pGlobal->m_dwThreadBeendet = 1;
  return 0;
}

void CSysMathGlobal::ThreadLoop() {
  if (GetProjektRTI() == nullptr) return;
  // The first increment wraps this to 0, so the first pass has number 0 and checks the data path
  // straight away.
  DWORD dwPass = 0xFFFFFFFF;
  bool bFirst = true;
  while (m_dwStopAnforderung == 0) {
    if (!Durchlauf(++dwPass, bFirst)) break;
    bFirst = false;
    Sleep(kPassSleepMs);
  }
}

// One pass of the thread; false ends the loop. The data path is checked in pass 0 and then in
// every pass whose number is a multiple of kDataPathPasses.
bool CSysMathGlobal::Durchlauf(DWORD dwPass, bool bFirst) {
  CProjektRT* pProjekt = GetProjektRTI();
  if (pProjekt == nullptr) return false;
  if (dwPass % kDataPathPasses == 0) pProjekt->CheckDataPath();
  if (m_dwMatheAktiv != 0 && m_pMathe) m_pMathe->Zyklus();
  // A calculation cycle can take a while, so a stop request that came in meanwhile is honoured
  // before the system driver starts its own.
  if (m_dwStopAnforderung != 0) return false;
  m_pSystem->Zyklus(bFirst);
  return true;
}

void CSysMathGlobal::LiefereWerte() {
  if (m_pMathe) m_pMathe->LiefereWerte();
  m_pSystem->LiefereWerte();
  m_pIntern->LiefereWerte();
}

int CSysMathGlobal::ZustandSpeichern(LPCWSTR pszFolder) {
  return m_pMathe ? m_pMathe->ZustandSpeichern(pszFolder) : 0;
}

// Gives 0 on a plain client, which does not calculate; a standby accepts the value just like the
// server. The result is 1 even without a calculation driver.
int CSysMathGlobal::IsPokeForMa(CDrvCmdPokeValue& cmd) {
  CProjektRT* pProjekt = GetProjektRT();
  if (pProjekt && IsClientOrStandby(*pProjekt) && !pProjekt->IsStandbyServer()) return 0;
  if (m_pMathe) m_pMathe->Poke(cmd);
  return 1;
}

bool CSysMathGlobal::PokeForSy(CDrvCmdPokeValue& cmd) {
  m_pSystem->PokeForSy(cmd);
  return true;
}

int CSysMathGlobal::IsPokeForIn(CDrvCmdPokeValue& cmd) {
  m_pIntern->Poke(cmd);
  return 1;
}

int CSysMathGlobal::SystemWertSetzen(WORD wTypNr, const QV_CVariant* pValue, bool bForward) {
  return m_pSystem->SystemWertSetzen(wTypNr, pValue, bForward) ? 1 : 0;
}

// Produces a pulse: the value goes to 1 and straight back to 0, and both steps are forwarded or
// not in the same way.
int CSysMathGlobal::SystemWischer(WORD wTypNr, bool bForward) {
  QV_CVariant value;
  value = static_cast<BYTE>(1);
  SystemWertSetzen(wTypNr, &value, bForward);
  value = static_cast<BYTE>(0);
  SystemWertSetzen(wTypNr, &value, bForward);
  return 1;
}

// Both drivers put their state into the same record, which AfterSyMaReload hands back to them.
void CSysMathGlobal::BeforeSyMaReload(CReLoadSysMath& reload) {
  m_pSystem->BeforeSyMaReload(reload);
  m_pIntern->BeforeSyMaReload(reload);
}

void CSysMathGlobal::AfterSyMaReload(CReLoadSysMath& reload, const CReloadedVariables& variables) {
  CProjektRT* pProjekt = GetProjektRT();
  CVarVerw* pVarVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return;
  // Each driver gets just the variables with its own driver id: the system driver the removed
  // ones, the internal driver the changed ones as well.
  for (int nTrb = 0; nTrb < pVarVerw->GetTrbCount(); ++nTrb) {
    const CTrb* pTrb = pVarVerw->GetTrbAt(nTrb);
    if (pTrb == nullptr) continue;
    const DWORD dwId = pTrb->GetDriverId();
    if (pTrb->IsSystemDriver()) {
      m_pSystem->AfterSyMaReload(reload, CReloadedVariables::Of(variables.removed, dwId));
    } else if (pTrb->IsInternalDriver()) {
      m_pIntern->AfterSyMaReload(reload, CReloadedVariables::Of(variables.changed, dwId),
                                 CReloadedVariables::Of(variables.removed, dwId));
    }
  }
}

// --- The project's module entry ---

namespace {

// The lambdas capture nothing and get the object with each call, so the table does not depend on a
// particular CSysMathGlobal.
void FillSysMathEntry(CProjektModules& modules) {
  CSysMathEntry& entry = modules.sysMath;
  entry.pfnCreate = [](CProjektRT& projekt) { return new CSysMathGlobal(&projekt); };
  entry.pfnDelete = [](CSysMathGlobal* pGlobal) { delete pGlobal; };
  entry.pfnInitialisieren = [](CSysMathGlobal& global) { global.Initialisieren(); };
  entry.pfnStopAll = [](CSysMathGlobal& global) { global.StopAll(); };
  entry.pfnBeforeReload = [](CSysMathGlobal& global) {
    // The thread has to end before the state is taken out, or a running pass could still change
    // it. The record belongs to the caller, who gives it back through pfnDeleteReloadRecord.
    global.StopAll();
    auto* pReload = new CReLoadSysMath;
    global.BeforeSyMaReload(*pReload);
    return pReload;
  };
  entry.pfnAfterReload = [](CSysMathGlobal& global, CReLoadSysMath& reload, const CReloadedVariables& variables) {
    global.AfterSyMaReload(reload, variables);
  };
  entry.pfnDeleteReloadRecord = [](CReLoadSysMath* pReload) { delete pReload; };
  entry.pfnGo = [](CSysMathGlobal& global) { global.Go(); };
  entry.pfnLiefereWerte = [](CSysMathGlobal& global) { global.LiefereWerte(); };
  entry.pfnSystemWertSetzen = [](CSysMathGlobal& global, WORD wNumber, DWORD dwValue, BOOL bForward) -> BOOL {
    QV_CVariant value;
    value = dwValue;
    return global.SystemWertSetzen(wNumber, &value, bForward != FALSE);
  };
  entry.pfnSystemWertSetzenVariant = [](CSysMathGlobal& global, WORD wNumber, const VARIANT& value) -> BOOL {
    QV_CVariant copy;
    copy = value;
    return global.SystemWertSetzen(wNumber, &copy, false);
  };
  // Differs from the entry above just in forwarding the value.
  entry.pfnSystemWertSetzenVariantNetz = [](CSysMathGlobal& global, WORD wNumber, const VARIANT& value) -> BOOL {
    QV_CVariant copy;
    copy = value;
    return global.SystemWertSetzen(wNumber, &copy, true);
  };
  entry.pfnSystemAdvise = [](CSysMathGlobal& global, CVariableRT& variable, BOOL bOn) {
    global.SystemAdvise(&variable, bOn != FALSE);
  };
  entry.pfnInternAdvise = [](CSysMathGlobal& global, CVariableRT& variable, BOOL bOn) {
    global.InternAdvise(&variable, bOn != FALSE);
  };
  entry.pfnIsPokeForMa = [](CSysMathGlobal& global, CDrvCmdPokeValue& cmd) -> BOOL { return global.IsPokeForMa(cmd); };
  entry.pfnPokeForSy = [](CSysMathGlobal& global, CDrvCmdPokeValue& cmd) -> BOOL { return global.PokeForSy(cmd); };
  entry.pfnIsPokeForIn = [](CSysMathGlobal& global, CDrvCmdPokeValue& cmd) -> BOOL { return global.IsPokeForIn(cmd); };
  entry.pfnLeseWert = [](CSysMathGlobal& global, DWORD dwVarId, W& value) -> BOOL {
    return global.GetSystemTreiber().LeseWert(dwVarId, value);
  };
  entry.pfnMathAdvise = [](CSysMathGlobal& global, CVariableRT& variable, BOOL bOn) {
    // Without a calculation driver the request has no effect.
    if (CSysMathMathe* pMathe = global.GetMathe()) pMathe->Advise(variable, bOn != FALSE);
  };
}

// Constructed during static initialization, so the table is registered without an explicit call.
const CProjektModuleRegistrar g_registrar(&FillSysMathEntry);

}  // namespace
