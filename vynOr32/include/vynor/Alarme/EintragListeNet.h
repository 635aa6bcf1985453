// A client's list requests to the server's alarm or event module and the server's answers
// (modules 2 and 3): a filtered list for a list window (kinds 1 and 2), or the module's whole
// list when the client's module starts (kinds 3 and 4, with the server's on/off state and, for
// alarms, its counters).
#pragma once

#include <memory>

#include "vynor/Alarme/EintragNet.h"
#include "vynor/Projekt/ProjektListener.h"

class CAlarm;
class IEintragFilter;
class QV_CEintraege;

class QV_CEintragListeAnfordern : public QV_CNet, public CProjektListener {
  DECLARE_SERIAL(QV_CEintragListeAnfordern)

 public:
  enum Art : BYTE { ART_ALARME = 1, ART_EREIGNISSE = 2, ART_ALARMSTAPEL = 3, ART_EREIGNISSTAPEL = 4 };

  QV_CEintragListeAnfordern();
  // The filter stays the caller's; the computer is this computer's host name.
  QV_CEintragListeAnfordern(BYTE byArt, WORD wAnfrage, const CObject* pFilter, CProjekt* pProjekt);
  // A received filter goes with the message.
  ~QV_CEintragListeAnfordern() override;

  // Kind, listener id, the filter object (or null), computer. A received filter must be an
  // entry filter.
  void Serialize(CArchive& ar) override;
  // On the server: the module's state, list and counters (kinds 3 and 4) or its filtered list.
  BOOL Execute(CDlgAllg& modul) override;
  // Sends the list to the computer that asked; the list stays the caller's (TRUE).
  BOOL OnListe(QV_CEintraege* pListe) override;

  // Module 2 for the alarm kinds, 3 for the event kinds.
  static WORD Modul(BYTE byArt);
  BYTE GetArt() const { return m_byArt; }
  WORD GetAnfrage() const { return m_wAnfrage; }
  const CObject* GetFilter() const { return m_pFilter; }
  const CString& GetComputer() const { return m_strComputer; }

 private:
  // Sends a message of the module to the computer that asked; the text is logged on failure.
  void SendeAnFrager(CObject& nachricht, LPCWSTR pszFehler);
  // The alarm the main project's status line shows, unless it is another project's.
  void SendeStatusAlarm();

  BYTE m_byArt = ART_ALARME;
  WORD m_wAnfrage = 0;
  const CObject* m_pFilter = nullptr;
  std::unique_ptr<CObject> m_pEmpfangenerFilter;
  CString m_strComputer;
};

class QV_CEintragListeSchicken : public QV_CNet {
  DECLARE_SERIAL(QV_CEintragListeSchicken)

 public:
  QV_CEintragListeSchicken() = default;
  // The list stays the caller's.
  QV_CEintragListeSchicken(WORD wAnfrage, QV_CEintraege* pListe);
  // A received list that nobody took goes with the message.
  ~QV_CEintragListeSchicken() override;

  // Listener id, the entry list object, written under the project's entry version; a received
  // object must be an entry list of entries.
  void Serialize(CArchive& ar) override;
  // On the asking computer: the listener registered under the id gets the list; FALSE when
  // none is (the list goes).
  BOOL Execute(CDlgAllg& modul) override;

  WORD GetAnfrage() const { return m_wAnfrage; }
  QV_CEintraege* GetListe() const { return m_pListe; }

 private:
  WORD m_wAnfrage = 0;
  QV_CEintraege* m_pListe = nullptr;
  std::unique_ptr<QV_CEintraege> m_pEmpfangen;
};

// The alarm that the server's alarm status line shows (or none), for a client's status line.
class QV_CEintragSchickenStatus : public QV_CNet {
  DECLARE_SERIAL(QV_CEintragSchickenStatus)

 public:
  QV_CEintragSchickenStatus();
  // A copy of the alarm, when one is given.
  QV_CEintragSchickenStatus(CProjekt* pProjekt, const CAlarm* pAlarm);
  ~QV_CEintragSchickenStatus() override;

  // The alarm as an object (or null) under the project's entry version; a received object
  // must be an alarm.
  void Serialize(CArchive& ar) override;
  // The main project's status line shows the server's alarm, keeps its own, moves on or
  // clears, as its setting NACHSCHIEBEN and the projects of the two alarms say. TRUE.
  BOOL Execute(CDlgAllg& modul) override;

  const CAlarm* GetAlarm() const { return m_pAlarm.get(); }

 private:
  std::unique_ptr<CAlarm> m_pAlarm;
};
