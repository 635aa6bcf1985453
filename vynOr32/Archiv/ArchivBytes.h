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

struct CBytes {
  const BYTE* pBegin = nullptr;
  const BYTE* pEnd = nullptr;
};

// The bytes from the file's position to its end (at most 4 GB of them), a piece at a time: a
// memory file's in one piece in place, any other file's read a piece at a time into a buffer,
// so that a large file's bytes are worked off while they are in the cache. Reading moves the
// file's position.
class CPieces {
 public:
  static constexpr UINT kPieceBytes = 256 * 1024;

  explicit CPieces(CFile& file)
      : m_rFile(file), m_nLeft(static_cast<UINT>(std::min<ULONGLONG>(BytesLeft(file), 0xFFFFFFFFULL))) {}

  CBytes First() {
    if ((m_rFile.GetBufferPtr(CFile::bufferCheck) & CFile::bufferDirect) == 0) return Next(m_piece.pEnd);
    void* pStart = nullptr;
    const UINT nRead = m_rFile.GetBufferPtr(CFile::bufferRead, m_nLeft, &pStart);
    m_piece.pBegin = static_cast<const BYTE*>(pStart);
    m_piece.pEnd = m_piece.pBegin + (m_piece.pBegin != nullptr ? nRead : 0);
    m_nLeft = 0;
    return m_piece;
  }
  // The bytes of the last piece from pUnread on (fewer than a piece), then the file's next.
  CBytes Next(const BYTE* pUnread) {
    const auto nKept = static_cast<UINT>(m_piece.pEnd - pUnread);
    m_nOffset += static_cast<ULONGLONG>(pUnread - m_piece.pBegin);
    if (m_buffer.empty()) m_buffer.resize(kPieceBytes);
    std::copy(pUnread, m_piece.pEnd, m_buffer.data());
    const UINT nWanted = std::min(kPieceBytes - nKept, m_nLeft);
    const UINT nRead = nWanted != 0 ? m_rFile.Read(m_buffer.data() + nKept, nWanted) : 0;
    // A file that ends early has no more.
    m_nLeft = nRead == nWanted ? m_nLeft - nRead : 0;
    m_piece.pBegin = m_buffer.data();
    m_piece.pEnd = m_piece.pBegin + nKept + nRead;
    return m_piece;
  }
  BOOL AtEnd() const { return m_nLeft == 0; }
  // How far p in the last piece lies behind the first byte.
  ULONGLONG Offset(const BYTE* p) const { return m_nOffset + static_cast<ULONGLONG>(p - m_piece.pBegin); }

 private:
  CFile& m_rFile;
  UINT m_nLeft;
  ULONGLONG m_nOffset = 0;  // of the last piece's first byte
  CBytes m_piece;
  std::vector<BYTE> m_buffer;
};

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
