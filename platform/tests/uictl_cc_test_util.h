// Helpers of the common-control tests: a parent window that records what its controls send,
// and pointer and key input injected on the headless display.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_commctrl.h"
#include "uiwin_test_util.h"

namespace uictl_cc_test {

struct Received {
  UINT message;
  UINT code;   // WM_NOTIFY: the notification; WM_COMMAND: the high word; scrolling: the scroll code
  int value;   // scrolling: the position word; WM_COMMAND: the id
  HWND from;
};

// A visible top-level window that records WM_NOTIFY, WM_COMMAND, WM_HSCROLL and WM_VSCROLL;
// onNotify, when set, answers the notifications.
class Parent {
 public:
  explicit Parent(RECT r = {0, 0, 400, 300}) {
    m_handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      switch (m) {
        case WM_NOTIFY: {
          auto* header = reinterpret_cast<NMHDR*>(lp);
          received.push_back({m, header->code, 0, header->hwndFrom});
          return onNotify ? onNotify(header) : 0;
        }
        case WM_COMMAND:
          received.push_back({m, HIWORD(wp), LOWORD(wp), reinterpret_cast<HWND>(lp)});
          return 0;
        case WM_HSCROLL:
        case WM_VSCROLL:
          received.push_back({m, LOWORD(wp), static_cast<SHORT>(HIWORD(wp)), reinterpret_cast<HWND>(lp)});
          return 0;
        default:
          return DefWindowProc(h, m, wp, lp);
      }
    };
    hwnd = uiwin_test::MakeWindow(&m_handler, WS_POPUP | WS_VISIBLE, r);
  }
  ~Parent() { DestroyWindow(hwnd); }
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;

  HWND Child(LPCTSTR cls, DWORD style, RECT r, int id, LPCTSTR text = u"") const {
    return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  // The notification codes received so far, in order.
  std::vector<UINT> Codes(UINT message) const {
    std::vector<UINT> out;
    for (const Received& r : received)
      if (r.message == message) out.push_back(r.code);
    return out;
  }

  HWND hwnd = nullptr;
  std::vector<Received> received;
  std::function<LRESULT(NMHDR*)> onNotify;

 private:
  uiwin_test::Handler m_handler;
};

inline POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

inline void Pointer(HWND hwnd, int x, int y, DWORD flags) {
  vyn::InjectPointer(ScreenPoint(hwnd, x, y), flags);
  uiwin_test::Drain();
}

// A left click at a client point of the window.
inline void Click(HWND hwnd, int x, int y) {
  Pointer(hwnd, x, y, MOUSEEVENTF_LEFTDOWN);
  Pointer(hwnd, x, y, MOUSEEVENTF_LEFTUP);
}

// A key pressed and released, delivered to the focus window.
inline void Key(BYTE vk) {
  vyn::InjectKey(vk, true);
  uiwin_test::Drain();
  vyn::InjectKey(vk, false);
  uiwin_test::Drain();
}

// Paints everything pending and answers a pixel of the composed screen.
inline COLORREF ScreenPixel(HWND hwnd, int x, int y) {
  uiwin_test::Drain();
  const POINT p = ScreenPoint(hwnd, x, y);
  return vyn::FramePixel(p.x, p.y);
}

}  // namespace uictl_cc_test

#include <filesystem>
#include <string>

namespace uictl_cc_test {

// build/screenshots/<name>: beside the folder of the test program (build/bin).
inline std::string ScreenshotPath(const char* name) {
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace uictl_cc_test
