// The capture loop that scrolls a control while its mouse button is held.
#include <gtest/gtest.h>

#include <vector>

#include "uictl_std_util.h"
#include "vynor/XtWinLib/HDraw.h"

namespace {

TEST(HAutoScroll, ThePauseShrinksTheFurtherTheCursorIsBeyondAnEdge) {
  const RECT client{0, 0, 100, 100};
  struct Case {
    POINT cursor;
    SIZE moved;
    BOOL horizontal;
    DWORD delay;
  } cases[] = {
      {{50, -5}, {0, 0}, FALSE, 200},   // 5 above
      {{50, 118}, {0, 0}, FALSE, 200},  // 19 below
      {{50, 119}, {0, 0}, FALSE, 200},  // 20 below: 400 - 200
      {{50, 129}, {0, 0}, FALSE, 100},  // 30 below
      {{50, 139}, {0, 0}, FALSE, 0},    // 40 below
      {{50, 150}, {0, 0}, FALSE, 0},    // 51 below
      {{50, 50}, {0, 0}, FALSE, 0},     // inside, vertical only
      {{105, 50}, {0, 2}, TRUE, 300},   // beside, hardly moved
      {{105, 50}, {5, 1}, TRUE, 300},   // moving sideways, slowly
      {{105, 50}, {-15, 3}, TRUE, 150}, // 600 - 450
      {{105, 50}, {25, 0}, TRUE, 0},
      {{105, 50}, {2, 5}, TRUE, 0},     // moving more up or down than sideways
      {{120, 50}, {0, 0}, TRUE, 0},     // ten or more beside
      {{-3, 50}, {0, 0}, TRUE, 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HAutoScrollDelay(client, c.cursor, c.moved, c.horizontal), c.delay)
        << c.cursor.x << "," << c.cursor.y << " moved " << c.moved.cx << "," << c.moved.cy;
}

// A control far below whose edge the cursor stays, so that every pass sends a move.
class HAutoScrollLoopTest : public ::testing::Test {
 protected:
  HAutoScrollLoopTest() : host({0, 0, 100, 100}) {
    info.window = host.hwnd;
    SetCursorPos(50, 160);
    host.extra = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_MOUSEMOVE) moves.push_back({wp, lp});
      if (m == WM_LBUTTONUP) ++releases;
      if (m == WM_USER + 5) ++others;
      if (m == WM_MOUSEMOVE && onMove) onMove(moves.size());
      return DefWindowProc(h, m, wp, lp);
    };
  }

  uictl_std::Host host;
  HCtlHeader info{};
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  int releases = 0, others = 0;
  std::function<void(size_t)> onMove;
};

TEST_F(HAutoScrollLoopTest, MovesComeEveryPassQueuedMovesAreDroppedAndTheReleaseEndsTheLoop) {
  onMove = [this](size_t n) {
    if (n == 1) {
      PostMessage(host.hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(1, 1));
      PostMessage(host.hwnd, WM_USER + 5, 0, 0);
    }
    if (n == 3) PostMessage(host.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 160));
  };
  HAutoScrollLoop(&info, FALSE);
  ASSERT_EQ(moves.size(), 3u);
  for (const auto& [keys, where] : moves) {
    EXPECT_EQ(keys, 0u);  // no button or key held
    EXPECT_EQ(where, MAKELPARAM(50, 160));
  }
  EXPECT_EQ(others, 1);
  EXPECT_EQ(releases, 1);
}

TEST_F(HAutoScrollLoopTest, TheCancelFlagEndsTheLoopByPostingTheRelease) {
  onMove = [this](size_t n) {
    if (n == 2) info.flags |= kHCtlCancel;
  };
  HAutoScrollLoop(&info, TRUE);
  EXPECT_EQ(moves.size(), 2u);
  EXPECT_EQ(releases, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, host.hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
  EXPECT_EQ(msg.lParam, MAKELPARAM(50, 160));
}

}  // namespace
