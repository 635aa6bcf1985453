// Helpers of the window-shape and sibling-clipping tests: windows that fill themselves with one
// colour, over a white top-level window on the headless display.
#pragma once

#include <gtest/gtest.h>

#include "uiwin_test_util.h"

namespace uiwin_test {

// A window that fills its whole client area with one colour when it paints; it may drop any
// clip region first, to show that what the layer keeps it off is not the context's clip region.
struct Filler {
  COLORREF color;
  bool resetClip = false;
  Handler handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ERASEBKGND) return 1;
    if (m != WM_PAINT) return DefWindowProc(h, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    if (resetClip) SelectClipRgn(dc, nullptr);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(h, &ps);
    return 0;
  };
};

// A white top-level window of 200 x 150 at the origin of a 320 x 240 headless display.
class WhiteTopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 240));
    m_top = MakeWindow(&m_white.handler, WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 150});
    ASSERT_NE(m_top, nullptr);
  }
  void TearDown() override {
    DestroyWindow(m_top);
    Drain();
    vyn::CloseDisplay();
  }
  static COLORREF At(int x, int y) { return vyn::FramePixel(x, y); }

  Filler m_white{RGB(255, 255, 255)};
  HWND m_top = nullptr;
};

}  // namespace uiwin_test
