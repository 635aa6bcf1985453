// Helpers of the tests that run the application in process on the demo project: pumping the
// user-interface thread's messages, waiting for a condition or for a variable's value to change
// within a bounded time, and taking the quit request that closing the main window leaves.
#pragma once

#include <chrono>
#include <functional>

#include "platform/ui.h"
#include "vynor/Variablen/VariableRT.h"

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

// Pumps for the time.
inline void PumpFor(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

// Pumps until the value of the variable has changed twice; false when it has not within the time.
inline bool WaitForTwoChanges(CVariableRT& variable, std::chrono::seconds limit = std::chrono::seconds(60)) {
  double dLast = 0;
  variable.GetValue(dLast, -1);
  int nChanges = 0;
  return PumpUntil(
      [&] {
        double dNow = 0;
        if (variable.GetValue(dNow, -1) && dNow != dLast) {
          dLast = dNow;
          ++nChanges;
        }
        return nChanges >= 2;
      },
      limit);
}

inline void TakeQuitRequest() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

}  // namespace app_test
