#include "vynor/Sollwert/SetValueInput.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/WP_WS.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktParameter.h"

namespace {

constexpr DWORD kWriteSyncTimeout = 30000;
// The set value that toggles a Boolean variable.
constexpr double kToggle = 3.0;
constexpr WORD kModeModify = 1;

void LogAskingOnce() {
  static bool s_bLogged = false;
  if (s_bLogged) return;
  s_bLogged = true;
  qv_ErrorLog(u"SOLLWERT", __LINE__,
              u"Set value not written: it must be entered, and keyboard screens and set value dialogs are not available");
}

}  // namespace

int InputParameterSetValue(HWND, CFktSwNeu& parameters, WPARAM, LPARAM, SHORT, CTempLogin*, BOOL) {
  auto* pVariable = dynamic_cast<CVariableRT*>(parameters.GetVariableLink().GetVariable());
  if (pVariable == nullptr || !pVariable->GetInOut()) return 0;
  const BOOL bBool = pVariable->IsBit();
  const BOOL bText = pVariable->IsStringValue();
  W current(pVariable->GetDataType());
  if (parameters.IsCurValue() || (bBool && parameters.GetNumValue() == kToggle))
    ReadVariableValue(current, *pVariable);
  double dValue = parameters.GetNumValue();
  CString strText = parameters.GetStrValue();
  if (bBool) {
    const double dCurrent = current.COleVariantToDouble();
    if (parameters.IsCurValue())
      dValue = dCurrent;
    else if (parameters.GetNumValue() == kToggle)
      dValue = dCurrent == 0.0 ? 1.0 : 0.0;
  } else if (bText) {
    if (parameters.IsCurValue()) current.GetValue(strText);
  } else if (parameters.IsCurValue()) {
    dValue = StepSetValue(*pVariable, current.COleVariantToDouble(), pVariable->ValueToRaw(parameters.GetNumValue()),
                          parameters.GetMinimum(), parameters.GetMaximum());
  }
  if (!parameters.IsDirect()) {
    LogAskingOnce();
    return 0;
  }
  int nStatus = SETVALUE_PENDING;
  CheckInterlockingEx(kModeModify, pVariable, dValue, strText, parameters.IsWriteSync(), kWriteSyncTimeout, &nStatus);
  return 1;
}
