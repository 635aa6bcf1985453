// The static and button controls and the common control base on the headless display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QvTempFolder.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HButt.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HStat.h"

namespace {

using uictl_std::Host;

// A window procedure that vetoes: it answers each WM_COMMAND by sending HCM_CANCEL to the control
// named in lParam. The counter is static because a window procedure has no object to keep it in;
// the test compares it to tell a vetoed notification from one that was not sent.
struct Vetoer {
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
      ++calls;
      // Sent, not posted, so the control has handled the cancel before this procedure returns to
      // whoever sent the WM_COMMAND.
      SendMessage(reinterpret_cast<HWND>(lp), HCM_CANCEL, 0, 0);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  }
  static int calls;
};
int Vetoer::calls = 0;

// A minimal control on HCtlWndProc. It allocates its header at WM_CREATE, hands it over with
// HCM_SETINFO, gets it back as info in later calls and deletes it at WM_DESTROY. In between it
// counts WM_SIZE.
struct Sized {
  static LRESULT Handler(HWND h, UINT m, WPARAM wp, LPARAM lp, BOOL* useDefault, HCtlHeader* info) {
    if (m == WM_CREATE) {
      auto* made = new HCtlHeader{h, GetParent(h), 1, nullptr, 0, 0};
      SendMessage(h, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(made));
      *useDefault = TRUE;
      return 0;
    }
    if (m == WM_DESTROY) {
      delete info;
      // The stored pointer is cleared along with the record, since messages such as WM_NCDESTROY
      // still follow WM_DESTROY and would otherwise find deleted memory.
      SendMessage(h, HCM_SETINFO, 0, 0);
    }
    // Sizes sent during creation count too, so a test has to compare with a value taken
    // beforehand.
    if (m == WM_SIZE) ++sizes;
    *useDefault = TRUE;
    (void)wp;
    (void)lp;
    return 0;
  }
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) { return HCtlWndProc(h, m, wp, lp, Handler, 0); }
  static int sizes;
};
int Sized::sizes = 0;

class Controls : public ::testing::Test {
 protected:
  void SetUp() override { HWidgetStartup(); }
  // Queued messages run while the host still exists; then the host goes, and last the library that
  // SetUp started.
  void TearDown() override {
    uiwin_test::Drain();
    host.reset();
    HWidgetShutdown();
  }
  // Creates the host on first use, hence after HWidgetStartup, and keeps it until TearDown. Tests
  // that never call it get no host window.
  Host& H() {
    if (!host) host = std::make_unique<Host>();
    return *host;
  }
  // Reads the composed screen, not the window's own surface. Pending paint messages are run first,
  // and the client point is converted to screen coordinates.
  COLORREF Pixel(HWND window, int x, int y) {
    uiwin_test::Drain();
    const POINT p = uictl_std::ScreenPoint(window, POINT{x, y});
    return vyn::FramePixel(p.x, p.y);
  }
  std::unique_ptr<Host> host;
};

// On creation the last part between semicolons becomes the text and ^ becomes a line break:
// "a;Zeile^zwei" shows "Zeile\nzwei". SetWindowText does neither, so "a;b^c" stays as it is.
TEST_F(Controls, AStaticShowsThePartAfterTheSemicolonsAndKeepsSetTextsRaw) {
  struct Case {
    const char16_t* created;
    const char16_t* shown;
  } cases[] = {
      {u"one;two;three", u"three"}, {u"one;two", u"two"}, {u"whole", u"whole"}, {u"a;Zeile^zwei", u"Zeile\nzwei"}};
  for (const Case& c : cases) {
    HWND s = H().Add(u"HStat", c.created, 0, {10, 10, 110, 40}, 7);
    EXPECT_EQ(uictl_std::Text(s), c.shown);
    DestroyWindow(s);
  }
  HWND s = H().Add(u"HStat", u"x", 0, {10, 10, 110, 40}, 7);
  SetWindowText(s, u"a;b^c");
  EXPECT_EQ(uictl_std::Text(s), u"a;b^c");
  // Kinds 2 to 5 carry no text: both the creation text and a later SetWindowText leave it empty.
  for (DWORD kind : {2u, 3u, 4u, 5u}) {
    HWND other = H().Add(u"HStat", u"text", kind, {10, 50, 110, 60}, 8);
    EXPECT_EQ(uictl_std::Text(other), u"");
    SetWindowText(other, u"more");
    EXPECT_EQ(uictl_std::Text(other), u"");
    DestroyWindow(other);
  }
}

TEST_F(Controls, AStaticPassesTheFocusOnAndAnswersItsMessages) {
  HWND s = H().Add(u"HStat", u"label", kHStatLeft, {10, 10, 110, 30}, 1);
  int passedOn = 0;
  H().extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // WM_NEXTDLGCTL with both parameters 0 asks the dialog to move the focus to the next control.
    if (m == WM_NEXTDLGCTL && wp == 0 && lp == 0) ++passedOn;
    return DefWindowProc(h, m, wp, lp);
  };
  SetFocus(s);
  // Drained before the check, so the request is counted whether it was sent or posted.
  uiwin_test::Drain();
  EXPECT_EQ(passedOn, 1);
  EXPECT_EQ(SendMessage(s, HSM_GETALIGN, 0, 0), 0);
  SendMessage(s, HSM_SETALIGN, 2, 0);
  EXPECT_EQ(SendMessage(s, HSM_GETALIGN, 0, 0), 2);
  // An unknown kind is refused with 0; kind 1 is accepted with 1 and can be read back.
  EXPECT_EQ(SendMessage(s, HSM_SETKIND, 6, 0), 0);
  EXPECT_EQ(SendMessage(s, HSM_SETKIND, 1, 0), 1);
  EXPECT_EQ(SendMessage(s, HSM_GETKIND, 0, 0), 1);
  SendMessage(s, HSM_SETTEXTCOLOR, 0, RGB(1, 2, 3));
  EXPECT_EQ(static_cast<COLORREF>(SendMessage(s, HSM_GETTEXTCOLOR, 0, 0)), RGB(1, 2, 3));
  EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// An etched line is two pixels thick. Without kHStat3D the first pixel is white and the second
// grey; with it the order is reversed. The horizontal lines are probed in rows 0 and 1, the
// vertical one in columns 0 and 1.
TEST_F(Controls, EtchedLinesAreGreyOverWhiteOrSunkenTheOtherWay) {
  const COLORREF grey = RGB(128, 128, 128), white = RGB(255, 255, 255);
  HWND raised = H().Add(u"HStat", u"", kHStatLineH | WS_BORDER, {10, 10, 110, 14}, 1);
  HWND sunken = H().Add(u"HStat", u"", kHStatLineH | kHStat3D, {10, 20, 110, 24}, 2);
  HWND vertical = H().Add(u"HStat", u"", kHStatLineV | kHStat3D, {150, 10, 154, 90}, 3);
  InvalidateRect(H().hwnd, nullptr, TRUE);
  EXPECT_EQ(Pixel(raised, 50, 0), white);
  EXPECT_EQ(Pixel(raised, 50, 1), grey);
  EXPECT_EQ(Pixel(sunken, 50, 0), grey);
  EXPECT_EQ(Pixel(sunken, 50, 1), white);
  EXPECT_EQ(Pixel(vertical, 0, 40), grey);
  EXPECT_EQ(Pixel(vertical, 1, 40), white);
}

// The button is 100 by 40, so (200, 150) lies outside it. While the mouse button is held, the
// pressed state follows the cursor out and back in; a release outside ends the press without
// BN_CLICKED.
TEST_F(Controls, AButtonPressedDraggedOutAndReleasedSendsNothing) {
  HWND b = H().Add(u"HButt", u"44;Press", WS_TABSTOP, {20, 20, 120, 60}, 5);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(Pixel(b, 0, 0), GetSysColor(COLOR_WINDOW));  // the cut corner
  EXPECT_EQ(Pixel(b, 0, 20), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(b, 1, 20), RGB(255, 255, 255));  // raised
  uictl_std::Press(b, {50, 20});
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 1);
  EXPECT_EQ(Pixel(b, 1, 20), shadow);  // pressed: shadow on the left
  uictl_std::MoveTo(b, {200, 150});
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 0);
  uictl_std::MoveTo(b, {40, 20});
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), 1);
  uictl_std::MoveTo(b, {200, 150});
  uictl_std::Release(b, {200, 150});
  EXPECT_TRUE(H().Codes(b).empty());
  EXPECT_EQ(Pixel(b, 50, 35), face);

  // Far from the last press, so that this is no double click.
  uictl_std::Click(b, {90, 30});
  EXPECT_EQ(H().Codes(b), (std::vector<int>{BN_CLICKED}));
  EXPECT_EQ(GetFocus(), b);
  H().Clear();
  // The click before gave the button the focus, so the space key reaches it and must notify just
  // as the mouse does.
  uictl_std::Key(VK_SPACE);
  EXPECT_EQ(H().Codes(b), (std::vector<int>{BN_CLICKED}));
  // The number in front of the semicolon in "44;Press" is not part of the window text.
  EXPECT_EQ(uictl_std::Text(b), u"Press");
}

// The first click takes the state from 0 to 1 and notifies; the second takes it back to 0 and adds
// no code, so the list still holds one BN_CLICKED. The clicks are far apart, so that they do not
// make a double click.
TEST_F(Controls, AnAutomaticCheckButtonCyclesAndNotifiesOnlyWhenSet) {
  HWND c = H().Add(u"HButt", u"35w;Check;0", kHBCheck | kHBAuto | kHBDoubled, {20, 20, 160, 50}, 6);
  EXPECT_EQ(SendMessage(c, HBM_GETSTATECOUNT, 0, 0), 4);
  uictl_std::Click(c, {10, 5});
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(H().Codes(c), (std::vector<int>{BN_CLICKED}));
  uictl_std::Click(c, {120, 25});
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(H().Codes(c), (std::vector<int>{BN_CLICKED}));
  // Starts at 7, which is not a state reached here, so the 0 read afterwards proves that
  // HBM_GETVALUE wrote to it.
  WORD value = 7;
  EXPECT_EQ(SendMessage(c, HBM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value)), 2);
  EXPECT_EQ(value, 0);
  const WORD on = 1;
  EXPECT_EQ(SendMessage(c, HBM_SETVALUE, 0, reinterpret_cast<LPARAM>(&on)), 1);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1);
  // Without a target to write to, the answer is -1.
  EXPECT_EQ(SendMessage(c, HBM_GETVALUE, 0, 0), -1);
  // Position 9 is refused with 0, while 8 is accepted and read back.
  EXPECT_EQ(SendMessage(c, HBM_SETTEXTPOS, 9, 0), 0);
  EXPECT_EQ(SendMessage(c, HBM_SETTEXTPOS, 8, 0), 1);
  EXPECT_EQ(SendMessage(c, HBM_GETTEXTPOS, 0, 0), 8);
}

// WS_GROUP on r1 opens the group and WS_GROUP on the button after r3 ends it. The bound WORD holds
// the id of the checked radio button, here 11 to 13.
TEST_F(Controls, CheckingAnAutomaticRadioUnchecksItsGroupAndBindsOneValue) {
  const DWORD radio = kHBRadio | kHBAuto;
  HWND r1 = H().Add(u"HButt", u"35;One", radio | WS_GROUP | WS_TABSTOP, {10, 10, 110, 30}, 11);
  HWND r2 = H().Add(u"HButt", u"35;Two", radio, {10, 40, 110, 60}, 12);
  HWND r3 = H().Add(u"HButt", u"35;Three", radio, {10, 70, 110, 90}, 13);
  HWND after = H().Add(u"HButt", u"44;Other", WS_GROUP, {10, 100, 110, 130}, 14);
  WORD bound = 12;
  // Binding through r1 serves the whole group: the value 12 checks r2 at once, and r3 answers with
  // the address of the same variable. The push button behind the group stays unbound.
  SendMessage(r1, HBM_BIND, 0, reinterpret_cast<LPARAM>(&bound));
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(r3, HBM_GETBOUND, 0, 0), reinterpret_cast<LRESULT>(&bound));
  EXPECT_EQ(SendMessage(after, HBM_GETBOUND, 0, 0), 0);
  EXPECT_EQ(SendMessage(r3, HBM_ISLASTINGROUP, 0, 0), 1);
  EXPECT_EQ(SendMessage(r1, HBM_ISLASTINGROUP, 0, 0), 0);

  // One click has to update four things: r3 is checked, the others are unchecked, the bound value
  // becomes 13, and the tab stop moves from r1 to r3.
  uictl_std::Click(r3, {20, 10});
  EXPECT_EQ(SendMessage(r3, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(bound, 13);
  EXPECT_TRUE(GetWindowLong(r3, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLong(r1, GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(H().Codes(r3), (std::vector<int>{BN_CLICKED}));
  WORD checked = 0;
  // Asked through r1, which is unchecked, the group still gives the id of its checked member.
  EXPECT_EQ(SendMessage(r1, HBM_GETVALUE, 0, reinterpret_cast<LPARAM>(&checked)), 2);
  EXPECT_EQ(checked, 13);
  // DLGC_BUTTON, DLGC_RADIOBUTTON and DLGC_WANTARROWS together; the last keeps the arrow keys for
  // the control.
  EXPECT_EQ(SendMessage(r1, WM_GETDLGCODE, 0, 0), 0x2041);
}

// The notified window can veto, the quiet flag silences, and the record comes and goes with 1147/1148.
TEST_F(Controls, NotificationsCanBeVetoedOrSwitchedOff) {
  HWND b = H().Add(u"HButt", u"44;Veto", 0, {10, 10, 110, 40}, 9);
  // This is the control's own record, not a copy: setting info->notify below redirects its
  // notifications.
  auto* info = reinterpret_cast<HCtlHeader*>(SendMessage(b, HCM_GETINFO, 0, 0));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->window, b);
  EXPECT_EQ(info->id, 9);
  auto* oldNotify = reinterpret_cast<HWND>(SendMessage(b, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(H().hwnd), 0));
  EXPECT_EQ(oldNotify, H().hwnd);
  WNDCLASS wc{};
  wc.lpfnWndProc = Vetoer::Proc;
  wc.lpszClassName = u"XtVetoer";
  RegisterClass(&wc);
  HWND vetoer = CreateWindowEx(0, u"XtVetoer", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  info->notify = vetoer;
  // The veto comes back as 1, and the cancel flag is cleared again so that it does not carry over
  // to the next notification.
  EXPECT_EQ(HNotify(info, 3), 1);
  EXPECT_EQ(Vetoer::calls, 1);
  EXPECT_FALSE(info->flags & kHCtlCancel);
  SendMessage(b, HCM_SETQUIET, 1, 0);
  EXPECT_EQ(SendMessage(b, HCM_GETQUIET, 0, 0), 1);
  // Quiet answers 0, as if nobody objected, and the unchanged call count shows that the vetoer was
  // not asked.
  EXPECT_EQ(HNotify(info, 3), 0);
  EXPECT_EQ(Vetoer::calls, 1);
  DestroyWindow(vetoer);
  UnregisterClass(u"XtVetoer", nullptr);

  EXPECT_EQ(SendMessage(b, HCM_SETBYUSER, 1, 0), 1);
  EXPECT_EQ(SendMessage(b, HCM_GETBYUSER, 0, 0), 1);
  EXPECT_EQ(CreateDlgInfo(H().hwnd, nullptr, 16) != nullptr, true);
  // A window has at most one dialog record: a second creation gives null until FreeDlgInfo has
  // removed the first.
  EXPECT_EQ(CreateDlgInfo(H().hwnd, nullptr, 16), nullptr);
  EXPECT_NE(GetDlgInfo(H().hwnd), nullptr);
  EXPECT_EQ(FreeDlgInfo(H().hwnd, TRUE), nullptr);
  EXPECT_EQ(GetDlgInfo(H().hwnd), nullptr);
}

TEST_F(Controls, SetFontMakesTheControlLayItselfOutAgain) {
  HRegisterClass(0, Sized::Proc, 0, 4, nullptr, nullptr, nullptr, nullptr, nullptr, u"XtSized");
  HWND c = H().Add(u"XtSized", u"", 0, {0, 0, 20, 20}, 1);
  // Creation may already have sent sizes, so the single WM_SIZE caused by WM_SETFONT is measured
  // as a difference.
  const int before = Sized::sizes;
  HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0), 0);
  EXPECT_EQ(Sized::sizes, before + 1);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(c, WM_GETFONT, 0, 0)), font);
  DestroyWindow(c);
  // Follows DestroyWindow, because a class cannot be unregistered while a window of it exists.
  UnregisterClass(u"XtSized", nullptr);
}

// The sound is the fourth part of the creation text. The file exists as klick.WAV, so the name is
// completed to "\klick.WAV", 10 characters. Setting a missing file answers 0 and also drops the
// former sound.
TEST_F(Controls, ASoundNameGetsItsExtensionAndAMissingFileLeavesTheButtonSilent) {
  QvTempFolder root;
  root.write("klick.WAV", "RIFF");
  HWND b = H().Add(u"HButt", u"44;Go;;\\\\klick", 0, {10, 10, 110, 40}, 3);
  WCHAR name[32] = {};
  EXPECT_EQ(SendMessage(b, HBM_GETSOUND, 32, reinterpret_cast<LPARAM>(name)), 10);
  EXPECT_EQ(std::u16string(name), u"\\klick.WAV");
  EXPECT_EQ(SendMessage(b, HBM_SETSOUND, 0, reinterpret_cast<LPARAM>(u"\\missing")), 0);
  EXPECT_EQ(SendMessage(b, HBM_GETSOUND, 32, reinterpret_cast<LPARAM>(name)), 0);
  uictl_std::Click(b, {20, 10});  // silent, and still a click
  EXPECT_EQ(H().Codes(b), (std::vector<int>{BN_CLICKED}));
}

// A null or empty caption is replaced by the type's default, as "Option" for type 3, while "Ja"
// takes the place of "Check box". Types 5 and 7 give an empty text and length 0.
TEST(ControlDescriptor, ButtonTypesGiveTheirDefaultTextWithTheCaptionGiven) {
  struct Case {
    int kind;
    const char16_t* text;
    std::u16string expected;
  } cases[] = {
      {0, nullptr, u"44;Button"}, {2, nullptr, u"350w;Check box;0"}, {2, u"Ja", u"350w;Ja;0"},
      {3, u"", u"35;Option;1"},   {4, nullptr, u"35;Toggle;0"},     {5, nullptr, u""},
      {7, u"x", u""},
  };
  for (const Case& c : cases) {
    // The leading question mark shows that an empty result is really written as a terminator.
    WCHAR buffer[64] = {u'?'};
    EXPECT_EQ(HCtlDescriptor(c.kind, buffer, 64, c.text), static_cast<int>(c.expected.size())) << c.kind;
    EXPECT_EQ(std::u16string(buffer), c.expected) << c.kind;
  }
  // Room for four characters and the terminator: the text is cut to "350w", and the answer is the
  // length stored, not the full one.
  WCHAR small[5] = {};
  EXPECT_EQ(HCtlDescriptor(2, small, 5, nullptr), 4);
  EXPECT_EQ(std::u16string(small), u"350w");
}

}  // namespace
