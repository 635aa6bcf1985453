// Window regions: a shaped window is drawn, composed and hit only inside its region; the
// parent and the windows below show through the rest of its rectangle.
#include <gtest/gtest.h>

#include "uiwin_filler.h"

namespace {

using uiwin_test::Filler;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);

class UiWinRegion : public uiwin_test::WhiteTopWindow {
 protected:
  static void PaintAll() { uiwin_test::Drain(); }
};

// An elliptic child: its centre is its own, the corners of its rectangle show the parent and
// hit the parent; taking the region away gives the whole rectangle back.
TEST_F(UiWinRegion, AShapedChildIsDrawnAndHitOnlyInsideItsRegion) {
  Filler red{kRed};
  HWND child = uiwin_test::MakeWindow(&red.handler, WS_CHILD | WS_VISIBLE, RECT{20, 20, 120, 100}, m_top);
  ASSERT_NE(child, nullptr);
  ASSERT_NE(SetWindowRgn(child, CreateEllipticRgn(0, 0, 100, 80), TRUE), 0);
  PaintAll();
  EXPECT_EQ(At(70, 60), kRed);
  EXPECT_EQ(At(22, 22), kWhite);
  EXPECT_EQ(At(118, 98), kWhite);
  EXPECT_EQ(WindowFromPoint(POINT{70, 60}), child);
  EXPECT_EQ(WindowFromPoint(POINT{22, 22}), m_top);
  EXPECT_EQ(ChildWindowFromPoint(m_top, POINT{22, 22}), m_top);

  // A context of the child's own stays inside the region too.
  HDC dc = GetDC(child);
  const RECT all{0, 0, 100, 80};
  HBRUSH brush = CreateSolidBrush(kBlue);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ReleaseDC(child, dc);
  EXPECT_EQ(At(70, 60), kBlue);
  EXPECT_EQ(At(22, 22), kWhite);

  HRGN copy = CreateRectRgn(0, 0, 0, 0);
  HRGN ellipse = CreateEllipticRgn(0, 0, 100, 80);
  EXPECT_EQ(GetWindowRgn(child, copy), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(copy, ellipse));

  ASSERT_NE(SetWindowRgn(child, nullptr, TRUE), 0);
  PaintAll();
  EXPECT_EQ(At(22, 22), kRed);
  EXPECT_EQ(WindowFromPoint(POINT{22, 22}), child);
  EXPECT_EQ(GetWindowRgn(child, copy), ERROR);
  DeleteObject(copy);
  DeleteObject(ellipse);
  DestroyWindow(child);
}

// A shaped top-level window is composed only inside its region, the window below shows in the
// rest, and the pointer goes through to it; an empty region shows nothing of the window.
TEST_F(UiWinRegion, AShapedTopLevelWindowIsComposedOnlyInsideItsRegion) {
  Filler red{kRed};
  HWND popup = uiwin_test::MakeWindow(&red.handler, WS_POPUP | WS_VISIBLE, RECT{40, 40, 140, 120});
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(SetWindowRgn(popup, CreateRectRgn(0, 0, 50, 80), TRUE), 0);
  PaintAll();
  EXPECT_EQ(At(60, 60), kRed);
  EXPECT_EQ(At(100, 60), kWhite);
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), popup);
  EXPECT_EQ(WindowFromPoint(POINT{100, 60}), m_top);

  ASSERT_NE(SetWindowRgn(popup, CreateRectRgn(0, 0, 0, 0), TRUE), 0);
  PaintAll();
  EXPECT_EQ(At(60, 60), kWhite);
  EXPECT_EQ(WindowFromPoint(POINT{60, 60}), m_top);
  DestroyWindow(popup);
}

// A sibling above that is shaped keeps a WS_CLIPSIBLINGS window off its region only.
TEST_F(UiWinRegion, AShapedUpperSiblingClipsOnlyItsRegion) {
  Filler red{kRed}, blue{kBlue};
  HWND lower = uiwin_test::MakeWindow(&red.handler, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, RECT{20, 20, 120, 100}, m_top);
  HWND upper = uiwin_test::MakeWindow(&blue.handler, WS_CHILD | WS_VISIBLE, RECT{60, 40, 160, 120}, m_top);
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowRgn(upper, CreateRectRgn(0, 0, 20, 20), FALSE);
  PaintAll();
  InvalidateRect(lower, nullptr, TRUE);
  UpdateWindow(lower);
  EXPECT_EQ(At(65, 45), kBlue);   // inside the upper window's region
  EXPECT_EQ(At(100, 80), kRed);   // in its rectangle, outside its region
  DestroyWindow(upper);
  DestroyWindow(lower);
}

}  // namespace
