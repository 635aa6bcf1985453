// Helpers of the standard-control tests: a host window that records what its controls tell
// it, and injected pointer and key input on the headless display.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "uiwin_test_util.h"

namespace uictl_std {

// One WM_COMMAND as the host received it.
struct Note {
  int id;
  int code;
  HWND from;
  bool operator==(const Note&) const = default;
};

// A visible top-level window on an open headless display; its children are the controls.
class Host {
 public:
  explicit Host(RECT r = {0, 0, 400, 300}) {
    EXPECT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    // A member, because the window gets its address and calls it for as long as it lives; it also
    // captures this, which is why Host cannot be copied.
    m_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      switch (m) {
        case WM_COMMAND:
          // The code is sign-extended, so a negative notification such as 0xFFFE is recorded as -2
          // and not 65534.
          notes.push_back({LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), reinterpret_cast<HWND>(lp)});
          return 0;
        case WM_DRAWITEM:
          // A copy for later comparison; its device context is good only while the message is
          // handled, so drawing belongs in drawItem.
          drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
          if (drawItem) drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
          return TRUE;
        case WM_MEASUREITEM:
          if (measureItem) measureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
          return TRUE;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
          colorRequests.push_back({m, reinterpret_cast<HWND>(lp)});
          // Without a callback the answer is 0, which names no brush.
          return ctlColor ? ctlColor(m, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp)) : 0;
        default:
          // extra takes the place of DefWindowProc here, so a callback has to pass on what it does
          // not handle itself.
          return extra ? extra(h, m, wp, lp) : DefWindowProc(h, m, wp, lp);
      }
    };
    hwnd = uiwin_test::MakeWindow(&m_handler, WS_POPUP | WS_VISIBLE, r);
    SetForegroundWindow(hwnd);
    uiwin_test::Drain();
  }
  ~Host() {
    // The window goes while the handler and the display still exist, and the queue is emptied
    // before the display closes.
    DestroyWindow(hwnd);
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // r holds edges, not a size: {10, 10, 210, 40} makes a control 200 by 30. The id travels in the
  // menu argument, as is usual for child windows.
  HWND Add(LPCTSTR cls, LPCTSTR text, DWORD style, RECT r, int id, DWORD exStyle = 0) {
    HWND h = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, hwnd, reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr,
                            nullptr);
    EXPECT_NE(h, nullptr);
    return h;
  }
  // The notification codes from one control, in order.
  std::vector<int> Codes(HWND from) const {
    std::vector<int> out;
    for (const Note& n : notes)
      if (n.from == from) out.push_back(n.code);
    return out;
  }
  // Drops what was recorded but keeps the callbacks.
  void Clear() {
    notes.clear();
    drawn.clear();
    colorRequests.clear();
  }

  HWND hwnd = nullptr;
  std::vector<Note> notes;
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<std::pair<UINT, HWND>> colorRequests;
  std::function<LRESULT(UINT, HDC, HWND)> ctlColor;
  std::function<void(DRAWITEMSTRUCT&)> drawItem;
  std::function<void(MEASUREITEMSTRUCT&)> measureItem;
  uiwin_test::Handler extra;

 private:
  uiwin_test::Handler m_handler;
};

inline POINT ScreenPoint(HWND hwnd, POINT client) {
  ClientToScreen(hwnd, &client);
  return client;
}

// Pointer input at a point of a window's client area; the messages are handled before return.
inline void Press(HWND hwnd, POINT at) {
  // Drain handles the press here, so a control that loops until the button comes up would not
  // return from this call without a release already on its way.
  vyn::InjectPointer(ScreenPoint(hwnd, at), MOUSEEVENTF_LEFTDOWN);
  uiwin_test::Drain();
}
inline void MoveTo(HWND hwnd, POINT at) {
  vyn::InjectPointer(ScreenPoint(hwnd, at), MOUSEEVENTF_MOVE);
  uiwin_test::Drain();
}
inline void Release(HWND hwnd, POINT at) {
  vyn::InjectPointer(ScreenPoint(hwnd, at), MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
}
inline void Click(HWND hwnd, POINT at) {
  Press(hwnd, at);
  Release(hwnd, at);
}

inline void KeyDown(BYTE vk) {
  vyn::InjectKey(vk, true);
  uiwin_test::Drain();
}
inline void KeyUp(BYTE vk) {
  vyn::InjectKey(vk, false);
  uiwin_test::Drain();
}
inline void Key(BYTE vk) {
  KeyDown(vk);
  KeyUp(vk);
}
// A key with Shift and/or Control held.
inline void Chord(BYTE vk, bool shift, bool control = false) {
  // Modifiers go down before the key and come up after it in reverse order, so the key is seen
  // with them held.
  if (shift) KeyDown(VK_SHIFT);
  if (control) KeyDown(VK_CONTROL);
  Key(vk);
  if (control) KeyUp(VK_CONTROL);
  if (shift) KeyUp(VK_SHIFT);
}
// Types letters, digits, blanks, '.', ',' and '-' through their keys.
inline void Type(const std::u16string& text) {
  for (char16_t c : text) {
    // Virtual key codes of letters are their capital ASCII codes, so 'c' becomes 'C' pressed
    // without Shift, and a capital uses the same key with it.
    if (c >= u'a' && c <= u'z') {
      Key(static_cast<BYTE>(c - u'a' + 'A'));
    } else if (c >= u'A' && c <= u'Z') {
      Chord(static_cast<BYTE>(c), true);
    } else if (c >= u'0' && c <= u'9') {
      Key(static_cast<BYTE>(c));
    } else if (c == u' ') {
      Key(VK_SPACE);
    } else if (c == u'.') {
      Key(VK_OEM_PERIOD);
    } else if (c == u',') {
      Key(VK_OEM_COMMA);
    } else if (c == u'-') {
      Key(VK_OEM_MINUS);
    } else {
      ADD_FAILURE() << "no key for character " << static_cast<int>(c);
    }
  }
}

inline std::u16string Text(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  // One extra place for the terminator GetWindowText writes; the resize cuts the string to the
  // count actually copied.
  std::u16string s(static_cast<size_t>(n) + 1, u'\0');
  n = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

inline bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The screen pixels of a window's client rectangle that have a colour (within a tolerance per
// channel, for smoothed text).
inline int CountPixels(HWND hwnd, RECT client, COLORREF color, int tolerance = 0) {
  uiwin_test::Drain();
  // One frame serves the whole scan, taken after pending paint has been handled.
  vyn::SurfacePtr frame = vyn::ComposeFrame();
  int count = 0;
  for (int y = client.top; y < client.bottom; ++y)
    for (int x = client.left; x < client.right; ++x) {
      POINT p = ScreenPoint(hwnd, POINT{x, y});
      if (Near(frame->GetPixel(p.x, p.y), color, tolerance)) ++count;
    }
  return count;
}

// The bounding box, in client coordinates, of the pixels that differ from a colour.
inline RECT InkBox(HWND hwnd, COLORREF background) {
  uiwin_test::Drain();
  RECT client;
  GetClientRect(hwnd, &client);
  // Starts inverted, so the first differing pixel sets every side. If there is none, left stays at
  // the client width and right at -1, which callers can test as left >= right.
  RECT box{client.right, client.bottom, -1, -1};
  vyn::SurfacePtr frame = vyn::ComposeFrame();
  for (int y = 0; y < client.bottom; ++y)
    for (int x = 0; x < client.right; ++x) {
      POINT p = ScreenPoint(hwnd, POINT{x, y});
      // Exact comparison, so faint smoothed edges count as ink too.
      if (frame->GetPixel(p.x, p.y) == background) continue;
      box.left = std::min<LONG>(box.left, x);
      box.top = std::min<LONG>(box.top, y);
      // Right and bottom are exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}.
      box.right = std::max<LONG>(box.right, x + 1);
      box.bottom = std::max<LONG>(box.bottom, y + 1);
    }
  return box;
}

inline COLORREF PixelAt(HWND hwnd, POINT client) {
  uiwin_test::Drain();
  POINT p = ScreenPoint(hwnd, client);
  return vyn::FramePixel(p.x, p.y);
}

}  // namespace uictl_std
