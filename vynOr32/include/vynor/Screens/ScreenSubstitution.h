// The substitution rules of a screen that a screen switch opens with them: while the screen's
// elements connect, each linked variable or function may be replaced by another and names (the
// topology names of the line colouring) translated. The screen-switch parameters supply them; a screen
// opened without rules has none.
#pragma once

#include "platform/framework.h"

class CVariableRT;

class CScreenSubstitution {
 public:
  virtual ~CScreenSubstitution() = default;
  // The variable that replaces the given one: itself when no rule names it, null when a rule
  // names a variable that does not exist.
  virtual CVariableRT* SubstituteVariable(CVariableRT* pVariable) = 0;
  // The name a rule maps the name to; the name itself when no rule names it.
  virtual CString TranslateName(const CString& strName) { return strName; }
  // The number of the function that replaces function dwFktNr in the holder's function link
  // nIndex; the number itself when no rule names it.
  virtual DWORD SubstituteFunction(DWORD dwFktNr, int /*nIndex*/) { return dwFktNr; }
};
