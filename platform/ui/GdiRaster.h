// The pixel engine under the drawing functions: raster operations, paints (a colour or a
// brush's pattern), clipped spans, shapes rasterised through cairo into regions, and lines.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "GdiPrivate.h"

typedef struct _cairo cairo_t;

namespace vyn::gdi {

// The binary raster operation R2_… of pen p over destination d.
uint32_t Rop2(int code, uint32_t p, uint32_t d);
// The ternary raster operation whose truth table is `index` (bits 16..23 of a ROP code).
uint32_t Rop3(uint8_t index, uint32_t p, uint32_t s, uint32_t d);

// A colour for a target; monochrome targets take black or white, whichever is nearer.
uint32_t TargetPixel(COLORREF color, bool mono);

// What a fill puts into a pixel: a colour, or a brush's pattern anchored at (orgX, orgY).
struct Paint {
  uint32_t color = 0;
  const Brush* brush = nullptr;  // hatched or pattern brush; null: the colour
  uint32_t foreground = 0;       // hatch lines; set pixels of a monochrome pattern
  uint32_t background = 0;       // between hatch lines (opaque mode); clear pixels of a monochrome pattern
  bool opaque = true;
  int orgX = 0;
  int orgY = 0;
  int rop2 = 13;  // R2_COPYPEN
  // The source pixel at (x, y); false where a transparent hatch leaves the pixel alone.
  bool At(int x, int y, uint32_t& out) const;
};

// Locks a context's target for one drawing call and writes clipped spans into it.
class Canvas {
 public:
  explicit Canvas(Dc& dc);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Dc& dc;
  PixelView view;
  RegionData clip;  // target pixels

  // The part of r (target pixels) inside the clip box: what a shape needs rasterised.
  RECT Limit(const RECT& r) const;
  void Span(int y, int x0, int x1, const Paint& paint);
  void Fill(const RegionData& area, const Paint& paint);
  void FillRect(const RECT& r, const Paint& paint);
  // Blends `color` with coverage bytes (0..255) of a w x h mask whose top-left is (x, y).
  void Blend(int x, int y, int w, int h, const uint8_t* mask, int maskStride, uint32_t color);

 private:
  std::unique_lock<std::recursive_mutex> m_dcLock;
  std::unique_lock<std::recursive_mutex> m_targetLock;
};

// Paints for the context's current pen and brush, and a plain colour.
Paint PenPaint(const Dc& dc, const Pen& pen, bool mono);
Paint BrushPaint(const Dc& dc, const Brush& brush, bool mono);
Paint ColorPaint(uint32_t color, int rop2);

// The pixels whose centres a cairo path covers, limited to `limit` (target pixels). The path
// is drawn by `path` in target pixel coordinates; stroked with `lineWidth` when it is > 0.
// The limit is rasterised in tiles of bounded size; empty when cairo cannot rasterise it.
RegionData PathRegion(const RECT& limit, const std::function<void(cairo_t*)>& path, bool winding,
                      double lineWidth = 0);

// A one-pixel line from a to b without b, in target pixels, in the pen's style: `dashes`
// lists on/off lengths (empty: solid); `phase` carries the style from segment to segment.
// Pixels in the gaps get `gap` when it is not null. Only the pixels inside the clip box are
// visited.
void Line(Canvas& canvas, POINT a, POINT b, const Paint& on, const Paint* gap, const std::vector<int>& dashes,
          int& phase);
const std::vector<int>& PenDashes(int style);

// Region shapes (Region.cpp), in whatever pixel space the arguments are in.
RegionData EllipseRegion(const RECT& r, const RECT& limit);
RegionData PolygonRegion(const POINT* points, const INT* counts, int polygons, bool winding, RECT limit);
// The smallest rectangle holding the points' pixels.
RECT PointsBox(const POINT* points, int count);

}  // namespace vyn::gdi
