// A record's fixed fields stored in place in the archive's buffer, in the form CArchive
// writes them (little-endian, exact widths): a record of many small fields asks the archive
// for room once instead of once per field. Commit hands the fields written to the archive;
// without it (an exception on the way) they are not written.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/types.h"

template <std::size_t N>
class QV_CRecordWriter {
 public:
  explicit QV_CRecordWriter(CArchive& ar) : m_ar(ar), m_pBytes(ar.ReserveBuffered(N)) {}
  QV_CRecordWriter(const QV_CRecordWriter&) = delete;
  QV_CRecordWriter& operator=(const QV_CRecordWriter&) = delete;

  QV_CRecordWriter& operator<<(BYTE by) { return Put(by); }
  QV_CRecordWriter& operator<<(WORD w) { return Put(w); }
  QV_CRecordWriter& operator<<(DWORD dw) { return Put(dw); }
  QV_CRecordWriter& operator<<(ULONGLONG dwdw) { return Put(dwdw); }
  QV_CRecordWriter& operator<<(double d) {
    ULONGLONG bits;
    std::memcpy(&bits, &d, sizeof bits);
    return Put(bits);
  }

  void Commit() { m_ar.CommitBuffered(static_cast<UINT>(m_nUsed)); }

 private:
  template <class T>
  QV_CRecordWriter& Put(T value) {
    static_assert(sizeof(T) <= N, "the record's room is too small");
    if (m_nUsed + sizeof(T) > N) AfxThrowArchiveException(CArchiveException::genericException);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(m_pBytes + m_nUsed, &value, sizeof(T));
    } else {
      for (std::size_t i = 0; i < sizeof(T); ++i) m_pBytes[m_nUsed + i] = static_cast<BYTE>(value >> (8 * i));
    }
    m_nUsed += sizeof(T);
    return *this;
  }

  CArchive& m_ar;
  BYTE* m_pBytes;
  std::size_t m_nUsed = 0;
};
