// The states that wait for their delay time before a variable enters them (the delayed-state
// list), and the alarms held back while their alarm group or class is switched off (the
// held-alarms map). Both belong to the main thread and take no lock; a holder that goes
// leaves both.
#pragma once

#include <utility>
#include <vector>

#include "platform/framework.h"

class CProjekt;
class CVarMatrixState;
class CZustand;

// How an entered alarm state of a variable of the project reports: 0 no alarm (no alarm bit or
// no alarm list), 1 held back (its group or class is switched off), 2 the alarm comes.
int GetAlarmFilter(const CZustand& state, CProjekt* pProjekt);

class CDelayedStateList {
 public:
  struct CEntry {
    CVarMatrixState* pHolder;
    LONG nStateId;
    DWORD dwSeconds;
    WORD wMilliseconds;
  };

  // Made on first use; inline, as every value's evaluation asks for it.
  static CDelayedStateList& Get() {
    static CDelayedStateList list;
    return list;
  }

  // Adds the entry unless one for the holder and the state exists.
  void Add(CVarMatrixState* pHolder, LONG nStateId, DWORD dwSeconds, WORD wMilliseconds);
  void Drop(CVarMatrixState* pHolder, LONG nStateId);
  // Every entry of the holder goes (the holder is being destroyed).
  void DropHolder(const CVarMatrixState* pHolder);
  // Inline, as a holder's first value evaluation asks; the list is mostly empty.
  BOOL HasEntry(const CVarMatrixState* pHolder) const {
    for (const CEntry& entry : m_entries)
      if (entry.pHolder == pHolder) return TRUE;
    return FALSE;
  }
  // The entries of the project's variables whose delay has run out at dwNow enter their state.
  void Check(CProjekt* pProjekt, DWORD dwNow);
  const std::vector<CEntry>& GetEntries() const { return m_entries; }

 private:
  std::vector<CEntry> m_entries;
};

class CHeldAlarms {
 public:
  static CHeldAlarms& Get();

  void Hold(CVarMatrixState* pHolder, LONG nStateId);
  void Release(const CVarMatrixState* pHolder);
  BOOL IsHeld(const CVarMatrixState* pHolder) const;
  // The held alarms of the project's variables whose group and class let them through now
  // leave the map and come, with time 0.
  void RaiseHeldAlarms(CProjekt* pProjekt);

 private:
  std::vector<std::pair<CVarMatrixState*, LONG>> m_held;
};
