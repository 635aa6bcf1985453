// The entry lists of the alarm and event modules: an ordered list of reference-counted entries
// (the list holds one reference per entry) with a key map that finds an entry by its record
// position, a maximum size with trimming, and the archive form of the ring files and network
// lists. QV_CEintraege is the list itself, CEintragListeAllg adds the settings and the key map,
// CEintragListe holds alarms and CEintragListeCel events.
#pragma once

#include <functional>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CProjekt;
class CDateiEintrag;
class CEintrag;
class CAlarm;
class CCel;
class CVariableRT;
class W;
class IEintragFilter;

// The schema of the list and entry classes when nothing else sets it (the ring file stores the
// project's version instead).
inline constexpr WORD EINTRAG_SCHEMA = 6500;

class QV_CEintraege : public QV_CObList {
  DECLARE_SERIAL(QV_CEintraege)

 public:
  explicit QV_CEintraege(CProjekt* pProjekt = nullptr);
  // Releases every entry (an entry that others still hold stays alive, outside the list).
  ~QV_CEintraege() override;

  // A new entry of the list's kind for the variable, appended to the list; none when the list
  // refuses new entries. A plain container (the copies handed to listeners) makes none.
  virtual CEintrag* NeuerEintrag(CVariableRT*) { return nullptr; }
  // Releases every entry and empties the list; an entry for which the list is only its list of
  // current alarms is not released, only unlinked.
  void Freigeben() override;

  // Inserts the entry before the first one that is later, or at the end; the list takes over
  // the entry's reference. Equal times keep their arrival order. The list is in time order
  // (it is built by this insertion), so the place is found from the tail.
  POSITION FuegeNachZeitEin(CEintrag* pEintrag);
  // Appends the entry and links it to the list; the list takes over the entry's reference.
  POSITION Anhaengen(CEintrag* pEintrag);
  // Takes the entry out of the list, its first or its second, without releasing it.
  void Entferne(CEintrag* pEintrag);
  // Appends a copy of each of the other list's entries (a new entry of its class).
  void KopienAnhaengen(const QV_CEintraege& quelle);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

  // The entry's variable or limit changed while the list holds it.
  virtual void SchluesselGeaendert(CEintrag&) {}

 protected:
  CProjekt* m_pProjekt = nullptr;

 private:
  friend class CEintrag;
  // The list's side of an entry's list membership: adds the entry at the head or the tail;
  // takes it out from its position (none: nothing to take out).
  POSITION NimmAuf(CEintrag* pEintrag, BOOL bAmAnfang);
  void GibAb(POSITION pos);
};

class CEintragListeAllg : public QV_CEintraege {
  DECLARE_SERIAL(CEintragListeAllg)

 public:
  explicit CEintragListeAllg(CProjekt* pProjekt = nullptr);
  ~CEintragListeAllg() override;

  // Loading checks the stored schema against the project's version and sets the entries'
  // record version for the load; storing expects the caller to have set both.
  void Serialize(CArchive& ar) override;

  // A deep copy of the other list's entries and its trimming settings.
  virtual void Assign(const CEintragListeAllg& other);
  virtual CEintrag* FindeEintrag(const CDateiEintrag* pEintrag) const;
  virtual CEintrag* FindeSchluessel(LPCTSTR pszDatei, DWORD dwOffset) const;
  // Moves the entry out of the list when it may go; TRUE when it was moved out.
  virtual BOOL Verdraenge(CEintrag*) { return FALSE; }
  // After loading: drops empty slots and entries without record, links the others to this
  // list and enters them into the key map; an entry whose key is taken is released.
  virtual void Verknuepfe();
  // A limit of the variable is violated with the given value (no further checks), or at the
  // given time: a new entry comes, or an alarm is reactivated. FALSE when an entry was due but
  // could not be made.
  virtual BOOL MeldeMitWert(CVariableRT*, DWORD /*dwGrenzwert*/, const W&) { return FALSE; }
  virtual BOOL Melde(CVariableRT*, DWORD /*dwGrenzwert*/, DWORD /*dwSek*/, WORD /*wMs*/) { return FALSE; }
  // After the list was loaded at start-up: trims it and revalidates its entries; the highest
  // record offset in ring mode, else 0.
  virtual DWORD NachLaden() { return KuerzeNachLaden(); }
  // Appends copies of the entries that pass the filter (its window for now; no filter: all)
  // to the target; the number of copies that count for the list's kind.
  virtual int KopiereGefiltert(QV_CEintraege& /*ziel*/, const IEintragFilter* /*pFilter*/) const { return 0; }

  BOOL KannAufnehmen() const;
  // Releases the list's entry with the entry's key, or the entry itself when it has no record
  // offset (no key) and the list holds it; an alarm gets the state deleted first. FALSE when
  // the list holds neither.
  BOOL Loesche(const CEintrag* pEintrag);
  // Moves entries out (from the head or the tail) while the list holds more than its maximum;
  // entries that cannot go stay. Always TRUE.
  BOOL Kuerze();
  // On a server drops entries from the head or the tail down to the maximum; in ring mode the
  // highest record offset of the entries left, else 0.
  DWORD KuerzeNachLaden();
  // A reaction text: the user text of the entry goes to the list's entry with its key.
  void SetzeText(const CEintrag* pEintrag);

  CMapStringToOb& GetMapSort() { return m_mapSort; }

  BOOL m_bKuerzen = 1;
  BOOL m_bVonVorn = 1;
  BOOL m_bSpeichernImmer = 0;
  BOOL m_bRing = 1;
  WORD m_wMaxEintraege = 1;

 protected:
  CMapStringToOb m_mapSort{10};

 protected:
  // Unlinks the entry from this list and its map and releases the list's reference.
  void Verwerfe(POSITION pos);
  // KopiereGefiltert, counting the copies for which pfnZaehlt holds.
  int KopiereWenn(QV_CEintraege& ziel, const IEintragFilter* pFilter, BOOL (*pfnZaehlt)(const CEintrag&)) const;

 public:
  // The entry's record version for loading the stored schema into a project of that version.
  static WORD LadeVersion(WORD wProjekt, WORD wSchema);
};

class CEintragListe : public CEintragListeAllg {
  DECLARE_SERIAL(CEintragListe)

 public:
  explicit CEintragListe(CProjekt* pProjekt = nullptr);
  ~CEintragListe() override = default;

  // A new alarm appended to the list, none when the list refuses it.
  CEintrag* NeuerEintrag(CVariableRT* pVariable) override;
  // Moves a gone alarm out (state 8, list bit 1): it leaves its class counts and is saved, and
  // its module deletes it; TRUE when it is or was moved out.
  BOOL Verdraenge(CEintrag* pEintrag) override;
  void AssignListe(const CEintragListeAllg& other) { Assign(other); }
  // The latest current alarm of the variable and limit: walking from the tail, the first alarm
  // of the variable that is still among its current alarms (neither left nor moved out).
  CAlarm* FindeAlarm(const CVariableRT* pVariable, DWORD dwGrenzwert) const;
  // Without alarm module or while it is switched off, for a value with status bit 9 or 20 and
  // where the project does not process alarms itself nothing happens (TRUE); a variable that
  // is missing is logged (FALSE). With the module's reactivation option a current alarm of
  // the variable and limit that is not acknowledged is reactivated; otherwise a new alarm
  // comes with the variable's value at the given time.
  BOOL Melde(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs) override;
  // Without alarm module nothing (TRUE); otherwise reactivates as Melde does or lets a new
  // alarm come with the given limit and value.
  BOOL MeldeMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) override;
  // The alarm of the variable and limit goes; FALSE without alarm module or variable.
  BOOL MeldeGeht(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs);
  // Acknowledges the entry (when the list does not hold it) and every current alarm of its
  // variable and limit; TRUE when any alarm was acknowledged.
  BOOL Quittiere(CEintrag* pEintrag, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer);
  // The first alarm from the head (or the tail) that has a variable, is still in the list of
  // current alarms and is not acknowledged.
  CAlarm* FindeUnquittiert(BOOL bVonVorn) const;
  // After the list was loaded: trims it, destroys entries without record, gives the variables
  // whose limit an alarm still names their limit state (and blinking) back, reports alarms
  // reactivated after going to the module and lets every other alarm go now. Without alarm
  // module 0, else what KuerzeNachLaden reports.
  DWORD NachLaden() override;
  // The number of copies that need an acknowledgement and have none.
  int KopiereGefiltert(QV_CEintraege& ziel, const IEintragFilter* pFilter) const override;
  // Walking from the tail back to the alarms that came before dwSeit: an alarm that has not
  // gone while an older one of the same variable and limit has not either goes now and leaves
  // every list. The number of alarms closed.
  int SchliesseDoppelte(DWORD dwSeit);
  // Replays every alarm's states (comes; goes and a later reactivation; acknowledged) through
  // the module's class counts, then gives each its state back.
  void ZaehleNeu();
  // Once the blinking alarm left the current alarms and no current alarm of its variable
  // blinks, the variable's blink acknowledgement is no longer pending.
  void PruefeBlinken(const CAlarm& alarm) const;
  // While a current alarm of the variable blinks, FALSE. Otherwise the variable's blinking is
  // acknowledged: its acknowledgement is no longer pending and, unless a reaction matrix
  // demands it, it stops blinking and tells its elements. TRUE.
  // A server tells its clients.
  BOOL BlinkQuitSenden(CVariableRT* pVariable) const;
  // Every alarm, from the tail, is offered the blink acknowledgement for the variable id; when
  // any took it, the variable stops blinking and a server tells its clients. Whether any alarm
  // took it.
  BOOL BlinkQuitVariable(DWORD dwVariablenId);
  // The variable's alarm blinking is acknowledged: no acknowledgement is pending any more, and
  // it stops blinking unless a reaction matrix demands it.
  static void QuittiereBlinkenAlarm(CVariableRT& variable);

  // An alarm whose variable changed moves to the new variable's list of current alarms.
  void SchluesselGeaendert(CEintrag& eintrag) override;

 private:
  // The alarm's variable still has the limit the alarm names; it gets its limit state back
  // when the alarm is active.
  void StelleGrenzwertWiederHer(CAlarm& alarm) const;
  // The alarm goes now and leaves the list of current alarms.
  static void SchliesseNachLaden(CAlarm& alarm);
  // An alarm before pos (towards the head) of the alarm's variable and limit has not gone.
  BOOL HatAelterenOffenen(const CAlarm& alarm, POSITION pos) const;
  // With the alarm module's reactivation option, the current alarm of the variable and limit
  // when it is not acknowledged.
  CAlarm* FindeReaktivierbar(const CVariableRT* pVariable, DWORD dwGrenzwert) const;
  // A current alarm of the variable blinks.
  BOOL BlinktAktuellerAlarm(const CVariableRT* pVariable) const;
};

class CEintragListeCel : public CEintragListeAllg {
  DECLARE_SERIAL(CEintragListeCel)

 public:
  explicit CEintragListeCel(CProjekt* pProjekt = nullptr);
  ~CEintragListeCel() override = default;

  CEintrag* NeuerEintrag(CVariableRT* pVariable) override;
  // A new event of the variable's event module list comes at the given time; FALSE without
  // event module, TRUE without change while the module is off or where the project does not
  // process alarms itself.
  BOOL Melde(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs) override;
  // A new event comes with the given limit and value; TRUE without event module.
  BOOL MeldeMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) override;
  // Trims the list and releases the events of a variable that have no record.
  DWORD NachLaden() override;
  // The number of copies.
  int KopiereGefiltert(QV_CEintraege& ziel, const IEintragFilter* pFilter) const override;
  // Moves the event out (state 8, state byte 0x68) and saves it, and its module deletes it;
  // FALSE for one without record.
  BOOL Verdraenge(CEintrag* pEintrag) override;
  void AssignListe(const CEintragListeAllg& other) { Assign(other); }
  // A logged value change of the variable becomes a new event of its project's event module
  // list, under the conditions of Melde.
  static BOOL MeldeWert(CVariableRT* pVariable);

 private:
  // The checks of Melde on the variable's project, then komme fills a new event of its event
  // module's list.
  static BOOL MeldeBeiModul(CVariableRT* pVariable, const std::function<BOOL(CCel&)>& komme);
};
