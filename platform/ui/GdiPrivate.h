// The drawing layer's objects behind the GDI handles, shared by its sources.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/types.h"
#include "platform/ui_bitmap.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_dc.h"
#include "platform/ui_region.h"
#include "platform/ui_surface.h"
#include "RegionData.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace vyn::gdi {

// Pixels are 32-bit words 0xAARRGGBB in native order (cairo's layout, and BGRA bytes).
inline uint32_t PixelFromColor(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ColorFromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

class GdiObject : public KernelObject {
 public:
  virtual DWORD Type() const = 0;
  // Copies the description into pv as GetObject does; returns the bytes written or needed.
  virtual int Describe(int size, void* pv) const = 0;
  HGDIOBJ handle = nullptr;
  bool stock = false;
};

// Registers a new object; null (and ERROR_NOT_ENOUGH_MEMORY) when the table is full.
HGDIOBJ Register(const std::shared_ptr<GdiObject>& object);
template <class T>
std::shared_ptr<T> Lookup(const void* handle) {
  return LookupHandleAs<T>(const_cast<void*>(handle));
}

// The rows of pixels that drawing reads and writes: a bitmap's or a surface's.
struct PixelView {
  uint8_t* data = nullptr;
  int stride = 0;  // bytes
  int width = 0;
  int height = 0;
  bool bottomUp = false;
  bool mono = false;
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(bottomUp ? height - 1 - y : y) * stride);
  }
};

class Bitmap : public GdiObject {
 public:
  Bitmap(int width, int height, WORD bitsPixel, bool bottomUp);
  DWORD Type() const override { return OBJ_BITMAP; }
  int Describe(int size, void* pv) const override;
  PixelView View() { return {reinterpret_cast<uint8_t*>(pixels.data()), width * 4, width, height, bottomUp, bitsPixel == 1}; }

  int width;
  int height;
  WORD bitsPixel;  // 1 for monochrome bitmaps, 32 otherwise
  bool bottomUp;
  bool dibSection = false;
  std::vector<uint32_t> pixels;
  std::recursive_mutex lock;
};

class Pen : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_PEN; }
  int Describe(int size, void* pv) const override;
  LOGPEN log{};
  int Style() const { return static_cast<int>(log.lopnStyle & PS_STYLE_MASK); }
  int Width() const { return log.lopnWidth.x < 1 ? 1 : log.lopnWidth.x; }
};

class Brush : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_BRUSH; }
  int Describe(int size, void* pv) const override;
  LOGBRUSH log{};
  // The pattern of BS_PATTERN brushes, copied from the bitmap.
  int patternWidth = 0;
  int patternHeight = 0;
  bool patternMono = false;
  std::vector<uint32_t> pattern;
};

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
};

class Font : public GdiObject {
 public:
  explicit Font(const LOGFONTW& lf);
  ~Font() override;
  DWORD Type() const override { return OBJ_FONT; }
  int Describe(int size, void* pv) const override;
  const FontMetrics& Metrics() const { return metrics; }
  LOGFONTW log{};
  PangoFontDescription* desc = nullptr;  // family, pixel size, weight and style
  std::u16string face;                   // the installed face that stands for the asked one
  FontMetrics metrics;
  // What the font draws (description and lines): equal for fonts that draw alike.
  std::u16string drawKey;
};

// The calling thread's pango context (pango's font maps are per thread).
PangoContext* ThreadPangoContext();

class Region : public GdiObject {
 public:
  DWORD Type() const override { return OBJ_REGION; }
  int Describe(int, void*) const override { return 0; }
  RegionData data;
  std::mutex lock;
};

// Stock objects, made once.
std::shared_ptr<GdiObject> Stock(int index);
std::shared_ptr<Bitmap> StockBitmap();  // the 1 x 1 monochrome bitmap of a new memory context

// The state that SaveDC keeps.
struct DcState {
  std::shared_ptr<Pen> pen;
  std::shared_ptr<Brush> brush;
  std::shared_ptr<Font> font;
  std::shared_ptr<Bitmap> bitmap;  // memory contexts only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = 0;
  int fillMode = ALTERNATE;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT brushOrg{0, 0};
  POINT position{0, 0};
  std::optional<RegionData> clip;  // device coordinates
};

// What a context on a device other than the screen (a printer's page) reports in
// GetDeviceCaps; the device lives as long as its context.
class DeviceCaps {
 public:
  virtual ~DeviceCaps() = default;
  virtual int Caps(int index) const = 0;
  // A line of text was drawn on the device's page: its pango layout, the layout's origin in
  // page pixels and its angle (radians, counterclockwise). A device that keeps its pages'
  // texts as text takes a reference to the layout.
  virtual void TextDrawn(PangoLayout* /*layout*/, double /*x*/, double /*y*/, double /*angle*/) {}
};

class Dc : public KernelObject {
 public:
  std::shared_ptr<DeviceCaps> device;  // null for the screen and memory contexts
  SurfacePtr surface;        // a window's surface, or null for a memory context
  POINT surfaceOrigin{0, 0};  // the context's device origin in surface pixels
  RECT surfaceClip{0, 0, 0, 0};
  // What of the surface the window may draw on when siblings take parts of surfaceClip away
  // (surface pixels); the clip region of the context narrows it further.
  std::optional<RegionData> surfaceVisible;
  DcState state;
  std::vector<DcState> saved;
  std::recursive_mutex lock;

  bool IsMemory() const { return !surface; }
  // Logical to target pixels.
  POINT ToTarget(int x, int y) const {
    return {x - state.windowOrg.x + state.viewportOrg.x + surfaceOrigin.x,
            y - state.windowOrg.y + state.viewportOrg.y + surfaceOrigin.y};
  }
  POINT TargetOffset() const { return ToTarget(0, 0); }
  // The device area (in device coordinates) that the context may draw into.
  RECT DeviceBounds() const;
  // The lock of whatever the context draws into.
  std::recursive_mutex& TargetLock();
  // The target's pixels; call with TargetLock() held.
  PixelView View();
  // What drawing may touch, in target pixels: bounds, system clip and clip region.
  RegionData TargetClip() const;
  // Marks a surface's pixels as changed outside cairo.
  void Changed();
};

std::shared_ptr<Dc> LookupDc(HDC hdc);

// Runs f on the context under its lock; `fail` (and ERROR_INVALID_HANDLE) for a bad handle.
void SetInvalidHandle();
template <class R, class F>
R WithDc(HDC hdc, R fail, F f) {
  auto dc = LookupDc(hdc);
  if (!dc) {
    SetInvalidHandle();
    return fail;
  }
  std::lock_guard<std::recursive_mutex> guard(dc->lock);
  return f(*dc);
}

// Limits what a surface context may draw on to a region (surface pixels), below any clip
// region the context is given later: the window regions of a window and its ancestors.
void LimitSurfaceDc(HDC hdc, const RegionData& kept);

}  // namespace vyn::gdi
