// Little-endian fields of the AMS/TCP frames.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/types.h"

namespace vyn::ads {

inline void PutU16(std::vector<BYTE>& out, USHORT value) {
  out.push_back(static_cast<BYTE>(value));
  out.push_back(static_cast<BYTE>(value >> 8));
}

inline void PutU32(std::vector<BYTE>& out, ULONG value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<BYTE>(value >> shift));
}

inline void PutBytes(std::vector<BYTE>& out, const void* data, size_t size) {
  const BYTE* bytes = static_cast<const BYTE*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

inline USHORT GetU16(const BYTE* p) { return static_cast<USHORT>(p[0] | (p[1] << 8)); }

inline ULONG GetU32(const BYTE* p) {
  return static_cast<ULONG>(p[0]) | (static_cast<ULONG>(p[1]) << 8) | (static_cast<ULONG>(p[2]) << 16) |
         (static_cast<ULONG>(p[3]) << 24);
}

inline ULONGLONG GetU64(const BYTE* p) { return GetU32(p) | (static_cast<ULONGLONG>(GetU32(p + 4)) << 32); }

}  // namespace vyn::ads
