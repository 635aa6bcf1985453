// Window geometry: frames and client areas, showing, moving, sizing and z-order, coordinate
// mapping and hit-testing, and the surface a window paints into.
#include <algorithm>

#include "IpcLink.h"
#include "WindowState.h"
#include "platform/kernel_threads.h"
#include "platform/ui_display.h"
#include "platform/ui_rect.h"

namespace vyn {

namespace {

// A handle of another program's window: not this program's and not known here.
bool IsOtherProgramsWindow(HWND hWnd) { return hWnd && !FindWindowRec(hWnd) && !IsOwnWindowHandle(HandleToULong(hWnd)); }

// The first matching style decides and widths are not added up: a sizing frame wins over a dialog
// frame, which wins over a plain border. WS_CAPTION contains the WS_DLGFRAME bit, so a captioned
// window without a sizing frame gets the dialog frame width.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// A child window gets no bar even when its menu field is set, so its client area is not pushed
// down.
int MenuBarHeightOf(const WindowRec& w) { return w.menu && !(w.style & WS_CHILD) ? GetSystemMetrics(SM_CYMENU) : 0; }

}  // namespace

// The result holds four side thicknesses in RECT form, not a rectangle to test points against.
RECT ClientInsetsOf(const WindowRec& w) { return ClientInsets(w.style, w.exStyle, MenuBarHeightOf(w)); }

// In window coordinates, with (0, 0) at the outer corner. Without a full caption the rectangle has
// no height but still starts below the frame, which MenuBarRectOf relies on. With a frame of 4, a
// caption of 18 and a width of 200 it is {4, 4, 196, 22}.
RECT CaptionRectOf(const WindowRec& w) {
  const int frame = FrameWidth(w.style, w.exStyle);
  const int height = (w.style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  // A window narrower than its two side frames would put right before left; the maximum leaves it
  // empty instead.
  return RECT{frame, frame, std::max<LONG>(frame, w.rect.right - w.rect.left - frame), frame + height};
}

RECT MenuBarRectOf(const WindowRec& w) {
  const int height = MenuBarHeightOf(w);
  if (!height) return RECT{0, 0, 0, 0};
  // The bar takes over the caption's left and right and hangs from its bottom edge: a caption
  // ending at 22 and a bar height of 19 give top 22 and bottom 41.
  RECT bar = CaptionRectOf(w);
  bar.top = bar.bottom;
  bar.bottom += height;
  return bar;
}

// Adds up what lies between the window's edge and its client area. With a frame of 4, a client
// edge of 2, a caption of 18 and a menu of 19, left is 6 and top is 6 + 18 + 19 = 43.
RECT ClientInsets(DWORD style, DWORD exStyle, int menuBar) {
  RECT in{0, 0, 0, 0};
  int frame = FrameWidth(style, exStyle);
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  in = RECT{frame, frame, frame, frame};
  // WS_CAPTION is two bits, so the whole mask is compared; a window with just WS_BORDER would pass
  // a plain bit test.
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += GetSystemMetrics(SM_CYCAPTION);
  in.top += menuBar;
  if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

// Has its origin at (0, 0). A window smaller than its own insets gets an empty client area rather
// than a negative size.
RECT ClientRectOf(const WindowRec& w) {
  RECT in = ClientInsetsOf(w);
  LONG cx = w.rect.right - w.rect.left - in.left - in.right;
  LONG cy = w.rect.bottom - w.rect.top - in.top - in.bottom;
  return RECT{0, 0, std::max<LONG>(0, cx), std::max<LONG>(0, cy)};
}

namespace {

// A child's rect is relative to its parent's client area, a top-level window's to the screen. This
// and ClientOriginOnScreen call each other up the parent chain until a window without a parent
// ends it. A child at (10, 20) in a client area starting at (104, 143) is at (114, 163). Each
// parent handle must still resolve, so callers hold the tree lock.
POINT WindowOriginOnScreen(const WindowRec& w) {
  POINT p{w.rect.left, w.rect.top};
  if (w.parent) {
    POINT base = ClientOriginOnScreen(*FindWindowRec(w.parent));
    p.x += base.x;
    p.y += base.y;
  }
  return p;
}

// The window and its whole parent chain must have WS_VISIBLE and must not be minimized. This is
// stricter than the window's own style bit.
bool Visible(const WindowRec& w) {
  for (const WindowRec* p = &w; p; ) {
    if (!(p->style & WS_VISIBLE) || (p->style & WS_MINIMIZE)) return false;
    if (!p->parent) return true;
    p = FindWindowRec(p->parent).get();
  }
  // Reached when a parent handle no longer resolves: a window cut off from its top-level window
  // counts as hidden.
  return false;
}

// Sends to a window of this thread at once, to another thread's window without waiting.
void Notify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SendNotifyMessage(hwnd, message, wParam, lParam);
}

// The window's new place among its siblings. Tree lock held.
void Restack(WindowTree& t, WindowRec& w, HWND after) {
  auto& sib = w.parent ? FindWindowRec(w.parent)->children : t.topLevels;
  // The window leaves the list before places are looked up, because the erase invalidates
  // iterators and the window must not count as its own neighbour.
  sib.erase(std::remove(sib.begin(), sib.end(), w.hwnd), sib.end());
  // The style is settled before the band is chosen, so the same call moves the window into or out
  // of the topmost band.
  if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
  // Topmost top-level windows stay above the others.
  auto bandEnd = w.parent ? sib.begin() : std::find_if(sib.begin(), sib.end(), [](HWND h) {
    return !(FindWindowRec(h)->exStyle & WS_EX_TOPMOST);
  });
  // The topmost style has no effect on the order of child windows.
  const bool topmost = !w.parent && (w.exStyle & WS_EX_TOPMOST);
  // The place for HWND_TOP and for a handle not found among the siblings: the front of the
  // window's own band.
  auto pos = topmost ? sib.begin() : bandEnd;
  if (after == HWND_BOTTOM) {
    pos = topmost ? bandEnd : sib.end();
  } else if (after != HWND_TOP && after != HWND_TOPMOST && after != HWND_NOTOPMOST) {
    auto it = std::find(sib.begin(), sib.end(), after);
    // The window goes directly below the named sibling, then is held inside its band. With A and B
    // topmost in the list A, B, C, D, a normal window placed after A moves on to between B and C,
    // and a topmost one placed after D is pulled back to just after B.
    if (it != sib.end()) pos = std::max(it + 1, topmost ? sib.begin() : bandEnd);
    if (topmost) pos = std::min(pos, bandEnd);
  }
  sib.insert(pos, w.hwnd);
}

}  // namespace

POINT ClientOriginOnScreen(const WindowRec& w) {
  POINT p = WindowOriginOnScreen(w);
  RECT in = ClientInsetsOf(w);
  return POINT{p.x + in.left, p.y + in.top};
}

namespace {

// Child windows have no surface of their own here: they paint into the one of their top-level
// window. The origin is where the window's own (0, 0) falls in that surface and is not clipped, so
// it may be negative. For an unknown window the result is null and the outputs stay untouched.
SurfacePtr SurfaceFor(HWND hwnd, bool client, POINT* origin, RECT* clip) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) return nullptr;
  WindowPtr top = TopLevelOf(w);
  POINT topOrigin{top->rect.left, top->rect.top};
  POINT o = client ? ClientOriginOnScreen(*w) : WindowOriginOnScreen(*w);
  // Surface pixels count from the outer corner of the top-level window, frame included, so its
  // screen position is taken off.
  o.x -= topOrigin.x;
  o.y -= topOrigin.y;
  RECT area = client ? ClientRectOf(*w) : RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  OffsetRect(&area, o.x, o.y);
  // Each ancestor's client area trims the rectangle further, so a child cannot paint over a
  // parent's frame or outside it. Once the intersection is empty it stays empty.
  for (WindowPtr p = w->parent ? FindWindowRec(w->parent) : nullptr; p; p = p->parent ? FindWindowRec(p->parent) : nullptr) {
    RECT pc = ClientRectOf(*p);
    POINT po = ClientOriginOnScreen(*p);
    OffsetRect(&pc, po.x - topOrigin.x, po.y - topOrigin.y);
    IntersectRect(&area, &area, &pc);
  }
  if (origin) *origin = o;
  if (clip) *clip = area;
  return top->surface;
}

}  // namespace

namespace {

// The rectangles a window covers (a shaped one only its region), in the pixels of its
// top-level surface. Tree lock held.
void AddCoveredArea(const WindowRec& w, const WindowRec& top, std::vector<RECT>& out) {
  const POINT o = WindowOriginOnScreen(w);
  // Region rectangles are relative to the window's outer corner, like the plain rectangle used
  // without a region, so one offset serves both.
  std::vector<RECT> parts = w.region ? w.region->Rects()
                                     : std::vector<RECT>{RECT{0, 0, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top}};
  for (RECT& r : parts) {
    OffsetRect(&r, o.x - top.rect.left, o.y - top.rect.top);
    out.push_back(r);
  }
}

}  // namespace

std::vector<RECT> ClippedSiblingsInSurface(HWND hwnd) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  std::vector<RECT> out;
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) return out;
  WindowPtr top = TopLevelOf(w);
  // Ancestors are walked too, since a window lying over the parent also covers this one. The walk
  // ends below the top-level window, whose siblings are not part of this surface.
  for (; w && w->parent; w = FindWindowRec(w->parent)) {
    // The style is checked level by level: an ancestor without it adds nothing, but the walk goes
    // on above it.
    if (!(w->style & WS_CLIPSIBLINGS)) continue;
    // Children are kept topmost first: the siblings above come before the window.
    for (HWND h : FindWindowRec(w->parent)->children) {
      if (h == w->hwnd) break;
      WindowPtr sibling = FindWindowRec(h);
      if (sibling && (sibling->style & WS_VISIBLE)) AddCoveredArea(*sibling, *top, out);
    }
  }
  return out;
}

// Direct children are enough, because deeper windows are clipped to their parents' client areas.
std::vector<RECT> ClippedChildrenInSurface(HWND hwnd) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  std::vector<RECT> out;
  WindowPtr w = FindWindowRec(hwnd);
  if (!w || !(w->style & WS_CLIPCHILDREN)) return out;
  WindowPtr top = TopLevelOf(w);
  for (HWND h : w->children) {
    WindowPtr child = FindWindowRec(h);
    if (child && (child->style & WS_VISIBLE)) AddCoveredArea(*child, *top, out);
  }
  return out;
}

SurfacePtr WindowSurface(HWND hwnd, POINT* originInSurface, RECT* clientInSurface) {
  return SurfaceFor(hwnd, true, originInSurface, clientInSurface);
}

SurfacePtr WindowFrameSurface(HWND hwnd, POINT* originInSurface, RECT* windowInSurface) {
  return SurfaceFor(hwnd, false, originInSurface, windowInSurface);
}

}  // namespace vyn

using namespace vyn;

// Central path for moving, sizing, showing and restacking. The window's procedure is asked first,
// the change is made under the tree lock, and the messages about the outcome go out after the lock
// is released, so handlers may call back in.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  if (IsOtherProgramsWindow(hWnd))
    return RemoteSetWindowPos(HandleToULong(hWnd), hWndInsertAfter, X, Y, cx, cy, uFlags) ? TRUE : FALSE;
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, std::max(0, cx), std::max(0, cy), uFlags};
  // The handler may edit wp in place, so the code below reads wp and not the arguments.
  if (!(uFlags & SWP_NOSENDCHANGING)) SendMessage(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  WindowTree& t = Tree();
  bool activate = false;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    // The handler may have destroyed the window in the meantime.
    if (!FindWindowRec(hWnd)) return FALSE;
    const RECT old = w->rect;
    const bool wasVisible = Visible(*w);
    // Moving shifts the whole rectangle and so keeps the size; sizing comes second because it
    // measures from the new left and top.
    if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&w->rect, wp.x - w->rect.left, wp.y - w->rect.top);
    if (!(wp.flags & SWP_NOSIZE)) {
      w->rect.right = w->rect.left + wp.cx;
      w->rect.bottom = w->rect.top + wp.cy;
    }
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    if (!(wp.flags & SWP_NOZORDER)) Restack(t, *w, wp.hwndInsertAfter);
    const bool moved = w->rect.left != old.left || w->rect.top != old.top;
    const bool sized = w->rect.right - w->rect.left != old.right - old.left ||
                       w->rect.bottom - w->rect.top != old.bottom - old.top;
    // The flags are rewritten to what really happened. DefWindowProc derives WM_MOVE and WM_SIZE
    // from them, so a request for the same place and size sends neither.
    if (!moved) wp.flags |= SWP_NOMOVE;
    if (!sized) wp.flags |= SWP_NOSIZE;
    // The position fields now carry the final geometry, even where the caller passed zeros with
    // SWP_NOMOVE or SWP_NOSIZE.
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
    // A window may shrink to zero, but its surface keeps at least one pixel each way.
    if (w->surface && sized) w->surface->Resize(std::max(1, wp.cx), std::max(1, wp.cy));
    const bool visible = Visible(*w);
    if (!(wp.flags & SWP_NOREDRAW)) {
      // A child shares its top-level surface, so a move or restack disturbs pixels there and needs
      // a repaint. A top-level window carries its surface along, and a mere move repaints nothing.
      const bool childChanged = w->parent && (moved || sized || !(wp.flags & SWP_NOZORDER));
      if (visible && (sized || !wasVisible || childChanged || (wp.flags & SWP_FRAMECHANGED))) {
        w->frameDirty = true;
        if (wasVisible)
          InvalidateClient(*w, nullptr, true, true);
        else
          InvalidateShownTree(*w);
      }
      // The vacated place is repainted by the parent. The old rectangle is already in the parent's
      // client coordinates and fits without mapping.
      if (w->parent && wasVisible && (!visible || moved || sized))
        InvalidateClient(*FindWindowRec(w->parent), &old, true, true);
    }
    // A window that is not visible, whether hidden, minimized or under a hidden parent, cannot
    // keep the focus or stay active. The state is dropped here without WM_KILLFOCUS or
    // WM_ACTIVATE.
    if (!visible) {
      if (t.focus && (t.focus == hWnd || IsChild(hWnd, t.focus))) t.focus = nullptr;
      if (t.active == hWnd) t.active = nullptr;
    }
    // Activation is for a top-level window of the calling thread that has just become visible;
    // showing one that was visible already does not activate it.
    activate = visible && !wasVisible && !w->parent && !(wp.flags & SWP_NOACTIVATE) &&
               !(w->exStyle & WS_EX_NOACTIVATE) && w->tid == GetCurrentThreadId();
  }
  SendMessage(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (activate) SetActiveWindow(hWnd);
  return TRUE;
}

// Returns whether the window was visible before, not whether the call worked. The min/max state is
// set here, and SetWindowPos does the rest.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  if (IsOtherProgramsWindow(hWnd)) {
    RemoteWindow r;
    const bool wasVisible = RemoteInfo(HandleToULong(hWnd), &r) && (r.style & WS_VISIBLE);
    RemoteShowWindow(HandleToULong(hWnd), nCmdShow);
    return wasVisible ? TRUE : FALSE;
  }
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    if (!wasVisible) return FALSE;
    SendMessage(hWnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return wasVisible;
  }
  // Position and size stay put unless a change of min/max state below clears these flags, so the
  // zero target is ignored in the plain case.
  UINT flags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE;
  if (nCmdShow == SW_SHOWNA || nCmdShow == SW_SHOWNOACTIVATE || nCmdShow == SW_SHOWMINNOACTIVE)
    flags |= SWP_NOACTIVATE;
  RECT target{};
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    const DWORD sizeBits = WS_MINIMIZE | WS_MAXIMIZE;
    DWORD want = 0;
    if (nCmdShow == SW_MAXIMIZE) want = WS_MAXIMIZE;
    if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED || nCmdShow == SW_SHOWMINNOACTIVE)
      want = WS_MINIMIZE;
    // Commands such as SW_SHOW and SW_SHOWNA keep a maximized or minimized window as it is.
    const bool keep = nCmdShow != SW_RESTORE && nCmdShow != SW_SHOWNORMAL && !want;
    if (!keep && (w->style & sizeBits) != want) {
      // The normal rectangle is saved when leaving the normal state and at no other time. Going
      // from maximized to minimized therefore keeps the old one, and a later restore does not
      // return to the maximized size.
      if (!(w->style & sizeBits)) w->restore = w->rect;
      // Serves both restoring and minimizing: a minimized window holds its normal rectangle and is
      // told apart by its style bit.
      target = w->restore;
      if (want == WS_MAXIMIZE) {
        SIZE screen = DisplayScreenSize();
        target = w->parent ? ClientRectOf(*FindWindowRec(w->parent)) : RECT{0, 0, screen.cx, screen.cy};
      }
      // Set before SetWindowPos runs, since Visible reads WS_MINIMIZE there: a window being
      // minimized counts as not visible and loses focus and activation.
      w->style = (w->style & ~sizeBits) | want;
      flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    }
  }
  if (!wasVisible) SendMessage(hWnd, WM_SHOWWINDOW, TRUE, 0);
  SetWindowPos(hWnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top,
               flags | SWP_SHOWWINDOW);
  return wasVisible;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight,
                      SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL BringWindowToTop(HWND hWnd) {
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL IsWindowVisible(HWND hWnd) {
  WindowPtr w = FindWindowRec(hWnd);
  if (!w) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  // A minimized window with WS_VISIBLE still counts as visible to callers, although Visible
  // refuses it for painting and hit-testing.
  return Visible(*w) || ((w->style & WS_MINIMIZE) && (w->style & WS_VISIBLE));
}

namespace {

// The window's style bits among `bits`; 0 for no window.
DWORD StyleBits(HWND hWnd, DWORD bits) {
  WindowPtr w = FindWindowRec(hWnd);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return w->style & bits;
}

}  // namespace

// The handle is checked separately because StyleBits gives 0 for an unknown window, which would
// read as enabled.
BOOL IsWindowEnabled(HWND hWnd) { return FindWindowRec(hWnd) && !StyleBits(hWnd, WS_DISABLED); }

BOOL IsIconic(HWND hWnd) {
  if (IsOtherProgramsWindow(hWnd)) {
    RemoteWindow r;
    return RemoteInfo(HandleToULong(hWnd), &r) && (r.style & WS_MINIMIZE);
  }
  return StyleBits(hWnd, WS_MINIMIZE) != 0;
}

BOOL IsZoomed(HWND hWnd) { return StyleBits(hWnd, WS_MAXIMIZE) != 0; }

// Returns the earlier state: TRUE if the window was disabled before the call.
BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Already in the state asked for: enabling a window that is not disabled compares 0 with 0 and
    // returns without sending WM_ENABLE.
    if (wasDisabled == !bEnable) return wasDisabled;
    w->style = bEnable ? (w->style & ~WS_DISABLED) : (w->style | WS_DISABLED);
  }
  // A disabled window must not keep the focus, nor may its children, so it goes before WM_ENABLE
  // is sent.
  if (!bEnable && (GetFocus() == hWnd || IsChild(hWnd, GetFocus()))) SetFocus(nullptr);
  SendMessage(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  if (hWnd == DesktopHandle() && lpRect) {
    SIZE s = DisplayScreenSize();
    *lpRect = RECT{0, 0, s.cx, s.cy};
    return TRUE;
  }
  WindowPtr w = CheckWindow(hWnd);
  if (!w || !lpRect) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  // A child's stored rectangle is relative to its parent, so the corner is mapped to the screen
  // and the size added to it.
  POINT o = WindowOriginOnScreen(*w);
  *lpRect = RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  if (hWnd == DesktopHandle()) return GetWindowRect(hWnd, lpRect);
  WindowPtr w = CheckWindow(hWnd);
  if (!w || !lpRect) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  *lpRect = ClientRectOf(*w);
  return TRUE;
}

namespace {

// The client origin on the screen; (0, 0) for null and the desktop.
bool ScreenOrigin(HWND hwnd, POINT* origin) {
  *origin = POINT{0, 0};
  if (!hwnd || hwnd == DesktopHandle()) return true;
  WindowPtr w = CheckWindow(hwnd);
  if (!w) return false;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  *origin = ClientOriginOnScreen(*w);
  return true;
}

}  // namespace

// Shifts the points by the distance between the two client origins. From an origin of (100, 50) to
// one of (30, 20), each point moves by (70, 30), and that shift is also the packed result.
int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from, to;
  if (!ScreenOrigin(hWndFrom, &from) || !ScreenOrigin(hWndTo, &to)) return 0;
  const LONG dx = from.x - to.x;
  const LONG dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  // A result of 0 can mean failure or two equal origins; clearing the last error lets callers tell
  // these apart.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// A null window or the desktop has its origin at (0, 0), so the point stays unchanged and the call
// succeeds.
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  POINT o;
  if (!lpPoint || !ScreenOrigin(hWnd, &o)) return FALSE;
  lpPoint->x += o.x;
  lpPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  POINT o;
  if (!lpPoint || !ScreenOrigin(hWnd, &o)) return FALSE;
  lpPoint->x -= o.x;
  lpPoint->y -= o.y;
  return TRUE;
}

namespace {

// The deepest visible, enabled child under a point given in the window's client coordinates.
HWND DeepestAt(const WindowRec& w, POINT pt) {
  // Children are kept topmost first, so the first hit wins. Hidden and disabled ones are passed
  // over, and the point falls to a sibling below or to the parent.
  for (HWND h : w.children) {
    WindowPtr c = FindWindowRec(h);
    if (!(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !PtInRect(&c->rect, pt) ||
        !InWindowRegion(*c, POINT{pt.x - c->rect.left, pt.y - c->rect.top}))
      continue;
    RECT in = ClientInsetsOf(*c);
    // Moves the point into the child's client coordinates: (50, 40) in a child at (10, 10) with
    // insets of 2 becomes (38, 28).
    POINT inner{pt.x - c->rect.left - in.left, pt.y - c->rect.top - in.top};
    RECT client = ClientRectOf(*c);
    // On the child's frame, caption or scroll bars the child itself is the answer, and its
    // children are not searched.
    return PtInRect(&client, inner) ? DeepestAt(*c, inner) : h;
  }
  return w.hwnd;
}

}  // namespace

HWND WindowFromPoint(POINT Point) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  for (HWND h : t.topLevels) {
    WindowPtr w = FindWindowRec(h);
    if (!Visible(*w) || !PtInRect(&w->rect, Point) ||
        !InWindowRegion(*w, POINT{Point.x - w->rect.left, Point.y - w->rect.top}))
      continue;
    // A transparent top-level window (the drag image) lets the pointer through.
    if ((w->exStyle & WS_EX_TRANSPARENT) && (w->style & WS_POPUP)) continue;
    // A disabled top-level window blocks the point instead of passing it to the window behind.
    if (w->style & WS_DISABLED) return nullptr;
    POINT o = ClientOriginOnScreen(*w);
    POINT inner{Point.x - o.x, Point.y - o.y};
    RECT client = ClientRectOf(*w);
    return PtInRect(&client, inner) ? DeepestAt(*w, inner) : h;
  }
  return nullptr;
}

// Looks at direct children and does not skip hidden or disabled ones, unlike WindowFromPoint. A
// point outside the client area gives null; one that hits no child gives the parent.
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point) {
  WindowPtr w = CheckWindow(hWndParent);
  if (!w) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  RECT client = ClientRectOf(*w);
  if (!PtInRect(&client, Point)) return nullptr;
  for (HWND h : w->children) {
    WindowPtr c = FindWindowRec(h);
    if (PtInRect(&c->rect, Point) && InWindowRegion(*c, POINT{Point.x - c->rect.left, Point.y - c->rect.top})) return h;
  }
  return hWndParent;
}

namespace {

// The input-state window when it belongs to the calling thread.
HWND OwnThreads(HWND hwnd) {
  WindowPtr w = FindWindowRec(hwnd);
  return w && w->tid == GetCurrentThreadId() ? hwnd : nullptr;
}

}  // namespace

HWND SetFocus(HWND hWnd) {
  WindowTree& t = Tree();
  if (hWnd && !CheckWindow(hWnd)) return nullptr;
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    old = t.focus;
    if (old == hWnd) return old;
  }
  if (hWnd) {
    HWND top = TopLevelOf(FindWindowRec(hWnd))->hwnd;
    // The top-level window is activated first, outside the lock, because this sends messages whose
    // handlers may set the focus themselves.
    if (GetForegroundWindow() != top) SetActiveWindow(top);
  }
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    // Read again: the activation may have cleared or moved the focus, and WM_KILLFOCUS must go to
    // the window that holds it now.
    old = t.focus;
    t.focus = hWnd;
  }
  // The new focus is stored before either message goes out, so a handler asking for it sees the
  // new state. The loser is told first.
  if (old && FindWindowRec(old)) Notify(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (hWnd) Notify(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return OwnThreads(old);
}

HWND GetFocus() {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return OwnThreads(Tree().focus);
}

HWND SetCapture(HWND hWnd) {
  if (!CheckWindow(hWnd)) return nullptr;
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    old = Tree().capture;
    Tree().capture = hWnd;
  }
  // A window that takes the capture again is not told that it lost it.
  if (old && old != hWnd && FindWindowRec(old)) Notify(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return OwnThreads(old);
}

BOOL ReleaseCapture() {
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    old = Tree().capture;
    Tree().capture = nullptr;
  }
  if (old && FindWindowRec(old)) Notify(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return OwnThreads(Tree().capture);
}

// Makes the window active and foreground in one step. A child stands for its top-level window.
HWND SetActiveWindow(HWND hWnd) {
  WindowTree& t = Tree();
  WindowPtr w = hWnd ? CheckWindow(hWnd) : nullptr;
  if (hWnd && !w) return nullptr;
  if (w && w->parent) hWnd = TopLevelOf(w)->hwnd;
  HWND old;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    old = t.active;
    if (old == hWnd) return old;
    t.active = hWnd;
    t.foreground = hWnd;
    // Activation raises the window within its band; a normal window still stays below the topmost
    // ones.
    if (hWnd) Restack(t, *FindWindowRec(hWnd), HWND_TOP);
    // Focus left in another window is dropped here; the default WM_ACTIVATE handling then gives
    // the new window the focus if nothing inside it has it.
    if (t.focus && t.focus != hWnd && !IsChild(hWnd, t.focus)) t.focus = nullptr;
  }
  if (old && FindWindowRec(old)) {
    // The old window is told before the new one, and the frame message comes before WM_ACTIVATE
    // for both.
    Notify(old, WM_NCACTIVATE, FALSE, 0);
    Notify(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hWnd));
  }
  if (hWnd) {
    Notify(hWnd, WM_NCACTIVATE, TRUE, 0);
    Notify(hWnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  }
  return OwnThreads(old);
}

HWND GetActiveWindow() {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return OwnThreads(Tree().active);
}

// Success means the handle was valid; it is also TRUE when the window was active already.
BOOL SetForegroundWindow(HWND hWnd) {
  if (!CheckWindow(hWnd)) return FALSE;
  SetActiveWindow(hWnd);
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  // Not filtered by thread, unlike GetActiveWindow, GetFocus and GetCapture.
  return Tree().foreground;
}
