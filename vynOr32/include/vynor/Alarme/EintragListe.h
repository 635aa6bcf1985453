// The entry lists of the alarm and event modules: an ordered list of reference-counted entries
// (the list holds one reference per entry) with a key map that finds an entry by its record
// position, a maximum size with trimming, and the archive form of the ring files and network
// lists. QV_CEintraege is the list itself, CEintragListeAllg adds the settings and the key map,
// CEintragListe holds alarms and CEintragListeCel events.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CProjekt;
class CDateiEintrag;
class CEintrag;
class CAlarm;
class CCel;
class CVariableRT;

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
  // Releases every entry and empties the list.
  void Freigeben() override;

  // Inserts the entry before the first one that is later, or at the end; the list takes over
  // the entry's reference. Equal times keep their arrival order.
  POSITION FuegeNachZeitEin(CEintrag* pEintrag);
  // Appends the entry and links it to the list; the list takes over the entry's reference.
  POSITION Anhaengen(CEintrag* pEintrag);
  // Takes the entry out of the list without releasing it.
  void Entferne(CEintrag* pEintrag);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }

 protected:
  CProjekt* m_pProjekt = nullptr;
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

  BOOL KannAufnehmen() const;
  // Releases the list's entry with the entry's key; an alarm gets the state deleted first.
  // FALSE when the key is not in the list.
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

 private:
  // The entry's record version for loading the stored schema into a project of that version.
  static WORD LadeVersion(WORD wProjekt, WORD wSchema);
  // Unlinks the entry from this list and its map and releases the list's reference.
  void Verwerfe(POSITION pos);
};

class CEintragListe : public CEintragListeAllg {
  DECLARE_SERIAL(CEintragListe)

 public:
  explicit CEintragListe(CProjekt* pProjekt = nullptr);
  ~CEintragListe() override = default;

  // A new alarm appended to the list, none when the list refuses it.
  CEintrag* NeuerEintrag(CVariableRT* pVariable) override;
  // Marks a gone alarm as moved out (state 8, list bit 1); TRUE when it is or was moved out.
  BOOL Verdraenge(CEintrag* pEintrag) override;
  void AssignListe(const CEintragListeAllg& other) { Assign(other); }
  // The latest current alarm of the variable and limit: walking from the tail, the first alarm
  // of the variable that is still among its current alarms (neither left nor moved out).
  CAlarm* FindeAlarm(const CVariableRT* pVariable, DWORD dwGrenzwert) const;
  // The alarm of the variable and limit goes; FALSE without alarm module or variable.
  BOOL MeldeGeht(CVariableRT* pVariable, DWORD dwGrenzwert, DWORD dwSek, WORD wMs);
  // Acknowledges the entry (when the list does not hold it) and every current alarm of its
  // variable and limit; TRUE when any alarm was acknowledged.
  BOOL Quittiere(CEintrag* pEintrag, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer);
  // The first alarm from the head (or the tail) that has a variable, is still in the list of
  // current alarms and is not acknowledged.
  CAlarm* FindeUnquittiert(BOOL bVonVorn) const;
};

class CEintragListeCel : public CEintragListeAllg {
  DECLARE_SERIAL(CEintragListeCel)

 public:
  explicit CEintragListeCel(CProjekt* pProjekt = nullptr);
  ~CEintragListeCel() override = default;

  CEintrag* NeuerEintrag(CVariableRT* pVariable) override;
  // Marks the event as moved out (state 8, state byte 0x68); FALSE for one without record.
  BOOL Verdraenge(CEintrag* pEintrag) override;
  void AssignListe(const CEintragListeAllg& other) { Assign(other); }
};
