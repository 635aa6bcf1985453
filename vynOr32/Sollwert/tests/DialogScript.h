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
  // Whether the next step waits until this one has returned. Without, a step that opens a
  // message box lets the box's own loop run the next step (for steps that answer the box).
  bool oneAtATime = false;
  bool running = false;
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = s_current;
    if (s == nullptr || (s->oneAtATime && s->running) || s->next >= s->steps.size()) return;
    s->running = true;
    s->steps[s->next++]();
    s->running = false;
  }
  explicit Script(std::vector<std::function<void()>> all, bool bOneAtATime = false)
      : steps(std::move(all)), oneAtATime(bOneAtATime) {
    s_current = this;
    timer = SetTimer(nullptr, 0, 5, &Tick);
  }
  ~Script() {
    KillTimer(nullptr, timer);
    s_current = nullptr;
  }
};

}  // namespace sollwert_test
