/*
 * Draws elliptical arcs as short lines, advancing one pixel in x at a time. DrawArc turns its two
 * ray points into an x offset on the ellipse and a quadrant, and from these picks the stretches of
 * the upper and lower half to draw. DrawHalfEllipseRun draws such a stretch on one or both halves.
 * Apart from this, ClampToLimits holds a value within its limits.
 */
#include "vynor/MainFrame/ArcDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"
#include "qvtools/W.h"

namespace {

// An x offset alone fits a point above and one below the centre; the quadrant tells them apart.
struct ArcAxis {
  double dOffset;  // where the ray towards the point meets the ellipse, as an x offset
  int nQuadrant;
};

ArcAxis AxisOf(double cx, double cy, double a, double b, int x, int y) {
  const double dx = x - cx;
  // Screen y grows downwards, so it is turned round here and positive means up.
  const double dy = cy - y;
  const double m = dy / dx;
  // Puts the ray y = m * x into the ellipse equation and solves for x. For a = b = 10 and m = 1
  // this is sqrt(100 / 2), about 7.07. The root has no sign, so the next line takes it from dx.
  double dOffset = std::sqrt(b * b / (m * m + b * b / (a * a)));
  if (dx < 0) dOffset = -dOffset;
  return {dOffset, GetQuadrant(dx, dy)};
}

int Pixel(double value) { return static_cast<int>(value + 0.499); }

// Near the ends of the axis rounding can push the difference below zero; the maximum keeps the
// root from giving NaN.
double HalfHeight(double a, double b, double x) { return std::sqrt(std::max(0.0, b * b - x * x * b * b / (a * a))); }

BOOL Run(CDC* pDC, double cx, double cy, double a, double b, double lo, double hi, double sign) {
  for (double x = lo; x <= hi; x += 1.0) {
    const double y = HalfHeight(a, b, x);
    const int px = Pixel(cx + x);
    // The halves round in opposite directions: with cy 20 and y 10 the lower one lands on 30, the
    // upper one on 9.
    const int py = sign > 0 ? Pixel(cy + y) : static_cast<int>(cy - y - 0.499);
    if (x == lo)
      pDC->MoveTo(px, py);
    else
      pDC->LineTo(px, py);
  }
  // Steps of 1 from a fractional start rarely hit the end exactly, so a last line closes the gap.
  const double yEnd = HalfHeight(a, b, hi);
  return pDC->LineTo(Pixel(cx + hi), static_cast<int>(sign > 0 ? cy + yEnd : cy - yEnd));
}

}  // namespace

// Counts counterclockwise from the upper right, with dy pointing up. Points on an axis fall to one
// side: straight up is 2, left is 3, straight down and right are 4.
int GetQuadrant(double dx, double dy) {
  if (dy > 0) return dx > 0 ? 1 : 2;
  return dx < 0 ? 3 : 4;
}

// A negative nHalves draws the lower half, a positive one the upper half, and 0 both. The ends may
// come in either order.
BOOL DrawHalfEllipseRun(CDC* pDC, double cx, double cy, double a, double b, double xFrom, double xTo, int nHalves) {
  const double lo = std::min(xFrom, xTo);
  const double hi = std::max(xFrom, xTo);
  BOOL bResult = FALSE;
  if (nHalves <= 0) bResult = Run(pDC, cx, cy, a, b, lo, hi, 1.0);
  if (nHalves >= 0) bResult = Run(pDC, cx, cy, a, b, lo, hi, -1.0);
  return bResult;
}

void DrawEllipse(CDC* pDC, int x1, int y1, int x2, int y2) { ::Ellipse(pDC->GetSafeHdc(), x1, y1, x2, y2); }

BOOL DrawArc(CDC* pDC, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  const double a = (right - left) / 2, b = (bottom - top) / 2;
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  // A ray point on the centre has no direction, so nothing is drawn.
  if ((x3 == cx && y3 == cy) || (x4 == cx && y4 == cy)) return 1;
  const ArcAxis end = AxisOf(cx, cy, a, b, x4, y4);
  const ArcAxis start = AxisOf(cx, cy, a, b, x3, y3);
  // Both rays meet the ellipse in the same place, which means a full ellipse. The null brush
  // leaves its inside unpainted.
  if (end.dOffset == start.dOffset && end.nQuadrant == start.nQuadrant) {
    HGDIOBJ hPrevious = ::SelectObject(pDC->GetSafeHdc(), ::GetStockObject(NULL_BRUSH));
    DrawEllipse(pDC, x1, y1, x2, y2);
    ::SelectObject(pDC->GetSafeHdc(), hPrevious);
    return 1;
  }
  const bool bEndUpper = end.nQuadrant <= 2;
  // The arc runs counterclockwise on the screen from the start ray to the end ray. With the start
  // at the lower left and the end at the upper right, it follows the lower half to the right tip
  // and comes back along the upper half to the end.
  if (end.dOffset > start.dOffset) {
    if (bEndUpper) {
      DrawHalfEllipseRun(pDC, cx, cy, a, b, end.dOffset, a, 1);
      DrawHalfEllipseRun(pDC, cx, cy, a, b, start.dOffset, a, -1);
    } else {
      DrawHalfEllipseRun(pDC, cx, cy, a, b, start.dOffset, end.dOffset, -1);
    }
    // A start on the upper half first has to go round the left tip, which adds both halves left of
    // it.
    if (start.nQuadrant <= 2) DrawHalfEllipseRun(pDC, cx, cy, a, b, -a, start.dOffset, 0);
  } else {
    if (bEndUpper) {
      DrawHalfEllipseRun(pDC, cx, cy, a, b, end.dOffset, start.dOffset, 1);
    } else {
      DrawHalfEllipseRun(pDC, cx, cy, a, b, -a, end.dOffset, -1);
      DrawHalfEllipseRun(pDC, cx, cy, a, b, -a, start.dOffset, 1);
    }
    // Likewise, a start on the lower half first goes round the right tip.
    if (start.nQuadrant >= 3) DrawHalfEllipseRun(pDC, cx, cy, a, b, start.dOffset, a, 0);
  }
  return 1;
}

BOOL DrawArc(CDC* pDC, const RECT& rect, int x3, int y3, int x4, int y4) {
  return DrawArc(pDC, rect.left, rect.top, rect.right, rect.bottom, x3, y3, x4, y4);
}

// Returns 1 when the value was cut to the maximum, -1 when it was raised to the minimum and 0 when
// it stayed. Equal limits return 1 and leave the value alone, whatever the data type.
int ClampToLimits(WORD wDataType, double& dValue, double dMinimum, double dMaximum) {
  if (dMinimum == dMaximum) return 1;
  if (W::IsString(wDataType)) return 0;
  if (dValue > dMaximum) {
    dValue = dMaximum;
    return 1;
  }
  if (dValue < dMinimum) {
    dValue = dMinimum;
    return -1;
  }
  return 0;
}
