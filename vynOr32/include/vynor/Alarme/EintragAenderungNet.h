// The server's entry changes for its clients and standby (modules 2 and 3): one message per
// kind of change, each naming its entry by file and record offset (a new entry travels whole),
// collected per module in a batch (QV_CNetListe) that the entry file store sends each cycle.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "qvtools/QV_ObList.h"
#include "vynor/Alarme/EintragNet.h"

class CAlarm;

// The entry went, with the server's time gone.
class QV_CEintragGeht : public QV_CEintragEinzel {
  DECLARE_SERIAL(QV_CEintragGeht)

 public:
  QV_CEintragGeht() = default;
  explicit QV_CEintragGeht(const CAlarm& alarm);

  // The entry's name, the time gone (seconds, milliseconds).
  void Serialize(CArchive& ar) override;
  // The alarm goes as the server says; no entry is made for one the receiver does not hold.
  BOOL Execute(CDlgAllg& modul) override;

  DWORD GetZeit() const { return m_tGeht; }
  WORD GetMs() const { return m_wMsGeht; }

 private:
  DWORD m_tGeht = 0;
  WORD m_wMsGeht = 0;
};

// The entry was acknowledged, with time, user and computer.
class QV_CEintragQuit : public QV_CEintragEinzel {
  DECLARE_SERIAL(QV_CEintragQuit)

 public:
  QV_CEintragQuit() = default;
  // The blink state is that of the alarm's variable now (none without variable).
  explicit QV_CEintragQuit(const CAlarm& alarm);

  // The entry's name, the time, user, computer and the variable's blink state (1 blinks, 2
  // a reaction matrix demands blinking, 4 blink acknowledgement pending; or-ed).
  void Serialize(CArchive& ar) override;
  BOOL Execute(CDlgAllg& modul) override;

  DWORD GetZeit() const { return m_tQuit; }
  const CString& GetUser() const { return m_szUser; }
  const CString& GetComputer() const { return m_szComputer; }
  BYTE GetBlink() const { return m_byBlink; }

 private:
  DWORD m_tQuit = 0;
  CString m_szUser;
  CString m_szComputer;
  BYTE m_byBlink = 0;
};

// The gone alarm was deleted: it leaves the current list.
class QV_CEintragLoesch : public QV_CEintragEinzel {
  DECLARE_SERIAL(QV_CEintragLoesch)

 public:
  QV_CEintragLoesch() = default;
  explicit QV_CEintragLoesch(const CEintrag& eintrag) : QV_CEintragEinzel(eintrag) {}

  BOOL Execute(CDlgAllg& modul) override;
};

// The entry was moved out of the list.
class QV_CEintragAuslagern : public QV_CEintragEinzel {
  DECLARE_SERIAL(QV_CEintragAuslagern)

 public:
  QV_CEintragAuslagern() = default;
  explicit QV_CEintragAuslagern(const CEintrag& eintrag) : QV_CEintragEinzel(eintrag) {}

  BOOL Execute(CDlgAllg& modul) override;
};

// The entry's text changed.
class QV_CEintragReaktion : public QV_CEintragEinzel {
  DECLARE_SERIAL(QV_CEintragReaktion)

 public:
  QV_CEintragReaktion() = default;
  explicit QV_CEintragReaktion(const CEintrag& eintrag);

  // The entry's name, the text.
  void Serialize(CArchive& ar) override;
  BOOL Execute(CDlgAllg& modul) override;

  const CString& GetText() const { return m_szText; }

 private:
  CString m_szText;
};

// The alarm came again while it was listed.
class QV_CEintragReaktiviert : public QV_CEintragEinzel {
  DECLARE_SERIAL(QV_CEintragReaktiviert)

 public:
  QV_CEintragReaktiviert() = default;
  explicit QV_CEintragReaktiviert(const CAlarm& alarm);

  // The entry's name, the time reactivated (seconds, milliseconds), the value status then.
  void Serialize(CArchive& ar) override;
  BOOL Execute(CDlgAllg& modul) override;

  DWORD GetZeit() const { return m_tReaktiviert; }
  WORD GetMs() const { return m_wMsReaktiviert; }
  ULONGLONG GetStatus() const { return m_qwStatusReaktiviert; }

 private:
  DWORD m_tReaktiviert = 0;
  WORD m_wMsReaktiviert = 0;
  ULONGLONG m_qwStatusReaktiviert = 0;
};

// A new entry, carried whole (a CAlarm or a CCel).
class QV_CEintragKommt : public QV_CNet {
  DECLARE_SERIAL(QV_CEintragKommt)

 public:
  QV_CEintragKommt();
  // A copy of the entry, of its class.
  explicit QV_CEintragKommt(const CEintrag& eintrag);
  // The copy goes unless the module's list took it.
  ~QV_CEintragKommt() override;
  QV_CEintragKommt(const QV_CEintragKommt&) = delete;
  QV_CEintragKommt& operator=(const QV_CEintragKommt&) = delete;

  // The entry as an object under the project's entry version; a received one must be an entry
  // and comes with state 1.
  void Serialize(CArchive& ar) override;
  // The receiving module's list takes the entry (a standby also writes it). An alarm without
  // variable, a module without list, or an entry the list already holds under its key (a
  // batch that came twice) is dropped: FALSE.
  BOOL Execute(CDlgAllg& modul) override;

  const CEintrag* GetEintrag() const { return m_pEintrag; }

 private:
  void GibEintragAb();

  CEintrag* m_pEintrag = nullptr;
};

// A module's entry changes collected between two sends.
class QV_CNetListe : public QV_CNet {
  DECLARE_SERIAL(QV_CNetListe)

 public:
  QV_CNetListe();
  QV_CNetListe(CProjekt* pProjekt, BOOL bAlarm);
  ~QV_CNetListe() override;
  QV_CNetListe(const QV_CNetListe&) = delete;
  QV_CNetListe& operator=(const QV_CNetListe&) = delete;

  // From project version 6203: version tag 1, the messages, the keyed messages (always none
  // here); before: the messages alone. Received elements must be alarm or event messages.
  void Serialize(CArchive& ar) override;
  // Each message in turn on the receiving module (a standby also runs the keyed ones); the
  // module is then told that its list changed. TRUE.
  BOOL Execute(CDlgAllg& modul) override;

  // The batch takes the message.
  void AddNachricht(QV_CNet* pNachricht);
  // Sends a non-empty batch to the clients (at normal priority) or else to the standby partner
  // (at the module's batch priority), and empties it whatever the send did; a failed send is
  // logged.
  void Senden(BOOL bAnClients);
  void LoescheAlle();

  INT_PTR GetCount() const { return m_nachrichten.GetCount(); }
  const QV_CObListSync& GetNachrichten() const { return m_nachrichten; }

 private:
  BYTE m_bAlarm = 1;
  QV_CObListSync m_nachrichten;
  std::vector<std::pair<CString, std::unique_ptr<QV_CNet>>> m_schluessel;
};
