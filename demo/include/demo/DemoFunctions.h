// Adds a function of the demo project to its function list.
#pragma once

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"

// A new function of the type under the number and name, or null when the type is unknown or
// the number is taken.
template <class T>
T* AddDemoFunction(CFktListe& list, SHORT nType, DWORD dwFktNr, LPCWSTR pszName) {
  CFktBase* pFunction = XCFktBase::Create(list.GetProjekt(), nType, FALSE);
  if (pFunction == nullptr) return nullptr;
  pFunction->SetName(pszName);
  pFunction->SetFktNr(dwFktNr);
  if (!list.AddFkt(dwFktNr, pFunction)) {
    pFunction->InternalRelease();
    return nullptr;
  }
  return dynamic_cast<T*>(pFunction);
}
