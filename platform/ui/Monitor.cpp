// The one monitor: the screen, and the work area a shell may have narrowed it to.
#include "platform/ui_monitor.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/handles.h"
#include "platform/ui_display.h"
#include "platform/ui_rect.h"
#include "platform/ui_window.h"
#include "platform/winerror.h"

namespace {

// Carries no data; it exists so that the monitor has a kernel object behind its handle.
class Monitor : public vyn::KernelObject {};

// Guards g_workArea, which SystemParametersInfo may change on one thread while workArea reads it
// on another.
std::mutex g_lock;
std::optional<RECT> g_workArea;  // none: the whole screen

// The monitor's handle, made on first use and kept for the life of the process.
HMONITOR theMonitor() {
  // A local static is initialised once even when threads race here, so callers all see the same
  // handle and GetMonitorInfo can compare against it.
  static const HMONITOR handle = static_cast<HMONITOR>(vyn::AllocHandle(std::make_shared<Monitor>()));
  return handle;
}

RECT screenRect() {
  const SIZE size = vyn::DisplayScreenSize();
  return {0, 0, size.cx, size.cy};
}

// With no area set this follows the current screen size, since the size is asked for again on each
// call.
RECT workArea() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_workArea.value_or(screenRect());
}

// Only MONITOR_DEFAULTTONULL can give null; with other flags a rectangle off the screen still gets
// the one monitor.
HMONITOR monitorFor(const RECT& r, DWORD dwFlags) {
  const RECT screen = screenRect();
  RECT common;
  // A rectangle without area still lies on the screen when its corner does.
  const bool on = IntersectRect(&common, &r, &screen) ||
                  (r.left >= screen.left && r.left < screen.right && r.top >= screen.top && r.top < screen.bottom);
  if (!on && dwFlags == MONITOR_DEFAULTTONULL) return nullptr;
  return theMonitor();
}

}  // namespace

HMONITOR MonitorFromRect(const RECT* lprc, DWORD dwFlags) {
  if (!lprc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return monitorFor(*lprc, dwFlags);
}

// The point becomes a rectangle without area, so the corner test in monitorFor decides. On a
// screen 800 wide, x = 799 is on it and x = 800 is not.
HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags) { return monitorFor({pt.x, pt.y, pt.x, pt.y}, dwFlags); }

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  RECT r;
  // A window whose rectangle can't be read is treated like one that lies off the screen.
  if (!GetWindowRect(hwnd, &r)) return dwFlags == MONITOR_DEFAULTTONULL ? nullptr : theMonitor();
  return monitorFor(r, dwFlags);
}

BOOL GetMonitorInfo(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  // The size must match exactly, so a larger structure that begins with MONITORINFO is refused
  // too.
  if (!lpmi || lpmi->cbSize != sizeof(MONITORINFO) || hMonitor != theMonitor()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  lpmi->rcMonitor = screenRect();
  lpmi->rcWork = workArea();
  lpmi->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
  // Cases return on their own when they succeed; a break leads to ERROR_INVALID_PARAMETER at the
  // end.
  switch (uiAction) {
    case SPI_GETPLATFORMTYPE: {
      static constexpr char16_t kPlatform[] = u"Linux";
      if (!pvParam) break;
      // The size is compared in bytes and includes the terminator: five letters and a null make
      // 12.
      if (uiParam < sizeof(kPlatform)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
      }
      std::memcpy(pvParam, kPlatform, sizeof(kPlatform));
      return TRUE;
    }
    case SPI_GETWORKAREA:
      if (!pvParam) break;
      *static_cast<RECT*>(pvParam) = workArea();
      return TRUE;
    case SPI_SETWORKAREA: {
      std::lock_guard<std::mutex> guard(g_lock);
      // The rectangle is stored as given, without clipping to the screen; null goes back to the
      // whole screen.
      if (pvParam) g_workArea = *static_cast<const RECT*>(pvParam);
      else g_workArea.reset();
      return TRUE;
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}
