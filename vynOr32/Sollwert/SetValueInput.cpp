#include "vynor/Sollwert/SetValueInput.h"

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/WP_WS.h"
#include "SetValueAsk.h"
#include "vynor/Sollwert/SWPrg.h"
#include "vynor/Sollwert/SollwertDlg.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"
#include "vynor/vynFunctions/FktParameter.h"

namespace {

constexpr DWORD kWriteSyncTimeout = 30000;
// The set value that toggles a Boolean variable.
constexpr double kToggle = 3.0;
constexpr WORD kModeModify = 1;

// The client area of the window in screen coordinates; empty without a window.
CRect ScreenClientRect(HWND hWnd) {
  CRect rect(0, 0, 0, 0);
  if (hWnd == nullptr || !GetClientRect(hWnd, &rect)) return CRect(0, 0, 0, 0);
  POINT topLeft{rect.left, rect.top};
  ClientToScreen(hWnd, &topLeft);
  rect.OffsetRect(topLeft.x - rect.left, topLeft.y - rect.top);
  return rect;
}

// The value meant: for a Boolean the current value (relative), its inverse (set value 3) or
// the set value; for a text the current text (relative) or the fixed text; for a number the
// step from the current value within the limits (relative) or the set value.
void ChooseValue(CVariableRT& variable, const W& current, BOOL bRelative, double dStep, double dMin, double dMax,
                 double& dValue, CString& strText) {
  if (variable.IsBit()) {
    const double dCurrent = current.COleVariantToDouble();
    if (bRelative)
      dValue = dCurrent;
    else if (dValue == kToggle)
      dValue = dCurrent == 0.0 ? 1.0 : 0.0;
  } else if (variable.IsStringValue()) {
    if (bRelative) current.GetValue(strText);
  } else if (bRelative) {
    dValue = StepSetValue(variable, current.COleVariantToDouble(), dStep, dMin, dMax);
  }
}

// The value before the write, as the event list's entry of the change shows it: only with
// the variable's "Old and new value" setting.
struct OldValue {
  double dValue = 0.0;
  CString strText;
};

OldValue RememberOld(CVariableRT& variable) {
  OldValue old;
  if (!variable.GetSV_Act()) return old;
  if (variable.IsStringValue())
    variable.GetStoredValue().GetValue(old.strText);
  else
    variable.GetScaledValue(old.dValue, 0);
  return old;
}

// The entry of the change written: the text, or the raw value in the measuring range.
void LogChange(CVariableRT& variable, const OldValue& old, double dRaw, const CString& strText,
               BOOL bNotFromElement, CTempLogin* pLogin, WORD wMode) {
  if (variable.IsStringValue())
    LogSetValueTextChange(&variable, old.strText, strText, bNotFromElement, pLogin, wMode, FALSE);
  else
    LogSetValueChange(&variable, old.dValue, variable.RawToValue(dRaw), bNotFromElement, pLogin, wMode, FALSE);
}

// The element's checks before its input: its variable takes set values, the operating switch
// is on, the element is not locked, the token allows the action and the user list authorizes
// the password level and the signature demand.
BOOL ElementMayInput(CWnd* pInputWnd, const SETVALUE_ELEMENT_INPUT& element) {
  CVariableRT* pVariable = element.pVariable;
  if (pVariable == nullptr || !pVariable->IsSelectedByOwnCommand(element.byInputMode == SETVALUE_INPUT_COMMAND))
    return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(pVariable->GetProjekt());
  if (pProjekt == nullptr || !GetInterlockSwitch() || element.nInputLock != 0) return FALSE;
  if (!pVariable->GetRunFlag7() && !pProjekt->CheckToken(0)) return FALSE;
  return CUserRights::Get().Authorize(pProjekt, pInputWnd, element.wPasswordLevel, element.bSignature,
                                      element.strSignature);
}

// The limits of a value written without asking: the set value lies within them.
BOOL WithinLimits(const SETVALUE_ELEMENT_INPUT& element) {
  const BOOL bChecked = !element.bRelative && (element.byInputMode == SETVALUE_INPUT_DIRECT_VALUE || element.bDirect) &&
                        !element.pVariable->IsStringValue() && !element.pVariable->IsBit();
  return !bChecked || (element.bHasValue && element.dMin <= element.dValue && element.dValue <= element.dMax);
}

SWPRG_INPUT ProgramOf(const SETVALUE_ELEMENT_INPUT& element) {
  SWPRG_INPUT input;
  input.strProgram = element.strProgram;
  input.pVariable = element.pVariable;
  input.bRelative = element.bRelative;
  input.dValue = element.dValue;
  input.strText = element.strText;
  input.dMin = element.dMin;
  input.dMax = element.dMax;
  input.rect = element.rect;
  return input;
}

int InputElementSetValue(CWnd* pInputWnd, const SETVALUE_ELEMENT_INPUT& element, WPARAM wPosition1,
                         LPARAM lPosition2) {
  CVariableRT& variable = *element.pVariable;
  if (!variable.GetInOut()) return 0;
  WORD wMode = kModeModify;
  SetSetValueDialogRect(ScreenClientRect(pInputWnd != nullptr ? pInputWnd->m_hWnd : nullptr));
  double dValue = element.dValue;
  CString strText = element.strText;
  ChooseValue(variable, variable.GetStoredValue(), element.bRelative, element.dValue, element.dMin, element.dMax,
              dValue, strText);
  const BOOL bAsks = variable.IsBit() || variable.IsStringValue()
                         ? !element.bDirect
                         : !element.bDirect && element.byInputMode != SETVALUE_INPUT_DIRECT_VALUE;
  if (bAsks) {
    SETVALUE_ASK ask;
    ask.pParent = pInputWnd;
    ask.pElement = &element;
    ask.dMin = element.dMin;
    ask.dMax = element.dMax;
    ask.bPercent = element.bPercent;
    ask.wNumberFormat = element.wNumberFormat;
    ask.wPosition1 = wPosition1;
    ask.lPosition2 = lPosition2;
    const SETVALUE_ASKED asked = AskSetValue(variable, ask, dValue, strText, wMode);
    if (asked != SETVALUE_ASKED::Entered) return asked == SETVALUE_ASKED::KeyboardScreen ? 1 : 0;
  }
  const OldValue old = RememberOld(variable);
  if (CheckInterlocking(wMode, &variable, dValue, strText) == 0) return 0;
  LogChange(variable, old, dValue, strText, FALSE, nullptr, wMode);
  return 1;
}

}  // namespace

int ElementSetValueInput(CWnd* pInputWnd, const SETVALUE_ELEMENT_INPUT& element, WPARAM wPosition1,
                         LPARAM lPosition2) {
  if (!ElementMayInput(pInputWnd, element) || !WithinLimits(element)) return 0;
  int nResult = 0;
  switch (element.byInputMode) {
    case SETVALUE_INPUT_VALUE:
    case SETVALUE_INPUT_DIRECT_VALUE:
      nResult = InputElementSetValue(pInputWnd, element, wPosition1, lPosition2);
      break;
    case SETVALUE_INPUT_PROGRAM:
      StartSWPrg(ProgramOf(element));
      break;
    default:
      OpenCommandInput(pInputWnd, element, wPosition1, lPosition2);
      break;
  }
  CUserRights::Get().ClearTemporaryLogin(element.pVariable->GetProjekt());
  return nResult;
}

int InputParameterSetValue(HWND hParent, CFktSwNeu& parameters, WPARAM wPosition1, LPARAM lPosition2, SHORT nMonitor,
                           CTempLogin* pLogin, BOOL bFromElement) {
  auto* pVariable = dynamic_cast<CVariableRT*>(parameters.GetVariableLink().GetVariable());
  if (pVariable == nullptr || !pVariable->GetInOut()) return 0;
  W current(pVariable->GetDataType());
  if (parameters.IsCurValue() || (pVariable->IsBit() && parameters.GetNumValue() == kToggle))
    ReadVariableValue(current, *pVariable);
  const OldValue old = RememberOld(*pVariable);
  double dValue = parameters.GetNumValue();
  CString strText = parameters.GetStrValue();
  ChooseValue(*pVariable, current, parameters.IsCurValue(), pVariable->ValueToRaw(parameters.GetNumValue()),
              parameters.GetMinimum(), parameters.GetMaximum(), dValue, strText);
  WORD wMode = kModeModify;
  if (!parameters.IsDirect()) {
    SetSetValueDialogRect(ScreenClientRect(hParent));
    SETVALUE_ASK ask;
    ask.pParent = hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr;
    ask.dMin = parameters.GetMinimum();
    ask.dMax = parameters.GetMaximum();
    ask.wPosition1 = wPosition1;
    ask.lPosition2 = lPosition2;
    ask.nMonitor = nMonitor;
    const SETVALUE_ASKED asked = AskSetValue(*pVariable, ask, dValue, strText, wMode);
    if (asked != SETVALUE_ASKED::Entered) return asked == SETVALUE_ASKED::KeyboardScreen ? 1 : 0;
  }
  const BOOL bNotFromElement = parameters.IsDirect() && !bFromElement;
  int nStatus = SETVALUE_PENDING;
  if (CheckInterlockingEx(wMode, pVariable, dValue, strText, parameters.IsWriteSync(), kWriteSyncTimeout,
                          &nStatus) != 0)
    LogChange(*pVariable, old, dValue, strText, bNotFromElement, pLogin, wMode);
  auto* pProjekt = dynamic_cast<CProjektRT*>(pVariable->GetProjekt());
  if (pProjekt != nullptr && pProjekt->IsPokeAckInCel() && parameters.IsWriteSync())
    LogSetValueWriteResult(pVariable, nStatus, pLogin);
  return 1;
}

BOOL StartParameterSetValueProgram(HWND hParent, CFktSwNeu& parameters) {
  SWPRG_INPUT input;
  input.strProgram = parameters.GetPrgName();
  input.pVariable = dynamic_cast<CVariableRT*>(parameters.GetVariableLink().GetVariable());
  input.bRelative = parameters.IsCurValue();
  input.dValue = parameters.GetNumValue();
  input.strText = parameters.GetStrValue();
  input.dMin = parameters.GetMinimum();
  input.dMax = parameters.GetMaximum();
  input.bCurrentInMeasuringRange = FALSE;
  input.rect = ScreenClientRect(hParent);
  return StartSWPrg(input);
}
