/*
 * Draws vector shapes with GDI: lines, polygons, rectangles, ellipses, quarter bends and pipes. A
 * plain shape creates its pen and brush and hands them to a PaintScope, which selects them and
 * deletes them at the end. Shaded shapes first compute a list of colours and then draw
 * neighbouring or nested strokes, replacing the scope's pen for each one. Lines in two colours go
 * to CDashedLine instead.
 */
#include "vynor/Dynele32/VectPaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "qvtools/W.h"
#include "vynor/Dynele32/DashedLine.h"
#include "vynor/MainFrame/ArcDraw.h"
#include "vynor/MainFrame/QV_Palette.h"

namespace {

// Selects a pen and a brush of one call with a transparent background; gives back the
// context's pen, brush and background mode and deletes what it made.
class PaintScope {
 public:
  // Takes over both handles. A null handle selects the stock null pen or null brush, so that part
  // of the shape is not drawn.
  PaintScope(CDC* pDC, HPEN hPen, HBRUSH hBrush) : m_pDC(pDC), m_hPen(hPen), m_hBrush(hBrush) {
    m_hOldPen = ::SelectObject(pDC->m_hDC, hPen != nullptr ? static_cast<HGDIOBJ>(hPen) : ::GetStockObject(NULL_PEN));
    m_hOldBrush =
        ::SelectObject(pDC->m_hDC, hBrush != nullptr ? static_cast<HGDIOBJ>(hBrush) : ::GetStockObject(NULL_BRUSH));
    m_nOldMode = pDC->SetBkMode(TRANSPARENT);
  }
  ~PaintScope() {
    // Everything old is selected again before the deletes, because GDI does not delete an object
    // that is selected in a context.
    m_pDC->SetBkMode(m_nOldMode);
    ::SelectObject(m_pDC->m_hDC, m_hOldPen);
    ::SelectObject(m_pDC->m_hDC, m_hOldBrush);
    if (m_hPen != nullptr) ::DeleteObject(m_hPen);
    if (m_hBrush != nullptr) ::DeleteObject(m_hBrush);
  }
  // A copy would restore the context and delete the same handles a second time.
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  // Replaces the pen of the scope by a new one, deleting the previous one.
  void SetPen(HPEN hPen) {
    ::SelectObject(m_pDC->m_hDC, hPen);
    // The new pen is already selected, so the previous one is free to be deleted.
    if (m_hPen != nullptr) ::DeleteObject(m_hPen);
    m_hPen = hPen;
  }

 private:
  CDC* m_pDC;
  HPEN m_hPen;
  HBRUSH m_hBrush;
  HGDIOBJ m_hOldPen;
  HGDIOBJ m_hOldBrush;
  int m_nOldMode;
};

CRect Prepared(CRect rect, bool bEnlarge) {
  rect.NormalizeRect();
  if (bEnlarge) {
    // GDI leaves out the right and bottom edge of a shape, so one pixel is added. Corners (10,10)
    // and (5,20) become (5,10) to (11,21).
    ++rect.right;
    ++rect.bottom;
  }
  return rect;
}

// A luminance of a ramp as the colour conversion takes it: saturated to 16 bits, NaN as 0.
WORD Luminance(double dLum) {
  // Written as a negation because every comparison with NaN is false; NaN thus ends up here too.
  if (!(dLum > 0.0)) return 0;
  // Converting a double outside the range of WORD is undefined, hence the test before the cast.
  return dLum >= 65535.0 ? 0xFFFF : static_cast<WORD>(dLum);
}

// A count of ramp steps, truncated; no more than the ramp holds, either way.
int RampSteps(double dSteps) {
  // clamp would pass NaN through, and converting NaN to int is undefined.
  if (std::isnan(dSteps)) return 0;
  return static_cast<int>(std::clamp(dSteps, -1.0 * VECT_SHADE_COLORS, 1.0 * VECT_SHADE_COLORS));
}

// The shading ramp: luminances from the start up to the peak over up steps, then down over
// down steps, in the fill colour's hue and saturation.
std::vector<COLORREF> ShadeRamp(COLORREF fillColor, double dLines, int nPeak, int nStartLum, int nPeakLum) {
  WORD wHue = 0, wLum = 0, wSat = 0;
  RGBtoHLS(fillColor, wHue, wLum, wSat);
  // nPeak is the peak's place in tenths of the ramp, dLines a tenth of its length. With dLines 5
  // and nPeak 4 there are 20 steps up and 30 down; from luminance 60 to 200 each step up adds 7.
  const double dUp = nPeak * dLines, dDown = (10 - nPeak) * dLines;
  const double dRise = static_cast<double>(nPeakLum) - nStartLum;
  // The fixed step avoids a division by zero when a side has no steps, as with nPeak 0 or 10.
  const double dStepUp = IsDoubleEqual(dUp, 0.0) ? 1000.0 : dRise / dUp;
  const double dStepDown = IsDoubleEqual(dDown, 0.0) ? 1000.0 : dRise / dDown;
  std::vector<COLORREF> colors;
  auto add = [&](double dLum) {
    // Colours beyond VECT_SHADE_COLORS are dropped, so callers must check the size before they
    // index.
    if (colors.size() < VECT_SHADE_COLORS) colors.push_back(HLStoRGB(wHue, Luminance(dLum), wSat));
  };
  const int nUp = RampSteps(dUp);
  const int nExtra = nUp == 0 ? 1 : 0;
  double dLum = nStartLum;
  // Both ends are included: 20 steps give 21 colours. The way down starts at the peak again, so
  // the peak colour comes twice.
  for (int i = 0; nUp > 0 && i <= nUp; ++i, dLum += dStepUp) add(dLum);
  dLum = nPeakLum;
  // A ramp without a way up gets one more colour here.
  for (int i = 0; i <= RampSteps(dDown) + nExtra; ++i, dLum -= dStepDown) add(dLum);
  return colors;
}

void DrawTwoColorPolyline(CDC* pDC, const POINT* pPoints, int nCount, COLORREF color, COLORREF color2, int nWidth,
                          int nDash) {
  CDashedLine line(pDC, color, color2, nWidth, {nDash, nDash, nDash, nDash});
  line.Polyline(pPoints, nCount);
}

// The dash is at least 15 long and grows with the pen from width 6 on, where it is 18.
int TwoColorDash(int nWidth) { return nWidth < 5 ? 15 : 3 * nWidth; }

// Mixes each channel on its own: t = 1 gives the edge colour, t = 0 the centre. Edge 200, centre
// 100 and t = 0.25 give 125.
COLORREF RingColor(COLORREF edge, COLORREF centre, double t) {
  auto channel = [t](int e, int c) { return static_cast<BYTE>(std::clamp(static_cast<int>(c + (e - c) * t), 0, 255)); };
  return RGB(channel(GetRValue(edge), GetRValue(centre)), channel(GetGValue(edge), GetGValue(centre)),
             channel(GetBValue(edge), GetBValue(centre)));
}

}  // namespace

// Null stands for "no line", which PaintScope turns into the null pen. GDI shows PS_DASH as dashes
// only up to width 1; wider pens come out solid.
HPEN CreateLinePen(BYTE byLineStyle, int nWidth, COLORREF color) {
  if (byLineStyle == VECT_LINE_NONE) return nullptr;
  return ::CreatePen(byLineStyle == VECT_LINE_DASHED ? PS_DASH : PS_SOLID, nWidth, color);
}

HBRUSH CreateFillBrush(BYTE byFillStyle, COLORREF color) {
  // The stock brush may be passed on to PaintScope as well, since DeleteObject does no harm to
  // stock objects.
  return byFillStyle == VECT_FILL_SOLID ? ::CreateSolidBrush(color) : static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
}

HBRUSH CreateBrushFromLogBrush(const LOGBRUSH& brush) {
  if (brush.lbStyle == BS_SOLID) return ::CreateSolidBrush(brush.lbColor);
  if (brush.lbStyle == BS_NULL) return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  // For a packed DIB pattern lbColor tells how its colour table is read; 0 is DIB_RGB_COLORS.
  // Other uses and other styles give null.
  if (brush.lbStyle == BS_DIBPATTERNPT && brush.lbColor == 0) return ::CreateBrushIndirect(&brush);
  return nullptr;
}

void DrawVectLine(CDC* pDC, int x1, int y1, int x2, int y2, BOOL bTwoColors, COLORREF color, BYTE byLineStyle,
                  int nWidth, COLORREF color2) {
  const POINT points[2] = {{x1, y1}, {x2, y2}};
  DrawVectPolyline(pDC, points, 2, bTwoColors, color, byLineStyle, nWidth, color2);
}

void DrawVectPolyline(CDC* pDC, const POINT* pPoints, int nCount, BOOL bTwoColors, COLORREF color, BYTE byLineStyle,
                      int nWidth, COLORREF color2) {
  if (nCount <= 0) return;
  if (bTwoColors) {
    // In two colours byLineStyle plays no part; the dashes depend on the width alone.
    DrawTwoColorPolyline(pDC, pPoints, nCount, color, color2, nWidth, TwoColorDash(nWidth));
    return;
  }
  PaintScope scope(pDC, CreateLinePen(byLineStyle, nWidth, color), nullptr);
  if (byLineStyle == VECT_LINE_NONE) return;
  pDC->MoveTo(pPoints[0]);
  // A single point leads to no LineTo and so draws nothing.
  for (int i = 1; i < nCount; ++i) pDC->LineTo(pPoints[i]);
}

void DrawVectPolygon(CDC* pDC, const POINT* pPoints, int nCount, COLORREF lineColor, BYTE byLineStyle, int nWidth,
                     COLORREF fillColor, BYTE byFillStyle) {
  PaintScope scope(pDC, CreateLinePen(byLineStyle, nWidth, lineColor), CreateFillBrush(byFillStyle, fillColor));
  ::Polygon(pDC->m_hDC, pPoints, nCount);
}

void DrawVectRoundRect(CDC* pDC, CRect rect, COLORREF lineColor, BYTE byLineStyle, int nWidth, COLORREF fillColor,
                       BYTE byFillStyle, CSize corner) {
  const CRect r = Prepared(rect, true);
  PaintScope scope(pDC, CreateLinePen(byLineStyle, nWidth, lineColor), CreateFillBrush(byFillStyle, fillColor));
  pDC->RoundRect(r.left, r.top, r.right, r.bottom, corner.cx, corner.cy);
}

// Draws either a plain rectangle or a shaded one. The shaded form uses neither the line settings
// nor byFillStyle, just the hue and saturation of the fill colour.
void DrawVectRect(CDC* pDC, CRect rect, BOOL bShaded, BOOL bHorizontal, int nPeak, int nStartLum, int nPeakLum,
                  COLORREF lineColor, BYTE byLineStyle, int nWidth, COLORREF fillColor, BYTE byFillStyle) {
  if (!bShaded) {
    const CRect r = Prepared(rect, true);
    PaintScope scope(pDC, CreateLinePen(byLineStyle, nWidth, lineColor), CreateFillBrush(byFillStyle, fillColor));
    ::Rectangle(pDC->m_hDC, r.left, r.top, r.right, r.bottom);
    return;
  }
  const CRect r = Prepared(rect, false);
  const int nSpan = bHorizontal ? r.Width() : r.Height();
  // Ten times this value is nSpan + 0.5, so the ramp has a colour for each line. A span of 100
  // with nPeak 5 gives 51 colours up and 51 down.
  const std::vector<COLORREF> colors = ShadeRamp(fillColor, (2.0 * nSpan + 1) / 20.0, nPeak, nStartLum, nPeakLum);
  PaintScope scope(pDC, nullptr, nullptr);
  size_t nNext = 0;
  const int nFrom = (bHorizontal ? r.left : r.top) + 1, nTo = bHorizontal ? r.right : r.bottom;
  for (int v = nFrom; v <= nTo && nNext < colors.size(); ++v) {
    // The strokes are 2 pixels wide and 1 apart, so neighbours overlap and leave no gaps. The loop
    // ends early if the ramp runs out of colours.
    scope.SetPen(::CreatePen(PS_SOLID, 2, colors[nNext++]));
    pDC->MoveTo(bHorizontal ? v : r.left, bHorizontal ? r.top : v);
    pDC->LineTo(bHorizontal ? v : r.right, bHorizontal ? r.bottom : v);
  }
}

void DrawVectEllipse(CDC* pDC, CRect rect, BOOL bShaded, int nStartLum, int nEndLum, COLORREF lineColor,
                     BYTE byLineStyle, int nWidth, COLORREF fillColor, BYTE byFillStyle) {
  const CRect r = Prepared(rect, true);
  if (!bShaded) {
    PaintScope scope(pDC, CreateLinePen(byLineStyle, nWidth, lineColor), CreateFillBrush(byFillStyle, fillColor));
    pDC->Ellipse(r.left, r.top, r.right, r.bottom);
    return;
  }
  WORD wHue = 0, wLum = 0, wSat = 0;
  RGBtoHLS(fillColor, wHue, wLum, wSat);
  // One ring per pixel of the shorter half-axis.
  const int nRadius = std::min(r.Width(), r.Height()) / 2;
  std::vector<COLORREF> colors;
  double dLum = nStartLum;
  // Radius 50 from luminance 40 to 140 gives a step of 2; a radius of 0 must not be divided by.
  const double dStep = nRadius != 0 ? (static_cast<double>(nEndLum) - nStartLum) / nRadius : 0.0;
  for (int i = 0; i <= nRadius && i < VECT_SHADE_COLORS; ++i) {
    colors.push_back(HLStoRGB(wHue, Luminance(dLum), wSat));
    // The luminance stops rising at 240.
    dLum = dLum + dStep >= 240.0 ? 240.0 : dLum + dStep;
  }
  PaintScope scope(pDC, nullptr, nullptr);
  // Rings go from outside inwards, each inset by i and drawn with colour i; with the numbers
  // above, ring 1 has 42 and ring 50 has 140. Colour 0 is not used.
  for (int i = 1; i <= nRadius && static_cast<size_t>(i) < colors.size(); ++i) {
    scope.SetPen(::CreatePen(PS_SOLID, 2, colors[static_cast<size_t>(i)]));
    pDC->Ellipse(r.left + i, r.top + i, r.right - i, r.bottom - i);
  }
}

// Draws a shaded quarter bend from elliptical arcs around one corner of the rectangle. Orientation
// 0 takes the bottom right corner as centre, 1 the bottom left, 2 the top right, and other values
// the top left.
void DrawVectAngle(CDC* pDC, CRect rect, int nOrientation, int nPeak, int nStartLum, int nPeakLum, COLORREF fillColor) {
  const CRect r = Prepared(rect, true);
  const bool bWide = r.Width() >= r.Height();
  const int nLong = bWide ? r.Width() : r.Height(), nShort = bWide ? r.Height() : r.Width();
  // An empty rectangle has no ratio to compute below.
  if (nLong == 0) return;
  const double q = static_cast<double>(nShort) / nLong;
  const std::vector<COLORREF> colors = ShadeRamp(fillColor, nLong / 20.0, nPeak, nStartLum, nPeakLum);
  const bool bRight = nOrientation == 0 || nOrientation == 2, bBottom = nOrientation == 0 || nOrientation == 1;
  const CPoint centre(bRight ? r.right : r.left, bBottom ? r.bottom : r.top);
  // The radials through the corners beside the centre, counter-clockwise around the quarter.
  const CPoint vertical(centre.x, bBottom ? r.top : r.bottom), horizontal(bRight ? r.left : r.right, centre.y);
  // With the centre at the bottom right, the quarter runs counter-clockwise from straight up to
  // straight left, so the vertical radial comes first. At the bottom left it runs from right to
  // up, the other way round.
  const bool bVerticalFirst = bRight == bBottom;
  const CPoint from = bVerticalFirst ? vertical : horizontal, to = bVerticalFirst ? horizontal : vertical;
  PaintScope scope(pDC, nullptr, nullptr);
  double s = 0;
  // The long radius shrinks by 1 per arc and the short one by q, so the proportions stay. For 200
  // by 100, arc 10 has radii 190 and 95. Stopping at half the length leaves the inner part open.
  for (int i = 0; i < nLong / 2 && static_cast<size_t>(i) < colors.size(); ++i, s += q) {
    const int nAlongLong = nLong - i, nAlongShort = nShort - static_cast<int>(s);
    const int rx = bWide ? nAlongLong : nAlongShort, ry = bWide ? nAlongShort : nAlongLong;
    scope.SetPen(::CreatePen(PS_SOLID, 2, colors[static_cast<size_t>(i)]));
    DrawArc(pDC, CRect(centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry), from.x, from.y, to.x, to.y);
  }
}

void DrawVectPipe(CDC* pDC, const POINT* pPoints, int nCount, BOOL bTwoColors, COLORREF edgeColor, COLORREF centreColor,
                  int nWidth, COLORREF edgeColor2, COLORREF centreColor2) {
  if (nCount <= 0) return;
  // Strokes go from wide to narrow, each covering the middle of the one before. Width 9 gives
  // widths 9, 7, 5, 3, 1 with t = 1, 0.8, 0.6, 0.4, 0.2, thus from the edge colour towards the
  // centre colour.
  const double dHalf = (nWidth + 1) / 2.0;
  for (int i = 0; i < dHalf; ++i) {
    const double t = (dHalf - i) / dHalf;
    const int nRingWidth = nWidth - 2 * i;
    const COLORREF color = RingColor(edgeColor, centreColor, t);
    if (bTwoColors) {
      DrawTwoColorPolyline(pDC, pPoints, nCount, color, RingColor(edgeColor2, centreColor2, t), nRingWidth,
                           std::max(2 * nWidth, 40));
      continue;
    }
    // An even width ends with a ring of width 0, which CreatePen takes as one pixel.
    PaintScope scope(pDC, ::CreatePen(PS_SOLID, nRingWidth, color), nullptr);
    ::Polyline(pDC->m_hDC, pPoints, nCount);
  }
}
