/*
 * Executes the action of a chosen menu item. ExecuteMenuCommand checks the running application,
 * the project token, the interlock state and the user's rights in that order, then branches on the
 * item type to a helper or a service. Setting a value is the longest path: it resolves the
 * variable, works out or asks for the value, limits it, checks the interlocking and passes old and
 * new value on. A temporary login granted for the action is cleared only after the action has
 * returned. The small type predicates decide which of these checks apply.
 */
#include "vynor/VynMenus/MenuActions.h"

#include <cmath>

#include "../Sollwert/SetValueAsk.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/App/Vynor.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Energy/TopologyServices.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "qvtools/W.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/CommandServices.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

// A configured set value of 3 on a bit variable means toggle. The comparison is made on whole
// numbers, so 3.4 toggles too.
constexpr double kToggle = 3.0;
constexpr int kAckSourceMenu = 10;
constexpr WORD kModeModify = 1;

// Clears the temporary login of a granted authorization on every way out.
class CTempLoginGuard {
 public:
  // Keeps only a pointer, so the project has to outlive the guard.
  explicit CTempLoginGuard(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  ~CTempLoginGuard() { CUserRights::Get().ClearTemporaryLogin(m_pProjekt); }
  CTempLoginGuard(const CTempLoginGuard&) = delete;
  CTempLoginGuard& operator=(const CTempLoginGuard&) = delete;

 private:
  CProjekt* m_pProjekt;
};

struct MenuVariable {
  CVariableRT* pVariable = nullptr;
  CDynEleVar* pLink = nullptr;  // the element's link when the variable came from the element
};

// Finds the variable either from the item's own configuration or as variable 0 of the element the
// menu was opened on. The variable stays null without an element, or when the configured one is
// not a CVariableRT.
MenuVariable ResolveVariable(const CVynMenu& menu, const CVynMenuItemBase& item) {
  MenuVariable result;
  if (!item.IsVarFromElement()) {
    result.pVariable = dynamic_cast<CVariableRT*>(item.GetVariable().GetVariable());
    return result;
  }
  if (CEleDyn* pElement = menu.GetActionObject()) {
    result.pLink = pElement->GetDynEleVar(0);
    result.pVariable = pElement->GetVariable(0);
  }
  return result;
}

CVariableRT* FirstElementVariable(const CVynMenu& menu) {
  CEleDyn* pElement = menu.GetActionObject();
  return pElement != nullptr ? pElement->GetVariable(0) : nullptr;
}

// Returns TRUE even when nothing is started, for example with function number 0 or a missing
// project: the command counts as handled. The function is looked up in the linked project, which
// need not be the menu's own.
BOOL RunFunction(CVynMenuItemBase& item, CWnd* pWnd, SHORT nParam, const CPoint& point, const CRect& rect) {
  const CProjektFunktion& link = item.GetFunction();
  if (link.GetFktNr() == 0) return TRUE;
  CFktBase* pFunction = link.GetFunction();
  if (pFunction == nullptr || !pFunction->CanRunFromWindow(pWnd)) return TRUE;
  CProjekt* pLinked = link.GetLinkedProjekt();
  if (pLinked == nullptr) return TRUE;
  FktAusfuehren(pLinked->GetFktListe(), link.GetFktNr(), nParam, &point, &rect);
  return TRUE;
}

// The value of a bit variable: toggle, step or fixed; any non-zero result is 1.
double BitValue(CVariableRT& variable, const CVynMenuItemBase& item, double dCurrent) {
  double dValue = item.GetSetValue();
  // Stepping takes precedence over toggling: with this option a set value of 3 is added to the
  // current value. The sum is not yet limited to 0 or 1; WriteSetValue does that after the dialog.
  if (item.IsUseCurValue())
    dValue = dCurrent + item.GetSetValue();
  else if (static_cast<unsigned>(item.GetSetValue()) == static_cast<unsigned>(kToggle))
    dValue = IsDblEqual(dCurrent, 0.0) ? 1.0 : 0.0;
  (void)variable;
  return dValue;
}

BOOL WriteSetValue(const CVynMenu& menu, CVynMenuItemBase& item, CWnd* pWnd, SHORT nParam, const CPoint& point) {
  const MenuVariable resolved = ResolveVariable(menu, item);
  CVariableRT* pVariable = resolved.pVariable;
  if (pVariable == nullptr) return TRUE;
  // A variable taken from the element uses the limits of its link there, which may differ from the
  // variable's own.
  double dMin = resolved.pLink != nullptr ? resolved.pLink->GetMinimum() : pVariable->GetValueMin();
  double dMax = resolved.pLink != nullptr ? resolved.pLink->GetMaximum() : pVariable->GetValueMax();
  double dCurrent = 0.0;
  // The current value is needed only for stepping and for toggling a bit; otherwise it stays 0.
  if (item.IsUseCurValue() || pVariable->IsBit()) pVariable->GetValue(dCurrent, 0);
  if (!pVariable->GetInOut()) return TRUE;

  SETVALUE_ASK ask;
  ask.pParent = pWnd;
  // Packs the cursor position into one value, x in the low and y in the high word: (300, 200)
  // becomes 200 * 65536 + 300 = 13107500.
  ask.wPosition1 = static_cast<WPARAM>(MAKELONG(point.x, point.y));
  ask.nMonitor = nParam;
  WORD wMode = kModeModify;
  double dRaw = 0.0;
  CString strText;
  if (pVariable->IsBit()) {
    dRaw = BitValue(*pVariable, item, dCurrent);
    if (item.IsShowSetValueDlg()) {
      ask.dMin = 0.0;
      ask.dMax = 1.0;
      const SETVALUE_ASKED asked = AskSetValue(*pVariable, ask, dRaw, strText, wMode);
      // Anything but Entered ends the action without passing on a value. The result is TRUE only
      // if the keyboard screen has taken over the input.
      if (asked != SETVALUE_ASKED::Entered) return asked == SETVALUE_ASKED::KeyboardScreen;
    }
    // Done after the dialog so that typed values are covered as well: 0.5 or 3 becomes 1.
    dRaw = IsDblEqual(dRaw, 0.0) ? 0.0 : 1.0;
  } else if (pVariable->IsStringValue()) {
    if (item.IsUseCurValue())
      pVariable->GetStoredValue().GetValue(strText);
    else
      strText = MenuSetValueText(item.GetSetValue());
    if (item.IsShowSetValueDlg()) {
      const SETVALUE_ASKED asked = AskSetValue(*pVariable, ask, dRaw, strText, wMode);
      if (asked != SETVALUE_ASKED::Entered) return asked == SETVALUE_ASKED::KeyboardScreen;
    }
  } else {
    // From here on limits and value are raw, the unit in which the dialog and the range check
    // work. A conversion with a negative slope reverses the limits, such as 0 to 100 becoming 0 to
    // -100, hence the swap.
    dMin = pVariable->ValueToRaw(dMin);
    dMax = pVariable->ValueToRaw(dMax);
    if (dMin > dMax) std::swap(dMin, dMax);
    dRaw = pVariable->ValueToRaw(item.GetSetValue());
    // The step is added in raw units without conversion: raw 500 with a set value of 10 gives 510.
    // This replaces the fixed value computed just before.
    if (item.IsUseCurValue()) dRaw = pVariable->ValueToRaw(dCurrent) + item.GetSetValue();
    if (item.IsShowSetValueDlg()) {
      ask.dMin = dMin;
      ask.dMax = dMax;
      const SETVALUE_ASKED asked = AskSetValue(*pVariable, ask, dRaw, strText, wMode);
      if (asked != SETVALUE_ASKED::Entered) return asked == SETVALUE_ASKED::KeyboardScreen;
    }
    // Runs for typed and configured values alike: with limits 0 and 100, an input of 120 is cut to
    // 100 with a beep instead of being rejected.
    if (IsDblLess(dRaw, dMin)) {
      dRaw = dMin;
      MessageBeep(0);
    } else if (IsDblGreater(dRaw, dMax)) {
      dRaw = dMax;
      MessageBeep(0);
    }
  }
  double dOld = 0.0;
  CString strOld;
  // The old value is fetched only when GetSV_Act is set; otherwise 0 or an empty text is passed on
  // as the old value.
  if (pVariable->GetSV_Act()) {
    if (pVariable->IsStringValue())
      pVariable->GetStoredValue().GetValue(strOld);
    else
      pVariable->GetScaledValue(dOld, 0);
  }
  // Has to come after limiting, because the interlocking is judged by the final value. A result of
  // 0 stops the action, which still counts as handled.
  if (CheckInterlocking(wMode, pVariable, dRaw, strText) == 0) return TRUE;
  if (pVariable->IsStringValue())
    LogSetValueTextChange(pVariable, strOld, strText, FALSE, nullptr, wMode, FALSE);
  else
    LogSetValueChange(pVariable, dOld, pVariable->RawToValue(dRaw), FALSE, nullptr, wMode, FALSE);
  return TRUE;
}

// Acknowledges each variable linked to the element, through the alarm object or through the
// element itself depending on the type. Links without a variable are skipped, and the result is
// TRUE even if none had one.
BOOL Acknowledge(const CVynMenu& menu, SHORT nType, CProjektRT& projekt) {
  CEleDyn* pElement = menu.GetActionObject();
  CDlgAlarm* pAlarm = projekt.GetAlarm();
  if (pAlarm == nullptr || pElement == nullptr) return FALSE;
  for (int n = 0; n < pElement->GetLinks().GetSize(); ++n) {
    CVariableRT* pVariable = pElement->GetVariable(n);
    if (pVariable == nullptr) continue;
    if (nType == MENU_ACTION_ACK_ALARMS)
      pAlarm->QuittiereVariable(pVariable, kAckSourceMenu);
    else
      pElement->AcknowledgeVariable(pVariable);
  }
  return TRUE;
}

BOOL ShowHelp(CProjektRT& projekt, CVynMenuItemBase& item) {
  CHelpViewer* pViewer = projekt.GetHelpViewer();
  return pViewer != nullptr && pViewer->ShowMenuItemHelp(&item);
}

}  // namespace

// Types not known here need rights too; only an empty item and help are exempt.
BOOL MenuTypeNeedsRights(SHORT nType) { return nType != MENU_ACTION_NONE && nType != MENU_ACTION_HELP; }

// Covers the token types and, in addition, functions, which need no token but may ask for a
// signature.
BOOL MenuTypeAllowsSignature(SHORT nType) {
  switch (nType) {
    case MENU_ACTION_FUNCTION:
    case MENU_ACTION_SET_VALUE:
      return TRUE;
    default:
      return MenuTypeNeedsToken(nType) && nType != MENU_ACTION_SET_VALUE;
  }
}

BOOL MenuTypeNeedsToken(SHORT nType) {
  switch (nType) {
    case MENU_ACTION_SET_VALUE:
    case MENU_ACTION_COMMANDS:
    case MENU_ACTION_ACK_ALARMS:
    case MENU_ACTION_ACK_BLINKING:
    case MENU_ACTION_GENERATED_COMMAND:
    case MENU_ACTION_GENERATED_TOPOLOGY:
      return TRUE;
    default:
      return FALSE;
  }
}

// Rounds half upwards and pads to at least six digits: 12.5 gives 000013 and -2.5 gives -000002.
CString MenuSetValueText(double dValue) {
  CString text;
  text.Format(u"%.6I64d", static_cast<LONGLONG>(std::floor(dValue + 0.5)));
  return text;
}

BOOL ExecuteMenuCommand(CVynMenu* pMenu, UINT nItemId, CWnd* pWnd, SHORT nParam) {
  if (CProjektListe::Get().GetApplicationKind() != APPLICATION_KIND_RUNTIME) return FALSE;
  if (CVynor* pApp = CVynor::Get(); pApp != nullptr && pApp->IsSuppressingActions()) return FALSE;
  auto* pProjekt = pMenu != nullptr ? dynamic_cast<CProjektRT*>(pMenu->GetOwnerProjekt()) : nullptr;
  if (pProjekt == nullptr) return FALSE;
  CVynMenuItemBase* pItem = pMenu->FindItemById(nItemId);
  if (pItem == nullptr) return FALSE;
  const SHORT nType = pItem->GetType();

  // A set-value action skips the token check if its variable has run flag 7 set. Without a
  // variable the check stays in force.
  BOOL bWaived = FALSE;
  if (nType == MENU_ACTION_SET_VALUE) {
    if (CVariableRT* pVariable = ResolveVariable(*pMenu, *pItem).pVariable) bWaived = pVariable->GetRunFlag7();
  }
  if (!bWaived && MenuTypeNeedsToken(nType) && !pProjekt->CheckToken(0)) return FALSE;
  // Tested before the authorization, so that the user is not asked to log in for a blocked item.
  if (pItem->GetInterlockState() == 1) return FALSE;
  // Declared outside the block so that the login lasts through the switch below. It is filled only
  // after Authorize has succeeded, so a refusal clears nothing.
  std::unique_ptr<CTempLoginGuard> pGuard;
  if (MenuTypeNeedsRights(nType)) {
    const BOOL bSignature = MenuTypeAllowsSignature(nType) && pItem->GetSignature();
    if (!CUserRights::Get().Authorize(pProjekt, pWnd, pItem->GetPassword(), bSignature, pItem->GetSignatureText())) {
      MessageBeep(MB_ICONHAND);
      return FALSE;
    }
    pGuard = std::make_unique<CTempLoginGuard>(pProjekt);
  }
  CPoint point;
  ::GetCursorPos(&point);
  const CRect rect(point, point);

  switch (nType) {
    case MENU_ACTION_NONE:
    case MENU_ACTION_MACRO:
      return TRUE;
    case MENU_ACTION_FUNCTION:
      return RunFunction(*pItem, pWnd, nParam, point, rect);
    case MENU_ACTION_SET_VALUE:
      return WriteSetValue(*pMenu, *pItem, pWnd, nParam, point);
    case MENU_ACTION_HELP:
      return ShowHelp(*pProjekt, *pItem);
    case MENU_ACTION_COMMANDS:
    case MENU_ACTION_GENERATED_COMMAND:
      // The kind and position packed into the item's action number tell the service which command
      // is meant, so the item is passed along with the variable.
      CCommandServices::Get().ProcessVariableCommand(FirstElementVariable(*pMenu), pItem, pMenu->GetActionObject());
      return TRUE;
    case MENU_ACTION_GENERATED_TOPOLOGY:
      CTopologyServices::Get().ExecuteGeneratedEntry(FirstElementVariable(*pMenu), pItem);
      return TRUE;
    case MENU_ACTION_ACK_ALARMS:
    case MENU_ACTION_ACK_BLINKING:
      return Acknowledge(*pMenu, nType, *pProjekt);
    default:
      return FALSE;
  }
}
