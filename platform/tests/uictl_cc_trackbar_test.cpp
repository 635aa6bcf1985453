/*
 * Checks a trackbar's range, position and step sizes by message, then drags its thumb, clicks its
 * channel and presses keys. The parent window records the scroll messages, and Scrolls picks those
 * of one direction so that codes, values and sender can be compared in order. Points for the
 * pointer are worked out from the thumb and channel rectangles that the control reports. Setting
 * values by message must send the parent nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Parent;
using uictl_cc_test::Pointer;
using uictl_cc_test::Received;

// Keeps whole records in order of arrival, where Parent::Codes would drop the position and the
// sender.
std::vector<Received> Scrolls(const Parent& parent, UINT message) {
  std::vector<Received> out;
  for (const Received& r : parent.received)
    if (r.message == message) out.push_back(r);
  return out;
}

TEST(UiCtlCcTrackbar, RangePositionAndSizesByMessage) {
  Parent parent;
  HWND bar = parent.Child(TRACKBAR_CLASS, TBS_AUTOTICKS, {0, 0, 200, 30}, 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(SendMessage(bar, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessage(bar, TBM_GETRANGEMAX, 0, 0), 100);
  SendMessage(bar, TBM_SETRANGE, TRUE, MAKELPARAM(10, 50));
  struct {
    int set;
    int expect;
  } cases[] = {{30, 30}, {60, 50}, {5, 10}};
  // With the range 10 to 50, a position outside is pulled to the nearer end: 60 becomes 50 and 5
  // becomes 10.
  for (auto c : cases) {
    SendMessage(bar, TBM_SETPOS, TRUE, c.set);
    EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), c.expect);
  }
  // The position is 10 at this point. The maximum drops to 5 while the minimum is still 10, so the
  // result is read only after the minimum is 0 and the range is in order again.
  SendMessage(bar, TBM_SETRANGEMAX, TRUE, 5);  // the position follows a range that shrinks under it
  SendMessage(bar, TBM_SETRANGEMIN, TRUE, 0);
  EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 5);
  // Both size messages answer the former value. The page size is still 20 here although the range
  // is now only 0 to 5.
  EXPECT_EQ(SendMessage(bar, TBM_SETPAGESIZE, 0, 3), 20);
  EXPECT_EQ(SendMessage(bar, TBM_GETPAGESIZE, 0, 0), 3);
  EXPECT_EQ(SendMessage(bar, TBM_SETLINESIZE, 0, 2), 1);
  SendMessage(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  SendMessage(bar, TBM_SETTICFREQ, 10, 0);
  EXPECT_EQ(SendMessage(bar, TBM_GETNUMTICS, 0, 0), 11);  // 0, 10, … 100
  HWND plain = parent.Child(TRACKBAR_CLASS, TBS_NOTICKS, {0, 40, 200, 70}, 2);
  EXPECT_EQ(SendMessage(plain, TBM_GETNUMTICS, 0, 0), 0);
  EXPECT_TRUE(parent.received.empty());
}

TEST(UiCtlCcTrackbar, DraggingTheThumbTracksThenSetsThePosition) {
  Parent parent;
  HWND bar = parent.Child(TRACKBAR_CLASS, 0, {10, 10, 210, 40}, 3);
  SendMessage(bar, TBM_SETPOS, TRUE, 0);
  RECT thumb{}, channel{};
  SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  SendMessage(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  const int y = (thumb.top + thumb.bottom) / 2;
  const int x = (thumb.left + thumb.right) / 2;
  // The thumb's centre can move by the channel length less the thumb width. Half of that from
  // position 0 means 50 in the range 0 to 100.
  const int travel = (channel.right - channel.left) - (thumb.right - thumb.left);
  Pointer(bar, x, y, MOUSEEVENTF_LEFTDOWN);
  Pointer(bar, x + travel / 2, y, MOUSEEVENTF_MOVE);
  Pointer(bar, x + travel + 50, y, MOUSEEVENTF_MOVE);  // beyond the end: the maximum
  Pointer(bar, x + travel + 50, y, MOUSEEVENTF_LEFTUP);
  const auto scrolls = Scrolls(parent, WM_HSCROLL);
  // The press alone sends nothing: each of the two moves gives one TB_THUMBTRACK, and the release
  // gives TB_THUMBPOSITION and then TB_ENDTRACK.
  ASSERT_EQ(scrolls.size(), 4u);
  EXPECT_EQ(scrolls[0].code, static_cast<UINT>(TB_THUMBTRACK));
  EXPECT_EQ(scrolls[0].value, 50);
  EXPECT_EQ(scrolls[0].from, bar);
  EXPECT_EQ(scrolls[1].code, static_cast<UINT>(TB_THUMBTRACK));
  EXPECT_EQ(scrolls[1].value, 100);
  EXPECT_EQ(scrolls[2].code, static_cast<UINT>(TB_THUMBPOSITION));
  EXPECT_EQ(scrolls[2].value, 100);
  EXPECT_EQ(scrolls[3].code, static_cast<UINT>(TB_ENDTRACK));
  EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 100);
}

TEST(UiCtlCcTrackbar, ClickingTheChannelPagesAndKeysStep) {
  Parent parent;
  HWND bar = parent.Child(TRACKBAR_CLASS, TBS_VERT, {10, 10, 40, 210}, 3);
  SendMessage(bar, TBM_SETPOS, TRUE, 50);
  RECT thumb{};
  SendMessage(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  uictl_cc_test::Click(bar, (thumb.left + thumb.right) / 2, thumb.bottom + 20);  // below: towards the maximum
  EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 70);
  // The thumb rectangle was read at position 50 and is used here only for its middle; y = 2 is
  // near the top, above the thumb, so the bar pages back from 70 to 50.
  uictl_cc_test::Click(bar, (thumb.left + thumb.right) / 2, 2);
  EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 50);
  const BYTE keys[] = {VK_DOWN, VK_UP, VK_UP, VK_NEXT, VK_END, VK_HOME};
  // With line size 1 and page size 20 the position runs from 50 through 51, 50, 49, 69 and 100 to
  // 0. The test sets no focus itself, so the bar must already have it after the clicks.
  for (BYTE k : keys) uictl_cc_test::Key(k);
  EXPECT_EQ(SendMessage(bar, TBM_GETPOS, 0, 0), 0);
  std::vector<UINT> codes;
  for (const Received& r : Scrolls(parent, WM_VSCROLL)) codes.push_back(r.code);
  const std::vector<UINT> expect = {TB_PAGEDOWN, TB_ENDTRACK, TB_PAGEUP, TB_ENDTRACK, TB_LINEDOWN, TB_ENDTRACK,
                                    TB_LINEUP,   TB_ENDTRACK, TB_LINEUP, TB_ENDTRACK, TB_PAGEDOWN, TB_ENDTRACK,
                                    TB_BOTTOM,   TB_ENDTRACK, TB_TOP,    TB_ENDTRACK};
  EXPECT_EQ(codes, expect);
  EXPECT_TRUE(Scrolls(parent, WM_HSCROLL).empty());
}

}  // namespace
