// Doubles as the math driver and the bit formulas use them: truncation to unsigned integers
// that saturates instead of overflowing, and comparisons with a tolerance relative to the
// second operand.
#pragma once

#include <cfloat>
#include <cmath>

#include "platform/types.h"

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

// The tolerance of a comparison with b: DBL_EPSILON times max(1, |b|).
inline double DblTolerance(double b) { return DBL_EPSILON * (std::fabs(b) > 1.0 ? std::fabs(b) : 1.0); }

// b - t <= a <= b + t. A NaN makes this and the comparisons below false.
inline bool IsDblEqual(double a, double b) {
  const double t = DblTolerance(b);
  return b - t <= a && a <= b + t;
}
inline bool IsDblLess(double a, double b) { return a < b - DblTolerance(b); }
inline bool IsDblGreater(double a, double b) { return a > b + DblTolerance(b); }
inline bool IsDblLessEqual(double a, double b) { return IsDblEqual(a, b) || IsDblLess(a, b); }
inline bool IsDblGreaterEqual(double a, double b) { return IsDblEqual(a, b) || IsDblGreater(a, b); }
