#include "GdiRaster.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

#include "platform/ui_rect.h"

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

RECT Canvas::Limit(const RECT& r) const {
  const RECT box = clip.Box();
  RECT out{};
  ::IntersectRect(&out, &r, &box);
  return out;
}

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

namespace {

// The tile that one cairo mask covers: a path is rasterised tile by tile, so that no mask
// grows with the box.
constexpr int kTileWidth = 4096;
constexpr int kTileHeight = 64;

// Adds the covered pixels of one tile of the path to the rows (indexed from `top`); false
// when cairo cannot make the mask.
bool RasterTile(const RECT& tile, int top, const std::function<void(cairo_t*)>& path, bool winding, double lineWidth,
                std::vector<std::vector<int>>& rows) {
  const int w = tile.right - tile.left, h = tile.bottom - tile.top;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return false;
  }
  cairo_t* cr = cairo_create(mask);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -tile.left, -tile.top);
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
  for (int y = 0; data && y < h; ++y) {
    const uint8_t* row = data + static_cast<ptrdiff_t>(y) * stride;
    std::vector<int>& xs = rows[static_cast<size_t>(tile.top + y - top)];
    for (int x = 0; x < w;) {
      if (row[x] < 128) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < w && row[x] >= 128) ++x;
      // A run that goes on from the tile to the left continues the row's last one.
      if (start == 0 && !xs.empty() && xs.back() == tile.left) {
        xs.back() = tile.left + x;
      } else {
        xs.push_back(tile.left + start);
        xs.push_back(tile.left + x);
      }
    }
  }
  cairo_surface_destroy(mask);
  return true;
}

}  // namespace

RegionData PathRegion(const RECT& limit, const std::function<void(cairo_t*)>& path, bool winding, double lineWidth) {
  if (static_cast<long long>(limit.right) - limit.left <= 0 || static_cast<long long>(limit.bottom) - limit.top <= 0)
    return {};
  std::vector<std::vector<int>> rows(static_cast<size_t>(static_cast<long long>(limit.bottom) - limit.top));
  for (long long top = limit.top; top < limit.bottom; top += kTileHeight)
    for (long long left = limit.left; left < limit.right; left += kTileWidth) {
      const RECT tile{static_cast<LONG>(left), static_cast<LONG>(top),
                      static_cast<LONG>(std::min<long long>(left + kTileWidth, limit.right)),
                      static_cast<LONG>(std::min<long long>(top + kTileHeight, limit.bottom))};
      if (!RasterTile(tile, limit.top, path, winding, lineWidth, rows)) return {};
    }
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

namespace {

// The steps of a one-pixel line from a towards b: each step moves one pixel along the longer
// axis, and along the shorter one where the ideal line has passed the pixel's middle.
class LineSteps {
 public:
  LineSteps(POINT a, POINT b)
      : m_a(a),
        m_sx(a.x < b.x ? 1 : -1),
        m_sy(a.y < b.y ? 1 : -1),
        m_xMajor(std::llabs(static_cast<long long>(b.x) - a.x) >= std::llabs(static_cast<long long>(b.y) - a.y)) {
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x);
    const long long dy = std::llabs(static_cast<long long>(b.y) - a.y);
    m_major = std::max(dx, dy);
    m_minor = std::min(dx, dy);
  }
  // The pixels from a, without b.
  long long Count() const { return m_major; }
  // How far the pixel after k steps lies from a along the shorter axis.
  long long MinorOffset(long long k) const {
    return static_cast<long long>((static_cast<__int128>(2) * k * m_minor + m_major) / (2 * m_major));
  }
  POINT At(long long k) const {
    const long long m = MinorOffset(k);
    return {static_cast<LONG>(m_a.x + m_sx * (m_xMajor ? k : m)), static_cast<LONG>(m_a.y + m_sy * (m_xMajor ? m : k))};
  }
  // The steps [first, last] whose pixels lie inside the box; false when none does.
  bool Inside(const RECT& box, long long& first, long long& last) const {
    first = 0;
    last = m_major - 1;
    const auto range = [](long long start, int sign, long long lo, long long hi, long long& from, long long& to) {
      // The offsets d (start + sign * d in [lo, hi)) along one axis.
      from = sign > 0 ? lo - start : start - (hi - 1);
      to = sign > 0 ? hi - 1 - start : start - lo;
    };
    long long majorFrom = 0, majorTo = 0, minorFrom = 0, minorTo = 0;
    range(m_xMajor ? m_a.x : m_a.y, m_xMajor ? m_sx : m_sy, m_xMajor ? box.left : box.top,
          m_xMajor ? box.right : box.bottom, majorFrom, majorTo);
    range(m_xMajor ? m_a.y : m_a.x, m_xMajor ? m_sy : m_sx, m_xMajor ? box.top : box.left,
          m_xMajor ? box.bottom : box.right, minorFrom, minorTo);
    first = std::max(first, majorFrom);
    last = std::min(last, majorTo);
    if (first > last) return false;
    // The shorter axis' offset grows with the step: the first step at or past minorFrom, the
    // last one not past minorTo.
    first = FirstStep(first, last + 1, [&](long long k) { return MinorOffset(k) >= minorFrom; });
    last = FirstStep(first, last + 1, [&](long long k) { return MinorOffset(k) > minorTo; }) - 1;
    return first <= last;
  }

 private:
  // The first step in [from, to) for which the rising condition holds; `to` when none.
  template <class F>
  static long long FirstStep(long long from, long long to, F holds) {
    while (from < to) {
      const long long mid = from + (to - from) / 2;
      if (holds(mid)) {
        to = mid;
      } else {
        from = mid + 1;
      }
    }
    return from;
  }

  POINT m_a;
  int m_sx, m_sy;
  bool m_xMajor;
  long long m_major = 0, m_minor = 0;
};

}  // namespace

void Line(Canvas& canvas, POINT a, POINT b, const Paint& on, const Paint* gap, const std::vector<int>& dashes,
          int& phase) {
  int period = 0;
  for (int d : dashes) period += d;
  const LineSteps steps(a, b);
  long long first = 0, last = -1;
  const RECT box = canvas.clip.Box();
  // Only the steps inside the clip box are visited; the style goes on over the others.
  if (steps.Count() > 0 && steps.Inside(box, first, last)) {
    for (long long k = first; k <= last; ++k) {
      const Paint* paint = &on;
      if (period) {
        int at = static_cast<int>((phase + k) % period), i = 0;
        while (at >= dashes[i]) at -= dashes[i++];
        if (i % 2) paint = gap;
      }
      const POINT p = steps.At(k);
      if (paint) canvas.Span(p.y, p.x, p.x + 1, *paint);
    }
  }
  if (period) phase = static_cast<int>((phase + steps.Count()) % period);
}

}  // namespace vyn::gdi
