// What the variable classes' records share: the project version of their tags, the project of
// the archive's context, and the exchange of a value in either direction.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"

namespace variablen {

// The project's version; 0 (the current version in a tag) without a project.
inline WORD VersionOf(const CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetVersion() : 0; }

inline CProjekt* ContextProjekt(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext != nullptr ? pContext->GetProjekt() : nullptr;
}

template <class T>
void Exchange(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

// A flag as a byte 1 or 0, read as set when not 0.
template <class T>
void ExchangeFlag(CArchive& ar, T& flag) {
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(flag ? 1 : 0);
    return;
  }
  BYTE by = 0;
  ar >> by;
  flag = by != 0 ? 1 : 0;
}

}  // namespace variablen
