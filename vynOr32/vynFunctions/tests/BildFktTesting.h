// Helpers of the screen-function tests: stored records laid out by hand, field by field.
#pragma once

#include <string>
#include <utility>

#include "ArchiveBytes.h"
#include "platform/framework.h"

namespace bildfkt_test {

// Appends little-endian fields, wide texts in the framework's string form and class records.
class Layout {
 public:
  Layout& Byte(BYTE b) {
    m_bytes.push_back(b);
    return *this;
  }
  Layout& Word(WORD w) { return Byte(static_cast<BYTE>(w)).Byte(static_cast<BYTE>(w >> 8)); }
  Layout& Dword(DWORD dw) { return Word(static_cast<WORD>(dw)).Word(static_cast<WORD>(dw >> 16)); }
  // The wide marker, a byte length and the UTF-16 units.
  Layout& Text(const std::u16string& text) {
    Byte(0xFF).Word(0xFFFE).Byte(static_cast<BYTE>(text.size()));
    for (char16_t c : text) Word(static_cast<WORD>(c));
    return *this;
  }
  // A new class record, schema 0.
  Layout& NewClass(const std::string& name) {
    Word(0xFFFF).Word(0).Word(static_cast<WORD>(name.size()));
    for (char c : name) Byte(static_cast<BYTE>(c));
    return *this;
  }
  Layout& Null() { return Word(0); }
  // The two-word tag: version, sub-version; the 32-bit form has the version as a DWORD.
  Layout& Tag(WORD wVersion, WORD wSub) { return Word(wVersion).Word(wSub); }
  Layout& TagDW(WORD wVersion, WORD wSub) { return Dword(wVersion).Word(wSub); }
  // Bytes as they stand.
  Layout& Raw(std::initializer_list<BYTE> bytes) { return Append(Bytes(bytes)); }
  Layout& Append(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }

  const Bytes& bytes() const { return m_bytes; }
  operator Bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

}  // namespace bildfkt_test
