// The diagnosis records of the soft-PLC coupling: module "Kestrin", source "STRAT", written
// only when a sink lets the level through.
#pragma once

#include "platform/framework.h"

class CProjekt;

namespace kestrin_log {

inline constexpr BYTE kLevelError = 1;
inline constexpr BYTE kLevelWarning = 2;
inline constexpr BYTE kLevelStatus = 64;
inline constexpr BYTE kLevelTrace = 128;

// The text (field 39) with the project's name (field 8), when there is a project.
void Record(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszText);

template <class... Args>
void RecordF(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszFormat, Args... args) {
  CString text;
  text.Format(pszFormat, args...);
  Record(byLevel, nLine, pProjekt, text);
}

}  // namespace kestrin_log
