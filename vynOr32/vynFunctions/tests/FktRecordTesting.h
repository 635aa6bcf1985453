// Helpers of the tests of the functions' parameter records: bytes laid out by hand (numbers,
// wide texts), and a fixture that stores and loads an object with a serialization context of
// its project.
#pragma once

#include <cstring>
#include <string>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"

namespace fkt_test {

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline Bytes Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }
inline Bytes Double(double d) {
  Bytes bytes(8);
  std::memcpy(bytes.data(), &d, 8);
  return bytes;
}
inline Bytes Wide(const std::u16string& text) {
  Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char16_t ch : text) bytes = bytes + Bytes{BYTE(ch), BYTE(ch >> 8)};
  return bytes;
}

class RecordTest : public dynele_test::LinkTest {
 public:
  Bytes StoredFor(CObject& object, WORD wVersion = 6500) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, wVersion);
      object.Serialize(ar);
    });
  }
  void LoadFor(const Bytes& bytes, CObject& object, WORD wVersion = 6500) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), projekt_test::kGuidA, wVersion);
      object.Serialize(ar);
    });
  }
};

}  // namespace fkt_test
