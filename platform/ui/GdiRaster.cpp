#include "GdiRaster.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace vyn::gdi {

uint32_t Rop2(int code, uint32_t p, uint32_t d) {
  switch (code) {
    case 13: return p;  // R2_COPYPEN
    case 11: return d;  // R2_NOP
    default: break;
  }
  // The truth table of R2_x is x - 1, indexed by (pen bit << 1) | destination bit.
  const unsigned table = static_cast<unsigned>(code - 1) & 0xF;
  uint32_t out = 0;
  if (table & 1) out |= ~p & ~d;
  if (table & 2) out |= ~p & d;
  if (table & 4) out |= p & ~d;
  if (table & 8) out |= p & d;
  return out & 0x00FFFFFF;
}

uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d) {
  // Bit (P << 2 | S << 1 | D) of the index is the result for those source bits.
  uint32_t out = 0;
  for (int bit = 0; bit < 8; ++bit) {
    if (!(index & (1 << bit))) continue;
    out |= ((bit & 4) ? p : ~p) & ((bit & 2) ? s : ~s) & ((bit & 1) ? d : ~d);
  }
  return out;
}

uint32_t TargetPixel(COLORREF color, bool mono) {
  if (!mono) return PixelFromColor(color);
  const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
  return sum >= 384 ? 0x00FFFFFF : 0;
}

namespace {

bool hatchBit(ULONG_PTR hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 7;
    case HS_VERTICAL: return x == 7;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 7 || y == 7;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

int wrap(int v, int n) {
  const int m = v % n;
  return m < 0 ? m + n : m;
}

}  // namespace

bool Paint::At(int x, int y, uint32_t& out) const {
  if (!brush) {
    out = color;
    return true;
  }
  if (brush->log.lbStyle == BS_HATCHED) {
    if (hatchBit(brush->log.lbHatch, wrap(x - orgX, 8), wrap(y - orgY, 8))) {
      out = foreground;
      return true;
    }
    out = background;
    return opaque;
  }
  const uint32_t p = brush->pattern[static_cast<size_t>(wrap(y - orgY, brush->patternHeight)) * brush->patternWidth +
                                    wrap(x - orgX, brush->patternWidth)];
  out = brush->patternMono ? ((p & 0xFFFFFF) ? background : foreground) : p;
  return true;
}

Canvas::Canvas(Dc& context) : dc(context), m_dcLock(context.lock), m_targetLock(context.TargetLock()) {
  view = dc.View();
  clip = dc.TargetClip();
}

Canvas::~Canvas() { dc.Changed(); }

void Canvas::Span(int y, int x0, int x1, const Paint& paint) {
  const std::vector<int>* xs = clip.RowAt(y);
  if (!xs || x0 >= x1) return;
  uint32_t* row = view.Row(y);
  for (size_t i = 0; i < xs->size(); i += 2) {
    const int a = std::max(x0, (*xs)[i]);
    const int b = std::min(x1, (*xs)[i + 1]);
    if (a >= b) continue;
    if (!paint.brush && paint.rop2 == 13) {
      std::fill(row + a, row + b, paint.color);
      continue;
    }
    for (int x = a; x < b; ++x) {
      uint32_t src;
      if (paint.At(x, y, src)) row[x] = Rop2(paint.rop2, src, row[x]);
    }
  }
}

void Canvas::Fill(const RegionData& area, const Paint& paint) {
  for (const RegionData::Band& band : area.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i < band.xs.size(); i += 2) Span(y, band.xs[i], band.xs[i + 1], paint);
}

void Canvas::FillRect(const RECT& r, const Paint& paint) {
  const RECT box = clip.Box();
  const int top = std::max(r.top, box.top), bottom = std::min(r.bottom, box.bottom);
  for (int y = top; y < bottom; ++y) Span(y, r.left, r.right, paint);
}

void Canvas::Blend(int x, int y, int w, int h, const uint8_t* mask, int maskStride, uint32_t color) {
  for (int j = 0; j < h; ++j) {
    const std::vector<int>* xs = clip.RowAt(y + j);
    if (!xs) continue;
    uint32_t* row = view.Row(y + j);
    const uint8_t* m = mask + static_cast<ptrdiff_t>(j) * maskStride;
    for (size_t i = 0; i < xs->size(); i += 2) {
      const int a = std::max(x, (*xs)[i]), b = std::min(x + w, (*xs)[i + 1]);
      for (int px = a; px < b; ++px) {
        const unsigned cover = m[px - x];
        if (!cover) continue;
        if (view.mono) {
          if (cover >= 128) row[px] = color;
          continue;
        }
        const uint32_t d = row[px];
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const unsigned s = (color >> shift) & 0xFF, dv = (d >> shift) & 0xFF;
          out |= ((dv * (255 - cover) + s * cover + 127) / 255) << shift;
        }
        row[px] = out;
      }
    }
  }
}

Paint ColorPaint(uint32_t color, int rop2) {
  Paint p;
  p.color = color;
  p.rop2 = rop2;
  return p;
}

Paint PenPaint(const Dc& dc, const Pen& pen, bool mono) {
  return ColorPaint(TargetPixel(pen.log.lopnColor, mono), dc.state.rop2);
}

Paint BrushPaint(const Dc& dc, const Brush& brush, bool mono) {
  Paint p = ColorPaint(TargetPixel(brush.log.lbColor, mono), dc.state.rop2);
  if (brush.log.lbStyle == BS_HATCHED || brush.log.lbStyle == BS_PATTERN) {
    p.brush = &brush;
    const bool hatched = brush.log.lbStyle == BS_HATCHED;
    p.foreground = hatched ? p.color : TargetPixel(dc.state.textColor, mono);
    p.background = TargetPixel(dc.state.bkColor, mono);
    p.opaque = !hatched || dc.state.bkMode == 2;
    // Patterns are anchored at the brush origin, in device coordinates.
    p.orgX = dc.surfaceOrigin.x + dc.state.brushOrg.x;
    p.orgY = dc.surfaceOrigin.y + dc.state.brushOrg.y;
  }
  return p;
}

RegionData PathRegion(const RECT& limit, const std::function<void(cairo_t*)>& path, bool winding, double lineWidth) {
  const int w = limit.right - limit.left, h = limit.bottom - limit.top;
  if (w <= 0 || h <= 0) return {};
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -limit.left, -limit.top);
  path(cr);
  if (lineWidth > 0) {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  const uint8_t* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  std::vector<std::vector<int>> rows(h);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = data + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < w;) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && row[x] >= 128) ++x;
      rows[y].push_back(limit.left + start);
      rows[y].push_back(limit.left + x);
    }
  }
  cairo_surface_destroy(mask);
  return RegionData::FromRows(limit.top, rows);
}

const std::vector<int>& PenDashes(int style) {
  static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    default: return solid;
  }
}

void Line(Canvas& canvas, POINT a, POINT b, const Paint& on, const Paint* gap, const std::vector<int>& dashes,
          int& phase) {
  int period = 0;
  for (int d : dashes) period += d;
  const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    const Paint* paint = &on;
    if (period) {
      int at = phase % period, i = 0;
      while (at >= dashes[i]) at -= dashes[i++];
      if (i % 2) paint = gap;
      ++phase;
    }
    if (paint) canvas.Span(y, x, x + 1, *paint);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace vyn::gdi
