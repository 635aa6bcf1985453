// The diagnosis records of the variable connections on the network: module 19, source
// "VERBIND", written only when a sink lets the level through.
#pragma once

#include "platform/framework.h"

class CProjekt;
class CVariableRT;

namespace verbind_log {

inline constexpr BYTE kLevelError = 1;
inline constexpr BYTE kLevelStatus = 64;
inline constexpr BYTE kLevelVariables = 128;

// The text (field 49) with the project's name (field 8) and, when given, the variable's name
// and id (fields 58 and 59).
void Record(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszText,
            const CVariableRT* pVariable = nullptr);

template <class... Args>
void RecordF(BYTE byLevel, int nLine, const CProjekt* pProjekt, const CVariableRT* pVariable, LPCWSTR pszFormat,
             Args... args) {
  CString text;
  text.Format(pszFormat, args...);
  Record(byLevel, nLine, pProjekt, text, pVariable);
}

}  // namespace verbind_log
