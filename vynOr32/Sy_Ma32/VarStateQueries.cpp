/*
 * Answers questions about a variable's status and alarm classes from the matrix reached through
 * the variable's matrix state. If the variable, its matrix state or the matrix is null, the status
 * comes from the shared empty state and the alarm query reports zero classes.
 */
#include "vynor/Sy_Ma32/VarStateQueries.h"

#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

const CMatrix* MatrixOf(const CVariableRT* pVariable) {
  const CVarMatrixState* pHolder = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  return pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
}

}  // namespace

BOOL GetVarStateFlags(CVariableRT* pVariable, DWORD dwKey, DWORD& dwStatus) {
  const CMatrix* pMatrix = MatrixOf(pVariable);
  const CZustand& state = pMatrix != nullptr ? pMatrix->GetState(static_cast<LONG>(dwKey)) : CMatrix::GetEmptyState();
  dwStatus = state.GetStatus();
  // Compares addresses, not contents: a state of the matrix with status 0 still gives TRUE, and
  // dwStatus is set in both cases.
  return &state != &CMatrix::GetEmptyState();
}

WORD GetVarAlarmClasses(CVariableRT* pVariable, WORD wMax, WORD* pClasses) {
  const CMatrix* pMatrix = MatrixOf(pVariable);
  if (pMatrix == nullptr) {
    if (wMax > 0 && pClasses != nullptr) pClasses[0] = 0;
    return 0;
  }
  return static_cast<WORD>(pMatrix->GetAlarmClasses(wMax, pClasses));
}
