// The allocation function that tells the operator when the heap fails. The failure is real: a
// child process asks for more than any heap gives, with the address sanitizer told to answer
// such a request with null as the C heap does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "MsgBoxTesting.h"
#include "platform/ui_display.h"
#include "qvtools/QV_MemCtrl.h"

namespace {

// A pixel of the stop icon's red inside the window.
bool ShowsStopRed(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  const vyn::SurfacePtr frame = vyn::ComposeFrame();
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, frame->Height()); ++y)
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, frame->Width()); ++x)
      if (frame->GetPixel(x, y) == RGB(200, 32, 32)) return true;
  return false;
}

// Exit code 0 when the box came with the text and the stop icon and null came back.
[[noreturn]] void FailAnAllocation() {
  if (!vyn::OpenDisplayBackend("headless", 800, 600)) std::_Exit(10);
  bool stopIcon = false;
  msgbox_test::Operator op(
      u"Not enough memory.", [&](HWND box) { stopIcon = ShowsStopRed(box); }, msgbox_test::PressKey(VK_RETURN));
  void* block = c_qvtoolsAllocPtr(nullptr, std::numeric_limits<std::size_t>::max() / 4);
  const bool found = op.found();
  std::_Exit((block ? 1 : 0) | (found ? 0 : 2) | (stopIcon ? 0 : 4));
}

TEST(MsgBoxAllocDeathTest, AFailedAllocationShowsTheBoxAndGivesNull) {
  // The child is a fresh run of this program, so that it starts with the options below.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* previous = std::getenv("ASAN_OPTIONS");
  const std::string saved = previous ? previous : "";
  setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "allocator_may_return_null=1").c_str(), 1);
  EXPECT_EXIT(FailAnAllocation(), ::testing::ExitedWithCode(0), "");
  if (previous)
    setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
