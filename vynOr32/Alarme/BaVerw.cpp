/*
 * Carries each alarm change up a graph of screens, so that a button can tell which alarm classes
 * are active or unacknowledged behind the screen it leads to. Neuaufbau builds the graph from the
 * projects' screen files, group alarm links and screen switch functions, then replays the alarm
 * lists and writes the patterns. Afterwards bal_balarmStart counts a change in the total, in the
 * project and in the parents of the variable's screens. m_bAktiv, m_bAufbau and m_lBelegt keep a
 * rebuild apart from the threads that come in through Betreten and leave through Verlassen.
 */
#include "vynor/Alarme/BaVerw.h"

#include <algorithm>

#include "vynor/Alarme/BaProjektBilder.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektLinkBase.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

namespace {

constexpr std::size_t kMaxKlassen = 24;
// The function type of the screen switch.
constexpr DWORD kFktBildwechsel = 3;
constexpr DWORD kWarteMs = 10;

template <class T>
bool Enthaelt(const std::vector<T>& liste, const T& wert) {
  return std::find(liste.begin(), liste.end(), wert) != liste.end();
}

// Id 0 stands for no variable and gives null, as does a project without variable management.
CVariableRT* FindeVariable(CProjekt* pProjekt, DWORD dwId) {
  CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
  return pVerw != nullptr && dwId != 0 ? pVerw->FindVariableRT(dwId) : nullptr;
}

// The application's project of that name.
CProjekt* FindeProjekt(const CString& strName) {
  for (CProjekt* pProjekt : CProjektListe::Get().GetProjekte()) {
    if (strName.CompareNoCase(pProjekt->GetName()) == 0) return pProjekt;
  }
  return nullptr;
}

// The running variable that the variable's n-th group alarm link names; none without one.
CVariableRT* Gruppenvariable(const CVariableRT& variable, int n) {
  CProjektVariable* pLink = variable.GetAlarmPV(n);
  return IsLinkObject(pLink) ? dynamic_cast<CVariableRT*>(pLink->GetVariable()) : nullptr;
}

// The project's alarm list replays its alarms into the states.
void SpieleListe(CProjekt* pProjekt) {
  // The cast relies on ModulFuer returning the alarm module for TRUE.
  auto* pModul = static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(pProjekt, TRUE));
  if (auto* pListe = pModul != nullptr ? dynamic_cast<CEintragListe*>(pModul->GetListe()) : nullptr) pListe->ZaehleNeu();
}

}  // namespace

// Collects the classes of the variable's limits, without class 0 and without duplicates, in
// ascending order. Limits with the classes 7, 0, 3 and 7 give 3 and 7; an empty result means that
// the variable takes no part in the counting.
std::vector<WORD> GetAlarmKlassen(const CVariableRT& variable) {
  std::vector<WORD> klassen;
  const CVarGrenzeList& grenzen = variable.GetLimitList();
  for (POSITION pos = grenzen.GetHeadPosition(); pos != nullptr;) {
    const CVarGrenze* pGrenze = grenzen.GetNext(pos);
    const WORD wKlasse = pGrenze != nullptr ? pGrenze->GetClass() : 0;
    if (wKlasse != 0 && !Enthaelt(klassen, wKlasse)) klassen.push_back(wKlasse);
  }
  std::sort(klassen.begin(), klassen.end());
  // Cut after sorting, so the lowest class numbers remain.
  if (klassen.size() > kMaxKlassen) klassen.resize(kMaxKlassen);
  return klassen;
}

CBaVerw& GetBaVerw() {
  static CBaVerw verw;
  return verw;
}

// ---- CBaBild ----

BOOL CBaBild::AddKlasse(WORD wKlasse) {
  if (Enthaelt(m_awKlassen, wKlasse)) return FALSE;
  // The list is kept in descending order, and the search must use the same comparison: 6 goes
  // between 9 and 4. TRUE reports a new class, which BildAnzKlassen needs to know whether another
  // pass is due.
  m_awKlassen.insert(std::upper_bound(m_awKlassen.begin(), m_awKlassen.end(), wKlasse, std::greater<WORD>()), wKlasse);
  return TRUE;
}

// ---- CBaVerw ----

CBaVerw::CBaVerw() : m_Gesamt(std::make_unique<CBaStatus>()) {}

CBaVerw::~CBaVerw() = default;

// After TRUE the caller must call Verlassen, or the next rebuild waits forever. After FALSE the
// count has already been taken back.
BOOL CBaVerw::Betreten() {
  // Counted first, then tested: a rebuild that sets its flag and then sees no reader cannot
  // miss a thread that got past the test.
  ++m_lBelegt;
  if (m_bAktiv != 0 && m_bAufbau == 0) return TRUE;
  --m_lBelegt;
  return FALSE;
}

void CBaVerw::Verlassen() { --m_lBelegt; }

// Null shuts the management down: once the last reader is out, screens, projects and keys are
// dropped. A project is only registered here and leaves the management inactive until Neuaufbau.
void CBaVerw::SetProjekt(CProjekt* pProjekt) {
  m_bAktiv = 0;
  if (pProjekt == nullptr) {
    while (m_lBelegt != 0) Sleep(kWarteMs);
    m_Bilder.clear();
    m_Projekte.clear();
    m_Schluessel.clear();
    return;
  }
  if (m_Projekte.count(pProjekt) != 0) return;
  CFile file;
  // Opening serves as a test that the file exists; Baue reads it later. A project without the file
  // gets no state and is passed over in the build.
  if (file.Open(CBaProjektBilder(pProjekt).GetDateiPfad(), CFile::modeRead | CFile::typeBinary | CFile::shareDenyNone))
    m_Projekte[pProjekt] = std::make_unique<CBaStatus>();
}

void CBaVerw::ProjektEntfernen(CProjekt* pProjekt) {
  if (m_Projekte.erase(pProjekt) == 0) return;
  m_bAktiv = 0;
  while (m_lBelegt != 0) Sleep(kWarteMs);
  m_Bilder.clear();
  m_Schluessel.clear();
  // The states of the remaining projects are renewed too, because a sum entry can link a variable
  // of the removed project to another project's state. Their counters and links come back with the
  // next Neuaufbau.
  for (auto& [pAnderes, pStatus] : m_Projekte) pStatus = std::make_unique<CBaStatus>();
  m_Gesamt = std::make_unique<CBaStatus>();
}

// Builds everything anew from the registered projects; without one, nothing changes.
void CBaVerw::Neuaufbau() {
  if (m_Projekte.empty()) return;
  // This flag must be set before m_bAktiv, otherwise Betreten could let a thread in between the
  // two lines. m_bAktiv is needed already during the build, since BaueBild, BildIns and others
  // return at once without it.
  m_bAufbau = 1;
  m_bAktiv = 1;
  while (m_lBelegt != 0) Sleep(kWarteMs);
  for (auto& [pProjekt, pStatus] : m_Projekte) pStatus = std::make_unique<CBaStatus>();
  m_Schluessel.clear();
  m_Bilder.clear();
  m_Gesamt = std::make_unique<CBaStatus>();
  Baue();
  Ruecksetzen();
  for (const auto& [pProjekt, pStatus] : m_Projekte) SpieleListe(pProjekt);
  // The patterns go out after the replay, when the counts of all projects are complete.
  SchreibeAlle();
  m_bAufbau = 0;
}

void CBaVerw::ListeWiederhergestellt(CProjekt* pProjekt) {
  if (m_bAufbau != 0 || m_bAktiv == 0) return;
  const auto it = m_Projekte.find(pProjekt);
  if (it == m_Projekte.end()) return;
  // Replaying the list on top of changes already counted would count those alarms twice, so in
  // that case everything starts again from zero. A project that has received nothing yet can
  // simply take the replay.
  if (it->second->m_bEmpfangen != 0) {
    Neuaufbau();
    return;
  }
  SpieleListe(pProjekt);
  SchreibeAlle();
}

// The screens of all projects must exist before BildIns, because a button may lead into another
// project and its target would otherwise be taken for missing. BildAnzKlassen comes last, since it
// passes classes along the links that remain.
void CBaVerw::Baue() {
  for (const auto& [pProjekt, pStatus] : m_Projekte) {
    CBaProjektBilder bilder(pProjekt);
    // The result is not needed: after a failed load there are no screens, and the group alarms are
    // still built.
    bilder.SerializeDatei(FALSE);
    for (const auto& [name, eintraege] : bilder.GetBilder()) {
      const CBildKey key{CString(name.c_str()), pProjekt, 0, nullptr};
      if (std::unique_ptr<CBaBild> pBild = BaueBild(eintraege, key)) m_Bilder[key] = std::move(pBild);
    }
    BaueGruppenalarme(*pProjekt);
    BaueErsetzungen(*pProjekt, bilder);
  }
  BildIns();
  BildAnzKlassen();
}

// A screen switch that replaces variables shows the target screen with other variables, so each
// such function gets its own copy of that screen in the graph.
void CBaVerw::BaueErsetzungen(CProjekt& projekt, const CBaProjektBilder& bilder) {
  CFktListe* pFunktionen = projekt.GetFktListe();
  if (pFunktionen == nullptr) return;
  for (INT_PTR i = 0; i < pFunktionen->GetSize(); ++i) {
    const auto* pFkt = dynamic_cast<const CFktBild*>(pFunktionen->GetAt(i));
    if (pFkt == nullptr || pFkt->GetFktType() != kFktBildwechsel) continue;
    const QV_CBildumschaltung& parameter = pFkt->GetBildumschaltung();
    if (parameter.GetSubstiVar() == nullptr || parameter.GetSubstiVar()->IsEmpty()) continue;
    // An empty project name means the function's own project.
    CProjekt* pZiel = parameter.GetProjectName().IsEmpty() ? pFkt->GetProjekt() : FindeProjekt(parameter.GetProjectName());
    // Only this project's screens are loaded here.
    const CBaEintragListe* pEintraege = pZiel == &projekt ? bilder.GetEintraege(parameter.GetPicture()) : nullptr;
    if (pEintraege == nullptr) continue;
    // The button that uses this function forms its target key in BaueBild from the function number
    // and the linked project. Both keys must agree, or the button does not find this copy.
    const CBildKey key{parameter.GetPicture(), pZiel, pFkt->GetFktNr(), &projekt};
    if (std::unique_ptr<CBaBild> pBild = BaueBild(*pEintraege, key, &parameter)) m_Bilder[key] = std::move(pBild);
  }
}

// Models group alarms as screens: each group variable becomes a screen, and the sum screen has all
// of them as targets, with the group variable linked to the target's state. The first pass finds
// the groups, the second assigns the members; it needs the complete set to tell whether a member
// is a group itself.
void CBaVerw::BaueGruppenalarme(CProjekt& projekt) {
  CVarVerw* pVerw = projekt.GetVarVerw();
  if (pVerw == nullptr || m_bAktiv == 0) return;
  auto key = [&projekt](const CVariableRT& variable) { return CBildKey{variable.GetName(), &projekt, 0, nullptr}; };
  auto pSumme = std::make_unique<CBaBild>(&projekt);
  // The plain pointers stay good while m_Bilder grows, because the map owns the screens through
  // unique_ptr and the objects do not move.
  std::unordered_map<const CVariableRT*, CBaBild*> gruppen;
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = pVerw->GetFirstVariableRT(pos); pVariable != nullptr; pVariable = pVerw->GetNextVariableRT(pos)) {
    for (int n = 0; n < VARPAR_ALARM_PV_COUNT; ++n) {
      CVariableRT* pGruppe = Gruppenvariable(*pVariable, n);
      if (pGruppe == nullptr || gruppen.count(pGruppe) != 0) continue;
      std::unique_ptr<CBaBild>& pBild = m_Bilder[key(*pGruppe)];
      pBild = std::make_unique<CBaBild>(&projekt);
      auto pStatus = std::make_unique<CBaStatus>();
      pStatus->AddVariable(std::make_unique<CBaVariable>(pGruppe));
      pSumme->m_Ziele[key(*pGruppe)] = std::move(pStatus);
      gruppen[pGruppe] = pBild.get();
    }
  }
  // Without groups there is no sum screen either.
  if (gruppen.empty()) return;
  m_Bilder[CBildKey{BA_SUMMENBILD, &projekt, 0, nullptr}] = std::move(pSumme);
  pos = nullptr;
  for (CVariableRT* pVariable = pVerw->GetFirstVariableRT(pos); pVariable != nullptr; pVariable = pVerw->GetNextVariableRT(pos)) {
    // Example: A belongs to group B, and B to group C. A is entered in B's screen, while B becomes
    // a target of C, so an alarm of A starts at B and climbs to C from there.
    const BOOL bSelbstGruppe = gruppen.count(pVariable) != 0;
    for (int n = 0; n < VARPAR_ALARM_PV_COUNT; ++n) {
      CVariableRT* pGruppe = Gruppenvariable(*pVariable, n);
      const auto it = pGruppe != nullptr ? gruppen.find(pGruppe) : gruppen.end();
      if (it == gruppen.end()) continue;
      if (bSelbstGruppe) {
        // A group alarm variable in another one's group: its sum counts for that one too.
        std::unique_ptr<CBaStatus>& pStatus = it->second->m_Ziele[key(*pVariable)];
        if (pStatus == nullptr) pStatus = std::make_unique<CBaStatus>();
      } else {
        // This also files the group's key under the variable, which is where bal_balarmStart
        // begins.
        AddVariable(*it->second, *pVariable, key(*pGruppe));
      }
    }
  }
}

// Returns null if the entries give neither a target in a known project nor a variable with alarm
// classes. Sum entries alone do not make a screen usable: they only link their variable to a
// project's state or to the total.
std::unique_ptr<CBaBild> CBaVerw::BaueBild(const CBaEintragListe& eintraege, const CBildKey& key,
                                           const QV_CBildumschaltung* pErsetzung) {
  if (m_bAktiv == 0) return nullptr;
  auto pBild = std::make_unique<CBaBild>(key.m_pProjekt);
  BOOL bBrauchbar = FALSE;
  for (const auto& pEintrag : eintraege) {
    CVariableRT* pVariable = FindeVariable(key.m_pProjekt, pEintrag->m_dwVariable);
    if (pVariable != nullptr && pErsetzung != nullptr)
      pVariable = dynamic_cast<CVariableRT*>(pErsetzung->SubstituteVariable(pVariable));
    switch (pEintrag->m_wArt) {
      case BA_ART_BILDWECHSEL: {
        CProjekt* pZielProjekt = GetProjektByGuid(&pEintrag->m_guidProjekt);
        if (pZielProjekt == nullptr) break;
        const DWORD dwFkt = pEintrag->m_Funktion.GetFktNr();
        const CBildKey ziel{pEintrag->m_strName, pZielProjekt, dwFkt,
                            dwFkt != 0 ? pEintrag->m_Funktion.GetLinkedProjekt() : nullptr};
        // Each element remembers its target for GetZiel. Several elements with the same target
        // share one state in m_Ziele, so the target is counted once for all of them.
        pBild->m_ElementZiele[pEintrag->m_dwElement] = ziel;
        std::unique_ptr<CBaStatus>& pStatus = pBild->m_Ziele[ziel];
        if (pStatus == nullptr) pStatus = std::make_unique<CBaStatus>();
        bBrauchbar = TRUE;
        if (pVariable != nullptr && !pStatus->HatVariable(pVariable))
          pStatus->AddVariable(std::make_unique<CBaVariable>(*pEintrag, pVariable));
        break;
      }
      case BA_ART_SUMME: {
        if (pVariable == nullptr) break;
        const auto it = m_Projekte.find(GetProjektByGuid(&pEintrag->m_guidProjekt));
        // If the GUID names no registered project, the variable shows the total over all projects.
        CBaStatus& status = it != m_Projekte.end() ? *it->second : *m_Gesamt;
        if (!status.HatVariable(pVariable)) status.AddVariable(std::make_unique<CBaVariable>(*pEintrag, pVariable));
        break;
      }
      case BA_ART_VARIABLE:
        if (pVariable != nullptr && !Enthaelt(pBild->m_adwVariablen, pVariable->GetId()) &&
            AddVariable(*pBild, *pVariable, key))
          bBrauchbar = TRUE;
        break;
      default:
        break;
    }
  }
  return bBrauchbar ? std::move(pBild) : nullptr;
}

// Links both ways: the screen notes the variable's id and classes, and m_Schluessel leads from the
// variable to its screens. A variable without classes leaves both untouched and gives FALSE.
BOOL CBaVerw::AddVariable(CBaBild& bild, CVariableRT& variable, const CBildKey& key) {
  const std::vector<WORD> klassen = GetAlarmKlassen(variable);
  if (klassen.empty()) return FALSE;
  bild.m_adwVariablen.push_back(variable.GetId());
  std::vector<CBildKey>& schluessel = m_Schluessel[&variable];
  if (!Enthaelt(schluessel, key)) schluessel.push_back(key);
  for (WORD wKlasse : klassen) bild.AddKlasse(wKlasse);
  return TRUE;
}

void CBaVerw::LoescheBild(const CBildKey& key) { m_Bilder.erase(key); }

// Connects the screens with their parents and removes what cannot show anything. Targets without a
// screen go first, then screens left with neither targets nor classes. If A leads only to B and B
// is removed, A may lose its last target, hence the repetition until a pass deletes nothing.
void CBaVerw::BildIns() {
  if (m_bAktiv == 0) return;
  BOOL bErster = TRUE;
  BOOL bGeaendert = TRUE;
  while (bGeaendert) {
    bGeaendert = FALSE;
    // The keys are copied because LoescheBild changes the map during the loop.
    std::vector<CBildKey> schluessel;
    for (const auto& [key, pBild] : m_Bilder) schluessel.push_back(key);
    for (const CBildKey& key : schluessel) {
      CBaBild& bild = *m_Bilder.at(key);
      for (auto it = bild.m_Ziele.begin(); it != bild.m_Ziele.end();) {
        const auto ziel = m_Bilder.find(it->first);
        if (ziel == m_Bilder.end()) {
          it = bild.m_Ziele.erase(it);
          continue;
        }
        // Only the first pass enters parents, otherwise each repetition would enter them again. A
        // parent deleted later does no harm, as SchrittZumElter looks it up and stops if it is
        // gone.
        if (bErster) ziel->second->m_Eltern.push_back(key);
        ++it;
      }
      if (bild.m_Ziele.empty() && bild.m_awKlassen.empty()) {
        LoescheBild(key);
        bGeaendert = TRUE;
      }
    }
    bErster = FALSE;
  }
  // No button leads to a screen without parents, so an alarm need not start there, and its key is
  // taken from its variables. If it has targets it stays, because its own buttons still ask for
  // their states; otherwise it is deleted.
  std::vector<CBildKey> ohneEltern;
  for (const auto& [key, pBild] : m_Bilder) {
    if (pBild->m_Eltern.empty()) ohneEltern.push_back(key);
  }
  for (const CBildKey& key : ohneEltern) {
    CBaBild& bild = *m_Bilder.at(key);
    for (DWORD dwId : bild.m_adwVariablen) {
      const CVariableRT* pVariable = FindeVariable(bild.m_pProjekt, dwId);
      const auto it = m_Schluessel.find(pVariable);
      if (it != m_Schluessel.end()) std::erase(it->second, key);
    }
    if (bild.m_Ziele.empty()) LoescheBild(key);
  }
}

// Passes the classes from each target up to the screens that lead to it and creates the counters
// on the way. If A leads to B and B to C with class 5, B receives 5 and then A, if need be in a
// further pass. The loop ends even with circular links, since AddKlasse reports each class only
// once per screen.
void CBaVerw::BildAnzKlassen() {
  if (m_bAktiv == 0) return;
  BOOL bGeaendert = TRUE;
  while (bGeaendert) {
    bGeaendert = FALSE;
    for (auto& [key, pBild] : m_Bilder) {
      for (auto& [ziel, pStatus] : pBild->m_Ziele) {
        const auto it = m_Bilder.find(ziel);
        if (it == m_Bilder.end()) continue;
        // The copy matters when a screen leads to itself: AddKlasse would then change the very
        // list being walked.
        for (WORD wKlasse : std::vector<WORD>(it->second->m_awKlassen)) {
          // Zaehle ignores a class without a counter, so each class that can arrive must get one
          // here.
          pStatus->Zaehler(wKlasse);
          if (pBild->AddKlasse(wKlasse)) bGeaendert = TRUE;
        }
      }
    }
  }
  // The total and the project states cover all variables of the registered projects, whether or
  // not a screen shows them.
  for (const auto& [pProjekt, pStatus] : m_Projekte) {
    CVarVerw* pVerw = pProjekt->GetVarVerw();
    if (pVerw == nullptr) continue;
    POSITION pos = nullptr;
    for (CVariableRT* pVariable = pVerw->GetFirstVariableRT(pos); pVariable != nullptr;
         pVariable = pVerw->GetNextVariableRT(pos)) {
      for (WORD wKlasse : GetAlarmKlassen(*pVariable)) {
        m_Gesamt->Zaehler(wKlasse);
        pStatus->Zaehler(wKlasse);
      }
    }
  }
}

void CBaVerw::Ruecksetzen() {
  for (auto& [key, pBild] : m_Bilder) {
    for (auto& [ziel, pStatus] : pBild->m_Ziele) pStatus->Ruecksetzen();
  }
  for (auto& [pProjekt, pStatus] : m_Projekte) pStatus->Ruecksetzen();
  m_Gesamt->Ruecksetzen();
}

void CBaVerw::SchreibeAlle() {
  if (m_bAktiv == 0) return;
  for (const auto& [key, pBild] : m_Bilder) {
    for (const auto& [ziel, pStatus] : pBild->m_Ziele) pStatus->SchreibeAlle();
  }
  for (const auto& [pProjekt, pStatus] : m_Projekte) pStatus->SchreibeAlle();
  m_Gesamt->SchreibeAlle();
}

// Takes one change of an alarm and counts it. FALSE means a missing argument or a class without a
// counter in the total; TRUE also covers calls with nothing to count, such as an empty delta or an
// inactive management.
BOOL CBaVerw::bal_balarmStart(CVariableRT* pVariable, WORD wKlasse, const CBaDelta* pDelta) {
  if (pVariable == nullptr || pDelta == nullptr) return FALSE;
  if (m_bAktiv == 0) return TRUE;
  if (m_Gesamt->GetKlassenAnzahl() == 0 || (pDelta->nAktiv == 0 && pDelta->nUnquittiert == 0)) return TRUE;
  if (!m_Gesamt->HatZaehler(wKlasse)) return FALSE;
  m_Gesamt->Zaehle(wKlasse, *pDelta, Schreiben());
  const auto projekt = m_Projekte.find(pVariable->GetProjekt());
  if (projekt != m_Projekte.end()) {
    // ListeWiederhergestellt reads this mark to decide between a replay and a rebuild.
    projekt->second->m_bEmpfangen = 1;
    projekt->second->Zaehle(wKlasse, *pDelta, Schreiben());
  }
  const auto schluessel = m_Schluessel.find(pVariable);
  if (schluessel == m_Schluessel.end()) return TRUE;
  std::vector<CBaBild*> beruehrt;
  for (const CBildKey& key : std::vector<CBildKey>(schluessel->second)) {
    const auto bild = m_Bilder.find(key);
    // A screen that the walk from an earlier key has already reached carries its own key in
    // m_Besucht and is not started again.
    if (bild == m_Bilder.end() || Enthaelt(bild->second->m_Besucht, key)) continue;
    bild->second->m_Besucht.push_back(key);
    Verbreiten({key}, beruehrt, wKlasse, *pDelta);
  }
  // The marks hold for one change only. The walk has noted the screens it handled, so not all of
  // m_Bilder has to be searched.
  for (CBaBild* pBild : beruehrt) pBild->m_Besucht.clear();
  return TRUE;
}

// Climbs one level per call: the parents that SchrittZumElter lets through form the next level,
// and an empty level ends the recursion.
void CBaVerw::Verbreiten(const std::vector<CBildKey>& schluessel, std::vector<CBaBild*>& beruehrt, WORD wKlasse,
                         const CBaDelta& delta) {
  if (m_bAktiv == 0 || schluessel.empty()) return;
  std::vector<CBildKey> weiter;
  for (const CBildKey& key : schluessel) {
    const auto it = m_Bilder.find(key);
    if (it == m_Bilder.end()) continue;
    CBaBild& bild = *it->second;
    beruehrt.push_back(&bild);
    for (const CBildKey& elter : bild.m_Eltern) {
      // A parent already on the way is left out, which ends circular links: if A and B lead to
      // each other and the alarm starts at B, A is counted and the way back to B is refused.
      if (!Enthaelt(bild.m_Besucht, elter) && SchrittZumElter(elter, key, bild.m_Besucht, wKlasse, delta))
        weiter.push_back(elter);
    }
  }
  Verbreiten(weiter, beruehrt, wKlasse, delta);
}

// Counts the change in the parent's state for this child and tells whether to climb on from the
// parent. The two are separate: if screen S leads to both B and C, and C leads to B, an alarm in B
// counts in S for B and again for C, but the second arrival at S goes no further.
BOOL CBaVerw::SchrittZumElter(const CBildKey& elter, const CBildKey& kind, const std::vector<CBildKey>& besucht,
                              WORD wKlasse, const CBaDelta& delta) {
  const auto it = m_Bilder.find(elter);
  if (it == m_Bilder.end()) return FALSE;
  CBaBild& eltern = *it->second;
  const BOOL bWeiter = std::none_of(besucht.begin(), besucht.end(),
                                    [&](const CBildKey& key) { return Enthaelt(eltern.m_Besucht, key); });
  if (bWeiter) {
    // The parent takes over the child's marks, so it knows the whole way below it when its own
    // parents are tested.
    eltern.m_Besucht.insert(eltern.m_Besucht.end(), besucht.begin(), besucht.end());
    if (!Enthaelt(eltern.m_Besucht, elter)) eltern.m_Besucht.push_back(elter);
  }
  const auto ziel = eltern.m_Ziele.find(kind);
  if (ziel == eltern.m_Ziele.end() || !ziel->second->HatZaehler(wKlasse)) return FALSE;
  ziel->second->Zaehle(wKlasse, delta, Schreiben());
  return bWeiter;
}

// ---- the buttons' questions ----

const CBaBild* CBaVerw::GetBild(const CBildKey& key) const {
  const auto it = m_Bilder.find(key);
  return it != m_Bilder.end() ? it->second.get() : nullptr;
}

// A project that was never registered, for want of its screen file, gives null.
const CBaStatus* CBaVerw::GetProjektStatus(CProjekt* pProjekt) const {
  const auto it = m_Projekte.find(pProjekt);
  return it != m_Projekte.end() ? it->second.get() : nullptr;
}

const std::vector<CBildKey>* CBaVerw::GetSchluessel(const CVariableRT* pVariable) const {
  const auto it = m_Schluessel.find(pVariable);
  return it != m_Schluessel.end() ? &it->second : nullptr;
}

// Gives the state behind a button, or null while the management is inactive or the target is
// unknown. The pointer is good only until the next rebuild, which waits for m_lBelegt to reach 0
// before it replaces the states.
const CBaStatus* CBaVerw::StatusDes(const CBildKey& eigener, const CBildKey& ziel) const {
  if (m_bAktiv == 0) return nullptr;
  const CBaBild* pBild = GetBild(eigener);
  if (pBild == nullptr) return nullptr;
  const auto it = pBild->m_Ziele.find(ziel);
  return it != pBild->m_Ziele.end() ? it->second.get() : nullptr;
}

const CBaStatus* CBaVerw::StatusDes(CProjekt* pProjekt) const {
  if (m_bAktiv == 0) return nullptr;
  // Null as the project asks for the total over all projects.
  return pProjekt != nullptr ? GetProjektStatus(pProjekt) : m_Gesamt.get();
}

BOOL CBaVerw::GetZiel(const CBildKey& eigener, DWORD dwElement, CBildKey& ziel) const {
  if (const CBaBild* pBild = m_bAktiv != 0 ? GetBild(eigener) : nullptr) {
    const auto it = pBild->m_ElementZiele.find(dwElement);
    if (it != pBild->m_ElementZiele.end()) {
      ziel = it->second;
      return TRUE;
    }
  }
  // On failure only the screen name is emptied; the other members of ziel keep their values.
  ziel.m_strBild.Empty();
  return FALSE;
}

namespace {

WORD Anzahl(const CBaStatus* pStatus) { return pStatus != nullptr ? static_cast<WORD>(pStatus->GetKlassenAnzahl()) : 0; }

// Delivers at most n classes, and none for a negative n. They are put in front of what klassen
// already holds: with three classes and n = 2, the first two go to the front.
BOOL Klassen(const CBaStatus* pStatus, std::vector<WORD>& klassen, int n) {
  if (pStatus == nullptr) return FALSE;
  const std::vector<WORD> alle = pStatus->GetKlassen();
  const std::size_t nAnzahl = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), alle.size());
  klassen.insert(klassen.begin(), alle.begin(), alle.begin() + static_cast<std::ptrdiff_t>(nAnzahl));
  return TRUE;
}

// Fills one element per class, up to n; elements beyond the number of classes stay as they were.
// An active class 5 with everything acknowledged gives wAktiv 5 and wUnquittiert 0.
BOOL Anzeige(const CBaStatus* pStatus, CBaAnzeige* pAnzeige, int n) {
  if (pStatus == nullptr || pAnzeige == nullptr) return FALSE;
  int i = 0;
  for (const auto& [wKlasse, pZaehler] : pStatus->GetZaehler()) {
    if (i >= n) break;
    pAnzeige[i].wAktiv = pZaehler->m_dwAktiv.Get() != 0 ? wKlasse : 0;
    pAnzeige[i].wUnquittiert = pZaehler->m_dwUnquittiert.Get() != 0 ? wKlasse : 0;
    ++i;
  }
  return TRUE;
}

}  // namespace

WORD CBaVerw::GetKlassenAnzahl(const CBildKey& eigener, const CBildKey& ziel) const {
  return Anzahl(StatusDes(eigener, ziel));
}

WORD CBaVerw::GetKlassenAnzahl(CProjekt* pProjekt) const { return Anzahl(StatusDes(pProjekt)); }

BOOL CBaVerw::GetKlassen(const CBildKey& eigener, const CBildKey& ziel, std::vector<WORD>& klassen, int n) const {
  return Klassen(StatusDes(eigener, ziel), klassen, n);
}

BOOL CBaVerw::GetKlassen(CProjekt* pProjekt, std::vector<WORD>& klassen, int n) const {
  return Klassen(StatusDes(pProjekt), klassen, n);
}

// Goes through the counters in the same order as GetKlassen for the same target, so element i
// belongs to class i of an initially empty list, even where both values are 0.
BOOL CBaVerw::bal_balarmAnzeigeKl(const CBildKey& eigener, const CBildKey& ziel, CBaAnzeige* pAnzeige, int n) const {
  return Anzeige(StatusDes(eigener, ziel), pAnzeige, n);
}

BOOL CBaVerw::bal_balarmAnzeigeKl(CProjekt* pProjekt, CBaAnzeige* pAnzeige, int n) const {
  return Anzeige(StatusDes(pProjekt), pAnzeige, n);
}
