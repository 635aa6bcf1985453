// CEleZahl: the numeric value. It formats the main variable's value once per new value (clamped
// to the measuring range, "**" when outside it, in the secondary unit or in percent of the
// range) and draws that text, with the unit after it or in a column of its own.
#pragma once

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/NumberInputEdit.h"

// The class sub-version of the numeric value's record.
inline constexpr WORD ELE_ZAHL_SUBVERSION = 11;

class CEleZahl : public CEleDyn {
  DECLARE_SERIAL(CEleZahl)

 public:
  CEleZahl() = default;

  // The version tag first, then the process-linked record and the gated fields.
  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void OnNewValue(CVariableRT* pVariable) override;
  // In text input mode a click over the element opens the input field over the value text.
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  WORD GetNumericWord() override { return m_wNumberFormat; }
  int GetElementType() override { return 1; }

  // The value text as formatted (with "**", without unit).
  CString GetValueText();
  const CRect& GetTextRect() const { return m_textRect; }
  CNumberInputEdit& GetInputField() { return m_input; }

  WORD m_wNumberFormat = 0;
  WORD m_wUnitColumn = 0;
  BOOL m_bBaseSuffix = TRUE;
  BOOL m_bLeadingZeros = FALSE;
  BOOL m_bUseStateColor = TRUE;
  BOOL m_bAbsolute = FALSE;

 private:
  void DrawValueOnly(CDC* pDC);
  void DrawValueText(CDC* pDC, const CRect& rect);
  // The value in the displayed unit; sets bOutside when it was outside the measuring range.
  double DisplayValue(CVariableRT* pVariable, BOOL& bOutside);

  CString m_strValue;
  COLORREF m_valueColor = 0;
  CRect m_textRect{0, 0, 0, 0};
  double m_dRangeMin = 0.0;
  double m_dRangeSpan = 0.0;
  CCriticalSection m_valueLock;
  CNumberInputEdit m_input;
};
