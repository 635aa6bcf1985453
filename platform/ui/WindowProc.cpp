// The default handling of window messages.
#include "ScrollBars.h"
#include "WindowState.h"
#include "platform/ui_input.h"

namespace vyn {
void StoreWindowText(HWND hwnd, LPCTSTR text);
int LoadWindowText(HWND hwnd, LPTSTR buffer, int max);
bool EraseWithClassBrush(HWND hwnd, HDC hdc);
void DrawFrame(HWND hwnd, bool active);
bool MenuDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
}  // namespace vyn

using namespace vyn;

#ifndef SC_CLOSE
#define SC_CLOSE 0xF060
#endif
#define MA_ACTIVATE 1

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // The menu code sees each message first; when it returns true its result is final and the switch
  // below is skipped.
  if (LRESULT result; MenuDefWindowProc(hWnd, Msg, wParam, lParam, &result)) return result;
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName) StoreWindowText(hWnd, cs->lpszName);
      // FALSE in answer to WM_NCCREATE would make the creation fail.
      return TRUE;
    }
    case WM_SETTEXT:
      StoreWindowText(hWnd, reinterpret_cast<LPCTSTR>(lParam));
      if (IsWindowVisible(hWnd) && (GetWindowLong(hWnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
        DrawFrame(hWnd, GetForegroundWindow() == hWnd);  // the new title in the caption
      return TRUE;
    case WM_NCPAINT:
      DrawFrame(hWnd, GetForegroundWindow() == hWnd);
      return 0;
    case WM_NCACTIVATE:
      // The new state comes from wParam and not from the foreground window, so the caption follows
      // the message itself. TRUE lets the change go ahead.
      if (IsWindowVisible(hWnd)) DrawFrame(hWnd, wParam != FALSE);
      return TRUE;
    case WM_GETTEXT:
      return LoadWindowText(hWnd, reinterpret_cast<LPTSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      // With no buffer the call serves to report the length.
      return LoadWindowText(hWnd, nullptr, 0);
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are reserved for the system and must be masked off:
      // 0xF063 is still SC_CLOSE.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Sent as a message rather than destroying at once, so the window's own procedure can
          // handle or refuse the closing.
          SendMessage(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hWnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
      }
      return 0;
    case WM_PAINT: {
      // Nothing drawn beyond the background: the update region is done with.
      PAINTSTRUCT ps;
      if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseWithClassBrush(hWnd, reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND focus = GetFocus();
        // A child that already has the focus keeps it; otherwise the activated window takes it
        // itself.
        if (!focus || (focus != hWnd && !IsChild(hWnd, focus))) SetFocus(hWnd);
      }
      return 0;
    // WM_SIZE and WM_MOVE are produced here from the flags SetWindowPos has corrected. A window
    // procedure that keeps this message to itself gets neither from this path.
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(hWnd, &client);
        SendMessage(hWnd, WM_SIZE, IsZoomed(hWnd) ? SIZE_MAXIMIZED : IsIconic(hWnd) ? SIZE_MINIMIZED : SIZE_RESTORED,
                    MAKELPARAM(client.right, client.bottom));
      }
      if (!(wp->flags & SWP_NOMOVE)) {
        // WM_MOVE reports the corner of the client area, not of the frame: in screen coordinates
        // for a top-level window, and in the parent's client coordinates for a child.
        POINT origin{0, 0};
        ClientToScreen(hWnd, &origin);
        if (HWND parent = GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD ? GetParent(hWnd) : nullptr)
          ScreenToClient(parent, &origin);
        SendMessage(hWnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      // The position is unpacked through SHORT to keep its sign, since screen coordinates can be
      // negative: 0xFFF6 becomes -10. Presses on other frame parts do nothing here.
      if (wParam == HTHSCROLL || wParam == HTVSCROLL)
        TrackWindowScrollBar(hWnd, static_cast<int>(wParam),
                             POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      // A child lets its parent set the cursor first; TRUE from the parent ends the handling.
      const HWND hParent = (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? GetParent(hWnd) : nullptr;
      return hParent != nullptr ? SendMessage(hParent, WM_SETCURSOR, wParam, lParam) : FALSE;
    }
    default:
      return 0;
  }
}

// A null procedure falls back to the default handling, so a subclass without a predecessor still
// works.
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : DefWindowProc(hWnd, Msg, wParam, lParam);
}
