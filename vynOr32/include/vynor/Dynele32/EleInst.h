// CEleInst: the indicating instrument. It shows the value of its one variable on a scale with
// ticks and labels, as a circular dial or a straight scale, with a needle, a bar, a row of
// segments or a moving scale. This file holds its record and the mapping between values and
// scale positions (unsigned fractions of the full scale: 0 the start, 0xFFFFFFFF the end), the
// connection and set-value input by dragging the pointer (EleInst.cpp), the layout, scale and
// texts (EleInstScale.cpp), and the pointers, bar, segments and knob (EleInstPointers.cpp).
// Angles are radians from straight down, growing clockwise on the screen.
#pragma once

#include <vector>

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/ReaMa/Matrix.h"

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
  // The value at major tick i of n divisions.
  double DivisionValue(int i, int n) const;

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
  // In the runtime every limit variable of the state table forgets the element.
  ~CEleInst() override;

  // The version tag, the process-linked record, then the instrument's fields; the number format
  // from 6200/7, the format flags from 6220/8 and 6221/9, the state colour from 6500/10, the
  // magnitude from 6500/11 and the range from the variable from 6500/12.
  void Serialize(CArchive& ar) override;
  // A new variable with another signal range keeps the display range's values.
  BOOL SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) override;
  // One link to a variable; a circular scale of kind 1 shows a needle. Takes the variable's
  // state table and connects its limit variables.
  BOOL ConnectVariables() override;
  // The display range from its properties unless the range comes from the variable.
  void UpdateFromDynamics() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  // Paints the instrument inside the element rectangle, laid out anew.
  virtual void DrawInstrument(CDC* pDC);
  void OnBlinkPhase() override;
  // Pressing the pointer starts dragging it; moving and releasing set the value.
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT, CPoint) override { ResetDragPointers(); }
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL HasTransparentFrame() override { return TRUE; }
  WORD GetNumericWord() override { return m_wNumberFormat; }
  int GetElementType() override { return 23; }

  double GetStartRad() const { return m_dStartRad; }
  double GetEndRad() const { return m_dEndRad; }

  // The value's position with the magnitude rule, on the scale of the last paint.
  DWORD ValueToPosition(double dValue);
  // The drag pointers take the value pointer's position; with the automatic reset the next
  // reset is due after the reset period. Only with drag pointers shown.
  void ResetDragPointers();
  // The pointer's position from a point while dragging, with snapping and reversal.
  void PointToPosition(CPoint point);
  // Whether the point hits the value pointer.
  BOOL HitPointer(CPoint point);

  // Geometry of the last paint.
  const CRect& GetElementRect() const { return m_elementRect; }
  const CRect& GetInnerRect() const { return m_innerRect; }
  const CRect& GetScaleRect() const { return m_scaleRect; }
  int GetScaleLength() const { return m_nScaleLength; }
  int GetTrackWidth() const { return m_nTrackWidth; }
  int GetScaleInset() const { return m_nScaleInset; }
  int GetSegmentSize() const { return m_nSegmentSize; }
  int GetSegmentGap() const { return m_nSegmentGap; }
  CPoint ScaleCenter() const;
  int ScaleRadius() const;
  CRect GetTrackRect() const;
  CRect GetTickRect() const;
  CRect GetPointerRect() const;
  // The angle of a position on a circular scale.
  double PointerAngle(DWORD dwPosition) const;
  const std::vector<CString>& GetLabelTexts() const { return m_labelTexts; }
  const CString& GetValueText() const { return m_strValueText; }
  DWORD GetPosition() const { return m_dwPosition; }
  DWORD GetMinPosition() const { return m_dwMinPosition; }
  DWORD GetMaxPosition() const { return m_dwMaxPosition; }
  void SetPositions(DWORD dwPosition, DWORD dwMin, DWORD dwMax) {
    m_dwPosition = dwPosition;
    m_dwMinPosition = dwMin;
    m_dwMaxPosition = dwMax;
  }
  BOOL IsDragging() const { return m_bDragging; }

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

  // Record and value.
  int Divisions() const { return m_nDivisions > 0 ? m_nDivisions : 1; }
  BOOL IsKnob() const { return m_nInstrumentKind == 0 && m_bShowScaleFrame != 0; }
  BOOL IsCircular() const { return m_bCircularScale != 0; }
  BOOL IsVerticalScale() const { return m_bVertical != 0; }
  BOOL IsBlinkOff();
  void BuildValueText();
  void ApplyPosition(BOOL bWrite);
  void UpdatePositions();
  void WakeDrawThread();
  // The variable's limit states, and the colour ranges between them.
  void FetchStates();
  DWORD StateRangeEnd(int k);
  COLORREF StateRangeColor(int k) const;
  // The colour of pointer 0 (value), 1 (minimum) or 2 (maximum), resolved.
  COLORREF PointerColor(int nIndex);
  DWORD PointerPosition(int nIndex) const;

  // Layout and scale.
  BOOL BeginLayout();
  void DrawInstrumentBackground(CDC* pDC);
  void ReserveTextSpace(CDC* pDC);
  void BuildLabelTexts(CDC* pDC);
  void ComputeScaleGeometry();
  void ComputeSegments(int nLength);
  void ThinLabels();
  BOOL LabelsCollide(int i, int j, double dPitch, const CRect& first, const CRect& last) const;
  CRect CircleRect(int rx, int ry) const;
  CPoint PointOnCircle(double dAngle, int nRadius) const;
  CPoint PointOnEllipse(double dAngle, double rx, double ry) const;
  CRect LabelRect(int i) const;
  double LabelAngle(int i) const;
  void DrawCircularScale(CDC* pDC);
  void DrawStraightScale(CDC* pDC);
  void DrawLabel(CDC* pDC, int i, const CRect& rect);
  void DrawCaption(CDC* pDC, const CString& text, LONG nPosition, COLORREF color);

  // Moving parts.
  void DrawScaleFrame(CDC* pDC);
  void ShadeTrack(CDC* pDC, CRect track, COLORREF light, COLORREF dark);
  void DrawBar(CDC* pDC);
  void DrawSegments(CDC* pDC);
  void DrawKnob(CDC* pDC);
  void DrawPointer(CDC* pDC, int nIndex);
  void DrawCircularPointer(CDC* pDC, int nIndex, LONG nShape);
  void DrawStraightPointer(CDC* pDC, int nIndex, LONG nShape);
  CPoint PointerPoint(DWORD dwPosition) const;
  // The start and end angles of the pointer's travel, inside the scale inset.
  void PointerSpan(double& a0, double& a1) const;
  // The angle of a point about the scale centre.
  double AngleOfPoint(CPoint point) const;

  double m_dStartRad = 3.141592653589793 / 4;
  double m_dEndRad = 7 * 3.141592653589793 / 4;
  CInstScale m_scale;
  double m_dValue = 0.0;
  double m_dPercentSpan = 0.0;
  DWORD m_dwPosition = 0;
  DWORD m_dwMinPosition = 0;
  DWORD m_dwMaxPosition = 0;
  DWORD m_dwResetDeadline = 0;
  BOOL m_bDragging = FALSE;
  CString m_strValueText;
  std::vector<CString> m_labelTexts;
  std::vector<CSize> m_labelSizes;
  CSize m_maxLabelSize{0, 0};
  std::vector<int> m_labelSteps;
  std::vector<MATRIX_STATE_RECORD> m_states;
  BOOL m_bDrawNeedle = FALSE;
  BOOL m_bDrawBar = FALSE;
  BOOL m_bLabelsShown = FALSE;
  BOOL m_bTicksShown = FALSE;
  BOOL m_bFrameShown = FALSE;
  CRect m_elementRect{0, 0, 0, 0};
  CRect m_innerRect{0, 0, 0, 0};
  CRect m_scaleRect{0, 0, 0, 0};
  int m_nScaleLength = 0;
  int m_nTrackWidth = 0;
  int m_nScaleInset = 0;
  int m_nSegmentSize = 0;
  int m_nSegmentGap = 0;
};
