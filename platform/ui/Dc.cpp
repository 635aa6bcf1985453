// Device contexts: creation, the drawing state, origins, clipping and device capabilities.
#include "platform/ui_dc.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>

#include "GdiPrivate.h"
#include "platform/ui_region.h"
#include "platform/winerror.h"

namespace vyn::gdi {
namespace {

// Keeps the drawing state behind each HDC and answers the GDI calls that read or change it. A
// context draws either on a bitmap selected into it or on part of a surface, and the state and
// clipping code serves both. Logical points become device points by adding viewportOrg and
// subtracting windowOrg; surfaceOrigin then moves them to surface pixels. The set clip region is
// kept in device coordinates, and effectiveClip cuts it to what the target really has. Surface
// contexts come from CreateSurfaceDC and go back through ReleaseSurfaceDC, memory contexts come
// from CreateCompatibleDC and end with DeleteDC.
std::atomic<int> g_screenWidth{800};
std::atomic<int> g_screenHeight{600};

// Must run before the handle is given out: SelectObject and GetCurrentObject read the selected
// pen, brush and font without a null test.
void setDefaults(Dc& dc) {
  dc.state.pen = std::static_pointer_cast<Pen>(Stock(BLACK_PEN));
  dc.state.brush = std::static_pointer_cast<Brush>(Stock(WHITE_BRUSH));
  dc.state.font = std::static_pointer_cast<Font>(Stock(SYSTEM_FONT));
}

// When no handle can be had the caller gets null, and the context goes away with its last shared
// pointer.
HDC registerDc(const std::shared_ptr<Dc>& dc) {
  HANDLE h = AllocHandle(dc);
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return static_cast<HDC>(h);
}

RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Areas that only touch count as empty: 0..10 and 10..20 give left 10 and right 10. An empty
  // result is always the zero rectangle, never one turned inside out.
  if (r.left >= r.right || r.top >= r.bottom) r = {0, 0, 0, 0};
  return r;
}

// Gives back the old value, as the GDI setters must. For a pen or brush the returned pointer also
// keeps the old object alive until its handle has been read.
template <class T>
T exchange(T& field, T value) {
  T old = field;
  field = value;
  return old;
}

// Shared by the viewport, window and brush origins; field picks which one.
BOOL setOrigin(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old, bool relative) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    POINT& p = dc.state.*field;
    // The old origin is written before the change. A relative move by 0, 0 therefore just reads
    // it, which is how the Get functions below work.
    if (old) *old = p;
    p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
    return TRUE;
  });
}

// The clip region as it limits drawing: the set region, or the whole device area.
RegionData effectiveClip(const Dc& dc) {
  const RECT b = dc.DeviceBounds();
  RegionData bounds = RegionData::FromRect(b.left, b.top, b.right, b.bottom);
  if (dc.surfaceVisible) {
    RegionData visible = *dc.surfaceVisible;
    // surfaceVisible is in surface pixels, so it is moved back by the origin to match the device
    // coordinates of the bounds.
    visible.Offset(-dc.surfaceOrigin.x, -dc.surfaceOrigin.y);
    bounds = RegionData::Combine(bounds, visible, RegionData::Op::And);
  }
  return dc.state.clip ? RegionData::Combine(*dc.state.clip, bounds, RegionData::Op::And) : bounds;
}

// Accepts corners in either order: x from 30 to 10 with viewport 5 and window 2 gives 13 to 33.
RECT logicalToDevice(const Dc& dc, int left, int top, int right, int bottom) {
  const POINT d{dc.state.viewportOrg.x - dc.state.windowOrg.x, dc.state.viewportOrg.y - dc.state.windowOrg.y};
  return {std::min(left, right) + d.x, std::min(top, bottom) + d.y, std::max(left, right) + d.x,
          std::max(top, bottom) + d.y};
}

int clipWithRect(HDC hdc, int left, int top, int right, int bottom, RegionData::Op op) {
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    const RECT r = logicalToDevice(dc, left, top, right, bottom);
    // Starts from the effective clip, so the first call works without a set region: excluding a
    // rectangle then subtracts it from the whole area. The result is in device coordinates and
    // doesn't move when the origins change later.
    dc.state.clip = RegionData::Combine(effectiveClip(dc), RegionData::FromRect(r.left, r.top, r.right, r.bottom), op);
    return dc.state.clip->Kind();
  });
}

}  // namespace

std::shared_ptr<Dc> LookupDc(HDC hdc) { return LookupHandleAs<Dc>(hdc); }

void SetInvalidHandle() { SetLastError(ERROR_INVALID_HANDLE); }

// For a surface, its clip is cut to the surface and shifted so that the origin becomes 0, 0. With
// origin 100, 50 and clip 100, 50, 300, 250 on a surface of 800 by 600, the bounds are 0, 0, 200,
// 200.
RECT Dc::DeviceBounds() const {
  if (!surface) return {0, 0, state.bitmap->width, state.bitmap->height};
  RECT r = intersect(surfaceClip, {0, 0, surface->Width(), surface->Height()});
  return {r.left - surfaceOrigin.x, r.top - surfaceOrigin.y, r.right - surfaceOrigin.x, r.bottom - surfaceOrigin.y};
}

// The lock belongs to the pixels, not to the context, so contexts that share a surface or bitmap
// also share it.
std::recursive_mutex& Dc::TargetLock() { return surface ? surface->Lock() : state.bitmap->lock; }

PixelView Dc::View() {
  if (!surface) return state.bitmap->View();
  cairo_surface_t* s = surface->Cairo();
  // Cairo must finish pending drawing before its pixels are touched directly. Code that writes
  // through the view calls Changed afterwards.
  cairo_surface_flush(s);
  return {cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s), cairo_image_surface_get_width(s),
          cairo_image_surface_get_height(s), false, false};
}

// The same clip as effectiveClip, but in surface pixels.
RegionData Dc::TargetClip() const {
  RegionData clip = effectiveClip(*this);
  clip.Offset(surfaceOrigin.x, surfaceOrigin.y);
  return clip;
}

void Dc::Changed() {
  // Tells cairo that the pixels were changed behind its back, so that it doesn't go on using what
  // it had cached. A bitmap needs no such notice.
  if (surface) cairo_surface_mark_dirty(surface->Cairo());
}

}  // namespace vyn::gdi

using namespace vyn::gdi;

namespace vyn {

// origin is the surface pixel that becomes device point 0, 0, and clip is in surface coordinates,
// not relative to that origin.
HDC CreateSurfaceDC(const SurfacePtr& surface, POINT origin, const RECT& clip) {
  if (!surface) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<Dc>();
  dc->surface = surface;
  dc->surfaceOrigin = origin;
  dc->surfaceClip = clip;
  setDefaults(*dc);
  return registerDc(dc);
}

void ExcludeFromSurfaceDc(HDC hdc, const std::vector<RECT>& excluded) {
  if (excluded.empty()) return;
  auto dc = LookupDc(hdc);
  // Memory contexts have no surface to narrow, so they are passed over.
  if (!dc || dc->IsMemory()) return;
  std::lock_guard<std::recursive_mutex> guard(dc->lock);
  const RECT& c = dc->surfaceClip;
  // The first call starts from the whole clip and later ones from what is left, so exclusions add
  // up.
  RegionData visible = dc->surfaceVisible ? *dc->surfaceVisible : RegionData::FromRect(c.left, c.top, c.right, c.bottom);
  for (const RECT& r : excluded)
    visible = RegionData::Combine(visible, RegionData::FromRect(r.left, r.top, r.right, r.bottom), RegionData::Op::Diff);
  dc->surfaceVisible = std::move(visible);
}

void gdi::LimitSurfaceDc(HDC hdc, const RegionData& kept) {
  auto dc = LookupDc(hdc);
  if (!dc || dc->IsMemory()) return;
  std::lock_guard<std::recursive_mutex> guard(dc->lock);
  const RECT& c = dc->surfaceClip;
  RegionData visible = dc->surfaceVisible ? *dc->surfaceVisible : RegionData::FromRect(c.left, c.top, c.right, c.bottom);
  // Keeps only the overlap with kept, on top of earlier limits and exclusions; an empty region
  // leaves nothing to draw on.
  dc->surfaceVisible = RegionData::Combine(visible, kept, RegionData::Op::And);
}

BOOL ReleaseSurfaceDC(HDC hdc) {
  auto dc = LookupDc(hdc);
  // A context from CreateCompatibleDC is refused here; it is ended with DeleteDC.
  if (!dc || dc->IsMemory()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return FreeHandle(hdc) ? TRUE : FALSE;
}

void SetScreenSize(int width, int height) {
  // GetDeviceCaps reads these for contexts that have no device of their own.
  g_screenWidth = width;
  g_screenHeight = height;
}

}  // namespace vyn

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_shared<Dc>();
  // The stock bitmap stands in until one is selected: without a surface, DeviceBounds, TargetLock
  // and View all use state.bitmap unchecked.
  dc->state.bitmap = StockBitmap();
  setDefaults(*dc);
  return registerDc(dc);
}

BOOL DeleteDC(HDC hdc) {
  // FreeHandle works on handles of other kinds too, so this test keeps a pen or region passed by
  // mistake from being freed.
  if (!LookupDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return vyn::FreeHandle(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc) {
  return WithDc(hdc, 0, [](Dc& dc) {
    dc.saved.push_back(dc.state);
    // The result is the new depth, 1 for the first save, which leaves 0 to mean failure.
    return static_cast<int>(dc.saved.size());
  });
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    const int count = static_cast<int>(dc.saved.size());
    // A negative number counts back from the latest save: with three saved, -1 is level 3 and -3
    // is level 1.
    const int level = nSavedDC < 0 ? count + nSavedDC + 1 : nSavedDC;
    // Refuses 0 as well as a negative number that reaches back past the first save.
    if (level < 1 || level > count) return FALSE;
    dc.state = dc.saved[level - 1];
    // The restored level and those above it are dropped: restoring level 2 of 3 leaves only level
    // 1.
    dc.saved.resize(level - 1);
    return TRUE;
  });
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto object = Lookup<GdiObject>(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // A region isn't held as a selected object: it becomes the clip, and the result is the kind of
  // region instead of an earlier handle.
  if (object->Type() == OBJ_REGION) {
    const int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
    return kind == ERROR ? reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(GDI_ERROR))
                         : reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(kind));
  }
  return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [&](Dc& dc) -> HGDIOBJ {
    switch (object->Type()) {
      case OBJ_PEN: return exchange(dc.state.pen, std::static_pointer_cast<Pen>(object))->handle;
      case OBJ_BRUSH: return exchange(dc.state.brush, std::static_pointer_cast<Brush>(object))->handle;
      case OBJ_FONT: return exchange(dc.state.font, std::static_pointer_cast<Font>(object))->handle;
      case OBJ_BITMAP:
        // Only a memory context can change its bitmap, as a surface context draws on its surface;
        // the call then ends in the invalid parameter error below.
        if (!dc.IsMemory()) break;
        return exchange(dc.state.bitmap, std::static_pointer_cast<Bitmap>(object))->handle;
      default: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  });
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  return WithDc(hdc, static_cast<HGDIOBJ>(nullptr), [&](Dc& dc) -> HGDIOBJ {
    switch (type) {
      case OBJ_PEN: return dc.state.pen->handle;
      case OBJ_BRUSH: return dc.state.brush->handle;
      case OBJ_FONT: return dc.state.font->handle;
      // A surface context has no selected bitmap to report.
      case OBJ_BITMAP: return dc.IsMemory() ? dc.state.bitmap->handle : nullptr;
      default: return nullptr;
    }
  });
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) { return exchange(dc.state.textColor, color); });
}
COLORREF GetTextColor(HDC hdc) { return WithDc(hdc, CLR_INVALID, [](Dc& dc) { return dc.state.textColor; }); }
COLORREF SetBkColor(HDC hdc, COLORREF color) {
  return WithDc(hdc, CLR_INVALID, [&](Dc& dc) { return exchange(dc.state.bkColor, color); });
}
COLORREF GetBkColor(HDC hdc) { return WithDc(hdc, CLR_INVALID, [](Dc& dc) { return dc.state.bkColor; }); }

int SetBkMode(HDC hdc, int mode) {
  // The valid modes are not 0, so 0 can signal failure here; SetROP2 and SetPolyFillMode follow
  // the same rule.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return exchange(dc.state.bkMode, mode); });
}
int GetBkMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.state.bkMode; }); }

int SetROP2(HDC hdc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return exchange(dc.state.rop2, rop2); });
}
int GetROP2(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.state.rop2; }); }

UINT SetTextAlign(HDC hdc, UINT align) {
  // Fails with GDI_ERROR and not 0, because 0 is a valid alignment: left and top.
  return WithDc(hdc, static_cast<UINT>(GDI_ERROR), [&](Dc& dc) { return exchange(dc.state.textAlign, align); });
}
UINT GetTextAlign(HDC hdc) {
  return WithDc(hdc, static_cast<UINT>(GDI_ERROR), [](Dc& dc) { return dc.state.textAlign; });
}

int SetPolyFillMode(HDC hdc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return WithDc(hdc, 0, [&](Dc& dc) { return exchange(dc.state.fillMode, mode); });
}
int GetPolyFillMode(HDC hdc) { return WithDc(hdc, 0, [](Dc& dc) { return dc.state.fillMode; }); }

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(hdc, &DcState::viewportOrg, x, y, lppt, false);
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(hdc, &DcState::viewportOrg, x, y, lppt, true);
}
// Reads the origin by moving it by nothing. Without a place to put the answer it returns FALSE and
// doesn't look up the context.
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt) { return lppt && setOrigin(hdc, &DcState::viewportOrg, 0, 0, lppt, true); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(hdc, &DcState::windowOrg, x, y, lppt, false);
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(hdc, &DcState::windowOrg, x, y, lppt, true);
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt) { return lppt && setOrigin(hdc, &DcState::windowOrg, 0, 0, lppt, true); }
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return setOrigin(hdc, &DcState::brushOrg, x, y, lppt, false);
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    for (int i = 0; lppt && i < c; ++i) {
      // There is no scaling, just a shift: with viewport origin 10, 10 and window origin 4, 0 the
      // point 1, 1 becomes 7, 11. DPtoLP takes the same shift away.
      lppt[i].x += dc.state.viewportOrg.x - dc.state.windowOrg.x;
      lppt[i].y += dc.state.viewportOrg.y - dc.state.windowOrg.y;
    }
    return TRUE;
  });
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    for (int i = 0; lppt && i < c; ++i) {
      lppt[i].x -= dc.state.viewportOrg.x - dc.state.windowOrg.x;
      lppt[i].y -= dc.state.viewportOrg.y - dc.state.windowOrg.y;
    }
    return TRUE;
  });
}

int GetDeviceCaps(HDC hdc, int index) {
  return WithDc(hdc, 0, [&](Dc& dc) {
    // A context with a device of its own answers for itself; the values below describe the screen.
    if (dc.device) return dc.device->Caps(index);
    switch (index) {
      case DRIVERVERSION: return 0x0400;
      case TECHNOLOGY: return DT_RASDISPLAY;
      // An inch is 25.4 mm, so the division by 960 belongs to the 96 dots per inch returned for
      // LOGPIXELSX and must change with it. A width of 800 gives 211, rounded down.
      case HORZSIZE: return g_screenWidth * 254 / 960;  // millimetres at 96 dots per inch
      case VERTSIZE: return g_screenHeight * 254 / 960;
      case HORZRES: return g_screenWidth.load();
      case VERTRES: return g_screenHeight.load();
      case BITSPIXEL: return 32;
      case PLANES: return 1;
      case NUMBRUSHES:
      case NUMPENS:
      case NUMCOLORS: return -1;
      case NUMFONTS: return 0;
      case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
      case LOGPIXELSX:
      case LOGPIXELSY: return 96;
      case SIZEPALETTE: return 0;
      default: return 0;
    }
  });
}

// A null region removes the clip, so drawing is limited only by the target's own area.
int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  auto region = Lookup<Region>(hrgn);
  // Null is allowed only with RGN_COPY, since the other modes need a region to combine. Testing
  // the mode here also keeps the table index below in range.
  if ((hrgn && !region) || (!hrgn && mode != RGN_COPY) || mode < RGN_AND || mode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR;
  }
  std::optional<RegionData> given;
  if (region) {
    std::lock_guard<std::mutex> guard(region->lock);
    // The context works with its own copy, so changing or deleting the region afterwards doesn't
    // affect the clip.
    given = region->data;
  }
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    if (mode == RGN_COPY) {
      dc.state.clip = given;
      // The region is stored whole, but the kind returned is that of the part inside the target.
      return given ? RegionData::Combine(*given, effectiveClip(dc), RegionData::Op::And).Kind() : SIMPLEREGION;
    }
    // The order must follow the values of RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF, as the mode minus
    // RGN_AND is the index: RGN_DIFF gives 3.
    static const RegionData::Op ops[] = {RegionData::Op::And, RegionData::Op::Or, RegionData::Op::Xor,
                                         RegionData::Op::Diff};
    dc.state.clip = RegionData::Combine(effectiveClip(dc), *given, ops[mode - RGN_AND]);
    return dc.state.clip->Kind();
  });
}

int GetClipRgn(HDC hdc, HRGN hrgn) {
  auto region = Lookup<Region>(hrgn);
  if (!region) {
    SetLastError(ERROR_INVALID_HANDLE);
    return -1;
  }
  return WithDc(hdc, -1, [&](Dc& dc) {
    // Reports only a region that was set, not the limits of the target. With none set, the
    // caller's region is left untouched and the result is 0.
    if (!dc.state.clip) return 0;
    std::lock_guard<std::mutex> guard(region->lock);
    region->data = *dc.state.clip;
    return 1;
  });
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  if (!lprect) return ERROR;
  return WithDc(hdc, ERROR, [&](Dc& dc) {
    const RegionData clip = effectiveClip(dc);
    const RECT box = clip.Box();
    // The box is in device coordinates, so the shift that logicalToDevice adds is subtracted here.
    const POINT d{dc.state.viewportOrg.x - dc.state.windowOrg.x, dc.state.viewportOrg.y - dc.state.windowOrg.y};
    *lprect = clip.Empty() ? RECT{0, 0, 0, 0} : RECT{box.left - d.x, box.top - d.y, box.right - d.x, box.bottom - d.y};
    return clip.Kind();
  });
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return clipWithRect(hdc, left, top, right, bottom, RegionData::Op::And);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return clipWithRect(hdc, left, top, right, bottom, RegionData::Op::Diff);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    // The point is passed as both corners, so only the left and top of the result matter.
    const RECT r = logicalToDevice(dc, x, y, x, y);
    return effectiveClip(dc).Contains(r.left, r.top) ? TRUE : FALSE;
  });
}

BOOL RectVisible(HDC hdc, const RECT* lprect) {
  if (!lprect) return FALSE;
  return WithDc(hdc, FALSE, [&](Dc& dc) {
    // Partial overlap is enough for TRUE, and the corners may come in either order.
    return effectiveClip(dc).Intersects(logicalToDevice(dc, lprect->left, lprect->top, lprect->right, lprect->bottom))
               ? TRUE
               : FALSE;
  });
}
