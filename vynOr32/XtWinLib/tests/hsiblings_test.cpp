// Clipping a control's drawing against the siblings that overlap it.
#include <gtest/gtest.h>

#include "uictl_std_util.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HStat.h"

namespace {

class HSiblings : public ::testing::Test {
 protected:
  void SetUp() override { HWidgetStartup(); }
  void TearDown() override { HWidgetShutdown(); }

  // Fills the whole control red through a context clipped against its siblings.
  void PaintRed(HWND control) {
    HDC dc = GetDC(control);
    HExcludeSiblings(control, dc);
    RECT all{0, 0, 100, 100};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(control, dc);
  }
  COLORREF At(HWND window, POINT p) {
    const POINT s = uictl_std::ScreenPoint(window, p);
    return vyn::FramePixel(s.x, s.y);
  }
  uictl_std::Host host;
};

TEST_F(HSiblings, AnOverlappingSiblingIsLeftOutButTheLibrarysStaticsAndButtonsAreNot) {
  HWND control = host.Add(u"HStat", u"", 0, {10, 10, 110, 110}, 1);
  HWND plain = host.Add(u"STATIC", u"", 0, {60, 10, 160, 60}, 2);  // clipped out
  HWND styled = host.Add(u"HStat", u"", kHStat3D, {60, 70, 160, 130}, 3);  // painted over
  uiwin_test::Drain();
  const COLORREF red = RGB(255, 0, 0);
  PaintRed(control);
  EXPECT_EQ(At(control, {20, 20}), red);
  EXPECT_NE(At(control, {70, 20}), red);  // under the other sibling
  EXPECT_EQ(At(control, {70, 80}), red);  // under the static
  (void)plain;
  (void)styled;
}

}  // namespace
