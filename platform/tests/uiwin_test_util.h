// Helpers of the window and message tests: windows whose procedure is a lambda.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel_threads.h"
#include "platform/ui.h"

namespace uiwin_test {

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// The handler rides in the creation parameter and then in the window's user data; a window
// without one (or a message it leaves) goes to DefWindowProc.
inline LRESULT HandlerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
    SetWindowLongPtr(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto* handler = reinterpret_cast<Handler*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
  if (handler && *handler) return (*handler)(hwnd, msg, wp, lp);
  return DefWindowProc(hwnd, msg, wp, lp);
}

inline const char16_t* ClassName() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = HandlerProc;
    wc.lpszClassName = u"UiTestWindow";
    return RegisterClass(&wc) != 0;
  }();
  return registered ? u"UiTestWindow" : nullptr;
}

// A window with a handler; the handler object must outlive the window.
inline HWND MakeWindow(Handler* handler, DWORD style = WS_POPUP | WS_VISIBLE, RECT r = {0, 0, 100, 100},
                       HWND parent = nullptr, int id = 0, const char16_t* title = u"") {
  return CreateWindowEx(0, ClassName(), title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                        reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), nullptr, handler);
}

// Pumps this thread's messages until the condition holds, for up to ten seconds.
inline bool PumpUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  MSG msg;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

// Polls a condition (without pumping) for up to ten seconds.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Removes and dispatches everything queued now.
inline void Drain() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// The top-level window of this process with the class (null: any) and title (null: any).
// FindWindow would also see the windows of other test programs running beside this one.
inline HWND FindOwnWindow(const char16_t* cls, const char16_t* title) {
  struct Search {
    const char16_t* cls;
    const char16_t* title;
    HWND found = nullptr;
  } search{cls, title};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        if (pid != GetCurrentProcessId()) return TRUE;
        char16_t text[256] = {};
        if (s->cls) {
          GetClassName(hwnd, text, 256);
          if (std::u16string(text) != s->cls) return TRUE;
        }
        if (s->title) {
          GetWindowText(hwnd, text, 256);
          if (std::u16string(text) != s->title) return TRUE;
        }
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace uiwin_test
