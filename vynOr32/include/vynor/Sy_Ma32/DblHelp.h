// Doubles as the math driver and the bit formulas use them: truncation to unsigned integers
// that saturates instead of overflowing, and (from qvtools/W.h) comparisons with a tolerance
// relative to the second operand.
#pragma once


#include "platform/types.h"
#include "qvtools/W.h"

// Counts of 64 bits as 32-bit figures: beyond the type gives its maximum.
inline DWORD SaturateToDword(ULONGLONG value) { return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

// Truncates towards zero; negative values and NaN give 0, values beyond the type give its
// maximum.
inline DWORD DoubleToDword(double d) {
  if (!(d > 0.0)) return 0;
  if (d >= 4294967296.0) return 0xFFFFFFFFu;
  return static_cast<DWORD>(d);
}
inline ULONGLONG DoubleToUlonglong(double d) {
  if (!(d > 0.0)) return 0;
  if (d >= 18446744073709551616.0) return ~0ull;
  return static_cast<ULONGLONG>(d);
}
