// Blits: ternary raster operations between contexts, stretching, masks, colour keys, alpha
// blending and gradients.
#include "platform/ui_dc_blit.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "GdiRaster.h"
#include "platform/winerror.h"

using namespace vyn::gdi;

namespace {

// Locks one or two recursive mutexes without deadlocking against a thread taking them the
// other way round.
class PairLock {
 public:
  // The second mutex is dropped when it is null or the same object as the first, so a blit from a
  // context onto itself takes one lock and releases it once.
  PairLock(std::recursive_mutex& a, std::recursive_mutex* b) : m_a(a), m_b(b && b != &a ? b : nullptr) {
    if (m_b) std::lock(m_a, *m_b);
    else m_a.lock();
  }
  ~PairLock() {
    m_a.unlock();
    if (m_b) m_b->unlock();
  }
  PairLock(const PairLock&) = delete;
  PairLock& operator=(const PairLock&) = delete;

 private:
  std::recursive_mutex& m_a;
  std::recursive_mutex* m_b;
};

// Where source pixels come from: a context or a bare bitmap.
struct Source {
  std::shared_ptr<Dc> dc;
  std::shared_ptr<Bitmap> bitmap;
  // Null for a bare bitmap, which makes PairLock take only the destination's context lock.
  std::recursive_mutex* DcLock() const { return dc ? &dc->lock : nullptr; }
  // Needs a non-empty Source, since with neither member set it would dereference a null bitmap;
  // blit tests the source before calling it.
  std::recursive_mutex& TargetLock() const { return dc ? dc->TargetLock() : bitmap->lock; }
  PixelView View() const { return dc ? dc->View() : bitmap->View(); }
  POINT ToTarget(int x, int y) const { return dc ? dc->ToTarget(x, y) : POINT{x, y}; }
  // A bare bitmap has no background colour of its own, so white stands in for it: on a monochrome
  // destination its white pixels stay white and every other colour turns black.
  COLORREF BkColor() const { return dc ? dc->state.bkColor : RGB(255, 255, 255); }
  explicit operator bool() const { return dc || bitmap; }
};

// Tries the handle as a context first and as a bitmap second. When it is neither, both pointers
// stay null and callers detect that through operator bool.
Source sourceOf(HANDLE h) {
  Source s;
  s.dc = LookupDc(static_cast<HDC>(h));
  if (!s.dc) s.bitmap = Lookup<Bitmap>(h);
  return s;
}

// A raster operation byte is a truth table whose bit index is pattern*4 + source*2 + destination.
// Shifting by 2 lines up entries that differ only in the source, and 0x33 keeps the pairs once.
// For 0xCC, 0x33 ^ 0xCC = 0xFF, so the source matters; for 0xF0, 0x3C ^ 0xF0 = 0xCC, which the
// mask reduces to 0.
bool usesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
// The same test for the pattern bit: entries that differ only in it lie 4 apart. 0xF0 gives 0x0F
// after the mask, 0xCC gives 0.
bool usesPattern(uint8_t rop) { return ((rop >> 4) ^ rop) & 0x0F; }

// A destination rectangle mapped onto a source rectangle, pixel centre to nearest pixel.
struct Mapping {
  RECT dst;  // target pixels, normalized
  int srcLeft, srcTop, srcWidth, srcHeight;
  bool mirrorX, mirrorY;
  // Requires a non-empty dst, because its width is the divisor; forEachMapped returns early
  // otherwise. For x inside dst, u stays within 0 to srcWidth - 1.
  int SourceX(int x) const {
    // Doubling and adding 1 samples at the pixel centre in whole numbers. Stretching 2 source
    // pixels over 4 gives 2/8, 6/8, 10/8, 14/8, so columns 0, 0, 1, 1; shrinking 4 to 2 picks
    // columns 1 and 3. The 64-bit product keeps large coordinates from overflowing.
    const int u = static_cast<int>((static_cast<int64_t>(x - dst.left) * 2 + 1) * srcWidth / (2 * (dst.right - dst.left)));
    return srcLeft + (mirrorX ? srcWidth - 1 - u : u);
  }
  int SourceY(int y) const {
    const int v = static_cast<int>((static_cast<int64_t>(y - dst.top) * 2 + 1) * srcHeight / (2 * (dst.bottom - dst.top)));
    return srcTop + (mirrorY ? srcHeight - 1 - v : v);
  }
};

Mapping mapRects(POINT d, int dw, int dh, POINT s, int sw, int sh) {
  Mapping m;
  // Negative extents reach left or up from the given point: x = 10 with width -4 covers 6 up to,
  // but not including, 10.
  m.dst = {std::min(d.x, d.x + dw), std::min(d.y, d.y + dh), std::max(d.x, d.x + dw), std::max(d.y, d.y + dh)};
  m.srcLeft = std::min(s.x, s.x + sw);
  m.srcTop = std::min(s.y, s.y + sh);
  m.srcWidth = std::abs(sw);
  m.srcHeight = std::abs(sh);
  // Mirroring depends on the signs differing. Two negative widths cancel out, which is why BitBlt,
  // passing the same size twice, never mirrors.
  m.mirrorX = (dw < 0) != (sw < 0);
  m.mirrorY = (dh < 0) != (sh < 0);
  return m;
}

// Visits every destination pixel of the mapping that is inside the clip and whose source
// pixel lies inside the source: f(destinationPixel, x, y, sourcePixel).
template <class F>
void forEachMapped(Canvas& canvas, const Mapping& m, const PixelView* src, F f) {
  // An empty destination draws nothing, and this check also keeps SourceX and SourceY from
  // dividing by zero. The source size counts only when there is a source, so pattern-only
  // operations ignore it.
  if (m.dst.left >= m.dst.right || m.dst.top >= m.dst.bottom || (src && (!m.srcWidth || !m.srcHeight))) return;
  const RECT box = canvas.clip.Box();
  for (int y = std::max(m.dst.top, box.top); y < std::min(m.dst.bottom, box.bottom); ++y) {
    // A clip row is a flat list of pairs, each a start and an exclusive end, and is null when
    // there is nothing to draw on that row.
    const std::vector<int>* xs = canvas.clip.RowAt(y);
    if (!xs) continue;
    const int sy = src ? m.SourceY(y) : 0;
    // Rows and columns that map outside the source are skipped, so the destination keeps its
    // pixels there instead of being filled with a default.
    if (src && (sy < 0 || sy >= src->height)) continue;
    const uint32_t* srcRow = src ? src->Row(sy) : nullptr;
    uint32_t* row = canvas.view.Row(y);
    for (size_t i = 0; i < xs->size(); i += 2)
      for (int x = std::max(m.dst.left, (*xs)[i]); x < std::min(m.dst.right, (*xs)[i + 1]); ++x) {
        if (!src) {
          f(row[x], x, y, 0u);
          continue;
        }
        const int sx = m.SourceX(x);
        if (sx >= 0 && sx < src->width) f(row[x], x, y, srcRow[sx]);
      }
  }
}

// Converts source pixels between colour and monochrome as the device does: monochrome
// black becomes the destination's text colour and white its background colour; a colour
// pixel becomes white when it has the source's background colour, black otherwise.
struct Converter {
  // At most one flag is set. With both false the two surfaces have the same format and the pixel
  // passes through whole, top byte included.
  bool toColor = false, toMono = false;
  uint32_t text = 0, bk = 0, srcBk = 0;
  uint32_t operator()(uint32_t p) const {
    if (toColor) return (p & 0xFFFFFF) ? bk : text;
    if (toMono) return (p & 0xFFFFFF) == srcBk ? 0xFFFFFF : 0;
    return p;
  }
};

// Text and background colours come from the destination context, while the background used for the
// monochrome test comes from the source. Call it with the locks held, as blit does for its
// callback.
Converter converterFor(const Canvas& canvas, const PixelView& src, const Source& source) {
  Converter c;
  c.toColor = src.mono && !canvas.view.mono;
  c.toMono = !src.mono && canvas.view.mono;
  c.text = PixelFromColor(canvas.dc.state.textColor);
  c.bk = PixelFromColor(canvas.dc.state.bkColor);
  c.srcBk = PixelFromColor(source.BkColor());
  return c;
}

// Runs a blit from `source` (may be empty when the operation needs none) into hdcDest.
template <class F>
BOOL blit(HDC hdcDest, const Source& source, F f) {
  auto dst = LookupDc(hdcDest);
  if (!dst) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Both context locks are taken before both surface locks, the order GetPixel also follows. The
  // surface lock is obtained through the context, so the context has to be held first. Keep this
  // order in new code that needs both.
  PairLock dcs(dst->lock, source.DcLock());
  PairLock targets(dst->TargetLock(), source ? &source.TargetLock() : nullptr);
  Canvas canvas(*dst);
  PixelView src;
  if (source) src = source.View();
  // The callback gets a null view when there is no source, and its result becomes the result of
  // the whole blit.
  return f(canvas, source ? &src : nullptr);
}

// The ternary operation (or two, under a mask) from a source rectangle onto a destination one.
BOOL ropBlit(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws, int hs, DWORD rop,
             const std::shared_ptr<Bitmap>& mask, POINT maskOrigin) {
  const uint8_t fore = static_cast<uint8_t>(rop >> 16);
  // Only a masked blit reads the top byte as a second operation; without a mask, flag bits up
  // there are ignored. For 0xAACC0020 with a mask, fore is 0xCC (copy the source) and back is 0xAA
  // (leave the destination alone).
  const uint8_t back = mask ? static_cast<uint8_t>(rop >> 24) : fore;
  const bool needSource = usesSource(fore) || usesSource(back);
  // The source handle is looked up only if one of the operations reads it, so a null or stale
  // hdcSrc is accepted for pattern and constant fills.
  const Source source = needSource ? sourceOf(hdcSrc) : Source{};
  // Tests the context rather than the whole Source, because sourceOf would also accept a bitmap
  // handle, which is not valid here.
  if (needSource && !source.dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The mask stays locked until blit returns, since its pixels are read inside the callback.
  std::unique_lock<std::recursive_mutex> maskLock;
  if (mask) maskLock = std::unique_lock<std::recursive_mutex>(mask->lock);
  return blit(hdcDest, source, [&](Canvas& canvas, const PixelView* src) {
    const Dc& dc = canvas.dc;
    const Paint pattern = BrushPaint(dc, *dc.state.brush, canvas.view.mono);
    const bool nullBrush = dc.state.brush->log.lbStyle == BS_NULL;
    // Without a source the source point is a placeholder; forEachMapped then never calls SourceX
    // or SourceY.
    const Mapping m = mapRects(dc.ToTarget(xd, yd), wd, hd, needSource ? source.ToTarget(xs, ys) : POINT{0, 0}, ws, hs);
    const Converter convert = src ? converterFor(canvas, *src, source) : Converter{};
    const PixelView maskView = mask ? mask->View() : PixelView{};
    // A straight copy skips the mask lookup and Rop3. It also stores the top byte, which the
    // general path clears, so alpha copied between colour surfaces is still there for a later
    // AlphaBlend.
    const bool plainCopy = fore == 0xCC && back == 0xCC;
    forEachMapped(canvas, m, src, [&](uint32_t& d, int x, int y, uint32_t s) {
      s = convert(s);
      if (plainCopy) {
        d = s;
        return;
      }
      uint8_t op = fore;
      if (mask) {
        // The mask is laid over the target one to one from the destination's top left corner and
        // is not stretched. With maskOrigin.x = 8 and dst.left = 100, target column 103 reads mask
        // column 11. Pixels beyond the mask's edges count as unset and get the background
        // operation.
        const int mx = maskOrigin.x + x - m.dst.left, my = maskOrigin.y + y - m.dst.top;
        const bool set = mx >= 0 && my >= 0 && mx < maskView.width && my < maskView.height &&
                         (maskView.Row(my)[mx] & 0xFFFFFF);
        op = set ? fore : back;
      }
      uint32_t p = 0;
      // Using the destination as the pattern in a hatch gap makes a pattern copy (0xF0) leave that
      // pixel as it was.
      if (!nullBrush && usesPattern(op) && !pattern.At(x, y, p)) p = d;  // transparent hatch gaps
      d = Rop3(op, p, s, d) & 0xFFFFFF;
    });
    return TRUE;
  });
}

}  // namespace

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop) {
  return ropBlit(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, nullptr, {0, 0});
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  // Equal sizes make the mapping one to one: (2i + 1) * w / (2w) rounds down to i.
  return StretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  // There is no source handle to offer, so operations that depend on one are refused here; the
  // rest pass through StretchBlt without looking at the null source.
  if (usesSource(static_cast<uint8_t>(rop >> 16))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return StretchBlt(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop);
}

BOOL MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc, HBITMAP hbmMask,
             int xMask, int yMask, DWORD rop) {
  // With no mask the foreground operation applies everywhere, and the background byte is cleared.
  if (!hbmMask)
    return ropBlit(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, width, height, rop & 0x00FFFFFF, nullptr,
                   {0, 0});
  auto mask = Lookup<Bitmap>(hbmMask);
  if (!mask || mask->bitsPixel != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ropBlit(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, width, height, rop, mask, {xMask, yMask});
}

// Accepts either a context or a bare bitmap as the source, and reads the bitmap without it being
// selected into a context.
BOOL TransparentImage(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HANDLE hSource, int xSrc, int ySrc,
                      int wSrc, int hSrc, COLORREF crTransparent) {
  const Source source = sourceOf(hSource);
  if (!source) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const uint32_t key = PixelFromColor(crTransparent & 0xFFFFFF);
  return blit(hdcDest, source, [&](Canvas& canvas, const PixelView* src) {
    const Mapping m = mapRects(canvas.dc.ToTarget(xDest, yDest), wDest, hDest, source.ToTarget(xSrc, ySrc), wSrc, hSrc);
    const Converter convert = converterFor(canvas, *src, source);
    forEachMapped(canvas, m, src, [&](uint32_t& d, int, int, uint32_t s) {
      // The key is compared with the stored source pixel before conversion, so a monochrome source
      // is matched on its own black or white and not on the destination's text or background
      // colour.
      if ((s & 0xFFFFFF) != key) d = convert(s);
    });
    return TRUE;
  });
}

BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                    int hSrc, UINT crTransparent) {
  // TransparentImage would also take a bitmap handle, so the check for a real context has to
  // happen here.
  if (!LookupDc(hdcSrc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TransparentImage(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, crTransparent);
}

BOOL AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, BLENDFUNCTION ftn) {
  const Source source = sourceOf(hdcSrc);
  // Negative extents are rejected, so the mapping below never mirrors. A handle that is no context
  // is reported as an invalid parameter too.
  if (!source.dc || ftn.BlendOp != AC_SRC_OVER || wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const unsigned constant = ftn.SourceConstantAlpha;
  const bool perPixel = ftn.AlphaFormat & AC_SRC_ALPHA;
  return blit(hdcDest, source, [&](Canvas& canvas, const PixelView* src) {
    const Mapping m = mapRects(canvas.dc.ToTarget(xDest, yDest), wDest, hDest, source.ToTarget(xSrc, ySrc), wSrc, hSrc);
    forEachMapped(canvas, m, src, [&](uint32_t& d, int, int, uint32_t s) {
      // Source channels are scaled by the constant alpha; the destination keeps what the
      // (scaled) source alpha leaves of it.
      const unsigned alpha = perPixel ? ((s >> 24) * constant + 127) / 255 : constant;
      uint32_t out = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const unsigned sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // In per-pixel mode the source channel is scaled by the constant alone, so it must already
        // be multiplied by its own alpha. With channel 128, alpha 128, constant 255 and
        // destination 200 the result is 128 + 100 = 228.
        const unsigned v = perPixel ? (sc * constant + 127) / 255 + (dc * (255 - alpha) + 127) / 255
                                    : (sc * alpha + dc * (255 - alpha) + 127) / 255;
        // A source that was not premultiplied can exceed 255, for example channel 255 with alpha 0
        // over 200 gives 455. The clamp stops that from spilling into the next channel.
        out |= std::min(v, 255u) << shift;
      }
      d = canvas.view.mono ? TargetPixel(ColorFromPixel(out), true) : out;
    });
    return TRUE;
  });
}

namespace {

uint32_t vertexPixel(const double rgb[3]) {
  // Vertex channels are 16 bits wide, so dividing by 256 keeps the high byte: 0x8000 becomes 128.
  // The clamp absorbs small overshoots from interpolation.
  auto c = [](double v) { return static_cast<uint32_t>(std::clamp(v / 256.0, 0.0, 255.0)); };
  return (c(rgb[0]) << 16) | (c(rgb[1]) << 8) | c(rgb[2]);
}

void gradientRect(Canvas& canvas, const TRIVERTEX& a, const TRIVERTEX& b, bool vertical) {
  const POINT p = canvas.dc.ToTarget(a.x, a.y), q = canvas.dc.ToTarget(b.x, b.y);
  const RECT r{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  // The starting colour belongs to whichever vertex is further left, or higher, after mapping, so
  // the two corners may come in either order.
  const TRIVERTEX& first = (vertical ? p.y <= q.y : p.x <= q.x) ? a : b;
  const TRIVERTEX& last = &first == &a ? b : a;
  const int span = vertical ? r.bottom - r.top : r.right - r.left;
  for (int i = 0; i < span; ++i) {
    // Both end colours are reached exactly: a span of 5 gives 0, 0.25, 0.5, 0.75 and 1. A span of
    // one pixel takes the first colour and avoids dividing by zero.
    const double t = span > 1 ? static_cast<double>(i) / (span - 1) : 0;
    const double rgb[3] = {first.Red + (last.Red - first.Red) * t, first.Green + (last.Green - first.Green) * t,
                           first.Blue + (last.Blue - first.Blue) * t};
    const RECT band = vertical ? RECT{r.left, r.top + i, r.right, r.top + i + 1} : RECT{r.left + i, r.top, r.left + i + 1, r.bottom};
    canvas.FillRect(band, ColorPaint(TargetPixel(ColorFromPixel(vertexPixel(rgb)), canvas.view.mono), R2_COPYPEN));
  }
}

void gradientTriangle(Canvas& canvas, const TRIVERTEX* v[3]) {
  POINT p[3];
  for (int i = 0; i < 3; ++i) p[i] = canvas.dc.ToTarget(v[i]->x, v[i]->y);
  // Twice the signed area of the triangle. It is zero when the points lie on one line, where the
  // weights below would divide by zero. Either winding works, because the sign cancels in the
  // weights.
  const double det = static_cast<double>(p[1].y - p[2].y) * (p[0].x - p[2].x) +
                     static_cast<double>(p[2].x - p[1].x) * (p[0].y - p[2].y);
  if (det == 0) return;
  const INT counts[] = {3};
  const RegionData area = RegionData::Combine(PolygonRegion(p, counts, 1, false, canvas.Limit(PointsBox(p, 3))), canvas.clip,
                                              RegionData::Op::And);
  for (const RegionData::Band& band : area.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i < band.xs.size(); i += 2)
        for (int x = band.xs[i]; x < band.xs[i + 1]; ++x) {
          // Weights are taken at the pixel centre, relative to the third vertex. For (0,0), (4,0),
          // (0,4) the determinant is 16, and pixel (0,0) gets weights 0.75, 0.125 and 0.125, which
          // always add up to 1.
          const double px = x + 0.5 - p[2].x, py = y + 0.5 - p[2].y;
          const double w0 = ((p[1].y - p[2].y) * px + (p[2].x - p[1].x) * py) / det;
          const double w1 = ((p[2].y - p[0].y) * px + (p[0].x - p[2].x) * py) / det;
          const double w2 = 1 - w0 - w1;
          const double rgb[3] = {w0 * v[0]->Red + w1 * v[1]->Red + w2 * v[2]->Red,
                                 w0 * v[0]->Green + w1 * v[1]->Green + w2 * v[2]->Green,
                                 w0 * v[0]->Blue + w1 * v[1]->Blue + w2 * v[2]->Blue};
          canvas.Span(y, x, x + 1,
                      ColorPaint(TargetPixel(ColorFromPixel(vertexPixel(rgb)), canvas.view.mono), R2_COPYPEN));
        }
}

}  // namespace

BOOL GradientFill(HDC hdc, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh, ULONG nMesh, ULONG ulMode) {
  if (!pVertex || !pMesh || ulMode > GRADIENT_FILL_TRIANGLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // An empty Source means that only the destination context and its surface are locked.
  return blit(hdc, Source{}, [&](Canvas& canvas, const PixelView*) {
    for (ULONG i = 0; i < nMesh; ++i) {
      if (ulMode == GRADIENT_FILL_TRIANGLE) {
        const GRADIENT_TRIANGLE& t = static_cast<const GRADIENT_TRIANGLE*>(pMesh)[i];
        // Indices are checked element by element while drawing, so a bad one fails the call but
        // leaves the earlier elements painted.
        if (t.Vertex1 >= nVertex || t.Vertex2 >= nVertex || t.Vertex3 >= nVertex) return FALSE;
        const TRIVERTEX* v[3] = {&pVertex[t.Vertex1], &pVertex[t.Vertex2], &pVertex[t.Vertex3]};
        gradientTriangle(canvas, v);
        continue;
      }
      const GRADIENT_RECT& r = static_cast<const GRADIENT_RECT*>(pMesh)[i];
      if (r.UpperLeft >= nVertex || r.LowerRight >= nVertex) return FALSE;
      gradientRect(canvas, pVertex[r.UpperLeft], pVertex[r.LowerRight], ulMode == GRADIENT_FILL_RECT_V);
    }
    return TRUE;
  });
}
