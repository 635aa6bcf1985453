/*
 * Feeds operator input from two edit fields and the Ctrl key into the command-input view. Each
 * field hands its content to the view when it loses focus and beeps if that is refused; the base
 * class then handles the focus change only if the view still has a document. Numbers are shown and
 * typed in the secondary unit, while limits and stored value use the variable's own unit. The key
 * object only tracks the Ctrl state and has the view refresh when it changes.
 */
#include "vynor/Energy/PowerMDIInput.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/W.h"
#include "vynor/Energy/PowerMDI.h"
#include "vynor/Variablen/VariableRT.h"

CPowerCtrlTaste::CPowerCtrlTaste(CPowerMDI* pView) : CTaste(0, HOTKEY_CTRL, nullptr), m_pView(pView) {}

// The view keeps a raw pointer to this key, so it must be told before the object goes, unless the
// key was detached first.
CPowerCtrlTaste::~CPowerCtrlTaste() {
  if (m_pView != nullptr) m_pView->DropCtrlKey(this);
}

BOOL CPowerCtrlTaste::KeyDown(UINT, LPARAM) { return OnKey(); }

BOOL CPowerCtrlTaste::KeyUp(UINT, LPARAM) { return OnKey(); }

// Press and release both end here and the state is read afresh, so the repeated key-down messages
// of a held key change nothing and cause no refresh.
BOOL CPowerCtrlTaste::OnKey() {
  if (IsRemoved()) return FALSE;
  const BOOL bDown = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (bDown == m_bCtrlDown) return FALSE;
  m_bCtrlDown = bDown;
  if (m_pView != nullptr) m_pView->RefreshAll();
  return FALSE;
}

// ---- the number field ----

namespace {

// The longest text a string command variable takes.
constexpr WORD kMaxCommandText = 1024;

// A number that fills the text but for surrounding blanks.
BOOL ParseNumber(const CString& text, double& dValue) {
  // Parsing must end at the terminator: " 12 " passes after trimming, "12x" stops at the x and
  // fails. Empty text needs its own test because there the end is the terminator too. dValue is
  // overwritten even on failure.
  CString trimmed = text;
  trimmed.Trim();
  TCHAR* pEnd = nullptr;
  dValue = QV_strtod(trimmed.GetString(), &pEnd);
  return !trimmed.IsEmpty() && pEnd != nullptr && *pEnd == 0 && std::isfinite(dValue);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPowerValueEdit, CNumberInputEdit)
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnPowerKillFocus)
END_MESSAGE_MAP()

CPowerValueEdit::CPowerValueEdit(CPowerMDI* pView) : CNumberInputEdit(pView->GetProjekt()), m_pView(pView) {}

BOOL CPowerValueEdit::Commit() {
  CVariableRT* pCommand = m_pView->GetCommandVariable();
  if (pCommand == nullptr || m_pView->GetDoc() == nullptr) return FALSE;
  CString text;
  GetWindowText(text);
  double dValue = 0.0;
  if (!ParseNumber(text, dValue)) return FALSE;
  // The limits are in the variable's own unit, so the conversion has to come before the range
  // check.
  dValue = pCommand->FromSecondaryUnit(dValue);
  if (IsDblLess(dValue, pCommand->GetValueMin()) || IsDblGreater(dValue, pCommand->GetValueMax())) return FALSE;
  return m_pView->SetEnteredValue(PWRMDI_ID_VALUE, dValue);
}

void CPowerValueEdit::FillProposal() {
  CVariableRT* pCommand = m_pView->GetCommandVariable();
  if (pCommand == nullptr) return;
  CString text;
  if (pCommand->IsStringValue()) {
    m_pView->GetEnteredText(PWRMDI_ID_VALUE, text);
  } else {
    double dValue = 0.0;
    m_pView->GetEnteredValue(PWRMDI_ID_VALUE, dValue);
    // std::clamp needs a lower bound not above the upper one. With a minimum of 10 and a maximum
    // of 0 the inner max gives 10..10, so the proposal is 10.
    dValue = std::clamp(dValue, pCommand->GetValueMin(), std::max(pCommand->GetValueMin(), pCommand->GetValueMax()));
    text.Format(u"%.*f", static_cast<int>(pCommand->GetDecimals()), pCommand->ToSecondaryUnit(dValue));
  }
  SetWindowText(text);
}

BOOL CPowerValueEdit::OnPowerKillFocus() {
  if (!Commit()) ::MessageBeep(MB_ICONEXCLAMATION);
  return m_pView->GetDoc() != nullptr ? OnKillFocusReflect() : FALSE;
}

// ---- the text field ----

BEGIN_MESSAGE_MAP(CPowerTextEdit, CValueInputEdit)
ON_CONTROL_REFLECT_EX(EN_KILLFOCUS, OnPowerKillFocus)
END_MESSAGE_MAP()

CPowerTextEdit::CPowerTextEdit(CPowerMDI* pView)
    : CValueInputEdit(pView->GetProjekt(), kMaxCommandText), m_pView(pView) {}

BOOL CPowerTextEdit::WriteValue() {
  if (m_pView->GetDoc() == nullptr) return FALSE;
  CString text;
  GetWindowText(text);
  return m_pView->SetEnteredText(PWRMDI_ID_VALUE, text);
}

void CPowerTextEdit::ShowValue() {
  CString text;
  m_pView->GetEnteredText(PWRMDI_ID_VALUE, text);
  SetWindowText(text.Left(GetMaxLength()));
}

BOOL CPowerTextEdit::OnPowerKillFocus() {
  if (!WriteValue()) ::MessageBeep(MB_ICONEXCLAMATION);
  return m_pView->GetDoc() != nullptr ? OnEditKillFocus() : FALSE;
}
