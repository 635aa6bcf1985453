#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

TEST(StdCaret, ShowingAndHidingNestAndTheCaretBelongsToOneWindow) {
  Host host;
  HWND a = host.Add(u"STATIC", u"", SS_WHITERECT, {10, 10, 110, 60}, 1);
  HWND b = host.Add(u"STATIC", u"", SS_WHITERECT, {10, 70, 110, 120}, 2);
  EXPECT_FALSE(ShowCaret(a));
  EXPECT_FALSE(SetCaretPos(1, 1));
  POINT pt{};
  EXPECT_FALSE(GetCaretPos(&pt));

  ASSERT_TRUE(CreateCaret(a, nullptr, 2, 12));
  vyn::CaretState c = vyn::CurrentCaret();
  EXPECT_EQ(c.owner, a);
  EXPECT_EQ(c.size.cx, 2);
  EXPECT_EQ(c.size.cy, 12);
  EXPECT_EQ(c.hidden, 1);  // a new caret is hidden
  EXPECT_FALSE(c.drawn);
  EXPECT_TRUE(ShowCaret(a));
  EXPECT_TRUE(vyn::CurrentCaret().drawn);
  EXPECT_FALSE(ShowCaret(b));  // not its caret
  EXPECT_FALSE(ShowCaret(a));  // already shown
  EXPECT_TRUE(HideCaret(nullptr));
  EXPECT_TRUE(HideCaret(a));
  EXPECT_FALSE(vyn::CurrentCaret().drawn);
  EXPECT_TRUE(ShowCaret(a));
  EXPECT_FALSE(vyn::CurrentCaret().drawn);  // still hidden once
  EXPECT_TRUE(ShowCaret(nullptr));
  EXPECT_TRUE(vyn::CurrentCaret().drawn);

  EXPECT_TRUE(SetCaretPos(30, 20));
  ASSERT_TRUE(GetCaretPos(&pt));
  EXPECT_EQ(pt.x, 30);
  EXPECT_EQ(pt.y, 20);

  // A new caret replaces the old one, wherever it was.
  ASSERT_TRUE(CreateCaret(b, nullptr, 1, 10));
  EXPECT_EQ(vyn::CurrentCaret().owner, b);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_FALSE(DestroyCaret());
  EXPECT_EQ(vyn::CurrentCaret().owner, nullptr);
}

TEST(StdCaret, TheCaretIsInvertedIntoItsWindowAndLeavesItAsItWas) {
  Host host;
  HWND w = host.Add(u"STATIC", u"", SS_WHITERECT, {10, 10, 110, 60}, 1);
  const COLORREF white = GetSysColor(COLOR_WINDOW);
  const COLORREF inverted = RGB(255 - GetRValue(white), 255 - GetGValue(white), 255 - GetBValue(white));
  ASSERT_EQ(PixelAt(w, POINT{21, 25}), white);
  ASSERT_TRUE(CreateCaret(w, nullptr, 3, 10));
  SetCaretPos(20, 20);
  ShowCaret(w);
  EXPECT_EQ(PixelAt(w, POINT{21, 25}), inverted);
  EXPECT_EQ(PixelAt(w, POINT{24, 25}), white);
  SetCaretPos(40, 20);
  EXPECT_EQ(PixelAt(w, POINT{21, 25}), white);
  EXPECT_EQ(PixelAt(w, POINT{41, 25}), inverted);
  HideCaret(w);
  EXPECT_EQ(PixelAt(w, POINT{41, 25}), white);
  DestroyCaret();
}

TEST(StdCaret, ItBlinksByTheBlinkTime) {
  Host host;
  HWND w = host.Add(u"STATIC", u"", SS_WHITERECT, {10, 10, 110, 60}, 1);
  const UINT saved = GetCaretBlinkTime();
  EXPECT_FALSE(SetCaretBlinkTime(0));
  ASSERT_TRUE(SetCaretBlinkTime(20));
  EXPECT_EQ(GetCaretBlinkTime(), 20u);
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  ShowCaret(w);
  EXPECT_TRUE(uiwin_test::PumpUntil([] { return !vyn::CurrentCaret().drawn; }));
  EXPECT_TRUE(uiwin_test::PumpUntil([] { return vyn::CurrentCaret().drawn; }));
  // A hidden caret does not blink.
  HideCaret(w);
  bool later = false;
  host.extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_TIMER && wp == 77) later = true;
    return DefWindowProc(h, m, wp, lp);
  };
  SetTimer(host.hwnd, 77, 100, nullptr);  // five blink periods
  EXPECT_TRUE(uiwin_test::PumpUntil([&] { return later; }));
  KillTimer(host.hwnd, 77);
  EXPECT_FALSE(vyn::CurrentCaret().drawn);
  DestroyCaret();
  SetCaretBlinkTime(saved);
}

TEST(StdCaret, ItGoesWithItsWindow) {
  Host host;
  HWND w = host.Add(u"STATIC", u"", SS_WHITERECT, {10, 10, 110, 60}, 1);
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  DestroyWindow(w);
  EXPECT_EQ(vyn::CurrentCaret().owner, nullptr);
  EXPECT_FALSE(DestroyCaret());
}

}  // namespace
