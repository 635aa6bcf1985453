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
};

// Alarm flag bits (copied from the limit value) and list bits of an alarm.
inline constexpr DWORD ALARM_FLAG_OHNE_QUIT = 0x80;     // bit 7: leaves the current alarms unacknowledged
inline constexpr DWORD ALARM_FLAG_LOESCHEN = 0x100;     // bit 8: stays until it is deleted
inline constexpr DWORD ALARM_LISTE_RAUS = 0x1;          // left the list of current alarms
inline constexpr DWORD ALARM_LISTE_VERDRAENGT = 0x2;    // moved out

// Entries are reference-counted: the list that holds one holds one reference (the one it is
// created with); the last release deletes it, and the destructor takes it out of its list and
// its list's key map.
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
  // TRUE when this entry's time stamp is later than the other's.
  BOOL IsSpaeterAls(const CEintrag& other) const;

  // Enters the entry into the key map under its key; FALSE, with a diagnosis record, when the
  // key is already taken.
  BOOL SortEin(CMapStringToOb* pMap);
  // Leaves the key map it was entered in; with bEntfernen its key is removed from the map.
  void DelListeSort(BOOL bEntfernen);
  CMapStringToOb* GetMapSort() const { return m_pMapSort; }
  // The list that holds the entry and its position there.
  QV_CEintraege* GetListe() const { return m_pListe; }
  void SetListe(QV_CEintraege* pListe, POSITION pos) {
    m_pListe = pListe;
    m_posListe = pos;
  }
  POSITION GetListenPosition() const { return m_posListe; }

  // A full copy of another entry of the same class, without its links to lists and map.
  virtual void Kopieren(const CEintrag& other);
  // Names the entry's daily file from its time stamp, unless it has a name.
  virtual void SetDateiName() {}
  // Hands the entry to its module after it was saved; TRUE without module.
  virtual BOOL AnModul() { return TRUE; }
  // Routes a changed entry: on a plain client to its module, otherwise to the project's entry
  // file store, which writes it and hands it on; nothing without a store.
  void Speichern();

  DWORD GetSatzLaenge(const CEintragDatei* pDatei, WORD wVersion) const override;
  BOOL Lesen(const CEintragDatei* pDatei, CSatzLeser& leser, WORD wVersion) override;
  void Serialize(CArchive& ar) override;

  CVariableRT* GetVariable() const { return m_pVariable; }
  void SetVariable(CVariableRT* pVariable) { m_pVariable = pVariable; }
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
  // A new record keeps its value snapshot in a new slot of the snapshot file beside the daily
  // file; without a snapshot the slot offset stays as it is.
  void VorNeuemSatz(const CEintragDatei& datei) override;

 private:
  void LeseWert(CSatzLeser& leser, WORD wVersion);
  void SerializeWert(CArchive& ar, WORD wVersion);
  void SerializeTexte(CArchive& ar, WORD wVersion);
  void SerializeDaten(CArchive& ar);
  void LeseTexte(CSatzLeser& leser, const CEintragDatei* pDatei, WORD wVersion);
  void FindeVariable(DWORD dwId);
  void MeldeDoppelt(const CString& strKey) const;

  CVariableRT* m_pVariable = nullptr;
  DWORD m_dwVariablenId = 0;
  QV_CEintraege* m_pListe = nullptr;
  POSITION m_posListe = nullptr;
  CMapStringToOb* m_pMapSort = nullptr;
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

  // The alarm goes at the given time (0: the variable's value time); FALSE without alarm
  // module or when it went before and going again is not allowed.
  BOOL Geht(CVariableRT* pVariable, DWORD dwSek, WORD wMs);
  // Acknowledges the alarm when the reference names its variable and limit and it is not yet
  // acknowledged; a blink it stops is or-ed into bBlink.
  BOOL Quittieren(const CEintrag& referenz, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszComputer, BOOL& bBlink);
  // The alarm came again while it was listed; TRUE without change where the project does not
  // process alarms itself.
  BOOL Reaktiviert(CVariableRT* pVariable, DWORD dwSek, WORD wMs);
  // Deletes a gone alarm that waits for deletion (flag bit 8).
  BOOL Loeschen();
  BOOL BlinkQuittieren(DWORD dwVariablenId);
  // Gone and not reactivated since.
  BOOL IsGegangen() const;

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
  // Characters of the event text in a record of the file (terminator included).
  static DWORD GetTextZeichen(const CEintragDatei* pDatei);

  DWORD m_dwCelWort = 0;
  BYTE m_byArt = 0;
  CString m_strText;

 protected:
  void SchreibeFelder(CSatzSchreiber& schreiber, const CEintragDatei* pDatei) override;
  DWORD GetFesteLaenge() const override;
};
