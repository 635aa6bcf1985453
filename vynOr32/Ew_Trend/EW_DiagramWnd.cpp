/*
 * Draws a diagram's curves, Gantt bars and scales in a child window and turns mouse input into
 * axis moves and zooms. LayoutDiagram must run first: it stores the diagram and the plot
 * rectangle, from which drawing, hit tests and zooming take their coordinates. Painting only draws
 * points that CDiagram::PrepKurven has prepared, so paging and zooming change the axis scales,
 * prepare the curves again and then need a repaint. The horizontal scale is drawn before the value
 * scales, because it leaves its row in m_dAxisY and they keep clear of its labels.
 */
#include "vynor/Ew_Trend/EW_DiagramWnd.h"

#include <algorithm>
#include <cmath>

#include "TrendRecord.h"
#include "platform/ui.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/App/Schrift.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Ew_Trend/EW_TrendWnd.h"
#include "vynor/Ew_Trend/KurvenZug.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

BEGIN_MESSAGE_MAP(CEW_DiagramWnd, CWnd)
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// Bounds the value before the cast, because converting a double outside the int range is
// undefined. 12.9 gives 12, -12.9 gives -12, 3e12 gives 1000000000, and an infinity or NaN gives
// 0.
int Trunc(double d) { return std::isfinite(d) ? static_cast<int>(std::fmax(-1e9, std::fmin(1e9, d))) : 0; }

}  // namespace

CEW_DiagramWnd::CEW_DiagramWnd(CProjekt* pProjekt, CEW_TrendWnd* pTrend) : m_pProjekt(pProjekt), m_pTrend(pTrend) {}

CEW_DiagramWnd::~CEW_DiagramWnd() = default;

// The window starts disabled, so it receives no mouse input until it is enabled; Windows passes
// such input to the parent meanwhile.
BOOL CEW_DiagramWnd::Create(const RECT& rc, CWnd* pParent, UINT nId, DWORD dwElementStyle) {
  return CWnd::Create(nullptr, nullptr, dwElementStyle | WS_CHILD | WS_DISABLED, rc, pParent, nId);
}

COLORREF CEW_DiagramWnd::Rgb(DWORD dwColor) const { return GetRGBValue(m_pProjekt, dwColor); }

// Callers select this handle and put the former font back, but never delete it. Only the low 16
// bits of the diagram's font number reach the font table.
HFONT CEW_DiagramWnd::DiagramFont() const {
  CSchriften* pFonts = m_pProjekt != nullptr ? m_pProjekt->GetSchriften() : nullptr;
  const HFONT hFont =
      pFonts != nullptr && m_pDiagram != nullptr ? pFonts->GetFontHandle(static_cast<WORD>(m_pDiagram->m_dwFont)) : nullptr;
  // Without such a project font the labels take the stock interface font.
  return hFont != nullptr ? hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Measures on a memory DC of the screen, so it works before the window exists. If no DC can be
// made, the former text height and character width stay in force.
void CEW_DiagramWnd::TakeTextMetrics() {
  CDC dc;
  if (!dc.CreateCompatibleDC(nullptr)) return;
  const HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), DiagramFont());
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  ::SelectObject(dc.GetSafeHdc(), hOld);
  m_nTextHeight = tm.tmHeight;
  m_nAveCharWidth = tm.tmAveCharWidth;
}

// Without a window the last stored client rectangle is used again.
int CEW_DiagramWnd::LayoutDiagram(CDiagram* pDiagram) {
  if (GetSafeHwnd() != nullptr) GetClientRect(&m_rcClient);
  return LayoutDiagram(pDiagram, m_rcClient);
}

// Returns 1 also for a null diagram, which DrawDiagram then shows as a plain grey area, and -1
// only if the curves cannot be prepared. With a client width of 400 and borders of 50 on the left
// and 20 on the right, the plot runs from 50 to 380.
int CEW_DiagramWnd::LayoutDiagram(CDiagram* pDiagram, const RECT& rcClient) {
  m_pDiagram = pDiagram;
  m_rcClient = rcClient;
  if (pDiagram == nullptr) return 1;
  m_rcCurves = RECT{rcClient.left + pDiagram->m_nBordLeft, rcClient.top + pDiagram->m_nBordTop,
                    rcClient.right - pDiagram->m_nBordRight, rcClient.bottom - pDiagram->m_nBordBottom};
  m_nPlotLeft = m_rcCurves.left;
  m_nPlotRight = m_rcCurves.right;
  m_nPlotTop = m_rcCurves.top;
  m_nPlotBottom = m_rcCurves.bottom;
  // The area that a rubber band must meet is the plot moved right by one pixel. As a rectangle's
  // right edge is exclusive, the plot's last column counts and its first does not: a plot of 50 to
  // 380 gives columns 51 to 380.
  m_rcArea = m_rcCurves;
  m_rcArea.left += 1;
  m_rcArea.right += 1;
  // Must come before m_rcLayout, whose height depends on the text height.
  TakeTextMetrics();
  int nShown = 0;
  for (INT_PTR i = 0; const CKurve* pKurve = pDiagram->GetKurve(i); ++i) nShown += pKurve->m_bIsShow ? 1 : 0;
  // One text row and one spare pixel for each shown curve: three curves at a text height of 13
  // need 42 pixels.
  pDiagram->m_rcLayout = RECT{0, 0, rcClient.right - rcClient.left, nShown * (m_nTextHeight + 1)};
  // Comes last, as the points are prepared for the plot rectangle set above. Painting does not do
  // this itself, so a changed size without this call would show points of the old size.
  return pDiagram->PrepKurven(m_rcCurves) == -1 ? -1 : 1;
}

void CEW_DiagramWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  GetClientRect(&m_rcClient);
  // No erase is requested, since OnPaint covers the whole client area. The repaint is asked for
  // only if the curves could be prepared for the new size.
  if (m_pDiagram != nullptr && LayoutDiagram(m_pDiagram, m_rcClient) != -1) InvalidateRect(&m_rcClient, FALSE);
}

// Everything is drawn into a bitmap and copied in one step, so the background fill and the margin
// masks never flicker on the screen.
void CEW_DiagramWnd::OnPaint() {
  CPaintDC paint(this);
  RECT rc{};
  GetClientRect(&rc);
  CDC memory;
  CBitmap bitmap;
  // The bitmap is made for the paint DC and not for the memory DC, because a new memory DC holds a
  // monochrome bitmap and would yield another one.
  if (!memory.CreateCompatibleDC(&paint) || !bitmap.CreateCompatibleBitmap(&paint, rc.right - rc.left, rc.bottom - rc.top))
    return;
  CBitmap* pOld = memory.SelectObject(&bitmap);
  DrawDiagram(memory);
  paint.BitBlt(0, 0, rc.right - rc.left, rc.bottom - rc.top, &memory, 0, 0, SRCCOPY);
  // The bitmap has to leave the DC before its destructor runs, as GDI does not delete a selected
  // object properly.
  memory.SelectObject(pOld);
}

// The order of the layers matters: background, curves, margin masks, then scales. The curves may
// run past the plot, the masks cover what sticks out, and the scales lie in the margins and would
// vanish under masks drawn later.
void CEW_DiagramWnd::DrawDiagram(CDC& dc) {
  // Counts the Polyline calls of one drawing pass, so it starts again at 0 even when there is no
  // diagram.
  m_nPolylines = 0;
  if (m_pDiagram == nullptr) {
    ::FillRect(dc.GetSafeHdc(), &m_rcClient, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    return;
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetBkColor(Rgb(m_pDiagram->m_dwHGColor));
  const HGDIOBJ hOldFont = ::SelectObject(dc.GetSafeHdc(), DiagramFont());
  DrawBackground(dc);
  for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i) {
    if (!pKurve->m_bIsShow) continue;
    if (pKurve->m_bIsGantt)
      DrawGanttCurve(dc, *pKurve);
    else
      DrawCurve(dc, *pKurve);
  }
  MaskMargins(dc);
  // In an XY diagram the time axis is taken as null even if one exists, so that control passes to
  // the X scale. Either scale must be drawn before the loop below, which reads m_dAxisY through
  // DrawValueScale.
  if (CZeitAchse* pAxis = m_pDiagram->m_bXAxis ? nullptr : m_pDiagram->GetZeitAchse()) {
    DrawTimeScale(dc, *pAxis);
    if (pAxis->m_nOverlap != 0 && m_pDiagram->m_nDataSource == CDiagram::kArchiv) DrawOverlapLabels(dc, *pAxis);
  } else if (m_pDiagram->m_bXAxis && m_pDiagram->GetXAchse() != nullptr) {
    DrawXScale(dc, *m_pDiagram->GetXAchse());
  }
  for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i)
    if (pKurve->m_bIsShow && pKurve->m_bHasYAxis) DrawValueScale(dc, *pKurve);
  ::SelectObject(dc.GetSafeHdc(), hOldFont);
}

void CEW_DiagramWnd::DrawBackground(CDC& dc) { dc.FillSolidRect(&m_rcClient, Rgb(m_pDiagram->m_dwHGColor)); }

// Paints four background bands around the plot in place of clipping. The right and lower bands
// start one pixel past the plot, so that its last column and row stay visible: with a right edge
// of 380 the band starts at 381.
void CEW_DiagramWnd::MaskMargins(CDC& dc) {
  // The top band ends this far above the plot, which leaves the Gantt bars visible. The side bands
  // still run the full height and trim bars that start or end outside the plot.
  const int g = m_pDiagram->GetGanttHeight();
  const COLORREF color = Rgb(m_pDiagram->m_dwHGColor);
  const RECT& c = m_rcClient;
  const RECT bands[] = {{c.left, c.top - 20, c.right + 100, m_nPlotTop - g},
                        {c.left, c.top - 20, m_nPlotLeft, c.bottom + 20},
                        {m_nPlotRight + 1, c.top - 20, c.right + 100, c.bottom + 20},
                        {c.left, m_nPlotBottom + 1, c.right + 100, c.bottom + 20}};
  for (const RECT& band : bands) dc.FillSolidRect(&band, color);
}

void CEW_DiagramWnd::DrawCurve(CDC& dc, CKurve& kurve) {
  CYAchse* pAchse = kurve.GetYAchse();
  if (pAchse == nullptr) return;
  CPen pen(kurve.m_nLineType, kurve.m_nGraphWidth, Rgb(kurve.m_dwColor));
  // The fill goes first, so that the curve's line lies on top of it.
  if (kurve.m_nIsBars != 0) FillCurveArea(dc, kurve);
  CPen* pOld = dc.SelectObject(&pen);
  const QV_CObList& segments = pAchse->GetSegments();
  const CKurvenZug* pLast = nullptr;
  for (POSITION pos = segments.GetHeadPosition(); pos != nullptr;) {
    pLast = static_cast<const CKurvenZug*>(segments.GetNext(pos));
    // Consecutive batches share one point, so that the line has no gap.
    for (int nStart = 0; nStart < pLast->GetCount() - 1 || (nStart == 0 && pLast->GetCount() == 1);) {
      const int nRest = pLast->GetCount() - nStart;
      const int nBatch = std::min(nRest, kPolylineBatch);
      // With a batch size of 4 and 7 points, the first call draws points 0 to 3 and the second
      // points 3 to 6. Separate segments are never joined, so a gap between them stays open.
      dc.Polyline(pLast->GetPoints() + nStart, nBatch);
      ++m_nPolylines;
      if (nRest <= kPolylineBatch) break;
      nStart += kPolylineBatch - 1;
    }
  }
  // Carries the value of the last segment's final point on as a level line to the right edge of
  // the plot.
  if (kurve.m_bIsExtendCurve && pLast != nullptr && pLast->GetCount() > 0) {
    const POINT last = pLast->GetLastPoint();
    dc.MoveTo(last);
    dc.LineTo(m_rcCurves.right, last.y);
  }
  // The old pen goes back in before the local pen is destroyed.
  dc.SelectObject(pOld);
}

// Fills the area between each segment and the pixel row of the value 0. The caller must have
// checked that the curve has a value axis. A zero row outside the plot needs no limit here, as
// MaskMargins covers the excess.
void CEW_DiagramWnd::FillCurveArea(CDC& dc, CKurve& kurve) {
  CYAchse* pAchse = kurve.GetYAchse();
  const int y0 = Trunc(pAchse->ValueToPixel(0.0, m_rcCurves));
  // A null pen keeps the polygon from getting an outline of its own.
  CPen pen(PS_NULL, 1, 0);
  CBrush brush(Rgb(kurve.m_dwFillColor));
  CPen* pOldPen = dc.SelectObject(&pen);
  CBrush* pOldBrush = dc.SelectObject(&brush);
  CKurvenZug* pLast = nullptr;
  for (POSITION pos = pAchse->GetSegments().GetHeadPosition(); pos != nullptr;) {
    pLast = static_cast<CKurvenZug*>(pAchse->GetSegments().GetNext(pos));
    const int n = pLast->GetCount();
    if (n == 0) continue;
    // Two temporary points close the polygon along the zero row, first under the last point and
    // then under the first. For the points (10,40) and (20,30) and a zero row of 90 they are
    // (20,90) and (10,90).
    pLast->AddPoint(pLast->GetLastPoint().x, y0);
    pLast->AddPoint(pLast->GetPoint(0).x, y0);
    dc.Polygon(pLast->GetPoints(), n + 2);
    // Takes the temporary points off again. DrawCurve uses the same list afterwards and would
    // otherwise draw the closing edges as part of the curve and extend it from the zero row.
    pLast->SetCount(n);
  }
  if (kurve.m_bIsExtendCurve && pLast != nullptr && pLast->GetCount() > 0) {
    const POINT last = pLast->GetLastPoint();
    CRect rc(last.x, last.y, m_rcCurves.right, y0);
    // Needed when the last value is negative: its pixel row then lies below the zero row, and the
    // rectangle's top and bottom are swapped.
    rc.NormalizeRect();
    dc.FillRect(&rc, &brush);
  }
  dc.SelectObject(pOldBrush);
  dc.SelectObject(pOldPen);
}

// Looks up the colour through a chain of channel, variable, matrix state and matrix. If a link is
// missing, no state matches or the state has no colour, the curve's own colour is used.
COLORREF CEW_DiagramWnd::GanttColor(const CKurve& kurve, double dValue) const {
  const CKanal* pKanal = kurve.GetKanal();
  auto* pVariable = pKanal != nullptr ? dynamic_cast<CVariableRT*>(pKanal->GetVariable()) : nullptr;
  const CVarMatrixState* pHolder = pVariable != nullptr ? pVariable->GetMatrixState() : nullptr;
  CMatrix* pTable = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
  if (pTable == nullptr) return Rgb(kurve.m_dwColor);
  const W value(pVariable->GetDataType(), pVariable->ValueToRaw(dValue));
  const LONG nState = pTable->FindState(*pVariable, value, pHolder->GetCurrentState(), nullptr, nullptr);
  LONG color = 0;
  if (nState == -1 || !GetStateColor(*pTable, static_cast<DWORD>(nState), color)) return Rgb(kurve.m_dwColor);
  return Rgb(static_cast<DWORD>(color));
}

void CEW_DiagramWnd::DrawGanttCurve(CDC& dc, CKurve& kurve) {
  // Bars in the band above the plot area, each from one point to the next in the colour of
  // the state that its left end's value (a Gantt point carries its value as y) has in the
  // variable's reaction matrix, else in the curve's colour.
  const int nBottom = m_rcCurves.top - kurve.m_nGanttPos;
  const int nTop = nBottom - kurve.m_nGraphWidth;
  const QV_CObList& segments = kurve.GetYAchse()->GetSegments();
  for (POSITION pos = segments.GetHeadPosition(); pos != nullptr;) {
    const auto* pZug = static_cast<const CKurvenZug*>(segments.GetNext(pos));
    // Starts at 1 because each bar needs two points. The last point only ends a bar, and a segment
    // with one point draws nothing.
    for (int i = 1; i < pZug->GetCount(); ++i) {
      CRect rc(pZug->GetPoint(i - 1).x, nTop, pZug->GetPoint(i).x, nBottom);
      rc.NormalizeRect();
      dc.FillSolidRect(&rc, GanttColor(kurve, static_cast<double>(pZug->GetPoint(i - 1).y)));
    }
  }
}

// Starts from the variable's decimals and only ever raises them, so that neighbouring labels of a
// narrow range can differ. With 10 divisions, a range of 5 gives at least 2 decimals, 0.5 at least
// 3 and 0.05 at least 4. nMainDiv is expected to be 1 or more.
SHORT CEW_DiagramWnd::GetScaleDecimals(double dBottom, double dTop, const CVariableRT* pVariable, int nMainDiv) {
  const double r = dTop - dBottom;
  const double m = nMainDiv;
  SHORT d = pVariable != nullptr ? static_cast<SHORT>(pVariable->GetDecimals()) : 0;
  if (r < m) {
    if (d < 3) d = std::max<SHORT>(d, 2);
    if (r < m / 10 && d < 4) d = std::max<SHORT>(d, 3);
    if (r < m / 100 && d < 5) d = std::max<SHORT>(d, 4);
  }
  return d;
}

// The exponent form shows at least one decimal: 1234.5 with 0 decimals becomes 1.2e+03, while the
// plain form rounds it to a whole number.
CString CEW_DiagramWnd::FormatScaleValue(double dValue, SHORT nDecimals, BOOL bExponent) {
  CString text;
  if (bExponent)
    text.Format(u"%.*e", nDecimals < 2 ? 1 : static_cast<int>(nDecimals), dValue);
  else
    text.Format(u"%.*f", static_cast<int>(nDecimals), dValue);
  return text;
}

// Finds the time of the first main mark and adds 1 to nMarks when the marks start on the range's
// own start, since both ends then carry one. Only whole divisions are aligned, and only on
// request; a fractional division starts exactly at dBottom.
void CEW_DiagramWnd::FirstTimeMark(double dBottom, double dDivision, bool bAlign, double& dFirst, int& nMarks) {
  const bool bWhole = dDivision == std::trunc(dDivision) && dDivision >= 0.0 && dDivision < 4294967296.0;
  if (!bWhole) {
    dFirst = dBottom;
    ++nMarks;
    return;
  }
  LONGLONG u = static_cast<LONGLONG>(std::trunc(dBottom));
  if (!bAlign) {
    dFirst = static_cast<double>(u);
    ++nMarks;
    return;
  }
  TIME_ZONE_INFORMATION tzi{};
  ::GetTimeZoneInformation(&tzi);
  // The bias is in minutes and is what must be added to local time to get UTC, so subtracting it
  // leads from UTC to local time.
  const LONGLONG b = static_cast<LONGLONG>(tzi.Bias) * 60;
  SYSTEMTIME st{};
  const LONGLONG d = dos_ZeitLocalTime(u, &st) == 1 ? 1 : 0;
  // Alignment is done in local time so that marks fall on local hours and days. With a bias of
  // -60, no extra hour and a division of 86400, a start of 82800 becomes 86400, which is local
  // midnight and therefore a mark.
  u = u + 3600 * d - b;
  const LONGLONG s = static_cast<LONGLONG>(dDivision);
  // The quotient rounded toward minus infinity, so that a start before 1970 aligns as well.
  LONGLONG k = 1, r = 0;
  // A division of 0 must not reach the quotient. For a start of -100 and a division of 600, the
  // quotient 0 and remainder -100 become -1 and 500, and the first mark is then 0, not 600.
  if (s != 0) {
    k = u / s;
    r = u % s;
    if (r < 0) {
      r += s;
      --k;
    }
  }
  // A start between two marks moves up to the next one: 1000 with a division of 600 leaves a
  // remainder of 400 and gives 1200. A start of 1200 is itself a mark and adds one to the count.
  LONGLONG f = k * s;
  if (r == 0)
    ++nMarks;
  else
    f += s;
  // Undoes the shift to local time, because the scale's values are not shifted.
  dFirst = static_cast<double>(f + b - 3600 * d);
}

void CEW_DiagramWnd::TextCentred(CDC& dc, int x, int y, const CString& text) {
  const CSize size = dc.GetTextExtent(text);
  dc.TextOut(x - size.cx / 2, y, text);
}

// Draws the axis line, grid, ticks and labels of the time axis. It also sets m_dAxisY for the
// value scales and m_rcLabelBand for the rows its labels take up.
void CEW_DiagramWnd::DrawTimeScale(CDC& dc, CZeitAchse& axis) {
  CPen axisPen(PS_SOLID, 0, Rgb(axis.m_dwColor));
  CPen gridPen(PS_DASH, 0, Rgb(m_pDiagram->m_dwGridColor));
  CPen* pOld = dc.SelectObject(&axisPen);
  const CAchsenScala& s0 = *axis.GetScala(0);
  const int nMainDiv = std::max(axis.m_nMainDiv, 1);
  const int nDivCount = std::max(axis.m_nDivCount, 1);
  // The distances stay fractional and each mark is computed from the first one, so that rounding
  // errors do not add up across the plot.
  const double p = static_cast<double>(m_nPlotRight - m_nPlotLeft) / nMainDiv;
  const double q = p / nDivCount;
  // m_nFirstOrd is the axis's height in the plot in percent, counted from the bottom. With the
  // plot from 100 to 300, a value of 25 puts the axis at row 250.
  const double y = m_nPlotBottom - (m_nPlotBottom - m_nPlotTop) * axis.m_nFirstOrd / 100.0;
  m_dAxisY = y;
  const int h = m_nTextHeight;
  // Pixel rows grow downwards, so ticks and labels above the line get negative offsets. The upper
  // label row then begins two text heights beyond the ticks, which leaves room for the time and
  // the date.
  const bool bAbove = axis.m_bIsTitelLeftBotton == 0;
  const int t = bAbove ? -axis.m_nDivLen : axis.m_nDivLen;
  const int r1 = bAbove ? -axis.m_nDivLen - 2 * h : axis.m_nDivLen;
  // The date row lies one text height below the time row, above the line or below it.
  int nDateOffset = h;
  const int e = bAbove ? -axis.m_nDivLen - 2 * h : axis.m_nDivLen + 2 * h;
  const int yi = Trunc(y);
  dc.MoveTo(m_nPlotLeft, yi);
  dc.LineTo(m_nPlotRight, yi);
  if (axis.m_bIsGrid) {
    dc.SelectObject(&gridPen);
    for (int x : {m_nPlotLeft, m_nPlotRight}) {
      dc.MoveTo(x, m_nPlotTop);
      dc.LineTo(x, m_nPlotBottom);
    }
    dc.SelectObject(&axisPen);
  }
  const double s = s0.GetDiff() / nMainDiv;
  const CProjekt* pProjekt = m_pProjekt;
  const bool bMillis = pProjekt != nullptr && pProjekt->GetProfileInt(u"DEFAULT", u"MILLISEK", 1, FALSE) != 0;
  m_bZoomSwitch = s >= 1.0 || bMillis;
  const QV_CZeitFilter* pFilter = axis.GetZeitFilter(0);
  const bool bTrigger = pFilter != nullptr && pFilter->m_wBoxType == CDiagram::kTriggerBox;
  double f = 0.0;
  int n = nMainDiv;
  // n goes in as the number of divisions and may come back one higher. A real-time axis is never
  // aligned, as its labels count from the end of the range and not by the clock.
  FirstTimeMark(s0.m_dScaleBotton, s, pFilter != nullptr && pFilter->m_wBoxType == 0 && !axis.m_bIsRealTime, f, n);
  const double x0 = axis.TimeToPixel(f, m_rcCurves);
  const double l = s0.m_dScaleTop - s0.m_dHomeTop;
  const double w = s0.GetDiff();
  const bool bWhole = s == std::trunc(s);
  CString fraction;
  dc.SetTextColor(Rgb(axis.m_dwColor));
  // The loop draws nothing if the first mark has no finite position.
  for (int i = 0; i < n && std::isfinite(x0); ++i) {
    const int xi = Trunc(x0 + i * p);
    // A mark may start left of the plot because its time was cut to a whole second. It then gets
    // no label or grid line, but the loop goes on, since its subdivisions may lie inside the plot.
    if (xi >= m_nPlotLeft) {
      if (axis.m_bIsGrid) {
        dc.SelectObject(&gridPen);
        dc.MoveTo(xi, m_nPlotTop);
        dc.LineTo(xi, m_nPlotBottom);
        dc.SelectObject(&axisPen);
      }
      // A real-time label is the distance from the end of the range. A range of 600 in 6
      // divisions, unscrolled and at its home position, gives -600 for the first mark and 0 for
      // the seventh. m_nScrollWidth is a percentage of the range: 20 moves these labels by 120.
      const double tt = FunktionStellen(axis.m_bIsRealTime ? i * s - w + m_pDiagram->m_nScrollWidth * w / 100 + l : f + i * s, 2);
      TakeFraction(axis, bWhole, tt, fraction);
      if (axis.m_bIsRealTime) {
        DrawTimeSpanLabel(dc, axis, xi, yi + r1, tt, fraction);
      } else if (bTrigger) {
        CString text;
        // With a trigger filter the label is the time elapsed since the start of the range.
        axis.FormatTimeSpan(text, static_cast<LONGLONG>(tt - s0.m_dScaleBotton));
        TextCentred(dc, xi, yi + r1, text);
      } else {
        DrawClockLabels(dc, axis, xi, yi + r1, nDateOffset, tt, fraction);
      }
    }
    dc.MoveTo(xi, yi);
    dc.LineTo(xi, yi + t);
    for (int j = 1; j < nDivCount; ++j) {
      int xj = Trunc(xi + j * q);
      // A tick past the right edge wraps round to the left. This supplies the ticks before the
      // first aligned mark, and they fit because the plot width is a whole number of divisions. In
      // a plot of 50 to 380, position 385 becomes 55.
      if (xj > m_nPlotRight) xj = m_nPlotLeft + (xj - m_nPlotRight);
      if (xj < m_nPlotLeft) continue;
      dc.MoveTo(xj, yi);
      dc.LineTo(xj, yi + t / 2);
    }
  }
  SetLabelBand(yi, e);
  dc.SelectObject(pOld);
}

// nExtent is negative for labels above the axis, so the rectangle has to be normalized: row 250
// with an extent of -36 gives the rows 214 to 250.
void CEW_DiagramWnd::SetLabelBand(int y, int nExtent) {
  CRect band(m_rcClient.left, y, m_rcClient.right, y + nExtent);
  band.NormalizeRect();
  m_rcLabelBand = band;
}

void CEW_DiagramWnd::TakeFraction(const CZeitAchse& axis, bool bWhole, double tt, CString& fraction) {
  // A whole division shows ".00" with milliseconds; another the decimals of its own time.
  if (bWhole) {
    // Without milliseconds the caller's string is left as it was, which is empty at the start of
    // each scale.
    if (axis.m_bIsMilliSecond) fraction = u".00";
    return;
  }
  CString all;
  all.Format(u"%.2f", tt);
  // Takes the point and two digits from the end of the text, so 12.25 yields .25.
  fraction = all.Right(3);
}

void CEW_DiagramWnd::DrawTimeSpanLabel(CDC& dc, const CZeitAchse& axis, int x, int y, double dSpan,
                                       const CString& fraction) {
  CString text;
  // The cast drops the fraction, which the caller passes separately as text to be put behind the
  // whole seconds.
  axis.FormatTimeSpan(text, static_cast<LONGLONG>(dSpan));
  TextCentred(dc, x, y, text + fraction);
}

void CEW_DiagramWnd::DrawClockLabels(CDC& dc, const CZeitAchse& axis, int x, int y, int& nDateOffset, double tt,
                                     const CString& fraction) {
  // The caller starts nDateOffset at one text height for each scale and passes it on from mark to
  // mark, which is how a change made here lasts.
  CString text, date;
  axis.FormatTime(text, ew_trend::ToSeconds(tt));
  if (axis.m_bIsMilliSecond) text += fraction;
  axis.FormatDate(date, ew_trend::ToSeconds(tt));
  // Without a time text the date takes its row, for this mark and the following ones.
  if (!text.IsEmpty())
    TextCentred(dc, x, y, text);
  else
    nDateOffset = 0;
  if (!date.IsEmpty()) TextCentred(dc, x, y + nDateOffset, date);
}

// Adds labels for scale 1, the comparison range, at the pixel positions of scale 0's marks. The
// line, ticks and grid are already there, so DrawTimeScale must have run before.
void CEW_DiagramWnd::DrawOverlapLabels(CDC& dc, CZeitAchse& axis) {
  const CAchsenScala* pS1 = axis.GetScala(1);
  if (pS1 == nullptr) return;
  const CAchsenScala& s0 = *axis.GetScala(0);
  const int nMainDiv = std::max(axis.m_nMainDiv, 1);
  const double p = static_cast<double>(m_nPlotRight - m_nPlotLeft) / nMainDiv;
  const int yi = Trunc(m_nPlotBottom - (m_nPlotBottom - m_nPlotTop) * axis.m_nFirstOrd / 100.0);
  const int h = m_nTextHeight;
  const bool bAbove = axis.m_bIsTitelLeftBotton == 0;
  // These two rows lie beyond the time and date rows of scale 0 on the same side of the axis,
  // which takes another two text heights.
  const int r3 = bAbove ? -axis.m_nDivLen - 4 * h : axis.m_nDivLen + 2 * h;
  int nDateOffset = h;
  const int e = bAbove ? -axis.m_nDivLen - 4 * h : axis.m_nDivLen + 4 * h;
  // The distance between the starts of the two ranges. It turns a mark's time on scale 0 into the
  // time at the same place on scale 1.
  const double d = s0.m_dScaleBotton - pS1->m_dScaleBotton;
  const double s = s0.GetDiff() / nMainDiv;
  const CProjekt* pProjekt = m_pProjekt;
  const bool bMillis = pProjekt != nullptr && pProjekt->GetProfileInt(u"DEFAULT", u"MILLISEK", 1, FALSE) != 0;
  m_bZoomSwitch = s >= 1.0 || bMillis;
  const QV_CZeitFilter* pFilter = axis.GetZeitFilter(0);
  const bool bWhole = s == std::trunc(s);
  double f = 0.0;
  int n = nMainDiv;
  FirstTimeMark(s0.m_dScaleBotton, s, pFilter != nullptr && pFilter->m_wBoxType == 0, f, n);
  if (!bWhole) f = pS1->m_dScaleBotton;
  const double x0 = axis.TimeToPixel(f, m_rcCurves);
  const double l = s0.m_dScaleTop - s0.m_dHomeTop;
  const double w = s0.GetDiff();
  CString fraction;
  // The comparison range's labels are in the colour of its curves.
  dc.SetTextColor(Rgb(m_pDiagram->m_dwGridColor));
  for (int i = 0; i < n && std::isfinite(x0); ++i) {
    const int xi = Trunc(x0 + i * p);
    if (xi < m_nPlotLeft) continue;
    if (axis.m_bIsRealTime) {
      const double rel = FunktionStellen(i * s - w + m_pDiagram->m_nScrollWidth * w / 100 + l, 2);
      TakeFraction(axis, bWhole, rel, fraction);
      DrawTimeSpanLabel(dc, axis, xi, yi + r3, rel, fraction);
    } else {
      // With a whole division, scale 0 starting at 10000 and scale 1 at 4000, the mark at 10200 is
      // labelled as 4200.
      const double tt = (f - d) + i * s;
      TakeFraction(axis, bWhole, tt, fraction);
      DrawClockLabels(dc, axis, xi, yi + r3, nDateOffset, tt, fraction);
    }
    // Replaces the band set by DrawTimeScale with one that covers all four label rows.
    SetLabelBand(yi, e);
  }
}

// Draws the horizontal scale of an XY diagram, linear or logarithmic. Like DrawTimeScale it sets
// m_dAxisY and m_rcLabelBand. Without a variable the scale has no title and shows its values
// unconverted.
void CEW_DiagramWnd::DrawXScale(CDC& dc, CXAchse& axis) {
  const CKanal* pKanal = axis.GetXKanal();
  const auto* pVariable = dynamic_cast<const CVariableRT*>(pKanal != nullptr ? pKanal->GetVariable() : nullptr);
  // Only the label texts use the secondary unit; the positions are computed from the unconverted
  // range.
  const auto converted = [&](double v) { return pVariable != nullptr ? pVariable->ToSecondaryUnit(v) : v; };
  CPen axisPen(PS_SOLID, 0, Rgb(axis.m_dwColor));
  CPen gridPen(PS_DASH, 0, Rgb(m_pDiagram->m_dwGridColor));
  CPen* pOld = dc.SelectObject(&axisPen);
  const int m = std::max(axis.m_nMainDiv, 1);
  const int nDivCount = std::max(axis.m_nDivCount, 1);
  const double y = m_nPlotBottom - (m_nPlotBottom - m_nPlotTop) * axis.m_nFirstOrd / 100.0;
  m_dAxisY = y;
  const int yi = Trunc(y);
  const int h = m_nTextHeight;
  const int c = m_nAveCharWidth;
  const bool bAbove = axis.m_bIsTitelLeftBotton == 0;
  const int t = bAbove ? -axis.m_nDivLen : axis.m_nDivLen;
  const int oL = bAbove ? -axis.m_nDivLen - h : axis.m_nDivLen;
  // The title goes on the side of the axis opposite the labels, so the two cannot cover each
  // other.
  const int oT = bAbove ? axis.m_nDivLen : -h - axis.m_nDivLen;
  dc.MoveTo(m_nPlotLeft, yi);
  dc.LineTo(m_nPlotRight, yi);
  dc.SetTextColor(Rgb(axis.m_dwColor));
  if (pVariable != nullptr) {
    auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
    const auto translated = [&](const CString& text) { return pProjekt != nullptr ? pProjekt->Translate(text) : text; };
    const CString title = translated(axis.m_strTitel) + u" [" + translated(pVariable->GetUnitText()) + u"]";
    // The title's width is estimated from the average character width, so its end only roughly
    // meets the plot's right edge.
    dc.TextOut(m_nPlotRight - title.GetLength() * c, yi + oT, title);
  }
  m_rcLabelBand = RECT{m_rcClient.left, yi + oL, m_rcClient.right, yi + oL + h};
  const auto mark = [&](int x) {
    dc.MoveTo(x, yi);
    dc.LineTo(x, yi + t);
  };
  // Puts the axis pen back after the grid line, because the ticks drawn next rely on it.
  const auto grid = [&](int x) {
    if (!axis.m_bIsGrid) return;
    dc.SelectObject(&gridPen);
    dc.MoveTo(x, m_nPlotTop);
    dc.LineTo(x, m_nPlotBottom);
    dc.SelectObject(&axisPen);
  };
  const CAchsenScala& s = *axis.GetScala(0);
  if (!axis.m_bIsLog) {
    const double p = static_cast<double>(m_nPlotRight - m_nPlotLeft) / m;
    const double v = s.GetDiff() / m;
    const SHORT nDecimals = GetScaleDecimals(s.m_dScaleBotton, s.m_dScaleTop, pVariable, m);
    CString last;
    // Runs to m inclusive, as both ends of the range carry a mark. The subdivisions stop before
    // the last mark.
    for (int i = 0; i <= m; ++i) {
      const int xi = Trunc(m_nPlotLeft + i * p);
      grid(xi);
      const CString text = FormatScaleValue(converted(s.m_dScaleBotton + i * v), nDecimals, FALSE);
      // A label equal to the one before is left out. From 0 to 0.0001 in 10 divisions with 4
      // decimals, the first marks would all read 0.0000.
      if (text != last) {
        last = text;
        dc.TextOut(xi - 3 * c, yi + oL, text);
      }
      mark(xi);
      for (int j = 1; i < m && j < nDivCount; ++j) {
        const int xj = Trunc(xi + j * p / nDivCount);
        dc.MoveTo(xj, yi);
        dc.LineTo(xj, yi + t / 2);
      }
    }
  } else if (axis.m_nLogMainDiv > 0 && axis.m_dLogBotton > 0.0) {
    const int k = axis.m_nLogMainDiv;
    // On a logarithmic scale each main division is one decade, with the value growing tenfold from
    // mark to mark.
    const double p = static_cast<double>(m_nPlotRight - m_nPlotLeft) / k;
    for (int i = 0; i <= k; ++i) {
      const double value = converted(axis.m_dLogBotton * std::pow(10.0, i));
      CString text;
      if (pVariable == nullptr) {
        text = FormatScaleValue(value, 0, FALSE);
      } else {
        const int e = pVariable->GetDecimals();
        // A value too small for the variable's decimals would read as 0, so it is written as a
        // power of ten: with 2 decimals, 0.001 becomes 1.e-3.
        if (value < std::pow(10.0, -e) && value > 0.0)
          text.Format(u"1.e%d", static_cast<int>(std::floor(std::log10(value) + 0.5)));
        else
          text = FormatScaleValue(value, static_cast<SHORT>(e), FALSE);
      }
      const int xi = Trunc(m_nPlotLeft + i * p);
      dc.TextOut(xi - 3 * c, yi + oL, text);
      grid(xi);
      mark(xi);
      for (int j = 1; i < k && j < nDivCount; ++j) {
        // The subdivisions are even steps of value and thus uneven steps of pixels. With 5
        // subdivisions and a decade of 100 pixels, the first stands for a factor of 2 and lies
        // about 30 pixels along.
        const int xj = Trunc(xi + p * std::log10(10.0 / nDivCount * j));
        dc.MoveTo(xj, yi);
        dc.LineTo(xj, yi + t / 2);
      }
    }
  }
  dc.SelectObject(pOld);
}

// Draws one curve's value axis with its title, labels, ticks and grid. It needs m_dAxisY from the
// horizontal scale of the same pass, and leaves in the axis the offsets that DragValueAxis uses
// for its repaint.
void CEW_DiagramWnd::DrawValueScale(CDC& dc, CKurve& kurve) {
  CKanal* pKanal = kurve.GetKanal();
  const auto* pVariable = dynamic_cast<const CVariableRT*>(pKanal != nullptr ? pKanal->GetVariable() : nullptr);
  CYAchse* pAchse = kurve.GetYAchse();
  if (pVariable == nullptr || pAchse == nullptr) return;
  const CAchse* pTimeAxis = m_pDiagram->GetZeitAchse() != nullptr ? static_cast<const CAchse*>(m_pDiagram->GetZeitAchse())
                                                                  : m_pDiagram->GetXAchse();
  const int h = m_nTextHeight;
  const int F = pTimeAxis != nullptr && pTimeAxis->m_bIsTitelLeftBotton == 0 ? 1 : 0;
  // The height of the horizontal axis's label rows: two, or four when a comparison range is shown.
  // The zone lies above the axis or below it, depending on F. With a text height of 13, a tick
  // length of 6 and labels below row 250, it covers rows 250 to 282.
  int C = 2 * h + pAchse->m_nDivLen;
  if (m_pDiagram->GetZeitAchse() != nullptr && m_pDiagram->GetZeitAchse()->m_nOverlap != 0) C = 4 * h + pAchse->m_nDivLen;
  // Value labels and grid lines in this zone are left out, as they would run through the
  // horizontal axis's labels.
  const auto inZone = [&](double yRow) { return m_dAxisY - C * F <= yRow && yRow <= m_dAxisY + C * (1 - F); };
  CPen axisPen(PS_SOLID, 0, Rgb(pAchse->m_dwColor));
  CPen gridPen(PS_DASH, 0, Rgb(m_pDiagram->m_dwGridColor));
  CPen* pOld = dc.SelectObject(&axisPen);
  const double x = m_nPlotLeft + (m_nPlotRight - m_nPlotLeft) * pAchse->m_nFirstOrd / 100.0;
  m_dAxisX = x;
  const int xi = Trunc(x);
  dc.MoveTo(xi, m_nPlotTop);
  dc.LineTo(xi, m_nPlotBottom);
  dc.SetTextColor(Rgb(pAchse->m_dwColor));
  const CAchsenScala& s = *pAchse->GetScala(0);
  const int m = std::max(pAchse->m_nMainDiv, 1);
  const int nDivCount = std::max(pAchse->m_nDivCount, 1);
  const SHORT nDecimals = GetScaleDecimals(s.m_dScaleBotton, s.m_dScaleTop, pVariable, m);
  const CString top = FormatScaleValue(pVariable->ToSecondaryUnit(s.m_dScaleTop), nDecimals, pAchse->m_bIsExpScale);
  const CString bottom = FormatScaleValue(pVariable->ToSecondaryUnit(s.m_dScaleBotton), nDecimals, pAchse->m_bIsExpScale);
  // Only the labels at the two ends are measured, and the wider one sets the room for all.
  const int wL = std::max(dc.GetTextExtent(top).cx, dc.GetTextExtent(bottom).cx);
  CString title = pAchse->m_strTitel;
  if (const CString& unit = pVariable->GetUnitText(); !unit.IsEmpty()) title += u" [" + unit + u"]";
  const int wT = dc.GetTextExtent(title).cx;
  const bool bLeft = pAchse->m_bIsTitelLeftBotton == 0;
  const int t = bLeft ? -pAchse->m_nDivLen : pAchse->m_nDivLen;
  const int oL = bLeft ? -pAchse->m_nDivLen - 5 - wL : pAchse->m_nDivLen + 5;
  const int oT = bLeft ? -wT : 0;
  // How far the labels and the title reach to the left of the axis. With a tick length of 6,
  // labels 40 wide and a title 60 wide, the labels reach to -51 and the title to -60, so -60 is
  // kept.
  pAchse->m_nLeftOffset = bLeft ? std::min(oL, -wT) : 0;
  pAchse->m_nRightOffset = bLeft ? 0 : std::max(pAchse->m_nDivLen + 5, wT);
  dc.TextOut(xi + oT, m_nPlotTop - h - 1, title);
  const auto mark = [&](double yRow, bool bGrid) {
    const int yr = Trunc(yRow);
    if (bGrid && pAchse->m_bIsGrid && !inZone(yRow)) {
      dc.SelectObject(&gridPen);
      dc.MoveTo(m_nPlotLeft, yr);
      dc.LineTo(m_nPlotRight, yr);
      dc.SelectObject(&axisPen);
    }
    dc.MoveTo(xi, yr);
    dc.LineTo(xi + t, yr);
  };
  if (!pAchse->m_bIsLog) {
    const double p = static_cast<double>(m_nPlotBottom - m_nPlotTop) / m;
    const double v = s.GetDiff() / m;
    CString last;
    // Rows grow downwards, so the marks start with the top value and count down.
    for (int i = 0; i <= m; ++i) {
      const double yRow = m_nPlotTop + i * p;
      const CString text = FormatScaleValue(pVariable->ToSecondaryUnit(s.m_dScaleTop - i * v), nDecimals, pAchse->m_bIsExpScale);
      if (text != last) {
        // Remembered even if the label is then hidden by the zone, so the next mark is compared
        // with its direct neighbour.
        last = text;
        if (!inZone(yRow)) dc.TextOut(xi + oL, Trunc(yRow), text);
      }
      mark(yRow, true);
      for (int j = 1; i < m && j < nDivCount; ++j) {
        const int yj = Trunc(yRow + j * p / nDivCount);
        dc.MoveTo(xi, yj);
        dc.LineTo(xi + t / 2, yj);
      }
    }
  } else if (pAchse->m_nLogMainDiv > 0 && pAchse->m_dLogTop > 0.0) {
    const int k = pAchse->m_nLogMainDiv;
    const double p = static_cast<double>(m_nPlotBottom - m_nPlotTop) / k;
    const int e = pVariable->GetDecimals();
    for (int i = 0; i <= k; ++i) {
      // Each mark further down is a tenth of the one above, starting from the top of the
      // logarithmic range.
      const double value = pVariable->ToSecondaryUnit(pAchse->m_dLogTop / std::pow(10.0, i));
      CString text;
      if (value >= std::pow(10.0, -e) || pAchse->m_bIsExpScale)
        text = FormatScaleValue(value, static_cast<SHORT>(e), pAchse->m_bIsExpScale);
      else if (value > 0.0)
        text.Format(u"1.e%d", static_cast<int>(std::floor(std::log10(value) + 0.5)));
      const double yRow = m_nPlotTop + i * p;
      if (!inZone(yRow)) dc.TextOut(xi + oL, Trunc(yRow), text);
      mark(yRow, true);
      for (int j = 1; i < k && j < nDivCount; ++j) {
        // The subdivisions count up from the decade's lower end, while the row counts down from
        // its upper end, hence the 1 minus. With 5 subdivisions and 100 pixels, the factor 2 lies
        // about 70 pixels below the mark.
        const int yj = Trunc(yRow + p * (1 - std::log10(10.0 / nDivCount * j)));
        dc.MoveTo(xi, yj);
        dc.LineTo(xi + t / 2, yj);
      }
    }
  }
  dc.SelectObject(pOld);
}

// ---- zoom and paging ----

int CEW_DiagramWnd::LoadAndPrepare() {
  // An XY diagram's X range is a range of values: moving it loads nothing.
  if (!m_pDiagram->m_bXAxis && m_pTrend != nullptr && m_pTrend->LoadCurveData() == -1) return -1;
  // Comes after loading, so that the points are prepared from the data of the new range. If either
  // step fails, no repaint is requested.
  if (m_pDiagram->PrepKurven(m_rcCurves) == -1) return -1;
  if (GetSafeHwnd() != nullptr) InvalidateRect(&m_rcClient, FALSE);
  return 1;
}

// Moves the range by dPages times its width, backwards if negative: a width of 600 and -0.5 shift
// it by -300. Returns -1 on failure and -3 if paging forward has brought the end of the range up
// to the current time; the move stays in force then.
int CEW_DiagramWnd::Page(double dPages) {
  if (m_pDiagram == nullptr) return -1;
  CEW_TrendWnd::CBusyMark mark(m_pTrend);
  if (m_pDiagram->m_bXAxis) return PageX(dPages);
  if (m_pDiagram->GetZeitAchse() == nullptr) return -1;
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  const double w = axis.GetScala(0)->GetDiff() * dPages;
  // All scales move by the same amount, so a comparison range keeps its distance from scale 0.
  for (INT_PTR i = 0; i < axis.GetScalaCount(); ++i) {
    axis.GetScala(i)->m_dScaleTop += w;
    axis.GetScala(i)->m_dScaleBotton += w;
  }
  axis.AdjustZoom();
  m_pDiagram->m_dwMemoryCounter = 0;
  if (LoadAndPrepare() == -1) return -1;
  if (dPages > 0 && axis.GetScala(0)->m_dScaleTop >= static_cast<double>(CTime::GetCurrentTime().GetTime())) return -3;
  return 1;
}

// Of dPages only the sign and whether its size is below 1 matter: a part page moves by a quarter
// of the range, rounded down, and anything else by the full range. A range of 100 moves by 25 or
// 100.
int CEW_DiagramWnd::PageX(double dPages) {
  CXAchse* pX = m_pDiagram->GetXAchse();
  if (pX == nullptr) return -1;
  CAchsenScala& s0 = *pX->GetScala(0);
  double w = s0.GetDiff();
  if (std::fabs(dPages) < 1.0) w = std::floor(w / 4.0);
  // Paging back stops at 0.
  if (dPages < 0 && w > s0.m_dScaleBotton) w = s0.m_dScaleBotton;
  if (dPages < 0) w = -w;
  s0.m_dScaleBotton += w;
  s0.m_dScaleTop += w;
  if (LoadAndPrepare() == -1) return -1;
  const CKanal* pKanal = pX->GetXKanal();
  if (pKanal == nullptr) return 1;
  // The -3 tells that the range now goes beyond the channel's limits. The move has already been
  // made and prepared by then.
  if (dPages > 0 && (pX->m_bIsLog ? pX->m_dLogTop : s0.m_dScaleTop) > pKanal->m_dVarMaxValue) return -3;
  if (dPages < 0 && (pX->m_bIsLog ? pX->m_dLogBotton : s0.m_dScaleBotton) < pKanal->m_dVarMinValue) return -3;
  return 1;
}

// Undoes one zoom on the horizontal axis and on every value axis. The loop goes on after an axis
// with nothing to undo, so that all axes step back together; the result is then 0 instead of 1.
int CEW_DiagramWnd::ZoomBack() {
  CAchse* pAxis = HorizontalAxis();
  if (pAxis == nullptr) return -1;
  CEW_TrendWnd::CBusyMark mark(m_pTrend);
  int r = pAxis->PopZoom() ? 1 : 0;
  for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i)
    if (CYAchse* pAchse = pKurve->GetYAchse(); pAchse != nullptr && !pAchse->PopZoom()) r = 0;
  if (LoadAndPrepare() == -1) return -1;
  return r;
}

// Sets all axes back to their home ranges and division counts. Loading and range setting come
// before PrepKurven, which needs the final ranges.
int CEW_DiagramWnd::ResetZoom() {
  if (m_pDiagram == nullptr) return -1;
  CEW_TrendWnd::CBusyMark mark(m_pTrend);
  m_pDiagram->m_dwMemoryCounter = 0;
  if (m_pDiagram->m_bXAxis) {
    CXAchse* pX = m_pDiagram->GetXAchse();
    if (pX == nullptr) return -1;
    CAchsenScala& s0 = *pX->GetScala(0);
    s0.m_dScaleBotton = s0.m_dHomeBottom;
    s0.m_dScaleTop = s0.m_dHomeTop;
    pX->m_nMainDiv = pX->m_nOldMainDiv;
    // Follows the reset of the ends, as the logarithmic range has to be worked out anew for them.
    if (pX->m_bIsLog) pX->CalcLogRange();
    if (CEW_TrendWnd::LoadXData() == -1) return -1;
  } else {
    CZeitAchse* pAxis = m_pDiagram->GetZeitAchse();
    if (pAxis == nullptr || m_pTrend == nullptr) return -1;
    for (INT_PTR i = 0; i < pAxis->GetScalaCount(); ++i) {
      CAchsenScala& s = *pAxis->GetScala(i);
      s.m_dScaleBotton = s.m_dHomeBottom;
      s.m_dScaleTop = s.m_dHomeTop;
    }
    if (m_pTrend->SetTimeRange(TRUE) == -1) return -1;
    CAchsenScala& s0 = *pAxis->GetScala(0);
    // The range that SetTimeRange leaves becomes the new home range, so these lines must come
    // after that call.
    s0.m_dHomeBottom = s0.m_dScaleBotton;
    s0.m_dHomeTop = s0.m_dScaleTop;
    pAxis->m_nOldMainDiv = pAxis->m_nMainDiv;
  }
  for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i) {
    CYAchse* pAchse = pKurve->GetYAchse();
    if (pAchse == nullptr) continue;
    CAchsenScala& s = *pAchse->GetScala(0);
    s.m_dScaleBotton = s.m_dHomeBottom;
    s.m_dScaleTop = s.m_dHomeTop;
    pAchse->m_nMainDiv = pAchse->m_nOldMainDiv;
    if (pKurve->m_bIsShow && pAchse->m_bIsLog) pAchse->CalcLogRange();
  }
  if (m_pDiagram->PrepKurven(m_rcCurves) == -1) return -1;
  if (GetSafeHwnd() != nullptr) Invalidate(FALSE);
  return 1;
}

// Halves the horizontal range. A time axis keeps its end and an X axis its start: a time range of
// 600 keeps its last 300, and X from 0 to 101 becomes 0 to 51. This method neither pushes a zoom
// step nor requests a repaint.
BOOL CEW_DiagramWnd::ZoomIn() {
  if (m_pDiagram == nullptr) return FALSE;
  if (m_pDiagram->m_bXAxis) {
    CXAchse* pX = m_pDiagram->GetXAchse();
    if (pX == nullptr) return FALSE;
    const double w = std::floor(pX->GetScala(0)->GetDiff() / 2.0);
    // As the half is rounded down, an X range narrower than 2 is refused here.
    if (w < 0.01) return FALSE;
    pX->GetScala(0)->m_dScaleTop -= w;
    return m_pDiagram->PrepKurven(m_rcCurves) != -1;
  }
  if (m_pDiagram->GetZeitAchse() == nullptr) return FALSE;
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  const double w = axis.GetScala(0)->GetDiff() / 2.0;
  if (w < 0.01) return FALSE;
  for (INT_PTR i = 0; i < axis.GetScalaCount(); ++i) axis.GetScala(i)->m_dScaleBotton += w;
  return m_pDiagram->PrepKurven(m_rcCurves) != -1;
}

// Doubles the horizontal range on the side that ZoomIn cuts: an X range of 0 to 50 becomes 0 to
// 100, while a time range gets an earlier start.
BOOL CEW_DiagramWnd::ZoomOut() {
  if (m_pDiagram == nullptr) return FALSE;
  if (m_pDiagram->m_bXAxis) {
    CXAchse* pX = m_pDiagram->GetXAchse();
    if (pX == nullptr) return FALSE;
    pX->GetScala(0)->m_dScaleTop += pX->GetScala(0)->GetDiff();
    return m_pDiagram->PrepKurven(m_rcCurves) != -1;
  }
  if (m_pDiagram->GetZeitAchse() == nullptr) return FALSE;
  CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
  const double w = axis.GetScala(0)->GetDiff();
  // All scales are checked before one is changed, so a refusal leaves them as they were. A start
  // before time 0 is not allowed.
  for (INT_PTR i = 0; i < axis.GetScalaCount(); ++i)
    if (axis.GetScala(i)->m_dScaleBotton - w < 0.0) return FALSE;
  for (INT_PTR i = 0; i < axis.GetScalaCount(); ++i) axis.GetScala(i)->m_dScaleBotton -= w;
  return m_pDiagram->PrepKurven(m_rcCurves) != -1;
}

namespace {

// The logarithmic range from the new ends of scale 0.
void LogRangeFrom(CAchse& axis, double nb, double nt) {
  // Rounds the range to whole decades. The ends 10 and 1000 give exponents 1 and 3, thus a range
  // from 1 to 1000 with 3 divisions. nt must be above 0; both callers pass powers of ten.
  const int cT = static_cast<int>(std::ceil(std::log10(nt)));
  axis.m_dLogTop = std::pow(10.0, cT);
  if (nb > 0) {
    const int cB = static_cast<int>(std::ceil(std::log10(nb)));
    axis.m_dLogBotton = std::pow(10.0, cB) / 10.0;
    axis.m_nLogMainDiv = cT - cB + 1;
  } else {
    // Without a positive lower end the range becomes symmetric around 1: a top of 1000 gives 0.001
    // to 1000 in 6 decades.
    axis.m_dLogBotton = 1.0 / axis.m_dLogTop;
    axis.m_nLogMainDiv = 2 * cT;
  }
}

// The offsets lo and hi of a linear range rounded to its division step: hi up to the next
// step (down one when it lies on 0), lo down one step below the step it reaches (0 at 0).
bool RoundToSteps(CAchse& axis, double dSpan, double& lo, double& hi) {
  double w = dSpan;
  // An empty span falls back on the last one used, so that the step does not become 0.
  if (w <= 0) w = axis.m_dOldDiff;
  axis.m_dOldDiff = w;
  const double step = w / std::max(axis.m_nMainDiv, 1);
  // Written as a negation so that NaN is refused too. The caller then leaves the range unchanged.
  if (!(step > 0.0) || !std::isfinite(step)) return false;
  // With a span of 100 and 10 divisions the step is 10: offsets of 23 and 57 become 20 and 60. A
  // lower offset of exactly 20 becomes 10.
  const double u = hi / step, v = lo / step;
  hi = u == 0 ? (std::ceil(u) - 1) * step : std::ceil(u) * step;
  lo = v != 0 ? (std::ceil(v) - 1) * step : 0;
  return true;
}

}  // namespace

void CEW_DiagramWnd::ZoomXAxis(CXAchse& axis, const RECT& band) {
  // Saves the current state before a value changes, which is what ZoomBack returns to.
  axis.PushZoom();
  CAchsenScala& s0 = *axis.GetScala(0);
  const double W = m_nPlotRight - m_nPlotLeft;
  if (!axis.m_bIsLog) {
    const double b0 = s0.m_dScaleBotton, t0 = s0.m_dScaleTop;
    // Turns the band's pixel edges into offsets from the start of the range. In a plot of 50 to
    // 450 with a range of 0 to 100, a band from 142 to 278 gives 23 and 57. The caller makes sure
    // that the plot width is not 0.
    double lo = (t0 - b0) * (band.left - m_nPlotLeft) / W;
    double hi = (t0 - b0) * (band.right - m_nPlotLeft) / W;
    if (!RoundToSteps(axis, t0 - b0, lo, hi)) return;
    s0.m_dScaleBotton = b0 + lo;
    s0.m_dScaleTop = b0 + hi;
    if (axis.m_bIsAutoScale) axis.AutoScale();
    return;
  }
  if (!(axis.m_dLogBotton > 0.0) || !(axis.m_dLogTop > 0.0)) return;
  const double lb = std::log10(axis.m_dLogBotton), lt = std::log10(axis.m_dLogTop);
  // On a logarithmic axis the band's ends are cut to whole decades, measured along the exponents.
  const double nb = std::pow(10.0, std::trunc(lb + (lt - lb) * (band.left - m_nPlotLeft) / W));
  double nt = std::pow(10.0, std::trunc(lb + (lt - lb) * (band.right - m_nPlotLeft) / W));
  // Both ends can fall in the same decade. From 1 to 1000, band ends at 40 and 50 percent give
  // exponents 1.2 and 1.5, so both become 10 and the upper one is raised to 100.
  if (nt == nb) nt *= 10.0;
  s0.m_dScaleBotton = nb;
  s0.m_dScaleTop = nt;
  LogRangeFrom(axis, nb, nt);
}

void CEW_DiagramWnd::ZoomValueAxis(CYAchse& axis, const RECT& band) {
  axis.PushZoom();
  CAchsenScala& s0 = *axis.GetScala(0);
  const double H = m_nPlotBottom - m_nPlotTop;
  if (!axis.m_bIsLog) {
    const double b0 = s0.m_dScaleBotton, t0 = s0.m_dScaleTop;
    // Rows grow downwards while values grow upwards, so the offsets are measured from the plot's
    // lower edge and the band's top gives the upper end.
    double top = (t0 - b0) * (m_nPlotBottom - band.top) / H;
    double bottom = (t0 - b0) * (m_nPlotBottom - band.bottom) / H;
    if (!RoundToSteps(axis, t0 - b0, bottom, top)) return;
    const int m = std::max(axis.m_nMainDiv, 1);
    const CKanal* pKanal = axis.GetKanal();
    const auto* pVariable = dynamic_cast<const CVariableRT*>(pKanal != nullptr ? pKanal->GetVariable() : nullptr);
    // The division step is passed through FunktionStellen with the decimals the scale will show,
    // and the upper end is then rebuilt from the result. If that gives 0, the upper end stays as
    // it was.
    const double n = FunktionStellen((top - bottom) / m, GetScaleDecimals(bottom, top, pVariable, m));
    if (n > 0) top = bottom + n * m;
    s0.m_dScaleBotton = b0 + bottom;
    s0.m_dScaleTop = b0 + top;
    if (axis.m_bIsAutoScale) axis.AutoScale();
    return;
  }
  if (!(axis.m_dLogBotton > 0.0) || !(axis.m_dLogTop > 0.0)) return;
  const double lb = std::log10(axis.m_dLogBotton), lt = std::log10(axis.m_dLogTop);
  double nt = std::pow(10.0, std::trunc(lb + (lt - lb) * (m_nPlotBottom - band.top) / H));
  const double nb = std::pow(10.0, std::trunc(lb + (lt - lb) * (m_nPlotBottom - band.bottom) / H));
  if (nt == nb) nt *= 10.0;
  s0.m_dScaleTop = nt;
  s0.m_dScaleBotton = nb;
  LogRangeFrom(axis, nb, nt);
}

// The tests come before any change, so a band that misses the plot leaves no zoom step behind. The
// data is not loaded again; only the points are prepared for the new ranges.
BOOL CEW_DiagramWnd::ZoomToRect(const RECT& rcBand) {
  if (m_pDiagram == nullptr || HorizontalAxis() == nullptr || !BandMeetsArea(rcBand)) return FALSE;
  CRect band(rcBand);
  band.NormalizeRect();
  // Limits the band to the plot, so that a zoom never reaches beyond the ranges now shown before
  // they are rounded to steps.
  band.top = std::max<LONG>(band.top, m_nPlotTop);
  band.left = std::max<LONG>(band.left, m_nPlotLeft);
  band.bottom = std::min<LONG>(band.bottom, m_nPlotBottom);
  band.right = std::min<LONG>(band.right, m_nPlotRight);
  if (m_pDiagram->m_bXAxis) {
    if (m_nPlotRight != m_nPlotLeft) ZoomXAxis(*m_pDiagram->GetXAchse(), band);
  } else {
    CZeitAchse& axis = *m_pDiagram->GetZeitAchse();
    axis.PushZoom();
    // Read before the loop, because zooming scale 0 changes its width and the other scales need
    // the old one.
    const double s0 = axis.GetScala(0)->GetDiff();
    for (INT_PTR i = 0; i < axis.GetScalaCount(); ++i) axis.GetScala(i)->ZoomRect(band, m_nPlotLeft, m_nPlotRight, s0);
  }
  // Guards the division by the plot height. Hidden curves are zoomed as well, which keeps their
  // axes in step with the shown ones for ZoomBack.
  if (m_nPlotBottom != m_nPlotTop)
    for (INT_PTR i = 0; CKurve* pKurve = m_pDiagram->GetKurve(i); ++i)
      if (pKurve->GetYAchse() != nullptr) ZoomValueAxis(*pKurve->GetYAchse(), band);
  return m_pDiagram->PrepKurven(m_rcCurves) != -1;
}

// ---- the rubber band ----

BOOL CEW_DiagramWnd::BandMeetsArea(const RECT& rcBand) const {
  CRect band(rcBand);
  // A band dragged upwards or to the left has swapped edges and would not intersect anything. A
  // band without width or height counts as a miss, so a mere click does not zoom.
  band.NormalizeRect();
  CRect meet;
  return meet.IntersectRect(&band, &m_rcArea);
}

void CEW_DiagramWnd::ClampToPlot(POINT& point) const {
  point.y = std::max<LONG>(point.y, m_nPlotTop);
  point.x = std::max<LONG>(point.x, m_nPlotLeft);
  point.y = std::min<LONG>(point.y, m_nPlotBottom);
  point.x = std::min<LONG>(point.x, m_nPlotRight);
}

CRect CEW_DiagramWnd::RubberBand() const {
  CRect band(m_ptBandStart.x, m_ptBandStart.y, m_ptBandEnd.x, m_ptBandEnd.y);
  band.NormalizeRect();
  return band;
}

void CEW_DiagramWnd::DrawRubberBand() {
  // Drawn by inversion: drawing it again removes it.
  CClientDC dc(this);
  // To remove the drawn band, both corner points must still be the same as when it was drawn.
  const CRect band = RubberBand();
  dc.DrawFocusRect(&band);
}

BOOL CEW_DiagramWnd::ZoomByBand() {
  // Matches the PauseRefresh of the button press and therefore runs before each of the early
  // returns.
  if (m_pTrend != nullptr) m_pTrend->ResumeRefresh();
  // A release while the trend window works zooms nothing.
  if (m_pTrend != nullptr && m_pTrend->IsBusy()) {
    if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
    m_bZoomMode = FALSE;
    return FALSE;
  }
  DrawRubberBand();
  // The band was drawn on screen until the line above, so it is removed before the zoom changes
  // the picture.
  const CRect band = RubberBand();
  if (!BandMeetsArea(band)) {
    // A band outside the plot ends zoom mode but still counts as handled, so the release goes on
    // to the base class.
    m_bZoomMode = FALSE;
    return TRUE;
  }
  if (m_pTrend != nullptr) m_pTrend->BeginBandZoom();
  UseCursor(IDC_WAIT);
  // Curves that cannot be prepared leave the window busy, locked and in zoom mode.
  if (!ZoomToRect(band)) return FALSE;
  UseCursor(IDC_ARROW);
  if (GetSafeHwnd() != nullptr) Invalidate(TRUE);
  m_bZoomMode = FALSE;
  if (m_pTrend != nullptr) m_pTrend->EndBandZoom();
  return TRUE;
}

// ---- axis dragging ----

void CEW_DiagramWnd::UseCursor(LPCTSTR pszCursor) {
  // Shown at once, and again by every WM_SETCURSOR that the trend window leaves to this one.
  m_hCursor = ::LoadCursor(nullptr, pszCursor);
  ::SetCursor(m_hCursor);
}

BOOL CEW_DiagramWnd::OnSetCursor(CWnd*, UINT, UINT) {
  // Default lets the parent window choose the cursor first. If it does not, the stored one is set
  // again, since Windows asks anew on mouse moves.
  if (!static_cast<BOOL>(Default())) ::SetCursor(m_hCursor);
  return TRUE;
}

INT_PTR CEW_DiagramWnd::CurveCount() const {
  return m_pDiagram != nullptr && m_pDiagram->GetKurven() != nullptr ? m_pDiagram->GetKurven()->GetCount() : 0;
}

// The axis that paging and zooming work on. It may be null, and the callers check for that.
CAchse* CEW_DiagramWnd::HorizontalAxis() const {
  if (m_pDiagram == nullptr) return nullptr;
  if (m_pDiagram->m_bXAxis) return m_pDiagram->GetXAchse();
  return m_pDiagram->GetZeitAchse();
}

BOOL CEW_DiagramWnd::HitsTimeAxis(const POINT& point) const {
  const CAchse* pAxis = HorizontalAxis();
  if (pAxis == nullptr) return FALSE;
  // The same percentage as in drawing, with two pixels of tolerance on either side. The x position
  // is not tested, so the axis can be gripped across the whole width of the window.
  const int y = m_nPlotBottom - ((m_nPlotBottom - m_nPlotTop) * pAxis->m_nFirstOrd) / 100;
  return point.y >= y - 2 && point.y <= y + 2;
}

BOOL CEW_DiagramWnd::HitsValueAxis(const CKurve& kurve, const POINT& point) const {
  const CYAchse* pAxis = kurve.GetYAchse();
  // An axis that is not drawn cannot be gripped.
  if (pAxis == nullptr || !kurve.m_bIsShow || !kurve.m_bHasYAxis) return FALSE;
  const int x = m_nPlotLeft + ((m_nPlotRight - m_nPlotLeft) * pAxis->m_nFirstOrd) / 100;
  return point.x >= x - 2 && point.x <= x + 2;
}

void CEW_DiagramWnd::DragTimeAxis(const CPoint& point) {
  CAchse* pAxis = HorizontalAxis();
  if (pAxis == nullptr || m_nPlotBottom == m_nPlotTop) return;
  // The reverse of the drawing formula: in a plot of 100 to 300, row 250 gives 25 percent. The
  // check above keeps a plot without height from dividing by 0.
  pAxis->m_nFirstOrd = ((m_nPlotBottom - point.y) * 100) / (m_nPlotBottom - m_nPlotTop);
  // The way since the last step widens the repainted strip, so that the axis is also wiped from
  // its old place. m_ptLastMouse may therefore be updated only after this.
  const int d = std::abs(m_ptLastMouse.y - point.y);
  const int h = m_nTextHeight;
  // An X axis has its labels on one side and its title on the other, so both sides need room.
  int nAbove = 2 * h, nBelow = 2 * h;
  if (const CZeitAchse* pZeit = m_pDiagram->m_bXAxis ? nullptr : m_pDiagram->GetZeitAchse()) {
    // The labels lie on one side of the axis; overlap adds two further label rows.
    const int nRows = pZeit->m_nOverlap != 0 ? 9 : 3;
    nAbove = pZeit->m_bIsTitelLeftBotton == 0 ? nRows * h : 0;
    nBelow = pZeit->m_bIsTitelLeftBotton == 1 ? nRows * h : 0;
  }
  const RECT rows{m_rcClient.left, std::max<int>(m_rcClient.top, point.y - d - 10 - nAbove), m_rcClient.right,
                  std::min<int>(m_rcClient.bottom, point.y + d + 10 + nBelow)};
  if (GetSafeHwnd() != nullptr) InvalidateRect(&rows, TRUE);
  m_ptLastMouse = point;
  UseCursor(IDC_SIZENS);
}

void CEW_DiagramWnd::DragValueAxis(const CPoint& point) {
  CYAchse* pAxis = m_pDragged != nullptr ? m_pDragged->GetYAchse() : nullptr;
  if (pAxis == nullptr || m_nPlotRight == m_nPlotLeft) return;
  pAxis->m_nFirstOrd = ((point.x - m_nPlotLeft) * 100) / (m_nPlotRight - m_nPlotLeft);
  const int d = std::abs(m_ptLastMouse.x - point.x) + 20;
  // Reaches from the leftmost to the rightmost text of the axis, as measured when it was last
  // drawn, and further by the way moved plus 20 pixels.
  const RECT columns{std::max<int>(m_rcClient.left, point.x + pAxis->m_nLeftOffset - d), m_rcClient.top,
                     std::min<int>(m_rcClient.right, point.x + pAxis->m_nRightOffset + d), m_rcClient.bottom};
  if (GetSafeHwnd() != nullptr) InvalidateRect(&columns, TRUE);
  m_ptLastMouse = point;
  UseCursor(IDC_SIZEWE);
}

// Starts a drag of an axis or, in zoom mode, a rubber band. The time axis is tested first and wins
// where it crosses a value axis.
void CEW_DiagramWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_pDiagram == nullptr) return;
  if (!m_bCapture) {
    m_bCapture = TRUE;
    // With the capture, moves and the release still arrive when the pointer leaves the window.
    SetCapture();
  }
  // The drag's first step repaints from where the press took the axis.
  m_ptLastMouse = point;
  if (!m_bZoomMode) {
    if (HitsTimeAxis(point)) {
      m_bDragTime = TRUE;
      UseCursor(IDC_SIZENS);
      CWnd::OnLButtonDown(nFlags, point);
      return;
    }
    m_bDragTime = FALSE;
    // Searches from the last curve backwards, because the last scale is drawn on top and is the
    // one the user sees where axes coincide.
    for (INT_PTR i = CurveCount() - 1; i >= 0; --i) {
      CKurve* pKurve = m_pDiagram->GetKurve(i);
      if (pKurve == nullptr || !HitsValueAxis(*pKurve, point)) continue;
      m_pDragged = pKurve;
      m_bDragValue = TRUE;
      UseCursor(IDC_SIZEWE);
      break;
    }
  } else {
    if (m_pTrend != nullptr) m_pTrend->PauseRefresh();
    POINT at = point;
    ClampToPlot(at);
    // Start and end are the same at first. The band is drawn even so, because each move begins by
    // drawing the old band again to remove it.
    m_ptBandStart = m_ptBandEnd = at;
    DrawRubberBand();
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CEW_DiagramWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pDiagram == nullptr || (m_pTrend != nullptr && m_pTrend->IsBusy())) return;
  // The comparison is exact: with Ctrl or Shift held as well, the move does not count as a drag.
  if (!m_bZoomMode && nFlags == MK_LBUTTON) {
    // Only movement across the axis matters: rows for the time axis, columns for a value axis.
    // Other moves return early and save a repaint.
    const bool bSame = m_bDragTime ? point.y == m_ptLastMouse.y : m_bDragValue && point.x == m_ptLastMouse.x;
    if (bSame) return;
    if (m_bDragTime)
      DragTimeAxis(point);
    else if (m_bDragValue)
      DragValueAxis(point);
  } else if (!m_bZoomMode) {
    LPCTSTR pszCursor = HitsTimeAxis(point) ? IDC_SIZENS : IDC_ARROW;
    for (INT_PTR i = 0; pszCursor == IDC_ARROW && i < CurveCount(); ++i)
      if (const CKurve* pKurve = m_pDiagram->GetKurve(i); pKurve != nullptr && HitsValueAxis(*pKurve, point))
        pszCursor = IDC_SIZEWE;
    UseCursor(pszCursor);
  } else if (nFlags == MK_LBUTTON) {
    // The old band must be removed before its end point changes, and the new one is drawn
    // afterwards.
    DrawRubberBand();
    POINT at = point;
    ClampToPlot(at);
    m_ptBandEnd = at;
    DrawRubberBand();
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CEW_DiagramWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  CEW_TrendWnd::CBusyMark mark(m_pTrend);
  if (m_pDiagram == nullptr) return;
  if (m_bCapture) {
    m_bCapture = FALSE;
    ReleaseCapture();
  }
  if (!m_bZoomMode) {
    // m_pDragged keeps its curve, but without this flag no move uses it.
    m_bDragValue = FALSE;
    m_bDragTime = FALSE;
  } else if (!ZoomByBand()) {
    // When ZoomByBand reports failure, the release is not passed on to the base class.
    return;
  }
  CWnd::OnLButtonUp(nFlags, point);
}
