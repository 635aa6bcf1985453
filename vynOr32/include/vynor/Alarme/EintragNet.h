// The alarm and event modules' network messages (modules 2 and 3). QV_CNet is the base of every
// such message; the receiving module executes it. A client acknowledges or deletes alarms by
// sending the chosen entries, each named by its file and record offset, to the server
// (QV_CEintragListeQuit, QV_CEintragListeDel), which applies the change to its own entries.
#pragma once

#include <initializer_list>
#include <memory>

#include "platform/framework.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Projekt/ProjektBase.h"

class CCelSystem;
class CDlgAllg;
class CEintrag;
class CProjekt;
class CVariableRT;

// The entries an operation acts on (as the modules keep them).
using CEintragVerweise = CList<CObject*, CObject*>;

class QV_CNet : public CObject {
  DECLARE_SERIAL(QV_CNet)

 public:
  explicit QV_CNet(CProjekt* pProjekt = nullptr) : m_projekt(pProjekt) {}
  ~QV_CNet() override = default;

  // The base writes and reads nothing.
  void Serialize(CArchive& ar) override;
  // Applies the received message to the receiving module; the base does nothing (TRUE).
  virtual BOOL Execute(CDlgAllg& modul);

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }

 protected:
  // Loading: the project becomes that of the archive's serialisation context, when it has one.
  void ProjektAusKontext(CArchive& ar);

 private:
  CProjektPtr m_projekt;
};

// Names one entry by its file and record offset; the base of the messages that carry one
// entry's change from the server.
class QV_CEintragEinzel : public QV_CNet {
  DECLARE_SERIAL(QV_CEintragEinzel)

 public:
  QV_CEintragEinzel() = default;
  explicit QV_CEintragEinzel(const CEintrag& eintrag);
  // An entry that GetEintrag re-read from its file goes with the message.
  ~QV_CEintragEinzel() override;
  QV_CEintragEinzel(const QV_CEintragEinzel&) = delete;
  QV_CEintragEinzel& operator=(const QV_CEintragEinzel&) = delete;

  // The file name, the record offset.
  void Serialize(CArchive& ar) override;

  // The named entry of the receiving module, with its state code set to byZustand: on a
  // client the entry it shows; on a server or standby the one its list holds, or else one
  // re-read from its file (not for state 2, goes). FALSE when there is none.
  BOOL GetEintrag(CDlgAllg& modul, BYTE byZustand);

  const CString& GetDatei() const { return m_szDatei; }
  DWORD GetOffset() const { return m_dwOffset; }

 protected:
  CEintrag* Eintrag() const { return m_pEintrag; }
  // The message no longer points to the entry (it never deletes it then).
  void VergissEintrag();
  // A change that the entry holds already (a batch that came twice) leaves the entry's state
  // code as it was before GetEintrag.
  void ZustandZurueck();

 private:
  CString m_szDatei;
  DWORD m_dwOffset = 0;
  CEintrag* m_pEintrag = nullptr;
  BOOL m_bEigener = FALSE;
  BYTE m_byVorher = 0;
};

// The entries a client sends to the server, with the client's active user and host name.
class QV_CEintragListeZumSrv : public QV_CNet {
  DECLARE_DYNAMIC(QV_CEintragListeZumSrv)

 public:
  ~QV_CEintragListeZumSrv() override;
  QV_CEintragListeZumSrv(const QV_CEintragListeZumSrv&) = delete;
  QV_CEintragListeZumSrv& operator=(const QV_CEintragListeZumSrv&) = delete;

  // The entries (count, then each as an object), the user, the computer. Loading takes the
  // project of the archive's context; anything but an entry name in the list is a damaged body.
  void Serialize(CArchive& ar) override;

  const CObList& GetEintraege() const { return m_eintraege; }
  const CString& GetUser() const { return m_strUser; }
  const CString& GetComputer() const { return m_strComputer; }

 protected:
  QV_CEintragListeZumSrv() = default;
  // The project's active user and this computer's host name; no entries yet.
  explicit QV_CEintragListeZumSrv(CProjekt* pProjekt);
  void Add(const CEintrag& eintrag);
  // Calls aktion for each named entry that the server's module holds or can re-read from its
  // file. FALSE when the module has no entry list.
  template <class Aktion>
  BOOL FuerJedenEintrag(CDlgAllg& modul, Aktion aktion);
  // Whether the server's user list lets the sending user do one of the actions; a refusal is
  // logged with what was refused.
  BOOL Erlaubt(CDlgAllg& modul, std::initializer_list<int> aktionen, LPCTSTR pszWas) const;

 private:
  void LoescheEintraege();

  CObList m_eintraege;
  CString m_strUser;
  CString m_strComputer;
};

class QV_CEintragListeQuit : public QV_CEintragListeZumSrv {
  DECLARE_SERIAL(QV_CEintragListeQuit)

 public:
  QV_CEintragListeQuit() = default;
  // The given entries that are not acknowledged yet, and the clock's time.
  QV_CEintragListeQuit(const CEintragVerweise& eintraege, CProjekt* pProjekt);

  // The base's fields, then the acknowledgement time.
  void Serialize(CArchive& ar) override;
  // On the server: each named alarm is acknowledged with the message's time, user and computer.
  BOOL Execute(CDlgAllg& modul) override;

  DWORD GetZeit() const { return m_dwZeit; }

 private:
  DWORD m_dwZeit = 0;
};

class QV_CEintragListeDel : public QV_CEintragListeZumSrv {
  DECLARE_SERIAL(QV_CEintragListeDel)

 public:
  QV_CEintragListeDel() = default;
  // The given entries that wait for deletion and are gone.
  QV_CEintragListeDel(const CEintragVerweise& eintraege, CProjekt* pProjekt);

  // On the server: each named gone alarm is deleted.
  BOOL Execute(CDlgAllg& modul) override;
};

// The operator acknowledged the blinking of a variable: a client or standby asks the server, and
// the server tells its clients once its alarms took the acknowledgement.
class QV_CEintragBlinkQuit : public QV_CNet {
  DECLARE_SERIAL(QV_CEintragBlinkQuit)

 public:
  QV_CEintragBlinkQuit() = default;
  // The variable's id, for the variable's project.
  explicit QV_CEintragBlinkQuit(const CVariableRT& variable);

  // The variable id.
  void Serialize(CArchive& ar) override;
  // The variable's alarms take the blink acknowledgement (or, with the alarm module's setting
  // bit 7, are acknowledged). FALSE for a variable the project does not know.
  BOOL Execute(CDlgAllg& modul) override;

  DWORD GetVariablenId() const { return m_dwVariablenId; }

 protected:
  // The receiving project's variable of the carried id; none when it does not know it.
  CVariableRT* Variable(CDlgAllg& modul) const;

 private:
  DWORD m_dwVariablenId = 0;
};

// The server's alarms of the variable no longer blink: the clients end its blinking.
class QV_CEintragAMLBlinkQuit : public QV_CEintragBlinkQuit {
  DECLARE_SERIAL(QV_CEintragAMLBlinkQuit)

 public:
  using QV_CEintragBlinkQuit::QV_CEintragBlinkQuit;

  // The variable's blink acknowledgement ends, and its blinking unless a reaction matrix
  // demands it. TRUE, also for an unknown variable.
  BOOL Execute(CDlgAllg& modul) override;
};

// The server's on/off state of the module for its clients or a requesting computer.
class QV_CNetAktiv : public QV_CNet {
  DECLARE_SERIAL(QV_CNetAktiv)

 public:
  QV_CNetAktiv() = default;
  // On is 1 for any non-zero flag.
  QV_CNetAktiv(CProjekt* pProjekt, BOOL bAktiv) : QV_CNet(pProjekt), m_nAktiv(bAktiv != 0 ? 1 : 0) {}

  // On (int, 1 or 0).
  void Serialize(CArchive& ar) override;
  // Switches the receiving module on (1) or off and tells its list windows.
  BOOL Execute(CDlgAllg& modul) override;

  int GetAktiv() const { return m_nAktiv; }

 private:
  int m_nAktiv = 0;
};

// The server's alarm counters for a requesting computer.
class QV_CSetAlarmCounter : public QV_CNet {
  DECLARE_SERIAL(QV_CSetAlarmCounter)

 public:
  QV_CSetAlarmCounter() = default;
  QV_CSetAlarmCounter(CProjekt* pProjekt, int nQuittiert, int nAnzahl)
      : QV_CNet(pProjekt), m_nQuittiert(nQuittiert), m_nAnzahl(nAnzahl) {}

  // Version tag 1, the acknowledged count, the entry count. Loading takes the project of the
  // archive's context.
  void Serialize(CArchive& ar) override;
  // The alarm module takes both counts and publishes them; FALSE in another module.
  BOOL Execute(CDlgAllg& modul) override;

  int GetQuittiert() const { return m_nQuittiert; }
  int GetAnzahl() const { return m_nAnzahl; }

 private:
  int m_nQuittiert = 0;
  int m_nAnzahl = 0;
};

// A variable's blinking acknowledged completely (network module 8); a server passes it on to
// its clients.
class QV_CNetBlinkQuit : public QV_CNetSys {
  DECLARE_SERIAL(QV_CNetBlinkQuit)

 public:
  explicit QV_CNetBlinkQuit(CProjekt* pProjekt = nullptr, DWORD dwVariablenId = 0)
      : QV_CNetSys(pProjekt), m_dwVariablenId(dwVariablenId) {}

  // The variable id.
  void Serialize(CArchive& ar) override;
  // The variable stops blinking and its blink acknowledgement and reaction-matrix blinking
  // end; TRUE, also for a variable the project does not know.
  BOOL Execute(CProjektRT* pProjekt) override;

  DWORD GetVariablenId() const { return m_dwVariablenId; }

 private:
  DWORD m_dwVariablenId = 0;
};

// A system event that a client posted, for the server's event list (module 3).
class QV_CEintragSysMldg : public QV_CNet {
  DECLARE_SERIAL(QV_CEintragSysMldg)

 public:
  QV_CEintragSysMldg();
  // The event stays the caller's.
  QV_CEintragSysMldg(const CCelSystem& ereignis, CProjekt* pProjekt);
  ~QV_CEintragSysMldg() override;

  // The event as an object; a received one must be a system event.
  void Serialize(CArchive& ar) override;
  // On the server: the event is posted there.
  BOOL Execute(CDlgAllg& modul) override;

  const CCelSystem* GetEreignis() const { return m_pEreignis; }

 private:
  const CCelSystem* m_pEreignis = nullptr;
  std::unique_ptr<CCelSystem> m_pEmpfangen;
};

