// Test helpers: what a Serialize writes, as bytes, an archive that reads given bytes, and the
// check that a reading raises the archive exception.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/framework.h"

using Bytes = std::vector<BYTE>;

inline Bytes FileBytes(CFile& file) {
  Bytes bytes(static_cast<std::size_t>(file.GetLength()));
  const ULONGLONG position = file.GetPosition();
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Seek(static_cast<LONGLONG>(position), CFile::begin);
  return bytes;
}

namespace archive_bytes {

// Bytes laid out by hand, field by field, little-endian, as the archive writes them.
class Lay {
 public:
  Lay& b(BYTE v) {
    m_bytes.push_back(v);
    return *this;
  }
  Lay& w(WORD v) { return raw(&v, sizeof v); }
  Lay& dw(DWORD v) { return raw(&v, sizeof v); }
  Lay& f(float v) { return raw(&v, sizeof v); }
  Lay& d(double v) { return raw(&v, sizeof v); }
  // The archive's wide string form for texts below 255 units.
  Lay& s(const std::u16string& text) {
    b(0xFF).w(0xFFFE).b(static_cast<BYTE>(text.size()));
    for (char16_t c : text) w(static_cast<WORD>(c));
    return *this;
  }
  // A class met for the first time: new-class tag, schema, name.
  Lay& newClass(const std::string& name, WORD schema = 0) {
    w(0xFFFF).w(schema).w(static_cast<WORD>(name.size()));
    for (char c : name) b(static_cast<BYTE>(c));
    return *this;
  }
  Lay& bytes(const Bytes& more) {
    m_bytes.insert(m_bytes.end(), more.begin(), more.end());
    return *this;
  }
  // The bytes of a value in memory order (the machine is little-endian, as the archive).
  Lay& raw(const void* p, std::size_t n) {
    const auto* pBytes = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), pBytes, pBytes + n);
    return *this;
  }
  operator Bytes() const { return m_bytes; }
  const Bytes& get() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

}  // namespace archive_bytes

// Runs `write` on a storing archive and returns the bytes it produced.
inline Bytes Stored(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
  }
  return FileBytes(file);
}

// Runs `read` on a loading archive over the bytes.
inline void Loaded(Bytes bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Runs the reading and expects it to raise the archive exception.
inline void ExpectArchiveException(const std::function<void()>& read) {
  bool bRaised = false;
  try {
    read();
  } catch (CArchiveException* e) {
    bRaised = true;
    e->Delete();
  }
  EXPECT_TRUE(bRaised);
}
