/*
 * Forms the common base of the alarm and the event module, which own a list of entries, hand out
 * lists on request, tell windows about changes and keep a ring file. LadeRingDatei or a list
 * delivered by the server to OnListe fills m_pListe, and later changes come in through
 * EintragGeaendert. CDlgAlarm adds class counters, published totals and the status line; CDlgCel
 * removes certain events as soon as they were shown. m_pListe may be null between these steps, so
 * methods test it before use. Listeners must be registered before a request goes out, as the
 * answer is matched by its number.
 */
#include "vynor/Alarme/DlgAllg.h"

#include <memory>

#include "qvtools/QV_ErrorLog.h"
#include "vynor/Alarme/AmlCelDatei.h"
#include "vynor/Alarme/BaVerw.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragFilter.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragListeNet.h"
#include "vynor/Alarme/RingDatei.h"
#include "vynor/App/Vynor.h"
#include "vynor/Listen/AlarmZeileWnd.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/Projekt/ProjektRT.h"

CDlgAllg::CDlgAllg(CProjektRT* pProjekt, BOOL bAlarm)
    : CDateiCompileBasis(pProjekt, AMLCEL_DATEI), m_pProjekt(pProjekt), m_bAlarm(bAlarm ? 1 : 0) {
  InitAutomation(0, nullptr);
}

// Named with its class because no override of a derived class can run any more at this point.
CDlgAllg::~CDlgAllg() { CDlgAllg::ListeLeeren(); }

void CDlgAllg::ListeLeeren() {
  // Comes before the delete, while the list still exists.
  HaltenBeenden();
  delete m_pListe;
  m_pListe = nullptr;
}

CString CDlgAllg::GetDatenPfad() const {
  CString strPfad;
  CProjektRT::GetDataPath(m_pProjekt, FALSE, strPfad, FALSE);
  return strPfad;
}

// Null for a project that is not a CProjektRT, otherwise whatever module the project has at the
// moment.
CDlgAllg* CDlgAllg::ModulFuer(CProjekt* pProjekt, BOOL bAlarm) {
  CProjektRT* pRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pRT == nullptr) return nullptr;
  if (bAlarm) return pRT->GetAlarm();
  return pRT->GetEvents();
}

const CRuntimeClass* CDlgAllg::GetEintragKlasse() const { return m_bAlarm ? RUNTIME_CLASS(CAlarm) : RUNTIME_CLASS(CCel); }

const CRuntimeClass* CDlgAllg::NeueListeKlasse() const {
  return m_bAlarm ? RUNTIME_CLASS(CEintragListe) : RUNTIME_CLASS(CEintragListeCel);
}

CEintragListeAllg* CDlgAllg::NeueListe() const {
  // CreateObject uses the default constructor, so the project has to be set afterwards.
  auto* pListe = static_cast<CEintragListeAllg*>(NeueListeKlasse()->CreateObject());
  pListe->SetProjekt(m_pProjekt);
  return pListe;
}

CEintrag* CDlgAllg::SucheEintrag(LPCTSTR pszDatei, DWORD dwOffset) const {
  return m_pListe != nullptr ? m_pListe->FindeSchluessel(pszDatei, dwOffset) : nullptr;
}

// A client side station asks the server for its lists, unless it is the standby of a redundant
// pair and has the data itself.
BOOL CDlgAllg::FragtServer() const {
  return m_pProjekt != nullptr && m_pProjekt->IsNetClientSide() &&
         !(m_pProjekt->IsStandbyServer() && m_pProjekt->IsRedundantDataServer());
}

// Registers the listener, then sends the request with the number it got. TRUE means that an answer
// is expected; on FALSE the listener is no longer registered for this request and remains with the
// caller.
BOOL CDlgAllg::ListeVomServer(CProjektListener& listener, BYTE byArt, const CObject* pFilter, LPCWSTR pszFehler) {
  const WORD wAnfrage = listener.AddProjekt(m_pProjekt);
  if (wAnfrage == 0) return FALSE;
  QV_CEintragListeAnfordern anfrage(byArt, wAnfrage, pFilter, m_pProjekt);
  if (m_pProjekt->SendeAnServer(QV_CEintragListeAnfordern::Modul(byArt), &anfrage, 1, TRUE, 0)) return TRUE;
  c_toolsLogNetError(pszFehler);
  // Nothing will answer: the listener is not kept waiting.
  listener.RemoveProjekt(m_pProjekt, wAnfrage);
  return FALSE;
}

BOOL CDlgAllg::StapelAnfordern() {
  // Nothing has to be requested by a station with its own data, which counts as success.
  if (!FragtServer()) return TRUE;
  // The module is its own listener here, so the server's stack arrives in OnListe.
  return ListeVomServer(*this, m_bAlarm ? QV_CEintragListeAnfordern::ART_ALARMSTAPEL : QV_CEintragListeAnfordern::ART_EREIGNISSTAPEL,
                        nullptr,
                        m_bAlarm ? u"Sysmod error: Init Advise for AML Stack could not be sent to server"
                                 : u"Sysmod error: Init Advise for CEL Stack could not be sent to server");
}

namespace {

// A listener marked for it is deleted once it had its list, or when none will come.
void NachLieferung(CProjektListener* pListener) {
  if (pListener->IsOwnedByRegistry()) delete pListener;
}

}  // namespace

// Delivers the entries that match the filter to the listener, from one of three sources: the
// server for history on a client, the files for history elsewhere, and otherwise the module's
// current list. A listener marked as owned by the registry is used up by the call, also when it
// fails, so the caller must not touch it afterwards.
BOOL CDlgAllg::ListeAnfordern(CProjektListener* pListener, const IEintragFilter* pFilter) {
  if (pListener == nullptr) return FALSE;
  if (pFilter != nullptr && pFilter->IsHistorie() && FragtServer()) {
    // Once sent, the server's answer is delivered (and the listener deleted) through the registry.
    const BOOL bGesendet =
        ListeVomServer(*pListener, m_bAlarm ? QV_CEintragListeAnfordern::ART_ALARME : QV_CEintragListeAnfordern::ART_EREIGNISSE,
                       dynamic_cast<const CObject*>(pFilter),
                       m_bAlarm ? u"Sysmod error: Advise for AML List not sent to Server!"
                                : u"Sysmod error: Advise for CEL List not sent to Server!");
    if (!bGesendet) NachLieferung(pListener);
    return bGesendet;
  }
  auto pListe = std::make_unique<QV_CEintraege>(m_pProjekt);
  if (pFilter != nullptr && pFilter->IsHistorie()) {
    // Registered while the files are read, so that its disappearance can be noticed by the number
    // below.
    const WORD wAnfrage = pListener->AddProjekt(m_pProjekt);
    if (wAnfrage == 0) {
      NachLieferung(pListener);
      return FALSE;
    }
    LadeHistorie(GetEintragKlasse(), pFilter, *pListe, wAnfrage);
    // The listener went while the files were read; the registry deleted one it owned.
    if (!m_pProjekt->GetListenerRegistry().ContainsId(wAnfrage)) return FALSE;
    pListener->RemoveProjekt(m_pProjekt, wAnfrage);
  } else {
    // Without a current list the listener gets no OnListe call, yet the request counts as done.
    if (m_pListe == nullptr) {
      NachLieferung(pListener);
      return TRUE;
    }
    for (POSITION pos = m_pListe->GetHeadPosition(); pos != nullptr;) {
      CEintrag* pEintrag = dynamic_cast<CEintrag*>(m_pListe->GetNext(pos));
      if (pEintrag == nullptr || !pEintrag->PasstZuFilter(pFilter, 1, 1)) continue;
      // The listener gets copies, so it can keep or delete them without touching the module's
      // entries.
      auto* pKopie = static_cast<CEintrag*>(GetEintragKlasse()->CreateObject());
      pKopie->Kopieren(*pEintrag);
      pListe->FuegeNachZeitEin(pKopie);
    }
  }
  // FALSE from OnListe means that the listener has kept the list, and ownership is given up;
  // otherwise the list is deleted on leaving.
  if (!pListener->OnListe(pListe.get())) pListe.release();
  NachLieferung(pListener);
  return TRUE;
}

// Takes over a delivered list as the module's own and returns FALSE to say so. With TRUE the list
// stays with the caller.
BOOL CDlgAllg::OnListe(QV_CEintraege* pListe) {
  auto* pNeu = dynamic_cast<CEintragListeAllg*>(pListe);
  // The exact class is required, so an alarm list cannot end up in the event module or the other
  // way round.
  if (pNeu == nullptr || pNeu->GetRuntimeClass() != NeueListeKlasse()) return TRUE;
  delete m_pListe;
  m_pListe = pNeu;
  m_pListe->Verknuepfe();
  m_dwEintragZaehler = m_pListe->NachLaden();
  BenachrichtigeFenster(FENSTER_LISTE_NEU);
  return FALSE;
}

// Null instead of an entry means that the list as a whole has changed. With m_bSpontan off the
// entry's text is still updated, but no window is told.
BOOL CDlgAllg::EintragGeaendert(CEintrag* pEintrag) {
  if (pEintrag != nullptr && m_pListe != nullptr) m_pListe->SetzeText(pEintrag);
  if (!m_bSpontan) return TRUE;
  // A copy: a window may unregister while it is told.
  const std::vector<CEintragFenster*> fenster = Fenster(m_bAlarm);
  for (CEintragFenster* pFenster : fenster) {
    if (pEintrag != nullptr) {
      pFenster->EintragGeaendert(pEintrag);
    } else {
      pFenster->ListeGeaendert();
    }
  }
  return TRUE;
}

// TRUE also when there is nothing to do: without a list, with the module off, or on a station that
// is not the one to write the file.
BOOL CDlgAllg::SpeichereRingDatei() {
  if (m_pListe == nullptr || !m_bAktiv || m_pProjekt == nullptr) return TRUE;
  if (!m_pProjekt->IsServerOrAlone() || m_pProjekt->IsStandbyServer() || m_pProjekt->IsNetFlagSet()) return TRUE;
  return CRingDatei(*m_pProjekt, GetDatenPfad(), m_bAlarm).Speichere(*m_pListe);
}

// A project that does not act as server reads its ring file only as the second server of a
// redundant pair; every other one waits for the server's list.
BOOL CDlgAllg::SollRingDateiLesen() const {
  if (m_pProjekt->IsServerOrAlone()) return TRUE;
  return m_pProjekt->IsStandbyServer() && m_pProjekt->IsRedundantDataServer() && m_pProjekt->IsDataServerStandby();
}

void CDlgAllg::StelleListeEin(CEintragListeAllg& liste) const {
  liste.m_bKuerzen = TRUE;
  liste.m_bVonVorn = TRUE;
  liste.m_wMaxEintraege = m_wMaxEintraege;
}

// SAVE_BIN_ALWAYS and SAVE_ONLY_STACK of the module's section; 2, the default, leaves the list
// in ring mode, as every list starts.
void CDlgAllg::UebernimmEinstellungen(CEintragListeAllg& liste) const {
  liste.m_bSpeichernImmer = m_pProjekt->GetProfileInt(GetSektion(), u"SAVE_BIN_ALWAYS", 0, FALSE);
  const INT nNurStack = m_pProjekt->GetProfileInt(GetSektion(), u"SAVE_ONLY_STACK", 2, FALSE);
  // A value of 0 switches ring mode on just when the data path has failed, 1 switches it on in any
  // case, and 2 leaves the list's setting untouched.
  if (nNurStack != 2) liste.m_bRing = nNurStack != 0 || m_pProjekt->IsDataPathFailed();
}

// Prepares the list at start. With the net flag set no file is read and an existing list is kept;
// a station that waits for the server changes nothing here.
void CDlgAllg::LadeRingDatei() {
  if (m_pProjekt == nullptr) return;
  if (m_pProjekt->IsNetFlagSet()) {
    if (m_pListe == nullptr) m_pListe = NeueListe();
    StelleListeEin(*m_pListe);
    return;
  }
  if (!SollRingDateiLesen()) return;
  // Drops the old list before the file is read, so the two do not exist side by side.
  ListeLeeren();
  m_pListe = CRingDatei(*m_pProjekt, GetDatenPfad(), m_bAlarm).Lade();
  if (m_pListe == nullptr) m_pListe = NeueListe();
  // Settings come before the day files are converted; length limit and direction follow
  // afterwards.
  UebernimmEinstellungen(*m_pListe);
  KonvertiereTagesDateien();
  StelleListeEin(*m_pListe);
}

// ---- CDlgAlarm ----

CDlgAlarm::CDlgAlarm(CProjektRT* pProjekt) : CDlgAllg(pProjekt, TRUE) {
  if (pProjekt == nullptr) return;
  m_bAktiv = pProjekt->GetProfileInt(u"ALARM", u"EIN", 1, FALSE) != 0;
  m_bQuitInCel = pProjekt->GetProfileInt(u"ALARM", u"QUIT_IN_CEL", 0, FALSE);
  m_bDynLimitFile = pProjekt->GetProfileInt(u"ALARM", u"DYN_LIMIT_FILE", 0, FALSE);
}

CDlgAlarm::~CDlgAlarm() = default;

CAlaZeile& CDlgAlarm::GetZeile() {
  // Created on first use and kept for the life of the module.
  if (m_pZeile == nullptr) m_pZeile = std::make_unique<CAlaZeile>(m_pProjekt, nullptr);
  return *m_pZeile;
}

// Takes ownership of the window object; the one set before is deleted, and null just removes it.
void CDlgAlarm::SetStatusZeile(CAlarmZeileWnd* pZeile) { m_pStatusZeile.reset(pZeile); }

void CDlgAlarm::StatusZeileLeeren() {
  if (m_pStatusZeile != nullptr) m_pStatusZeile->Clear();
}

// Trimming and direction come from the module's settings here, where the base switches both on:
// 0x6 sets both, 0x2 trimming alone.
void CDlgAlarm::StelleListeEin(CEintragListeAllg& liste) const {
  liste.m_bKuerzen = (m_dwEinstellungen & 0x2) != 0;
  liste.m_bVonVorn = (m_dwEinstellungen & 0x4) != 0;
  liste.m_wMaxEintraege = m_wMaxEintraege;
}

// Tells windows, script events and status line about the change, then removes an alarm that is
// marked as finished or displaced. The totals are published last, when the list has its final
// length.
BOOL CDlgAlarm::EintragGeaendert(CEintrag* pEintrag) {
  CDlgAllg::EintragGeaendert(pEintrag);
  auto* pAlarm = dynamic_cast<CAlarm*>(pEintrag);
  if (pAlarm != nullptr) {
    FeuereEreignis(*pAlarm);
    if (m_pStatusZeile != nullptr) m_pStatusZeile->OnEntryEvent(pAlarm);
  }
  if (pAlarm == nullptr || m_pListe == nullptr) return TRUE;
  const BOOL bRaus = (pAlarm->m_dwListenBits & ALARM_LISTE_RAUS) != 0;
  if (bRaus || (pAlarm->m_dwListenBits & ALARM_LISTE_VERDRAENGT) != 0) {
    // Set before the second notification, so the windows see the alarm as deleted while it still
    // exists.
    if (bRaus) pEintrag->SetZustand(ZUSTAND_GELOESCHT);
    CDlgAllg::EintragGeaendert(pEintrag);
    if (m_pStatusZeile != nullptr) m_pStatusZeile->OnEntryEvent(pAlarm);
    // A ring file saved on every change was written while the alarm was still listed; it is
    // written again, or a restart would bring the finished alarm back.
    if (m_pListe->Loesche(pEintrag) && m_pListe->m_bSpeichernImmer) SpeichereRingDatei();
  }
  ZaehlerVeroeffentlichen();
  return TRUE;
}

// Turns the alarm's new state into changes of its class's counts and passes them on. m_dwReserve2
// marks an alarm that is in the unacknowledged count, so it is taken out once at most. A blinking
// alarm gives +1/+1 on coming and 0/-1 on acknowledging; if it is then displaced while active, the
// result is -1/0.
BOOL CDlgAlarm::KlassenZaehler(CAlarm& alarm) {
  if (alarm.m_wKlasse == 0) return FALSE;
  int nAktiv = 0;
  int nUnquittiert = 0;
  auto nimmZaehlungZurueck = [&] {
    if (alarm.m_dwReserve2 == 0) return;
    --nUnquittiert;
    alarm.m_dwReserve2 = 0;
  };
  switch (alarm.GetZustand()) {
    case ZUSTAND_KOMMT:
      ++nAktiv;
      if (alarm.m_bBlink != 0 && (alarm.m_dwFlags & ALARM_FLAG_OHNE_QUIT) == 0) {
        ++nUnquittiert;
        alarm.m_dwReserve2 = 1;
      }
      break;
    case ZUSTAND_GEHT: --nAktiv; break;
    case ZUSTAND_QUITTIERT:
    case ZUSTAND_BLINKQUIT: nimmZaehlungZurueck(); break;
    case ZUSTAND_VERDRAENGT:
      // An alarm that has gone was already taken out of the active count by ZUSTAND_GEHT.
      if (alarm.m_tGeht == 0) --nAktiv;
      nimmZaehlungZurueck();
      break;
    case ZUSTAND_REAKTIVIERT: ++nAktiv; break;
    default: break;
  }
  // No change means no call, and this counts as success.
  if (nAktiv == 0 && nUnquittiert == 0) return TRUE;
  CLockGuard guard(&GetApplicationUsageCounter());
  return AnBildAlarme(alarm, nAktiv, nUnquittiert);
}

BOOL CDlgAlarm::AnBildAlarme(const CAlarm& alarm, int nAktiv, int nUnquittiert) {
  const CBaDelta delta{nAktiv, nUnquittiert};
  return GetBaVerw().bal_balarmStart(alarm.GetVariable(), alarm.m_wKlasse, &delta);
}

// Publishes the totals as system variables. While a trimmed list is above its limit the values are
// held back: with a limit of 100 a count of 101 is not shown, and 100 follows after trimming.
void CDlgAlarm::ZaehlerVeroeffentlichen() {
  if (m_pListe == nullptr || m_pProjekt == nullptr || m_pProjekt->GetSysMath() == nullptr) return;
  BOOL bGesetzt = FALSE;
  if (!m_pListe->m_bKuerzen || m_nQuittiert <= m_pListe->m_wMaxEintraege) {
    m_pProjekt->SystemWertSetzen(SYSVAR_ALARME_QUITTIERT, m_nQuittiert);
    bGesetzt = TRUE;
  }
  if (!m_pListe->m_bKuerzen || static_cast<UINT>(m_pListe->GetCount()) <= m_pListe->m_wMaxEintraege) {
    m_nAnzahl = static_cast<UINT>(m_pListe->GetCount());
    m_pProjekt->SystemWertSetzen(SYSVAR_ALARME_ANZAHL, m_nAnzahl);
    bGesetzt = TRUE;
  }
  // With 100 entries and 30 acknowledged this gives 70. The comparison keeps the difference from
  // going below 0 when the two totals were not updated together.
  if (bGesetzt) m_pProjekt->SystemWertSetzen(SYSVAR_ALARME_UNQUITTIERT, m_nAnzahl > m_nQuittiert ? m_nAnzahl - m_nQuittiert : 0);
}

// Keeps m_nQuittiert, the number of listed alarms that need no further acknowledgement. An alarm
// with ALARM_FLAG_OHNE_QUIT is added when it comes, others when they are acknowledged; both are
// taken out when displaced or deleted. Groups, area and class are counted first.
void CDlgAlarm::ZustandGeaendert(CAlarm& alarm) {
  ZaehleGruppenUndBereich(alarm);
  if (alarm.m_wKlasse != 0) KlassenZaehler(alarm);
  const BOOL bOhneQuit = (alarm.m_dwFlags & ALARM_FLAG_OHNE_QUIT) != 0;
  const BOOL bErledigt = alarm.m_tQuit != 0 || bOhneQuit;
  if ((alarm.m_dwListenBits & ALARM_LISTE_VERDRAENGT) != 0 || alarm.GetZustand() == ZUSTAND_GELOESCHT) {
    if (bErledigt && m_nQuittiert > 0) --m_nQuittiert;
  } else if ((bOhneQuit && alarm.GetZustand() == ZUSTAND_KOMMT) ||
             (!bOhneQuit && alarm.m_tQuit != 0 && alarm.GetZustand() == ZUSTAND_QUITTIERT)) {
    ++m_nQuittiert;
  }
}

// ---- CDlgCel ----

namespace {

// The upper three bits of an event's state byte that move it out of the list once it is shown.
constexpr int kCelSofortRaus = 3;

}  // namespace

// Reads the event settings from the project's BTB section; without a project the members keep
// their initial values.
CDlgCel::CDlgCel(CProjektRT* pProjekt) : CDlgAllg(pProjekt, FALSE) {
  if (pProjekt == nullptr) return;
  m_bAktiv = pProjekt->GetProfileInt(u"BTB", u"EIN", 1, FALSE) != 0;
  m_bSpontan = pProjekt->GetProfileInt(u"BTB", u"SPONTAN", 1, FALSE);
  m_bDynLimitFile = pProjekt->GetProfileInt(u"BTB", u"DYN_LIMIT_FILE", 0, FALSE);
  m_wMaxTextLen = static_cast<WORD>(pProjekt->GetProfileInt(u"BTB", u"MAXTEXTLEN", 127, FALSE));
  m_bDruckeSysMldg = pProjekt->GetProfileInt(u"BTB", u"DRUCKE_SYSMLDG", 1, FALSE);
}

BOOL CDlgCel::EintragGeaendert(CEintrag* pEintrag) {
  const CVynor* pApp = CVynor::Get();
  // The application's main project is preferred to the module's own; without an event module
  // there, the change is not reported at all.
  CProjektRT* pHaupt = pApp != nullptr && pApp->GetMainMember() != nullptr ? pApp->GetMainMember() : m_pProjekt;
  if (pHaupt == nullptr || pHaupt->GetEvents() == nullptr) return FALSE;
  CDlgAllg::EintragGeaendert(pEintrag);
  if (auto* pCel = dynamic_cast<CCel*>(pEintrag)) FeuereEreignis(*pCel);
  // True for state bytes 0x60 to 0x7F, since 0x60 >> 5 is 3; 0x41 >> 5 is 2 and the event stays.
  if (pEintrag != nullptr && (pEintrag->m_byZustand >> 5) == kCelSofortRaus) {
    // The new state is reported before the event leaves the list, so windows can drop their line
    // for it while the entry is still valid.
    pEintrag->SetZustand(ZUSTAND_VERDRAENGT);
    CDlgAllg::EintragGeaendert(pEintrag);
    // As with alarms: a ring file saved on every change still lists the event.
    if (m_pListe != nullptr && m_pListe->Loesche(pEintrag) && m_pListe->m_bSpeichernImmer) SpeichereRingDatei();
  }
  return TRUE;
}
