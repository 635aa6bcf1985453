/*
 * Checks how invalid areas arise, join, shrink and turn into WM_PAINT, how a child draws on the
 * surface of its top-level window, and what ScrollWindowEx does to pixels and update areas.
 * Painter notes the painted windows, and PaintsQueued delivers the waiting paints and returns
 * their order. For scrolling, RowsWindow gives each row its own colour, so that RowAt can tell
 * from one pixel which row has landed there. The paint caused by showing a window has to be
 * drained before a test invalidates anything, or the two areas would mix.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui_region.h"

#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;

namespace {

// A window that records its WM_PAINTs and then validates.
struct Painter {
  std::vector<HWND>* order;
  // The lambda holds the address of this object, so a Painter must not be copied or moved and has
  // to outlive its windows.
  Handler handler = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_PAINT) order->push_back(hwnd);
    // DefWindowProc validates the window. Without that WM_PAINT would come again and again and
    // PaintsQueued would not end.
    return DefWindowProc(hwnd, msg, wp, lp);
  };
};

std::vector<HWND> PaintsQueued() {
  std::vector<HWND> painted;
  MSG msg;
  // The filter takes WM_PAINT alone and leaves other messages queued. Removing a WM_PAINT does not
  // make the window valid; the dispatch does.
  while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    painted.push_back(msg.hwnd);
    DispatchMessage(&msg);
  }
  return painted;
}

}  // namespace

TEST(UiWinPaint, InvalidatedWindowsGetWmPaintParentsFirstUntilValid) {
  std::vector<HWND> order;
  Painter p{&order};
  HWND top = MakeWindow(&p.handler, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  HWND child = MakeWindow(&p.handler, WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, top);
  HWND hidden = MakeWindow(&p.handler, WS_CHILD, {40, 40, 50, 50}, top);
  EXPECT_EQ(PaintsQueued(), (std::vector<HWND>{top, child}));  // shown windows paint; the hidden one not
  EXPECT_TRUE(PaintsQueued().empty());

  // The parent's invalid area covers the child, which has to repaint too.
  RECT r{0, 0, 20, 20};
  InvalidateRect(top, &r, TRUE);
  RECT bounds;
  EXPECT_TRUE(GetUpdateRect(child, &bounds, FALSE));
  // In the parent, 0..20 meets the child's 10..30 in 10..20, which is 0..10 counted from the
  // child's corner.
  EXPECT_EQ(bounds.right, 10);  // the child's client coordinates
  EXPECT_EQ(PaintsQueued(), (std::vector<HWND>{top, child}));

  // With WS_CLIPCHILDREN the children are left alone.
  SetWindowLong(top, GWL_STYLE, GetWindowLong(top, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(top, nullptr, FALSE);
  EXPECT_FALSE(GetUpdateRect(child, nullptr, FALSE));
  EXPECT_EQ(PaintsQueued(), (std::vector<HWND>{top}));
  (void)hidden;
  DestroyWindow(top);
}

TEST(UiWinPaint, ShowingAWindowPaintsItsChildrenAlsoBelowClipChildren) {
  std::vector<HWND> order;
  Painter p{&order};
  // The child has WS_VISIBLE but its parent has not, so neither is on show until ShowWindow.
  HWND top = MakeWindow(&p.handler, WS_POPUP | WS_CLIPCHILDREN, {0, 0, 100, 100});
  HWND child = MakeWindow(&p.handler, WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, top);
  EXPECT_TRUE(PaintsQueued().empty());  // nothing shows yet
  ShowWindow(top, SW_SHOWNOACTIVATE);
  EXPECT_EQ(PaintsQueued(), (std::vector<HWND>{top, child}));
  DestroyWindow(top);
}

TEST(UiWinPaint, UpdateRegionAccumulatesAndShrinks) {
  std::vector<HWND> order;
  Painter p{&order};
  HWND w = MakeWindow(&p.handler, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  // Drains the paint of the creation, so that the bounds below come from a and b alone.
  PaintsQueued();
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 70}, bounds;
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  // The bounds are the box around both areas: left and top from a, right and bottom from b.
  ASSERT_TRUE(GetUpdateRect(w, &bounds, FALSE));
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.right, 60);
  EXPECT_EQ(bounds.bottom, 70);
  ValidateRect(w, &b);
  ASSERT_TRUE(GetUpdateRect(w, &bounds, FALSE));
  // With b validated only a is left, so the right edge falls back from 60 to 20.
  EXPECT_EQ(bounds.right, 20);
  // Outside the client area nothing is invalid.
  RECT outside{200, 200, 300, 300};
  ValidateRect(w, nullptr);
  InvalidateRect(w, &outside, FALSE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));

  // UpdateWindow paints at once, without the queue.
  InvalidateRect(w, &a, FALSE);
  // The drain at the start went through the same handler and left an entry here.
  order.clear();
  UpdateWindow(w);
  // The entry is there before any message is fetched, so the handler ran inside UpdateWindow.
  EXPECT_EQ(order, (std::vector<HWND>{w}));
  EXPECT_TRUE(PaintsQueued().empty());
  DestroyWindow(w);
}

TEST(UiWinPaint, AChildPaintsIntoItsTopLevelSurfaceAtItsOffset) {
  Handler h;
  HWND top = MakeWindow(&h, WS_POPUP | WS_BORDER | WS_VISIBLE, {100, 100, 200, 200});
  HWND child = MakeWindow(&h, WS_CHILD | WS_VISIBLE, {10, 20, 200, 40}, top);
  POINT origin;
  RECT clip;
  vyn::SurfacePtr mine = vyn::WindowSurface(top, &origin, &clip);
  // This call overwrites origin and clip, so the checks below are about the child.
  vyn::SurfacePtr childs = vyn::WindowSurface(child, &origin, &clip);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine, childs);
  EXPECT_EQ(mine->Width(), 100);
  const int border = GetSystemMetrics(SM_CXBORDER);
  EXPECT_EQ(origin.x, border + 10);
  EXPECT_EQ(origin.y, border + 20);
  // The child reaches past its parent's client area: it is clipped there.
  EXPECT_EQ(clip.left, border + 10);
  // Unclipped, the child would end at border + 200; the client area of the 100 wide parent ends at
  // 100 - border.
  EXPECT_EQ(clip.right, 100 - border);
  EXPECT_EQ(clip.bottom, border + 40);
  MoveWindow(top, 0, 0, 120, 80, TRUE);
  // The pointer was taken before the move, so the surface is resized in place and not replaced.
  EXPECT_EQ(mine->Width(), 120);
  EXPECT_EQ(vyn::WindowSurface(nullptr, &origin, &clip), nullptr);
  DestroyWindow(top);
}

namespace {

// A 100 x 100 window whose row y is painted RGB(y + 1, 0, 0), valid afterwards.
HWND RowsWindow(Handler* handler) {
  HWND w = MakeWindow(handler, WS_POPUP | WS_VISIBLE, {0, 0, 100, 100});
  PaintsQueued();
  HDC dc = GetDC(w);
  for (int y = 0; y < 100; ++y) {
    // Red starts at 1, so row 0 differs from black, which stands for no row.
    HBRUSH brush = CreateSolidBrush(RGB(y + 1, 0, 0));
    const RECT row{0, y, 100, y + 1};
    FillRect(dc, &row, brush);
    DeleteObject(brush);
  }
  ReleaseDC(w, dc);
  // Leaves no update area behind, so what a scroll test finds there comes from its own calls.
  ValidateRect(w, nullptr);
  return w;
}

// The row whose pixels lie at (x, y) now: 0 for none of the painted rows.
int RowAt(HWND w, int x, int y) {
  HDC dc = GetDC(w);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(w, dc);
  // Red 1 gives row 0 and red 100 gives row 99. Black, or a pixel with green or blue in it, gives
  // -1.
  return GetGValue(c) == 0 && GetBValue(c) == 0 ? GetRValue(c) - 1 : -1;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(UiWinPaint, ScrollWindowExMovesThePixelsInsideItsRectanglesAndReportsWhatWasUncovered) {
  struct Case {
    const char* name;
    int dy;
    // A null scroll or clip rectangle means no limit but the client area.
    const RECT* scroll;
    const RECT* clip;
    RECT uncovered;
    std::vector<std::pair<int, int>> rows;  // (y, row found there afterwards)
  };
  const RECT band{0, 20, 100, 60}, upper{0, 0, 100, 50};
  // In the band case rows 20..59 move up by 5: y 20 then shows row 25, y 54 shows row 59, and
  // 55..59 are uncovered, while y 19 and 60 lie outside and keep their rows. In the clipped case y
  // 49 shows row 39 and y 50 is untouched. A shift of 200 exceeds the window, so no pixel moves
  // and the whole area is reported.
  const Case cases[] = {
      {"down", 10, nullptr, nullptr, {0, 0, 100, 10}, {{10, 0}, {30, 20}, {99, 89}}},
      {"up inside a band", -5, &band, nullptr, {0, 55, 100, 60}, {{19, 19}, {20, 25}, {54, 59}, {60, 60}}},
      {"down clipped", 10, nullptr, &upper, {0, 0, 100, 10}, {{10, 0}, {49, 39}, {50, 50}, {99, 99}}},
      {"further than the window", 200, nullptr, nullptr, {0, 0, 100, 100}, {{0, 0}, {99, 99}}},
  };
  Painter p{nullptr};
  std::vector<HWND> order;
  p.order = &order;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case, so that no case sees rows moved by the one before.
    HWND w = RowsWindow(&p.handler);
    // ScrollWindowEx fills an existing region, so an empty one is made first. Region, rectangle
    // and update area must then all agree.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT uncovered{}, box{}, update{};
    EXPECT_EQ(ScrollWindowEx(w, 0, c.dy, c.scroll, c.clip, region, &uncovered, SW_INVALIDATE), SIMPLEREGION);
    EXPECT_TRUE(SameRect(uncovered, c.uncovered));
    EXPECT_EQ(GetRgnBox(region, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, c.uncovered));
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_TRUE(SameRect(update, c.uncovered));
    for (const auto& [y, row] : c.rows) EXPECT_EQ(RowAt(w, 50, y), row) << "y " << y;
    DeleteObject(region);
    DestroyWindow(w);
  }
}

TEST(UiWinPaint, ScrollWindowExShiftsAPendingUpdateAndInvalidatesOnlyWhenAsked) {
  std::vector<HWND> order;
  Painter p{&order};
  HWND w = RowsWindow(&p.handler);
  const RECT pending{10, 10, 20, 20};
  InvalidateRect(w, &pending, FALSE);
  RECT update{};
  // The pending 10..20 moves down by 30 to 40..50. With no SW_INVALIDATE in the flags, the
  // uncovered strip 0..30 stays valid.
  EXPECT_EQ(ScrollWindowEx(w, 0, 30, nullptr, nullptr, nullptr, nullptr, 0), SIMPLEREGION);
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_TRUE(SameRect(update, RECT{10, 40, 20, 50}));  // the strip at the top is not added

  // Diagonal: an L-shaped uncovered area of two rectangles.
  ValidateRect(w, nullptr);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ScrollWindowEx(w, 5, 5, nullptr, nullptr, region, &update, SW_INVALIDATE | SW_ERASE), COMPLEXREGION);
  // The two strips, 5 wide at the left and 5 high at the top, have the whole client area as their
  // box, though (50, 50) is in neither.
  EXPECT_TRUE(SameRect(update, RECT{0, 0, 100, 100}));
  EXPECT_TRUE(PtInRegion(region, 2, 50));
  EXPECT_TRUE(PtInRegion(region, 50, 2));
  EXPECT_FALSE(PtInRegion(region, 50, 50));
  // Row 15 went to 45 with the first scroll and to 50 with the second.
  EXPECT_EQ(RowAt(w, 50, 50), 15);  // rows 0..29 moved 30 down first, then 5 more
  DeleteObject(region);

  // A scroll by nothing uncovers nothing, even with SW_INVALIDATE.
  EXPECT_EQ(ScrollWindowEx(w, 0, 0, nullptr, nullptr, nullptr, &update, SW_INVALIDATE), NULLREGION);
  EXPECT_TRUE(IsRectEmpty(&update));
  EXPECT_EQ(ScrollWindowEx(w, 0, 5, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN), ERROR);
  DestroyWindow(w);
  EXPECT_EQ(ScrollWindowEx(w, 0, 5, nullptr, nullptr, nullptr, nullptr, 0), ERROR);
}

TEST(UiWinPaint, ScrollWindowExRepaintsAChildInTheScrolledArea) {
  std::vector<HWND> order;
  Painter p{&order};
  HWND w = RowsWindow(&p.handler);
  HWND child = MakeWindow(&p.handler, WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, w);
  HWND away = MakeWindow(&p.handler, WS_CHILD | WS_VISIBLE, {10, 80, 30, 90}, w);
  PaintsQueued();
  // The child at 10..30 lies inside this half and the one at 80..90 outside, so only the first has
  // to repaint.
  const RECT top{0, 0, 100, 50};
  ScrollWindowEx(w, 0, 10, &top, nullptr, nullptr, nullptr, SW_INVALIDATE);
  EXPECT_TRUE(GetUpdateRect(child, nullptr, FALSE));
  EXPECT_FALSE(GetUpdateRect(away, nullptr, FALSE));
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  // The strip is 0..10 and the child's copied pixels lie at 20..40, so the box of both is 0..40.
  EXPECT_TRUE(SameRect(update, RECT{0, 0, 100, 40}));  // the strip and where the child's picture landed
  DestroyWindow(w);
}
