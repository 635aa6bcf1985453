#include "SetValueAsk.h"

#include "vynor/MainFrame/QV_KeyboardFilter.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SWPrg.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SollwertDlg.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"
#include "vynor/vynFunctions/FktQueue.h"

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

BOOL OpenKeyboardScreen(CProjekt* pProjekt, CVariableRT* pVariable, LPCWSTR pszDefaultName, const CString& strText,
                        double dMin, double dMax, WORD wNumberFormat, const SETVALUE_ELEMENT_INPUT* pElement,
                        WPARAM wPosition1, LPARAM lPosition2, SHORT nMonitor) {
  CString name = pszDefaultName;
  if (pElement != nullptr) {
    if (!pElement->bKeyboardScreen) return FALSE;
    if (!pElement->strKeyboardScreen.IsEmpty()) name = pElement->strKeyboardScreen;
  }
  const CPictureInfosRT* pScreens = pProjekt != nullptr ? pProjekt->GetPictureInfos() : nullptr;
  if (pScreens == nullptr) return FALSE;
  CString screen = name;
  CString unused;
  const BOOL bFound = IsKeyboardName(name) ? pScreens->GetFirstNameOf(name, screen)
                                           : pScreens->GetSecondNameOf(name, unused);
  if (!bFound) return FALSE;
  CFktBild function(pProjekt);
  QV_CBildumschaltung& target = function.GetBildumschaltung();
  target.SetProjectName(CString(pProjekt->GetName()));
  target.SetPicture(screen);
  target.SetMonitor(MONITOR_CALLER);
  if (!function.CreateFilter(pProjekt, RUNTIME_CLASS(QV_CKeyboardFilter))) return FALSE;
  auto* pFilter = static_cast<QV_CKeyboardFilter*>(function.GetFilter());
  if (pVariable != nullptr) pFilter->m_Variable = CProjektVariable(pProjekt, pVariable);
  pFilter->m_strText = strText;
  pFilter->m_dMin = dMin;
  pFilter->m_dMax = dMax;
  WORD wFormat = wNumberFormat;
  pFilter->SetNumberFormat(&wFormat, TRUE);
  FKT_QUEUE_ENTRY entry;
  entry.Monitor = nMonitor;
  entry.Point = POINT{static_cast<LONG>(wPosition1), static_cast<LONG>(lPosition2)};
  entry.Rect = RECT{entry.Point.x, entry.Point.y, entry.Point.x, entry.Point.y};
  entry.HasPosition = 1;
  return function.Execute(nullptr, &entry);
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
