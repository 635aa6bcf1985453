// The child window that paints a trend diagram: it lays out the plot area from the diagram's
// margins, lets the curves build their point segments over it, and paints background,
// curves, margins, the time axis and the value axes into an off-screen bitmap, which it then
// copies to the screen in one step.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/ui_cursor.h"
#include "qvtools/DeleteWatch.h"

class CAchse;
class CDiagram;
class CEW_TrendWnd;
class CKurve;
class CKurvenZug;
class CProjekt;
class CVariableRT;
class CXAchse;
class CYAchse;
class CZeitAchse;

class CEW_DiagramWnd : public CWnd {
 public:
  // Points per polyline; longer segments are drawn in batches sharing one point.
  static constexpr int kPolylineBatch = 1000;

  explicit CEW_DiagramWnd(CProjekt* pProjekt, CEW_TrendWnd* pTrend = nullptr);
  ~CEW_DiagramWnd() override;

  // A disabled child window with the element's style (WS_BORDER without one).
  BOOL Create(const RECT& rc, CWnd* pParent, UINT nId, DWORD dwElementStyle = WS_BORDER);
  // Takes the diagram and lays the window out over the client rectangle: 1, or -1 when the
  // curves cannot be prepared.
  int LayoutDiagram(CDiagram* pDiagram);
  int LayoutDiagram(CDiagram* pDiagram, const RECT& rcClient);
  // Paints everything into the device context.
  void DrawDiagram(CDC& dc);

  // The labels' decimals: at least 2, 3 or 4 as a division spans less than 1, 0.1 or 0.01.
  static SHORT GetScaleDecimals(double dBottom, double dTop, const CVariableRT* pVariable, int nMainDiv);
  static CString FormatScaleValue(double dValue, SHORT nDecimals, BOOL bExponent);
  // The first main mark of the time axis at or after the start: on a multiple of the division
  // in local time when bAlign; one mark more when the start lies on one. 64-bit throughout.
  static void FirstTimeMark(double dBottom, double dDivision, bool bAlign, double& dFirst, int& nMarks);

  // Zoom and paging of the time axis (of an XY diagram: of the X axis, loading nothing); each
  // prepares the curves again: -1 on failure, -3 when paging forward reached the present time
  // (of an XY diagram: when the X range passed its channel's range).
  int PageForward() { return Page(1.0); }
  int PageBack() { return Page(-1.0); }
  int QuarterPageForward() { return Page(0.25); }
  int QuarterPageBack() { return Page(-0.25); }
  // Every axis restores its newest saved range: 1 while all hold further ones, 0 when one holds none.
  int ZoomBack();
  // Every scale of the time axis (of an XY diagram: scale 0 of the X axis) and of the value
  // axes back to its home range, the data loaded again; 1, or -1 on failure. The zoom steps stay.
  int ResetZoom();
  // The time axis narrowed to the rectangle's columns, the value axes to its rows (a rubber
  // band); FALSE when it does not meet the plot area.
  BOOL ZoomToRect(const RECT& rcBand);
  // Half the time range (its newest half), or twice it towards earlier times; an XY diagram's
  // X range halved (whole numbers) or doubled at its top.
  BOOL ZoomIn();
  BOOL ZoomOut();
  // While set, a drag with the left button draws a rubber band whose release zooms to it.
  void SetZoomMode(BOOL bZoomMode) { m_bZoomMode = bZoomMode; }
  BOOL IsZoomMode() const { return m_bZoomMode; }
  // Moves the point into the plot area.
  void ClampToPlot(POINT& point) const;
  // Whether a press there takes the horizontal axis (its row within 2 pixels), or the value
  // axis of a shown curve with an axis (its column within 2 pixels).
  BOOL HitsTimeAxis(const POINT& point) const;
  BOOL HitsValueAxis(const CKurve& kurve, const POINT& point) const;
  BOOL IsDraggingTimeAxis() const { return m_bDragTime; }
  CKurve* GetDraggedCurve() const { return m_bDragValue ? m_pDragged : nullptr; }

  CDiagram* GetDiagram() const { return m_pDiagram; }
  const RECT& GetCurveRect() const { return m_rcCurves; }
  const RECT& GetAreaRect() const { return m_rcArea; }
  const RECT& GetLabelBand() const { return m_rcLabelBand; }
  // Zooming is offered when a main division of the time axis spans at least a second.
  BOOL GetZoomSwitch() const { return m_bZoomSwitch; }
  // The cursor the mouse handling chose, which WM_SETCURSOR shows.
  HCURSOR GetOwnCursor() const { return m_hCursor; }
  // The polylines of the last paint, for tests of the batching.
  int GetPolylineCount() const { return m_nPolylines; }

 protected:
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  // The trend window's cursor while it is busy, else the cursor the mouse handling set.
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()

 private:
  COLORREF Rgb(DWORD dwColor) const;
  void DrawBackground(CDC& dc);
  void MaskMargins(CDC& dc);
  void DrawCurve(CDC& dc, CKurve& kurve);
  void FillCurveArea(CDC& dc, CKurve& kurve);
  void DrawGanttCurve(CDC& dc, CKurve& kurve);
  // The colour of a Gantt bar whose left end has that value.
  COLORREF GanttColor(const CKurve& kurve, double dValue) const;
  void DrawTimeScale(CDC& dc, CZeitAchse& axis);
  // The labels of the comparison range (scale 1) under the marks of an overlapping time axis,
  // two rows beyond the time axis's own, in the colour of the overlap curves.
  void DrawOverlapLabels(CDC& dc, CZeitAchse& axis);
  void SetLabelBand(int y, int nExtent);
  static void TakeFraction(const CZeitAchse& axis, bool bWhole, double tt, CString& fraction);
  void DrawTimeSpanLabel(CDC& dc, const CZeitAchse& axis, int x, int y, double dSpan, const CString& fraction);
  // The time of day at row y and the date nDateOffset rows below it.
  void DrawClockLabels(CDC& dc, const CZeitAchse& axis, int x, int y, int& nDateOffset, double tt,
                       const CString& fraction);
  void DrawValueScale(CDC& dc, CKurve& kurve);
  // The X axis of an XY diagram: line, marks, labels from the bottom of its range on the left,
  // and its title with the unit of its channel's variable at the right end.
  void DrawXScale(CDC& dc, CXAchse& axis);
  // The project font of the diagram's Font number.
  HFONT DiagramFont() const;
  void TakeTextMetrics();
  void TextCentred(CDC& dc, int x, int y, const CString& text);
  int Page(double dPages);
  // An XY diagram's X range moved by whole spans or by quarter spans cut to whole numbers (not
  // below 0); -3 beyond the X channel's range.
  int PageX(double dPages);
  void ZoomXAxis(CXAchse& axis, const RECT& band);
  int LoadAndPrepare();
  void ZoomValueAxis(CYAchse& axis, const RECT& band);
  BOOL BandMeetsArea(const RECT& rcBand) const;
  // The release that ends a rubber band: the trend window's refresh goes on unless the band
  // zooms (then it stays paused); busy, the window zooms nothing. FALSE when the default
  // handling is left out (busy, or the curves could not be prepared).
  BOOL ZoomByBand();
  // The rubber band from its start to its end, normalised.
  CRect RubberBand() const;
  void DrawRubberBand();
  // The horizontal axis: the X axis of an XY diagram, else the time axis.
  CAchse* HorizontalAxis() const;
  // Every curve of the list, templates too.
  INT_PTR CurveCount() const;
  // The cursor over the window becomes that one.
  void UseCursor(LPCTSTR pszCursor);
  // A drag step: the axis's FirstOrd from the point, and the band it moves across repainted.
  void DragTimeAxis(const CPoint& point);
  void DragValueAxis(const CPoint& point);

  CDeleteWatch m_deleteWatch;
  CProjekt* m_pProjekt;
  CEW_TrendWnd* m_pTrend;
  RECT m_rcArea{0, 0, 0, 0};
  RECT m_rcCurves{0, 0, 0, 0};
  RECT m_rcLabelBand{0, 0, 0, 0};
  RECT m_rcClient{0, 0, 0, 0};
  CDiagram* m_pDiagram = nullptr;
  int m_nPlotTop = 0;
  int m_nPlotBottom = 0;
  int m_nPlotRight = 0;
  int m_nPlotLeft = 0;
  double m_dAxisX = 0.0;
  double m_dAxisY = 0.0;
  int m_nAveCharWidth = 6;
  int m_nTextHeight = 13;
  BOOL m_bZoomSwitch = TRUE;
  BOOL m_bZoomMode = FALSE;
  BOOL m_bCapture = FALSE;
  POINT m_ptBandStart{0, 0};
  POINT m_ptBandEnd{0, 0};
  BOOL m_bDragTime = FALSE;
  BOOL m_bDragValue = FALSE;
  CKurve* m_pDragged = nullptr;
  CPoint m_ptLastMouse{0, 0};
  HCURSOR m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  int m_nPolylines = 0;
};
