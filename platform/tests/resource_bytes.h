// Little-endian byte layouts written field by field for the resource tests.
#pragma once

#include <string_view>
#include <vector>

#include "platform/types.h"

// Builds a byte image by appending fields; each call returns the object, so a layout reads as one
// chain. Wider values are split low byte first down to Byte.
class LaidBytes {
 public:
  LaidBytes& Byte(BYTE v) {
    m_bytes.push_back(v);
    return *this;
  }
  LaidBytes& Word(WORD v) { return Byte(static_cast<BYTE>(v)).Byte(static_cast<BYTE>(v >> 8)); }
  LaidBytes& Dword(DWORD v) { return Word(static_cast<WORD>(v)).Word(static_cast<WORD>(v >> 16)); }
  // UTF-16 units and a terminating zero.
  LaidBytes& Text(std::u16string_view text) {
    for (char16_t c : text) Word(c);
    return Word(0);
  }
  // The leading 0xFFFF tells a number from a text.
  LaidBytes& Ordinal(WORD v) { return Word(0xFFFF).Word(v); }
  // Pads to a multiple of four counted from the image's start: 70 bytes become 72.
  LaidBytes& Align() {
    while (m_bytes.size() % 4) Byte(0);
    return *this;
  }
  LaidBytes& Append(const LaidBytes& other) {
    m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
    return *this;
  }
  const std::vector<BYTE>& bytes() const { return m_bytes; }
  std::size_t size() const { return m_bytes.size(); }

 private:
  std::vector<BYTE> m_bytes;
};
