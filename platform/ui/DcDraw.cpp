// Pixels, lines, shapes and fills.
#include "platform/ui_dc_draw.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "GdiRaster.h"
#include "platform/ui_dc.h"
#include "platform/ui_display.h"
#include "platform/winerror.h"

using namespace vyn::gdi;

namespace {

// Common entry for most drawing calls: resolves the handle, builds the Canvas and returns the
// callback's result. A bad handle sets the error and the callback never runs, so callers that fill
// in a result must preset it.
template <class F>
BOOL draw(HDC hdc, F f) {
  auto dc = LookupDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Canvas canvas(*dc);
  return f(canvas);
}

RECT targetRect(const Dc& dc, int left, int top, int right, int bottom) {
  // Corners are sorted before mapping, so a rectangle given as (10, 20, 2, 5) draws the same as
  // (2, 5, 10, 20). Right and bottom stay exclusive.
  const POINT a = dc.ToTarget(std::min(left, right), std::min(top, bottom));
  const POINT b = dc.ToTarget(std::max(left, right), std::max(top, bottom));
  return {a.x, a.y, b.x, b.y};
}

// The count must not be negative; Polyline and PolyPolygon check it before they get here.
std::vector<POINT> targetPoints(const Dc& dc, const POINT* points, int count) {
  std::vector<POINT> out(count);
  for (int i = 0; i < count; ++i) out[i] = dc.ToTarget(points[i].x, points[i].y);
  return out;
}

// A negative amount shrinks the rectangle, which Rectangle uses to find the inner edge of its
// frame.
RECT inflated(RECT r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

bool hasPen(const Dc& dc) { return dc.state.pen->Style() != PS_NULL; }
bool hasBrush(const Dc& dc) { return dc.state.brush->log.lbStyle != BS_NULL; }

void fillWithBrush(Canvas& canvas, const RegionData& area) {
  if (hasBrush(canvas.dc)) canvas.Fill(area, BrushPaint(canvas.dc, *canvas.dc.state.brush, canvas.view.mono));
}

// Strokes the points (target pixels) with the current pen; `closed` returns to the first.
// One-pixel pens draw styled lines without their last pixel; wider pens are solid strokes
// through the pixel centres with round ends and joins.
void strokePoints(Canvas& canvas, const std::vector<POINT>& points, bool closed) {
  const Dc& dc = canvas.dc;
  const Pen& pen = *dc.state.pen;
  if (pen.Style() == PS_NULL || points.empty()) return;
  const Paint on = PenPaint(dc, pen, canvas.view.mono);
  if (pen.Width() <= 1) {
    const Paint gap = ColorPaint(TargetPixel(dc.state.bkColor, canvas.view.mono), dc.state.rop2);
    // Gaps in a styled line are painted with the background colour only in opaque mode; otherwise
    // the null pointer leaves those pixels alone.
    const Paint* gapPaint = dc.state.bkMode == OPAQUE ? &gap : nullptr;
    // One phase is shared by all segments of the figure, including the closing one, and starts
    // from 0 on each call.
    int phase = 0;
    for (size_t i = 1; i < points.size(); ++i)
      Line(canvas, points[i - 1], points[i], on, gapPaint, PenDashes(pen.Style()), phase);
    // As each segment leaves out its last pixel and the next one starts there, a closed outline
    // paints each corner once. That matters for raster operations such as inversion, where a
    // second pass would undo the first.
    if (closed && points.size() > 1) Line(canvas, points.back(), points.front(), on, gapPaint, PenDashes(pen.Style()), phase);
    return;
  }
  // The stroke reaches half the pen width beyond the points, so growing their box by the full
  // width leaves room for it.
  const RECT limit = canvas.Limit(inflated(PointsBox(points.data(), static_cast<int>(points.size())), pen.Width()));
  canvas.Fill(PathRegion(limit,
                         [&](cairo_t* cr) {
                           for (size_t i = 0; i < points.size(); ++i)
                             (i ? cairo_line_to : cairo_move_to)(cr, points[i].x + 0.5, points[i].y + 0.5);
                           if (closed) cairo_close_path(cr);
                         },
                         false, pen.Width()),
              on);
}

// A closed curve: the brush fills `fill` (target pixels), then the pen strokes `outline`
// through the pixel centres of the bounding rectangle r (right and bottom excluded).
void drawCurve(Canvas& canvas, const RECT& r, const RegionData& fill, const std::function<void(cairo_t*)>& outline) {
  // The fill goes first so that the pen's outline ends up on top where the two overlap.
  fillWithBrush(canvas, fill);
  const Pen& pen = *canvas.dc.state.pen;
  if (pen.Style() == PS_NULL) return;
  canvas.Fill(PathRegion(canvas.Limit(inflated(r, pen.Width())), outline, false, pen.Width()),
              PenPaint(canvas.dc, pen, canvas.view.mono));
}

void roundRectPath(cairo_t* cr, double x0, double y0, double x1, double y1, double rx, double ry) {
  // Radii are limited to half the side, so a radius of 8 on a rectangle 10 wide becomes 5 and
  // opposite corners meet without crossing.
  rx = std::min(rx, (x1 - x0) / 2);
  ry = std::min(ry, (y1 - y0) / 2);
  // A zero or negative radius means square corners. RoundRect relies on this, because it takes
  // half a pixel off the outline's radii and a width of 0 arrives here as -0.5.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  // Corner centres in drawing order: top right, bottom right, bottom left, top left. With y
  // pointing down, the first arc runs from -90 to 0 degrees and each later one a quarter turn
  // further. Reordering the centres without the angles would break the outline.
  const double cx[] = {x1 - rx, x1 - rx, x0 + rx, x0 + rx};
  const double cy[] = {y0 + ry, y1 - ry, y1 - ry, y0 + ry};
  for (int i = 0; i < 4; ++i) {
    // Scaling turns the unit circle into the corner's ellipse. Restoring the matrix before the
    // path is stroked keeps the scale from distorting the pen. The straight sides come from
    // cairo_arc itself, which joins the current point to the start of the next arc.
    cairo_save(cr);
    cairo_translate(cr, cx[i], cy[i]);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, (i - 1) * M_PI / 2, i * M_PI / 2);
    cairo_restore(cr);
  }
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double x0, double y0, double x1, double y1) {
  // A zero scale would put the cairo context into an error state, so a flat ellipse becomes a
  // line. This happens with a width of one pixel: 5 to 6 arrives here as 5.5 to 5.5.
  if (x1 <= x0 || y1 <= y0) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, (x0 + x1) / 2, (y0 + y1) / 2);
  cairo_scale(cr, (x1 - x0) / 2, (y1 - y0) / 2);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

// Without a pen the device fills one pixel less to the right and bottom.
RECT fillArea(const Dc& dc, RECT r) {
  if (!hasPen(dc)) {
    --r.right;
    --r.bottom;
  }
  return r;
}

std::shared_ptr<Brush> lookupBrush(HBRUSH hbr) {
  auto brush = Lookup<Brush>(hbr);
  // Sets the error itself, so callers only have to return their failure value.
  if (!brush) SetLastError(ERROR_INVALID_HANDLE);
  return brush;
}

// Copies a region given in the context's device coordinates into target pixels.
bool regionInTarget(const Dc& dc, HRGN hrgn, RegionData& out) {
  auto region = Lookup<Region>(hrgn);
  if (!region) return false;
  // The region is copied under its lock, so the drawing that follows works on a private copy that
  // other threads cannot change.
  std::lock_guard<std::mutex> guard(region->lock);
  out = region->data;
  // Only the surface origin is added. The points of a region are already device coordinates, so
  // running them through ToTarget would be wrong here.
  out.Offset(dc.surfaceOrigin.x, dc.surfaceOrigin.y);
  return true;
}

// R2_NOT ignores the paint's colour, so the 0 is only a filler. Inverting the same area twice
// restores it.
void invert(Canvas& canvas, const RegionData& area) { canvas.Fill(area, ColorPaint(0, R2_NOT)); }

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  // Stays CLR_INVALID when the handle is bad or the pixel is clipped away, as the callback then
  // never assigns it.
  COLORREF result = CLR_INVALID;
  draw(hdc, [&](Canvas& canvas) {
    const POINT p = canvas.dc.ToTarget(x, y);
    if (!canvas.clip.Contains(p.x, p.y)) return FALSE;
    const uint32_t pixel = TargetPixel(color, canvas.view.mono);
    canvas.Span(p.y, p.x, p.x + 1, ColorPaint(pixel, R2_COPYPEN));
    // Returns the colour that was stored, which on a monochrome surface can differ from the one
    // asked for.
    result = ColorFromPixel(pixel);
    return TRUE;
  });
  return result;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = LookupDc(hdc);
  if (!dc) return CLR_INVALID;
  std::lock_guard<std::recursive_mutex> dcGuard(dc->lock);
  // No Canvas is built here, so the context and its surface are locked by hand, the context first.
  std::lock_guard<std::recursive_mutex> targetGuard(dc->TargetLock());
  const POINT t = dc->ToTarget(x, y);
  // Bounds and clip are held in device coordinates, so the surface origin is taken off again for
  // those tests, while the pixel itself is read at the target position t.
  const POINT d{t.x - dc->surfaceOrigin.x, t.y - dc->surfaceOrigin.y};  // device coordinates
  const RECT b = dc->DeviceBounds();
  if (d.x < b.left || d.y < b.top || d.x >= b.right || d.y >= b.bottom) return CLR_INVALID;
  // A null clip means that no clipping was set. The bounds test above must come first, because it
  // alone keeps the row and column inside the surface in that case.
  if (dc->state.clip && !dc->state.clip->Contains(d.x, d.y)) return CLR_INVALID;
  return ColorFromPixel(dc->View().Row(t.y)[t.x]);
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = LookupDc(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(dc->lock);
  if (lppt) *lppt = dc->state.position;
  // The position is stored as given, in the caller's coordinates. LineTo maps it when it draws, so
  // a change of origin in between also moves the start of the line.
  dc->state.position = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  auto dc = LookupDc(hdc);
  if (!dc || !lppt) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(dc->lock);
  *lppt = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  return draw(hdc, [&](Canvas& canvas) {
    const POINT from = canvas.dc.state.position;
    strokePoints(canvas, {canvas.dc.ToTarget(from.x, from.y), canvas.dc.ToTarget(x, y)}, false);
    // The position moves even when a null pen draws nothing. A one-pixel pen leaves out the end
    // pixel, and the next LineTo starts on it, so chained lines have no gap and no pixel painted
    // twice.
    canvas.dc.state.position = {x, y};
    return TRUE;
  });
}

// Neither reads nor moves the current position, unlike LineTo.
BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  if (!apt || cpt < 2) return FALSE;
  return draw(hdc, [&](Canvas& canvas) {
    strokePoints(canvas, targetPoints(canvas.dc, apt, cpt), false);
    return TRUE;
  });
}

BOOL PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz) {
  if (!apt || !asz || csz < 1) return FALSE;
  int total = 0;
  for (int i = 0; i < csz; ++i) {
    // One polygon with fewer than two points rejects the whole call before anything is drawn. The
    // sum of the counts tells how many points are read from apt.
    if (asz[i] < 2) return FALSE;
    total += asz[i];
  }
  return draw(hdc, [&](Canvas& canvas) {
    const std::vector<POINT> points = targetPoints(canvas.dc, apt, total);
    // All polygons are filled as one region, so where they overlap the fill mode decides, and an
    // inner polygon can cut a hole. The outlines are then stroked one by one.
    if (hasBrush(canvas.dc))
      fillWithBrush(canvas, PolygonRegion(points.data(), asz, csz, canvas.dc.state.fillMode == WINDING,
                                          canvas.clip.Box()));
    const POINT* p = points.data();
    for (int i = 0; i < csz; ++i) {
      strokePoints(canvas, std::vector<POINT>(p, p + asz[i]), true);
      p += asz[i];
    }
    return TRUE;
  });
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  const INT counts[] = {cpt};
  return PolyPolygon(hdc, apt, counts, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  return draw(hdc, [&](Canvas& canvas) {
    const Dc& dc = canvas.dc;
    const RECT r = targetRect(dc, left, top, right, bottom);
    if (!hasPen(dc)) {
      const RECT f = fillArea(dc, r);
      fillWithBrush(canvas, RegionData::FromRect(f.left, f.top, f.right, f.bottom));
      return TRUE;
    }
    const Pen& pen = *dc.state.pen;
    const int w = pen.Width();
    // The outer and inner edges of the frame: centred on the rectangle's outline, or inside it.
    RECT outer = r, inner = inflated(r, -1);
    if (w > 1) {
      const bool inside = pen.Style() == PS_INSIDEFRAME;
      // An even pen cannot be centred, so the spare pixel goes to the right and bottom: width 3
      // adds 1 on each side, width 4 adds 1 at the left and top and 2 at the right and bottom.
      outer = inside ? r : RECT{r.left - (w - 1) / 2, r.top - (w - 1) / 2, r.right + w / 2, r.bottom + w / 2};
      inner = inflated(outer, -w);
    }
    // The brush covers only the part inside the frame, so pen and brush never touch the same pixel
    // and a combining raster operation is applied once.
    fillWithBrush(canvas, RegionData::FromRect(inner.left, inner.top, inner.right, inner.bottom));
    if (w <= 1) {
      // Right and bottom are exclusive, so the last row and column lie one pixel inside: (0, 0,
      // 10, 5) has its far corner at (9, 4).
      strokePoints(canvas, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                   true);
      return TRUE;
    }
    canvas.Fill(RegionData::Combine(RegionData::FromRect(outer.left, outer.top, outer.right, outer.bottom),
                                    RegionData::FromRect(inner.left, inner.top, inner.right, inner.bottom),
                                    RegionData::Op::Diff),
                PenPaint(dc, pen, canvas.view.mono));
    return TRUE;
  });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return draw(hdc, [&](Canvas& canvas) {
    const RECT r = targetRect(canvas.dc, left, top, right, bottom);
    // Fill and outline use different edges: the fill covers whole pixels up to the rectangle's
    // border, while the pen's path runs half a pixel further in, through the centres of the
    // outermost pixels.
    drawCurve(canvas, r, EllipseRegion(fillArea(canvas.dc, r), canvas.clip.Box()), [&](cairo_t* cr) {
      ellipsePath(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5);
    });
    return TRUE;
  });
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return draw(hdc, [&](Canvas& canvas) {
    const RECT r = targetRect(canvas.dc, left, top, right, bottom);
    const RECT f = fillArea(canvas.dc, r);
    // Width and height are the full axes of the corner ellipse, so they are halved to get radii,
    // and their sign is ignored.
    const double rx = std::abs(width) / 2.0, ry = std::abs(height) / 2.0;
    drawCurve(canvas, r,
              PathRegion(
                  canvas.Limit(f), [&](cairo_t* cr) { roundRectPath(cr, f.left, f.top, f.right, f.bottom, rx, ry); },
                  false),
              [&](cairo_t* cr) {
                // The path is set in by half a pixel, so its radii shrink by the same amount. With
                // a width of 10 the radii are 5 and 4.5, and both curves share a centre 5 pixels
                // from the left edge.
                roundRectPath(cr, r.left + 0.5, r.top + 0.5, r.right - 0.5, r.bottom - 0.5, rx - 0.5, ry - 0.5);
              });
    return TRUE;
  });
}

int FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(hbr);
  // Small handle values mean a system colour index plus one, so 6 selects colour 5. Zero is not in
  // the range and fails in the brush lookup.
  if (value >= 1 && value <= COLOR_GRADIENTINACTIVECAPTION + 1) hbr = GetSysColorBrush(static_cast<int>(value - 1));
  auto brush = lookupBrush(hbr);
  if (!brush || !lprc) return 0;
  return draw(hdc, [&](Canvas& canvas) {
    if (brush->log.lbStyle == BS_NULL) return TRUE;
    Paint paint = BrushPaint(canvas.dc, *brush, canvas.view.mono);
    // Overrides the raster operation so that the context's drawing mode has no effect here, unlike
    // the brush fills inside shapes and in PaintRgn.
    paint.rop2 = R2_COPYPEN;
    canvas.FillRect(targetRect(canvas.dc, lprc->left, lprc->top, lprc->right, lprc->bottom), paint);
    return TRUE;
  });
}

int FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
  auto brush = lookupBrush(hbr);
  if (!brush || !lprc) return 0;
  return draw(hdc, [&](Canvas& canvas) {
    const RECT r = targetRect(canvas.dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    // A null brush or an empty rectangle counts as success with nothing drawn.
    if (brush->log.lbStyle == BS_NULL || r.left >= r.right || r.top >= r.bottom) return TRUE;
    Paint paint = BrushPaint(canvas.dc, *brush, canvas.view.mono);
    paint.rop2 = R2_COPYPEN;
    // The frame is the rectangle minus itself shrunk by one pixel. It lies wholly inside the given
    // rectangle and takes the brush's pattern, not the pen.
    canvas.Fill(RegionData::Combine(RegionData::FromRect(r.left, r.top, r.right, r.bottom),
                                    RegionData::FromRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1),
                                    RegionData::Op::Diff),
                paint);
    return TRUE;
  });
}

BOOL InvertRect(HDC hdc, const RECT* lprc) {
  if (!lprc) return FALSE;
  return draw(hdc, [&](Canvas& canvas) {
    const RECT r = targetRect(canvas.dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    invert(canvas, RegionData::FromRect(r.left, r.top, r.right, r.bottom));
    return TRUE;
  });
}

BOOL DrawFocusRect(HDC hdc, const RECT* lprc) {
  if (!lprc) return FALSE;
  return draw(hdc, [&](Canvas& canvas) {
    // Every other pixel of the frame is inverted, so drawing it twice removes it.
    const RECT r = targetRect(canvas.dc, lprc->left, lprc->top, lprc->right, lprc->bottom);
    if (r.left >= r.right || r.top >= r.bottom) return TRUE;
    const Paint inverse = ColorPaint(0, R2_NOT);
    auto dot = [&](int x, int y) {
      // Parity is counted from the rectangle's own corner, so the same rectangle picks the same
      // pixels on every call, wherever it lies.
      if (((x - r.left + y - r.top) & 1) == 0) canvas.Span(y, x, x + 1, inverse);
    };
    for (int x = r.left; x < r.right; ++x) {
      dot(x, r.top);
      // In a rectangle one pixel high, top and bottom are the same row, and a second inversion
      // would erase the first. The width test below does the same for a single column.
      if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    // The corner rows are left out because the horizontal pass has already covered them.
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      dot(r.left, y);
      if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
  });
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
  auto brush = lookupBrush(hbr);
  if (!brush) return FALSE;
  return draw(hdc, [&](Canvas& canvas) {
    RegionData area;
    // The region is checked before the null brush, so a bad region handle fails the call even when
    // there would be nothing to paint.
    if (!regionInTarget(canvas.dc, hrgn, area)) return FALSE;
    if (brush->log.lbStyle == BS_NULL) return TRUE;
    Paint paint = BrushPaint(canvas.dc, *brush, canvas.view.mono);
    paint.rop2 = R2_COPYPEN;
    canvas.Fill(area, paint);
    return TRUE;
  });
}

BOOL PaintRgn(HDC hdc, HRGN hrgn) {
  return draw(hdc, [&](Canvas& canvas) {
    RegionData area;
    if (!regionInTarget(canvas.dc, hrgn, area)) return FALSE;
    // Uses the context's own brush and the raster operation BrushPaint gives it, where FillRgn
    // takes a brush from the caller and forces a plain copy.
    fillWithBrush(canvas, area);
    return TRUE;
  });
}

BOOL InvertRgn(HDC hdc, HRGN hrgn) {
  return draw(hdc, [&](Canvas& canvas) {
    RegionData area;
    if (!regionInTarget(canvas.dc, hrgn, area)) return FALSE;
    invert(canvas, area);
    return TRUE;
  });
}
