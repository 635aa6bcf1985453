// The ring files of the alarm and event modules, ALARM.BIN and CEL.BIN in the project's data
// folder: the module's whole entry list as one archived object (class record with the
// project's version as schema, then the list's archive form). A save writes ALARM.TMP (CEL.TMP),
// flushes it to the disk and renames it over the ring file in one step, so that a crash at any
// moment leaves the old ring file or the new one; a failed save removes the temporary file.
// Loading reads only the ring file itself.
#pragma once

#include "platform/framework.h"

class CProjekt;
class CEintragListeAllg;

class CRingDatei {
 public:
  // bAlarm: ALARM.BIN with alarm lists, else CEL.BIN with event lists. The data folder ends
  // with a backslash.
  CRingDatei(CProjekt& projekt, const CString& strDatenPfad, BOOL bAlarm);

  // Stores the list with the project's version; FALSE, the ring file unchanged, when the
  // temporary file cannot be written or put in place.
  BOOL Speichere(CEintragListeAllg& liste) const;
  // The ring file's list, linked (Verknuepfe); null when there is none, it cannot be read
  // (logged) or holds a list of the other kind ("Falsches Objekt für Alarm" / "... Cel").
  CEintragListeAllg* Lade() const;

  CString GetPfad() const;
  CString GetTempPfad() const;

 private:
  CProjekt& m_projekt;
  CString m_strDatenPfad;
  BOOL m_bAlarm;
};
