// Loads arbitrary bytes as the variable list "variables.cmp" of a run-time project: the header,
// then the drivers, the data types, the variables and the units; what the load keeps is walked
// afterwards, and the manager's end frees it.
#include <cstddef>
#include <cstdint>

#include "../../Projekt/fuzz/FuzzProject.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

void Walk(const CVarVerw& verw) {
  for (int i = 0; i < verw.GetTrbCount(); ++i) verw.GetTrbAt(i)->GetName().GetLength();
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = verw.GetFirstVariable(pos); pVariable != nullptr; pVariable = verw.GetNextVariable(pos)) {
    verw.FindVariable(pVariable->GetName(), nullptr, TRUE);
    if (const CBaseType* pType = pVariable->GetDataTyp()) pType->GetName().GetLength();
  }
  const CUnitMgr& units = verw.GetUnitMgr();
  for (POSITION unit = units.GetFirstPrimaryUnitPosition(); unit != nullptr;) {
    const CPrimaryUnit* pUnit = units.GetNextPrimaryUnit(unit);
    for (POSITION second = pUnit->GetFirstSecondaryUnitPosition(); second != nullptr;)
      pUnit->GetNextSecondaryUnit(second)->GetName().GetLength();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzProject& setup = fuzz::TheFuzzProject();
  setup.WriteModuleFile("variables.cmp", data, size);
  CVarVerw verw(setup.projekt.get());
  if (verw.LoadFile(0)) Walk(verw);
  return 0;
}
