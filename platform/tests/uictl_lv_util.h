// Helpers of the item-view tests: a parent window on the headless display that records the
// notifications of its controls, injected clicks and keys, and bitmaps laid out pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "uiwin_test_util.h"

namespace uictl_lv {

// One WM_NOTIFY as the parent saw it, with the fields of the list, header and tree forms.
struct Seen {
  UINT code = 0;
  HWND from = nullptr;
  UINT_PTR id = 0;
  int item = -1;
  int sub = 0;
  UINT newState = 0;
  UINT oldState = 0;
  UINT changed = 0;
  int width = -1;         // header notifications with a width
  std::u16string text;    // label edits
  bool hasText = false;
  LPARAM param = 0;
};

class ParentWindow {
 public:
  explicit ParentWindow(RECT r = {0, 0, 400, 300}) {
    m_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return Handle(h, m, wp, lp); };
    m_hwnd = uiwin_test::MakeWindow(&m_handler, WS_POPUP | WS_VISIBLE, r);
  }
  ~ParentWindow() { DestroyWindow(m_hwnd); }
  HWND hwnd() const { return m_hwnd; }

  std::vector<Seen> seen;
  // The answer to a notification code (default 0), and an extra look at every message.
  std::function<LRESULT(NMHDR*)> answer;
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT*)> other;

  std::vector<Seen> Of(UINT code) const {
    std::vector<Seen> out;
    for (const Seen& s : seen)
      if (s.code == code) out.push_back(s);
    return out;
  }

 private:
  LRESULT Handle(HWND h, UINT m, WPARAM wp, LPARAM lp);

  uiwin_test::Handler m_handler;
  HWND m_hwnd = nullptr;
};

// The list-view notifications that carry an NMLISTVIEW (or the NMITEMACTIVATE that begins
// with one).
inline bool IsListViewItemCode(UINT code) {
  const bool clicks = code == static_cast<UINT>(NM_CLICK) || code == static_cast<UINT>(NM_DBLCLK) ||
                      code == static_cast<UINT>(NM_RCLICK) || code == static_cast<UINT>(NM_RDBLCLK);
  const bool itemRange = code <= LVN_FIRST && code >= LVN_FIRST - 14;
  return clicks || itemRange;
}

inline LRESULT ParentWindow::Handle(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (other && other(m, wp, lp, &result)) return result;
  if (m != WM_NOTIFY) return DefWindowProc(h, m, wp, lp);
  auto* header = reinterpret_cast<NMHDR*>(lp);
  Seen s;
  s.code = header->code;
  s.from = header->hwndFrom;
  s.id = header->idFrom;
  char16_t className[32] = {};
  GetClassName(header->hwndFrom, className, 32);
  const std::u16string cls = className;
  if (cls == WC_LISTVIEW && header->code != static_cast<UINT>(NM_CUSTOMDRAW)) {
    if (header->code == LVN_ENDLABELEDITW || header->code == LVN_BEGINLABELEDITW || header->code == LVN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMLVDISPINFOW*>(lp);
      s.item = info->item.iItem;
      s.sub = info->item.iSubItem;
      s.hasText = info->item.pszText != nullptr;
      if (s.hasText && info->item.pszText != LPSTR_TEXTCALLBACKW && header->code != LVN_GETDISPINFOW)
        s.text = info->item.pszText;
    } else if (IsListViewItemCode(header->code)) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lp);
      s.item = nm->iItem;
      s.sub = nm->iSubItem;
      s.newState = nm->uNewState;
      s.oldState = nm->uOldState;
      s.changed = nm->uChanged;
      s.param = nm->lParam;
    }
  } else if (cls == WC_HEADER) {
    auto* nm = reinterpret_cast<NMHEADERW*>(lp);
    s.item = nm->iItem;
    if (nm->pitem && (nm->pitem->mask & HDI_WIDTH)) s.width = nm->pitem->cxy;
  }
  seen.push_back(s);
  result = answer ? answer(header) : 0;
  return result;
}

// A click (button down and up) at a client point of a window, delivered and handled.
inline void Click(HWND hwnd, int x, int y, bool right = false) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  vyn::InjectPointer(p, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
  uiwin_test::Drain();
  vyn::InjectPointer(p, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
}

// A press at one client point, moves in steps to another, and the release there.
inline void Drag(HWND hwnd, POINT from, POINT to) {
  POINT a = from, b = to;
  ClientToScreen(hwnd, &a);
  ClientToScreen(hwnd, &b);
  vyn::InjectPointer(a, MOUSEEVENTF_LEFTDOWN);
  uiwin_test::Drain();
  for (int step = 1; step <= 4; ++step) {
    vyn::InjectPointer(POINT{a.x + (b.x - a.x) * step / 4, a.y + (b.y - a.y) * step / 4}, 0);
    uiwin_test::Drain();
  }
  vyn::InjectPointer(b, MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
}

inline void Key(BYTE vk) {
  vyn::InjectKey(vk, true);
  uiwin_test::Drain();
  vyn::InjectKey(vk, false);
  uiwin_test::Drain();
}

// A 32-bit bitmap whose pixels are given row by row as COLORREFs.
inline HBITMAP ColorBitmap(int w, int h, const std::vector<COLORREF>& pixels) {
  std::vector<BYTE> bits(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    bits[4 * i] = GetBValue(pixels[i]);
    bits[4 * i + 1] = GetGValue(pixels[i]);
    bits[4 * i + 2] = GetRValue(pixels[i]);
  }
  return CreateBitmap(w, h, 1, 32, bits.data());
}

// A monochrome bitmap from rows of '#' (set, white) and '.' (clear, black); rows are padded
// to 16 bits as the device lays them out.
inline HBITMAP MonoBitmap(const std::vector<std::string>& rows) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  const int stride = (w + 15) / 16 * 2;
  std::vector<BYTE> bits(static_cast<size_t>(stride) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rows[y][x] == '#') bits[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  return CreateBitmap(w, h, 1, 1, bits.data());
}

// A memory context on a 32-bit bitmap filled with one colour; frees both when it goes.
class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT r{0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(m_dc, &r, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// Opens the headless display for a test and closes it afterwards.
class HeadlessDisplay : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480)); }
  void TearDown() override {
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }
};

}  // namespace uictl_lv
