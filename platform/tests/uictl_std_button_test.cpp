/*
 * Drives the standard BUTTON control through a host window and checks what it answers, what it
 * tells its parent and what it paints. A test adds buttons to a Host, acts on them with messages
 * or with mouse and key input, then reads the state back with BM_GETCHECK and BM_GETSTATE.
 * Notifications gather in host.notes and owner-draw requests in host.drawn, so a test clears the
 * host when earlier steps would blur the next comparison. Appearance is judged by single pixels or
 * by counting pixels of one colour before and after a change.
 */
#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

// Left, top, right and bottom in the parent, so the button is 120 by 30 and its client point (60,
// 15) is the middle. Changing it also affects the points, the expected width of 120 and the inner
// rectangle used further down.
constexpr RECT kButtonRect{10, 10, 130, 40};

// The codes are compared for equality, not by testing bits, so a stray extra flag fails too. A
// group box has to answer as a static, although it shares the window class.
TEST(StdButton, AnswersTheDialogManagerByItsKind) {
  Host host;
  struct Case {
    DWORD style;
    LRESULT code;
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTOCHECKBOX, DLGC_BUTTON},
      {BS_AUTO3STATE, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
      {BS_OWNERDRAW, DLGC_BUTTON},
  };
  for (const Case& c : cases) {
    HWND b = host.Add(u"BUTTON", u"x", c.style, kButtonRect, 1);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(b);
  }
}

TEST(StdButton, AClickChangesTheCheckAsTheKindSaysAndNotifiesTheParent) {
  Host host;
  // Only the automatic kinds change their own check. The three BS_AUTO3STATE rows walk the whole
  // cycle: unchecked, checked, indeterminate, unchecked. An automatic radio button that is already
  // checked stays so, yet its click is still reported.
  struct Case {
    DWORD style;
    UINT before;
    UINT after;
  } cases[] = {
      {BS_PUSHBUTTON, 0, 0},
      {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},  // the program checks it itself
      {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
      {BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
      {BS_3STATE, BST_CHECKED, BST_CHECKED},
      {BS_AUTO3STATE, BST_UNCHECKED, BST_CHECKED},
      {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
      {BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED},
      {BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
      {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
      {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
  };
  for (const Case& c : cases) {
    HWND b = host.Add(u"BUTTON", u"Option", c.style, kButtonRect, 7);
    SendMessage(b, BM_SETCHECK, c.before, 0);
    // Drops whatever the set-up caused, so that the notes compared below come from this press and
    // release alone.
    host.Clear();
    Press(b, POINT{20, 15});
    // The capture is what keeps mouse messages coming to the button once the pointer leaves it;
    // the release has to give it back.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(host.notes.empty());  // nothing before the release
    Release(b, POINT{20, 15});
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)), c.after) << c.style << " from " << c.before;
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Comparing the whole list checks the control id, the code and the window, and also that
    // exactly one notification came.
    EXPECT_EQ(host.notes, (std::vector<Note>{{7, BN_CLICKED, b}})) << c.style;
    DestroyWindow(b);
  }
}

TEST(StdButton, ReleasingOutsideCancelsTheClick) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"Box", BS_AUTOCHECKBOX, kButtonRect, 3);
  Press(b, POINT{5, 5});
  // (200, 100) lies outside the 120 by 30 client area. Leaving only lifts the pushed look; the
  // press lives on, which the return to (6, 6) shows.
  MoveTo(b, POINT{200, 100});
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);  // released look while outside
  MoveTo(b, POINT{6, 6});
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  MoveTo(b, POINT{200, 100});
  Release(b, POINT{200, 100});
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_TRUE(host.notes.empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

// WS_GROUP starts a group that runs until the next control with that style, so a, b and c belong
// together and d starts another. The order of the Add calls therefore matters.
TEST(StdButton, AnAutomaticRadioButtonUnchecksTheOthersOfItsGroupOnly) {
  Host host;
  HWND a = host.Add(u"BUTTON", u"A", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 100, 30}, 1);
  HWND b = host.Add(u"BUTTON", u"B", BS_AUTORADIOBUTTON, {10, 40, 100, 60}, 2);
  HWND c = host.Add(u"BUTTON", u"C", BS_RADIOBUTTON, {10, 70, 100, 90}, 3);
  HWND d = host.Add(u"BUTTON", u"D", BS_AUTORADIOBUTTON | WS_GROUP, {10, 100, 100, 120}, 4);
  // With a and c both checked beforehand, the click on b has an automatic and a plain radio button
  // to clear.
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(d, BM_SETCHECK, BST_CHECKED, 0);
  Click(b, POINT{5, 5});
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), BST_CHECKED);  // another group
  EXPECT_EQ(host.Codes(b), std::vector<int>{BN_CLICKED});
}

TEST(StdButton, TheSpaceBarPressesAndReleasesTheFocusedButton) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"Box", BS_AUTOCHECKBOX, kButtonRect, 9);
  // Keys go to the window with the focus, so this must come before the space bar.
  SetFocus(b);
  uiwin_test::Drain();
  KeyDown(VK_SPACE);
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_TRUE(host.notes.empty());
  KeyUp(VK_SPACE);
  // Equality also proves that BST_PUSHED is gone: only the check and the focus bit may remain.
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
  EXPECT_EQ(host.Codes(b), std::vector<int>{BN_CLICKED});
}

TEST(StdButton, CheckStatesAreKeptWithinTheKind) {
  Host host;
  // The value 5 is none of the three check states, and a two-state box must still report plain
  // BST_CHECKED. Kinds without a check report 0 whatever is set.
  struct Case {
    DWORD style;
    UINT set;
    UINT got;
  } cases[] = {
      {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},  // two states only
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTOCHECKBOX, 5, BST_CHECKED},
      {BS_PUSHBUTTON, BST_CHECKED, 0},
      {BS_GROUPBOX, BST_CHECKED, 0},
  };
  for (const Case& c : cases) {
    HWND b = host.Add(u"BUTTON", u"x", c.style, kButtonRect, 1);
    SendMessage(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)), c.got) << c.style;
    DestroyWindow(b);
  }
}

TEST(StdButton, BmClickAndBmSetStateActLikeTheMouse) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"Box", BS_AUTOCHECKBOX, kButtonRect, 4);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(host.Codes(b), std::vector<int>{BN_CLICKED});
  SendMessage(b, BM_SETSTATE, TRUE, 0);
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessage(b, BM_SETSTATE, FALSE, 0);
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  // Still the one click from BM_CLICK: BM_SETSTATE changes the pushed look without notifying the
  // parent.
  EXPECT_EQ(host.Codes(b).size(), 1u);
}

TEST(StdButton, FocusAndDoubleClickNotificationsNeedTheNotifyStyle) {
  Host host;
  HWND plain = host.Add(u"BUTTON", u"Plain", BS_PUSHBUTTON, {10, 10, 100, 40}, 1);
  HWND notify = host.Add(u"BUTTON", u"Notify", BS_PUSHBUTTON | BS_NOTIFY, {10, 50, 100, 80}, 2);
  SetFocus(notify);
  SetFocus(plain);
  uiwin_test::Drain();
  EXPECT_EQ(host.Codes(notify), (std::vector<int>{BN_SETFOCUS, BN_KILLFOCUS}));
  EXPECT_TRUE(host.Codes(plain).empty());
  host.Clear();
  // The focus is on plain when the loop starts, so the order matters: the first click on notify
  // moves the focus there and adds BN_SETFOCUS ahead of BN_CLICKED. Its second click arrives as a
  // double click and is reported as BN_DOUBLECLICKED instead of another BN_CLICKED.
  for (HWND b : {plain, notify}) {
    Click(b, POINT{5, 5});
    Click(b, POINT{5, 5});
  }
  EXPECT_EQ(host.Codes(plain), (std::vector<int>{BN_CLICKED, BN_CLICKED}));  // the second press is a press
  EXPECT_EQ(host.Codes(notify), (std::vector<int>{BN_SETFOCUS, BN_CLICKED, BN_DOUBLECLICKED}));
}

TEST(StdButton, AnAutomaticRadioButtonReachedByTheKeyboardChecksItself) {
  Host host;
  HWND a = host.Add(u"BUTTON", u"A", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 100, 30}, 1);
  HWND b = host.Add(u"BUTTON", u"B", BS_AUTORADIOBUTTON, {10, 40, 100, 60}, 2);
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  // No mouse button is down here, so gaining the focus alone must check b, clear a and send the
  // click.
  SetFocus(b);
  uiwin_test::Drain();
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(host.Codes(b), std::vector<int>{BN_CLICKED});
}

TEST(StdButton, OwnerDrawnButtonsAreDrawnByTheParent) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"Owner", BS_OWNERDRAW, kButtonRect, 12);
  // The fill colour encodes the state, red for selected and blue otherwise, so one pixel tells
  // which state the parent was last asked to draw.
  host.drawItem = [](DRAWITEMSTRUCT& d) {
    HBRUSH brush = CreateSolidBrush(d.itemState & ODS_SELECTED ? RGB(255, 0, 0) : RGB(0, 0, 255));
    FillRect(d.hDC, &d.rcItem, brush);
    DeleteObject(brush);
  };
  uiwin_test::Drain();
  ASSERT_FALSE(host.drawn.empty());
  const DRAWITEMSTRUCT& first = host.drawn.back();
  EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(first.CtlID, 12u);
  EXPECT_EQ(first.hwndItem, b);
  EXPECT_EQ(first.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(first.rcItem.right, 120);
  EXPECT_EQ(PixelAt(b, POINT{60, 15}), RGB(0, 0, 255));
  host.Clear();
  Press(b, POINT{10, 10});
  // One press may ask for several drawings, for instance for the focus as well, so any matching
  // record will do.
  bool selected = false;
  for (const DRAWITEMSTRUCT& d : host.drawn)
    if (d.itemAction == ODA_SELECT && (d.itemState & ODS_SELECTED)) selected = true;
  EXPECT_TRUE(selected);
  EXPECT_EQ(PixelAt(b, POINT{60, 15}), RGB(255, 0, 0));
  Release(b, POINT{10, 10});
  EXPECT_EQ(host.Codes(b), std::vector<int>{BN_CLICKED});
}

TEST(StdButton, ACheckedBoxShowsItsMark) {
  Host host;
  HWND box = host.Add(u"BUTTON", u"", BS_CHECKBOX, {10, 10, 40, 30}, 1);
  HWND radio = host.Add(u"BUTTON", u"", BS_RADIOBUTTON, {10, 40, 40, 60}, 2);
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  const RECT boxArea{0, 0, 14, 20};
  // The empty outline already uses the ink colour, so the mark is measured as an increase over
  // this baseline. The captions are empty to keep text out of the count.
  const int emptyBox = CountPixels(box, boxArea, ink);  // the box's dark edge
  const int emptyRadio = CountPixels(radio, boxArea, ink);
  SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_GT(CountPixels(box, boxArea, ink), emptyBox + 10);
  EXPECT_GT(CountPixels(radio, boxArea, ink), emptyRadio + 4);
  SendMessage(box, BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(CountPixels(box, boxArea, ink), emptyBox);
}

TEST(StdButton, BmSetStyleSwitchesTheDefaultLook) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"OK", BS_PUSHBUTTON, kButtonRect, 1);
  const COLORREF frame = RGB(0, 0, 0);
  // The point lies on the top edge, where only the default look draws a black frame.
  EXPECT_NE(PixelAt(b, POINT{50, 0}), frame);
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(PixelAt(b, POINT{50, 0}), frame);
  SendMessage(b, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_NE(PixelAt(b, POINT{50, 0}), frame);
}

TEST(StdButton, AFocusedPushButtonShowsAFocusRectangle) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"", BS_PUSHBUTTON, kButtonRect, 1);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Inset by 3 pixels on each side to leave out the button's edges. With no caption, a drop in
  // face-coloured pixels inside can come from the focus rectangle.
  RECT inner{3, 3, 117, 27};
  const int plain = CountPixels(b, inner, face);
  SetFocus(b);
  EXPECT_LT(CountPixels(b, inner, face), plain);
}

TEST(StdButton, BitmapImagesAreKeptAndShown) {
  Host host;
  HWND b = host.Add(u"BUTTON", u"", BS_PUSHBUTTON | BS_BITMAP, kButtonRect, 1);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT all{0, 0, 8, 8};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(mem, &all, green);
  // The bitmap has to leave the memory context before the button uses it, since a bitmap can be
  // selected into only one context at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // BM_SETIMAGE returns the previous image, which is 0 as none was set.
  EXPECT_EQ(SendMessage(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)), 0);
  EXPECT_EQ(SendMessage(b, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  // Centred, the 8 by 8 image covers x 56 to 63 and y 11 to 18, which includes this point.
  EXPECT_EQ(PixelAt(b, POINT{60, 15}), RGB(0, 255, 0));
  // The button goes first because it still refers to the bitmap, which the test itself deletes.
  DestroyWindow(b);
  DeleteObject(green);
  DeleteObject(bitmap);
}

}  // namespace
