/*
 * Checks the static control by what it draws and what it tells its parent. The usual path is to
 * add a control to a Host, measure the composed frame with InkBox, CountPixels or PixelAt, and
 * compare with the system colours or the parent's own. Those readers drain the queue first, so a
 * change is painted before it is measured. Other tests compare recorded notifications and the
 * handles that the image messages return. Brushes and bitmaps made by a test stay its own and are
 * deleted after the windows that use them.
 */
#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

HBITMAP SolidBitmap(int cx, int cy, COLORREF color) {
  HDC screen = GetDC(nullptr);
  // Made from the screen DC, since a fresh memory DC holds a monochrome bitmap and would yield
  // another monochrome one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
  HDC mem = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT all{0, 0, cx, cy};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(mem, &all, brush);
  DeleteObject(brush);
  // The bitmap has to leave this DC before it is returned, as a bitmap can be selected into just
  // one DC at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

TEST(StdStatic, TextIsPlacedByItsAlignment) {
  Host host;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  struct Case {
    DWORD style;
    bool nearLeft, nearRight;
  } cases[] = {
      {SS_LEFT, true, false},
      {SS_RIGHT, false, true},
      {SS_CENTER, false, false},
      {SS_LEFTNOWORDWRAP, true, false},
  };
  for (const Case& c : cases) {
    HWND s = host.Add(u"STATIC", u"Label", c.style, {10, 10, 210, 40}, 1);
    RECT ink = InkBox(s, face);
    // An empty InkBox has its left edge at the client width and its right at -1, so this stops the
    // test if nothing was drawn.
    ASSERT_LT(ink.left, ink.right) << c.style;
    EXPECT_EQ(ink.left < 5, c.nearLeft) << c.style;
    EXPECT_EQ(ink.right > 195, c.nearRight) << c.style;
    if (!c.nearLeft && !c.nearRight) {
      EXPECT_NEAR((ink.left + ink.right) / 2, 100, 4);
    }
    // Cleared away so that the next case's label is not mixed with this one at the same place.
    DestroyWindow(s);
  }
}

TEST(StdStatic, CenterImageCentresTextVertically) {
  Host host;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  HWND top = host.Add(u"STATIC", u"Label", SS_LEFT, {10, 10, 210, 70}, 1);
  HWND middle = host.Add(u"STATIC", u"Label", SS_LEFT | SS_CENTERIMAGE, {10, 80, 210, 140}, 2);
  EXPECT_LT(InkBox(top, face).top, 6);
  RECT ink = InkBox(middle, face);
  EXPECT_NEAR((ink.top + ink.bottom) / 2, 30, 4);
}

TEST(StdStatic, WrapsWordsUnlessTheStyleSaysNot) {
  Host host;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  HWND wrap = host.Add(u"STATIC", u"one two three four five six", SS_LEFT, {10, 10, 80, 110}, 1);
  HWND nowrap = host.Add(u"STATIC", u"one two three four five six", SS_LEFTNOWORDWRAP, {100, 10, 170, 110}, 2);
  RECT a = InkBox(wrap, face), b = InkBox(nowrap, face);
  // Both controls are 70 wide with the same text; more than twice the ink height means that the
  // text went on to further lines.
  EXPECT_GT(a.bottom - a.top, 2 * (b.bottom - b.top));
}

TEST(StdStatic, ThePrefixCharacterIsHiddenUnlessNoPrefix) {
  Host host;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  HWND prefix = host.Add(u"STATIC", u"&&&&&&", SS_LEFT, {10, 10, 210, 40}, 1);
  HWND plain = host.Add(u"STATIC", u"&&&&&&", SS_LEFT | SS_NOPREFIX, {10, 50, 210, 80}, 2);
  RECT a = InkBox(prefix, face), b = InkBox(plain, face);
  EXPECT_LT(a.right - a.left, b.right - b.left);  // "&&" shows one "&"
}

TEST(StdStatic, TheParentsColoursAreUsed) {
  Host host;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  host.ctlColor = [&](UINT message, HDC hdc, HWND) -> LRESULT {
    if (message != WM_CTLCOLORSTATIC) return 0;
    SetTextColor(hdc, RGB(0, 0, 255));
    return reinterpret_cast<LRESULT>(red);
  };
  HWND s = host.Add(u"STATIC", u"Colour", SS_LEFT, {10, 10, 210, 40}, 1);
  EXPECT_EQ(PixelAt(s, POINT{190, 20}), RGB(255, 0, 0));
  // Smoothed glyph edges blend blue with red, so the count accepts channels up to 60 away.
  EXPECT_GT(CountPixels(s, RECT{0, 0, 100, 30}, RGB(0, 0, 255), 60), 5);
  ASSERT_FALSE(host.colorRequests.empty());
  EXPECT_EQ(host.colorRequests.back(), std::make_pair(static_cast<UINT>(WM_CTLCOLORSTATIC), s));
  DestroyWindow(s);
  DeleteObject(red);
}

TEST(StdStatic, DisabledTextIsGrey) {
  Host host;
  HWND s = host.Add(u"STATIC", u"Grey", SS_LEFT, {10, 10, 210, 40}, 1);
  EnableWindow(s, FALSE);
  EXPECT_GT(CountPixels(s, RECT{0, 0, 100, 30}, GetSysColor(COLOR_GRAYTEXT), 24), 5);
}

TEST(StdStatic, RectanglesAndFramesUseTheSystemColours) {
  Host host;
  struct Case {
    DWORD style;
    COLORREF edge;
    COLORREF inside;
  } cases[] = {
      {SS_BLACKRECT, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)},
      {SS_GRAYRECT, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)},
      {SS_WHITERECT, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
      {SS_BLACKFRAME, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_3DFACE)},
      {SS_GRAYFRAME, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DFACE)},
      {SS_ETCHEDFRAME, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DFACE)},
  };
  for (const Case& c : cases) {
    HWND s = host.Add(u"STATIC", u"", c.style, {10, 10, 60, 60}, 1);
    // x 0 is the left border and (25, 25) the middle of a 50 by 50 control; a filled rectangle has
    // the same colour at both.
    EXPECT_EQ(PixelAt(s, POINT{0, 25}), c.edge) << c.style;
    EXPECT_EQ(PixelAt(s, POINT{25, 25}), c.inside) << c.style;
    DestroyWindow(s);
  }
}

TEST(StdStatic, ClicksAreReportedWithTheNotifyStyleOnly) {
  Host host;
  HWND plain = host.Add(u"STATIC", u"Plain", SS_LEFT, {10, 10, 100, 30}, 1);
  HWND notify = host.Add(u"STATIC", u"Notify", SS_LEFT | SS_NOTIFY, {10, 40, 100, 60}, 2);
  Click(plain, POINT{5, 5});
  Click(notify, POINT{5, 5});
  // The second click at the same spot arrives as a double click, so it is reported as STN_DBLCLK
  // and not as another STN_CLICKED.
  Click(notify, POINT{5, 5});
  EXPECT_TRUE(host.Codes(plain).empty());
  EXPECT_EQ(host.Codes(notify), (std::vector<int>{STN_CLICKED, STN_DBLCLK}));
  EXPECT_EQ(SendMessage(notify, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST(StdStatic, ABitmapStaticShowsItsBitmapAndTakesItsSize) {
  Host host;
  HWND s = host.Add(u"STATIC", u"", SS_BITMAP, {10, 10, 100, 100}, 1);
  HWND centred = host.Add(u"STATIC", u"", SS_BITMAP | SS_CENTERIMAGE, {110, 10, 210, 110}, 2);
  HBITMAP green = SolidBitmap(20, 10, RGB(0, 255, 0));
  HBITMAP blue = SolidBitmap(20, 10, RGB(0, 0, 255));
  EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(green)), 0);
  EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(green));
  // The stored image is handed out only when the requested type matches.
  EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_ICON, 0), 0);
  RECT rc;
  GetClientRect(s, &rc);
  // Shrunk from 90 by 90 to the bitmap's 20 by 10.
  EXPECT_EQ(rc.right, 20);
  EXPECT_EQ(rc.bottom, 10);
  EXPECT_EQ(PixelAt(s, POINT{10, 5}), RGB(0, 255, 0));
  // The image replaced is returned and not deleted, so the test can use green again below.
  EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(blue)),
            reinterpret_cast<LRESULT>(green));
  EXPECT_EQ(PixelAt(s, POINT{10, 5}), RGB(0, 0, 255));

  SendMessage(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(green));
  GetClientRect(centred, &rc);
  EXPECT_EQ(rc.right, 100);
  // SS_CENTERIMAGE keeps the 100 by 100 size and centres the bitmap over x 40 to 60 and y 45 to
  // 55, so (5, 5) is plain background.
  EXPECT_EQ(PixelAt(centred, POINT{50, 50}), RGB(0, 255, 0));
  EXPECT_EQ(PixelAt(centred, POINT{5, 5}), GetSysColor(COLOR_3DFACE));
  DestroyWindow(s);
  DestroyWindow(centred);
  DeleteObject(green);
  DeleteObject(blue);
}

TEST(StdStatic, IconHandlesAreKept) {
  Host host;
  HWND s = host.Add(u"STATIC", u"", SS_ICON, {10, 10, 42, 42}, 1);
  // A number and not a real icon: the test is about the handle coming back unchanged, through
  // either message.
  auto icon = reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0x12345));
  EXPECT_EQ(SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(SendMessage(s, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
}

TEST(StdStatic, NewTextIsShown) {
  Host host;
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  HWND s = host.Add(u"STATIC", u"", SS_LEFT, {10, 10, 210, 40}, 1);
  EXPECT_GE(InkBox(s, face).left, InkBox(s, face).right);
  SetWindowText(s, u"Now");
  EXPECT_EQ(Text(s), u"Now");
  EXPECT_LT(InkBox(s, face).left, InkBox(s, face).right);
}

}  // namespace
