// A window's menu bar: SetMenu and its kin, drawing the bar in the non-client area, and the
// default handling that opens it by a click on the bar, by Alt alone or by F10.
#include "MenuDraw.h"
#include "MenuTrack.h"
#include "WindowState.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"

namespace vyn {

HMENU WindowMenu(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  WindowPtr w = FindWindowRec(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

RECT MenuBarOnScreen(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  WindowPtr w = FindWindowRec(hwnd);
  if (!w || w->parent) return RECT{0, 0, 0, 0};
  RECT bar = MenuBarRectOf(*w);
  OffsetRect(&bar, w->rect.left, w->rect.top);
  return bar;
}

void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT& bar) {
  const HMENU menu = WindowMenu(hwnd);
  FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
  const std::vector<MenuItem> items = MenuSnapshot(menu);
  const std::vector<RECT> rects = LayoutBar(hwnd, menu, items, bar);
  const int hot = MenuBarHotItem(hwnd);
  for (std::size_t i = 0; i < items.size(); ++i)
    DrawBarItem(dc, hwnd, menu, items[i], rects[i], static_cast<int>(i) == hot);
}

MenuBarView WindowMenuBar(HWND hwnd) {
  return MenuBarView{hwnd, hwnd, WindowMenu(hwnd), MenuBarOnScreen(hwnd), [](HWND window) { DrawMenuBar(window); }};
}

namespace {

thread_local bool t_altAlone = false;  // Alt went down and nothing else since

// The window that owns the menu bar for a key pressed in one of its children.
HWND MenuWindowOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

int BarItemAt(HWND hwnd, POINT screen) {
  const HMENU menu = WindowMenu(hwnd);
  const std::vector<RECT> rects = LayoutBar(hwnd, menu, MenuSnapshot(menu), MenuBarOnScreen(hwnd));
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], screen)) return static_cast<int>(i);
  return -1;
}

POINT PointParam(LPARAM lParam) { return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}; }

}  // namespace

// The part of DefWindowProc that belongs to the menu bar; false for a message it leaves alone.
bool MenuDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_NCHITTEST:
      *result = FrameHitTest(hwnd, PointParam(lParam));
      return true;
    case WM_NCLBUTTONDOWN:
      if (wParam != HTMENU) return false;
      SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTMENU, lParam);
      return true;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MOUSEMENU) {
        const int item = BarItemAt(hwnd, PointParam(lParam));
        if (item >= 0) TrackMenuBar(WindowMenuBar(hwnd), item, false);
        return true;
      }
      if ((wParam & 0xFFF0) == SC_KEYMENU) {
        // A window without a menu bar of its own may hold one in a command bar.
        if (WindowMenu(hwnd)) TrackMenuBar(WindowMenuBar(hwnd), 0, true);
        else TrackCommandBarKeys(hwnd);
        return true;
      }
      return false;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10) {
        t_altAlone = false;
        SendMessage(MenuWindowOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      if (wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU)
        t_altAlone = !(lParam & 0x40000000);  // the first press, not a repeat
      else
        t_altAlone = false;
      return false;
    case WM_SYSKEYUP:
      if ((wParam == VK_MENU || wParam == VK_LMENU || wParam == VK_RMENU) && t_altAlone) {
        t_altAlone = false;
        SendMessage(MenuWindowOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace vyn

using namespace vyn;

HMENU GetMenu(HWND hWnd) { return WindowMenu(hWnd); }

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  if (hMenu && !IsMenu(hMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  RECT r;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    WindowPtr w = CheckWindow(hWnd);
    if (!w) return FALSE;
    if (w->style & WS_CHILD) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    w->menu = hMenu;
    r = w->rect;
  }
  // The client area changes: the window hears of its new size and is drawn anew.
  SetWindowPos(hWnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  InvalidateRect(hWnd, nullptr, TRUE);
  return TRUE;
}

BOOL DrawMenuBar(HWND hWnd) {
  if (!WindowMenu(hWnd)) return FALSE;
  if (!IsWindowVisible(hWnd)) return TRUE;
  RECT bar;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    WindowPtr w = FindWindowRec(hWnd);
    if (!w) return FALSE;
    bar = MenuBarRectOf(*w);
  }
  HDC dc = GetWindowDC(hWnd);
  if (!dc) return FALSE;
  DrawMenuBarInto(hWnd, dc, bar);
  ReleaseDC(hWnd, dc);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hWnd, HMENU hMenu, UINT uItem, LPRECT lprcItem) {
  if (!lprcItem) return FALSE;
  if (ShownPopupItemRect(hMenu, uItem, lprcItem)) return TRUE;
  if (!hWnd || !hMenu || WindowMenu(hWnd) != hMenu) return FALSE;
  const std::vector<RECT> rects = LayoutBar(hWnd, hMenu, MenuSnapshot(hMenu), MenuBarOnScreen(hWnd));
  if (uItem >= rects.size()) return FALSE;
  *lprcItem = rects[uItem];
  return TRUE;
}
