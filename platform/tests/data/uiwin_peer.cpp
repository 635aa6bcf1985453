// A second program for the window-message tests between programs: makes a top-level window
// of the class and title it is given, reports its handle and the number of a registered
// message on standard output (and the handle of a list view inside it), and reports what
// reaches the window until it is closed.
#include <cstdio>

#include "platform/kernel_threads.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace {

UINT g_ping = 0;

LRESULT PeerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 5) {
    std::printf("POST %llu %lld\n", static_cast<unsigned long long>(wp), static_cast<long long>(lp));
    std::fflush(stdout);
    return 0;
  }
  if (msg == WM_USER + 6) return static_cast<LRESULT>(wp) + lp;
  if (msg == WM_USER + 7) {  // busy for longer than a sender waits
    Sleep(static_cast<DWORD>(wp));
    return 1;
  }
  // Where the message came from: posted (reported) and sent (answered).
  if (msg == WM_USER + 17) {
    std::printf("FROM %d\n", vyn::IsMessageFromOtherProgram());
    std::fflush(stdout);
    return 0;
  }
  if (msg == WM_USER + 18) return vyn::IsMessageFromOtherProgram();
  // Its own messages are its own.
  if (msg == WM_USER + 19) {
    std::printf("OWN %d %lld\n", vyn::IsMessageFromOtherProgram(),
                static_cast<long long>(SendMessage(hwnd, WM_USER + 18, 0, 0)));
    std::fflush(stdout);
    PostMessage(hwnd, WM_USER + 17, 0, 0);
    return 0;
  }
  if (msg == g_ping) return 99;
  if (msg == WM_DESTROY) PostQuitMessage(3);
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::u16string cls = vyn::Utf8ToUtf16(argv[1]);
  std::u16string title = vyn::Utf8ToUtf16(argv[2]);
  g_ping = RegisterWindowMessage(u"UiWinIpc.Ping");
  WNDCLASS wc{};
  wc.lpfnWndProc = PeerProc;
  wc.lpszClassName = cls.c_str();
  if (!RegisterClass(&wc)) return 2;
  HWND hwnd = CreateWindowEx(0, cls.c_str(), title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  if (!hwnd) return 2;
  HWND list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD, 0, 0, 10, 10, hwnd, nullptr, nullptr, nullptr);
  if (!list) return 2;
  std::printf("READY %u %u %u\n", HandleToULong(hwnd), g_ping, HandleToULong(list));
  std::fflush(stdout);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return static_cast<int>(msg.wParam);
}
