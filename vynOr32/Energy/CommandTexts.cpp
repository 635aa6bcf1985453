/*
 * Turns a variable's value, stored or supplied by the caller, into the text of its matching state,
 * or into a placeholder and FALSE when no text is found.
 */
#include "vynor/Energy/CommandTexts.h"

#include "qvtools/W.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr int kStateTextChars = 100;
constexpr LPCWSTR kNoStateText = u"? ? ?";

BOOL StateTextOf(CVariableRT& variable, const W& value, CString& text) {
  const CVarMatrixState* pStates = variable.GetMatrixState();
  text = pStates != nullptr ? pStates->QueryStateText(value, kStateTextChars) : CString();
  if (!text.IsEmpty()) return TRUE;
  text = kNoStateText;
  return FALSE;
}

}  // namespace

BOOL GetVariableStateText(CVariableRT& variable, CString& text) {
  return StateTextOf(variable, variable.GetStoredValue(), text);
}

BOOL GetVariableStateTextForValue(CVariableRT& variable, LONG nValue, CString& text) {
  // The number and a zero status go into a local W, so the stored status plays no part in the
  // lookup.
  W value(variable.GetStoredValue());
  value.SetWert(static_cast<double>(nValue), false, 0);
  value.SetStatus(0);
  return StateTextOf(variable, value, text);
}
