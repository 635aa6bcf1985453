// The variable substitution of a screen that a screen switch opens with substitution rules:
// while the screen's elements connect, each linked variable may be replaced by another. The
// screen-switch parameters supply it; a screen opened without rules has none.
#pragma once

class CVariableRT;

class CVariableSubstitution {
 public:
  virtual ~CVariableSubstitution() = default;
  // The variable that replaces the given one: itself when no rule names it, null when a rule
  // names a variable that does not exist.
  virtual CVariableRT* SubstituteVariable(CVariableRT* pVariable) = 0;
};
