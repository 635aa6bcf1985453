// Helpers of the archive file tests: the pieces of the archive files laid by hand.
#pragma once

#include <string>

#include "../../Variablen/tests/VariablenTesting.h"

namespace archiv_test {

using variablen_test::Lay;

// Wide units without a length.
inline Lay& Units(Lay& lay, const std::u16string& text) {
  for (char16_t c : text) lay.w(static_cast<WORD>(c));
  return lay;
}

// A name field: 15 units, zero-filled.
inline Lay& Name15(Lay& lay, const std::u16string& name) {
  Units(lay, name);
  for (std::size_t i = name.size(); i < 15; ++i) lay.w(0);
  return lay;
}

inline Lay& Zeros(Lay& lay, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) lay.b(0);
  return lay;
}

// A memory file holding the bytes, positioned at its start.
inline void Fill(CMemFile& file, const Bytes& bytes) {
  file.SetLength(0);
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
}

}  // namespace archiv_test
