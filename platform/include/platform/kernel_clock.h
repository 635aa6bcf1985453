// The system clock cut to milliseconds since 1970-01-01 00:00:00 UTC, for time stamps taken
// many times a second.
#pragma once

#include "platform/types.h"

namespace vyn {

// A reading of the system clock: the seconds and the milliseconds within them. Both are cut
// toward zero from GetSystemTimeAsFileTime's count, exactly as dividing that count by 10,000
// and the milliseconds by 1,000 cuts them (a moment before 1970 has milliseconds from -999
// to 0).
struct ClockMilliseconds {
  LONGLONG llSeconds;
  int nMilliseconds;
};

// The system clock now.
ClockMilliseconds ReadClockMilliseconds();
// The reading of a machine clock at llSeconds and lNanoseconds (0..999,999,999) since 1970
// with the process's offset in 100-ns ticks added. Without an offset the nanoseconds give the
// milliseconds at once, with none of the 64-bit divisions of the 100-ns count.
ClockMilliseconds ClockMillisecondsOf(LONGLONG llSeconds, LONG lNanoseconds, LONGLONG llOffsetTicks);

}  // namespace vyn
