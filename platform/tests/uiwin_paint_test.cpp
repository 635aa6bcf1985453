#include <gtest/gtest.h>

#include <vector>

#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;

namespace {

// A window that records its WM_PAINTs and then validates.
struct Painter {
  std::vector<HWND>* order;
  Handler handler = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_PAINT) order->push_back(hwnd);
    return DefWindowProc(hwnd, msg, wp, lp);
  };
};

std::vector<HWND> PaintsQueued() {
  std::vector<HWND> painted;
  MSG msg;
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
  PaintsQueued();
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 70}, bounds;
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  ASSERT_TRUE(GetUpdateRect(w, &bounds, FALSE));
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.top, 10);
  EXPECT_EQ(bounds.right, 60);
  EXPECT_EQ(bounds.bottom, 70);
  ValidateRect(w, &b);
  ASSERT_TRUE(GetUpdateRect(w, &bounds, FALSE));
  EXPECT_EQ(bounds.right, 20);
  // Outside the client area nothing is invalid.
  RECT outside{200, 200, 300, 300};
  ValidateRect(w, nullptr);
  InvalidateRect(w, &outside, FALSE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));

  // UpdateWindow paints at once, without the queue.
  InvalidateRect(w, &a, FALSE);
  order.clear();
  UpdateWindow(w);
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
  vyn::SurfacePtr childs = vyn::WindowSurface(child, &origin, &clip);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine, childs);
  EXPECT_EQ(mine->Width(), 100);
  const int border = GetSystemMetrics(SM_CXBORDER);
  EXPECT_EQ(origin.x, border + 10);
  EXPECT_EQ(origin.y, border + 20);
  // The child reaches past its parent's client area: it is clipped there.
  EXPECT_EQ(clip.left, border + 10);
  EXPECT_EQ(clip.right, 100 - border);
  EXPECT_EQ(clip.bottom, border + 40);
  MoveWindow(top, 0, 0, 120, 80, TRUE);
  EXPECT_EQ(mine->Width(), 120);
  EXPECT_EQ(vyn::WindowSurface(nullptr, &origin, &clip), nullptr);
  DestroyWindow(top);
}
