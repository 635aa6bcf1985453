// One bit of a 64-bit flag word (a 64-bit status, a status mask): bit n has the weight 2^n.
// Bit numbers from 64 on name no bit: the test answers 0 and the word stays as it is.
#pragma once

#include "platform/types.h"

inline int TestBit64(ULONGLONG value, UINT nBit) { return nBit < 64 ? static_cast<int>((value >> nBit) & 1u) : 0; }

inline ULONGLONG SetBit64(ULONGLONG& value, UINT nBit) {
  if (nBit < 64) value |= ULONGLONG{1} << nBit;
  return value;
}

inline ULONGLONG ClearBit64(ULONGLONG& value, UINT nBit) {
  if (nBit < 64) value &= ~(ULONGLONG{1} << nBit);
  return value;
}
