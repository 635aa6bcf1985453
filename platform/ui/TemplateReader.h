// Reading a resource template field by field, little-endian, never beyond its size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

namespace vyn {

class TemplateReader {
 public:
  TemplateReader(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

  bool Byte(BYTE* v) {
    if (m_pos + 1 > m_size) return false;
    *v = m_data[m_pos++];
    return true;
  }
  bool Word(WORD* v) {
    if (m_pos + 2 > m_size) return false;
    *v = static_cast<WORD>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return true;
  }
  bool Short(short* v) {
    WORD w;
    if (!Word(&w)) return false;
    *v = static_cast<short>(w);
    return true;
  }
  bool Dword(DWORD* v) {
    WORD lo, hi;
    if (!Word(&lo) || !Word(&hi)) return false;
    *v = static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16);
    return true;
  }
  // A zero-terminated UTF-16 text.
  bool Text(std::u16string* text) {
    text->clear();
    for (WORD unit;;) {
      if (!Word(&unit)) return false;
      if (!unit) return true;
      text->push_back(static_cast<char16_t>(unit));
    }
  }
  bool Bytes(std::size_t count, std::vector<BYTE>* out) {
    if (count > m_size - m_pos) return false;
    out->insert(out->end(), m_data + m_pos, m_data + m_pos + count);
    m_pos += count;
    return true;
  }
  // Items of the templates start on a DWORD boundary.
  bool AlignDword() { return Seek((m_pos + 3) & ~static_cast<std::size_t>(3)); }
  bool Seek(std::size_t pos) {
    if (pos > m_size) return false;
    m_pos = pos;
    return true;
  }
  std::size_t Position() const { return m_pos; }

 private:
  const BYTE* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

}  // namespace vyn
