/*
 * Runs the system variables of one project as if they came from a driver. Initialisieren creates
 * an object per variable and files it as polled or event-driven; Zyklus then updates the polled
 * ones on a fixed time grid. Values to be sent out enter a locked queue through QueueValue, and
 * LiefereWerte empties it into the delivery function. Writes arrive through PokeForSy and
 * SystemWertSetzen, which may pass them to another station instead of storing them. Further
 * methods carry values across a reload and exchange them between server and standby.
 */
#include "vynor/Sy_Ma32/SystemTreiber.h"

#include "platform/afx_time.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/WP_WS.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/ReLoadSysMath.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Sy_Ma32/SysMathDelivery.h"
#include "vynor/Sy_Ma32/SysMathNet.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr DWORD kZeroInterval = 10;
constexpr DWORD kStandbyReadMs = 30000;

// Wall-clock seconds, not ticks, because FirstDue lines the cycle up with midnight.
DWORD Now() { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); }

// The interval of the setting: 0 becomes 10 s, anything above an hour (also a negative value
// read as unsigned) an hour.
DWORD ReadInterval(CProjektRT* pProjekt) {
  const INT nSetting = pProjekt ? pProjekt->GetProfileInt(u"SYSTEMTREIBER", u"UPDATE_SEK",
                                                          static_cast<INT>(CSystemTreiber::kDefaultInterval), FALSE)
                                : static_cast<INT>(CSystemTreiber::kDefaultInterval);
  const auto dwSetting = static_cast<DWORD>(nSetting);
  // An interval of 0 must not get through: FirstDue and Zyklus add it in loops that would then
  // never end.
  if (dwSetting == 0) return kZeroInterval;
  return dwSetting > CSystemTreiber::kMaxInterval ? CSystemTreiber::kMaxInterval : dwSetting;
}

// The variable's value as a driver delivers it: its data type, its id as channel number, its
// address and primary type, one element.
WS* MakeWS(const CVariableRT& variable) {
  // The caller owns the new object. It holds no value yet; QueueValue fills it in.
  return new WS(variable.GetDataType(), variable.GetId(), &variable.GetAddressInfo(), variable.GetIdDriverTyp(), 1);
}

}  // namespace

// A null pfnRoad is replaced by DeliverValueLists, so LiefereWerte can call m_pfnRoad without a
// test. The interval has to be read before FirstDue, which steps by it.
CSystemTreiber::CSystemTreiber(CProjektRT* pProjekt, SysMathValueRoad pfnRoad)
    : m_pProjekt(pProjekt), m_pfnRoad(pfnRoad ? pfnRoad : &DeliverValueLists) {
  m_dwInterval = ReadInterval(pProjekt);
  m_dwNextDue = FirstDue(Now(), m_dwInterval);
  m_userValues.LoadUserValues(GetDataFolder());
}

// The standby connection goes first, because its callback holds a raw pointer to this object and
// looks variables up in the maps. User values are saved to the folder the constructor loaded them
// from.
CSystemTreiber::~CSystemTreiber() {
  StopSBUpdate();
  m_polled.clear();
  m_eventDriven.clear();
  m_userValues.SaveUserValues(GetDataFolder());
}

CString CSystemTreiber::GetDataFolder() const {
  CString folder;
  if (m_pProjekt != nullptr) CProjektRT::GetDataPath(m_pProjekt, FALSE, folder, FALSE);
  return folder;
}

// Returns the last grid point at or before now, counted from local midnight. With an interval of
// 10 and a time 25 s after midnight, the loop stops at 30 and the result is 20. The first timed
// Zyklus is therefore due at once, and later ones fall on 30, 40 and so on.
DWORD CSystemTreiber::FirstDue(DWORD dwNow, DWORD dwInterval) {
  const CTime now(static_cast<LONGLONG>(dwNow));
  const CTime midnight(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
  auto dwDue = static_cast<DWORD>(midnight.GetTime());
  while (dwDue <= dwNow) dwDue += dwInterval;
  return dwDue - dwInterval;
}

bool CSystemTreiber::Initialisieren() {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return true;
  for (int nTrb = 0; nTrb < pVarVerw->GetTrbCount(); ++nTrb) {
    const CTrb* pTrb = pVarVerw->GetTrbAt(nTrb);
    if (pTrb == nullptr || !pTrb->IsSystemDriver()) continue;
    POSITION pos = nullptr;
    for (CVariableRT* pVariable = pTrb->GetFirstVariable(pos); pVariable; pVariable = pTrb->GetNextVariable(pos)) {
      // A variable that already has an object is skipped, so a repeated call adds only new ones
      // and keeps the values of the others.
      if (FindByVarId(pVariable->GetId()) != nullptr) continue;
      // For system variables the address offset carries the type number.
      const auto wTypNr = static_cast<WORD>(pVariable->GetAddressInfo().GetOffset());
      std::unique_ptr<CSysVar> pSysVar(CreateSysVar(m_pProjekt, wTypNr, pVariable, this));
      // A type for which no object is created is passed over and does not make the whole call
      // fail.
      if (!pSysVar) continue;
      if (pSysVar->IsLocal() && IsWatchedByMatrix(*pVariable)) pVariable->SetAdvised(TRUE);
      // The object goes into one of the two maps, which own it from here on. Zyklus walks only
      // m_polled, so an event-driven object gets no cyclic update.
      const DWORD dwId = pSysVar->GetVarId();
      (pSysVar->IsEventDriven() ? m_eventDriven : m_polled)[dwId] = std::move(pSysVar);
    }
  }
  return true;
}

bool CSystemTreiber::BeforeSyMaReload(CReLoadSysMath& reload) {
  CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
  for (SysVarMap* pMap : {&m_polled, &m_eventDriven})
    for (auto& [dwId, pSysVar] : *pMap) {
      // The clone belongs to this unique_ptr until release hands it to the reload object. If its
      // variable is no longer found, it is deleted at the end of the pass.
      std::unique_ptr<CSysVar> pClone(pSysVar->Clone());
      if (!pClone) continue;
      const CVariableRT* pVariable = pVarVerw ? pVarVerw->FindVariableRT(dwId) : nullptr;
      if (pVariable != nullptr) reload.AddSysVar(pClone.release(), pVariable->IsAdvisedForGood() != FALSE);
    }
  CReLoadSysMath::UserValueMap values;
  // The user values are copied out first and then handed over one by one, so the walk runs over a
  // private copy.
  m_userValues.CopyAll(values);
  for (POSITION pos = values.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    QV_CVariant value;
    values.GetNextAssoc(pos, dwKey, value);
    reload.AddUserValue(dwKey, value);
  }
  return true;
}

void CSystemTreiber::AfterSyMaReload(CReLoadSysMath& reload,
                                     const CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>* pRemoved) {
  // Removed variables are dropped before anything is restored, or the loops below would bring
  // their values back. User values are keyed by type number and clones by variable id, hence the
  // two calls.
  if (pRemoved != nullptr)
    for (POSITION pos = pRemoved->GetStartPosition(); pos != nullptr;) {
      DWORD dwId = 0;
      CVariableRT* pVariable = nullptr;
      pRemoved->GetNextAssoc(pos, dwId, pVariable);
      if (pVariable != nullptr) reload.RemoveUserValue(static_cast<WORD>(pVariable->GetAddressInfo().GetOffset()));
      reload.RemoveSysVar(dwId);
    }
  CReLoadSysMath::UserValueMap& values = reload.GetUserValues();
  for (POSITION pos = values.GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    QV_CVariant value;
    values.GetNextAssoc(pos, dwKey, value);
    m_userValues.ReplaceUserValue(dwKey, value);
  }
  CReLoadSysMath::SysVarCloneMap& clones = reload.GetSysVars();
  for (POSITION pos = clones.GetStartPosition(); pos != nullptr;) {
    DWORD dwId = 0;
    CSysVar* pClone = nullptr;
    clones.GetNextAssoc(pos, dwId, pClone);
    // The new objects must exist by now, since a clone is matched to them by id; a clone without a
    // partner is ignored. TakeOver gets a reference, and the clone stays with the reload object.
    CSysVar* pSysVar = Find(m_polled, dwId);
    if (pSysVar == nullptr) pSysVar = Find(m_eventDriven, dwId);
    if (pSysVar != nullptr) pSysVar->TakeOver(*pClone);
  }
}

CSysVar* CSystemTreiber::Find(const SysVarMap& map, DWORD dwVarId) {
  const auto it = map.find(dwVarId);
  return it != map.end() ? it->second.get() : nullptr;
}

CSysVar* CSystemTreiber::FindByVarId(DWORD dwVarId) const {
  CSysVar* pSysVar = Find(m_eventDriven, dwVarId);
  return pSysVar ? pSysVar : Find(m_polled, dwVarId);
}

// Searches linearly, event-driven objects first. Initialisieren keeps ids unique but not type
// numbers, so with two variables of one type only the first one met is returned.
CSysVar* CSystemTreiber::FindByTypeNr(WORD wTypNr) const {
  for (const SysVarMap* pMap : {&m_eventDriven, &m_polled})
    for (const auto& [dwId, pSysVar] : *pMap)
      if (pSysVar->GetTypNr() == wTypNr) return pSysVar.get();
  return nullptr;
}

bool CSystemTreiber::SystemAdvise(CVariableRT* pVariable, bool bOn) {
  CSysVar* pSysVar = pVariable ? FindByVarId(pVariable->GetId()) : nullptr;
  return pSysVar != nullptr && pSysVar->Advise(bOn);
}

void CSystemTreiber::RollStatistics() {
  if (m_pProjekt == nullptr) return;
  // Several projects may each have such a driver, so only that of the start project rolls the
  // application-wide statistics; otherwise they would roll once per project.
  if (CProjektListe::Get().GetStartProjekt() == m_pProjekt) GetApplicationStatistik().RollOver();
  m_pProjekt->GetStatistik().RollOver();
}

bool CSystemTreiber::Zyklus(bool bFirst) {
  if (!bFirst) {
    const DWORD dwNow = Now();
    // Missed grid points are skipped, not made up for: due at 100 with an interval of 10 and now
    // at 137, the next due time becomes 140 and one pass runs. A first call comes past this block
    // and leaves the due time alone.
    if (dwNow < m_dwNextDue) return true;
    while (m_dwNextDue <= dwNow) m_dwNextDue += m_dwInterval;
  }
  // Rolling comes before the loop, so that variables polled in this pass see the figures after the
  // roll.
  RollStatistics();
  // One time is taken for the whole pass and handed to each variable updated in it.
  _timeb now{};
  dos_Zeit_ftime(&now);
  for (const auto& [dwId, pSysVar] : m_polled) {
    if (!pSysVar->IsAdvised()) continue;
    if (pSysVar->HasValue())
      pSysVar->Update(&now);
    else
      pSysVar->Refresh(&now);
  }
  return true;
}

// Returns true also when nothing is queued because the variable is not advised or has no run-time
// variable.
bool CSystemTreiber::QueueValue(CSysVar& sysVar) {
  if (!sysVar.IsAdvised()) return true;
  const CVariableRT* pVariable = sysVar.GetVariable();
  if (pVariable == nullptr) return true;
  WS* pValue = MakeWS(*pVariable);
  sysVar.FillW(*pValue);
  // The value is built before the lock is taken, so other threads wait only while it is appended.
  CSingleLock lock(&m_queueLock, TRUE);
  m_queue.AddTail(pValue);
  return true;
}

void CSystemTreiber::LiefereWerte() {
  // These lists outlive the locked block: the queue is emptied under the lock, but delivery runs
  // after its release, so other threads can queue values meanwhile.
  SL normal, standby;
  {
    CSingleLock lock(&m_queueLock, TRUE);
    if (m_queue.IsEmpty()) return;
    CVarVerw* pVarVerw = m_pProjekt ? m_pProjekt->GetVarVerw() : nullptr;
    const bool bServer = m_pProjekt && m_pProjekt->IsServer();
    const bool bStandby = m_pProjekt && m_pProjekt->IsStandbyServer();
    while (!m_queue.IsEmpty()) {
      auto* pValue = static_cast<WS*>(m_queue.RemoveHead());
      // The variable is looked up again by its id, since it may have gone since the value was
      // queued. A value without a variable is deleted here, as nobody else owns it.
      const auto* pVariable =
          pVarVerw ? dynamic_cast<CVariableRT*>(pVarVerw->GetVariableById(pValue->GetKanalNummer())) : nullptr;
      if (pVariable == nullptr) {
        delete pValue;
        continue;
      }
      // The server clears the SYSVAR_STATUS_N_UPDATE bit before sending. On a standby server,
      // variables with the VARPAR_STANDBY flag go into a list of their own.
      if (bServer) pValue->SetStatus(pValue->GetStatus() & ~static_cast<ULONGLONG>(SYSVAR_STATUS_N_UPDATE));
      (bStandby && pVariable->GetFlag(VARPAR_STANDBY) ? standby : normal).AddTail(pValue);
    }
  }
  // The project pointer can't be null here: without a project no variable is found, and both lists
  // stay empty.
  if (!normal.IsEmpty() || !standby.IsEmpty()) m_pfnRoad(*m_pProjekt, normal, standby);
}

bool CSystemTreiber::SystemWertSetzen(WORD wTypNr, const QV_CVariant* pValue, bool bViaNetwork) {
  CSysVar* pSysVar = FindByTypeNr(wTypNr);
  if (pSysVar == nullptr) return false;
  QV_CVariant value;
  if (pValue != nullptr) {
    value = *pValue;
  } else {
    // Without a given value the object is updated first and its own current value is used.
    pSysVar->Update(nullptr);
    pSysVar->GetValue(value);
  }
  // A network client sends the value of a non-local variable to the server and stores nothing
  // itself. The false returned then looks the same as the one for an unknown type, so it does not
  // have to mean an error.
  if (bViaNetwork && !pSysVar->IsLocal() && m_pProjekt && m_pProjekt->HasNetwork() && m_pProjekt->IsNetClientSide() &&
      !m_pProjekt->IsNetFlagSet()) {
    QV_CNetSyMa message(QV_CSystemVarWert(pSysVar->GetVarId(), value, 0, 0, 0), false);
    m_pProjekt->SendeAnServer(NETMODULE_SYSMATH, &message, 1, TRUE, 0);
    return false;
  }
  return pSysVar->SetValue(value, 0, 0, nullptr);
}

bool CSystemTreiber::PokeForSy(CDrvCmdPokeValue& cmd) {
  const bool bStandbyServer = m_pProjekt && m_pProjekt->IsStandbyServer();
  const QV_CWPArray& values = cmd.GetData();
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    const WP* pWrite = values.GetAt(i);
    CSysVar* pSysVar = pWrite ? FindByVarId(pWrite->GetKanalNummer()) : nullptr;
    // Writes to unknown channels are skipped, and the command still reports ERR_OK.
    if (pSysVar == nullptr) continue;
    const ULONGLONG ullStatus = pWrite->GetStatus();
    // A standby-value variable lives on the standby: the server sends the write to its
    // partner and stores nothing itself.
    if (pSysVar->IsStandbyValue() && !bStandbyServer) {
      QV_CNetSyMa message(QV_CSystemVarWert(pWrite->GetKanalNummer(), pWrite->GetWert(), ullStatus,
                                            pWrite->GetTimeSek(), pWrite->GetTimeMilliSek()),
                          false);
      if (m_pProjekt) m_pProjekt->SendeAnPartner(NETMODULE_SYSMATH, &message, 1, 0);
      continue;
    }
    // The 64-bit status is split into its low and high half: 0x0000000200000001 arrives as 1 and
    // 2.
    pSysVar->SetValue(pWrite->GetWert(), static_cast<DWORD>(ullStatus), static_cast<DWORD>(ullStatus >> 32), nullptr);
  }
  cmd.SetResult(CCmdDrv::ERR_OK);
  // Delivery happens at once only on the main thread and outside a reload; otherwise the values
  // wait in the queue for the next LiefereWerte.
  if (IsMainThread(nullptr) && m_pProjekt && !m_pProjekt->IsReloading()) LiefereWerte();
  return true;
}

bool CSystemTreiber::LeseWert(DWORD dwVarId, W& value) {
  CSysVar* pSysVar = FindByVarId(dwVarId);
  if (pSysVar == nullptr) return false;
  // On the server a standby value is fetched from the standby, which can block the caller for up
  // to 30 seconds; other reads come straight from the object.
  if (pSysVar->IsStandbyValue() && m_pProjekt && m_pProjekt->IsServer()) return ReadFromStandby(*pSysVar, value);
  return pSysVar->FillW(value);
}

// Needs a project, which LeseWert has checked. It opens a temporary connection for one variable
// and waits until a value with a time has been stored.
bool CSystemTreiber::ReadFromStandby(CSysVar& sysVar, W& value) {
  CVariableRT* pVariable = sysVar.GetVariable();
  CVerbindungsListe* pConnections = m_pProjekt->GetVerbindungsListe();
  if (pVariable == nullptr || pConnections == nullptr) return false;
  CString key;
  // The address of this driver and the variable id together keep the connection apart from those
  // of other drivers and variables.
  key.Format(u"%p %u", static_cast<void*>(this), sysVar.GetVarId());
  CVerbindung* pConnection =
      CVerbindung::CreateVerbindung(pConnections, VERB_KIND_GENERAL, key, 0, nullptr, nullptr);
  if (pConnection == nullptr) return false;
  pConnection->AddVariable(pVariable);
  pConnection->Advise(nullptr, TRUE);
  // The value comes from the standby through the connection; the wait is an unsigned tick
  // difference, right across the wrap of the tick count.
  const DWORD dwStart = GetTickCount();
  while (GetTickCount() - dwStart < kStandbyReadMs && pVariable->GetStoredValue().GetTimeSek() == 0 &&
         c_qvtoolsMultitasking(0, 0))
    Sleep(10);
  // The wait can end by arrival, by timeout or because c_qvtoolsMultitasking returned false, so
  // the time is tested once more. Zero seconds count as nothing received, and the connection is
  // removed in either case.
  const bool bRead = pVariable->GetStoredValue().GetTimeSek() != 0;
  if (bRead) value = pVariable->GetStoredValue();
  CVerbindung::RemoveVerbindung(pConnections, VERB_KIND_GENERAL, key);
  return bRead;
}

// ---- the network ----

namespace {
constexpr char16_t kSBUpdateKey[] = u"SysDrvSBUpdate";
}  // namespace

void CSystemTreiber::StartSBUpdate() {
  CVerbindungsListe* pListe = m_pProjekt ? m_pProjekt->GetVerbindungsListe() : nullptr;
  if (pListe == nullptr) return;
  // An earlier connection under this key is removed first, so a repeated call starts over with the
  // objects that exist now.
  CVerbindung::RemoveVerbindung(pListe, VERB_KIND_GENERAL, kSBUpdateKey);
  CVerbindung* pUpdate = CVerbindung::CreateVerbindung(pListe, VERB_KIND_GENERAL, kSBUpdateKey,
                                                       reinterpret_cast<DWORD_PTR>(this), &OnSBUpdate, nullptr);
  if (pUpdate == nullptr) return;
  ForEachObject([&](CSysVar& sysVar) {
    CVariableRT* pVariable = sysVar.GetVariable();
    // Local variables are left out, and so are standby values, since those live on the standby
    // itself.
    if (!sysVar.IsLocal() && sysVar.IsStandbyMirrored() && pVariable != nullptr && !sysVar.IsStandbyValue())
      pUpdate->AddVariable(pVariable);
  });
  // Advising comes last, when the connection holds all its variables.
  pUpdate->Advise(nullptr, TRUE);
}

void CSystemTreiber::StopSBUpdate() {
  CVerbindungsListe* pListe = m_pProjekt ? m_pProjekt->GetVerbindungsListe() : nullptr;
  if (pListe != nullptr) CVerbindung::RemoveVerbindung(pListe, VERB_KIND_GENERAL, kSBUpdateKey);
}

void CSystemTreiber::OnSBUpdate(DWORD_PTR dwOwner, CVariableRT* pVariable) {
  // The owner value is the this pointer StartSBUpdate passed in, so the connection must not
  // outlive the driver; the destructor calls StopSBUpdate for that reason.
  auto* pThis = reinterpret_cast<CSystemTreiber*>(dwOwner);
  CSysVar* pSysVar = pVariable != nullptr ? pThis->FindByVarId(pVariable->GetId()) : nullptr;
  if (pSysVar == nullptr) return;
  const W& value = pVariable->GetStoredValue();
  const ULONGLONG ullStatus = value.GetStatus();
  // SetValueAt stores the value with the time it was delivered with, so the original time is kept.
  pSysVar->SetValueAt(value.GetWert(), static_cast<DWORD>(ullStatus), static_cast<DWORD>(ullStatus >> 32),
                      value.GetTimeSek(), value.GetTimeMilliSek());
}

// Adds a new heap record for each non-local variable and keeps no pointer to it, so the records go
// with the caller's list.
bool CSystemTreiber::SammleWerte(QV_CObList& records) {
  ForEachObject([&](CSysVar& sysVar) {
    if (!sysVar.IsLocal()) records.AddTail(new QV_CSystemVarWert(sysVar));
  });
  return true;
}

// Takes in one record of the kind SammleWerte builds, with its status and time; false when this
// station has no such variable or the object refuses the value.
bool CSystemTreiber::SetzeSystemVarWert(const QV_CSystemVarWert& record) {
  CSysVar* pSysVar = FindByVarId(record.m_dwVarId);
  if (pSysVar == nullptr) return false;
  return pSysVar->SetValueAt(record.m_value, static_cast<DWORD>(record.m_ullStatus),
                             static_cast<DWORD>(record.m_ullStatus >> 32), record.m_dwSeconds, record.m_wMilliseconds);
}

// Local variables are skipped here as in SammleWerte, since they take no part in the exchange
// between stations.
void CSystemTreiber::SetzeAktualisiert(bool bUpdated) {
  ForEachObject([&](CSysVar& sysVar) {
    if (!sysVar.IsLocal()) sysVar.StoreUpdated(bUpdated);
  });
}
