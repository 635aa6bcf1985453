// Two questions about the reaction matrix of a variable, for the parts of the runtime that do
// not handle matrices themselves: the status flags of a state key, and the alarm classes of the
// matrix's alarm states.
#pragma once

#include "platform/types.h"

class CVariableRT;

// The Status word of the state the key names (ZUSTAND_FALLBACK alone for a key that names
// none); TRUE when it names a state. A variable without matrix names no state.
BOOL GetVarStateFlags(CVariableRT* pVariable, DWORD dwKey, DWORD& dwStatus);
// The distinct non-zero alarm classes of the matrix's alarm states, ascending, at most wMax of
// them, a 0 after the last when there is room; the number of entries.
WORD GetVarAlarmClasses(CVariableRT* pVariable, WORD wMax, WORD* pClasses);
