// The entries of the alarm and event lists: CDateiEintrag knows where an entry's record lies
// (daily file name and byte offset), CEintrag holds what alarms and events share, CAlarm adds
// the alarm times, CCel the event text. Each reads its fixed-size file record in any of the
// three layouts (record versions below 5503, 5503 to 5999, 6000 and above) and writes it in the
// current one, built in memory and written with one write at its offset.
#pragma once

#include <vector>

#include "platform/framework.h"
#include "qvtools/W.h"
#include "vynor/Alarme/EintragDatei.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class CVariableRT;
class QV_CEintraege;
class CSatzSchreiber;
class CSatzLeser;
class CZustand;
class CCelSystem;
class QV_CNet;
class IEintragFilter;

// The names of entries that their module keeps in its list only, without a daily file.
inline constexpr LPCTSTR EINTRAG_NUR_LISTE_ALARM = u"A_CE";
inline constexpr LPCTSTR EINTRAG_NUR_LISTE_CEL = u"C_CE";

// The record version of the entries' archive form: set by whoever loads or stores a list of
// entries for that one load or store, 0 otherwise.
extern WORD g_wEintragVersion;

class CDateiEintrag : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CDateiEintrag)

 public:
  CDateiEintrag();
  explicit CDateiEintrag(CProjekt* pProjekt);
  ~CDateiEintrag() override = default;

  virtual void KopierePosition(const CDateiEintrag* pOther);
  // Size of this entry's record in a file of the given record version; with a file whose
  // header gives a record size, that size.
  virtual DWORD GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const;
  // Writes the record at its offset. A new record (offset 0) goes at the end of the file, on a
  // record boundary; without a file it gets the next number of the module's counter (the
  // caller passes it), which only makes its key unique. FALSE when the write failed.
  BOOL Schreiben(CEintragDatei* pDatei, DWORD dwZaehler = 0);
  // Reads the entry's own record from the open file with the file's record version. FALSE,
  // with nothing read, when the header is unusable, the offset is not on a record boundary or
  // the file does not hold the whole record; otherwise what Lesen answers.
  BOOL LeseSatz(CEintragDatei& datei);
  // The size of the records this entry's class reads from the open file: the header's size
  // when the header is usable (logged once otherwise), else 0.
  DWORD GetLeseLaenge(const CEintragDatei& datei) const;
  // Parses a record of the given version; the cursor moves past what was read.
  virtual BOOL Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion);

  // The archive form of the version g_wEintragVersion. Loading takes the project of the
  // archive's context and converts offsets of older record sizes to the current one.
  void Serialize(CArchive& ar) override;

  BOOL IsGleich(const CDateiEintrag* pOther) const;
  void KopiereDateiPos(const CDateiEintrag* pOther);

  // The key of the entry in its list's sorted map: up to six characters of the file name from
  // its second one, then the offset in lower-case hexadecimal.
  CString GetSortKey() const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  LPCTSTR GetDateiName() const { return m_szDatei; }
  void SetDateiNameText(LPCTSTR pszName);
  DWORD GetOffset() const { return m_dwOffset; }
  void SetOffset(DWORD dwOffset) { m_dwOffset = dwOffset; }

 protected:
  // Appends this class's fields of the current record layout (record version 6000 and above).
  virtual void SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei);
  // The least record size of the current layout without user name (and event text).
  virtual DWORD GetFesteLaenge() const;
  // Before an existing record is rewritten: takes over what the file keeps for it.
  virtual void UebernimmAusDatei(CEintragDatei& datei, std::vector<BYTE>& satz) const;
  // After the record is written: the open file remembers what a rewrite takes over.
  virtual void MerkeInDatei(CEintragDatei& datei, const std::vector<BYTE>& satz) const;
  // Before a new record is written into the file.
  virtual void VorNeuemSatz(const CEintragDatei&) {}

  CProjekt* m_pProjekt = nullptr;
  TCHAR m_szDatei[13] = {};
  DWORD m_dwOffset = 0;

 private:
  // Where a new record of the file goes; the offset checks of an existing one, logged.
  DWORD NeuerOffset(const CEintragDatei& datei) const;
  void PruefeOffset(const CEintragDatei& datei) const;
};

// The state codes of an entry: the low five bits of its state byte.
enum EintragZustand : BYTE {
  ZUSTAND_KOMMT = 1,
  ZUSTAND_GEHT = 2,
  ZUSTAND_QUITTIERT = 3,
  ZUSTAND_GELOESCHT = 4,
  ZUSTAND_VERDRAENGT = 8,
  ZUSTAND_BLINKQUIT = 10,
  ZUSTAND_REAKTION = 13,
  ZUSTAND_REAKTIVIERT = 14,
  ZUSTAND_WERTAENDERUNG = 15,
  ZUSTAND_SYSTEM = 16,
};

// Alarm flag bits (copied from the limit value) and list bits of an alarm.
inline constexpr DWORD ALARM_FLAG_ALARM = 0x1;          // bit 0: with bit 3 the alarm blinks
inline constexpr DWORD ALARM_FLAG_DRUCKEN = 0x4;        // bit 2: printed online
inline constexpr DWORD ALARM_FLAG_BLINKEN = 0x8;        // bit 3
inline constexpr DWORD ALARM_FLAG_OHNE_QUIT = 0x80;     // bit 7: leaves the current alarms unacknowledged
inline constexpr DWORD ALARM_FLAG_LOESCHEN = 0x100;     // bit 8: stays until it is deleted
inline constexpr DWORD ALARM_LISTE_RAUS = 0x1;          // left the list of current alarms
inline constexpr DWORD ALARM_LISTE_VERDRAENGT = 0x2;    // moved out

// Entries are reference-counted: the list that holds one holds one reference (the one it is
// created with); the last release deletes it, and the destructor takes it out of both its lists
// and its key map.
class CEintrag : public CDateiEintrag {
  DECLARE_SERIAL(CEintrag)

 public:
  CEintrag();
  explicit CEintrag(CProjekt* pProjekt);
  ~CEintrag() override;

  BYTE GetZustand() const { return m_byZustand & 0x1F; }
  // Sets the state code; the upper three bits of the state byte stay.
  void SetZustand(BYTE byCode) { m_byZustand = static_cast<BYTE>((m_byZustand & 0xE0) | (byCode & 0x1F)); }
  // The entry's time stamp: the seconds and milliseconds of its value.
  DWORD GetZeitSek() const { return m_Wert.GetTimeSek(); }
  WORD GetZeitMs() const { return m_Wert.GetTimeMilliSek(); }
  // Whether the entry came within the last dwSpan seconds (always with a span of 0): at or after
  // the cutoff, or, with a cutoff of 0, at or after now minus the span.
  BOOL IsImZeitfenster(DWORD dwSpan, LONGLONG cutoff = 0) const;
  // TRUE when this entry's time stamp is later than the other's.
  BOOL IsSpaeterAls(const CEintrag& other) const;

  // Enters the entry into the key map under its key; FALSE, with a diagnosis record, when the
  // key is already taken.
  BOOL SortEin(CMapStringToOb* pMap);
  // Leaves the key map it was entered in; with bEntfernen its key is removed from the map.
  void DelListeSort(BOOL bEntfernen);
  CMapStringToOb* GetMapSort() const { return m_pMapSort; }

  // The lists an entry is in: the first list holds it (the module's list, or a list window's
  // own) and keeps the entry's reference; the second is the list of current alarms, which does
  // not. Enters the entry into the first list, then into the second list and the key map when
  // they are given; stops at the first step that fails. TRUE when every step succeeded.
  BOOL InListen(QV_CEintraege* pListe, QV_CEintraege* pListeAktuell = nullptr, CMapStringToOb* pMap = nullptr);
  // The entry is in the list at pos; without a position it is added at the head or the tail
  // first. FALSE, with nothing changed, without a list.
  BOOL InListe(QV_CEintraege* pListe, POSITION pos = nullptr, BOOL bAmAnfang = FALSE);
  // The same for the second list, where it is added at the tail after it left the second list
  // it was in; nothing without a list or when it is in that list already. TRUE.
  BOOL InListeAktuell(QV_CEintraege* pListe, POSITION pos = nullptr);
  // The entry leaves the first list, the second list and the key map, each of them when
  // pBehaelter is null or is that container: with bEntfernen it is taken out of the container,
  // in any case it forgets the container and its position there.
  void AusListen(const CObject* pBehaelter, BOOL bEntfernen);
  // The same for the first or the second list alone; nothing when the entry is not in it.
  void AusListe(BOOL bEntfernen);
  void AusListeAktuell(BOOL bEntfernen);
  QV_CEintraege* GetListe() const { return m_pListe; }
  POSITION GetListenPosition() const { return m_posListe; }
  QV_CEintraege* GetListeAktuell() const { return m_pListeAktuell; }
  POSITION GetListenPositionAktuell() const { return m_posListeAktuell; }

  // A full copy of another entry of the same class, without its links to lists and map.
  virtual void Kopieren(const CEintrag& other);
  // Names the entry's daily file from its time stamp, unless it has a name.
  virtual void SetDateiName() {}
  // The entry comes for the given limit of the variable with the given value (in the signal
  // range); the common part of alarms and events: state, variable, limit, value and its
  // measuring value, file name. TRUE.
  virtual BOOL KommtMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert);
  // The entry comes for the variable's current limit with its current value; a time other
  // than 0 replaces the value's time stamp. FALSE without variable.
  virtual BOOL Kommt(CVariableRT* pVariable, DWORD dwSek, WORD wMs);
  // The display text of the text: a plain text as it is (or translated); a dynamic text ("$")
  // built from its template with the values of the entry's snapshot, with bSekundaer in the
  // variables' secondary units. TRUE.
  virtual BOOL GetText(CString& out, LPCTSTR pszText, BOOL bSekundaer, BOOL bUebersetzen);
  // The filter test of list requests over [von, bis] (both 1: the filter's window for now;
  // both 0: any time). The common part: the entry has a record and a time, its variable and
  // tag names match the patterns, group, class, area and project are in the filter's lists, and
  // its display text, status and variable pass the filter's conditions. No filter: TRUE.
  virtual BOOL PasstZuFilter(const IEintragFilter* pFilter, LONGLONG von, LONGLONG bis);
  // Group and class are in the filter's lists, and the variable's alarm area in its area list
  // (empty lists hold all; an entry without variable passes the area list).
  BOOL PasstGruppeKlasseBereich(const IEintragFilter& filter) const;
  // Captures the values that the entry's limit text names into its snapshot: the separate
  // buffer when its module keeps snapshots in their own file, else the user text. FALSE, with
  // nothing captured, when the variable does not know the entry's limit.
  BOOL ErfasseWerte();
  // Hands the entry to the project's online printer when the project processes alarms itself,
  // prints this kind of entry online and the entry's flag bit 2 is set.
  void DruckeOnline();
  // Hands the entry to its module after it was saved; TRUE without module.
  virtual BOOL AnModul() { return TRUE; }
  // The second list and the entry's position there.
  virtual void SetListeAktuell(QV_CEintraege* pListe, POSITION pos) {
    m_pListeAktuell = pListe;
    m_posListeAktuell = pos;
  }
  // Routes a changed entry: on a plain client to its module, otherwise to the project's entry
  // file store, which writes it and hands it on; nothing without a store.
  void Speichern();
  // On a server whose network connection is not held: the message that tells the clients of
  // the entry's new state goes into the batch of its module in the project's entry file store.
  void SendeAenderung();
  // The message for the entry's state: comes (1, 15, 16) or text changed (13); none for the
  // other states. The caller owns it.
  virtual QV_CNet* Aenderung() const;
  // Whether the entry may be processed now: the project's network is ready (no project: TRUE).
  virtual BOOL IsBereit();
  // Reads the entry's own record again from its daily file in the project's data folder; FALSE
  // when the file does not open or does not hold the whole record, else what Lesen answers.
  virtual BOOL NeuLesen();
  // The entry of the other module (the event module for an alarm, the alarm module for an
  // event) with the same variable, limit and time stamp: from that module's list, else read
  // from its daily file of the entry's day into the list given. None without that module.
  CEintrag* FindeZwilling(QV_CEintraege& liste) const;

  DWORD GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const override;
  BOOL Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) override;
  void Serialize(CArchive& ar) override;

  CVariableRT* GetVariable() const { return m_pVariable; }
  // An alarm in a list moves to the variable's list of current alarms.
  void SetVariable(CVariableRT* pVariable);
  // The variable's id as the record holds it; kept when no variable of that id is found.
  DWORD GetVariablenId() const;

  BYTE m_byZustand = 0;
  DWORD m_dwFlags = 0;
  DWORD m_dwGrenzwert = 0;
  DWORD m_dwReserve = 0;
  WORD m_wGruppe = 0;
  WORD m_wKlasse = 0;
  TCHAR m_szText[80] = {};
  TCHAR m_szUser[21] = {};
  TCHAR m_szComputer[48] = {};
  W m_Wert;
  double m_dWert = 0.0;
  // Offset of the entry's slot in the snapshot file, as its record holds it; 0 = none.
  DWORD m_dwDatenOffset = 0;
  // The value snapshot kept outside the user text; empty when none.
  std::vector<BYTE> m_daten;

 protected:
  void SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) override;
  DWORD GetFesteLaenge() const override;
  void UebernimmAusDatei(CEintragDatei& datei, std::vector<BYTE>& satz) const override;
  void MerkeInDatei(CEintragDatei& datei, const std::vector<BYTE>& satz) const override;
  // Reads the variable's limit state for the limit and value (none: its current limit and
  // value) into zustand, which stays empty when there is none, and takes group, class and
  // alarm flags from it.
  void UebernimmGrenzwert(CVariableRT* pVariable, DWORD dwGrenzwert, const W* pWert, CZustand& zustand);
  // The value the entry comes with: a text value becomes an empty value of type 1 with the
  // same time stamp, status and telegram number.
  void SetzeWert(const W& wert);
  // A new record keeps its value snapshot in a new slot of the snapshot file beside the daily
  // file; without a snapshot the slot offset stays as it is.
  void VorNeuemSatz(const CEintragDatei& datei) override;
  // Takes at most 20 characters of the user's and 47 of the computer's name (none: empty).
  void SetzeBenutzer(LPCTSTR pszUser, LPCTSTR pszComputer);

 private:
  void Komme(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert, double dWert);
  void LeseWert(CSatzLeser& leser, WORD wVersion);
  void SerializeWert(CArchive& ar, WORD wVersion);
  void SerializeTexte(CArchive& ar, WORD wVersion);
  void SerializeDaten(CArchive& ar);
  void LeseTexte(CSatzLeser& leser, const CEintragDatei* pDatei, WORD wVersion);
  // The 8-bit user text field of the older layouts: a value snapshot keeps its bytes, any
  // other text is converted.
  void LeseAltenText(CSatzLeser& leser, UINT nBytes);
  void FindeVariable(DWORD dwId);
  void MeldeDoppelt(const CString& strKey) const;

  CVariableRT* m_pVariable = nullptr;
  DWORD m_dwVariablenId = 0;
  QV_CEintraege* m_pListe = nullptr;
  POSITION m_posListe = nullptr;
  QV_CEintraege* m_pListeAktuell = nullptr;
  POSITION m_posListeAktuell = nullptr;
  CMapStringToOb* m_pMapSort = nullptr;

 public:
  // What AlarmItem and CelItem show (EintragAutomation.cpp): the project's automation object
  // (the project has none yet), the variable's name and its tag name translated (empty without
  // variable), the project's name, the display text of the entry's own text in secondary units
  // and translated, the low half of the value's status, the measuring value, the time stamp as
  // a date, user, computer, user text, group and class, and the variable's automation object.
  LPDISPATCH DispGetParent();
  CString DispGetName();
  CString DispGetTagname();
  CString DispGetProjectname();
  CString DispGetText();
  LONG DispGetStatus();
  VARIANT DispGetValue();
  DATE DispGetTime();
  CString DispGetUser();
  CString DispGetComputer();
  CString DispGetUsertext();
  SHORT DispGetAlarmGroup();
  SHORT DispGetAlarmClass();
  LPDISPATCH DispVariable();
};

class CAlarm : public CEintrag {
  DECLARE_SERIAL(CAlarm)

 public:
  CAlarm();
  explicit CAlarm(CProjekt* pProjekt);
  ~CAlarm() override = default;

  DWORD GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const override;
  // TRUE when the entry has a variable after reading.
  BOOL Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) override;
  void Serialize(CArchive& ar) override;
  void Kopieren(const CEintrag& other) override;
  void SetDateiName() override;
  BOOL AnModul() override;
  // The alarm comes: group, class, flags and the limit's colour word from its limit state; it
  // blinks when flag bits 0 and 3 are both set.
  BOOL KommtMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) override;
  BOOL Kommt(CVariableRT* pVariable, DWORD dwSek, WORD wMs) override;
  // Memory, acknowledgement, current and cleared options, the least duration and the time
  // window (a reactivated alarm by its reactivation), then the common test.
  BOOL PasstZuFilter(const IEintragFilter* pFilter, LONGLONG von, LONGLONG bis) override;
  // Without a text given, the text of the alarm's limit.
  BOOL GetText(CString& out, LPCTSTR pszText, BOOL bSekundaer, BOOL bUebersetzen) override;

  // The alarm goes at the given time (0: the variable's value time); FALSE without alarm
  // module or when it went before and going again is not allowed.
  BOOL Geht(CVariableRT* pVariable, DWORD dwSek, WORD wMs);
  // Acknowledges the alarm when the reference names its variable and limit and it is not yet
  // acknowledged; a blink it stops is or-ed into bBlink.
  BOOL Quittieren(const CEintrag& referenz, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer, BOOL& bBlink);
  // The alarm came again while it was listed; TRUE without change where the project does not
  // process alarms itself.
  BOOL Reaktiviert(CVariableRT* pVariable, DWORD dwSek, WORD wMs);
  // The server's changes, with its times, user and status; the receiving message has set the
  // state code.
  void GehtNetz(DWORD dwSek, WORD wMs);
  void QuittiertNetz(DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer);
  void ReaktiviertNetz(DWORD dwSek, WORD wMs, ULONGLONG qwStatus);
  // Besides the base's: goes (2), acknowledged (3), deleted (4), moved out (8), reactivated (14).
  QV_CNet* Aenderung() const override;
  // Deletes a gone alarm that waits for deletion (flag bit 8).
  BOOL Loeschen();
  BOOL BlinkQuittieren(DWORD dwVariablenId);
  // Where the project does not process alarms itself: the alarm is moved out of the list
  // (state 8, list bit 1), leaves its class counts and is routed on. TRUE.
  BOOL Auslagern();
  // Also the alarm module has its list; FALSE without alarm module.
  BOOL IsBereit() override;
  // Gone and not reactivated since.
  BOOL IsGegangen() const;
  // Reactivated later than it went (seconds, then milliseconds).
  BOOL IsNachGehenReaktiviert() const {
    return m_tReaktiviert > m_tGeht || (m_tReaktiviert == m_tGeht && m_wMsReaktiviert > m_wMsGeht);
  }

  DWORD m_tGeht = 0;
  DWORD m_tQuit = 0;
  DWORD m_tReaktiviert = 0;
  DWORD m_dwGrenzwertWort = 0;
  DWORD m_dwReserve2 = 0;
  DWORD m_dwListenBits = 0;
  ULONGLONG m_qwStatusReaktiviert = 0;
  WORD m_wMsGeht = 0;
  WORD m_wMsReaktiviert = 0;
  WORD m_wAnzReaktiviert = 0;
  BYTE m_bBlink = 0;

 protected:
  void SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) override;
  DWORD GetFesteLaenge() const override;

 private:
  // Takes what an alarm keeps of the limit state it comes for (none: the current one).
  void UebernimmGrenzwertZustand(CVariableRT* pVariable, DWORD dwGrenzwert, const W* pWert);
  // The alarm module counts the new alarm, which is then saved.
  void Gekommen();
  // After going: a finished alarm leaves the current list and stops blinking; counted, saved.
  void NachGehen();
  // After acknowledging: a gone alarm leaves the current list; counted when listed, saved.
  void NachQuittieren();
  // After reactivation: counted, its snapshot taken again, saved.
  void NachReaktivieren();
  // A blinking alarm stops blinking; its module's list checks whether the variable's blink
  // acknowledgement is still pending.
  void HoereAufZuBlinken();
  // The variable's acknowledgement interlocking: with the interlocking switch on, the check
  // for setting its variable to its value runs (and writes when it allows it).
  void PruefeQuitVerriegelung() const;
  // Lasted (until it went, else until now) at least the filter's least duration.
  BOOL HatMindestDauer(const IEintragFilter& filter) const;

 public:
  // AlarmItem (EintragAutomation.cpp): the times going, acknowledged (whole seconds) and
  // reactivated as dates, the reactivation status and count; Quit acknowledges and Delete
  // deletes the alarm through its alarm module, FALSE without project or alarm module.
  DATE DispGetTimegoes();
  DATE DispGetTimequitted();
  DATE DispGetTimereactivated();
  LONG DispGetStatusreactivated();
  LONG DispGetCountreactivated();
  BOOL Quit();
  BOOL Delete();

 protected:
  DECLARE_DISPATCH_MAP()
};

class CCel : public CEintrag {
  DECLARE_SERIAL(CCel)

 public:
  CCel();
  explicit CCel(CProjekt* pProjekt);
  ~CCel() override = default;

  DWORD GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const override;
  // FALSE only when the entry had a variable before reading and has none after it.
  BOOL Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) override;
  void Serialize(CArchive& ar) override;
  void Kopieren(const CEintrag& other) override;
  void SetDateiName() override;
  BOOL AnModul() override;
  // A limit event: group, class, flags and the text of its limit state. Kommt changes nothing
  // where the project does not process alarms itself; both answer TRUE.
  BOOL KommtMitWert(CVariableRT* pVariable, DWORD dwGrenzwert, const W& wert) override;
  BOOL Kommt(CVariableRT* pVariable, DWORD dwSek, WORD wMs) override;
  // Not moved out when the filter asks for memory entries, in the time window, then the
  // common test.
  BOOL PasstZuFilter(const IEintragFilter* pFilter, LONGLONG von, LONGLONG bis) override;
  // Without a text given, the event's own text; a bracketed text key "(@key)" at the end is
  // shown translated.
  BOOL GetText(CString& out, LPCTSTR pszText, BOOL bSekundaer, BOOL bUebersetzen) override;
  // Characters of the event text in a record of the file (terminator included).
  static DWORD GetTextZeichen(const CEintragDatei* pDatei);
  // A logged value change of the variable: its current limit state, value and measuring
  // value, marked for printing when the event module prints system events. FALSE without
  // variable.
  BOOL KommtWertAenderung(CVariableRT* pVariable);
  // A system event: its variable (may be none), time, status, measuring value, group, class,
  // text, user and computer, with an empty value of the variable's data type (1 without
  // variable); marked for printing as value changes. No value snapshot. TRUE.
  BOOL KommtSystem(const CCelSystem& ereignis);
  // FALSE while an event module that passes changes at once has no list yet, else as any
  // entry.
  BOOL IsBereit() override;

  DWORD m_dwCelWort = 0;
  BYTE m_byArt = 0;
  CString m_strText;

 protected:
  void SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) override;
  DWORD GetFesteLaenge() const override;

 private:
  // Takes what an event keeps of the limit state it comes for (none: the current one).
  void UebernimmGrenzwertZustand(CVariableRT* pVariable, DWORD dwGrenzwert, const W* pWert);
  // Flag bit 2 when the event module prints system events and value changes.
  void MarkiereDruck();

 protected:
  // CelItem (EintragAutomation.cpp).
  DECLARE_DISPATCH_MAP()
};
