// Substitution rules of a screen for the tests: variables and function numbers replaced from
// tables, with the function questions kept.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "vynor/Screens/ScreenSubstitution.h"

namespace screens_test {

class TableRules : public CScreenSubstitution {
 public:
  // A variable the table leaves out stays; one it maps to null names a missing variable.
  CVariableRT* SubstituteVariable(CVariableRT* pVariable) override {
    const auto it = variables.find(pVariable);
    return it != variables.end() ? it->second : pVariable;
  }
  DWORD SubstituteFunction(DWORD dwFktNr, int nIndex) override {
    asked.emplace_back(dwFktNr, nIndex);
    const auto it = functions.find(dwFktNr);
    return it != functions.end() ? it->second : dwFktNr;
  }

  std::map<CVariableRT*, CVariableRT*> variables;
  std::map<DWORD, DWORD> functions;
  // Each function question: the number and the link's index.
  std::vector<std::pair<DWORD, int>> asked;
};

}  // namespace screens_test
