// Helpers shared by the picture readers and writers.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui_bitmap.h"
#include "platform/ui_picture.h"

namespace vyn {

// Reads little-endian fields at checked offsets; a read outside the data yields 0 and
// clears Ok().
class ByteReader {
 public:
  ByteReader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}
  // The length is compared with what remains after offset, not added to it, so huge values cannot
  // wrap: with 10 bytes, Has(8, 4) asks 4 <= 2 and fails.
  bool Has(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }
  uint32_t U16(size_t at) {
    if (!Has(at, 2)) return fail();
    return m_data[at] | (m_data[at + 1] << 8);
  }
  uint32_t U32(size_t at) {
    if (!Has(at, 4)) return fail();
    // The top byte is widened before the shift, as 0x80 << 24 does not fit an int.
    return m_data[at] | (m_data[at + 1] << 8) | (m_data[at + 2] << 16) | (static_cast<uint32_t>(m_data[at + 3]) << 24);
  }
  bool Ok() const { return m_ok; }

 private:
  uint32_t fail() {
    m_ok = false;
    return 0;
  }
  const BYTE* m_data;
  size_t m_size;
  // Stays false after the first bad read, so one Ok() after a run of reads covers them.
  bool m_ok = true;
};

class ByteWriter {
 public:
  void U8(uint32_t v) { m_bytes.push_back(static_cast<BYTE>(v)); }
  void U16(uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  std::vector<BYTE> Take() { return std::move(m_bytes); }

 private:
  std::vector<BYTE> m_bytes;
};

// 0xAARRGGBB with straight colour to premultiplied, and back.
inline uint32_t Premultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255) return p;
  // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  auto c = [&](int shift) { return ((((p >> shift) & 0xFF) * a + 127) / 255) << shift; };
  return (a << 24) | c(16) | c(8) | c(0);
}
inline uint32_t Unpremultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a ? p : 0;
  // Limited to 255 because a channel may exceed its alpha; 100 at alpha 128 comes back as 199, so
  // rounding can lose a step.
  auto c = [&](int shift) { return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
  return (a << 24) | c(16) | c(8) | c(0);
}

}  // namespace vyn
