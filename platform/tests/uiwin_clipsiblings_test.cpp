// Overlapping sibling windows: WS_CLIPSIBLINGS keeps a window's drawing off the visible
// siblings above it; without the style its drawing lands on them. WS_CLIPCHILDREN keeps a
// parent's drawing off its visible children.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "uiwin_filler.h"

namespace {

using uiwin_test::Filler;

constexpr COLORREF kRed = RGB(220, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 220);
constexpr COLORREF kGreen = RGB(0, 160, 0);

class UiWinClipSiblings : public uiwin_test::WhiteTopWindow {
 protected:
  // A child of the top-level window (or of another child) that paints in a colour.
  HWND Child(Filler& filler, DWORD style, RECT r, HWND parent = nullptr) {
    HWND h = uiwin_test::MakeWindow(&filler.handler, WS_CHILD | WS_VISIBLE | style, r, parent ? parent : m_top);
    EXPECT_NE(h, nullptr);
    return h;
  }
  // Paints everything, then the one window again on its own (last, over what the others drew).
  void PaintAllThen(HWND last) {
    InvalidateRect(m_top, nullptr, TRUE);
    UpdateWindow(m_top);
    InvalidateRect(last, nullptr, TRUE);
    UpdateWindow(last);
  }
};

// The lower window paints last: with the style the overlap keeps the upper window's colour,
// without it the lower one's colour lands there; the rest of each window is its own.
TEST_F(UiWinClipSiblings, TheLowerWindowStaysOffTheUpperOneWithTheStyle) {
  struct Case {
    DWORD lowerStyle;
    bool resetClip;
    COLORREF overlap;
  };
  for (const Case& c : {Case{WS_CLIPSIBLINGS, false, kBlue}, Case{WS_CLIPSIBLINGS, true, kBlue}, Case{0, false, kRed}}) {
    SCOPED_TRACE(testing::Message() << c.lowerStyle << " reset " << c.resetClip);
    Filler red{kRed, c.resetClip}, blue{kBlue};
    HWND lower = Child(red, c.lowerStyle, RECT{20, 20, 120, 100});
    HWND upper = Child(blue, 0, RECT{60, 40, 160, 120});
    SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_EQ(GetWindow(upper, GW_HWNDNEXT), lower);
    PaintAllThen(lower);
    EXPECT_EQ(At(70, 50), c.overlap);
    EXPECT_EQ(At(119, 99), c.overlap);  // the overlap's far corner
    EXPECT_EQ(At(30, 30), kRed);
    EXPECT_EQ(At(59, 99), kRed);  // just left of the upper window
    EXPECT_EQ(At(150, 110), kBlue);
    EXPECT_EQ(At(10, 10), RGB(255, 255, 255));
    DestroyWindow(upper);
    DestroyWindow(lower);
  }
}

// GetDC contexts are kept off the siblings too; a hidden sibling keeps nothing; a child of a
// window with the style stays off its parent's upper siblings.
TEST_F(UiWinClipSiblings, ContextsOfTheWindowAndItsChildrenAreClipped) {
  Filler red{kRed}, blue{kBlue}, green{kGreen};
  HWND lower = Child(red, WS_CLIPSIBLINGS, RECT{20, 20, 120, 100});
  HWND upper = Child(blue, 0, RECT{60, 40, 160, 120});
  SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  InvalidateRect(m_top, nullptr, TRUE);
  UpdateWindow(m_top);

  HDC dc = GetDC(lower);
  const RECT all{0, 0, 100, 80};
  HBRUSH brush = CreateSolidBrush(kGreen);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  ReleaseDC(lower, dc);
  EXPECT_EQ(At(70, 50), kBlue);
  EXPECT_EQ(At(30, 30), kGreen);

  // The child covers its parent; the parent's upper sibling still shows.
  HWND inner = Child(green, 0, RECT{0, 0, 100, 80}, lower);
  PaintAllThen(inner);
  EXPECT_EQ(At(70, 50), kBlue);
  EXPECT_EQ(At(25, 25), kGreen);

  ShowWindow(upper, SW_HIDE);
  PaintAllThen(inner);
  EXPECT_EQ(At(70, 50), kGreen);
  EXPECT_EQ(At(150, 110), RGB(255, 255, 255));
  DestroyWindow(upper);
  DestroyWindow(lower);
}

// A parent drawing through GetDC after its child painted: with WS_CLIPCHILDREN the child keeps
// its pixels, without it the parent's colour lands on the child; a hidden child keeps nothing.
TEST_F(UiWinClipSiblings, TheParentStaysOffItsChildrenWithClipChildren) {
  struct Case {
    DWORD parentStyle;
    bool childShown;
    COLORREF inChild;
  };
  for (const Case& c : {Case{WS_CLIPCHILDREN, true, kBlue}, Case{0, true, kGreen}, Case{WS_CLIPCHILDREN, false, kGreen}}) {
    SCOPED_TRACE(testing::Message() << c.parentStyle << " shown " << c.childShown);
    Filler red{kRed}, blue{kBlue};
    HWND parent = Child(red, c.parentStyle, RECT{20, 20, 160, 120});
    HWND child = Child(blue, 0, RECT{10, 10, 60, 50}, parent);
    if (!c.childShown) ShowWindow(child, SW_HIDE);
    PaintAllThen(child);

    HDC dc = GetDC(parent);
    const RECT all{0, 0, 140, 100};
    HBRUSH brush = CreateSolidBrush(kGreen);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    ReleaseDC(parent, dc);
    EXPECT_EQ(At(40, 40), c.inChild);
    EXPECT_EQ(At(100, 100), kGreen);
    DestroyWindow(parent);
  }
}

}  // namespace
