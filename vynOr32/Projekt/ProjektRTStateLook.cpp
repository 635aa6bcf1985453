// The look of a variable's reaction-matrix state as screens show it.
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The state table of the variable's binding; null without binding or matrix.
CMatrix* BoundTable(const CVariableRT* pVariable) {
  const CVarMatrixState* pBinding = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  return pBinding != nullptr ? pBinding->GetMatrix() : nullptr;
}

}  // namespace

// Gives the colour, text and flags of the state the variable is in now. Not-found is set to TRUE
// at the start, so each early return reports it. Without a state table the text stays empty and
// pFlag is left unwritten, so the caller must preset it.
LONG CProjektRT::GetVarStateLook(LONG defaultColor, CVariableRT* pVariable, BOOL* pFlag, BOOL* pNotFound,
                                 LPCWSTR pszDefaultText, CString* pText) {
  if (pNotFound != nullptr) *pNotFound = TRUE;
  if (pText != nullptr) pText->Empty();
  const CMatrix* pTable = BoundTable(pVariable);
  if (pTable == nullptr) return defaultColor;
  LONG color = defaultColor;
  const DWORD dwKey = static_cast<DWORD>(pVariable->GetMatrixState()->GetCurrentState());
  DWORD dwFlags = 0;
  if (const CZustand* pState = pTable->SelectState(dwKey)) {
    color = pState->GetColor();
    if (pText != nullptr) {
      double dValue = 0.0;
      pVariable->GetValue(dValue, 0);
      pTable->FormatStateText(dwKey, *pVariable, dValue, *pText);
      TranslateText(*pText, *pText);
    }
    dwFlags = pState->GetFlags();
    if (pNotFound != nullptr) *pNotFound = FALSE;
  } else if (pText != nullptr && pszDefaultText != nullptr) {
    TranslateText(pszDefaultText, *pText);
  }
  // The flag means shown, the reverse of the hidden bit. Without a matching state the flags are 0,
  // so it becomes TRUE.
  if (pFlag != nullptr) *pFlag = (dwFlags & ZUSTAND_FLAG_HIDDEN) == 0;
  return color;
}

// Works out the look for a value the caller passes in, by evaluating the reaction matrix instead
// of reading the variable's current state. A null variable gives 0, not the default colour, and
// leaves the text untouched.
LONG CProjektRT::GetValueStateLook(LONG defaultColor, CVariableRT* pVariable, double dValue, LPCWSTR pszDefaultText,
                                   CString* pText) {
  if (pVariable == nullptr) return 0;
  if (pText != nullptr) pText->Empty();
  const CVarMatrixState* pBinding = pVariable->GetMatrixState();
  const DWORD dwPrevious = pBinding != nullptr ? static_cast<DWORD>(pBinding->GetPreviousState()) : 0;
  if (!pVariable->GetFlag(VARPAR_IS_REMA_ACTIV)) {
    // The default text serves only variables without an active matrix, and bit variables get none.
    if (pText != nullptr && pszDefaultText != nullptr && !pVariable->IsBit()) TranslateText(pszDefaultText, *pText);
    return defaultColor;
  }
  CVarVerw* pVarVerw = GetVarVerw();
  const CMatrix* pMatrix = pVarVerw != nullptr ? pVarVerw->FindReactionMatrix(pVariable->GetRema()) : nullptr;
  if (pMatrix == nullptr) return defaultColor;
  // The previous state goes into the evaluation beside the value; without a binding it counts as
  // 0.
  const DWORD dwKey = pMatrix->EvaluateStateKey(*pVariable, dValue, dwPrevious);
  const CZustand* pState = pMatrix->SelectState(dwKey);
  if (pState == nullptr) return defaultColor;
  if (pText != nullptr) pMatrix->FormatStateText(dwKey, *pVariable, dValue, *pText);
  return pState->GetColor();
}
