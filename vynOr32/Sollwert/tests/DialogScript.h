// Steps run on a thread timer while a dialog's modal loop runs, one per tick.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace sollwert_test {

// Runs the steps one after another, one on each tick of a thread timer.
struct Script {
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  UINT_PTR timer = 0;
  static inline Script* s_current = nullptr;
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = s_current;
    if (s == nullptr || s->next >= s->steps.size()) return;
    s->steps[s->next++]();
  }
  explicit Script(std::vector<std::function<void()>> all) : steps(std::move(all)) {
    s_current = this;
    timer = SetTimer(nullptr, 0, 5, &Tick);
  }
  ~Script() {
    KillTimer(nullptr, timer);
    s_current = nullptr;
  }
};

}  // namespace sollwert_test
