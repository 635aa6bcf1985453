// Helpers of the tests that run the application in process on the demo project: pumping the
// user-interface thread's messages, waiting for a condition within a bounded time, and taking
// the quit request that closing the main window leaves.
#pragma once

#include <chrono>
#include <functional>

#include "platform/ui.h"

namespace app_test {

inline void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

// Pumps until the condition holds; false when it has not within the time.
inline bool PumpUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Pump();
    Sleep(20);
  }
  return true;
}

inline void TakeQuitRequest() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace app_test
