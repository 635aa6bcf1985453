// Building a file piece in memory so that it reaches the file with one write, and reading
// exactly the bytes asked for. Shared by the archive file classes only.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/afx_string.h"
#include "platform/types.h"

namespace archiv_bytes {

class CPiece {
 public:
  CPiece& b(BYTE v) {
    m_bytes.push_back(v);
    return *this;
  }
  CPiece& w(WORD v) { return raw(&v, sizeof v); }
  CPiece& dw(DWORD v) { return raw(&v, sizeof v); }
  CPiece& qw(ULONGLONG v) { return raw(&v, sizeof v); }
  CPiece& d(double v) { return raw(&v, sizeof v); }
  CPiece& units(const char16_t* p, int nCount) {
    return raw(p, static_cast<std::size_t>(nCount) * sizeof(char16_t));
  }
  CPiece& raw(const void* p, std::size_t n) {
    const auto* pBytes = static_cast<const BYTE*>(p);
    m_bytes.insert(m_bytes.end(), pBytes, pBytes + n);
    return *this;
  }
  std::size_t size() const { return m_bytes.size(); }
  void WriteTo(CFile& file) const { file.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size())); }
  void WriteTo(CArchive& ar) const { ar.Write(m_bytes.data(), static_cast<UINT>(m_bytes.size())); }
  // Writes the piece over the start of the file (a file header); FALSE when the file fails.
  BOOL WriteAtStart(CFile& file) const {
    try {
      if (file.GetLength() != 0) file.SeekToBegin();
      WriteTo(file);
    } catch (CException* e) {
      e->Delete();
      return FALSE;
    }
    return TRUE;
  }

 private:
  std::vector<BYTE> m_bytes;
};

// True when the file delivered all n bytes.
inline bool ReadExact(CFile& file, void* p, UINT n) { return n == 0 || file.Read(p, n) == n; }

template <typename T>
bool ReadValue(CFile& file, T& value) {
  return ReadExact(file, &value, sizeof value);
}

// Bytes left between the file's position and its end.
inline ULONGLONG BytesLeft(const CFile& file) {
  const ULONGLONG nLength = file.GetLength();
  const ULONGLONG nPosition = file.GetPosition();
  return nPosition < nLength ? nLength - nPosition : 0;
}

// The bytes from the file's position to its end (at most 4 GB of them): those of a memory file
// in place, those of any other file copied into the vector. The file's position stays.
struct CBytes {
  const BYTE* pBegin = nullptr;
  const BYTE* pEnd = nullptr;
};
inline CBytes RestBytes(CFile& file, std::vector<BYTE>& copy) {
  const ULONGLONG nPosition = file.GetPosition();
  const UINT nLeft = static_cast<UINT>(std::min<ULONGLONG>(BytesLeft(file), 0xFFFFFFFFULL));
  CBytes bytes;
  if ((file.GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) != 0) {
    void* pStart = nullptr;
    const UINT nRead = file.GetBufferPtr(CFile::bufferRead, nLeft, &pStart);
    bytes.pBegin = static_cast<const BYTE*>(pStart);
    bytes.pEnd = bytes.pBegin + (bytes.pBegin != nullptr ? nRead : 0);
  } else {
    copy.resize(nLeft);
    const UINT nRead = nLeft != 0 ? file.Read(copy.data(), nLeft) : 0;
    bytes.pBegin = copy.data();
    bytes.pEnd = bytes.pBegin + nRead;
  }
  file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
  return bytes;
}

// Reads n UTF-16 units into a text; false on a short read, checked before anything is
// allocated for them.
inline bool ReadUnits(CFile& file, CString& text, UINT nUnits) {
  if (2ULL * nUnits > BytesLeft(file)) return false;
  std::vector<char16_t> units(nUnits);
  if (!ReadExact(file, units.data(), nUnits * 2)) return false;
  text = CString(units.data(), static_cast<int>(nUnits));
  return true;
}

}  // namespace archiv_bytes
