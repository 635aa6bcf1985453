// The head of the scriptable lists' and maps' records: the version word 0. Loading takes the
// collection's project from the archive's serialization context (null without one); the
// version read is not used.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Serialize.h"

inline void SerializeCollectionHeader(CArchive& ar, CProjekt*& rpProjekt) {
  constexpr WORD kVersion = 0;
  WORD wVersion = kVersion;
  if (ar.IsStoring()) {
    ar << wVersion;
    return;
  }
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  rpProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  ar >> wVersion;
}
