#include "vynor/Sollwert/SetValueElementInput.h"

#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"

namespace {

constexpr BYTE kInputModeMask = 0x03;
constexpr BYTE kInputRelative = 0x04;
constexpr WORD kFlagDirect = 0x0100;

}  // namespace

SETVALUE_ELEMENT_INPUT SetValueElementInputOf(CEleDyn& element) {
  SETVALUE_ELEMENT_INPUT input;
  input.pVariable = element.GetVariable(0);
  input.byInputMode = static_cast<BYTE>(element.m_byCommandMode & kInputModeMask);
  input.bRelative = (element.m_byCommandMode & kInputRelative) != 0;
  input.bDirect = (element.m_wFlags & kFlagDirect) != 0;
  input.nInputLock = element.m_nLockWord;
  input.wPasswordLevel = element.m_wPasswordLevel;
  input.bSignature = element.m_bySignature != 0;
  input.strSignature = element.m_strSignature;
  if (const CDynEleVar* pLink = element.GetDynEleVar(0)) {
    input.bHasValue = TRUE;
    input.dValue = pLink->GetValue();
    input.dMin = pLink->GetMinimum();
    input.dMax = pLink->GetMaximum();
  }
  element.GetText(input.strText);
  input.bPercent = element.IsPercentDisplay();
  input.wNumberFormat = element.GetNumericWord();
  // The record's flag and text of 6220/11 say whether the element may use a keyboard screen
  // and which; its text of 6000/9 names its set value program.
  input.bKeyboardScreen = element.m_byExtraB != 0;
  input.strKeyboardScreen = element.m_strExtraB;
  input.strProgram = element.m_strExtraC;
  input.strElementName = element.m_strName;
  return input;
}

BOOL CSetValueElementInput::StartSetValueWrite(CBildView* pView, CEleDyn* pElement, const CPoint* pPoint,
                                               const CRect* pRect) {
  if (pElement == nullptr) return FALSE;
  SETVALUE_ELEMENT_INPUT input = SetValueElementInputOf(*pElement);
  if (pRect != nullptr) input.rect = *pRect;
  if (pView != nullptr && pView->GetDoc() != nullptr) input.strScreenName = pView->GetDoc()->GetBildName();
  const WPARAM wPosition1 = pPoint != nullptr ? static_cast<WPARAM>(pPoint->x) : 0;
  const LPARAM lPosition2 = pPoint != nullptr ? static_cast<LPARAM>(pPoint->y) : 0;
  return ElementSetValueInput(pView, input, wPosition1, lPosition2) != 0;
}

void CSetValueElementInput::Install() {
  static CSetValueElementInput s_input;
  CElementSetValueInput::Set(&s_input);
}

void CSetValueElementInput::Uninstall() { CElementSetValueInput::Set(nullptr); }
