/*
 * Checks scroll bars, both as controls and as parts of a window, through their range and position
 * calls, injected input and drawn pixels. A Host window is the parent, and RecordScrolls hooks its
 * handler so that scroll messages end up in a list the test compares. A press on a bar starts a
 * message loop that runs until the button comes up, so a test either queues the release before
 * draining or lets PressThen supply later input from a timer. The bars report requests and leave
 * moving the position to the receiver.
 */
#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

struct Scroll {
  UINT message;
  WORD code;
  WORD pos;
  // Null when the request comes from a window's own bar, the bar's handle when it comes from a
  // control.
  HWND control;
  bool operator==(const Scroll&) const = default;
};

// Records the scroll requests a window receives.
void RecordScrolls(Host& host, std::vector<Scroll>& seen) {
  host.extra = [&seen](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_VSCROLL || m == WM_HSCROLL) seen.push_back({m, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
    return DefWindowProc(h, m, wp, lp);
  };
}

// Runs input from inside the loop that follows a pressed bar, once it holds the capture, as a
// person's later moves would come.
std::function<void()> g_during;
void RunDuring(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (auto during = std::move(g_during)) during();
}
void PressThen(POINT screen, std::function<void()> during) {
  g_during = std::move(during);
  // Set before the press, since Drain does not come back from the bar's loop until the callback
  // has released the button.
  SetTimer(nullptr, 0, 1, &RunDuring);
  vyn::InjectPointer(screen, MOUSEEVENTF_LEFTDOWN);
  uiwin_test::Drain();
}

std::vector<WORD> Codes(const std::vector<Scroll>& seen) {
  std::vector<WORD> out;
  for (const Scroll& s : seen) out.push_back(s.code);
  return out;
}

TEST(StdScrollBar, PositionsStayWithinTheRangeAndThePage) {
  Host host;
  HWND bar = host.Add(u"SCROLLBAR", u"", SBS_VERT, {10, 10, 27, 210}, 1);
  HWND window = host.Add(u"STATIC", u"", WS_VSCROLL | WS_HSCROLL, {50, 10, 250, 210}, 2);
  for (HWND h : {bar, window}) {
    const int which = h == bar ? SB_CTL : SB_VERT;
    EXPECT_TRUE(SetScrollRange(h, which, 10, 50, TRUE));
    int lo = 0, hi = 0;
    EXPECT_TRUE(GetScrollRange(h, which, &lo, &hi));
    EXPECT_EQ(lo, 10);
    EXPECT_EQ(hi, 50);
    // Taken in order, as each previous value is the position left by the step before. Setting the
    // range lifted the position from 0 to 10; then 99 is cut to 50 and -5 raised to 10.
    struct Case {
      int set;
      int previous;
      int got;
    } cases[] = {{20, 10, 20}, {99, 20, 50}, {-5, 50, 10}};
    for (const Case& c : cases) {
      EXPECT_EQ(SetScrollPos(h, which, c.set, TRUE), c.previous);
      EXPECT_EQ(GetScrollPos(h, which), c.got);
    }
    // With a page of 11 the last position is 50 - 11 + 1 = 40, so the requested 50 is cut to 40.
    SCROLLINFO si{sizeof(si), SIF_PAGE | SIF_POS, 0, 0, 11, 50, 0};
    EXPECT_EQ(SetScrollInfo(h, which, &si, TRUE), 40);  // the page ends at the maximum
    SCROLLINFO got{sizeof(got), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(h, which, &got));
    EXPECT_EQ(got.nMin, 10);
    EXPECT_EQ(got.nMax, 50);
    EXPECT_EQ(got.nPage, 11u);
    EXPECT_EQ(got.nPos, 40);
    EXPECT_EQ(got.nTrackPos, 40);
  }
  // Each window bar is its own.
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 0);
}

TEST(StdScrollBar, WindowBarsHideWhenThereIsNothingToScroll) {
  Host host;
  HWND w = host.Add(u"STATIC", u"", WS_VSCROLL, {10, 10, 210, 110}, 1);
  RECT client;
  GetClientRect(w, &client);
  const LONG narrow = client.right;
  // Positions 0 to 9 are ten units and the page is ten, so everything fits and the bar goes,
  // giving its width to the client area.
  SCROLLINFO empty{sizeof(empty), SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &empty, TRUE);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, narrow + GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO some{sizeof(some), SIF_RANGE | SIF_PAGE, 0, 29, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &some, TRUE);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  // The same full page as before, but SIF_DISABLENOSCROLL keeps the bar in place instead of hiding
  // it.
  SCROLLINFO keep{sizeof(keep), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 9, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &keep, TRUE);
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
}

TEST(StdScrollBar, TheMouseOnAControlSendsScrollRequestsToItsParent) {
  Host host;
  std::vector<Scroll> seen;
  RecordScrolls(host, seen);
  HWND bar = host.Add(u"SCROLLBAR", u"", SBS_VERT, {10, 10, 27, 210}, 1);
  // The last position is 100 - 20 + 1 = 81, which the drag below runs into.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 100, 20, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  const int arrow = 17;
  // The bar is 200 high with 17-pixel arrows, so y 5 is in the upper arrow, 195 in the lower one
  // and 150 in the track below a thumb that sits at the top.
  struct Case {
    POINT at;
    WORD code;
  } cases[] = {{{8, 5}, SB_LINEUP}, {{8, 195}, SB_LINEDOWN}, {{8, 150}, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    seen.clear();
    vyn::InjectPointer(ScreenPoint(bar, c.at), MOUSEEVENTF_LEFTDOWN);
    // Queued together with the press, so the loop started by the press finds the release and Drain
    // can return.
    vyn::InjectPointer(ScreenPoint(bar, c.at), MOUSEEVENTF_LEFTUP);
    uiwin_test::Drain();
    EXPECT_EQ(Codes(seen), (std::vector<WORD>{c.code, SB_ENDSCROLL})) << c.at.y;
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(seen[0].control, bar);
  }
  // The thumb follows the pointer and reports where it goes; the position is the owner's to set.
  seen.clear();
  const int thumb = arrow + 5;
  PressThen(ScreenPoint(bar, {8, thumb}), [&] {
    EXPECT_EQ(GetCapture(), bar);
    vyn::InjectPointer(ScreenPoint(bar, {8, thumb + 50}), MOUSEEVENTF_MOVE);
    vyn::InjectPointer(ScreenPoint(bar, {8, thumb + 400}), MOUSEEVENTF_MOVE);
    vyn::InjectPointer(ScreenPoint(bar, {8, thumb + 400}), MOUSEEVENTF_LEFTUP);
  });
  ASSERT_EQ(Codes(seen), (std::vector<WORD>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  // Loose bounds, because the exact value for 50 pixels depends on the thumb length and rounding.
  // With a proportional thumb it is about 30.
  EXPECT_GT(seen[0].pos, 10);
  EXPECT_LT(seen[0].pos, 60);
  EXPECT_EQ(seen[1].pos, 81);  // the last position that shows a whole page
  EXPECT_EQ(seen[2].pos, 81);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(StdScrollBar, KeysOnAControlScroll) {
  Host host;
  std::vector<Scroll> seen;
  RecordScrolls(host, seen);
  HWND bar = host.Add(u"SCROLLBAR", u"", SBS_HORZ | WS_TABSTOP, {10, 10, 210, 27}, 1);
  EXPECT_EQ(SendMessage(bar, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  SetFocus(bar);
  struct Case {
    BYTE vk;
    WORD code;
  } cases[] = {{VK_LEFT, SB_LINELEFT}, {VK_RIGHT, SB_LINERIGHT}, {VK_PRIOR, SB_PAGELEFT},
               {VK_NEXT, SB_PAGERIGHT}, {VK_HOME, SB_LEFT},       {VK_END, SB_RIGHT}};
  for (const Case& c : cases) {
    seen.clear();
    Key(c.vk);
    EXPECT_EQ(Codes(seen), (std::vector<WORD>{c.code, SB_ENDSCROLL})) << int(c.vk);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_HSCROLL));
  }
}

TEST(StdScrollBar, AWindowsOwnBarIsPressedThroughTheFrame) {
  Host host;
  std::vector<Scroll> seen;
  // The window that owns the bars receives their requests itself, so it needs a handler of its own
  // instead of the host's.
  uiwin_test::Handler handler = [&seen](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_VSCROLL || m == WM_HSCROLL) seen.push_back({m, LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
    if (m == WM_LBUTTONDOWN) ADD_FAILURE() << "a press on the bar reached the client";
    return DefWindowProc(h, m, wp, lp);
  };
  HWND w = uiwin_test::MakeWindow(&handler, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, {10, 10, 210, 160},
                                  host.hwnd, 3);
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  RECT client;
  GetClientRect(w, &client);
  // Points are in client coordinates but lie beyond the client's right or bottom edge, on the
  // bars. Half the width plus 30 falls to the right of a thumb at position 0, hence a page
  // request.
  struct Case {
    POINT at;
    UINT message;
    WORD code;
  } cases[] = {
      {{client.right + 8, client.bottom - 4}, WM_VSCROLL, SB_LINEDOWN},
      {{client.right + 8, 4}, WM_VSCROLL, SB_LINEUP},
      {{client.right - 4, client.bottom + 8}, WM_HSCROLL, SB_LINERIGHT},
      {{client.right / 2 + 30, client.bottom + 8}, WM_HSCROLL, SB_PAGERIGHT},
  };
  for (const Case& c : cases) {
    seen.clear();
    vyn::InjectPointer(ScreenPoint(w, c.at), MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(ScreenPoint(w, c.at), MOUSEEVENTF_LEFTUP);
    uiwin_test::Drain();
    ASSERT_EQ(seen.size(), 2u) << c.at.x << "," << c.at.y;
    EXPECT_EQ(seen[0], (Scroll{c.message, c.code, 0, nullptr}));
    EXPECT_EQ(seen[1].code, SB_ENDSCROLL);
  }
  // Destroyed here because the window was given the address of handler, which goes out of scope
  // before host destroys its children.
  DestroyWindow(w);
}

TEST(StdScrollBar, TheThumbIsDrawnAtThePositionOnTheParentsBrush) {
  Host host;
  host.ctlColor = [](UINT m, HDC, HWND) -> LRESULT {
    return m == WM_CTLCOLORSCROLLBAR ? reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH)) : 0;
  };
  HWND bar = host.Add(u"SCROLLBAR", u"", SBS_HORZ, {10, 10, 210, 27}, 1);
  // The track is 200 - 2 * 17 = 166 wide and a tenth of it, about 16, is thumb. At position 0 the
  // thumb covers x 17 to 33; at 75 of at most 90 it starts near 17 + 150 * 75 / 90 = 142, so x 150
  // is inside it.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 99, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(PixelAt(bar, POINT{25, 8}), face);  // the thumb just after the left arrow
  EXPECT_EQ(PixelAt(bar, POINT{150, 8}), RGB(255, 255, 255));
  SetScrollPos(bar, SB_CTL, 75, TRUE);
  EXPECT_EQ(PixelAt(bar, POINT{25, 8}), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(bar, POINT{150, 8}), face);
}

}  // namespace
