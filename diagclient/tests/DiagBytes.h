// Hand-laying helpers for the diagnosis tests' expected bytes.
#pragma once

#include <initializer_list>
#include <string>

#include "ArchiveBytes.h"

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A wide text of fewer than 255 ASCII characters in the archive's string form: 0xFF,
// 0xFFFE, the length byte, the UTF-16LE units.
inline Bytes W(const std::string& text) {
  Bytes out = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char c : text) out.insert(out.end(), {static_cast<BYTE>(c), 0});
  return out;
}

// The 8-bit name of a class.
inline Bytes Name(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Dw(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

inline const Bytes kSchemaWord = {1, 0};
