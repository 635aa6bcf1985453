// Device contexts on windows, and painting through them.
#include "GdiPrivate.h"
#include "WindowState.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_rect.h"

namespace vyn {
bool TakeUpdate(HWND hwnd, RECT* bounds, bool* erase);

// Fills the client area with the class background: a brush, or a system colour index + 1.
bool EraseWithClassBrush(HWND hwnd, HDC hdc) {
  WindowPtr w = FindWindowRec(hwnd);
  if (!w || !w->cls->wc.hbrBackground) return false;
  HBRUSH brush = w->cls->wc.hbrBackground;
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(brush);
  HBRUSH made = nullptr;
  if (value <= COLOR_GRADIENTINACTIVECAPTION + 1) brush = made = CreateSolidBrush(GetSysColor(static_cast<int>(value - 1)));
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(hdc, &client, brush);
  if (made) DeleteObject(made);
  return true;
}

// A context on a window's part of its surface, kept off the siblings WS_CLIPSIBLINGS names and
// off its children when it has WS_CLIPCHILDREN, and inside the window regions of the window and
// its ancestors.
HDC WindowContext(HWND hwnd, const SurfacePtr& surface, POINT origin, const RECT& clip) {
  HDC hdc = CreateSurfaceDC(surface, origin, clip);
  if (!hdc) return nullptr;
  ExcludeFromSurfaceDc(hdc, ClippedSiblingsInSurface(hwnd));
  ExcludeFromSurfaceDc(hdc, ClippedChildrenInSurface(hwnd));
  if (auto kept = RegionsInSurface(hwnd)) gdi::LimitSurfaceDc(hdc, *kept);
  return hdc;
}

}  // namespace vyn

using namespace vyn;

HDC GetDC(HWND hWnd) {
  if (!hWnd) {
    SurfacePtr screen = ComposeFrame();
    return CreateSurfaceDC(screen, POINT{0, 0}, RECT{0, 0, screen->Width(), screen->Height()});
  }
  POINT origin;
  RECT clip;
  SurfacePtr surface = WindowSurface(hWnd, &origin, &clip);
  if (!surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return WindowContext(hWnd, surface, origin, clip);
}

HDC GetWindowDC(HWND hWnd) {
  if (!hWnd) return GetDC(nullptr);
  POINT origin;
  RECT clip;
  SurfacePtr surface = WindowFrameSurface(hWnd, &origin, &clip);
  if (!surface) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return WindowContext(hWnd, surface, origin, clip);
}

int ReleaseDC(HWND /*hWnd*/, HDC hDC) { return ReleaseSurfaceDC(hDC) ? 1 : 0; }

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  if (!lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  RECT bounds;
  bool erase;
  POINT origin;
  RECT clip;
  SurfacePtr surface = WindowSurface(hWnd, &origin, &clip);
  if (!surface || !TakeUpdate(hWnd, &bounds, &erase)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // The frame first, when it has to be drawn again.
  bool frame;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    WindowPtr w = FindWindowRec(hWnd);
    frame = w && w->frameDirty;
    if (w) w->frameDirty = false;
  }
  if (frame) SendMessage(hWnd, WM_NCPAINT, 1, 0);
  RECT area = bounds;
  OffsetRect(&area, origin.x, origin.y);
  IntersectRect(&clip, &clip, &area);
  HDC hdc = WindowContext(hWnd, surface, origin, clip);
  lpPaint->hdc = hdc;
  lpPaint->rcPaint = bounds;
  lpPaint->fErase = FALSE;
  if (erase && hdc) lpPaint->fErase = SendMessage(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND /*hWnd*/, const PAINTSTRUCT* lpPaint) {
  if (!lpPaint || !lpPaint->hdc) return FALSE;
  return ReleaseSurfaceDC(lpPaint->hdc);
}
