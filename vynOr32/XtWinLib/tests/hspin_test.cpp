/*
 * Tests the spin control on two levels. The first tests call the date stepping, clamping and month
 * length functions directly, without a window. The others create a real control on the headless
 * display, set its value by message, drive it by keys, step messages or mouse moves, and read back
 * value, text, selection, cursor and notifications. Make has to run before the fixture's other
 * helpers, since they send their messages to the window it creates.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui_cursor.h"
#include "VetoWindow.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HSpin.h"

namespace {

using xtwinlib_test::VetoWindow;

// The member between seconds and milliseconds stays 0, which matters because the results are
// compared byte by byte.
HDateTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return HDateTime{static_cast<SHORT>(y), static_cast<BYTE>(m), static_cast<BYTE>(d), static_cast<BYTE>(h),
                   static_cast<BYTE>(mi), static_cast<BYTE>(s), 0, static_cast<WORD>(ms)};
}

TEST(HSpin, FieldStepsWrapAndCarry) {
  // With carry, a field that overflows moves the next larger one; without it, the field wraps
  // within its own range. So 28 February 2023 steps up to 1 March with carry and to 1 February
  // without. Stepping down from 1 March 2024 with carry has to use the length of February in that
  // year, 29 days.
  struct Case {
    HDateTime from;
    int field;
    BOOL up, carry;
    HDateTime to;
  } cases[] = {
      {Date(2023, 2, 28), kHSpinDay, TRUE, TRUE, Date(2023, 3, 1)},
      {Date(2023, 2, 28), kHSpinDay, TRUE, FALSE, Date(2023, 2, 1)},
      {Date(2024, 2, 28), kHSpinDay, TRUE, TRUE, Date(2024, 2, 29)},
      {Date(2024, 1, 1), kHSpinDay, FALSE, TRUE, Date(2023, 12, 31)},
      {Date(2024, 1, 1), kHSpinMonth, FALSE, FALSE, Date(2024, 12, 1)},
      {Date(2024, 1, 1), kHSpinMonth, FALSE, TRUE, Date(2023, 12, 1)},
      {Date(2024, 3, 1), kHSpinDay, FALSE, FALSE, Date(2024, 3, 31)},
      {Date(2024, 3, 1), kHSpinDay, FALSE, TRUE, Date(2024, 2, 29)},
      {Date(2024, 12, 31, 23, 59, 59, 999), kHSpinFraction, TRUE, TRUE, Date(2025, 1, 1)},
      {Date(2024, 5, 5, 0, 0), kHSpinMinute, FALSE, FALSE, Date(2024, 5, 5, 0, 59)},
      {Date(2024, 5, 5, 23), kHSpinHour, TRUE, FALSE, Date(2024, 5, 5, 0)},
      {Date(2024, 5, 5), kHSpinYear, FALSE, TRUE, Date(2023, 5, 5)},
  };
  for (const Case& c : cases) {
    HDateTime r = c.from;
    HSpinStepField(&r, c.field, c.up, c.carry);
    // Comparing the whole structure also catches a change to a field that the step should have
    // left alone.
    EXPECT_EQ(std::memcmp(&r, &c.to, sizeof r), 0)
        << c.field << (c.up ? " up" : " down") << (c.carry ? " carry: " : ": ") << r.year << "-" << int(r.month)
        << "-" << int(r.day) << " " << int(r.hour) << ":" << int(r.minute);
  }
}

// The result tells the direction: 1 when the value was lowered to the maximum, -1 when it was
// raised to the minimum, 0 when it was kept. A null limit leaves that side open. The year 1900 is
// divisible by 100 but not by 400, so its February has 28 days, while that of 2000 has 29.
TEST(HSpin, ClampAndMonthLengths) {
  double v = 10.3;
  const double low = 0, high = 10;
  EXPECT_EQ(HSpinClamp(&v, &low, &high), 1);
  EXPECT_EQ(v, 10.0);
  v = -1;
  EXPECT_EQ(HSpinClamp(&v, &low, nullptr), -1);
  EXPECT_EQ(v, 0.0);
  v = 99;
  EXPECT_EQ(HSpinClamp(&v, nullptr, nullptr), 0);
  EXPECT_EQ(HSpinDaysInMonth(2, 1900), 28);
  EXPECT_EQ(HSpinDaysInMonth(2, 2000), 29);
  EXPECT_EQ(HSpinDaysInMonth(4, 2023), 30);
}

// The spin window on the headless display.
class HSpinWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<uictl_std::Host>();
    HWidgetStartup();
    HSpinRegister();
    HSetDateFormat(u"dd.mm.yyyy");
    HSetDateSep(u'.');
  }
  // The window goes before its class is unregistered, because a class with living windows cannot
  // be removed. The date and time formats do not belong to one window, so HInitFormats runs here
  // to keep a test's formats from reaching the next. The host, made first, is released last.
  void TearDown() override {
    if (spin) DestroyWindow(spin);
    uiwin_test::Drain();
    HSpinUnregister();
    HWidgetShutdown();
    HInitFormats();
    host.reset();
  }
  // The window text carries the control's format, such as "%ni" for an int or "%dd" for a date.
  // The control takes the focus because uictl_std::Key names no window. A failed assertion here
  // leaves only this helper, not the calling test.
  void Make(LPCWSTR text) {
    spin = host->Add(u"HSpin", text, 0, {10, 10, 160, 34}, 9);
    ASSERT_NE(spin, nullptr);
    SetFocus(spin);
    uiwin_test::Drain();
  }
  // Points to the control's live state, so tests can also write through it; it must not be used
  // once the window is destroyed.
  HSpinInfo* Info() const { return reinterpret_cast<HSpinInfo*>(SendMessage(spin, HCM_GETINFO, 0, 0)); }
  template <typename T>
  T Value() const {
    // T has to match the type the format gives the control, since its size is passed along and the
    // bytes are written straight into v.
    T v{};
    SendMessage(spin, HEM_GETDATA, sizeof v, reinterpret_cast<LPARAM>(&v));
    return v;
  }
  // A date travels as three WORDs in the order year, month, day, whatever order the text shows.
  void SetDate(int y, int m, int d) {
    const WORD ymd[3] = {static_cast<WORD>(y), static_cast<WORD>(m), static_cast<WORD>(d)};
    SendMessage(spin, HEM_SETDATA, 0, reinterpret_cast<LPARAM>(ymd));
  }
  std::vector<WORD> Date() const {
    WORD ymd[3] = {};
    SendMessage(spin, HEM_GETDATA, sizeof ymd, reinterpret_cast<LPARAM>(ymd));
    return {ymd[0], ymd[1], ymd[2]};
  }
  // The positions are parsed from the control's current state, so they fit the text shown at the
  // time of the call. The assertion stops a field without a valid start from being selected.
  void SelectField(int field) {
    int starts[8], lengths[8];
    HSpinParseFields(Info(), starts, lengths);
    ASSERT_GE(starts[field], 0);
    SendMessage(spin, EM_SETSEL, starts[field], starts[field] + lengths[field]);
  }

  std::unique_ptr<uictl_std::Host> host;
  HWND spin = nullptr;
};

TEST_F(HSpinWindow, UpStepsByTheStepWidthAndStopsAtTheMaximum) {
  // The middle part leaves the minimum empty and sets a maximum of 10 and a step of 0.5.
  Make(u"%nd|;10;0.5|*0.0*");
  EXPECT_EQ(Info()->dStep, 0.5);
  const double start = 9.8;
  SendMessage(spin, HEM_SETDATA, 0, reinterpret_cast<LPARAM>(&start));
  // Drops what was recorded while the value was set, so the codes below come from the key alone.
  host->Clear();
  uictl_std::Key(VK_UP);
  // 9.8 + 0.5 would be 10.3, which is cut to 10; the next step down starts from there and gives
  // 9.5.
  EXPECT_EQ(Value<double>(), 10.0);
  EXPECT_EQ(host->Codes(spin), (std::vector<int>{HSN_BEFOREUP, HSN_LOWEREDTOMAX}));
  uictl_std::Key(VK_DOWN);
  EXPECT_EQ(Value<double>(), 9.5);
}

TEST_F(HSpinWindow, ACancelledStepUpLeavesTheValueAndTheNextStepGoes) {
  Make(u"%ni");
  xtwinlib_test::VetoWindow vetoer;
  vetoer.Target(spin, HSN_BEFOREUP);
  // The arrow's step (drawn pressed), the Up key and a drag's step are all cancelled.
  const std::function<void()> stepsUp[] = {[this] { SendMessage(spin, HSPM_STEPUP, 1, 0); },
                                           [] { uictl_std::Key(VK_UP); },
                                           [this] { SendMessage(spin, HSPM_STEPUP, 0, 0); }};
  for (const auto& step : stepsUp) {
    // The list of codes is static and would otherwise still hold those of the previous way of
    // stepping.
    VetoWindow::codes.clear();
    step();
    EXPECT_EQ(Value<int>(), 0);
    EXPECT_EQ(VetoWindow::codes, std::vector<int>{HSN_BEFOREUP});
  }
  EXPECT_EQ(Info()->flags & kHCtlCancel, 0) << "the veto is used up by the step it cancelled";
  // The veto is aimed at steps up, so this one goes through and takes 0 to -1.
  SendMessage(spin, HSPM_STEPDOWN, 1, 0);
  EXPECT_EQ(Value<int>(), -1);
  vetoer.Target(spin, 0);
  SendMessage(spin, HSPM_STEPUP, 1, 0);
  EXPECT_EQ(Value<int>(), 0);
}

TEST_F(HSpinWindow, AWhollySelectedDateCarriesAndASelectedMonthDoesNot) {
  Make(u"%dd");
  SetDate(2024, 1, 1);
  // From 0 to -1 selects the whole text, which makes the day step carry into month and year.
  SendMessage(spin, EM_SETSEL, 0, -1);
  SendMessage(spin, HSPM_STEPDOWN, 0, 0);
  EXPECT_EQ(Date(), (std::vector<WORD>{2023, 12, 31}));
  EXPECT_EQ(uictl_std::Text(spin), u"31.12.2023");
  // EM_GETSEL packs the start into the low word and the end into the high word; the date is 10
  // characters long.
  EXPECT_EQ(SendMessage(spin, EM_GETSEL, 0, 0), 0 + 10 * 65536) << "the whole text stays selected";

  SetDate(2024, 1, 1);
  SelectField(kHSpinMonth);
  SendMessage(spin, HSPM_STEPDOWN, 0, 0);
  EXPECT_EQ(Date(), (std::vector<WORD>{2024, 12, 1}));
  // In "01.12.2024" the month covers positions 3 and 4, and the end, 5, is exclusive.
  EXPECT_EQ(SendMessage(spin, EM_GETSEL, 0, 0), 3 + 5 * 65536) << "the stepped field is selected";
}

TEST_F(HSpinWindow, TheAmPmFieldMovesTheTimeByTwelveHours) {
  // Without the "ap" part the text would have no field for SelectField to find.
  HSetTimeFormat(u"hh:mm ap");
  Make(u"%tt");
  const WORD time[3] = {9, 30, 0};
  SendMessage(spin, HEM_SETDATA, 0, reinterpret_cast<LPARAM>(time));
  SelectField(kHSpinAmPm);
  SendMessage(spin, HSPM_STEPUP, 0, 0);
  WORD now[3] = {};
  SendMessage(spin, HEM_GETDATA, sizeof now, reinterpret_cast<LPARAM>(now));
  EXPECT_EQ(now[0], 21);
  EXPECT_EQ(now[1], 30);
}

// Counts the steps up it is told of and releases the button after the third.
struct Releaser {
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    // The count goes up only when the first two conditions hold, so other messages and codes do
    // not add to it. The release is posted rather than sent, so it waits in the queue while the
    // third step is completed.
    if (m == WM_COMMAND && HIWORD(wp) == HSN_BEFOREUP && ++steps == 3)
      PostMessage(reinterpret_cast<HWND>(lp), WM_LBUTTONUP, 0, 0);
    return DefWindowProc(h, m, wp, lp);
  }
  // Static because a window procedure has no object; it is not reset, so a second test using it
  // would have to set it to 0 first.
  static int steps;
};
int Releaser::steps = 0;

TEST_F(HSpinWindow, HoldingAnArrowRepeatsUntilTheButtonIsReleased) {
  Make(u"%ni");
  WNDCLASS wc{};
  wc.lpfnWndProc = Releaser::Proc;
  wc.lpszClassName = u"HSpinReleaser";
  RegisterClass(&wc);
  HWND releaser = CreateWindowEx(0, u"HSpinReleaser", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SendMessage(spin, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(releaser), 0);
  // Stands in for a pressed arrow. HSpinAutoRepeat then keeps stepping and returns once it meets
  // the posted button release.
  Info()->wButtonState = kHSpinUp;
  HSpinAutoRepeat(Info());
  EXPECT_EQ(Releaser::steps, 3);
  EXPECT_EQ(Value<int>(), 3);
  DestroyWindow(releaser);
  UnregisterClass(u"HSpinReleaser", nullptr);
}

// The hot spot of the cursor shown, after checking that it is one of the spin's 32-pixel cursors.
POINT ShownHotSpot() {
  // If no geometry can be read, the hot spot stays at -1, -1 and the caller's comparison fails as
  // well.
  SIZE size{};
  POINT hotSpot{-1, -1};
  EXPECT_TRUE(vyn::IconGeometry(GetCursor(), size, hotSpot));
  EXPECT_EQ(size.cx, 32);
  return hotSpot;
}

TEST_F(HSpinWindow, ADragFromAHeldArrowShowsTheSpinsCursorsAndStepsOutsideTheControl) {
  Make(u"%ni");
  Info()->wButtonState = kHSpinUp;
  RECT client;
  GetClientRect(spin, &client);
  // The cursors are told apart by their hot spots: the tip of the up and down arrows, the
  // middle of the double arrow.
  struct Case {
    int y;
    POINT hotSpot;
    int value;
  } cases[] = {{-5, {15, 2}, 1}, {client.bottom / 2, {15, 15}, 1}, {client.bottom + 5, {15, 29}, 0}};
  // The value carries over from case to case: above the control it steps from 0 to 1, inside it
  // stays 1, and below it steps back to 0. Reordering the cases would change the expected values.
  for (const Case& c : cases) {
    // A y of -5 travels as 0xFFFB in the high word and has to be read back as a signed number.
    SendMessage(spin, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, static_cast<WORD>(c.y)));
    const POINT hotSpot = ShownHotSpot();
    EXPECT_EQ(hotSpot.x, c.hotSpot.x) << c.y;
    EXPECT_EQ(hotSpot.y, c.hotSpot.y) << c.y;
    EXPECT_EQ(Value<int>(), c.value) << c.y;
  }
  Info()->wButtonState = 0;
}

TEST_F(HSpinWindow, TheGripOfSplitArrowsShowsTheSpinsGripCursor) {
  Make(u"%ni");
  // The grip cursor has the hot spot of the drag-within cursor but a picture of its own.
  Info()->wButtonState = kHSpinUp;
  SendMessage(spin, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  Info()->wButtonState = 0;
  // Kept for comparing handles, as the equal hot spots cannot tell the two cursors apart.
  const HCURSOR within = GetCursor();
  SendMessage(spin, HSPM_SETSPLIT, 1, 0);
  // The hit code in the low word names the part under the mouse. An answer of 1 means that the
  // control has set the cursor itself.
  EXPECT_EQ(SendMessage(spin, WM_SETCURSOR, reinterpret_cast<WPARAM>(spin), MAKELPARAM(kHSpinHitGrip, WM_MOUSEMOVE)), 1);
  EXPECT_NE(GetCursor(), within);
  const POINT hotSpot = ShownHotSpot();
  EXPECT_EQ(hotSpot.x, 15);
  EXPECT_EQ(hotSpot.y, 15);
}

}  // namespace
