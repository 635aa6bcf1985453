// What both modules share towards the list windows and the network: the registry of list
// windows and their notifications, the holding of received messages while files are
// transferred, and the network state machine's callbacks that act locally.
#include <algorithm>
#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragAbgleichNet.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragListeNet.h"
#include "vynor/Alarme/EintragNet.h"
#include "vynor/Alarme/EintragSpeicher.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// The priority of the file alignment's messages (bulk).
constexpr int kPrioritaetDateien = 2;
// The mode in which the windows refill their lists.
constexpr int kFuellModus = 2;

// Client status codes.
constexpr int kClientVerbunden = 1;
constexpr int kClientServerOnline = 2;
constexpr int kClientSimulationEnde = 18;
constexpr int kClientGetrennt = 15;
constexpr int kClientServerDa = 16;
constexpr int kClientServerWeg = 17;
// Standby status codes.
constexpr int kStandbyHaltenEnde = 5;
constexpr int kStandbyLaden = 6;
constexpr int kStandbyAsynchron = 7;
constexpr int kStandbyDateiAbgleich = 9;
constexpr int kStandbyDateiAbgleichEnde = 12;
constexpr int kStandbyPrioNormal1 = 13;
constexpr int kStandbyPrioNormal2 = 19;

}  // namespace

// ---- list windows ----

std::vector<CEintragFenster*>& CDlgAllg::Fenster(BOOL bAlarm) {
  static std::vector<CEintragFenster*> alarmFenster;
  static std::vector<CEintragFenster*> celFenster;
  return bAlarm ? alarmFenster : celFenster;
}

void CDlgAllg::FensterAnmelden(CEintragFenster* pFenster) {
  if (pFenster != nullptr) Fenster(pFenster->IsAlarmFenster()).push_back(pFenster);
}

void CDlgAllg::FensterEntfernen(CEintragFenster* pFenster) {
  if (pFenster == nullptr) return;
  std::vector<CEintragFenster*>& fenster = Fenster(pFenster->IsAlarmFenster());
  fenster.erase(std::remove(fenster.begin(), fenster.end(), pFenster), fenster.end());
}

BOOL CDlgAllg::FensterAbmelden(CEintragFenster* pFenster) {
  std::vector<CEintragFenster*>& fenster = Fenster(m_bAlarm);
  const auto it = std::find(fenster.begin(), fenster.end(), pFenster);
  if (it == fenster.end()) return FALSE;
  fenster.erase(it);
  return TRUE;
}

int CDlgAllg::BenachrichtigeFenster(int nCode, LPARAM) {
  // A copy: a window may unregister while it is told.
  const std::vector<CEintragFenster*> fenster = Fenster(m_bAlarm);
  if (fenster.empty()) return 0;
  CEintragFenster& erstes = *fenster.front();
  switch (nCode) {
    case FENSTER_ZUSTAND:
      erstes.ZustandAktualisieren();
      return 1;
    case FENSTER_NEU_LADEN:
      erstes.NeuLaden();
      return 1;
    case FENSTER_AUSWAHL:
      if (erstes.HatListenFeld()) {
        if (CEintrag* pEintrag = erstes.GetEinzigeAuswahl()) erstes.AuswahlAktualisieren(pEintrag);
      }
      return 1;
    case FENSTER_NEU_FUELLEN:
    case FENSTER_LISTE_NEU:
      for (CEintragFenster* pFenster : fenster) pFenster->NeuFuellen(kFuellModus);
      return 0;
    case FENSTER_NEU_VERBINDEN:
      for (CEintragFenster* pFenster : fenster) {
        if (pFenster->VerbindeProjekt()) pFenster->Neuzeichnen();
        if (CEintrag* pEintrag = pFenster->GetEinzigeAuswahl()) pFenster->AuswahlAktualisieren(pEintrag);
      }
      return 0;
    default:
      return 0;
  }
}

// ---- holding of received messages ----

void CDlgAllg::NetzNachricht(CObject* pNachricht) {
  std::unique_ptr<CObject> nachricht(pNachricht);
  CSingleLock lock(&m_csHalten, TRUE);
  if (m_pHalteListe != nullptr) {
    m_pHalteListe->push_back(std::move(nachricht));
    return;
  }
  if (nachricht != nullptr) NachrichtAusfuehren(*nachricht);
}

namespace {

// The module takes every received alarm or event message over.
int NetzEmpfang(void* pOwner, CObject* pNachricht, int& bDelete) {
  bDelete = FALSE;
  static_cast<CDlgAllg*>(pOwner)->NetzNachricht(pNachricht);
  return TRUE;
}

DWORD NetzModulNummer(BOOL bAlarm) { return bAlarm ? NETMODULE_ALARMS : NETMODULE_EVENTS; }

int NetzStatusClient(void* pOwner, QV_CNetStatus& status) {
  return static_cast<CDlgAllg*>(pOwner)->ClientStatus(static_cast<int>(status.GetStatus()));
}

int NetzStatusStandby(void* pOwner, QV_CNetStatus& status) {
  return static_cast<CDlgAllg*>(pOwner)->StandbyStatus(static_cast<int>(status.GetStatus()));
}

}  // namespace

void CDlgAllg::NetzModulAnmelden() {
  if (m_pProjekt == nullptr || !m_pProjekt->HasNetwork()) return;
  NetzModulAbmelden();
  CString name;
  name.LoadString(m_bAlarm ? IDS_NETZ_MODULE_ALARMS : IDS_NETZ_MODULE_EVENTS);
  auto pInfo = std::make_unique<CNetModuleInfo>(NetzModulNummer(m_bAlarm), name, TRUE, this, RUNTIME_CLASS(QV_CNet));
  pInfo->m_pfnServer = NetzEmpfang;
  pInfo->m_pfnClient = NetzEmpfang;
  pInfo->m_pfnStatusClient = NetzStatusClient;
  pInfo->m_pfnStatusStandby = NetzStatusStandby;
  if (m_pProjekt->RegisterNetModule(pInfo.get())) pInfo.release();
}

void CDlgAllg::NetzModulAbmelden() {
  if (m_pProjekt != nullptr) m_pProjekt->UnregisterNetModule(NetzModulNummer(m_bAlarm));
}

void CDlgAllg::HalteNachrichten() {
  CSingleLock lock(&m_csHalten, TRUE);
  m_bSynchron = 0;
  m_pHalteListe = std::make_unique<std::deque<std::unique_ptr<CObject>>>();
}

void CDlgAllg::HaltenBeenden() {
  CSingleLock lock(&m_csHalten, TRUE);
  m_pHalteListe.reset();
  m_bSynchron = 1;
}

void CDlgAllg::NachrichtenFreigeben() {
  CSingleLock lock(&m_csHalten, TRUE);
  if (m_pHalteListe != nullptr) {
    m_bSynchron = 1;
    while (!m_pHalteListe->empty()) {
      std::unique_ptr<CObject> nachricht = std::move(m_pHalteListe->front());
      m_pHalteListe->pop_front();
      if (nachricht != nullptr) NachrichtAusfuehren(*nachricht);
    }
  }
  HaltenBeenden();
}

void CDlgAllg::NachrichtAusfuehren(CObject& nachricht) {
  if (auto* pNet = dynamic_cast<QV_CNet*>(&nachricht)) pNet->Execute(*this);
}

BOOL CDlgAllg::IsHaltend() {
  CSingleLock lock(&m_csHalten, TRUE);
  return m_pHalteListe != nullptr;
}

// ---- network status callbacks ----

BOOL CDlgAllg::ClientStatus(int nCode) {
  if (m_pProjekt == nullptr) return TRUE;
  switch (nCode) {
    case kClientVerbunden:
      if (!m_pProjekt->IsNetFlagSet() && !m_pProjekt->IsStandbyServer()) BenachrichtigeFenster(FENSTER_NEU_VERBINDEN);
      break;
    case kClientServerOnline:
    case kClientSimulationEnde:
      // The server's list again, as when the module loaded.
      if (!m_pProjekt->IsNetFlagSet() && FragtServer() && (m_pProjekt->IsStandbyServer() || m_bSpontan))
        ListeVomServer(*this, m_bAlarm ? QV_CEintragListeAnfordern::ART_ALARMSTAPEL : QV_CEintragListeAnfordern::ART_EREIGNISSTAPEL,
                       nullptr,
                       m_bAlarm ? u"Sysmod error: Advise for AML Stack could not be sent to server!"
                                : u"Sysmod error: Advise for CEL Stack could not be sent to server!");
      break;
    case kClientGetrennt:
    case kClientServerWeg:
      BenachrichtigeFenster(FENSTER_NEU_VERBINDEN);
      delete m_pListe;
      m_pListe = nullptr;
      m_pProjekt->SetEintragSpeicher(nullptr);
      StatusZeileLeeren();
      break;
    case kClientServerDa:
      if (m_pProjekt->GetEintragSpeicher() == nullptr) {
        m_pProjekt->SetEintragSpeicher(std::make_unique<CEintragSpeicher>(m_pProjekt));
      }
      LadeRingDatei();
      if (m_pListe != nullptr) m_dwEintragZaehler = m_pListe->NachLaden();
      BenachrichtigeFenster(FENSTER_LISTE_NEU);
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL CDlgAllg::StandbyStatus(int nCode) {
  switch (nCode) {
    case kStandbyHaltenEnde:
      HaltenBeenden();
      break;
    case kStandbyLaden:
      if (m_pListe == nullptr) LadeRingDatei();
      NachStandbyLaden();
      break;
    case kStandbyAsynchron:
      m_bSynchron = 0;
      // This computer is never the first of two servers: no such flag is kept.
      if (m_pListe != nullptr) StatusZeileLeeren();
      break;
    case kStandbyDateiAbgleich:
      return DateiAbgleich();
    case kStandbyDateiAbgleichEnde: {
      if (m_pProjekt == nullptr) break;
      QV_CDateiAbgleichAML_CEL ende(m_pProjekt, QV_CDateiAbgleichAML_CEL::ABGLEICH_ENDE);
      if (!m_pProjekt->SendeAnServer(NetzModulNummer(m_bAlarm), &ende, kPrioritaetDateien, TRUE, 0))
        c_toolsLogNetError(m_bAlarm ? u"Sysmod error: at AML file transfer end" : u"Sysmod error: at CEL file transfer end");
      break;
    }
    case kStandbyPrioNormal1:
    case kStandbyPrioNormal2:
      m_byNetzPrio = 1;
      break;
    default:
      break;
  }
  return TRUE;
}

BOOL CDlgAllg::DateiAbgleich() {
  if (m_pProjekt == nullptr) return TRUE;
  if (!m_pProjekt->IsNetStateReady() || m_pProjekt->IsRedundantDataServer()) {
    HaltenBeenden();
    return FALSE;
  }
  QV_CDateiAbgleichAML_CEL abgleich(m_pProjekt, QV_CDateiAbgleichAML_CEL::ABGLEICH_LAEUFT);
  const WORD wModul = static_cast<WORD>(NetzModulNummer(m_bAlarm));
  if (!m_pProjekt->SendeAnServer(wModul, &abgleich, kPrioritaetDateien, TRUE, 0))
    c_toolsLogNetError(m_bAlarm ? u"Sysmod error: AML file transfer!" : u"Sysmod error: CEL file transfer!");
  const CString strOrdner =
      m_pProjekt->GetAlternateDataPath() + u"%COMPUTERNAME%\\" + (m_pProjekt->GetName() != nullptr ? m_pProjekt->GetName() : u"");
  HalteNachrichten();
  const CNetworkEntry& netz = GetProjektModules().network;
  QV_CNetSystem* pNetSystem = m_pProjekt->GetNetSystem();
  BOOL bGeladen = FALSE;
  if (pNetSystem != nullptr && netz.pfnAddLoadFile && netz.pfnLoadFilesFromServer) {
    netz.pfnAddLoadFile(*pNetSystem, m_bAlarm ? u"*.AML" : u"*.CEL", strOrdner);
    netz.pfnAddLoadFile(*pNetSystem, m_bAlarm ? u"ALARM.BIN" : u"CEL.BIN", strOrdner);
    bGeladen = netz.pfnLoadFilesFromServer(*pNetSystem, wModul, TRUE, FALSE);
  }
  if (!bGeladen) c_toolsLogNetError(m_bAlarm ? u"Error at AML file transfer!" : u"Error at CEL file transfer!");
  NachrichtenFreigeben();
  abgleich.SetZustand(QV_CDateiAbgleichAML_CEL::ABGLEICH_ENDE);
  if (!m_pProjekt->SendeAnServer(wModul, &abgleich, kPrioritaetDateien, TRUE, 0))
    c_toolsLogNetError(m_bAlarm ? u"Sysmod error: AML file transfer end to server!"
                                : u"Sysmod error: CEL file transfer end to server!");
  return TRUE;
}
