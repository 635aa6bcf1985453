// The project's entry file store: on a server or standby server every change of an alarm or
// event entry is written here into the entry's daily file and then handed to its module. A
// server collects the changes' messages in one batch per module. A flush tells the modules that
// their lists changed and a server sends the batches; the cycle also trims the lists.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/framework.h"

class CProjektRT;
class CEintrag;
class CEintragDatei;
class CDlgAllg;
class QV_CNet;
class QV_CNetListe;

class CEintragSpeicher {
 public:
  explicit CEintragSpeicher(CProjektRT* pProjekt);
  virtual ~CEintragSpeicher();
  CEintragSpeicher(const CEintragSpeicher&) = delete;
  CEintragSpeicher& operator=(const CEintragSpeicher&) = delete;

  // Writes the entry's record (unless its module keeps its entries in the ring file only) and
  // hands the entry to its module. A daily file that cannot be opened, created or written is
  // logged once and the entry still goes to its module: without record offset it has no key,
  // stays in the list while it is current and leaves it once it is done.
  void Speichere(CEintrag* pEintrag);
  // The batch of module 2 (alarms) or else of module 3 takes the message.
  void MerkeNachricht(QV_CNet* pNachricht, WORD wModul);
  // Sends the batches, trims the module lists and flushes; only when both modules have their
  // lists.
  void Zyklus();
  // Closes the daily file that the writes keep open; after writes since the last flush the
  // modules are told that their lists changed and a server sends the batches.
  void Abschliesse();

  // Closes the daily file that the writes keep open, before a file is put in its place.
  void GibDateiFrei();

  UINT GetSchreibungen() const { return m_nSchreibungen; }

 private:
  // Writes the record into the daily file of the entry's name; FALSE when it could not.
  BOOL SchreibeTagesDatei(CEintrag& eintrag, CDlgAllg* pModul);
  // The entry's daily file in the module's data folder, opened or created; the last one written
  // stays open until the next flush, so that a storm of changes neither looks for the folder
  // nor reopens the file for every record (each record is still written through at once).
  // Null when it cannot be opened.
  CEintragDatei* TagesDatei(CDlgAllg& modul, const CEintrag& eintrag);
  void SchliesseTagesDatei();
  void MeldeFehler(const CString& strPfad);
  // On a server: the alarm batch to the clients; the event batch to the clients when the event
  // module tells its changes at once, else to the standby partner only.
  void SendePakete();

  CProjektRT* m_pProjekt;
  CCriticalSection m_cs;
  UINT m_nSchreibungen = 0;
  std::unique_ptr<CEintragDatei> m_pDatei;
  // The open daily file's name.
  CString m_strDatei;
  // The daily files already logged as not writable (under m_cs).
  std::set<std::u16string> m_gemeldet;
  std::unique_ptr<QV_CNetListe> m_pAlarmPaket;
  std::unique_ptr<QV_CNetListe> m_pCelPaket;
};
