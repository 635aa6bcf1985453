// The state texts that the command screens show for a variable: what its reaction matrix gives
// for its current value, or for a value in place of it, and "? ? ?" when it gives none.
#pragma once

#include "platform/afx_string.h"
#include "platform/types.h"

class CVariableRT;

// FALSE, with "? ? ?", when the matrix gives no text.
BOOL GetVariableStateText(CVariableRT& variable, CString& text);
// For a copy of the current value holding the value, with status 0.
BOOL GetVariableStateTextForValue(CVariableRT& variable, LONG nValue, CString& text);
