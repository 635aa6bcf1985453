// The diagnosis records of the soft-PLC coupling: module "Kestrin", source "STRAT", written
// only when a sink lets the level through.
#pragma once

#include "platform/framework.h"

class CLogRec;
class CProjekt;

namespace kestrin_log {

inline constexpr BYTE kLevelError = 1;
inline constexpr BYTE kLevelWarning = 2;
inline constexpr BYTE kLevelStatus = 64;
inline constexpr BYTE kLevelTrace = 128;

// A new record when a sink lets the level through, else null.
CLogRec* NewRecord(BYTE byLevel);
// Fills the record with the text (field 39) and the project's name (field 8), when there is a
// project, and hands it over.
void Hand(CLogRec* pRec, int nLine, const CProjekt* pProjekt, LPCWSTR pszText);

// The text makeText() returns; it is called only when the level is let through.
template <class MakeText>
void RecordWith(BYTE byLevel, int nLine, const CProjekt* pProjekt, MakeText makeText) {
  if (CLogRec* pRec = NewRecord(byLevel)) Hand(pRec, nLine, pProjekt, CString(makeText()));
}

void Record(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszText);

template <class... Args>
void RecordF(BYTE byLevel, int nLine, const CProjekt* pProjekt, LPCWSTR pszFormat, Args... args) {
  RecordWith(byLevel, nLine, pProjekt, [&] {
    CString text;
    text.Format(pszFormat, args...);
    return text;
  });
}

}  // namespace kestrin_log
