// Another program for the screen window tests: posts one message to a window of the test
// program, given as window handle, message number and lParam in decimal; 0 when it went out.
#include <cstdlib>

#include "platform/ui.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const auto hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(std::strtoul(argv[1], nullptr, 10)));
  const auto message = static_cast<UINT>(std::strtoul(argv[2], nullptr, 10));
  const auto lParam = static_cast<LPARAM>(std::strtoll(argv[3], nullptr, 10));
  return PostMessage(hwnd, message, 0, lParam) ? 0 : 1;
}
