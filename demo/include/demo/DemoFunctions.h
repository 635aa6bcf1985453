// Adds a function of the demo project to its function list, and a time function that runs one.
#pragma once

#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktVar.h"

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

// A set value function that writes the value to the variable without asking (FKTSW_DIRECT and
// the further flags).
inline void AddDemoDirectSetValue(CFktListe& list, DWORD dwFktNr, LPCWSTR pszName, DWORD dwVariableId, double dValue,
                                  BYTE byFlags = 0) {
  auto* pSetValue = AddDemoFunction<CFktVarSollwert>(list, FKT_TYPE_SOLLWERT, dwFktNr, pszName);
  if (pSetValue == nullptr) return;
  CFktSwNeu& setValue = pSetValue->GetSetValue();
  setValue.GetVariableLink() = CProjektVariable(list.GetProjekt(), dwVariableId, nullptr);
  setValue.SetNumValue(dValue);
  setValue.SetFlags(static_cast<BYTE>(FKTSW_DIRECT | byFlags));
}

// A cyclic time function under the id and name that runs the function every dwInterval seconds
// on a grid from a start long past: it first runs at the grid's next point after the start.
inline void AddDemoCycle(CZeitFktVerw& verw, DWORD dwId, LPCWSTR pszName, DWORD dwFktNr, DWORD dwInterval) {
  auto* pTimeFunction = new CZeitFkt(verw.GetProjekt());
  pTimeFunction->SetName(pszName);
  pTimeFunction->SetID(dwId);
  pTimeFunction->SetType(ZEITFKT_TYPE_CYCLIC);
  pTimeFunction->SetStart(0x60000000);
  pTimeFunction->SetInterval(dwInterval);
  pTimeFunction->GetFunction() = CProjektFunktion(verw.GetProjekt(), dwFktNr, nullptr);
  verw.Add(pTimeFunction);
}
