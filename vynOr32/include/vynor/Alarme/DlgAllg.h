// The alarm and event modules of a running project, as far as their lists and files go:
// CDlgAllg owns the module's entry list, saves and loads it as the ring file, converts the
// daily files of older versions and reads entries back from daily files. CDlgAlarm (section
// ALARM) and CDlgCel (section BTB) add their settings and their kind of list.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/com_cmdtarget.h"
#include "platform/framework.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektListener.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;
class CProjektRT;
class CEintrag;
class CAlarm;
class CCel;
class CEintragDatei;
class CEintragListeAllg;
class QV_CEintraege;
class IEintragFilter;
class CGruppe;
class CBereich;
class CCel;
class CVariableRT;

// The entries an operator or a script acts on (pointers, not owned).
using CEintragVerweise = CList<CObject*, CObject*>;
class CZustand;
class CAlaZeile;
class CAlarmZeileWnd;

// The system variables of the alarm counts.
inline constexpr DWORD SYSVAR_ALARME_ANZAHL = 53;
inline constexpr DWORD SYSVAR_ALARME_UNQUITTIERT = 54;
inline constexpr DWORD SYSVAR_ALARME_QUITTIERT = 80;

// The user actions of the alarm list: deleting alarms and acknowledging them in the list.
inline constexpr int ALARM_AKTION_LOESCHEN = 2;
inline constexpr int ALARM_AKTION_QUITTIEREN = 11;
// The user identification of acknowledgements while the project has no user list.

// The codes of BenachrichtigeFenster.
enum : int {
  FENSTER_ZUSTAND = 5,
  FENSTER_NEU_LADEN = 9,
  FENSTER_NEU_FUELLEN = 23,
  FENSTER_NEU_VERBINDEN = 37,
  FENSTER_LISTE_NEU = 38,
  FENSTER_AUSWAHL = 1139,
};

// A list window of alarms or events as its module tells it of changes.
class CEintragFenster {
 public:
  virtual ~CEintragFenster() = default;

  // An alarm list window (registered with the alarm windows), else an event list window.
  virtual BOOL IsAlarmFenster() const = 0;
  virtual void EintragGeaendert(CEintrag* pEintrag) = 0;
  virtual void ListeGeaendert() = 0;
  virtual void ZustandAktualisieren() = 0;
  // Reloads the list; acts only while the window shows a list of kind 10.
  virtual void NeuLaden() = 0;
  virtual void NeuFuellen(int nModus) = 0;
  // Connects the window's list to the project again; TRUE when that changed anything.
  virtual BOOL VerbindeProjekt() = 0;
  virtual void Neuzeichnen() = 0;
  virtual BOOL HatListenFeld() const = 0;
  // The entry of the one selected row; none unless exactly one row is selected.
  virtual CEintrag* GetEinzigeAuswahl() const = 0;
  virtual void AuswahlAktualisieren(CEintrag* pEintrag) = 0;
};

// The module is also the project's compiled file "amlcel.cmp": it keeps the header of the file
// it read last, against which the reload tells whether the file changed since.
class CDlgAllg : public QV_VBABaseCmdTarget, public CDateiCompileBasis, public CProjektListener {
 public:
  CDlgAllg(CProjektRT* pProjekt, BOOL bAlarm);
  ~CDlgAllg() override;
  CDlgAllg(const CDlgAllg&) = delete;
  CDlgAllg& operator=(const CDlgAllg&) = delete;

  // Converts one open daily file of an older record version to the current layout; the old
  // file is replaced only once the new one is complete on the disk.
  virtual BOOL KonvertiereV100(CEintragDatei& datei);
  virtual BOOL KonvertiereV5503(CEintragDatei& datei);
  // Runs the conversions over all daily files of the module's kind in the data folder.
  virtual BOOL KonvertiereTagesDateien();
  // Loads the ring file into the module's list (or makes an empty one) and applies the
  // settings and the module's trimming values to it.
  virtual void LadeRingDatei();
  // Reads every whole record of the daily file (in the data folder) that parses into the
  // target list, in time order.
  virtual void LeseTagesDatei(const CRuntimeClass* pKlasse, LPCTSTR pszDatei, QV_CEintraege& ziel);
  // Reads the entries that pass the filter in its window for now from the daily files of the
  // entry class's kind (alarms "A*.AML", else events "C*.CEL"), oldest day first, into the
  // target list in time order. Stops once the entries taken reach [ARCHIV] SPEICHER KiB, when
  // the list holds the filter's most entries (unless it is unlimited), when the listener of
  // the request id (0: none to watch) is gone or when the application is ending. No filter:
  // every entry of every file, up to the memory limit.
  virtual void LadeHistorie(const CRuntimeClass* pKlasse, const IEintragFilter* pFilter, QV_CEintraege& ziel, WORD wAnfrage);
  // After an entry of the module changed (none: the whole list).
  virtual BOOL EintragGeaendert(CEintrag* pEintrag);
  virtual CEintrag* SucheEintrag(LPCTSTR pszDatei, DWORD dwOffset) const;
  virtual void ListeLeeren();
  // Hands the listener a list of the module's entries that pass the filter, read here: with a
  // history filter from the daily files (FALSE, with nothing handed, when the listener went
  // while they were read), else copies of the module's list in time order (nothing without
  // list). A listener that does not keep the list leaves it to be deleted. The request to a
  // server comes with the network. A listener marked for deletion after its delivery is deleted
  // once it had its list, or as soon as none will come.
  virtual BOOL ListeAnfordern(CProjektListener* pListener, const IEintragFilter* pFilter);
  // A client's or standby's module asks the server for its whole list, its on/off state and
  // (alarms) its counters; the module itself takes the list. TRUE where no server is asked.
  BOOL StapelAnfordern();
  // A list of the module's kind becomes the module's list, linked and revalidated; FALSE when
  // it was taken, TRUE (the sender keeps it) for a list of another kind.
  BOOL OnListe(QV_CEintraege* pListe) override;

  // Writes the list to the ring file; TRUE when nothing had to be written or it was written.
  BOOL SpeichereRingDatei();
  // The data folder of the run-time files, ending with a backslash.
  CString GetDatenPfad() const;

  // The alarm module (bAlarm) or the event module of a running project, or null.
  static CDlgAllg* ModulFuer(CProjekt* pProjekt, BOOL bAlarm);

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  CEintragListeAllg* GetListe() const { return m_pListe; }
  BOOL IsAlarm() const { return m_bAlarm; }

  BOOL m_bSpontan = 1;
  BOOL m_bDynLimitFile = 0;
  BYTE m_byNetzPrio = 1;
  WORD m_wMaxEintraege = 100;
  BOOL m_bSynchron = 0;
  BYTE m_bAktiv = 0;
  DWORD m_dwEintragZaehler = 0;

 protected:
  // The settings section, the daily-file pattern and the entry class of the module's kind.
  LPCTSTR GetSektion() const { return m_bAlarm ? u"ALARM" : u"BTB"; }
  LPCTSTR GetMuster() const { return m_bAlarm ? u"A*.AML" : u"C*.CEL"; }
  const CRuntimeClass* GetEintragKlasse() const;
  // A new empty list of the module's kind, and its class.
  CEintragListeAllg* NeueListe() const;
  const CRuntimeClass* NeueListeKlasse() const;
  // The trimming values of the module for a list it loads or creates.
  virtual void StelleListeEin(CEintragListeAllg& liste) const;

  CProjektRT* m_pProjekt;
  BYTE m_bAlarm;
  CEintragListeAllg* m_pListe = nullptr;

 private:
  BOOL Konvertiere(CEintragDatei& datei, WORD wAltVersion);
  // Reads the whole records of the daily file from its last to its first into the target in
  // time order, those that parse and nimm takes; after every block weiter decides whether to
  // go on. FALSE when weiter stopped the reading.
  BOOL LeseSaetze(const CRuntimeClass* pKlasse, LPCTSTR pszDatei, QV_CEintraege& ziel,
                  const std::function<BOOL(CEintrag&)>& nimm, const std::function<BOOL()>& weiter);
  BOOL SollRingDateiLesen() const;
  void UebernimmEinstellungen(CEintragListeAllg& liste) const;

 public:
  // List windows (DlgAllgFenster.cpp): registered in one process-wide list per kind.
  static void FensterAnmelden(CEintragFenster* pFenster);
  // The window leaves the list of its kind, also where no module of the kind exists.
  static void FensterEntfernen(CEintragFenster* pFenster);
  // FALSE when the window was not registered with this module's kind.
  BOOL FensterAbmelden(CEintragFenster* pFenster);
  // Passes a notification to the registered windows of the module's kind; the second argument
  // is not used. 1 for the codes that reach the first window only (5, 9, 1139), else 0.
  virtual int BenachrichtigeFenster(int nCode, LPARAM lParam = 0);

  // Received network messages: held while the module waits for a file transfer, else executed
  // at once; the module owns the message.
  void NetzNachricht(CObject* pNachricht);
  // Registers the module (2 alarms, 3 events) with the project's network, replacing an earlier
  // registration: the messages it receives as server, standby or client reach NetzNachricht.
  // Nothing without a network.
  void NetzModulAnmelden();
  // Lists from files come from the server on a client, and on a standby that is not the
  // second server of a data-server pair.
  BOOL FragtServer() const;
  // Registers the listener and sends the request; FALSE, unregistered, when it cannot go out,
  // and the text is logged.
  BOOL ListeVomServer(CProjektListener& listener, BYTE byArt, const CObject* pFilter, LPCWSTR pszFehler);
  void NetzModulAbmelden();
  void HalteNachrichten();
  // Discards the held messages; the module is synchronised.
  void HaltenBeenden();
  // Executes the held messages in arrival order, then ends holding.
  void NachrichtenFreigeben();
  BOOL IsHaltend();

  // The network state machine's callbacks as client and as standby.
  virtual BOOL ClientStatus(int nCode);
  virtual BOOL StandbyStatus(int nCode);

 protected:
  // The alarm module's status line forgets the alarm it shows; the event module has none.
  virtual void StatusZeileLeeren() {}
  // Executes one received message on this module: an alarm or event message applies itself.
  virtual void NachrichtAusfuehren(CObject& nachricht);
  // What the alarm module adds to standby status 6.
  virtual void NachStandbyLaden() {}

 private:
  static std::vector<CEintragFenster*>& Fenster(BOOL bAlarm);
  // Standby status 9: the server's daily files and ring file of the module are copied into
  // the comparison folder while received messages are held; the server sends its batches as
  // bulk meanwhile. FALSE when the network is not ready.
  BOOL DateiAbgleich();

  CCriticalSection m_csHalten;
  std::unique_ptr<std::deque<std::unique_ptr<CObject>>> m_pHalteListe;

 public:
  // Automation (AlarmAutomation.cpp): the project's automation object (the project has none
  // yet), and a new collection filled by the module's list request, held by the caller; none
  // when the request fails. A named filter names the list filter of a screen, which the list
  // screens do not have yet: every name asks for all entries.
  LPDISPATCH DispGetParent();
  LPDISPATCH NeueSammlung(LPCTSTR pszFilter);
  // The events of the module's kind go to the sinks advised on this container, which the
  // module answers for IConnectionPointContainer.
  static const IID& EreignisIid(BOOL bAlarm);
  // The operator selected the entry's row in a list window of the module's kind.
  void FeuereAuswahl(CEintrag& eintrag);

 protected:
  DECLARE_INTERFACE_MAP()
  QV_VBAConnectionPoints m_xEreignisse{this, EreignisIid(m_bAlarm)};
};

class CDlgAlarm : public CDlgAllg {
 public:
  explicit CDlgAlarm(CProjektRT* pProjekt);
  ~CDlgAlarm() override;

  // The row object that formats alarms for the status line, made with the project's settings
  // on first use.
  CAlaZeile& GetZeile();
  // The alarm status line, which the module keeps and tells of every alarm event.
  void SetStatusZeile(CAlarmZeileWnd* pZeile);
  CAlarmZeileWnd* GetStatusZeile() const { return m_pStatusZeile.get(); }

  // The module's list entries that left the list of current alarms or were moved out leave
  // the list after they changed.
  BOOL EintragGeaendert(CEintrag* pEintrag) override;
  // Keeps the counters after a state change of the entry: its class's counts and the count
  // of acknowledged entries.
  void ZustandGeaendert(CAlarm& alarm);
  // The change of the active and unacknowledged counts of the alarm's class that its state
  // makes; the alarm keeps the mark that it is counted unacknowledged. FALSE for class 0.
  BOOL KlassenZaehler(CAlarm& alarm);
  // Hands the changes of the class counts of the alarm's variable to the screen alarm states;
  // there are none yet, so nothing takes them (TRUE).
  virtual BOOL AnBildAlarme(const CAlarm& alarm, int nAktiv, int nUnquittiert);
  // Writes the counts into the system variables 53 (entries), 54 (unacknowledged) and 80
  // (acknowledged or needing none), each while the list's trimming keeps it meaningful.
  void ZaehlerVeroeffentlichen();

  BOOL m_bQuitInCel = 0;
  // Entries of the list that are acknowledged or need no acknowledgement.
  UINT m_nQuittiert = 0;
  // Entries of the list, as last published.
  UINT m_nAnzahl = 0;
  BOOL m_bOption6 = 0;
  BOOL m_bOption7 = 0;
  // Bit 1: the list trims, bit 2: from its head; bits 6 and 7 as the two options.
  DWORD m_dwEinstellungen = 0x6;

 protected:
  void StelleListeEin(CEintragListeAllg& liste) const override;

 public:
  // Operator and script operations (DlgAlarm.cpp). Acknowledges the given alarms with the
  // right for the user action; nothing while the operating switch is off.
  void QuittiereListe(const CEintragVerweise& eintraege, int nAktion);
  // Acknowledges every unacknowledged alarm of the variable. TRUE.
  BOOL QuittiereVariable(const CVariableRT* pVariable, int nAktion);
  // Deletes the given alarms that are acknowledged, gone and wait for deletion; needs the
  // right to delete (m_bRechtLoeschen).
  void LoescheListe(const CEintragVerweise& eintraege);
  // With QUIT_IN_CEL: the event "acknowledged (text)" of the alarm.
  void QuittierEreignis(CEintrag& eintrag, DWORD dwSek, LPCTSTR pszUser, LPCTSTR pszHost);
  // The alarm class (bKlasse) or group of the number; none for 0.
  CGruppe* GetGruppeKlasse(WORD wNummer, BOOL bKlasse) const;
  // Rebuilds the area counters from the list's alarms and writes the areas' variables.
  void BereicheNeuZaehlen();
  // Stores the current user's rights for deleting (action 2) and acknowledging in the list
  // windows (action 11) and tells the windows.
  void AktualisiereAktionsRechte();

  // The function numbers the groups and classes collected for coming alarms.
  CDWordArray m_funktionsListe;
  BOOL m_bRechtLoeschen = 0;
  BOOL m_bRecht11 = 0;

 protected:
  void NachStandbyLaden() override { BereicheNeuZaehlen(); }
  void StatusZeileLeeren() override;

 private:
  // The alarm's group, class and area count its state change.
  void ZaehleGruppenUndBereich(CAlarm& alarm);
  // The area the alarm's variable names, when the project has it; none for area 0.
  CBereich* BereichDes(const CEintrag& eintrag) const;

  std::unique_ptr<CAlaZeile> m_pZeile;
  std::unique_ptr<CAlarmZeileWnd> m_pStatusZeile;

 public:
  // Automation of Alarm (AlarmAutomation.cpp): the active flag, the collection AlarmItems,
  // and the event of the alarm's state (comes, goes, acknowledged) with its AlarmItem.
  BOOL DispGetAktiv() { return m_bAktiv != 0; }
  LPDISPATCH AlarmItems(LPCTSTR pszFilter) { return NeueSammlung(pszFilter); }
  void FeuereEreignis(CAlarm& alarm);

  // Reads the module's part of "amlcel.cmp" (AmlCelDatei.cpp), then, with a project, loads the
  // ring file and counts the list.
  void LeseModulTeil(CArchive& ar);
  // The alarm status line's three limits on the number of entries (0: none) and their texts.
  DWORD m_adwParam[3] = {};
  CString m_astrParam[3];

 protected:
  DECLARE_DISPATCH_MAP()
};

class CDlgCel : public CDlgAllg {
 public:
  explicit CDlgCel(CProjektRT* pProjekt);
  ~CDlgCel() override = default;

  WORD m_wMaxTextLen = 127;
  // System events and logged value changes are marked for online printing.
  BOOL m_bDruckeSysMldg = 1;

 public:
  // Tells the windows; an event whose state byte's upper bits are 3 is then moved out of the
  // list at once. FALSE when the main project has no event module.
  BOOL EintragGeaendert(CEintrag* pEintrag) override;

  // Automation of Cel (AlarmAutomation.cpp): system events with a text, or with a text, the
  // variable of that name (none when the project has none of that name), group, class, value
  // and status; the collection CelItems; CelItemComes for an event that is not moved out.
  void WriteCelString(LPCTSTR pszText);
  BOOL WriteCelStringEx(LPCTSTR pszText, LPCTSTR pszVariable, LONG nGruppe, LONG nKlasse, const VARIANT& wert,
                        LONG nStatus);
  LPDISPATCH CelItems(LPCTSTR pszFilter) { return NeueSammlung(pszFilter); }
  void FeuereEreignis(CCel& cel);

  // A driver's time-stamped values for the event evaluation: a 32-bit count, then that many
  // 40-byte records (seconds, milliseconds, value, status low half, variable number). Each
  // value of a known variable is evaluated against the variable's limit states; the variable
  // keeps its value. A count that promises more records than the archive holds is logged and
  // nothing is applied.
  void ApplyValueRecords(CArchive& ar);
  // The status state of the variable enters the list as an event when it is an event state;
  // FALSE when the event was due and could not be entered; nothing while the module is off.
  BOOL MeldeStatusZustand(CVariableRT* pVariable, const CZustand& state, LONG nStateId);

  // Reads the module's part of "amlcel.cmp" (AmlCelDatei.cpp), then, with a project, loads the
  // ring file.
  void LeseModulTeil(CArchive& ar);

 protected:
  DECLARE_DISPATCH_MAP()
};
