// Helpers of the tools library's window tests: pumping messages and where screenshots go.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace qvui_test {

// Dispatches everything queued for this thread now.
inline void Drain() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Pumps this thread's messages until the condition holds, for up to ten seconds.
inline bool PumpUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// build/screenshots/<name>, beside the folder of the test program (build/bin).
inline std::string ScreenshotPath(const char* name) {
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

}  // namespace qvui_test
