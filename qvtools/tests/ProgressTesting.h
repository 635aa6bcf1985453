// Helpers of the progress window tests: waiting on conditions and finding the wait dialogs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "../../platform/tests/uiwin_test_util.h"
#include "platform/ui_window.h"

namespace progress_test {

// Polls the condition until it holds or the generous bound passes.
inline bool WaitFor(const std::function<bool()>& condition, int boundMs = 10000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Polls the condition for as long as the watched state keeps changing, so that a loaded
// machine only slows the wait down: false once the state has changed more than maxChanges
// times without the condition holding, or has stood still for idleMs.
template <class State>
bool WaitWhileChanging(const std::function<bool()>& condition, const std::function<State()>& state, int maxChanges,
                       int idleMs = 60000) {
  State last = state();
  int changes = 0;
  auto idleEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMs);
  while (!condition()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    State now = state();
    if (now != last) {
      if (++changes > maxChanges) return condition();
      last = std::move(now);
      idleEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMs);
    } else if (std::chrono::steady_clock::now() > idleEnd) {
      return false;
    }
  }
  return true;
}

// The visible top-level window with the caption; null when there is none.
inline HWND VisibleWindow(const char16_t* caption) {
  HWND hwnd = uiwin_test::FindOwnWindow(nullptr, caption);
  return hwnd && IsWindowVisible(hwnd) ? hwnd : nullptr;
}

inline std::u16string WindowText(HWND hwnd) {
  char16_t text[256] = {};
  GetWindowText(hwnd, text, 256);
  return text;
}

// build/screenshots/<name>: beside the folder of the test program (build/bin).
inline std::string ScreenshotPath(const char* name) {
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace progress_test
