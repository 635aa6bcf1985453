// The values of a project's variables taken before a reload replaces its variables, and
// written back once the lists are reloaded: a variable found again by its id that holds an
// older value than the one taken gets that value, its user value and its reaction-matrix
// state back.
#pragma once

#include <vector>

#include "platform/types.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektReload.h"

class CVarVerw;
class CVariableRT;
class SL;

// TRUE when a's time stamp lies before b's (seconds, then milliseconds).
bool IsStampEarlier(const W& a, const W& b);

class CVarValueSnapshot : public CReloadStep {
 public:
  // The variable's state bits held in an entry's flags.
  static constexpr DWORD FLAG_REMA_BLINK = 1u << 0;
  static constexpr DWORD FLAG_BLINK_ACK = 1u << 1;
  static constexpr DWORD FLAG_BLINKING = 1u << 2;
  // A state word of a variable without a reaction-matrix state.
  static constexpr LONG NO_STATE = -1;

  struct Entry {
    W value;
    DWORD dwId = 0;
    QV_CVariant userValue;
    // The variable's reaction-matrix state when it had one.
    bool bHasState = false;
    LONG states[3] = {NO_STATE, NO_STATE, NO_STATE};
    DWORD dwFlags = 0;
  };

  // Takes every variable of the manager whose value has a time stamp. The restored values are
  // entered into pReAdvise (when given), to be handed to the connections at the end.
  CVarValueSnapshot(CVarVerw& verw, SL* pReAdvise);

  // Writes the values back; TRUE.
  BOOL Execute() override;
  const std::vector<Entry>& GetEntries() const { return m_entries; }

 private:
  static Entry Take(CVariableRT& variable);
  void Restore(const Entry& entry, CVariableRT& variable);

  CVarVerw& m_verw;
  SL* m_pReAdvise;
  std::vector<Entry> m_entries;
};
