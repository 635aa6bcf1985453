// Window regions: the shape a window takes instead of its rectangle. Only the region's pixels
// of the window are drawn, composed onto the screen and hit by the pointer.
#include "GdiPrivate.h"
#include "WindowState.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_region.h"
#include "platform/winerror.h"

namespace vyn {

bool InWindowRegion(const WindowRec& w, POINT ptInWindow) {
  return !w.region || w.region->Contains(ptInWindow.x, ptInWindow.y);
}

std::shared_ptr<gdi::RegionData> RegionsInSurface(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  std::shared_ptr<gdi::RegionData> kept;
  for (WindowPtr w = FindWindowRec(hwnd); w; w = w->parent ? FindWindowRec(w->parent) : nullptr) {
    if (!w->region) continue;
    POINT origin;
    if (!WindowFrameSurface(w->hwnd, &origin, nullptr)) continue;
    gdi::RegionData region = *w->region;
    region.Offset(origin.x, origin.y);
    kept = std::make_shared<gdi::RegionData>(
        kept ? gdi::RegionData::Combine(*kept, region, gdi::RegionData::Op::And) : std::move(region));
  }
  return kept;
}

}  // namespace vyn

using namespace vyn;

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL bRedraw) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return 0;
  std::shared_ptr<const gdi::RegionData> region;
  if (hRgn) {
    auto source = gdi::Lookup<gdi::Region>(hRgn);
    if (!source) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    {
      std::lock_guard<std::mutex> guard(source->lock);
      region = std::make_shared<gdi::RegionData>(source->data);
    }
    // The window owns the region from now on: the handle is gone.
    DeleteObject(hRgn);
  }
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  if (!FindWindowRec(hWnd)) return 0;
  w->region = std::move(region);
  if (bRedraw && (w->style & WS_VISIBLE)) {
    w->frameDirty = true;
    InvalidateClient(*w, nullptr, true, true);
    // What the old shape covered and the new one leaves shows the parent again.
    if (WindowPtr parent = w->parent ? FindWindowRec(w->parent) : nullptr)
      InvalidateClient(*parent, &w->rect, true, true);
  }
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return ERROR;
  auto target = gdi::Lookup<gdi::Region>(hRgn);
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  std::shared_ptr<const gdi::RegionData> region;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    region = w->region;
  }
  if (!region) return ERROR;
  std::lock_guard<std::mutex> guard(target->lock);
  target->data = *region;
  return target->data.Kind();
}
