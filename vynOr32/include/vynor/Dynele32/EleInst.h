// CEleInst: the indicating instrument. It shows the value of its one variable on a scale with
// ticks and labels, as a circular dial or a straight scale, with a needle, a bar, a row of
// segments or a moving scale. This file holds its record and the mapping between values and
// scale positions (unsigned fractions of the full scale: 0 the start, 0xFFFFFFFF the end).
#pragma once

#include <vector>

#include "vynor/Dynele32/EleDyn.h"

// The class sub-version of the instrument's record.
inline constexpr WORD ELE_INST_SUBVERSION = 12;
inline constexpr DWORD ELE_INST_POSITION_END = 0xFFFFFFFF;

// The scale range and kind that the mapping between values and positions needs.
struct CInstScale {
  double dRangeMin = 0.0;
  double dRangeMax = 0.0;
  BOOL bLogarithmic = FALSE;
  // The number of major divisions; a logarithmic scale from 0 starts that many decades below
  // its maximum. 0 or below counts as one division.
  LONG nDivisions = 10;

  // The value's position: 0 for a range narrower than the machine epsilon, the ends for values
  // at or beyond them. NaN, infinities and logarithms of non-positive values saturate.
  DWORD ValueToPosition(double dValue) const;
  double PositionToValue(DWORD dwPosition) const;

 private:
  // The logarithmic scale's base: the minimum, or for a minimum of 0 the decades below the maximum.
  double LogBase() const;
};

// The label steps of a scale of that many divisions (0 or below: one): the products of
// the prime factors (each prime at most twice) in the order that thinning tries them, from 1.
// 10 gives 1, 2, 5, 10; 12 gives 1, 2, 4, 3, 6, 12.
std::vector<int> ComputeLabelSteps(LONG nDivisions);

class CEleInst : public CEleDyn {
  DECLARE_SERIAL(CEleInst)

 public:
  CEleInst() = default;

  // The version tag, the process-linked record, then the instrument's fields; the number format
  // from 6200/7, the format flags from 6220/8 and 6221/9, the state colour from 6500/10, the
  // magnitude from 6500/11 and the range from the variable from 6500/12.
  void Serialize(CArchive& ar) override;
  BOOL HasTransparentFrame() override { return TRUE; }
  WORD GetNumericWord() override { return m_wNumberFormat; }
  int GetElementType() override { return 23; }

  double GetStartRad() const { return m_dStartRad; }
  double GetEndRad() const { return m_dEndRad; }

  LONG m_bShowValueText = 1;
  LONG m_bShowUnitFlag = 1;
  LONG m_bShowTitle = 0;
  LONG m_bShowTicks = 1;
  LONG m_bShowScaleFrame = 1;
  LONG m_bWriteWhileDragging = 0;
  LONG m_bLogarithmic = 0;
  LONG m_bReversed = 0;
  LONG m_bSnapToSteps = 0;
  LONG m_bShowDragPointers = 0;
  LONG m_bAutoResetDragPointers = 0;
  CString m_strTitle;
  LONG m_nTickDistance = 5;
  LONG m_nMajorTickLength = 10;
  LONG m_nDivisions = 10;
  LONG m_nMinorTicks = 4;
  LONG m_nLabelDistance = 5;
  LONG m_nTextDistance = 5;
  LONG m_nSnapSteps = 5;
  LONG m_nDragResetMinutes = 1;
  LONG m_nMarginLeft = 5;
  LONG m_nMarginRight = 5;
  LONG m_nMarginTop = 5;
  LONG m_nMarginBottom = 5;
  LONG m_nTitlePosition = 1;
  LONG m_nValuePosition = 4;
  LONG m_nFrameStyle = 1;
  LONG m_nNeedleShape = 0;
  LONG m_nDragPointerShape = 2;
  LONG m_nInstrumentKind = 0;
  double m_dStartAngle = 45.0;
  double m_dEndAngle = 315.0;
  LONG m_bCircularScale = 0;
  LONG m_bVertical = 0;
  COLORREF m_valueTextColor = 0;
  COLORREF m_majorTickColor = 0;
  COLORREF m_minorTickColor = 0x808080;
  COLORREF m_labelColor = 0;
  COLORREF m_titleColor = 0;
  COLORREF m_frameColor = 0xC0C0C0;
  COLORREF m_minDragPointerColor = 0x00FF00;
  COLORREF m_maxDragPointerColor = 0xFF0000;
  WORD m_wNumberFormat = 0;
  BOOL m_bFormatFlag1 = TRUE;
  BOOL m_bFormatFlag2 = FALSE;
  BOOL m_bUseStateColor = TRUE;
  LONG m_bShowMagnitude = 0;
  BOOL m_bRangeFromVariable = FALSE;

 private:
  void SerializeLayout(CArchive& ar);
  void SerializeColors(CArchive& ar);

  double m_dStartRad = 3.141592653589793 / 4;
  double m_dEndRad = 7 * 3.141592653589793 / 4;
};
