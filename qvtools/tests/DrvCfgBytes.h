// Test helpers: lays out expected little-endian bytes by hand, field by field.
#pragma once

#include <initializer_list>
#include <string_view>

#include <gtest/gtest.h>

#include "ArchiveBytes.h"

// Builds expected bytes and runs driver configurations through memory files, so that a test can
// compare the two. Calls on a layout append to one vector and return the layout, so their order is
// the byte order.
class ByteLayout {
 public:
  ByteLayout& U8(unsigned v) { return Put(v, 1); }
  ByteLayout& U16(unsigned v) { return Put(v, 2); }
  ByteLayout& U32(unsigned long long v) { return Put(v, 4); }
  // The archive's wide text form for texts shorter than 255 units: FF FE FF, length, units.
  ByteLayout& WStr(std::u16string_view text) {
    // The word 0xFFFE goes out as FE FF. "AB" gives FF FE FF 02 41 00 42 00.
    U8(0xFF).U16(0xFFFE).U8(static_cast<unsigned>(text.size()));
    for (char16_t c : text) U16(c);
    return *this;
  }
  ByteLayout& Zeros(std::size_t n) {
    m_bytes.insert(m_bytes.end(), n, 0);
    return *this;
  }
  ByteLayout& Raw(std::initializer_list<BYTE> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
  }
  ByteLayout& Append(const Bytes& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  const Bytes& Get() const { return m_bytes; }
  operator Bytes() const { return m_bytes; }

 private:
  ByteLayout& Put(unsigned long long v, int n) {
    // Low byte first: 1000 (0x3E8) in four bytes gives E8 03 00 00. Bits above n bytes are
    // dropped.
    for (int i = 0; i < n; ++i) m_bytes.push_back(static_cast<BYTE>(v >> (8 * i)));
    return *this;
  }
  Bytes m_bytes;
};

#include "qvtools/DrvCfg.h"

// A default configuration record's stored body, schema byte first.
inline Bytes DefaultCfgBody(bool bRemanent, DWORD dwNetAddress = 0) {
  ByteLayout b;
  b.U8(1).U32(1000).WStr(u"").U32(0).Zeros(28).WStr(u"").U16(30).U32(dwNetAddress).U16(10).U16(60);
  b.U8(1).U8(0).U32(1000).U32(500).U32(300).U32(100);
  b.Raw({1, 0, 0, 0, 0, 0});
  // A remanent record's body is one byte longer.
  if (bRemanent) b.U8(0);
  return b;
}

// A failed Store marks the test as failed but does not stop it.
inline Bytes StoredCfg(CDrvCfg& cfg, DWORD dwDate) {
  QV_CMemFile file;
  EXPECT_TRUE(CDrvCfg::Store(file, cfg, dwDate));
  return FileBytes(file);
}

// Returns Load's result unchecked, so a test can also expect a refusal.
inline bool LoadBytes(const Bytes& bytes, CDrvCfg& cfg) {
  QV_CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  // Writing leaves the position at the end; Load has to start at the first byte.
  file.SeekToBegin();
  return CDrvCfg::Load(file, cfg);
}
