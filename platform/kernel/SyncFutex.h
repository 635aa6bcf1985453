// Sleeping on a 32-bit word of the process's memory and waking its sleepers (a private futex):
// the wait engine's wake-up words and the critical sections sleep through these.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vyn {

// Sleeps while the word holds `expected`, until a wake-up or the deadline on the steady clock
// (null: none); false when the deadline passed. Returns at once when the word holds another
// value; spurious returns are possible: callers look at the word again.
bool FutexWait(std::atomic<std::uint32_t>& word, std::uint32_t expected,
               const std::chrono::steady_clock::time_point* deadline);

// Wakes up to `count` threads sleeping on the word. The word may end right before: the wake-up
// only names the address and never touches the memory (an unmapped address fails harmlessly),
// and a sleeper on memory used anew meets a spurious wake-up.
void FutexWake(std::atomic<std::uint32_t>& word, int count);

}  // namespace vyn
