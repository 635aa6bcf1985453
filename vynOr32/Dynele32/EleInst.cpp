/*
 * Shows one variable as an instrument with scale, pointer and value text, and lets the user drag
 * the pointer to set it. Positions are DWORDs spanning the full 32-bit range, independent of
 * pixels, and CInstScale converts between them and values. Draw calls BuildValueText, which
 * refreshes m_scale and m_dValue, the basis of later position calculations. Dragging runs the
 * other way: mouse point to position, position to value, then a limited raw value that is written
 * to the variable.
 */
#include "vynor/Dynele32/EleInst.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Users/UserRights.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

IMPLEMENT_SERIAL(CEleInst, CEleDyn, 0)

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kFullScale = 4294967295.0;
constexpr double kPi = 3.141592653589793;
// Element flags that only the instrument reads.
constexpr WORD kFlagStateRanges = 0x0008;
constexpr WORD kFlagLabels = 0x0010;
constexpr WORD kFlagOperable = 0x0100;
constexpr WORD kFlagUnit = 0x0001;  // of the second flag word

BOOL IsVariableLimit(const MATRIX_STATE_RECORD& state) {
  return (state.dwStatus & ZUSTAND_VARIABLE_LIMIT) != 0 && state.pLimitVariable != nullptr;
}

// A fraction of the full scale as a position; NaN gives the start, the rest clamps.
DWORD FractionToPosition(double dFraction) {
  // NaN fails every comparison, so without this test it would reach the cast, whose result would
  // be undefined.
  if (std::isnan(dFraction) || dFraction <= 0.0) return 0;
  if (dFraction >= 1.0) return ELE_INST_POSITION_END;
  // The cast cuts off decimals: 0.5 gives 2147483647.
  return static_cast<DWORD>(dFraction * kFullScale);
}

}  // namespace

// Finds label spacings that divide the scale evenly, by multiplying neighbouring prime factors.
// For 12 the factors are 1, 2, 2, 3 and the result is 1, 2, 4, 3, 6, 12, so the list is not
// sorted. Zero or negative input counts as 1.
std::vector<int> ComputeLabelSteps(LONG nDivisions) {
  std::vector<int> factors{1};
  int nRest = std::max<LONG>(nDivisions, 1);
  for (int nDivisor = 2; nRest > 1; nDivisor += nDivisor == 2 ? 1 : 2) {
    while (nRest % nDivisor == 0) {
      nRest /= nDivisor;
      // Keeps a prime at most twice, which limits the list: 8 gives the factors 1, 2, 2 and thus
      // the steps 1, 2, 4.
      if (factors.size() < 2 || factors[factors.size() - 2] != nDivisor) factors.push_back(nDivisor);
    }
  }
  std::vector<int> steps;
  for (size_t i = 0; i < factors.size(); ++i) {
    int nProduct = 1;
    // Runs from factor i back to factor 0, adding each running product that is not yet listed.
    for (size_t j = i + 1; j-- > 0;) {
      nProduct *= factors[j];
      if (std::find(steps.begin(), steps.end(), nProduct) == steps.end()) steps.push_back(nProduct);
    }
  }
  return steps;
}

// A logarithmic scale cannot start at zero, so a zero minimum is replaced by a start one decade
// per division below the maximum: 1000 with 3 divisions starts at 1.
double CInstScale::LogBase() const {
  if (dRangeMin != 0.0) return dRangeMin;
  return std::pow(10.0, std::log10(dRangeMax) - std::max<LONG>(nDivisions, 1));
}

DWORD CInstScale::ValueToPosition(double dValue) const {
  // An empty range would divide by zero below, so it is caught here together with NaN.
  if (std::fabs(dRangeMax - dRangeMin) <= kEpsilon || std::isnan(dValue)) return 0;
  if (dValue < dRangeMin || std::fabs(dValue - dRangeMin) < kEpsilon) return 0;
  if (dValue > dRangeMax || std::fabs(dRangeMax - dValue) < kEpsilon) return ELE_INST_POSITION_END;
  if (!bLogarithmic) return FractionToPosition((dValue - dRangeMin) / (dRangeMax - dRangeMin));
  const double dBase = LogBase();
  // With base 1 and maximum 1000, the value 10 lands at a third of the full scale. A value below
  // the base gives a negative fraction, which FractionToPosition turns into 0.
  return FractionToPosition(std::log10(dValue / dBase) / std::log10(dRangeMax / dBase));
}

// Inverse of ValueToPosition within the range; values that were clamped there come back as the end
// of the scale.
double CInstScale::PositionToValue(DWORD dwPosition) const {
  const double dFraction = dwPosition / kFullScale;
  if (!bLogarithmic) return dRangeMin + (dRangeMax - dRangeMin) * dFraction;
  const double dBase = LogBase();
  return dBase * std::pow(10.0, std::log10(dRangeMax / dBase) * dFraction);
}

// Value at mark i of n, spaced evenly along the scale: from 0 to 100, mark 1 of 4 is 25;
// logarithmic from 1 to 1000, mark 1 of 3 is 10. n must not be zero.
double CInstScale::DivisionValue(int i, int n) const {
  if (!bLogarithmic) return dRangeMin + i * (dRangeMax - dRangeMin) / n;
  const double dBase = LogBase();
  return dBase * std::pow(10.0, i * std::log10(dRangeMax / dBase) / n);
}

void CEleInst::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_INST_SUBVERSION);
  CEleDyn::Serialize(ar);
  // The order of the pointers is the storage order, here as in the two helper methods; new fields
  // need a version check of their own further down.
  for (LONG* pField : {&m_bShowValueText, &m_bShowUnitFlag, &m_bShowTitle, &m_bShowTicks, &m_bShowScaleFrame,
                       &m_bWriteWhileDragging, &m_bLogarithmic, &m_bReversed, &m_bSnapToSteps, &m_bShowDragPointers,
                       &m_bAutoResetDragPointers})
    vyn::SerializeValue(ar, *pField);
  vyn::SerializeValue(ar, m_strTitle);
  SerializeLayout(ar);
  SerializeColors(ar);
  // From here on, fields depend on the record's version; skipping one that is present would shift
  // everything read after it.
  if (version.IstVersion(6200, 7)) {
    vyn::SerializeValue(ar, m_wNumberFormat);
  } else if (ar.IsLoading()) {
    m_wNumberFormat = 0;
  }
  if (version.IstVersion(6220, 8)) {
    SerializeFlagByte(ar, m_bFormatFlag1);
  } else if (ar.IsLoading()) {
    m_bFormatFlag1 = TRUE;
  }
  if (version.IstVersion(6221, 9)) {
    SerializeFlagByte(ar, m_bFormatFlag2);
  } else if (ar.IsLoading()) {
    m_bFormatFlag2 = FALSE;
  }
  if (version.IstVersion(6500, 10)) {
    SerializeFlagByte(ar, m_bUseStateColor);
  } else if (ar.IsLoading()) {
    m_bUseStateColor = TRUE;
  }
  // These last two have no fallback: loading an older record leaves both members at the value they
  // already had.
  if (version.IstVersion(6500, 11)) vyn::SerializeValue(ar, m_bShowMagnitude);
  if (version.IstVersion(6500, 12)) SerializeFlagByte(ar, m_bRangeFromVariable);
}

void CEleInst::SerializeLayout(CArchive& ar) {
  for (LONG* pField : {&m_nTickDistance, &m_nMajorTickLength, &m_nDivisions, &m_nMinorTicks, &m_nLabelDistance,
                       &m_nTextDistance, &m_nSnapSteps, &m_nDragResetMinutes, &m_nMarginLeft, &m_nMarginRight,
                       &m_nMarginTop, &m_nMarginBottom, &m_nTitlePosition, &m_nValuePosition, &m_nFrameStyle,
                       &m_nNeedleShape, &m_nDragPointerShape, &m_nInstrumentKind})
    vyn::SerializeValue(ar, *pField);
  vyn::SerializeValue(ar, m_dStartAngle);
  vyn::SerializeValue(ar, m_dEndAngle);
}

void CEleInst::SerializeColors(CArchive& ar) {
  vyn::SerializeValue(ar, m_bCircularScale);
  vyn::SerializeValue(ar, m_bVertical);
  for (COLORREF* pColor : {&m_valueTextColor, &m_majorTickColor, &m_minorTickColor, &m_labelColor, &m_titleColor,
                           &m_frameColor, &m_minDragPointerColor, &m_maxDragPointerColor})
    vyn::SerializeValue(ar, *pColor);
  // Angles are stored in degrees; the radians are derived on loading, for circular scales alone.
  // 180 degrees become about 3.14159.
  if (ar.IsLoading() && m_bCircularScale != 0) {
    m_dStartRad = m_dStartAngle * 2 * kPi / 360;
    m_dEndRad = m_dEndAngle * 2 * kPi / 360;
  }
}

CEleInst::~CEleInst() {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION) return;
  // Counterpart to the registration in ConnectVariables: the limit variables must not keep a
  // pointer to a destroyed element.
  for (const MATRIX_STATE_RECORD& state : m_states)
    if (IsVariableLimit(state)) state.pLimitVariable->RemoveConnectedObject(this);
}

BOOL CEleInst::SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) {
  // Has to be read before the base class exchanges the variable, because EleKeepRawRange needs
  // both the old and the new one.
  CVariableRT* pPrevious = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
  const BOOL bResult = CEleDyn::SubstituteVariable(pLink, dwFlags, pbChanged);
  if (bResult) EleKeepRawRange(*this, pPrevious, pLink->GetVariableRT());
  return bResult;
}

BOOL CEleInst::ConnectVariables() {
  // Accepts a single variable link and insists that its variable exists, which FetchStates relies
  // on when it uses the pointer unchecked.
  if (GetLinks().GetSize() > 1 || GetVariable(0) == nullptr || !CEleDyn::ConnectVariables()) return FALSE;
  if (m_bCircularScale == 1) m_nInstrumentKind = 0;
  FetchStates();
  // Limits that come from other variables are connected too, since StateRangeEnd reads their
  // current values.
  for (const MATRIX_STATE_RECORD& state : m_states)
    if (IsVariableLimit(state)) ConnectVariable(state.pLimitVariable);
  // Sets the deadline to now, so that automatic resetting begins with one of the next blink phases
  // and then follows its interval.
  m_dwResetDeadline = GetTickCount();
  return TRUE;
}

void CEleInst::FetchStates() {
  m_states.clear();
  CVariableRT* pVariable = GetVariable(0);
  const CMatrix* pMatrix = pVariable->GetMatrixState() != nullptr ? pVariable->GetMatrixState()->GetMatrix() : nullptr;
  if (pMatrix == nullptr) return;
  int nCount = 0;
  MATRIX_STATE_RECORD* pRecords = pMatrix->GetStateArray(nCount);
  // A negative count is raised to 0 to keep the copied range valid. The records are copied because
  // the array belongs to this method and is freed right after.
  if (pRecords != nullptr) m_states.assign(pRecords, pRecords + std::max(nCount, 0));
  std::free(pRecords);
}

void CEleInst::UpdateFromDynamics() {
  CVariableRT* pVariable = GetVariable(0);
  // The dynamic limits are stored raw, as BuildValueText converts them back. With the range taken
  // from the variable they would have no effect, so they are skipped.
  if (pVariable != nullptr && !m_bRangeFromVariable) {
    if (auto* pMin = static_cast<CDynamicMinValue*>(FindDynamic(RUNTIME_CLASS(CDynamicMinValue))))
      m_dRawMin = pVariable->ValueToRaw(pMin->m_dValue);
    if (auto* pMax = static_cast<CDynamicMaxValue*>(FindDynamic(RUNTIME_CLASS(CDynamicMaxValue))))
      m_dRawMax = pVariable->ValueToRaw(pMax->m_dValue);
  }
  CEleDyn::UpdateFromDynamics();
}

void CEleInst::Draw(CDC* pDC, BOOL bAlone) {
  CEleDyn::Draw(pDC, bAlone);
  // BuildValueText uses the variable without a check of its own, so this condition protects it.
  if (GetVariable(0) != nullptr) {
    // The font stays selected until the end of this block, so it covers both building the text and
    // drawing the instrument.
    const CEleFontScope font(pDC, *this);
    if ((m_wFlags & kFlagLabels) != 0) m_labelSteps = ComputeLabelSteps(m_nDivisions);
    BuildValueText();
    DrawInstrument(pDC);
  }
  if ((m_wFlags & ELEDYN_NO_BACKGROUND) == 0) DrawElementOutline(pDC);
  // The markers and the focus frame come last to lie on top, and appear even without a variable.
  DrawLockMarker(pDC, &m_elementRect);
  DrawStatusMarker(pDC, &m_elementRect, 0xFFFFFFFF);
  DrawFocusFrame(pDC);
}

// TRUE during the dark half of the blink cycle; without a document the element counts as lit.
BOOL CEleInst::IsBlinkOff() {
  CVariableRT* pVariable = GetVariable(0);
  return pVariable != nullptr && pVariable->IsBlinking() && GetDocument() != nullptr &&
         GetDocument()->GetViewBlinkPhase() == 0;
}

void CEleInst::BuildValueText() {
  CVariableRT* pVariable = GetVariable(0);
  if (m_bRangeFromVariable) {
    m_scale.dRangeMin = pVariable->GetValueMin();
    m_scale.dRangeMax = pVariable->GetValueMax();
  } else {
    m_scale.dRangeMin = pVariable->RawToValue(m_dRawMin);
    m_scale.dRangeMax = pVariable->RawToValue(m_dRawMax);
  }
  m_scale.bLogarithmic = m_bLogarithmic != 0;
  m_scale.nDivisions = m_nDivisions;
  pVariable->GetValue(m_dValue, 0);
  double dNumber = 0.0;
  CString unit;
  if (!IsPercentDisplay()) {
    dNumber = pVariable->ToSecondaryUnit(m_dValue);
    // The sign is dropped after the unit conversion, because a conversion with an offset can
    // change the sign; ValueToPosition keeps the same order.
    if (m_bShowMagnitude != 0) dNumber = std::fabs(dNumber);
    if ((m_wFlags2 & kFlagUnit) != 0 && !pVariable->GetUnitText().IsEmpty() && GetProjekt() != nullptr)
      unit = u" " + GetProjekt()->Translate(pVariable->GetUnitText());
  } else {
    m_dPercentSpan = pVariable->GetValueMax() - pVariable->GetValueMin();
    dNumber = (m_dValue - m_scale.dRangeMin) * 100 / m_dPercentSpan;
    unit = u"%";
  }
  // Number format 4 suppresses the second format flag, whatever its stored setting.
  ValueToString(dNumber, pVariable->GetDataType(), m_wNumberFormat, m_strValueText, m_bFormatFlag1,
                m_wNumberFormat != 4 && m_bFormatFlag2, pVariable->GetDecimals());
  m_strValueText += unit;
}

DWORD CEleInst::ValueToPosition(double dValue) {
  CVariableRT* pVariable = GetVariable(0);
  if (m_bShowMagnitude != 0 && !IsPercentDisplay() && pVariable != nullptr)
    dValue = pVariable->FromSecondaryUnit(std::fabs(pVariable->ToSecondaryUnit(dValue)));
  return m_scale.ValueToPosition(dValue);
}

// Expects m_dValue and m_scale to be current. The drag pointers can only move apart here;
// ResetDragPointers brings them together again.
void CEleInst::UpdatePositions() {
  m_dwPosition = ValueToPosition(m_dValue);
  m_dwMinPosition = std::min(m_dwMinPosition, m_dwPosition);
  m_dwMaxPosition = std::max(m_dwMaxPosition, m_dwPosition);
}

// Upper end of colour range k. One index past the last state gives the variable's maximum, so n
// states produce n + 1 ranges.
DWORD CEleInst::StateRangeEnd(int k) {
  if (k >= static_cast<int>(m_states.size())) return ValueToPosition(GetVariable(0)->GetValueMax());
  const MATRIX_STATE_RECORD& state = m_states[static_cast<size_t>(k)];
  double dLimit = state.dLimit;
  if (IsVariableLimit(state)) state.pLimitVariable->GetValue(dLimit, 0);
  return ValueToPosition(dLimit);
}

// A state without ZUSTAND_MAX colours the range below its limit, one with it the range above. With
// a single ZUSTAND_MAX state, range 0 gets m_foreColor and range 1 the state's colour.
COLORREF CEleInst::StateRangeColor(int k) const {
  const int nCount = static_cast<int>(m_states.size());
  if (k < nCount && (m_states[static_cast<size_t>(k)].dwStatus & ZUSTAND_MAX) == 0) return m_states[static_cast<size_t>(k)].dwColor;
  if (k > 0 && k - 1 < nCount && (m_states[static_cast<size_t>(k - 1)].dwStatus & ZUSTAND_MAX) != 0)
    return m_states[static_cast<size_t>(k - 1)].dwColor;
  return m_foreColor;
}

void CEleInst::OnBlinkPhase() {
  if (m_bAutoResetDragPointers != 0 && EleTickReached(GetTickCount(), m_dwResetDeadline)) ResetDragPointers();
  CEleDyn::OnBlinkPhase();
}

void CEleInst::ResetDragPointers() {
  if (m_bShowDragPointers == 0) return;
  // Minutes become milliseconds: 15 give 900000. The sum may wrap around just as the tick count
  // does, so deadlines are compared through EleTickReached.
  if (m_bAutoResetDragPointers != 0) m_dwResetDeadline = GetTickCount() + static_cast<DWORD>(m_nDragResetMinutes) * 60000;
  m_dwMinPosition = m_dwMaxPosition = m_dwPosition;
  Invalidate(TRUE);
  WakeDrawThread();
}

void CEleInst::WakeDrawThread() {
  if (CBildView* pView = GetView()) pView->WakeDrawingThread();
}

BOOL CEleInst::OnLButtonDown(UINT, CPoint point) {
  // Returns TRUE for an instrument that is not operable, but FALSE for an operable one that is
  // blocked at the moment.
  if ((m_wFlags & kFlagOperable) == 0) return TRUE;
  if (GetInterlockSwitch() == 0 || !EleTokenAllows(*this, GetVariable(0)) || m_nLockWord != 0 || !IsOperable())
    return FALSE;
  if (!CUserRights::Get().CheckAuthorization(GetProjekt(), m_wPasswordLevel, FALSE)) m_bWriteWhileDragging = 0;
  // Kind 3 starts no drag. m_bDragging is what lets OnMouseMove and OnLButtonUp act on the mouse.
  if (m_nInstrumentKind != 3 && HitPointer(point)) m_bDragging = TRUE;
  return TRUE;
}

void CEleInst::OnMouseMove(UINT, CPoint point) {
  if (!m_bDragging) return;
  PointToPosition(point);
  // Without writing while dragging, the pointer and value follow the mouse on screen and the
  // variable stays untouched until release.
  ApplyPosition(m_bWriteWhileDragging != 0);
  WakeDrawThread();
}

BOOL CEleInst::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) return (m_wFlags & kFlagOperable) == 0 ? CEleDyn::OnLButtonUp(nFlags, point) : FALSE;
  m_bDragging = FALSE;
  PointToPosition(point);
  // Release writes in either mode, so the final position reaches the variable even if the moves
  // before did not.
  ApplyPosition(TRUE);
  if (m_bWriteWhileDragging != 0) WakeDrawThread();
  return TRUE;
}

void CEleInst::ApplyPosition(BOOL bWrite) {
  m_dValue = m_scale.PositionToValue(m_dwPosition);
  CVariableRT* pVariable = GetVariable(0);
  CDynEleVar* pLink = GetDynEleVar(0);
  if (bWrite && pVariable != nullptr && pLink != nullptr) {
    // The drag pointers follow along only when the value is written, so a mere preview leaves no
    // trace in them.
    m_dwMinPosition = std::min(m_dwMinPosition, m_dwPosition);
    m_dwMaxPosition = std::max(m_dwMaxPosition, m_dwPosition);
    const bool bFromVariable = (m_wFlags & ELEDYN_LIMITS_FROM_VARIABLE) != 0;
    const double dLow = bFromVariable ? pVariable->GetValueMin() : pVariable->RawToValue(pLink->GetMinimum());
    const double dHigh = bFromVariable ? pVariable->GetValueMax() : pVariable->RawToValue(pLink->GetMaximum());
    // Works with swapped limits too: limits 100 and 0 turn a value of 120 into 100.
    const double dLimited = std::max(std::min(m_dValue, std::max(dLow, dHigh)), std::min(dLow, dHigh));
    EleWriteSetValue(*this, pVariable->ValueToRaw(dLimited), nullptr);
  }
  Invalidate(TRUE);
}

void CEleInst::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  CVariableRT* pVariable = GetVariable(0);
  switch (nCode) {
    case 0x473:
    case 0x516:
    case 0x51B:
      Invalidate(FALSE);
      break;
    case 0x4EE:
      // A language switch needs a redraw only if a visible text contains an @ or the font may
      // change. Draw builds the texts anew, so invalidating is enough.
      if ((m_bShowTitle != 0 && m_strTitle.Find(u'@') >= 0) ||
          (m_bShowValueText != 0 && m_bShowUnitFlag != 0 && pVariable != nullptr && pVariable->GetUnitText().Find(u'@') >= 0) ||
          (lArgument != 0 && m_wFontNumber != 0))
        Invalidate(FALSE);
      break;
    default:
      break;
  }
}
