// The smallest program of the platform that the start-up benchmark measures the runtime against:
// it opens the display as the runtime does (800 x 600), shows one top-level window and answers
// the runtime's "current project" query (WM_USER + 240) with 1 from the start. WM_CLOSE ends it.
#include <cstdio>
#include <string>

#include "platform/ui.h"

namespace {

LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  switch (nMsg) {
    case WM_USER + 240:
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
}

}  // namespace

int main() {
  std::string error;
  if (!vyn::OpenDisplay(800, 600, &error)) {
    std::fprintf(stderr, "startup_window: the display cannot be opened: %s\n", error.c_str());
    return 1;
  }
  WNDCLASS wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.lpszClassName = u"StartupWindow";
  RegisterClass(&wc);
  HWND hWnd = CreateWindowEx(0, u"StartupWindow", u"Start-up", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                             nullptr, nullptr, nullptr, nullptr);
  if (!hWnd) return 1;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}
