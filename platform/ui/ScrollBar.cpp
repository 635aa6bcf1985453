// Scroll bars: the window scroll bars and their functions, and the "SCROLLBAR" control.
#include <array>
#include <map>
#include <mutex>

#include "ScrollBars.h"
#include "StdControl.h"

namespace vyn {

namespace {

// The horizontal and vertical bar of each window that has used them.
struct WindowBars {
  // Held while FindWindowBar prunes and searches the map, not while its callers use the state it
  // returns.
  std::mutex lock;
  // Indexed by SB_HORZ (0) and SB_VERT (1). A map keeps its elements in place when others come and
  // go, so a returned pointer lasts until its own window's entry is erased.
  std::map<HWND, std::array<ScrollBarState, 2>> bars;
};

WindowBars& Bars() {
  // Allocated once and never destroyed, so calls made during program exit still find the map.
  static WindowBars* bars = new WindowBars;
  return *bars;
}

ScrollBarState* FindWindowBar(HWND hwnd, int bar) {
  if (!IsWindow(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
  WindowBars& b = Bars();
  std::lock_guard<std::mutex> guard(b.lock);
  // No message reports a destroyed window here, so each lookup drops the entries of dead ones. The
  // window asked for passed IsWindow above, and its entry is created on first use, whether or not
  // its style shows a bar.
  for (auto it = b.bars.begin(); it != b.bars.end();) it = IsWindow(it->first) ? std::next(it) : b.bars.erase(it);
  return &b.bars[hwnd][static_cast<size_t>(bar)];
}

// The client rectangle in the window's own coordinates (from its top-left corner).
RECT ClientInWindow(HWND hwnd, POINT* windowOnScreen) {
  RECT wr{}, client{};
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The client rectangle starts at 0,0, so it is moved by the distance between the two origins:
  // with the window at 100,100 and the client origin at 108,130 it starts at 8,30.
  OffsetRect(&client, origin.x - wr.left, origin.y - wr.top);
  if (windowOnScreen) *windowOnScreen = POINT{wr.left, wr.top};
  return client;
}

// The bar's rectangle in window coordinates, or an empty one when the window has no such bar.
RECT WindowBarRect(HWND hwnd, bool vertical, POINT* windowOnScreen = nullptr) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  RECT c = ClientInWindow(hwnd, windowOnScreen);
  // The bars lie just outside the client area, the vertical one to its right and the horizontal
  // one below it. With a client area from 8,30 to 208,130 and a bar width of 17, the vertical bar
  // spans 208,30 to 225,130.
  if (vertical && (style & WS_VSCROLL)) return RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
  if (!vertical && (style & WS_HSCROLL))
    return RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  return RECT{};
}

void DrawWindowBar(HWND hwnd, HDC dc, bool vertical, ScrollPart pressed) {
  RECT rc = WindowBarRect(hwnd, vertical);
  if (IsRectEmpty(&rc)) return;
  if (ScrollBarState* s = FindWindowBar(hwnd, vertical ? SB_VERT : SB_HORZ)) DrawScrollBar(dc, rc, vertical, *s, pressed, nullptr);
}

void RedrawWindowBar(HWND hwnd, bool vertical, ScrollPart pressed) {
  // A window DC has its origin at the window's top-left corner, which matches the coordinates of
  // WindowBarRect; a client DC would shift the bar.
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  DrawWindowBar(hwnd, dc, vertical, pressed);
  ReleaseDC(hwnd, dc);
}

// Gives the tracking code the bar's state and its place on the screen. Null means that the style
// has no such bar or the window is gone, and for a missing bar the rectangle is left unwritten.
ScrollBarState* WindowBarOnScreen(HWND hwnd, bool vertical, RECT* screen) {
  POINT origin{};
  RECT rc = WindowBarRect(hwnd, vertical, &origin);
  if (IsRectEmpty(&rc)) return nullptr;
  OffsetRect(&rc, origin.x, origin.y);
  *screen = rc;
  return FindWindowBar(hwnd, vertical ? SB_VERT : SB_HORZ);
}

// Window bars show when their range is not empty and hide when it is, unless asked to stay and
// be disabled.
void FitVisibility(HWND hwnd, int bar, ScrollBarState& s, bool keepDisabled) {
  const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  const bool shown = (GetWindowLong(hwnd, GWL_STYLE) & flag) != 0;
  if (s.Empty() && keepDisabled) {
    // Stored before ShowScrollBar, which sends messages and so can lead back into these functions.
    s.disabled = ESB_DISABLE_BOTH;
    if (!shown) ShowScrollBar(hwnd, bar, TRUE);
    return;
  }
  if (keepDisabled) s.disabled = ESB_ENABLE_BOTH;
  // Acts only on a mismatch: an empty range with a shown bar hides it, a filled range with a
  // hidden bar shows it, and the other two cases need no change.
  if (s.Empty() == shown) ShowScrollBar(hwnd, bar, !s.Empty());
}

}  // namespace

int WindowScrollBarHit(HWND hwnd, POINT screen) {
  for (bool vertical : {true, false}) {
    POINT origin{};
    RECT rc = WindowBarRect(hwnd, vertical, &origin);
    OffsetRect(&rc, origin.x, origin.y);
    // An absent bar has an empty rectangle, which contains no point, so it needs no test of its
    // own. The corner between two bars belongs to neither and gives 0.
    if (PtInRect(&rc, screen)) return vertical ? HTVSCROLL : HTHSCROLL;
  }
  return 0;
}

void DrawWindowScrollBars(HWND hwnd, HDC windowDc) {
  DrawWindowBar(hwnd, windowDc, true, ScrollPart::None);
  DrawWindowBar(hwnd, windowDc, false, ScrollPart::None);
  RECT v = WindowBarRect(hwnd, true), h = WindowBarRect(hwnd, false);
  // Each bar ends at the client area's edge, so with both present a square at the bottom right is
  // covered by neither and is filled here.
  if (!IsRectEmpty(&v) && !IsRectEmpty(&h)) {
    RECT corner{v.left, h.top, v.right, h.bottom};
    FillRect(windowDc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen) {
  // The window stands both for the bar and for the receiver, where the control below passes itself
  // and its parent. The two callbacks find the bar again by window and direction.
  ScrollTrack t{hwnd, hwnd, nullptr, hit == HTVSCROLL, &WindowBarOnScreen, &RedrawWindowBar};
  TrackScrollBar(t, screen);
}

namespace {

// The "SCROLLBAR" control keeps its own state instead of an entry in Bars(). Messages change
// m_state through Set, mouse tracking reaches it through callbacks, and Paint draws it with the
// part marked in m_pressed.
class ScrollBarControl : public StdControl {
 public:
  using StdControl::StdControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  bool Vertical() const { return (Style() & SBS_VERT) != 0; }
  ScrollBarState m_state{0, 0};
  ScrollPart m_pressed = ScrollPart::None;

 private:
  int Set(const SCROLLINFO& si, bool redraw);
  void Paint();
  void Scroll(WORD code);
};

int ScrollBarControl::Set(const SCROLLINFO& si, bool redraw) {
  m_state.Apply(si);
  if (redraw) Redraw();
  return m_state.pos;
}

void ScrollBarControl::Scroll(WORD code) {
  // Only tells the parent; m_state does not change here, so the thumb moves for a key only if the
  // parent sets a new position. The control's handle in lParam tells it from a window bar.
  SendMessage(Parent(), Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(Handle()));
}

LRESULT ScrollBarControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_PAINT:
      Paint();
      return 0;
    case SBM_SETPOS: {
      // Read before Set, because the message returns the previous position.
      const int old = m_state.pos;
      SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, static_cast<int>(static_cast<INT>(wParam)), 0};
      Set(si, lParam != 0);
      return old;
    }
    case SBM_GETPOS:
      return m_state.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = m_state.pos;
      SCROLLINFO si{sizeof(si), SIF_RANGE, static_cast<int>(static_cast<INT>(wParam)), static_cast<int>(lParam), 0, 0, 0};
      Set(si, message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<LPINT>(wParam) = m_state.min;
      if (lParam) *reinterpret_cast<LPINT>(lParam) = m_state.max;
      return 0;
    case SBM_ENABLE_ARROWS: {
      const UINT old = m_state.disabled;
      m_state.disabled = static_cast<UINT>(wParam) & ESB_DISABLE_BOTH;
      Redraw();
      // Tells whether the flags changed, not what they were.
      return old != m_state.disabled;
    }
    case SBM_SETSCROLLINFO:
      return lParam ? Set(*reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0) : m_state.pos;
    case SBM_GETSCROLLINFO:
      if (!lParam) return FALSE;
      m_state.Fill(*reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; handling it like the first keeps
    // fast clicking on an arrow from losing steps.
    case WM_LBUTTONDBLCLK: {
      if (Style() & WS_TABSTOP) SetFocus(Handle());
      POINT screen = MousePoint(lParam);
      // Tracking works in screen coordinates, as the rectangle from GetWindowRect below does.
      ClientToScreen(Handle(), &screen);
      ScrollTrack t{Handle(), Parent(), Handle(), Vertical(),
                    [](HWND h, bool, RECT* rc) -> ScrollBarState* {
                      // The control is looked up by handle on each call, since the parent may
                      // destroy it while tracking runs.
                      auto c = ControlAs<ScrollBarControl>(h);
                      if (!c) return nullptr;
                      GetWindowRect(h, rc);
                      return &c->m_state;
                    },
                    [](HWND h, bool, ScrollPart pressed) {
                      if (auto c = ControlAs<ScrollBarControl>(h)) {
                        c->m_pressed = pressed;
                        InvalidateRect(h, nullptr, FALSE);
                        // Paints at once, so the pressed look does not wait for the message loop.
                        UpdateWindow(h);
                      }
                    }};
      TrackScrollBar(t, screen);
      return 0;
    }
    case WM_KEYDOWN: {
      WORD code;
      // Arrow keys of both directions work whatever the bar's orientation. Other keys return
      // before code, which has no initial value, is read.
      switch (wParam) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Scroll(code);
      Scroll(SB_ENDSCROLL);
      return 0;
    }
    default:
      return StdControl::WindowProc(message, wParam, lParam);
  }
}

void ScrollBarControl::Paint() {
  ControlPaint paint(Handle(), Font());
  HDC hdc = paint.Dc();
  if (!hdc) return;
  HWND parent = Parent();
  // The parent may choose the background brush; without a parent none is passed.
  auto brush = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(hdc),
                                                             reinterpret_cast<LPARAM>(Handle())))
                      : nullptr;
  DrawScrollBar(hdc, ClientRect(), Vertical(), m_state, m_pressed, brush);
}

}  // namespace

const SystemClass kScrollBarClass(u"SCROLLBAR", ControlProc<ScrollBarControl>);

}  // namespace vyn

using namespace vyn;

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO lpsi, BOOL redraw) {
  if (!lpsi) return 0;
  if (nBar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(lpsi)));
  ScrollBarState* s = FindWindowBar(hwnd, nBar);
  if (!s) return 0;
  s->Apply(*lpsi);
  // Read before FitVisibility, whose WM_SIZE may make the window set its scroll position again.
  const int pos = s->pos;
  // A change of position alone cannot make the range empty or fill it, so visibility is left as it
  // is.
  if (lpsi->fMask & (SIF_RANGE | SIF_PAGE)) FitVisibility(hwnd, nBar, *s, (lpsi->fMask & SIF_DISABLENOSCROLL) != 0);
  if (redraw) RedrawWindowBar(hwnd, nBar == SB_VERT, ScrollPart::None);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO lpsi) {
  if (!lpsi) return FALSE;
  if (nBar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpsi)));
  ScrollBarState* s = FindWindowBar(hwnd, nBar);
  if (!s) return FALSE;
  s->Fill(*lpsi);
  return TRUE;
}

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
  // The old position has to be fetched first, since SetScrollInfo returns the new one.
  SCROLLINFO old{sizeof(old), SIF_POS, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(hWnd, nBar, &old)) return 0;
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, nPos, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return old.nPos;
}

int GetScrollPos(HWND hWnd, int nBar) {
  SCROLLINFO si{sizeof(si), SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  // SetScrollInfo returns 0 both for failure and for position 0, so a window bar is checked
  // beforehand. For SB_CTL the result is TRUE whatever the control answers.
  if (nBar != SB_CTL && !FindWindowBar(hWnd, nBar)) return FALSE;
  SCROLLINFO si{sizeof(si), SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
  SetScrollInfo(hWnd, nBar, &si, bRedraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  SCROLLINFO si{sizeof(si), SIF_RANGE, 0, 0, 0, 0, 0};
  if (!lpMinPos || !lpMaxPos || !GetScrollInfo(hWnd, nBar, &si)) return FALSE;
  *lpMinPos = si.nMin;
  *lpMaxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hWnd, int wBar, BOOL bShow) {
  if (!IsWindow(hWnd)) return FALSE;
  if (wBar == SB_CTL) {
    ShowWindow(hWnd, bShow ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  // Any value other than SB_HORZ and SB_VERT means both bars here, as SB_CTL was handled above.
  DWORD flags = wBar == SB_HORZ ? WS_HSCROLL : wBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
  DWORD style = static_cast<DWORD>(GetWindowLong(hWnd, GWL_STYLE));
  DWORD changed = bShow ? style | flags : style & ~flags;
  // Stops when nothing changes. The new style is stored before any message goes out, so a WM_SIZE
  // handler that asks for the same bar again ends here instead of recursing.
  if (changed == style) return TRUE;
  SetWindowLong(hWnd, GWL_STYLE, static_cast<LONG>(changed));
  // The client area shrinks or grows by the bar.
  SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RECT client;
  GetClientRect(hWnd, &client);
  SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  // A wParam of 1 asks for the whole frame, bars included.
  SendMessage(hWnd, WM_NCPAINT, 1, 0);
  InvalidateRect(hWnd, nullptr, TRUE);
  return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT wSBflags, UINT wArrows) {
  if (wSBflags == SB_CTL) return static_cast<BOOL>(SendMessage(hWnd, SBM_ENABLE_ARROWS, wArrows, 0));
  BOOL changed = FALSE;
  for (int bar : {SB_HORZ, SB_VERT}) {
    // With SB_BOTH the loop handles both bars, and the result is TRUE if either one changed; a
    // value that names no bar skips both and gives FALSE.
    if (wSBflags != SB_BOTH && static_cast<int>(wSBflags) != bar) continue;
    ScrollBarState* s = FindWindowBar(hWnd, bar);
    if (!s) return FALSE;
    if (s->disabled != (wArrows & ESB_DISABLE_BOTH)) changed = TRUE;
    s->disabled = wArrows & ESB_DISABLE_BOTH;
    RedrawWindowBar(hWnd, bar == SB_VERT, ScrollPart::None);
  }
  return changed;
}
