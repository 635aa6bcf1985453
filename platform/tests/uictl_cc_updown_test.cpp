/*
 * Tests an up-down control alone and together with a buddy window that shows its position as text.
 * Each test makes a Parent and, where one is needed, a buddy before the control, because automatic
 * pairing takes the window that precedes it. Positions are set by message, by clicks on the arrows
 * or by keys sent to the buddy, and are then compared with the control's answer and the buddy's
 * text. A step is first proposed to the parent, which can alter or refuse it, and scroll messages
 * follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel_locale.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Click;
using uictl_cc_test::Parent;

// Without thousands separators the buddy's text can be compared directly with what Digits returns.
constexpr DWORD kSpinEdit = UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_NOTHOUSANDS;

std::u16string TextOf(HWND hwnd) {
  char16_t text[64] = {};
  GetWindowText(hwnd, text, 64);
  return text;
}

// Widens each character of the decimal text, minus sign included; this works because
// std::to_string yields plain ASCII here.
std::u16string Digits(int value) {
  std::u16string s;
  for (char ch : std::to_string(value)) s += static_cast<char16_t>(ch);
  return s;
}

// Mapping two points converts both corners of the rectangle from screen to parent coordinates, so
// results compare directly with the rectangles given at creation.
RECT RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A text window that stands for an edit control as buddy.
HWND MakeBuddy(const Parent& parent, RECT r) {
  // No handler is passed, and the window is a plain one, not of the EDIT class. It must be made
  // before the up-down control for UDS_AUTOBUDDY to find it.
  return uiwin_test::MakeWindow(nullptr, WS_CHILD | WS_VISIBLE, r, parent.hwnd, 100);
}

TEST(UiCtlCcUpDown, RangeAndPositionMessages) {
  Parent parent;
  HWND spin = parent.Child(UPDOWN_CLASS, 0, {0, 0, 15, 20}, 1);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MAKELRESULT(0, 100));  // upper 0, lower 100
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), 0);

  // The low word is the upper limit and the high word the lower one. Both are signed 16-bit
  // values, hence the cast of -10 to WORD.
  SendMessage(spin, UDM_SETRANGE, 0, MAKELPARAM(50, static_cast<WORD>(-10)));
  int lower = 0, upper = 0;
  SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, -10);
  EXPECT_EQ(upper, 50);
  struct {
    int set;
    int expect;
  } positions[] = {{20, 20}, {60, 50}, {-11, -10}, {0, 0}};
  int previous = 0;
  for (auto p : positions) {
    // Setting answers the old position after limiting, not the number once asked for: after 60 was
    // cut to 50, the next call answers 50.
    EXPECT_EQ(SendMessage(spin, UDM_SETPOS32, 0, p.set), previous);
    // Starts as TRUE so that the check proves the control cleared it.
    BOOL error = TRUE;
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), p.expect);
    EXPECT_FALSE(error);
    previous = p.expect;
  }
  SendMessage(spin, UDM_SETRANGE32, 0, 100000);
  // 70000 does not fit in 16 bits, so it shows that the 32-bit messages keep the full value.
  SendMessage(spin, UDM_SETPOS32, 0, 70000);
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 70000);

  UDACCEL accel[2] = {{0, 2}, {1, 10}};
  EXPECT_TRUE(SendMessage(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel)));
  UDACCEL back[3] = {};
  // There is room for three entries but two were set, and the answer is the number that exist.
  EXPECT_EQ(SendMessage(spin, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(back)), 2);
  EXPECT_EQ(back[1].nInc, 10u);
  EXPECT_EQ(SendMessage(spin, UDM_SETBASE, 16, 0), 10);
  // A refused base answers 0 and leaves 16 in force.
  EXPECT_EQ(SendMessage(spin, UDM_SETBASE, 8, 0), 0);  // refused
  EXPECT_EQ(SendMessage(spin, UDM_GETBASE, 0, 0), 16);
}

TEST(UiCtlCcUpDown, AutomaticBuddyGivesUpRoomAndShowsThePosition) {
  Parent parent;
  HWND buddy = MakeBuddy(parent, {10, 10, 110, 30});
  // Created as a spin edit creates it: over the buddy's right end, three quarters of its height wide.
  HWND spin = parent.Child(UPDOWN_CLASS, kSpinEdit, {95, 10, 110, 30}, 1);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(spin, UDM_GETBUDDY, 0, 0)), buddy);
  const RECT b = RectIn(parent.hwnd, buddy);
  const RECT s = RectIn(parent.hwnd, spin);
  // The buddy was 100 wide, from 10 to 110, and gives up the control's 15, so it now ends at 95
  // where the control begins.
  EXPECT_EQ(b.right - b.left, 85);
  EXPECT_EQ(s.left, 95);
  EXPECT_EQ(s.right - s.left, 15);
  EXPECT_EQ(s.bottom - s.top, 20);

  SendMessage(spin, UDM_SETRANGE32, 0, 100000);
  SendMessage(spin, UDM_SETPOS32, 0, 4321);
  EXPECT_EQ(TextOf(buddy), u"4321");
  // The buddy's text is read back as the position; text that is no number is an error.
  SetWindowText(buddy, u"77");
  // UDM_GETPOS packs the position into the low word and an error flag into the high word, which is
  // why "7x" is judged by HIWORD alone.
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS, 0, 0), MAKELRESULT(77, 0));
  SetWindowText(buddy, u"7x");
  EXPECT_EQ(HIWORD(SendMessage(spin, UDM_GETPOS, 0, 0)), 1);
  SendMessage(spin, UDM_SETBASE, 16, 0);
  // Setting a position writes the buddy's text anew in the current base, replacing the unreadable
  // "7x". Reading it back must understand the 0x prefix.
  SendMessage(spin, UDM_SETPOS32, 0, 255);
  EXPECT_EQ(TextOf(buddy), u"0xFF");
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 255);
}

TEST(UiCtlCcUpDown, ThousandsAreSeparatedUnlessTheStyleSaysNo) {
  Parent parent;
  char16_t sep[8] = {};
  // The separator depends on the user's locale, so the expected text is built from it instead of a
  // fixed comma or point.
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8);
  HWND buddy = MakeBuddy(parent, {10, 10, 110, 30});
  HWND spin = parent.Child(UPDOWN_CLASS, UDS_AUTOBUDDY | UDS_SETBUDDYINT, {110, 10, 125, 30}, 1);
  SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(-2000000), 2000000);
  SendMessage(spin, UDM_SETPOS32, 0, -1234567);
  EXPECT_EQ(TextOf(buddy), u"-1" + std::u16string(sep) + u"234" + sep + u"567");
  // The grouped text must read back as the same number, separators and minus sign included.
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), -1234567);
}

// One arrow click and its outcome. The lower limit may be greater than the upper one, which
// reverses the direction of the arrows. The proposed delta takes no account of limits or wrapping,
// so expectPos need not be pos plus expectDelta.
struct StepCase {
  const char* name;
  DWORD style;
  int lower, upper, pos;
  bool upArrow;
  int expectDelta;  // what UDN_DELTAPOS proposes
  int expectPos;
};

TEST(UiCtlCcUpDown, ClickingAnArrowAsksTheParentThenStepsAndScrolls) {
  // The up arrow moves towards the upper limit: with lower 100 and upper 0 it proposes -1, so 5
  // becomes 4. At 10 in the range 0 to 10 it still proposes 1, then stays at 10 or, with UDS_WRAP,
  // goes to 0.
  const StepCase cases[] = {
      {"up in a rising range", 0, 0, 10, 5, true, 1, 6},
      {"down in a rising range", 0, 0, 10, 5, false, -1, 4},
      {"up in the reversed default range", 0, 100, 0, 5, true, -1, 4},
      {"up at the upper limit stays", 0, 0, 10, 10, true, 1, 10},
      {"up at the upper limit wraps", UDS_WRAP, 0, 10, 10, true, 1, 0},
      {"down at the lower limit wraps", UDS_WRAP, 0, 10, 0, false, -1, 10},
      {"horizontal: the right half is up", UDS_HORZ, 0, 10, 5, true, 1, 6},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new parent for each case starts with an empty record and takes its child windows with it
    // when it is destroyed.
    Parent parent;
    HWND buddy = MakeBuddy(parent, {10, 10, 110, 30});
    HWND spin = parent.Child(UPDOWN_CLASS, c.style | kSpinEdit, {110, 10, 130, 30}, 7);
    SendMessage(spin, UDM_SETRANGE32, static_cast<WPARAM>(c.lower), c.upper);
    SendMessage(spin, UDM_SETPOS32, 0, c.pos);
    NMUPDOWN seen{};
    parent.onNotify = [&](NMHDR* h) -> LRESULT {
      // Copied by value because the structure belongs to the sender and is read only after the
      // click has finished.
      seen = *reinterpret_cast<NMUPDOWN*>(h);
      return 0;
    };
    RECT r;
    GetClientRect(spin, &r);
    const bool horizontal = (c.style & UDS_HORZ) != 0;
    // Aims at the middle of one arrow: the arrows lie side by side when horizontal, with up on the
    // right, and otherwise one above the other. In a 20 by 20 client area the vertical up arrow is
    // hit at (10, 5).
    const int x = horizontal ? (c.upArrow ? r.right * 3 / 4 : r.right / 4) : r.right / 2;
    const int y = horizontal ? r.bottom / 2 : (c.upArrow ? r.bottom / 4 : r.bottom * 3 / 4);
    Click(spin, x, y);

    EXPECT_EQ(seen.hdr.code, UDN_DELTAPOS);
    EXPECT_EQ(seen.hdr.idFrom, 7u);
    // The notification carries the position from before the step.
    EXPECT_EQ(seen.iPos, c.pos);
    EXPECT_EQ(seen.iDelta, c.expectDelta);
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), c.expectPos);
    EXPECT_EQ(TextOf(buddy), Digits(c.expectPos));
    const UINT scroll = horizontal ? WM_HSCROLL : WM_VSCROLL;
    std::vector<uictl_cc_test::Received> scrolls;
    for (const auto& m : parent.received)
      if (m.message == scroll) scrolls.push_back(m);
    // Both messages are expected even when the limit keeps the position unchanged; the first
    // carries the position after the step.
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].code, static_cast<UINT>(SB_THUMBPOSITION));
    EXPECT_EQ(scrolls[0].value, c.expectPos);
    EXPECT_EQ(scrolls[0].from, spin);
    EXPECT_EQ(scrolls[1].code, static_cast<UINT>(SB_ENDSCROLL));
  }
}

TEST(UiCtlCcUpDown, TheParentCanChangeOrRefuseTheStep) {
  Parent parent;
  HWND spin = parent.Child(UPDOWN_CLASS, 0, {0, 0, 15, 20}, 1);
  SendMessage(spin, UDM_SETRANGE32, 0, 100);
  SendMessage(spin, UDM_SETPOS32, 0, 50);
  parent.onNotify = [](NMHDR* h) -> LRESULT {
    // The control must use the delta as the parent leaves it, so one click goes from 50 to 60
    // instead of 51.
    reinterpret_cast<NMUPDOWN*>(h)->iDelta = 10;
    return 0;
  };
  Click(spin, 7, 3);
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 60);
  // A nonzero answer refuses the step. SB_THUMBPOSITION is then left out, but SB_ENDSCROLL still
  // closes the click.
  parent.onNotify = [](NMHDR*) -> LRESULT { return 1; };
  parent.received.clear();
  Click(spin, 7, 3);
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 60);
  EXPECT_EQ(parent.Codes(WM_VSCROLL), std::vector<UINT>{SB_ENDSCROLL});
}

TEST(UiCtlCcUpDown, TheBuddysArrowKeysStepTheControl) {
  Parent parent;
  HWND buddy = MakeBuddy(parent, {10, 10, 110, 30});
  HWND spin = parent.Child(UPDOWN_CLASS, kSpinEdit | UDS_ARROWKEYS, {110, 10, 125, 30}, 1);
  SendMessage(spin, UDM_SETRANGE32, 0, 10);
  SendMessage(spin, UDM_SETPOS32, 0, 3);
  // The focus goes to the buddy, not to the control, so the keys must reach the control by way of
  // the buddy: 3 becomes 4, 5 and then 4.
  SetFocus(buddy);
  uictl_cc_test::Key(VK_UP);
  uictl_cc_test::Key(VK_UP);
  uictl_cc_test::Key(VK_DOWN);
  EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, 0), 4);
  EXPECT_EQ(TextOf(buddy), u"4");
  EXPECT_EQ(parent.Codes(WM_NOTIFY).size(), 3u);
  // Without the control the buddy's keys are its own again.
  DestroyWindow(spin);
  uictl_cc_test::Key(VK_UP);
  EXPECT_EQ(TextOf(buddy), u"4");
  // Destroying the control must also put back the buddy's own window procedure; otherwise its
  // messages would still go to code that serves a control that is gone.
  EXPECT_EQ(GetWindowLongPtr(buddy, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(uiwin_test::HandlerProc));
}

TEST(UiCtlCcUpDown, CreateUpDownControlSetsBuddyRangeAndPosition) {
  Parent parent;
  HWND buddy = MakeBuddy(parent, {10, 10, 110, 30});
  // The last three arguments are upper limit, lower limit and position, in that order.
  HWND spin = CreateUpDownControl(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNLEFT, 0, 0, 12, 20, parent.hwnd,
                                  3, nullptr, buddy, 20, 5, 9);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MAKELRESULT(20, 5));
  EXPECT_EQ(TextOf(buddy), u"9");
  // The buddy decides the place, not the zeros passed as x and y: the control takes the left end
  // at 10 with its width of 12, and the buddy moves to 22.
  EXPECT_EQ(RectIn(parent.hwnd, spin).left, 10);
  EXPECT_EQ(RectIn(parent.hwnd, buddy).left, 22);
}

}  // namespace
