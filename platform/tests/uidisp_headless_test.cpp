/*
 * Tests the headless display: how windows are composed into a frame, how injected pointer and key
 * input becomes messages, and how frames and captions are coloured. Pixel tests open a display,
 * create windows, drain the queue so that painting is done, and read the composed frame back. Most
 * input tests instead pull messages out with Take, which removes them without dispatching, so that
 * they can be compared field by field. A test that opens a display closes it at its end; the
 * keyboard tests work without opening one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;

namespace {

// Fills a window's client area through its device context.
void Fill(HWND hwnd, COLORREF color) {
  HDC dc = GetDC(hwnd);
  ASSERT_NE(dc, nullptr);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  ReleaseDC(hwnd, dc);
}

struct Message {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Takes the queued messages in the given range.
std::vector<Message> Take(UINT first, UINT last) {
  std::vector<Message> out;
  MSG msg;
  // The null window accepts messages for whichever window, and those outside the range stay
  // queued.
  while (PeekMessage(&msg, nullptr, first, last, PM_REMOVE)) {
    out.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
    // Translating a key press posts its WM_CHAR, which lies inside the key range, so the same loop
    // picks it up.
    TranslateMessage(&msg);
  }
  return out;
}

}  // namespace

TEST(UiDispHeadless, OverlappingWindowsAreComposedInZOrder) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 240));
  EXPECT_EQ(vyn::DisplayBackend(), "headless");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  Handler h;
  HWND red = MakeWindow(&h, WS_POPUP | WS_VISIBLE, {10, 10, 110, 110});
  HWND blue = MakeWindow(&h, WS_POPUP | WS_VISIBLE, {60, 60, 160, 160});
  // Done before the fills, or the first paint could still come and cover them.
  uiwin_test::Drain();
  Fill(red, RGB(255, 0, 0));
  Fill(blue, RGB(0, 0, 255));

  // Red spans 10 to 110 and blue 60 to 160, so these points are red alone, the overlap, blue alone
  // and the bare desktop.
  EXPECT_EQ(vyn::FramePixel(20, 20), RGB(255, 0, 0));
  EXPECT_EQ(vyn::FramePixel(80, 80), RGB(0, 0, 255));  // the later window is on top
  EXPECT_EQ(vyn::FramePixel(150, 150), RGB(0, 0, 255));
  EXPECT_EQ(vyn::FramePixel(200, 200), GetSysColor(COLOR_BACKGROUND));
  // The zeros are ignored because of the two flags, and only the stacking changes. The red is
  // expected back without another fill, so the covered part must have been kept.
  SetWindowPos(red, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(vyn::FramePixel(80, 80), RGB(255, 0, 0));
  ShowWindow(red, SW_HIDE);
  EXPECT_EQ(vyn::FramePixel(20, 20), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(vyn::FramePixel(80, 80), RGB(0, 0, 255));

  // The frame as a PNG file.
  std::string path = ::testing::TempDir() + "uidisp_frame.png";
  ASSERT_TRUE(vyn::SaveFramePng(path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  const unsigned char png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_EQ(std::vector<unsigned char>(sig, sig + 8), std::vector<unsigned char>(png, png + 8));
  std::remove(path.c_str());
  DestroyWindow(red);
  DestroyWindow(blue);
  vyn::CloseDisplay();
}

TEST(UiDispHeadless, PaintingErasesWithTheClassBackground) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 200, 200));
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hbrBackground = CreateSolidBrush(RGB(0, 200, 0));
  wc.lpszClassName = u"UiDispGreen";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND w = CreateWindowEx(0, u"UiDispGreen", u"", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, nullptr, nullptr, nullptr,
                          nullptr);
  // A system colour index + 1 stands for that colour's brush.
  WNDCLASS sys = wc;
  // The offset of 1 keeps colour index 0 apart from a null brush, which means no background.
  sys.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(COLOR_HIGHLIGHT + 1));
  sys.lpszClassName = u"UiDispHighlight";
  ASSERT_NE(RegisterClass(&sys), 0);
  HWND s = CreateWindowEx(0, u"UiDispHighlight", u"", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, nullptr, nullptr,
                          nullptr, nullptr);
  uiwin_test::Drain();  // WM_PAINT -> BeginPaint -> WM_ERASEBKGND
  EXPECT_EQ(vyn::FramePixel(30, 30), RGB(0, 200, 0));
  EXPECT_EQ(vyn::FramePixel(120, 120), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  DestroyWindow(w);
  DestroyWindow(s);
  vyn::CloseDisplay();
}

TEST(UiDispHeadless, PointerInputReachesTheWindowUnderThePointInClientCoordinates) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 240));
  Handler h;
  HWND top = MakeWindow(&h, WS_POPUP | WS_VISIBLE, {100, 100, 300, 200});
  HWND child = MakeWindow(&h, WS_CHILD | WS_VISIBLE, {10, 10, 60, 60}, top);
  uiwin_test::Drain();

  vyn::InjectPointer(POINT{120, 125}, MOUSEEVENTF_LEFTDOWN);
  auto got = Take(WM_MOUSEFIRST, WM_MOUSELAST);
  // The pointer also had to travel to the point, so a move comes before the press.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEMOVE));
  EXPECT_EQ(got[1].hwnd, child);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(got[1].wParam, static_cast<WPARAM>(MK_LBUTTON));
  // The child's corner is at screen (110, 110), so (120, 125) becomes (10, 15).
  EXPECT_EQ(LOWORD(got[1].lParam), 10);
  EXPECT_EQ(HIWORD(got[1].lParam), 15);
  EXPECT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000);

  // Captured: the moves outside still go to the child, in its coordinates.
  SetCapture(child);
  vyn::InjectPointer(POINT{105, 105}, 0);
  got = Take(WM_MOUSEFIRST, WM_MOUSELAST);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].hwnd, child);
  // 105 - 110 is -5, which LOWORD alone would give as 65531.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(got[0].lParam)), -5);
  ReleaseCapture();
  uiwin_test::Drain();

  // mouse_event with absolute coordinates: 0..65535 span the screen.
  mouse_event(MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTUP, 250 * 65536 / 320, 150 * 65536 / 240, 0, 0);
  // 250 * 65536 / 320 is 51200, which the display turns back into x 250; y 150 goes through 40960.
  // Capture is released and the point is outside the child, so top gets the button-up at (250 -
  // 100, 150 - 100).
  got = Take(WM_MOUSEFIRST, WM_MOUSELAST);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].hwnd, top);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_LBUTTONUP));
  EXPECT_EQ(got[1].wParam, 0u);
  EXPECT_EQ(LOWORD(got[1].lParam), 150);
  EXPECT_EQ(HIWORD(got[1].lParam), 50);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 250);
  DestroyWindow(top);
  vyn::CloseDisplay();
}

TEST(UiDispHeadless, KeysGoToTheFocusWindowAndBecomeCharacters) {
  Handler h;
  HWND top = MakeWindow(&h, WS_POPUP | WS_VISIBLE);
  HWND edit = MakeWindow(&h, WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, top);
  // Keys follow the focus and not the pointer, so the child receives them and not its parent.
  SetFocus(edit);
  uiwin_test::Drain();
  struct Case {
    // Each pair is a key and whether it goes down; a key without a character, such as VK_LEFT,
    // expects none.
    std::vector<std::pair<BYTE, bool>> keys;
    std::vector<UINT> chars;
  } cases[] = {
      {{{'A', true}, {'A', false}}, {u'a'}},
      {{{VK_SHIFT, true}, {'A', true}, {'A', false}, {VK_SHIFT, false}}, {u'A'}},
      {{{VK_SHIFT, true}, {'1', true}, {'1', false}, {VK_SHIFT, false}}, {u'!'}},
      {{{VK_RETURN, true}, {VK_RETURN, false}}, {u'\r'}},
      {{{VK_LEFT, true}, {VK_LEFT, false}}, {}},
  };
  for (const Case& c : cases) {
    std::vector<UINT> chars;
    for (auto [vk, down] : c.keys) {
      keybd_event(vk, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
      // Taken after each event, so the character is formed while Shift is still in the state the
      // case describes. Translating later is tested below.
      for (const Message& m : Take(WM_KEYFIRST, WM_KEYLAST)) {
        EXPECT_EQ(m.hwnd, edit);
        if (m.message == WM_CHAR) chars.push_back(static_cast<UINT>(m.wParam));
        if (m.message == WM_KEYDOWN) {
          EXPECT_EQ(m.wParam, vk);
        }
      }
    }
    EXPECT_EQ(chars, c.chars);
  }
  // The state is read back without taking a message, so it has to change as soon as the event is
  // sent.
  keybd_event(VK_CONTROL, 0, 0, 0);
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  keybd_event(VK_CONTROL, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  DestroyWindow(top);
}

TEST(UiDispHeadless, AQueuedKeyBecomesTheCharacterOfTheShiftStateItWasPressedIn) {
  Handler h;
  HWND top = MakeWindow(&h, WS_POPUP | WS_VISIBLE);
  SetFocus(top);
  uiwin_test::Drain();
  // All four events are queued before the first is translated, as an on-screen key sends them.
  for (auto [vk, flags] : {std::pair<BYTE, DWORD>{VK_SHIFT, 0}, {'A', 0}, {'A', KEYEVENTF_KEYUP},
                           {VK_SHIFT, KEYEVENTF_KEYUP}, {'B', 0}, {'B', KEYEVENTF_KEYUP}})
    keybd_event(vk, 0, flags, 0);
  std::vector<UINT> chars;
  for (const Message& m : Take(WM_KEYFIRST, WM_KEYLAST))
    if (m.message == WM_CHAR) chars.push_back(static_cast<UINT>(m.wParam));
  // By the time of translation Shift is up again, so reading the current state would give 'a'. The
  // 'b' shows that the release counts as well.
  EXPECT_EQ(chars, (std::vector<UINT>{u'A', u'b'}));
  DestroyWindow(top);
}

TEST(UiDispHeadless, AClippedCursorStaysInsideItsRectangle) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 240));
  // Right and bottom are exclusive, so (200, 200) lands on (99, 89), while a point inside stays
  // where it is.
  RECT clip{50, 60, 100, 90};
  ClipCursor(&clip);
  RECT got{};
  GetClipCursor(&got);
  EXPECT_EQ(got.right, 100);
  POINT cursor;
  for (auto [at, want] : {std::pair{POINT{10, 10}, POINT{50, 60}}, {POINT{200, 200}, POINT{99, 89}},
                          {POINT{70, 70}, POINT{70, 70}}}) {
    vyn::InjectPointer(at, 0);
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, want.x);
    EXPECT_EQ(cursor.y, want.y);
  }
  ClipCursor(nullptr);
  vyn::InjectPointer(POINT{200, 200}, 0);
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 200);
  uiwin_test::Drain();
  vyn::CloseDisplay();
}

TEST(UiDispHeadless, TheInputLocaleIsUsEnglishUntilAnotherIsActivated) {
  const HKL us = GetKeyboardLayout(0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(us), 0x04090409u);
  const HKL french = reinterpret_cast<HKL>(static_cast<std::uintptr_t>(0x040C040C));
  EXPECT_EQ(ActivateKeyboardLayout(french, 0), us);
  EXPECT_EQ(GetKeyboardLayout(0), french);
  // A null layout is refused and changes nothing: the next call still reports french as the one
  // before. That call also puts the first layout back.
  EXPECT_EQ(ActivateKeyboardLayout(nullptr, 0), nullptr);
  EXPECT_EQ(ActivateKeyboardLayout(us, 0), french);
}

TEST(UiDispHeadless, TheFrameAndCaptionAreDrawnInTheStandardColours) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 320, 240));
  Handler h;
  // Created first, so that the bordered window made after it takes the activation and this caption
  // starts out inactive.
  HWND w = MakeWindow(&h, WS_POPUP | WS_CAPTION | WS_VISIBLE, {20, 20, 220, 120}, nullptr, 0, u"Caption");
  HWND bordered = MakeWindow(&h, WS_POPUP | WS_BORDER | WS_VISIBLE, {240, 20, 300, 80});
  uiwin_test::Drain();
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  // The right end of the caption holds no text.
  const int cx = 20 + 200 - frame - 3, cy = 20 + frame + caption / 2;
  EXPECT_EQ(vyn::FramePixel(cx, cy), GetSysColor(COLOR_INACTIVECAPTION));  // the bordered window is active
  EXPECT_EQ(vyn::FramePixel(240, 50), GetSysColor(COLOR_WINDOWFRAME));
  EXPECT_EQ(vyn::FramePixel(20 + 1, 60), GetSysColor(COLOR_BTNFACE));
  SetActiveWindow(w);
  uiwin_test::Drain();
  EXPECT_EQ(vyn::FramePixel(cx, cy), GetSysColor(COLOR_ACTIVECAPTION));
  // The title is drawn: some caption pixel near the start has the caption text colour's hue.
  bool text = false;
  // A single pixel that differs from the caption colour is enough, so both loops stop at the
  // first.
  for (int x = 20 + frame + 4; x < 20 + frame + 40 && !text; ++x)
    for (int y = 20 + frame + 2; y < 20 + frame + caption - 2 && !text; ++y)
      text = vyn::FramePixel(x, y) != GetSysColor(COLOR_ACTIVECAPTION);
  EXPECT_TRUE(text);
  DestroyWindow(w);
  DestroyWindow(bordered);
  vyn::CloseDisplay();
}
