#include "vynor/Dynele32/EleZahl.h"

#include <cmath>

#include "qvtools/QV_Version.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleValueText.h"
#include "vynor/MainFrame/ArcDraw.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleZahl, CEleDyn, 0)

namespace {

// The legacy input bit of the display-option word: the element takes text input.
constexpr WORD kLegacyInput = 0x0002;
constexpr BYTE kTextInputMode = 0x03;
// The display option that keeps the element from taking text input.
constexpr WORD kNoTextInput = 0x0100;

}  // namespace

void CEleZahl::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_ZAHL_SUBVERSION);
  CEleDyn::Serialize(ar);
  if (version.IstVersion(6200, 7)) {
    vyn::SerializeValue(ar, m_wNumberFormat);
  } else if (ar.IsLoading()) {
    m_wNumberFormat = 0;
  }
  if (version.IstVersion(6220, 8)) {
    SerializeBoolByte(ar, m_bBaseSuffix);
  } else if (ar.IsLoading()) {
    m_bBaseSuffix = TRUE;
  }
  if (version.IstVersion(6221, 9)) {
    SerializeBoolByte(ar, m_bLeadingZeros);
  } else if (ar.IsLoading()) {
    m_bLeadingZeros = FALSE;
  }
  if (version.IstVersion(6500, 10)) {
    SerializeBoolByte(ar, m_bUseStateColor);
  } else if (ar.IsLoading()) {
    m_bUseStateColor = TRUE;
  }
  if (version.IstVersion(6500, 11)) {
    vyn::SerializeValue(ar, m_wUnitColumn);
    SerializeBoolByte(ar, m_bAbsolute);
  }
}

BOOL CEleZahl::ConnectVariables() {
  if (!CEleDyn::ConnectVariables()) return FALSE;
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return FALSE;
  if ((m_wFlags & kLegacyInput) != 0) {
    m_byCommandMode |= kTextInputMode;
    m_wFlags &= static_cast<WORD>(~kLegacyInput);
  }
  m_dRangeMin = IsPercentDisplay() ? pVariable->GetRangeMin() : 0.0;
  m_dRangeSpan = IsPercentDisplay() ? pVariable->GetRangeMax() - pVariable->GetRangeMin() : 0.0;
  return TRUE;
}

BOOL CEleZahl::OnLButtonUp(UINT nFlags, CPoint point) {
  if ((m_byCommandMode & kTextInputMode) != kTextInputMode || (m_wFlags & kNoTextInput) != 0) {
    CEleDyn::OnLButtonUp(nFlags, point);
    return TRUE;
  }
  if (m_nLockWord != 0 || !IsOperable() || m_input.GetSafeHwnd() != nullptr || HitTest(point, 0) == nullptr)
    return FALSE;
  m_input.SetProjekt(GetProjekt());
  if (!EleTokenAllows(*this, GetVariable(0))) return FALSE;
  if (m_textRect.IsRectEmpty()) {
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    GetRect(m_textRect, TRUE, FALSE, TRUE);
    DrawBackground(&memory, m_textRect);
  }
  if (!m_input.Prepare(this, m_textRect)) return FALSE;
  m_input.SetNumberFormat(m_wNumberFormat);
  m_input.Open();
  return TRUE;
}

double CEleZahl::DisplayValue(CVariableRT* pVariable, BOOL& bOutside) {
  double dValue = 0.0;
  pVariable->GetValue(dValue, 0);
  bOutside = ClampToLimits(pVariable->GetDataType(), dValue, pVariable->GetRangeMin(), pVariable->GetRangeMax()) != 0;
  if (!IsPercentDisplay()) {
    dValue = pVariable->ToSecondaryUnit(dValue);
    return m_bAbsolute ? std::fabs(dValue) : dValue;
  }
  // An empty measuring range has no percent: it shows 0, marked as outside.
  if (m_dRangeSpan == 0.0) {
    bOutside = TRUE;
    return 0.0;
  }
  return (dValue - m_dRangeMin) / m_dRangeSpan * 100.0;
}

void CEleZahl::OnNewValue(CVariableRT* pVariable) {
  CEleDyn::OnNewValue(pVariable);
  if (pVariable == nullptr || pVariable != GetVariable(0)) return;
  BOOL bOutside = FALSE;
  const double dValue = DisplayValue(pVariable, bOutside);
  CString text;
  const bool bPad = m_bLeadingZeros != 0 && m_wNumberFormat != QV_FORMAT_EXPONENTIAL;
  ValueToString(dValue, pVariable->GetDataType(), m_wNumberFormat, text, m_bBaseSuffix, bPad, pVariable->GetDecimals());
  LONG color = static_cast<LONG>(m_foreColor);
  if (m_bUseStateColor)
    if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()))
      color = pProjekt->GetVarStateLook(color, pVariable, nullptr, nullptr, nullptr, nullptr);
  if (bOutside) text += u"**";
  {
    CSingleLock lock(&m_valueLock, TRUE);
    m_strValue = text;
    m_valueColor = static_cast<COLORREF>(color);
  }
  Invalidate(TRUE);
}

CString CEleZahl::GetValueText() {
  CSingleLock lock(&m_valueLock, TRUE);
  return m_strValue;
}

void CEleZahl::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  CVariableRT* pVariable = GetVariable(0);
  if (nCode == 1139) {
    // A login may give the operator the right that a waiting input field needs.
    m_input.RetryPendingOpen();
    Invalidate(FALSE);
  } else if (nCode == 1302) {
    Invalidate(FALSE);
    if (pVariable != nullptr && pVariable->HasValue()) OnNewValue(pVariable);
  } else if (nCode == 1262) {
    const bool bTranslatable = pVariable != nullptr && pVariable->GetUnitText().Find(u'@') >= 0;
    if (bTranslatable || (lArgument != 0 && m_wFontNumber != 0)) Invalidate(TRUE);
  }
}

void CEleZahl::Draw(CDC* pDC, BOOL bAlone) {
  if (m_dwLockObjectId == 0 && bAlone && m_textRect.Width() != 0) {
    DrawValueOnly(pDC);
  } else {
    CEleDyn::Draw(pDC, bAlone);
    GetRect(m_textRect, TRUE, FALSE, TRUE);
    DrawBackground(pDC, m_textRect);
    DrawValueText(pDC, m_textRect);
    DrawElementOutline(pDC);
  }
  DrawLockMarker(pDC, nullptr);
  DrawFocusFrame(pDC);
  DrawStatusMarker(pDC, m_textRect.IsRectEmpty() ? nullptr : &m_textRect, 0xFFFFFFFF);
}

void CEleZahl::DrawValueOnly(CDC* pDC) {
  COLORREF color = m_backColor;
  GetDynFillColor(color);
  pDC->FillSolidRect(m_textRect, GetRGBValue(GetProjekt(), color));
  DrawValueText(pDC, m_textRect);
}

void CEleZahl::DrawValueText(CDC* pDC, const CRect& rect) {
  CSingleLock lock(&m_valueLock, TRUE);
  CVariableRT* pVariable = GetVariable(0);
  if (EleValueTextHidden(*this, pVariable)) return;
  const bool bUnit = (m_wFlags2 & ELETEXT_SHOW_UNIT) != 0;
  CString unit;
  if (bUnit) {
    unit = IsPercentDisplay() ? CString(u"%") : pVariable->GetUnitText();
    if (!unit.IsEmpty() && GetProjekt() != nullptr) unit = GetProjekt()->Translate(unit);
  }
  const CEleFontScope font(pDC, *this);
  COLORREF color = GetRGBValue(GetProjekt(), m_valueColor);
  GetDynLineColor(color);
  const COLORREF oldColor = pDC->SetTextColor(color);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const UINT nHorizontal = EleHorizontalLayout(m_wFlags2);
  const UINT nVertical = EleVerticalLayout(m_wFlags2);
  if (!bUnit || m_wUnitColumn == 0) {
    CRect area = rect;
    pDC->DrawText(bUnit ? m_strValue + u" " + unit : m_strValue, area, DT_SINGLELINE | nHorizontal | nVertical);
  } else {
    const int x = rect.left + rect.Width() * m_wUnitColumn / 100;
    CRect unitArea(x, rect.top, rect.right, rect.bottom);
    pDC->DrawText(u" " + unit, unitArea, DT_SINGLELINE | DT_LEFT | nVertical);
    CRect valueArea(rect.left, rect.top, x, rect.bottom);
    pDC->DrawText(m_strValue, valueArea, DT_SINGLELINE | nHorizontal | nVertical);
  }
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
}
