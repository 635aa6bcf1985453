// The processor's own cycle counter: a reading far cheaper than the performance counter's,
// for timing many short spans inside a longer one. Its unit is the processor's and is not
// told: a caller reads the performance counter at the longer span's ends and scales the short
// spans by the ratio of the two counters over it. Readings are not ordered against the loads
// and stores around them. A processor without such a counter gives the performance counter.
#pragma once

#include "platform/kernel_threads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace vyn {

inline ULONGLONG ReadCycleCounter() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<ULONGLONG>(counter.QuadPart);
#endif
}

}  // namespace vyn
