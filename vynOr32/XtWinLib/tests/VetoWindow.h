// A notify window for the controls' tests: it records the notification codes it gets and
// vetoes (message 1155) every notification of the code it is told to.
#pragma once

#include <vector>

#include "platform/ui.h"
#include "vynor/XtWinLib/HCtlBase.h"

namespace xtwinlib_test {

class VetoWindow {
 public:
  VetoWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, kClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    veto = 0;
    codes.clear();
  }
  ~VetoWindow() {
    DestroyWindow(hwnd);
    UnregisterClass(kClassName, nullptr);
  }
  VetoWindow(const VetoWindow&) = delete;
  VetoWindow& operator=(const VetoWindow&) = delete;

  // Makes this window the control's notify target, vetoing `code` (0: nothing).
  void Target(HWND control, int code) const {
    veto = code;
    SendMessage(control, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(hwnd), 0);
  }

  HWND hwnd = nullptr;
  static inline int veto = 0;
  static inline std::vector<int> codes;

 private:
  static constexpr LPCWSTR kClassName = u"XtVetoWindow";
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_COMMAND) {
      codes.push_back(static_cast<SHORT>(HIWORD(wp)));
      if (static_cast<int>(HIWORD(wp)) == veto) SendMessage(reinterpret_cast<HWND>(lp), HCM_CANCEL, 0, 0);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  }
};

}  // namespace xtwinlib_test
