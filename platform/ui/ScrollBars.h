// Scroll bars inside the layer: the state of one bar, how it is drawn and hit, and the loop
// that follows the mouse while a bar is pressed. Shared by the window scroll bars (WS_HSCROLL,
// WS_VSCROLL, drawn in the frame) and the "SCROLLBAR" control.
#pragma once

#include "platform/ui_controls.h"
#include "platform/ui_gdi.h"
#include "platform/ui_menu.h"

namespace vyn {

struct ScrollBarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabled = ESB_ENABLE_BOTH;  // ESB_ flags
  bool tracking = false;

  // The highest position the thumb can take.
  int MaxPos() const { return max - (page ? static_cast<int>(page) - 1 : 0); }
  bool Empty() const { return max <= min || (page && static_cast<int>(page) > max - min); }
  // Applies the SCROLLINFO fields its mask names; positions are kept in range.
  void Apply(const SCROLLINFO& si);
  void Fill(SCROLLINFO& si) const;
};

// The parts of a bar, from its start: first arrow, page before the thumb, thumb, page after
// it, last arrow.
enum class ScrollPart { None, FirstArrow, PageBefore, Thumb, PageAfter, LastArrow };

struct ScrollGeometry {
  RECT bar{};
  bool vertical = false;
  int arrow = 0;       // length of each arrow button
  int thumbStart = 0;  // along the bar, from bar start
  int thumbLength = 0;

  ScrollGeometry(const RECT& rc, bool vertical, const ScrollBarState& s);
  ScrollPart HitTest(POINT pt) const;
  // The position the thumb takes when its start is dragged to the given offset.
  int PosAt(int offset, const ScrollBarState& s) const;
  int Length() const { return vertical ? bar.bottom - bar.top : bar.right - bar.left; }
};

// An arrow button of a bar (also the drop button of a combo box).
void DrawScrollArrow(HDC hdc, RECT rc, bool vertical, bool first, bool pressed, bool disabled);

// Draws a bar into a context; `background` fills the page areas (null: the scroll-bar colour).
void DrawScrollBar(HDC hdc, const RECT& rc, bool vertical, const ScrollBarState& s, ScrollPart pressed,
                   HBRUSH background);

// Follows the pressed mouse over a bar until the button is released, sending the scroll
// requests to `notify` (WM_HSCROLL/WM_VSCROLL with `control` in lParam). `state` gives the bar's
// state and its rectangle on the screen as they are now; `redraw` redraws it with the pressed
// part.
struct ScrollTrack {
  HWND capture;
  HWND notify;
  HWND control;
  bool vertical;
  ScrollBarState* (*state)(HWND capture, bool vertical, RECT* screen);
  void (*redraw)(HWND capture, bool vertical, ScrollPart pressed);
};
void TrackScrollBar(const ScrollTrack& track, POINT screen);

// Window scroll bars: hit testing on the screen, drawing in the frame (window coordinates of
// the area inside the borders), and the tracking that DefWindowProc starts.
int WindowScrollBarHit(HWND hwnd, POINT screen);
void DrawWindowScrollBars(HWND hwnd, HDC windowDc);
void TrackWindowScrollBar(HWND hwnd, int hit, POINT screen);

}  // namespace vyn
