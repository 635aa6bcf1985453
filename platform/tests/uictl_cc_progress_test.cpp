/*
 * Sends progress bar messages straight to the control and checks position, answers and painted
 * pixels. A table test gives a new bar per row its range and step before replaying the row's
 * messages. A second test runs one bar through a chain in which the setting messages answer the
 * value they replaced, so its lines cannot be reordered. The third reads screen pixels to find
 * where the fill ends.
 */
#include <gtest/gtest.h>

#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Parent;

struct ProgressCase {
  const char* name;
  int low, high, step;
  std::vector<std::pair<UINT, WPARAM>> messages;  // sent in order, lParam 0
  int expectPos;
};

TEST(UiCtlCcProgress, PositionFollowsTheMessagesWithinTheRange) {
  // A step past the end carries the excess over: 90 + 30 is 120, which is 20 beyond 100, so the
  // bar restarts at 20. Landing exactly on 100 does not wrap.
  const ProgressCase cases[] = {
      {"set inside", 0, 200, 10, {{PBM_SETPOS, 50}}, 50},
      {"set above the range is clamped", 0, 200, 10, {{PBM_SETPOS, 300}}, 200},
      {"set below the range is clamped", 10, 20, 10, {{PBM_SETPOS, 3}}, 10},
      {"delta adds", 0, 100, 10, {{PBM_SETPOS, 40}, {PBM_DELTAPOS, 15}}, 55},
      {"step adds the step", 0, 100, 7, {{PBM_STEPIT, 0}, {PBM_STEPIT, 0}}, 14},
      {"step past the end starts over", 0, 100, 30, {{PBM_SETPOS, 90}, {PBM_STEPIT, 0}}, 20},
      {"step to the end stays there", 0, 100, 10, {{PBM_SETPOS, 90}, {PBM_STEPIT, 0}}, 100},
      {"negative range", -50, 50, 10, {{PBM_SETPOS, static_cast<WPARAM>(-20)}}, -20},
  };
  Parent parent;
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bar for each case keeps one row's range and position from leaking into the next.
    HWND bar = parent.Child(PROGRESS_CLASS, 0, {0, 0, 100, 20}, 1);
    ASSERT_NE(bar, nullptr);
    SendMessage(bar, PBM_SETRANGE32, static_cast<WPARAM>(c.low), c.high);
    SendMessage(bar, PBM_SETSTEP, static_cast<WPARAM>(c.step), 0);
    for (auto [message, wParam] : c.messages) SendMessage(bar, message, wParam, 0);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), c.expectPos);
    DestroyWindow(bar);
  }
}

TEST(UiCtlCcProgress, MessagesAnswerThePreviousValues) {
  Parent parent;
  HWND bar = parent.Child(PROGRESS_CLASS, 0, {0, 0, 100, 20}, 1);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);  // the defaults: 0 to 100, step 10
  EXPECT_EQ(SendMessage(bar, PBM_STEPIT, 0, 0), 0);
  // The step before moved the bar from 0 to 10, so 10 is the value replaced here.
  EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 60, 0), 10);
  EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, 5, 0), 60);
  EXPECT_EQ(SendMessage(bar, PBM_SETSTEP, 3, 0), 10);
  // The old limits come back as low and high word.
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(5, 50)), MAKELRESULT(0, 100));
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 50);  // 65 clamped into the new range
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 1, 1000), MAKELRESULT(5, 50));
  PBRANGE range{};
  // TRUE asks for the low limit as the answer, FALSE for the high one; the record takes both.
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 1);
  EXPECT_EQ(range.iLow, 1);
  EXPECT_EQ(range.iHigh, 1000);
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 1000);
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(bar, PBM_SETBARCOLOR, 0, RGB(1, 2, 3))), CLR_DEFAULT);
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(bar, PBM_SETBARCOLOR, 0, CLR_DEFAULT)), RGB(1, 2, 3));
}

TEST(UiCtlCcProgress, FillCoversThePositionsShareOfTheBar) {
  Parent parent({10, 10, 300, 200});
  // 102 x 22 with a one-pixel border leaves 100 x 20 inside.
  HWND bar = parent.Child(PROGRESS_CLASS, PBS_SMOOTH, {0, 0, 102, 22}, 1);
  HWND vertical = parent.Child(PROGRESS_CLASS, PBS_SMOOTH | PBS_VERTICAL, {150, 0, 172, 102}, 2);
  for (HWND h : {bar, vertical}) {
    SendMessage(h, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
    SendMessage(h, PBM_SETBKCOLOR, 0, RGB(0, 0, 255));
    SendMessage(h, PBM_SETRANGE32, 0, 200);
    SendMessage(h, PBM_SETPOS, 50, 0);  // a quarter
  }
  using uictl_cc_test::ScreenPixel;
  // 50 of 200 is a quarter of 100 pixels: columns 1 to 25 are filled and 26 is background.
  EXPECT_EQ(ScreenPixel(bar, 1, 10), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(bar, 25, 10), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(bar, 26, 10), RGB(0, 0, 255));
  EXPECT_EQ(ScreenPixel(bar, 100, 10), RGB(0, 0, 255));
  // A vertical bar fills from the bottom.
  EXPECT_EQ(ScreenPixel(vertical, 10, 100), RGB(255, 0, 0));
  // Counted from the bottom, the 25 filled rows are 76 to 100.
  EXPECT_EQ(ScreenPixel(vertical, 10, 76), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(vertical, 10, 75), RGB(0, 0, 255));

  SendMessage(bar, PBM_SETPOS, 200, 0);
  EXPECT_EQ(ScreenPixel(bar, 100, 10), RGB(255, 0, 0));
  // Blocks leave gaps between them.
  HWND blocks = parent.Child(PROGRESS_CLASS, 0, {0, 50, 102, 72}, 3);
  SendMessage(blocks, PBM_SETBARCOLOR, 0, RGB(255, 0, 0));
  SendMessage(blocks, PBM_SETBKCOLOR, 0, RGB(0, 0, 255));
  // The default range ends at 100, so the bar is full and background pixels inside it are gaps.
  SendMessage(blocks, PBM_SETPOS, 100, 0);
  int gaps = 0;
  for (int x = 1; x <= 100; ++x) gaps += ScreenPixel(blocks, x, 10) == RGB(0, 0, 255);
  EXPECT_GT(gaps, 0);
  EXPECT_LT(gaps, 30);
}

}  // namespace
