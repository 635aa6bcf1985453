// The catalogue of system-variable types: for every type number that the system driver serves,
// the family of its value, whether the update cycle polls it, its local and standby-mirrored
// constants and its initial value. Types 101 to 168 are the statistics, 1000 and above the
// user-defined types (their family follows the variable's data type).
#pragma once

#include "platform/types.h"

enum class SysVarFamily { kBit, kSigned, kUnsigned, kText, kUser };

struct SysVarTyp {
  WORD wTyp;
  SysVarFamily family;
  bool bPolled;           // the update cycle calls Update; otherwise it is event-driven
  bool bLocal;            // every computer has its own value (before the standby-value rule)
  bool bStandbyMirrored;  // takes part in the standby update connection
  LONG lInitial;          // the numeric value before the first update
};

// The first user-defined type number.
inline constexpr WORD SYSVAR_USER_FIRST = 1000;

// The type's entry, or null for a number that no system variable has.
const SysVarTyp* FindSysVarTyp(WORD wTyp);
