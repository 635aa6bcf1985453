// CTrendCurve: the drawing companion of one curve of a trend element. It holds the curve's
// value range (measuring units), its last value and point, the legend and value boxes, and it
// draws the legend, the value box and each new segment of the curve, into the screen and into
// the element's memory picture at once. As the curve's history (CDynSpeicher) it places the
// stored values of the visible range before the element samples its first step.
#pragma once

#include <optional>

#include "platform/framework.h"
#include "platform/afx_gdi.h"
#include "qvtools/W.h"
#include "vynor/Dynele32/DynSpeicher.h"

class CBildDoc;
class CDynEleVarTrend;
class CEleTrend;
class CVariableRT;
struct MATRIX_STATE_RECORD;

class CTrendCurve : public CDynSpeicher {
 public:
  // Neither the element nor the curve link is owned. The range is taken once, here.
  CTrendCurve(CEleTrend* pTrend, CDynEleVarTrend* pCurveLink);
  ~CTrendCurve() override = default;
  CTrendCurve(const CTrendCurve&) = delete;
  CTrendCurve& operator=(const CTrendCurve&) = delete;

  // Reserve the curve's legend box (value box) number nIndex at the top of the area; the last
  // curve moves the area below the boxes. FALSE when the element shows no such boxes.
  BOOL LayoutLegend(CDC* pDC, CRect& area, int nIndex, BOOL bLast);
  BOOL LayoutValueBox(CDC* pDC, CRect& area, int nIndex, BOOL bLast);
  // The legend box: border, curve text (or the variable's name), range and unit, and the
  // line in the curve's limit colours.
  void DrawLegend(CDC* pDC);
  void DrawLegendLine(CDC* pDC, int y);
  // The value box in the brush (else the element's back colour): the last value, "**" in
  // black when it lies outside the link's raw range, and the status marker.
  void DrawValueBox(CDC* pDC, CBrush* pBrush);
  // The limit value of a state record: a dynamic limit's variable value once it has one, else
  // the fixed limit. FALSE when there is none.
  static BOOL GetLimitValue(const MATRIX_STATE_RECORD& record, double& dValue);
  // Adds the value box (legend box) to the screen's repaint area.
  void InvalidateValueBox(CVariableRT* pVariable);
  void InvalidateLegend(CBildDoc* pDoc);

  // Adds a point for the value (none: the variable's current one) at the element's write
  // position and draws the segment from the previous point into both contexts; FALSE only
  // when the new point equals the previous one.
  BOOL AddValuePoint(CDC* pDC, CDC* pMemDC, const W* pValue, BOOL bEvaluateStates);
  // The time coordinate of a point: the element's write position, rounded.
  void TimeToPoint(CPoint& point) const;
  // The previous point moves with the scrolled picture; one that leaves the plot (inflated by
  // 1) is put onto the plot's edge.
  void ShiftLastPoint(int nShift);

  const CPoint& GetLastPoint() const { return m_lastPoint; }
  const W& GetLastValue() const { return m_lastValue; }
  const CRect* GetLegendRect() const { return m_legendRect ? &*m_legendRect : nullptr; }
  const CRect* GetValueRect() const { return m_valueRect ? &*m_valueRect : nullptr; }
  CDynEleVarTrend* GetCurveLink() const { return m_pCurveLink; }

 protected:
  // A stored value: a point at the history's base coordinate, with state evaluation.
  void DrawPoint(CDC* pCurveDC, CDC* pMemDC, const W& value, BOOL bFromHistory) override;
  void CompleteCurve(CDC* pCurveDC) override { DrawValueBox(pCurveDC, nullptr); }
  void AdvanceCurves(DWORD dwDelta) override;

 private:
  CVariableRT* Variable() const;
  // The link's raw limits: the variable's signal range with limits from the variable.
  void RawLimits(double& dMinimum, double& dMaximum) const;
  // The box of the index in the area; the layout's common part.
  BOOL LayoutBox(CDC* pDC, CRect& area, int nIndex, BOOL bLast, std::optional<CRect>& box, int nLines);
  void DrawBoxBorder(CDC* pDC, const CRect& box) const;
  // The point for the value, its time coordinate given; draws the segment.
  BOOL AddPoint(CDC* pDC, CDC* pMemDC, const W* pValue, BOOL bEvaluateStates, double dTimeCoordinate);
  COLORREF SegmentColour(double dValue, BOOL bEvaluateStates) const;
  void DrawSegment(CDC* pDC, const CPoint& from, const CPoint& to) const;
  // The projection of a point onto the plot's base line.
  CPoint Foot(const CPoint& point) const;
  // Whether a point drawn at the element's last time joins the previous one.
  bool JoinsPrevious() const;

  CDynEleVarTrend* m_pCurveLink;
  std::optional<CRect> m_legendRect;
  std::optional<CRect> m_valueRect;
  W m_lastValue;
  CPoint m_lastPoint{0, 0};
  DWORD m_dwLastTime = 0;
  WORD m_wLastMs = 0;
};
