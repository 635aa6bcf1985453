// The tick count and the performance counter, both on the monotonic clock. VYN_TICK_START
// sets the tick count at process start (in ms), so that a test can run across its 32-bit wrap.
#include <time.h>

#include <cstdlib>

#include "platform/kernel_threads.h"

namespace {
constexpr LONGLONG kNanosecondsPerSecond = 1000000000;

LONGLONG MonotonicNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<LONGLONG>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}
LONGLONG MonotonicMilliseconds() { return MonotonicNanoseconds() / 1000000; }

// What the tick count adds to the monotonic clock: 0, or what makes it VYN_TICK_START now.
LONGLONG TickOffset() {
  static const LONGLONG offset = [] {
    const char* start = std::getenv("VYN_TICK_START");
    if (start == nullptr || *start == '\0') return LONGLONG{0};
    char* end = nullptr;
    const unsigned long long ticks = std::strtoull(start, &end, 10);
    if (*end != '\0') return LONGLONG{0};
    return static_cast<LONGLONG>(ticks) - MonotonicMilliseconds();
  }();
  return offset;
}

// Takes the offset while the process starts, not at the first question.
[[maybe_unused]] const LONGLONG kTickOffsetAtStart = TickOffset();

}  // namespace

DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(MonotonicMilliseconds() + TickOffset()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount) {
  lpPerformanceCount->QuadPart = MonotonicNanoseconds();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency) {
  lpFrequency->QuadPart = kNanosecondsPerSecond;
  return TRUE;
}
