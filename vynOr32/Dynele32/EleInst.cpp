#include "vynor/Dynele32/EleInst.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"

IMPLEMENT_SERIAL(CEleInst, CEleDyn, 0)

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
constexpr double kFullScale = 4294967295.0;
constexpr double kPi = 3.141592653589793;

// A fraction of the full scale as a position; NaN gives the start, the rest clamps.
DWORD FractionToPosition(double dFraction) {
  if (std::isnan(dFraction) || dFraction <= 0.0) return 0;
  if (dFraction >= 1.0) return ELE_INST_POSITION_END;
  return static_cast<DWORD>(dFraction * kFullScale);
}

}  // namespace

std::vector<int> ComputeLabelSteps(LONG nDivisions) {
  std::vector<int> factors{1};
  int nRest = std::max<LONG>(nDivisions, 1);
  for (int nDivisor = 2; nRest > 1; nDivisor += nDivisor == 2 ? 1 : 2) {
    while (nRest % nDivisor == 0) {
      nRest /= nDivisor;
      if (factors.size() < 2 || factors[factors.size() - 2] != nDivisor) factors.push_back(nDivisor);
    }
  }
  std::vector<int> steps;
  for (size_t i = 0; i < factors.size(); ++i) {
    int nProduct = 1;
    for (size_t j = i + 1; j-- > 0;) {
      nProduct *= factors[j];
      if (std::find(steps.begin(), steps.end(), nProduct) == steps.end()) steps.push_back(nProduct);
    }
  }
  return steps;
}

double CInstScale::LogBase() const {
  if (dRangeMin != 0.0) return dRangeMin;
  return std::pow(10.0, std::log10(dRangeMax) - std::max<LONG>(nDivisions, 1));
}

DWORD CInstScale::ValueToPosition(double dValue) const {
  if (std::fabs(dRangeMax - dRangeMin) <= kEpsilon || std::isnan(dValue)) return 0;
  if (dValue < dRangeMin || std::fabs(dValue - dRangeMin) < kEpsilon) return 0;
  if (dValue > dRangeMax || std::fabs(dRangeMax - dValue) < kEpsilon) return ELE_INST_POSITION_END;
  if (!bLogarithmic) return FractionToPosition((dValue - dRangeMin) / (dRangeMax - dRangeMin));
  const double dBase = LogBase();
  return FractionToPosition(std::log10(dValue / dBase) / std::log10(dRangeMax / dBase));
}

double CInstScale::PositionToValue(DWORD dwPosition) const {
  const double dFraction = dwPosition / kFullScale;
  if (!bLogarithmic) return dRangeMin + (dRangeMax - dRangeMin) * dFraction;
  const double dBase = LogBase();
  return dBase * std::pow(10.0, std::log10(dRangeMax / dBase) * dFraction);
}

void CEleInst::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_INST_SUBVERSION);
  CEleDyn::Serialize(ar);
  for (LONG* pField : {&m_bShowValueText, &m_bShowUnitFlag, &m_bShowTitle, &m_bShowTicks, &m_bShowScaleFrame,
                       &m_bWriteWhileDragging, &m_bLogarithmic, &m_bReversed, &m_bSnapToSteps, &m_bShowDragPointers,
                       &m_bAutoResetDragPointers})
    vyn::SerializeValue(ar, *pField);
  vyn::SerializeValue(ar, m_strTitle);
  SerializeLayout(ar);
  SerializeColors(ar);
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
  if (ar.IsLoading() && m_bCircularScale != 0) {
    m_dStartRad = m_dStartAngle * 2 * kPi / 360;
    m_dEndRad = m_dEndAngle * 2 * kPi / 360;
  }
}
