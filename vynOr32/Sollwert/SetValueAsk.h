// Inside the set value module: asking the operator for a set value, through a keyboard screen
// or one of the set value dialogs.
#pragma once

#include "platform/framework.h"

class CVariableRT;
struct SETVALUE_ELEMENT_INPUT;

enum class SETVALUE_ASKED { KeyboardScreen, Cancelled, Entered };

struct SETVALUE_ASK {
  CWnd* pParent = nullptr;
  // The element asked for, or none (a keyboard screen is then always tried).
  const SETVALUE_ELEMENT_INPUT* pElement = nullptr;
  double dMin = 0.0;  // raw
  double dMax = 0.0;
  BOOL bPercent = FALSE;
  WORD wNumberFormat = 0;
  WPARAM wPosition1 = 0;
  LPARAM lPosition2 = 0;
  SHORT nMonitor = 0;
};

// Opens the keyboard screen, or else the dialog of the variable's kind with the proposal;
// Entered gives the value (raw) or text and the mode chosen.
SETVALUE_ASKED AskSetValue(CVariableRT& variable, const SETVALUE_ASK& ask, double& dValue, CString& strText,
                           WORD& wMode);
