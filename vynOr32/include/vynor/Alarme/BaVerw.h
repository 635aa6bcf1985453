// The screen alarm states: for every screen-switch button known from the projects' cache files,
// how many alarms of each class are active and unacknowledged on its target screen and the
// screens below it; per project and over all projects a sum per class. One process-wide object
// (GetBaVerw) counts every alarm transition that the alarm modules report, sets the bits of
// the state variables and answers the screen-alarm buttons' questions from their drawing
// threads.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vynor/Alarme/BaProjektBilder.h"
#include "vynor/Alarme/BaStatus.h"


// One screen instance: its classes (each once, highest first), the screens with a button to
// it, one state per button target, the targets by element id and its counted variables.
class QV_CBildumschaltung;

class CBaBild {
 public:
  explicit CBaBild(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}

  // Inserts the class unless it is there, keeping the highest first; TRUE when inserted.
  BOOL AddKlasse(WORD wKlasse);

  CProjekt* m_pProjekt;
  std::vector<WORD> m_awKlassen;
  std::vector<CBildKey> m_Eltern;
  std::unordered_map<CBildKey, std::unique_ptr<CBaStatus>, CBildKeyHash> m_Ziele;
  std::vector<CBildKey> m_Besucht;
  std::map<DWORD, CBildKey> m_ElementZiele;
  std::vector<DWORD> m_adwVariablen;
};

// What a button shows of one class: the class when it has active (unacknowledged) alarms, else
// 0; the colour is the caller's.
struct CBaAnzeige {
  WORD wAktiv = 0;
  WORD wUnquittiert = 0;
  DWORD dwFarbe = 0;
};

class CBaVerw {
 public:
  CBaVerw();
  virtual ~CBaVerw();
  CBaVerw(const CBaVerw&) = delete;
  CBaVerw& operator=(const CBaVerw&) = delete;

  // An alarm transition of the variable's class: counts it for all projects, its project and
  // every screen instance that shows the variable and the screens above them. FALSE without
  // variable or deltas, or when all projects have no counter for the class.
  virtual BOOL bal_balarmStart(CVariableRT* pVariable, WORD wKlasse, const CBaDelta* pDelta);
  // A project's alarm module was created: the states are off until the next rebuild, and the
  // project takes part when its BAlarm.bin opens. None (the end of the application): every
  // screen record and project state goes.
  virtual void SetProjekt(CProjekt* pProjekt);
  // Builds everything anew from the cache files and replays the alarm lists.
  virtual void Neuaufbau();
  // The project's alarm list was revalidated after loading: its alarms are counted again.
  virtual void ListeWiederhergestellt(CProjekt* pProjekt);
  // A project's alarm module goes: the project takes no part any more, and the states are off
  // (their records may name its variables) until the next rebuild.
  void ProjektEntfernen(CProjekt* pProjekt);

  // A drawing thread enters before it asks and leaves after; entering is refused while the
  // states are off or being rebuilt.
  BOOL Betreten();
  void Verlassen();
  BOOL GetZiel(const CBildKey& eigener, DWORD dwElement, CBildKey& ziel) const;
  // The state of a button's target, of a project, or (none) of all projects.
  WORD GetKlassenAnzahl(const CBildKey& eigener, const CBildKey& ziel) const;
  WORD GetKlassenAnzahl(CProjekt* pProjekt) const;
  // The first n classes in ascending order go to the front of the array.
  BOOL GetKlassen(const CBildKey& eigener, const CBildKey& ziel, std::vector<WORD>& klassen, int n) const;
  BOOL GetKlassen(CProjekt* pProjekt, std::vector<WORD>& klassen, int n) const;
  // Record i for the i-th class in ascending order (its colour stays the caller's).
  BOOL bal_balarmAnzeigeKl(const CBildKey& eigener, const CBildKey& ziel, CBaAnzeige* pAnzeige, int n) const;
  BOOL bal_balarmAnzeigeKl(CProjekt* pProjekt, CBaAnzeige* pAnzeige, int n) const;

  BOOL IsAktiv() const { return m_bAktiv != 0; }
  const CBaBild* GetBild(const CBildKey& key) const;
  const CBaStatus& GetGesamt() const { return *m_Gesamt; }
  const CBaStatus* GetProjektStatus(CProjekt* pProjekt) const;
  // The screen instances that count the variable.
  const std::vector<CBildKey>* GetSchluessel(const CVariableRT* pVariable) const;

 private:
  using CBilder = std::unordered_map<CBildKey, std::unique_ptr<CBaBild>, CBildKeyHash>;

  void Baue();
  // The record of a screen instance from its items; with the screen-switch parameters of the
  // function that opens it, each variable passes through their substitution.
  std::unique_ptr<CBaBild> BaueBild(const CBaEintragListe& eintraege, const CBildKey& key,
                                    const QV_CBildumschaltung* pErsetzung = nullptr);
  // The instances of the project's screens that its screen-switch functions open with variable
  // substitution.
  void BaueErsetzungen(CProjekt& projekt, const CBaProjektBilder& bilder);
  // A pseudo screen per group alarm variable (a variable that others name as one of their group
  // alarm links) holding its members, and the project's sum screen with one target per group
  // alarm variable whose link is that variable.
  void BaueGruppenalarme(CProjekt& projekt);
  BOOL AddVariable(CBaBild& bild, CVariableRT& variable, const CBildKey& key);
  void BildIns();
  void BildAnzKlassen();
  void Verbreiten(const std::vector<CBildKey>& schluessel, std::vector<CBaBild*>& beruehrt, WORD wKlasse,
                  const CBaDelta& delta);
  BOOL SchrittZumElter(const CBildKey& elter, const CBildKey& kind, const std::vector<CBildKey>& besucht,
                       WORD wKlasse, const CBaDelta& delta);
  void Ruecksetzen();
  void SchreibeAlle();
  void LoescheBild(const CBildKey& key);
  const CBaStatus* StatusDes(const CBildKey& eigener, const CBildKey& ziel) const;
  const CBaStatus* StatusDes(CProjekt* pProjekt) const;
  BOOL Schreiben() const { return m_bAufbau == 0; }

  CBilder m_Bilder;
  std::atomic<BYTE> m_bAktiv{0};
  std::atomic<BYTE> m_bAufbau{0};
  std::atomic<LONG> m_lBelegt{0};
  std::map<CProjekt*, std::unique_ptr<CBaStatus>> m_Projekte;
  std::unique_ptr<CBaStatus> m_Gesamt;
  // Each variable's list of the screen instances that count it.
  std::unordered_map<const CVariableRT*, std::vector<CBildKey>> m_Schluessel;
};

// The name of a project's pseudo screen of its group alarm variables.
inline constexpr char16_t BA_SUMMENBILD[] = u"\u00C4\u00DC\u00D6_SSSSUUUMMMEEEENALARM_\u00D6\u00DC\u00C4";

// The process-wide screen alarm states.
CBaVerw& GetBaVerw();
// The distinct alarm classes of the variable's limit values, ascending, at most 24.
std::vector<WORD> GetAlarmKlassen(const CVariableRT& variable);
