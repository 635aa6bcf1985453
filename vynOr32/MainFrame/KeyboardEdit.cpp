/*
 * Implements the entry fields of the on-screen keyboard in three layers: one passes its text on to
 * MirrorEditText, the next edits a variable, the last a recipe table cell. Binding a variable
 * stores its limits and publishes its name and limits as system values; WriteValue later reads the
 * text, checks it and hands it on. FALSE from WriteValue means that the entry was refused and the
 * keyboard must stay open, TRUE that it may close, even when there was nothing to write.
 */
#include "vynor/MainFrame/KeyboardEdit.h"

#include <cmath>

#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/MainFrame/RecipeTableWnd.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr WORD kSysName = 61;
constexpr WORD kSysMin = 62;
constexpr WORD kSysMax = 63;
constexpr WORD kSysRefused = 64;
constexpr WORD kWriteMode = 1;
constexpr UINT kEnter = 13;
constexpr UINT kEscape = 27;

// Types 12 and 21 take whatever is typed and skip stepping and the limit check.
BOOL IsTextType(BYTE byType) { return byType == 12 || byType == 21; }

void SetSystemText(CProjektRT* pProjekt, WORD wNumber, const CString& text) {
  const QV_CVariant value(text);
  pProjekt->SystemWertSetzen(wNumber, value);
}

// A limit in the measuring range as the field's system variables show it.
CString FormatLimit(CVariableRT& variable, double dValue, WORD wFormat) {
  CString text;
  ValueToString(variable.ToSecondaryUnit(dValue), variable.GetDataType(), wFormat, text, TRUE, false,
                variable.GetDecimals());
  return text;
}

// The text as a number of the data type in the format; FALSE when the text as a whole is no such
// number (empty, or only beginning with one) or the value does not fit the type.
BOOL ReadNumber(const CString& text, BYTE byType, WORD wFormat, double& dValue) {
  CString trimmed(text);
  trimmed.Trim();
  if (trimmed.IsEmpty()) return FALSE;
  // Formats 1, 2 and 3 are base 16, 2 and 8. This pass only tests the digits; StringToValue below
  // makes the value.
  if (wFormat >= 1 && wFormat <= 3) {
    BOOL bDigits = TRUE;
    StringWithBaseToULONGLONG(trimmed, wFormat == 1 ? 16 : wFormat == 2 ? 2 : 8, &bDigits);
    if (!bDigits) return FALSE;
  } else {
    TCHAR* pEnd = nullptr;
    QV_strtod(trimmed.GetString(), &pEnd);
    // The whole text must be used up: "12a" stops at the a and is refused.
    if (pEnd == nullptr || pEnd == trimmed.GetString() || *pEnd != 0) return FALSE;
  }
  return StringToValue(&dValue, byType, wFormat, trimmed) && std::isfinite(dValue);
}

}  // namespace

// --- CKeyboardEdit ---

BEGIN_MESSAGE_MAP(CKeyboardEdit, CVynorEdit)
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_CONTROL_REFLECT_EX(EN_CHANGE, OnChangeNotify)
ON_WM_DESTROY()
END_MESSAGE_MAP()

LRESULT CKeyboardEdit::OnSetText(WPARAM, LPARAM lParam) {
  // A multiline edit sends no EN_CHANGE for WM_SETTEXT, so text set by code is mirrored here as
  // well.
  MirrorEditText(GetProjektRTI(), GetSafeHwnd(), CString(reinterpret_cast<LPCWSTR>(lParam)));
  return Default();
}

BOOL CKeyboardEdit::OnChangeNotify() {
  CString text;
  GetWindowText(text);
  MirrorEditText(GetProjektRTI(), GetSafeHwnd(), text);
  // FALSE lets the parent get the EN_CHANGE too.
  return FALSE;
}

void CKeyboardEdit::OnDestroy() {
  // Cleared first, while the window handle is still valid.
  MirrorEditText(GetProjektRTI(), GetSafeHwnd(), CString());
  CVynorEdit::OnDestroy();
}

// --- CKeyboardVarEdit ---

BEGIN_MESSAGE_MAP(CKeyboardVarEdit, CKeyboardEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

BYTE CKeyboardVarEdit::GetDataType() const { return m_pVariable != nullptr ? m_pVariable->GetDataType() : 0; }

// The command runs before SendMessage returns and may close the keyboard, so OnChar returns right
// after it and touches no member.
BOOL CKeyboardVarEdit::SendToParent(UINT nCommand) {
  CWnd* pParent = GetParent();
  if (pParent != nullptr) pParent->SendMessage(WM_COMMAND, nCommand, reinterpret_cast<LPARAM>(GetSafeHwnd()));
  return TRUE;
}

void CKeyboardVarEdit::OnChar(UINT nChar, UINT, UINT) {
  if (m_pVariable == nullptr) return;
  if (nChar == kEscape) {
    SendToParent(ID_KEYBOARD_CANCEL);
    return;
  }
  if (nChar == kEnter) {
    SendToParent(ID_KEYBOARD_OK);
    return;
  }
  if (!IsTextType(GetDataType()) && !IsNumberBaseChar(m_wNumberFormat, nChar)) {
    MessageBeep(MB_ICONHAND);
    return;
  }
  Default();
}

// The raw limits become values in the measuring range, the unit in which WriteValue compares. The
// number format must be set before this call, since the published limits are formatted with it.
BOOL CKeyboardVarEdit::BindNumeric(CVariableRT* pVariable, double dRawMin, double dRawMax) {
  if (pVariable == nullptr) return FALSE;
  m_pVariable = pVariable;
  m_dMin = pVariable->RawToValue(dRawMin);
  m_dMax = pVariable->RawToValue(dRawMax);
  CProjektRT* pProjekt = GetProjektRTI();
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr) {
    SetSystemText(pProjekt, kSysName, pVariable->GetName());
    SetSystemText(pProjekt, kSysMin, FormatLimit(*pVariable, m_dMin, m_wNumberFormat));
    SetSystemText(pProjekt, kSysMax, FormatLimit(*pVariable, m_dMax, m_wNumberFormat));
  }
  return TRUE;
}

BOOL CKeyboardVarEdit::BindString(CVariableRT* pVariable) {
  if (pVariable == nullptr) return FALSE;
  m_pVariable = pVariable;
  m_dMin = 0.0;
  m_dMax = 0.0;
  // The spare word serves as the text length limit, which can be set only once the field has a
  // window.
  if (pVariable->IsStringValue() && GetSafeHwnd() != nullptr) LimitText(pVariable->GetSpareWord());
  CProjektRT* pProjekt = GetProjektRTI();
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr) {
    SetSystemText(pProjekt, kSysName, pVariable->GetName());
    SetSystemText(pProjekt, kSysMin, CString());
    SetSystemText(pProjekt, kSysMax, CString());
  }
  return TRUE;
}

void CKeyboardVarEdit::ResetSystemValues(CProjektRT* pProjekt) {
  if (pProjekt == nullptr || pProjekt->GetSysMath() == nullptr) return;
  // kSysRefused is left out because Refuse puts it back to 0 itself.
  for (WORD wNumber : {kSysName, kSysMin, kSysMax}) SetSystemText(pProjekt, wNumber, CString());
}

void CKeyboardVarEdit::Cancel() {
  if (GetSafeHwnd() != nullptr && m_pVariable != nullptr) ResetSystemValues(GetProjektRTI());
}

// Works on the text in the unit shown and checks no limits: "12.5" stepped by 1 becomes "13.5"
// with one decimal, and WriteValue judges the result later. GetStepVariable lets the cell field
// reuse this code with the variable of its cell.
void CKeyboardVarEdit::Step(int nDelta) {
  CVariableRT* pVariable = GetStepVariable();
  if (GetSafeHwnd() == nullptr || pVariable == nullptr || IsTextType(pVariable->GetDataType())) return;
  CString text;
  GetWindowText(text);
  double dValue = 0.0;
  StringToValue(&dValue, pVariable->GetDataType(), m_wNumberFormat, text);
  ValueToString(dValue + nDelta, pVariable->GetDataType(), m_wNumberFormat, text, FALSE, false,
                pVariable->GetDecimals());
  SetWindowText(text);
}

void CKeyboardVarEdit::Refuse(CProjektRT* pProjekt) {
  MessageBeep(MB_ICONEXCLAMATION);
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr) {
    // Set and cleared at once, a pulse that the next refusal can raise anew.
    pProjekt->SystemWertSetzen(kSysRefused, 1);
    pProjekt->SystemWertSetzen(kSysRefused, 0);
  }
  SetSel(0, -1);
}

BOOL CKeyboardVarEdit::WriteValue() {
  CProjektRT* pProjekt = GetProjektRTI();
  if (GetSafeHwnd() == nullptr || m_pVariable == nullptr || pProjekt == nullptr) return TRUE;
  // Without run flag 7 the variable may be written only if CheckToken(0) succeeds; otherwise the
  // keyboard stays open with the text untouched.
  if (!m_pVariable->GetRunFlag7() && !pProjekt->CheckToken(0)) {
    MessageBeep(MB_ICONEXCLAMATION);
    return FALSE;
  }
  CString text;
  GetWindowText(text);
  const BOOL bOld = m_pVariable->GetSV_Act();
  if (IsTextType(GetDataType())) {
    CString old;
    // The old text has to be read before CheckInterlocking gets the new one, because the log entry
    // carries both.
    if (bOld) m_pVariable->GetStoredValue().GetValue(old);
    if (CheckInterlocking(kWriteMode, m_pVariable, 0.0, text) == 0) {
      Refuse(pProjekt);
      return FALSE;
    }
    LogSetValueTextChange(m_pVariable, old, text, FALSE, nullptr, kWriteMode, FALSE);
    ResetSystemValues(pProjekt);
    return TRUE;
  }
  // A text that reads as no number of the type is refused like a value beyond the limits.
  double dEntered = 0.0;
  const BOOL bNumber = ReadNumber(text, GetDataType(), m_wNumberFormat, dEntered);
  // The entry is in the secondary unit, the limits are in the measuring one: with Celsius measured
  // and Fahrenheit secondary, 212 is compared as 100. For text that is no number the result does
  // not count, since bNumber is tested first.
  const double dValue = m_pVariable->FromSecondaryUnit(dEntered);
  if (!bNumber || IsDblLess(dValue, m_dMin) || IsDblGreater(dValue, m_dMax)) {
    Refuse(pProjekt);
    return FALSE;
  }
  const double dRaw = m_pVariable->ValueToRaw(dValue);  // rounded by the data type
  double dPrevious = 0.0;
  if (bOld) m_pVariable->GetScaledValue(dPrevious, 0);
  if (CheckInterlocking(kWriteMode, m_pVariable, dRaw, u"") == 0) {
    Refuse(pProjekt);
    return FALSE;
  }
  // The log gets the value as entered, not the rounded raw one; dPrevious stays 0 when there was
  // no old value.
  LogSetValueChange(m_pVariable, dPrevious, dValue, FALSE, nullptr, kWriteMode, FALSE);
  ResetSystemValues(pProjekt);
  return TRUE;
}

// --- CKeyboardCellEdit ---

BEGIN_MESSAGE_MAP(CKeyboardCellEdit, CKeyboardVarEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

CVariableRT* CKeyboardCellEdit::GetStepVariable() const {
  return m_pTable != nullptr ? m_pTable->GetRecipeCellVariable(m_nRow, m_nColumn) : nullptr;
}

// There is no character filter here, so WriteValue has to catch text that is no number.
void CKeyboardCellEdit::OnChar(UINT nChar, UINT, UINT) {
  if (nChar == kEscape) {
    SendToParent(ID_KEYBOARD_CANCEL);
    return;
  }
  if (nChar == kEnter) {
    SendToParent(ID_KEYBOARD_OK);
    return;
  }
  Default();
}

BOOL CKeyboardCellEdit::WriteValue() {
  // The table pointer may have been cleared while the keyboard was open; the entry is then dropped
  // and the keyboard may close.
  if (GetSafeHwnd() == nullptr || m_pTable == nullptr || !m_pTable->HasRecipe()) return TRUE;
  CVariableRT* pVariable = m_pTable->GetRecipeCellVariable(m_nRow, m_nColumn);
  CString text;
  GetWindowText(text);
  if (pVariable != nullptr && !IsTextType(pVariable->GetDataType())) {
    double dValue = 0.0;
    const BOOL bNumber = ReadNumber(text, pVariable->GetDataType(), m_wNumberFormat, dValue);
    if (!bNumber || !m_pTable->CheckRecipeCellValue(m_nRow, m_nColumn, dValue)) {
      MessageBeep(MB_ICONEXCLAMATION);
      SetSel(0, -1);
      return FALSE;
    }
    m_pTable->SetRecipeCellValue(m_nRow, m_nColumn, dValue);
  } else {
    // Cells of a text type, and those without a variable, take the text unchecked.
    m_pTable->SetRecipeCellText(m_nRow, m_nColumn, text);
  }
  m_pTable->NotifyRecipeCellChanged(m_nRow, m_nColumn);
  return TRUE;
}
