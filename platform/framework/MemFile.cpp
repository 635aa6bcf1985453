// CMemFile: a file in memory.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "platform/afx_exception.h"
#include "platform/afx_file.h"

// Keeps a file's contents in one memory block that grows as data is written. The block is either
// the object's own or lent by a caller through Attach; m_bAutoDelete tells which, and a lent block
// is copied into an own one as soon as it must grow. The contents may begin m_nBufferOffset bytes
// into the block, after TakeOverRest has adopted the unread part of another file. Reading and
// writing share one position, which may lie beyond the end until a write fills the gap.
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() { FreeBuffer(); }

void CMemFile::FreeBuffer() {
  // Memory must be released from the start of its block, which Allocation gives, and not from
  // m_lpBuffer, which may point further in. A caller's buffer is just forgotten.
  if (m_lpBuffer && m_bAutoDelete) Free(Allocation());
  m_lpBuffer = nullptr;
  m_nBufferOffset = 0;
  m_nBufferSize = 0;
  m_nFileSize = 0;
  m_nPosition = 0;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  FreeBuffer();
  m_nGrowBytes = nGrowBytes;
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  // With no growth the buffer counts as existing contents; otherwise it is empty room to write
  // into. A buffer of 100 bytes gives a length of 100 with nGrowBytes 0, but a length of 0 with
  // nGrowBytes 64.
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* buffer = Allocation();
  // The bytes move to the allocation's start, which they may overlap.
  if (m_nBufferOffset != 0 && m_nFileSize != 0) std::memmove(buffer, m_lpBuffer, m_nFileSize);
  // With the pointer cleared, FreeBuffer resets the sizes and the position without releasing the
  // block, which now belongs to the caller.
  m_lpBuffer = nullptr;
  FreeBuffer();
  m_bAutoDelete = TRUE;
  return buffer;
}

BOOL CMemFile::TakeOverRest(CMemFile& source) {
  // The block will later be released by this object's Free, so both files must be of exactly the
  // same class, as a derived class may allocate differently.
  if (&source == this || typeid(source) != typeid(*this)) return FALSE;
  // Just a block that the source owns can change hands, and the position must not lie beyond its
  // contents, or the sizes below would wrap around.
  if (!source.m_lpBuffer || !source.m_bAutoDelete || source.m_nPosition > source.m_nFileSize) return FALSE;
  // The values are taken before FreeBuffer resets them. A source with 100 bytes in a buffer of
  // 128, read up to 30, passes on 70 bytes in a buffer of 98 at offset 30; nothing is copied.
  const SIZE_T nSkip = source.m_nPosition;
  BYTE* lpBuffer = source.m_lpBuffer + nSkip;
  const SIZE_T nOffset = source.m_nBufferOffset + nSkip;
  const SIZE_T nBufferSize = source.m_nBufferSize - nSkip;
  const SIZE_T nFileSize = source.m_nFileSize - nSkip;
  // Clearing the pointer keeps the source from freeing the block that moves to this file.
  source.m_lpBuffer = nullptr;
  source.FreeBuffer();
  FreeBuffer();
  m_lpBuffer = lpBuffer;
  m_nBufferOffset = nOffset;
  m_nBufferSize = nBufferSize;
  m_nFileSize = nFileSize;
  m_bAutoDelete = TRUE;
  return TRUE;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }

BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) {
  // memmove allows source and target to overlap.
  return static_cast<BYTE*>(std::memmove(lpMemTarget, lpMemSource, nBytes));
}

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  // A file attached with no growth has a fixed size, so a write past its buffer throws.
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to whole steps. From 1024 bytes with steps of 1024, a length of 2500 needs two steps
  // and gives 3072.
  const SIZE_T steps = (dwNewLen - m_nBufferSize + m_nGrowBytes - 1) / m_nGrowBytes;
  // This and the test after the next line keep the new size, and the block with its offset, from
  // wrapping around to a small number.
  if (steps > (std::numeric_limits<SIZE_T>::max() - m_nBufferSize) / m_nGrowBytes) AfxThrowMemoryException();
  const SIZE_T newSize = m_nBufferSize + steps * m_nGrowBytes;
  if (newSize > std::numeric_limits<SIZE_T>::max() - m_nBufferOffset) AfxThrowMemoryException();

  BYTE* buffer;
  if (m_lpBuffer && m_bAutoDelete) {
    // A buffer inside its allocation keeps its place there.
    buffer = Realloc(Allocation(), m_nBufferOffset + newSize);
    if (buffer) buffer += m_nBufferOffset;
  } else {
    // The first buffer of our own; a caller's buffer is copied, never reallocated or freed.
    buffer = Alloc(newSize);
    if (buffer && m_lpBuffer) Memcpy(buffer, m_lpBuffer, m_nFileSize);
    if (buffer) m_nBufferOffset = 0;
  }
  // The buffer pointer, size and ownership are still the old ones here, so a failed allocation
  // leaves the file usable as it was.
  if (!buffer) AfxThrowMemoryException();
  m_lpBuffer = buffer;
  m_nBufferSize = newSize;
  m_bAutoDelete = TRUE;
}

void CMemFile::Extend(SIZE_T nNewSize) {
  if (nNewSize > m_nBufferSize) GrowFile(nNewSize);
  // New bytes must be cleared even inside the existing buffer, since it may hold leftovers from
  // before the file was shortened.
  if (nNewSize > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, nNewSize - m_nFileSize);
  m_nFileSize = nNewSize;
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base;
  switch (nFrom) {
    case begin:
      base = 0;
      break;
    case current:
      base = static_cast<LONGLONG>(m_nPosition);
      break;
    case end:
      base = static_cast<LONGLONG>(m_nFileSize);
      break;
    default:
      AfxThrowInvalidArgException();
  }
  // Rejects positions before the start and sums beyond LONGLONG, testing the latter by subtraction
  // so that the test cannot overflow. A position past the end is allowed.
  if ((lOff < 0 && base + lOff < 0) || (lOff > 0 && base > std::numeric_limits<LONGLONG>::max() - lOff))
    AfxThrowFileException(CFileException::badSeek, ERROR_SEEK);
  m_nPosition = static_cast<SIZE_T>(base + lOff);
  return m_nPosition;
}

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > std::numeric_limits<SIZE_T>::max()) AfxThrowMemoryException();
  if (dwNewLen > m_nFileSize) {
    Extend(static_cast<SIZE_T>(dwNewLen));
  } else {
    // Shortening keeps the buffer, so growing again up to its size needs no allocation.
    m_nFileSize = static_cast<SIZE_T>(dwNewLen);
  }
  if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  const SIZE_T n = std::min<SIZE_T>(nCount, m_nFileSize - m_nPosition);
  Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  // Checked before the sum is formed, which would otherwise wrap around and seem to fit the
  // buffer.
  if (m_nPosition > std::numeric_limits<SIZE_T>::max() - nCount) AfxThrowMemoryException();
  const SIZE_T end = m_nPosition + nCount;
  if (end > m_nBufferSize) GrowFile(end);
  // A write beyond the end fills the gap with zeros, as a file system does.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
  m_nPosition = end;
  if (end > m_nFileSize) m_nFileSize = end;
}

void CMemFile::Flush() {}

void CMemFile::Close() { FreeBuffer(); }

void CMemFile::Abort() { FreeBuffer(); }

UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
  switch (nCommand) {
    case bufferCheck:
      return bufferDirect;
    case bufferCommit:
      // The caller wrote nCount bytes at the position into the buffer handed out for writing.
      m_nPosition = std::min(m_nPosition + nCount, m_nBufferSize);
      m_nFileSize = std::max(m_nFileSize, m_nPosition);
      return 0;
    case bufferWrite: {
      if (m_nPosition + nCount > m_nBufferSize) GrowFile(m_nPosition + nCount);
      // The gap up to the position is zeroed here, because the caller will fill just the bytes
      // from the position on.
      if (m_nPosition > m_nFileSize) Extend(m_nPosition);
      const SIZE_T n = std::min<SIZE_T>(nCount, m_nBufferSize - m_nPosition);
      if (ppBufStart) *ppBufStart = m_lpBuffer + m_nPosition;
      if (ppBufMax) *ppBufMax = m_lpBuffer + m_nPosition + n;
      return static_cast<UINT>(n);
    }
    case bufferRead: {
      // Hands out up to nCount bytes at the position ((UINT)-1: all that is left) and moves past them.
      const SIZE_T left = m_nPosition < m_nFileSize ? m_nFileSize - m_nPosition : 0;
      const SIZE_T n = std::min<SIZE_T>(nCount, left);
      // Before the first write there is no buffer, so both pointers come out null; at or past the
      // end they mark an empty range.
      BYTE* start = m_lpBuffer ? m_lpBuffer + std::min(m_nPosition, m_nFileSize) : nullptr;
      if (ppBufStart) *ppBufStart = start;
      if (ppBufMax) *ppBufMax = start ? start + n : nullptr;
      m_nPosition += n;
      return static_cast<UINT>(n);
    }
    default:
      return 0;
  }
}
