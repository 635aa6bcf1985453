// The region functions over RegionData.
#include "platform/ui_region.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "GdiPrivate.h"
#include "GdiRaster.h"
#include "platform/ui_rect.h"
#include "platform/winerror.h"

using namespace vyn::gdi;

namespace {

HRGN newRegion(RegionData data) {
  auto region = std::make_shared<Region>();
  region->data = std::move(data);
  return static_cast<HRGN>(Register(region));
}

// Sets the last error for a bad handle, so callers only need to return their own failure value.
// The shared pointer keeps the Region alive while the caller works on it.
std::shared_ptr<Region> lookupRegion(HRGN h) {
  auto region = Lookup<Region>(h);
  if (!region) SetLastError(ERROR_INVALID_HANDLE);
  return region;
}

// Holds the lock only for the copy. Callers can then compute on the snapshot unlocked, and never
// need two region locks at once.
RegionData copyOf(Region& region) {
  std::lock_guard<std::mutex> guard(region.lock);
  return region.data;
}

// Region shapes are rasterised inside this box: the largest square cairo can rasterise.
constexpr RECT kShapeLimit{-16383, -16383, 16384, 16384};

// Accepts the corners in either order: (10, 5, 0, 0) becomes {0, 0, 10, 5}.
RECT normalized(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

namespace vyn::gdi {

// The pixels of the ellipse inscribed in r (right and bottom excluded) that lie in the limit.
RegionData EllipseRegion(const RECT& r, const RECT& limit) {
  if (static_cast<long long>(r.right) - r.left < 1 || static_cast<long long>(r.bottom) - r.top < 1) return {};
  RECT inside{};
  // Only the part of r within the limit is rasterised, while the path below still uses the whole
  // of r, so a clipped ellipse keeps its shape.
  if (!::IntersectRect(&inside, &r, &limit)) return {};
  return PathRegion(inside,
                    [&](cairo_t* cr) {
                      cairo_save(cr);
                      // Maps the unit circle onto r: for {0, 0, 10, 6} the centre is (5, 3) and
                      // the radii are 5 and 3.
                      cairo_translate(cr, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
                      cairo_scale(cr, (r.right - r.left) / 2.0, (r.bottom - r.top) / 2.0);
                      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                      // Undoes the translate and scale but keeps the path, which cairo does not
                      // save with the graphics state.
                      cairo_restore(cr);
                    },
                    false);
}

// The pixels inside polygons of points (pixel corners), with the polygon fill mode.
RegionData PolygonRegion(const POINT* points, const INT* counts, int polygons, bool winding, RECT limit) {
  return PathRegion(limit,
                    [&](cairo_t* cr) {
                      // The polygons lie end to end in points, so p moves on by counts[i] after
                      // each one. Point 0 starts a new subpath, which keeps a polygon from being
                      // joined to the one before.
                      const POINT* p = points;
                      for (int i = 0; i < polygons; ++i) {
                        for (int j = 0; j < counts[i]; ++j)
                          (j ? cairo_line_to : cairo_move_to)(cr, p[j].x, p[j].y);
                        cairo_close_path(cr);
                        p += counts[i];
                      }
                    },
                    winding);
}

RECT PointsBox(const POINT* points, int count) {
  RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (int i = 0; i < count; ++i) {
    box.left = std::min(box.left, points[i].x);
    box.top = std::min(box.top, points[i].y);
    // The extra 1 makes right and bottom exclusive bounds that still take in the outermost points:
    // (0, 0) and (10, 5) give {0, 0, 11, 6}. Points all on one line therefore still get a box with
    // area.
    box.right = std::max(box.right, points[i].x + 1);
    box.bottom = std::max(box.bottom, points[i].y + 1);
  }
  // With no points the box would still hold its inverted starting values, so zeros are returned
  // instead.
  return count ? box : RECT{0, 0, 0, 0};
}

}  // namespace vyn::gdi

// A rectangle of zero width or height still creates a region, one without any bands.
HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  const RECT r = normalized(x1, y1, x2, y2);
  return newRegion(RegionData::FromRect(r.left, r.top, r.right, r.bottom));
}

namespace {

// The union of rectangles, halves first, so that each combine sees similar sizes.
RegionData UnionOf(const RECT* rects, std::size_t count) {
  if (count == 0) return RegionData::FromRect(0, 0, 0, 0);
  if (count == 1) {
    const RECT r = normalized(rects[0].left, rects[0].top, rects[0].right, rects[0].bottom);
    return RegionData::FromRect(r.left, r.top, r.right, r.bottom);
  }
  // Splits 5 rectangles into 2 and 3, so the recursion depth grows with the logarithm of the
  // count.
  const std::size_t half = count / 2;
  return RegionData::Combine(UnionOf(rects, half), UnionOf(rects + half, count - half), RegionData::Op::Or);
}

}  // namespace

HRGN ExtCreateRegion(const XFORM* lpx, DWORD nCount, const RGNDATA* lpData) {
  // The order matters: the size test must pass before the header is read and before the
  // subtraction, which would wrap for a smaller nCount. Dividing the remaining bytes avoids
  // overflow from a huge rectangle count. With a 32-byte header and 16-byte rectangles, 64 bytes
  // admit at most 2. Any transform is refused.
  if (lpx != nullptr || lpData == nullptr || nCount < sizeof(RGNDATAHEADER) ||
      lpData->rdh.dwSize != sizeof(RGNDATAHEADER) || lpData->rdh.iType != RDH_RECTANGLES ||
      lpData->rdh.nCount > (nCount - sizeof(RGNDATAHEADER)) / sizeof(RECT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> rects(lpData->rdh.nCount);
  // A count of zero is valid and yields an empty region; the guard keeps a possibly null data()
  // out of memcpy.
  if (!rects.empty()) std::memcpy(rects.data(), lpData->Buffer, rects.size() * sizeof(RECT));
  return newRegion(UnionOf(rects.data(), rects.size()));
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode) {
  if (!pptl || cPoint < 2 || (iMode != ALTERNATE && iMode != WINDING)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const INT counts[] = {cPoint};
  // Narrows the raster area to the pixels the polygon can touch; the intersection below then cuts
  // it to the shape limit.
  const RECT box = PointsBox(pptl, cPoint);
  RECT limit{};
  ::IntersectRect(&limit, &box, &kShapeLimit);
  return newRegion(PolygonRegion(pptl, counts, 1, iMode == WINDING, limit));
}

// Parts of the ellipse beyond kShapeLimit are cut off, not scaled down.
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  return newRegion(EllipseRegion(normalized(x1, y1, x2, y2), kShapeLimit));
}

HRGN CreateEllipticRgnIndirect(const RECT* lprect) {
  if (!lprect) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  auto dst = lookupRegion(hrgnDst);
  auto a = lookupRegion(hrgnSrc1);
  // RGN_COPY ignores hrgnSrc2, which may be null. Reusing a lets the check below pass without
  // looking it up or setting an error.
  auto b = iMode == RGN_COPY ? a : lookupRegion(hrgnSrc2);
  // The range test must precede the use of iMode as a table index.
  if (!dst || !a || !b || iMode < RGN_AND || iMode > RGN_COPY) return ERROR;
  // Indexed by iMode - RGN_AND, so the entries must follow the numeric order of the RGN_ modes;
  // RGN_COPY has no entry and is handled apart.
  static const RegionData::Op ops[] = {RegionData::Op::And, RegionData::Op::Or, RegionData::Op::Xor,
                                       RegionData::Op::Diff};
  const RegionData first = copyOf(*a);
  // The result is finished before dst is locked, since dst may also be a source: copyOf would then
  // lock the same non-recursive mutex a second time and deadlock.
  RegionData result = iMode == RGN_COPY ? first : RegionData::Combine(first, copyOf(*b), ops[iMode - RGN_AND]);
  std::lock_guard<std::mutex> guard(dst->lock);
  dst->data = std::move(result);
  return dst->data.Kind();
}

// Replaces the shape in place, so the handle stays valid for its holders.
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
  auto region = lookupRegion(hrgn);
  if (!region) return FALSE;
  const RECT r = normalized(left, top, right, bottom);
  std::lock_guard<std::mutex> guard(region->lock);
  region->data = RegionData::FromRect(r.left, r.top, r.right, r.bottom);
  return TRUE;
}

int OffsetRgn(HRGN hrgn, int x, int y) {
  auto region = lookupRegion(hrgn);
  if (!region) return ERROR;
  std::lock_guard<std::mutex> guard(region->lock);
  region->data.Offset(x, y);
  return region->data.Kind();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto region = lookupRegion(hrgn);
  // A bad handle sets the last error, a null lprc does not. An empty region is no failure: it
  // gives a zero box and its own kind.
  if (!region || !lprc) return ERROR;
  std::lock_guard<std::mutex> guard(region->lock);
  *lprc = region->data.Box();
  return region->data.Kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  auto region = lookupRegion(hrgn);
  if (!region) return FALSE;
  std::lock_guard<std::mutex> guard(region->lock);
  return region->data.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect) {
  auto region = lookupRegion(hrgn);
  if (!region || !lprect) return FALSE;
  std::lock_guard<std::mutex> guard(region->lock);
  // A rectangle without area never hits, even inside the region, because FromRect turns it into no
  // bands.
  return region->data.Intersects(normalized(lprect->left, lprect->top, lprect->right, lprect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2) {
  auto a = lookupRegion(hrgn1);
  auto b = lookupRegion(hrgn2);
  if (!a || !b) return ERROR;
  // Each copy releases its lock before the other is taken, so passing the same handle twice works.
  return copyOf(*a) == copyOf(*b) ? TRUE : FALSE;
}
