#include "SetValueAsk.h"

#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SWPrg.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SollwertDlg.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr const char16_t* kKeyboardNames[] = {u"SETVALUEKBD", u"SETSTRINGKBD", u"SETBOOLKBD"};

BOOL IsKeyboardName(const CString& name) {
  for (const char16_t* pszName : kKeyboardNames)
    if (name == pszName) return TRUE;
  return FALSE;
}

template <class Dialog>
SETVALUE_ASKED Run(Dialog& dialog, WORD& wMode) {
  if (dialog.DoModal() != IDOK) return SETVALUE_ASKED::Cancelled;
  wMode = static_cast<WORD>(dialog.GetMode());
  return SETVALUE_ASKED::Entered;
}

}  // namespace

BOOL OpenKeyboardScreen(CProjekt* pProjekt, CVariableRT*, LPCWSTR pszDefaultName, const CString&, double, double,
                        WORD, const SETVALUE_ELEMENT_INPUT* pElement, WPARAM, LPARAM, SHORT) {
  CString name = pszDefaultName;
  if (pElement != nullptr) {
    if (!pElement->bKeyboardScreen) return FALSE;
    if (!pElement->strKeyboardScreen.IsEmpty()) name = pElement->strKeyboardScreen;
  }
  const CPictureInfosRT* pScreens = pProjekt != nullptr ? pProjekt->GetPictureInfos() : nullptr;
  if (pScreens == nullptr) return FALSE;
  CString screen;
  const BOOL bFound = IsKeyboardName(name) ? pScreens->GetFirstNameOf(name, screen)
                                           : pScreens->GetSecondNameOf(name, screen);
  if (!bFound) return FALSE;
  // The screen switch needs the keyboard screen's filter, which the keyboard screens bring;
  // until they do, the input falls back to its dialog.
  return FALSE;
}

SETVALUE_ASKED AskSetValue(CVariableRT& variable, const SETVALUE_ASK& ask, double& dValue, CString& strText,
                           WORD& wMode) {
  CProjekt* pProjekt = variable.GetProjekt();
  if (variable.IsBit()) {
    if (OpenKeyboardScreen(pProjekt, &variable, u"SETBOOLKBD", FormatDecimals(variable, variable.RawToValue(dValue)),
                           0.0, 1.0, 0, ask.pElement, ask.wPosition1, ask.lPosition2, ask.nMonitor))
      return SETVALUE_ASKED::KeyboardScreen;
    CSollwertBinDlg dialog(dValue, &variable, ask.pParent);
    const SETVALUE_ASKED asked = Run(dialog, wMode);
    if (asked == SETVALUE_ASKED::Entered) dValue = dialog.GetValue();
    return asked;
  }
  if (variable.IsStringValue()) {
    if (OpenKeyboardScreen(pProjekt, &variable, u"SETSTRINGKBD", strText, 0.0, 0.0, 0, ask.pElement, ask.wPosition1,
                           ask.lPosition2, ask.nMonitor))
      return SETVALUE_ASKED::KeyboardScreen;
    CSollwertTextDlg dialog(strText, &variable, ask.pParent);
    const SETVALUE_ASKED asked = Run(dialog, wMode);
    if (asked == SETVALUE_ASKED::Entered) strText = dialog.GetText();
    return asked;
  }
  if (OpenKeyboardScreen(pProjekt, &variable, u"SETVALUEKBD", FormatDecimals(variable, variable.RawToValue(dValue)),
                         ask.dMin, ask.dMax, ask.wNumberFormat, ask.pElement, ask.wPosition1, ask.lPosition2,
                         ask.nMonitor))
    return SETVALUE_ASKED::KeyboardScreen;
  CSollwertNumDlg dialog(dValue, ask.dMin, ask.dMax, &variable, ask.pParent, ask.bPercent);
  dialog.SetNumberFormat(ask.wNumberFormat);
  const SETVALUE_ASKED asked = Run(dialog, wMode);
  if (asked == SETVALUE_ASKED::Entered) dValue = dialog.GetValue();
  return asked;
}
