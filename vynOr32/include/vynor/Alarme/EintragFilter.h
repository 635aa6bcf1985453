// What alarm and event entries ask of the list filter of the list screens: its options, the
// minimum duration, the name patterns, the group and class lists, the project list, the text,
// status and variable conditions, the time window for now and the count limits. The filter
// class of the list windows answers these queries; no filter means every entry passes.
#pragma once

#include <vector>

#include "platform/framework.h"

class CVariableRT;

class IEintragFilter {
 public:
  virtual ~IEintragFilter() = default;

  // Options: names compare with case; only entries still held in memory lists; only
  // unacknowledged, only current, only cleared alarms.
  virtual BOOL IsCase() const = 0;
  virtual BOOL IsMemory() const = 0;
  virtual BOOL IsNotQuit() const = 0;
  virtual BOOL IsOnlyCur() const = 0;
  virtual BOOL IsOnlyCleared() const = 0;
  // The least duration of an alarm: seconds and milliseconds (both 0: none).
  virtual DWORD GetSek() const = 0;
  virtual DWORD GetMs() const = 0;
  // Comma-separated wildcard patterns of variable names and of tag names; "*" for all.
  virtual CString GetVariablenMuster() const = 0;
  virtual CString GetTagMuster() const = 0;
  // The groups and classes an entry must be in; empty for all.
  virtual std::vector<WORD> GetGruppen() const = 0;
  virtual std::vector<WORD> GetKlassen() const = 0;
  // The alarm areas the variable of an entry must be in; empty for all.
  virtual std::vector<WORD> GetBereiche() const { return {}; }
  // Whether the filter names projects, and whether it names this one.
  virtual BOOL HatProjektListe() const = 0;
  virtual BOOL HatProjekt(const CString& strName) const = 0;
  // The text, status and variable conditions.
  virtual BOOL PasstText(const CString& text) const = 0;
  virtual BOOL PasstStatus(ULONGLONG qwStatus) const = 0;
  virtual BOOL PasstVariable(CVariableRT& variable) const = 0;
  // The window of the time filter for now (seconds); FALSE when it gives none.
  virtual BOOL ZeitFensterJetzt(LONGLONG& von, LONGLONG& bis) const = 0;
  // The entries are to be read from the daily files rather than the module's list.
  virtual BOOL IsHistorie() const { return FALSE; }
  // The most entries a history read keeps unless it is unlimited.
  virtual DWORD GetMaxAnzahl() const = 0;
  virtual BOOL IsUnbegrenzt() const = 0;
};
