// The project's entry file store: on a server or standby server every change of an alarm or
// event entry is written here into the entry's daily file and then handed to its module. A
// flush tells the modules that their lists changed; the cycle also trims the lists.
#pragma once

#include <set>
#include <string>

#include "platform/framework.h"

class CProjektRT;
class CEintrag;
class CDlgAllg;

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
  // Trims the module lists and flushes; only when both modules have their lists.
  void Zyklus();
  // After writes since the last flush: the modules are told that their lists changed.
  void Abschliesse();

  UINT GetSchreibungen() const { return m_nSchreibungen; }

 private:
  // Writes the record into the daily file of the entry's name; FALSE when it could not.
  BOOL SchreibeTagesDatei(CEintrag& eintrag, CDlgAllg* pModul);
  void MeldeFehler(const CString& strPfad);

  CProjektRT* m_pProjekt;
  CCriticalSection m_cs;
  UINT m_nSchreibungen = 0;
  // The daily files already logged as not writable (under m_cs).
  std::set<std::u16string> m_gemeldet;
};
