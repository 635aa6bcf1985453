// CEleBar: the bar graph. It shows the main variable's value as a bar growing in one of four
// directions from the low end of its display range (or from the zero point), with an optional
// scale and value labels, markers at the variable's limits, a bar coloured in segments by those
// limits, a 3-D frame, a transparent background and an absolute-value mode.
#pragma once

#include <vector>

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/ReaMa/Matrix.h"

// The class sub-version of the bar's record.
inline constexpr WORD ELE_BAR_SUBVERSION = 8;

// Flags of the bar.
enum EleBarFlags : WORD {
  ELEBAR_FRAMED = 0x0001,
  ELEBAR_ZERO_BASED = 0x0002,
  ELEBAR_LIMIT_SEGMENTS = 0x0008,
  ELEBAR_SCALE = 0x0010,
  ELEBAR_TRANSPARENT = 0x0040,
  ELEBAR_ABSOLUTE = 0x0080,
};

class CEleBar : public CEleDyn {
  DECLARE_SERIAL(CEleBar)

 public:
  CEleBar() = default;
  // In the runtime every dynamic limit variable forgets the element.
  ~CEleBar() override;

  void Serialize(CArchive& ar) override;
  BOOL SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void UpdateFromDynamics() override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL HasTransparentFrame() override { return TRUE; }
  BOOL IsPercentDisplay() override { return FALSE; }
  int GetElementType() override { return 0; }

  // The bar's direction: 0 bottom to top, 1 left to right, 2 top to bottom, 3 right to left.
  int GetDirection() const { return m_nShortF; }
  // The pixel of a value along the bar's axis, limited to the rectangle.
  int ValueToPixel(double dValue, const CRect& rect);
  // The zero point's pixel along the axis (with the zero-based flag).
  int ComputeZeroPosition(const CRect& rect);
  // The limits of the main variable's state table, in table order.
  std::vector<MATRIX_STATE_RECORD> GetLimits();

  BOOL m_bUseStateColor = TRUE;
  BOOL m_bRangeFromVariable = FALSE;
  double m_dDisplayMin = 0.0;
  double m_dDisplayMax = 0.0;
  int m_nZeroPosition = 0;

 private:
  BOOL IsVertical() const { return m_nShortF == 0 || m_nShortF == 2; }
  void ApplyAbsoluteRule();
  // The limit's pixel; FALSE when it has none.
  BOOL LimitPosition(const MATRIX_STATE_RECORD& limit, const CRect& rect, int& nPixel);
  void DrawBackgroundArea(CDC* pDC, CRect& rect);
  void DrawScale(CDC* pDC, CRect& rect);
  void DrawHorizontalScale(CDC* pDC, CRect& rect, const CString& low, const CString& high, CSize extent);
  void DrawVerticalScale(CDC* pDC, CRect& rect, const CString& low, const CString& high, CSize extent);
  void DrawLimitMarkers(CDC* pDC, const CRect& rect);
  void DrawBar(CDC* pDC, const CRect& rect);
  void DrawSegments(CDC* pDC, const CRect& rect, int nLow, int nHigh);
  // The part of the bar between two axis pixels.
  CRect Span(const CRect& rect, int nFrom, int nTo) const;
  CString ScaleText(double dValue);
};
