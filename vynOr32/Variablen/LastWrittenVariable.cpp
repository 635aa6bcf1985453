/*
 * Records the name of the last written variable in a system variable, provided that the write held
 * exactly one value and its channel number leads to a runtime variable.
 */
#include "vynor/Variablen/LastWrittenVariable.h"

#include "qvtools/QV_Variant.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// A variable of a system driver is the system variable its address offset names.
bool IsSystemVariable(CVarVerw& verw, const CVariableRT& variable, DWORD dwType) {
  const CTrb* pTrb = verw.GetTrb(variable.GetTrbId());
  return pTrb != nullptr && pTrb->IsSystemDriver() && variable.GetAddressInfo().GetOffset() == dwType;
}

}  // namespace

void RecordLastWrittenVariable(CProjektRT* pProjekt, const SL& values) {
  if (pProjekt == nullptr || values.GetCount() != 1 || pProjekt->GetSysMath() == nullptr) return;
  CVarVerw* pVerw = pProjekt->GetVarVerw();
  const auto* pValue = dynamic_cast<WP*>(values.GetHead());
  CVariableRT* pVariable = pVerw != nullptr && pValue != nullptr ? pVerw->FindVariableRT(pValue->GetKanalNummer()) : nullptr;
  // Setting the system variable is a write of a single value too. Without this test its own name
  // could replace the one just recorded, and recording could set off the next recording.
  if (pVariable == nullptr || IsSystemVariable(*pVerw, *pVariable, SYSVAR_LAST_WRITTEN_VARIABLE)) return;
  pProjekt->SystemWertSetzen(SYSVAR_LAST_WRITTEN_VARIABLE, QV_CVariant(pVariable->GetName()));
}
