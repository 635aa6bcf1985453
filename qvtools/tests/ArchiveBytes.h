// Test helpers: what a Serialize writes, as bytes, an archive that reads given bytes, and the
// check that a reading raises the archive exception.
#pragma once

#include <gtest/gtest.h>

#include <functional>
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
