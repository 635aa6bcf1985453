// The alarm module's operator and script operations (acknowledging and deleting alarms, the
// acknowledgement event), the counting of groups, classes and areas, and the list actions'
// rights.
#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/EintragNet.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Alarme/ModulTexts.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"
#include "vynor/Users/UserListe.h"

namespace {

// An acknowledgement text of this length or more is cut to its first kQuitTextSchnitt
// characters and "...".
constexpr int kQuitTextGrenze = 79;
// A display text of 79 characters becomes 75 + 3 = 78, one of 78 stays whole; with the closing
// bracket added later neither exceeds 79.
constexpr int kQuitTextSchnitt = 75;

// The alarms of the list, each held for the caller's loop: acting on one may take it out of
// the module's list.
class CGehalteneAlarme {
 public:
  explicit CGehalteneAlarme(const CEintragVerweise& eintraege) {
    for (POSITION pos = eintraege.GetHeadPosition(); pos != nullptr;) {
      if (auto* pAlarm = dynamic_cast<CAlarm*>(eintraege.GetNext(pos))) {
        // The reference keeps the alarm alive until the destructor releases it, even if the
        // module's list drops it meanwhile.
        pAlarm->ExternalAddRef();
        m_alarme.push_back(pAlarm);
      }
    }
  }
  ~CGehalteneAlarme() {
    for (CAlarm* pAlarm : m_alarme) pAlarm->ExternalRelease();
  }
  // A copy would release every alarm a second time.
  CGehalteneAlarme(const CGehalteneAlarme&) = delete;
  CGehalteneAlarme& operator=(const CGehalteneAlarme&) = delete;

  const std::vector<CAlarm*>& Alarme() const { return m_alarme; }

 private:
  std::vector<CAlarm*> m_alarme;
};

// A client and a standby leave acknowledging and deleting to the server.
BOOL ErledigtServer(CProjektRT& projekt) { return projekt.IsClient() || projekt.IsStandbyServer(); }

// Requests to the server go as alarm messages of priority 1, after the network check; a failed
// send is logged.
void SendeAnServer(CProjektRT& projekt, QV_CNet& nachricht, LPCTSTR pszFehler) {
  if (!projekt.SendeAnServer(NETMODULE_ALARMS, &nachricht, 1, TRUE, 0)) c_toolsLogNetError(pszFehler);
}

BOOL IstQuittiert(const CAlarm& alarm) { return alarm.m_tQuit != 0; }

}  // namespace

// Acknowledges the given alarms if the interlock switch and the user's right for nAktion allow it.
// A client or standby sends the whole request to the server and changes nothing itself; otherwise
// each alarm first gets its event and is then acknowledged in the list.
void CDlgAlarm::QuittiereListe(const CEintragVerweise& eintraege, int nAktion) {
  if (!GetInterlockSwitch() || m_pProjekt == nullptr || !CheckProjectAction(m_pProjekt, nAktion, FALSE)) return;
  if (eintraege.IsEmpty()) return;
  if (ErledigtServer(*m_pProjekt)) {
    QV_CEintragListeQuit nachricht(eintraege, m_pProjekt);
    SendeAnServer(*m_pProjekt, nachricht, u"Sysmod error: Alarm quit to server");
    return;
  }
  _timeb jetzt{};
  dos_Zeit_ftime(&jetzt);
  // Taken once, so all alarms of this call carry the same acknowledgement time and user.
  const DWORD dwJetzt = static_cast<DWORD>(jetzt.time);
  const CString user = ActiveUserOf(m_pProjekt);
  const CString host = c_toolsGetHostname(nullptr, FALSE);
  const CString& computer = c_toolsGetComputername();
  CGehalteneAlarme alarme(eintraege);
  for (CAlarm* pAlarm : alarme.Alarme()) {
    // Read again for each alarm, because acting on the one before may have removed the module's
    // list.
    auto* pListe = static_cast<CEintragListe*>(m_pListe);
    if (pListe == nullptr) break;
    // Alarms already acknowledged or marked to leave the list are skipped, so they get no second
    // event or time.
    if (IstQuittiert(*pAlarm) || (pAlarm->m_dwListenBits & ALARM_LISTE_RAUS) != 0) continue;
    QuittierEreignis(*pAlarm, dwJetzt, user, host);
    pListe->Quittiere(pAlarm, dwJetzt, user, computer);
  }
}

// Collects the variable's unacknowledged alarms and leaves rights and server handling to
// QuittiereListe. TRUE is returned in every case, also when nothing was found or the right is
// missing.
BOOL CDlgAlarm::QuittiereVariable(const CVariableRT* pVariable, int nAktion) {
  CEintragVerweise offene;
  if (m_pListe != nullptr && pVariable != nullptr) {
    for (POSITION pos = m_pListe->GetTailPosition(); pos != nullptr;) {
      auto* pAlarm = dynamic_cast<CAlarm*>(m_pListe->GetPrev(pos));
      if (pAlarm != nullptr && pAlarm->GetVariablenId() == pVariable->GetId() && !IstQuittiert(*pAlarm)) {
        offene.AddTail(pAlarm);
      }
    }
  }
  QuittiereListe(offene, nAktion);
  return TRUE;
}

// Uses the right cached by AktualisiereAktionsRechte instead of asking anew, so that method must
// run after a change of rights.
void CDlgAlarm::LoescheListe(const CEintragVerweise& eintraege) {
  if (!GetInterlockSwitch() || !m_bRechtLoeschen || m_pProjekt == nullptr || eintraege.IsEmpty()) return;
  if (ErledigtServer(*m_pProjekt)) {
    QV_CEintragListeDel nachricht(eintraege, m_pProjekt);
    SendeAnServer(*m_pProjekt, nachricht, u"Sysmod error: Alarm delete to SB");
    return;
  }
  CGehalteneAlarme alarme(eintraege);
  for (CAlarm* pAlarm : alarme.Alarme()) {
    if (m_pListe == nullptr) break;
    // An alarm may be deleted once it is both acknowledged and gone; one that is still active
    // stays, as does one without ALARM_FLAG_LOESCHEN.
    const BOOL bErledigt = IstQuittiert(*pAlarm) && pAlarm->m_tGeht != 0;
    if (bErledigt && (pAlarm->m_dwFlags & ALARM_FLAG_LOESCHEN) != 0 && (pAlarm->m_dwListenBits & ALARM_LISTE_RAUS) == 0) {
      pAlarm->Loeschen();
    }
  }
}

// Writes the acknowledgement into the event list if QUIT_IN_CEL is set. The text is the loaded
// message followed by the alarm's display text in brackets.
void CDlgAlarm::QuittierEreignis(CEintrag& eintrag, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszHost) {
  if (!m_bQuitInCel) return;
  CString text;
  text.LoadString(IDS_ALARM_QUITTIERT);
  text += u"@ (";
  CString anzeige;
  eintrag.GetText(anzeige, nullptr, TRUE, TRUE);
  text += anzeige;
  if (text.GetLength() >= kQuitTextGrenze) text = text.Left(kQuitTextSchnitt) + u"...";
  // Added after the cut, so the bracket is closed in shortened texts too.
  text += u")";
  CCelSystem ereignis(dynamic_cast<CProjektRT*>(eintrag.GetProjekt()), text, eintrag.GetVariable(), pszUser);
  // Replaces what the constructor filled in, so the event shows the time, user and host of the
  // acknowledgement and not those of its own creation.
  ereignis.m_dwZeit = dwSek;
  ereignis.m_strUser = pszUser;
  ereignis.m_strComputer = pszHost;
  ereignis.Post(FALSE, FALSE);
}

// ---- counting ----

CGruppe* CDlgAlarm::GetGruppeKlasse(WORD wNummer, BOOL bKlasse) const {
  // Number 0 means that the alarm belongs to no group or class.
  if (wNummer == 0 || m_pProjekt == nullptr) return nullptr;
  CGruppenListe* pListe = bKlasse ? m_pProjekt->GetAlarmClasses() : m_pProjekt->GetAlarmGroups();
  CGruppe* pGruppe = nullptr;
  if (pListe == nullptr || !LookupWordKey(*pListe, wNummer, pGruppe)) return nullptr;
  return pGruppe;
}

CBereich* CDlgAlarm::BereichDes(const CEintrag& eintrag) const {
  const CVariableRT* pVariable = eintrag.GetVariable();
  CBereichListe* pBereiche = m_pProjekt != nullptr ? m_pProjekt->GetAlarmAreas() : nullptr;
  // A variable with domain 0 belongs to no area and is not looked up.
  if (pVariable == nullptr || pBereiche == nullptr || pVariable->GetAlarmDomain() == 0) return nullptr;
  CBereich* pBereich = nullptr;
  if (!LookupWordKey(*pBereiche, pVariable->GetAlarmDomain(), pBereich)) return nullptr;
  return pBereich;
}

void CDlgAlarm::ZaehleGruppenUndBereich(CAlarm& alarm) {
  if (CGruppe* pGruppe = GetGruppeKlasse(alarm.m_wGruppe, FALSE)) pGruppe->Zaehle(alarm, m_funktionsListe);
  if (CGruppe* pKlasse = GetGruppeKlasse(alarm.m_wKlasse, TRUE)) pKlasse->Zaehle(alarm, m_funktionsListe);
  // Groups and classes are counted on every station. Areas are counted just by a server or single
  // station, because that count also writes variables.
  if (m_pProjekt == nullptr || !m_pProjekt->IsServerOrAlone()) return;
  if (CBereich* pBereich = BereichDes(alarm)) {
    CLockGuard guard(&GetApplicationUsageCounter());
    pBereich->Zaehle(alarm, TRUE);
  }
}

// Rebuilds the area counters from the alarm list by replaying for each alarm the states it has
// passed through. The variables are written once at the end, so they do not run through the
// intermediate counts.
void CDlgAlarm::BereicheNeuZaehlen() {
  CBereichListe* pBereiche = m_pProjekt != nullptr ? m_pProjekt->GetAlarmAreas() : nullptr;
  if (m_pListe == nullptr || pBereiche == nullptr) return;
  CLockGuard guard(&GetApplicationUsageCounter());
  pBereiche->RuecksetzenAlle();
  for (POSITION pos = m_pListe->GetHeadPosition(); pos != nullptr;) {
    auto* pAlarm = dynamic_cast<CAlarm*>(m_pListe->GetNext(pos));
    CBereich* pBereich = pAlarm != nullptr ? BereichDes(*pAlarm) : nullptr;
    if (pBereich == nullptr) continue;
    const BYTE byZustand = pAlarm->GetZustand();
    // Zaehle reads the state from the alarm itself, so each replayed state is set on it for a
    // moment.
    auto zaehle = [&](BYTE byCode) {
      pAlarm->SetZustand(byCode);
      pBereich->Zaehle(*pAlarm, FALSE);
    };
    // Coming has to be first, since the counters do not fall below 0: going before coming would
    // leave 1 active alarm. An alarm that came, went and was reactivated gives 1, 0, 1; a later
    // acknowledgement lowers just the unacknowledged count.
    zaehle(ZUSTAND_KOMMT);
    if (pAlarm->m_tGeht != 0) zaehle(ZUSTAND_GEHT);
    if (pAlarm->IsNachGehenReaktiviert()) zaehle(ZUSTAND_REAKTIVIERT);
    if (IstQuittiert(*pAlarm)) zaehle(ZUSTAND_QUITTIERT);
    // Puts the real state back, which the replay has overwritten.
    pAlarm->SetZustand(byZustand);
  }
  pBereiche->SchreibeAlle();
}

// ---- rights ----

void CDlgAlarm::AktualisiereAktionsRechte() {
  m_bRecht11 = CheckProjectAction(m_pProjekt, USER_ACTION_ACK_LIST, FALSE);
  m_bRechtLoeschen = CheckProjectAction(m_pProjekt, USER_ACTION_DELETE_ALARM, FALSE);
  // Tells the windows, so that they can follow the new rights.
  BenachrichtigeFenster(FENSTER_AUSWAHL);
}

namespace {

// Lets the project refresh the rights through a function pointer; a project without an alarm
// module is passed over.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.application.pfnUpdateListActionRights = [](CProjektRT& projekt) {
    if (CDlgAlarm* pModul = projekt.GetAlarm()) pModul->AktualisiereAktionsRechte();
  };
});

}  // namespace
