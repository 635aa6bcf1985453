// The command types of the scripted command-input screen: each a state machine of buttons with
// step lists, an update list, subroutines and waits, over up to 15 variables, 10 functions and
// 10 parameters of the screen's command parameter set. The table of ten types is filled at
// the command feature's start; type 2 is the switching command "OSKO-Befehl".
#pragma once

#include <array>
#include <map>
#include <vector>

#include "platform/afx_string.h"
#include "platform/types.h"

// One step: an opcode (1-34), its condition (0 always, 1 only with the condition flag set,
// any other value only with it clear) and three operands.
struct CBefSkriptSchritt {
  DWORD dwOpcode = 0;
  DWORD dwCondition = 0;
  DWORD a = 0, b = 0, c = 0;
};

// A step list; as a button it has a caption, or the state text of a variable for a value as
// its caption, and flags (bit 0 shown latched, bit 1 left as it is when its state is entered).
class CBefSkriptListe {
 public:
  CBefSkriptListe() = default;
  CBefSkriptListe(std::vector<CBefSkriptSchritt> steps) : m_steps(std::move(steps)) {}

  std::vector<CBefSkriptSchritt> m_steps;
  CString m_strCaption;
  SHORT m_nVariable = 0;
  SHORT m_nValue = -1;  // -1: a caption button
  SHORT m_nFlags = 0;
};

inline constexpr SHORT BEFSKRIPT_BUTTON_LATCHED = 1;
inline constexpr SHORT BEFSKRIPT_BUTTON_KEPT = 2;

struct CBefSkriptZustand {
  std::vector<CBefSkriptListe> buttons;  // at most ten are shown
  CBefSkriptListe entry;
};

struct CBefSkriptWarten {
  CBefSkriptListe condition;
  CBefSkriptListe timeout;
  CBefSkriptListe success;
};

class CBefSkriptTyp {
 public:
  static constexpr int kVariables = 15;
  static constexpr int kFunctions = 10;
  static constexpr int kParameters = 10;
  static constexpr WORD kNoStateId = 65535;
  // Variable kinds: not used, used but not connected, the feedback variable.
  static constexpr DWORD kKindUnused = 0;
  static constexpr DWORD kKindUnconnected = 4;
  static constexpr DWORD kKindFeedback = 5;

  // Appends the state; an id other than 65535 enters the id map, and an id given twice marks
  // the type invalid.
  void AddState(CBefSkriptZustand state, WORD wId = kNoStateId);
  // The index of the state with that id, -1 when there is none.
  int FindState(WORD wId) const;
  // Empties the type.
  void Clear();

  std::vector<CBefSkriptZustand> m_states;
  BYTE m_bInvalid = FALSE;
  CBefSkriptListe m_update;
  std::vector<CBefSkriptListe> m_subroutines;
  std::vector<CBefSkriptWarten> m_waits;
  std::array<CString, kVariables> m_variableNames;
  std::array<DWORD, kVariables> m_variableKinds{};
  std::array<CString, kFunctions> m_functionNames;
  std::array<CString, kParameters> m_parameterNames;
  std::array<DWORD, kParameters> m_parameterMin{};
  std::array<DWORD, kParameters> m_parameterMax{};
  CString m_strName;

 private:
  std::map<WORD, int> m_stateIds;
};

inline constexpr int BEFSKRIPT_TYPE_COUNT = 10;
inline constexpr int BEFSKRIPT_TYPE_OSKO = 2;

// The table of the ten command types, empty until DefineOskoBefehl.
extern std::array<CBefSkriptTyp, BEFSKRIPT_TYPE_COUNT> g_aBefSkriptTyp;

// Fills type 2, the switching command, anew.
void DefineOskoBefehl();

// The type a parameter set's command type names; null outside 0-9 and for an invalid type.
const CBefSkriptTyp* FindBefSkriptTyp(int nType);
