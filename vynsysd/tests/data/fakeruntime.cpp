// A stand-in for the runtime in the system-command tests: a program named vynrun with a
// pop-up window and a main window "vynOr". It appends "1266" to the file named by its first
// argument (else $VYN_FAKE_RECORD) for each reload request, "WM_CLOSE" when it is asked to
// close, and then ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui.h"

namespace {

std::string g_record;

void Record(const char* text) {
  if (FILE* f = std::fopen(g_record.c_str(), "a")) {
    std::fprintf(f, "%s\n", text);
    std::fclose(f);
  }
}

LRESULT CALLBACK RuntimeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER + 242) {
    Record("1266");
    return 0;
  }
  if (msg == WM_CLOSE) Record("WM_CLOSE");
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

int main(int argc, char** argv) {
  const char* record = argc > 1 ? argv[1] : std::getenv("VYN_FAKE_RECORD");
  if (record == nullptr) return 2;
  g_record = record;
  WNDCLASS wc{};
  wc.lpfnWndProc = RuntimeProc;
  wc.lpszClassName = u"FakeRuntime";
  if (!RegisterClass(&wc)) return 2;
  // A pop-up first: the main window is the first one that is not.
  CreateWindowEx(0, u"FakeRuntime", u"popup", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND main = CreateWindowEx(0, u"FakeRuntime", u"vynOr", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
  if (!main) return 2;
  Record("READY");
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  return 0;
}
