// Icon and bitmap statics, icon and bitmap buttons: the images they show, where and how big.
#include <gtest/gtest.h>

#include <vector>

#include "data/resource_ids.h"
#include "platform/kernel_module.h"
#include "uictl_std_util.h"

namespace {

constexpr COLORREF kBack = RGB(10, 200, 10);

// What a drawing function leaves on a `size` square filled with the background colour.
std::vector<COLORREF> Reference(int size, const std::function<void(HDC)>& draw) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const RECT all{0, 0, size, size};
  HBRUSH back = CreateSolidBrush(kBack);
  FillRect(dc, &all, back);
  DeleteObject(back);
  draw(dc);
  std::vector<COLORREF> out;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) out.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

// The screen's pixels of a `size` square at a client point of a window.
std::vector<COLORREF> OnScreen(HWND hwnd, POINT at, int size) {
  uiwin_test::Drain();
  UpdateWindow(GetParent(hwnd));
  UpdateWindow(hwnd);
  vyn::SurfacePtr frame = vyn::ComposeFrame();
  std::vector<COLORREF> out;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const POINT p = uictl_std::ScreenPoint(hwnd, POINT{at.x + x, at.y + y});
      out.push_back(frame->GetPixel(p.x, p.y));
    }
  return out;
}

// A 16 x 16 bitmap: four quarters of different colours.
HBITMAP Quarters() {
  std::vector<BYTE> bits(16 * 16 * 4);
  const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 0), RGB(0, 0, 0)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const COLORREF c = colors[(y / 8) * 2 + x / 8];
      BYTE* p = &bits[static_cast<size_t>(y * 16 + x) * 4];
      p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
    }
  return CreateBitmap(16, 16, 1, 32, bits.data());
}

class UiCtlStdIcon : public ::testing::Test {
 protected:
  void SetUp() override {
    host.ctlColor = [this](UINT, HDC, HWND) -> LRESULT { return reinterpret_cast<LRESULT>(m_back); };
  }
  void TearDown() override { DeleteObject(m_back); }

  uictl_std::Host host;
  HBRUSH m_back = CreateSolidBrush(kBack);
};

// An SS_ICON static takes its icon's size and draws it as DrawIcon does; with SS_CENTERIMAGE
// it keeps its size and centres the icon.
TEST_F(UiCtlStdIcon, AnIconStaticShowsItsIcon) {
  HICON icon = LoadIcon(nullptr, IDI_WARNING);
  ASSERT_NE(icon, nullptr);
  const std::vector<COLORREF> expected = Reference(32, [&](HDC dc) { DrawIcon(dc, 0, 0, icon); });

  HWND plain = host.Add(u"STATIC", u"", SS_ICON, RECT{10, 10, 80, 60}, 1);
  EXPECT_EQ(SendMessage(plain, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(plain, STM_GETICON, 0, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(plain, STM_GETIMAGE, IMAGE_ICON, 0)), icon);
  RECT r;
  GetClientRect(plain, &r);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 32);
  EXPECT_EQ(OnScreen(plain, POINT{0, 0}, 32), expected);

  HWND centred = host.Add(u"STATIC", u"", SS_ICON | SS_CENTERIMAGE, RECT{100, 10, 160, 60}, 2);
  SendMessage(centred, STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  GetClientRect(centred, &r);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 50);
  EXPECT_EQ(OnScreen(centred, POINT{14, 9}, 32), expected);
  EXPECT_EQ(uictl_std::PixelAt(centred, POINT{2, 2}), kBack);

  // A bitmap handed to an icon static is not an icon: nothing is drawn.
  HBITMAP bitmap = Quarters();
  SendMessage(centred, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  EXPECT_EQ(uictl_std::CountPixels(centred, RECT{0, 0, 60, 50}, kBack), 60 * 50);
  DeleteObject(bitmap);
}

// A dialog template's icon static names its icon by ordinal in its title; it is loaded from
// the dialog's module.
TEST_F(UiCtlStdIcon, AnIconStaticOfATemplateLoadsItsIconResource) {
  HMODULE module = LoadLibraryW(u"RESOURCELIBA.DLL");
  ASSERT_NE(module, nullptr);
  HICON icon = LoadIcon(module, MAKEINTRESOURCE(IDI_SAMPLE));
  ASSERT_NE(icon, nullptr);
  SIZE size{};
  POINT hot{};
  ASSERT_TRUE(vyn::IconGeometry(icon, size, hot));

  // DIALOG header: style, ex-style, one item, x, y, cx, cy, no menu, no class, no title (24
  // bytes, so the item starts on a DWORD boundary); then the item: style, ex-style, x, y, cx, cy, id, class 0xFFFF 0x0082 (STATIC), title 0xFFFF
  // and the icon's ordinal, no creation data.
  std::vector<WORD> words = {
      LOWORD(WS_POPUP | WS_VISIBLE), HIWORD(WS_POPUP | WS_VISIBLE), 0, 0, 1, 0, 0, 100, 60, 0, 0, 0,
      LOWORD(WS_CHILD | WS_VISIBLE | SS_ICON), HIWORD(WS_CHILD | WS_VISIBLE | SS_ICON), 0, 0, 4, 4, 0, 0, 77,
      0xFFFF, 0x0082, 0xFFFF, IDI_SAMPLE, 0};
  HWND dlg = CreateDialogIndirectParam(module, reinterpret_cast<LPCDLGTEMPLATE>(words.data()), host.hwnd,
                                       [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
  ASSERT_NE(dlg, nullptr);
  HWND item = GetDlgItem(dlg, 77);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(item, STM_GETICON, 0, 0)), icon);
  RECT r;
  GetClientRect(item, &r);
  EXPECT_EQ(r.right, size.cx);
  EXPECT_EQ(r.bottom, size.cy);
  EXPECT_EQ(uictl_std::Text(item), u"");
  DestroyWindow(dlg);
  FreeLibrary(module);
}

// BS_ICON and BS_BITMAP buttons show the image of BM_SETIMAGE centred in place of their text;
// without the style the text stays.
TEST_F(UiCtlStdIcon, IconAndBitmapButtonsShowTheirImage) {
  HICON icon = LoadIcon(nullptr, IDI_ERROR);
  HBITMAP bitmap = Quarters();
  struct Case {
    DWORD style;
    UINT type;
    HANDLE image;
    int size;
    std::function<void(HDC)> draw;
  };
  const Case cases[] = {
      {BS_ICON, IMAGE_ICON, icon, 32, [&](HDC dc) { DrawIcon(dc, 0, 0, icon); }},
      {BS_BITMAP, IMAGE_BITMAP, bitmap, 16,
       [&](HDC dc) {
         HDC mem = CreateCompatibleDC(dc);
         HGDIOBJ old = SelectObject(mem, bitmap);
         BitBlt(dc, 0, 0, 16, 16, mem, 0, 0, SRCCOPY);
         SelectObject(mem, old);
         DeleteDC(mem);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND button = host.Add(u"BUTTON", u"Text", BS_PUSHBUTTON | c.style, RECT{10, 100, 90, 150}, 3);
    EXPECT_EQ(SendMessage(button, BM_SETIMAGE, c.type, reinterpret_cast<LPARAM>(c.image)), 0);
    EXPECT_EQ(reinterpret_cast<HANDLE>(SendMessage(button, BM_GETIMAGE, c.type, 0)), c.image);
    const std::vector<COLORREF> expected = Reference(c.size, [&](HDC dc) {
      // The button's face under the image.
      const RECT all{0, 0, c.size, c.size};
      FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
      c.draw(dc);
    });
    RECT client;
    GetClientRect(button, &client);
    const POINT at{(client.right - c.size) / 2, (client.bottom - c.size) / 2};
    EXPECT_EQ(OnScreen(button, at, c.size), expected);
    DestroyWindow(button);
  }

  // A plain push button given an icon still shows its text.
  HWND text = host.Add(u"BUTTON", u"Text", BS_PUSHBUTTON, RECT{10, 100, 90, 150}, 4);
  SendMessage(text, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  const std::vector<COLORREF> iconPixels = Reference(32, [&](HDC dc) {
    const RECT all{0, 0, 32, 32};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    DrawIcon(dc, 0, 0, icon);
  });
  EXPECT_NE(OnScreen(text, POINT{24, 9}, 32), iconPixels);
  EXPECT_GT(uictl_std::CountPixels(text, RECT{20, 15, 60, 35}, GetSysColor(COLOR_BTNTEXT), 60), 10);
  DeleteObject(bitmap);
}

}  // namespace
