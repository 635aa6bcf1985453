/*
 * Keeps byte records in fixed-size pages of a file, each record a chain of pages. A bitmap at the
 * start of the file has one bit per page, set when the page is used. Open loads it, WritePage
 * reserves pages, writes the chain and returns its first page number, and ReadPage follows the
 * chain from that number. The SetPage methods change memory only; WritePage and Close bring the
 * bitmap to the file. Nothing here locks.
 */
#include "qvtools/QV_PagedFile.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/afx_exception.h"

namespace {

constexpr DWORD kBitmapWords = QV_CPagedFile::kBitmapLength / 4;

void PutDword(BYTE* bytes, DWORD value) {
  // The lowest byte comes first on every machine: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetDword(const BYTE* bytes) {
  return static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16 |
         static_cast<DWORD>(bytes[3]) << 24;
}

}  // namespace

QV_CPagedFile::QV_CPagedFile() : m_pBitmap(new DWORD[kBitmapWords]()) {}

QV_CPagedFile::QV_CPagedFile(LPCTSTR lpszFileName, UINT nOpenFlags, DWORD dwPageSize)
    : m_pBitmap(new DWORD[kBitmapWords]()), m_dwPageSize(dwPageSize) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

QV_CPagedFile::~QV_CPagedFile() {
  if (m_hFile == hFileNull) return;
  // An exception leaving a destructor would end the program, so a failed Close is swallowed and
  // Abort drops the handle.
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
    Abort();
  }
}

BOOL QV_CPagedFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (!CFile::Open(lpszFileName, nOpenFlags, pError)) return FALSE;
  // The zeros matter for a new or short file: bytes that are not read count as free pages.
  BYTE bytes[kBitmapLength] = {};
  try {
    Read(bytes, kBitmapLength);
  } catch (CFileException* e) {
    // A file opened for writing only cannot be read: it starts with all pages free.
    e->Delete();
  }
  for (DWORD w = 0; w < kBitmapWords; ++w) m_pBitmap[w] = GetDword(&bytes[w * 4]);
  return TRUE;
}

void QV_CPagedFile::WriteBitmap() {
  BYTE bytes[kBitmapLength];
  for (DWORD w = 0; w < kBitmapWords; ++w) PutDword(&bytes[w * 4], m_pBitmap[w]);
  Seek(0, begin);
  Write(bytes, kBitmapLength);
}

void QV_CPagedFile::Close() {
  // The bitmap needs the open handle, so it is written before the base class closes the file.
  if (m_hFile != hFileNull) WriteBitmap();
  CFile::Close();
}

BOOL QV_CPagedFile::IsPageFree(DWORD dwPage) const {
  if (dwPage >= kPageCount) return FALSE;
  // Page 37 is bit 5 of word 1. A page beyond the bitmap counts as not free.
  return (m_pBitmap[dwPage / 32] & (1u << (dwPage % 32))) == 0;
}

void QV_CPagedFile::SetPageUsed(DWORD dwPage) {
  if (dwPage < kPageCount) m_pBitmap[dwPage / 32] |= 1u << (dwPage % 32);
}

void QV_CPagedFile::SetPageFree(DWORD dwPage) {
  if (dwPage < kPageCount) m_pBitmap[dwPage / 32] &= ~(1u << (dwPage % 32));
}

void QV_CPagedFile::SetPagesUsed(const DWORD* pPages, DWORD dwCount) {
  for (DWORD i = 0; i < dwCount; ++i) SetPageUsed(pPages[i]);
}

void QV_CPagedFile::SetPagesFree(const DWORD* pPages, DWORD dwCount) {
  for (DWORD i = 0; i < dwCount; ++i) SetPageFree(pPages[i]);
}

DWORD QV_CPagedFile::GetFreePage() const {
  for (DWORD w = 0; w < kBitmapWords; ++w) {
    DWORD used = m_pBitmap[w];
    if (w == 0) used |= 1u;  // page 0 ends chains and is never handed out
    // Finds the lowest free page: if word 2 is the first with a gap and holds 0x0000000F, the
    // result is 2 * 32 + 4 = 68.
    if (used != 0xFFFFFFFFu) return w * 32 + static_cast<DWORD>(std::countr_one(used));
  }
  return 0;
}

DWORD QV_CPagedFile::WritePage(const void* pData, DWORD dwLength) {
  if (m_dwPageSize <= kPageHeader || (dwLength && !pData)) return 0;
  const DWORD piece = m_dwPageSize - kPageHeader;
  // Rounds up: with 100 data bytes per page, 250 bytes take 3 pages. An empty record still takes
  // one, so that it has a page number.
  const DWORD count = std::max<DWORD>(1, (dwLength + piece - 1) / piece);
  std::vector<DWORD> pages;
  // All pages are reserved before the first write, because each header names the page after it.
  for (DWORD i = 0; i < count; ++i) {
    const DWORD page = GetFreePage();
    if (page == 0) {
      SetPagesFree(pages.data(), static_cast<DWORD>(pages.size()));
      return 0;
    }
    // Marking the page at once makes the next GetFreePage return another one.
    SetPageUsed(page);
    pages.push_back(page);
  }
  try {
    const BYTE* data = static_cast<const BYTE*>(pData);
    std::vector<BYTE> bytes(m_dwPageSize);
    for (DWORD i = 0; i < count; ++i) {
      const DWORD length = std::min(piece, dwLength - i * piece);
      PutDword(&bytes[0], i + 1 < count ? pages[i + 1] : 0);
      PutDword(&bytes[4], length);
      if (length) std::copy(data + i * piece, data + i * piece + length, bytes.begin() + kPageHeader);
      Seek(static_cast<LONGLONG>(PageOffset(pages[i])), begin);
      // The last page is written only as far as its data goes; ReadPage relies on the stored
      // length.
      Write(bytes.data(), kPageHeader + length);
    }
    // The bitmap follows the data, so a failed data write leaves the one in the file as it was.
    WriteBitmap();
  } catch (CException* e) {
    e->Delete();
    SetPagesFree(pages.data(), static_cast<DWORD>(pages.size()));
    return 0;
  }
  return pages.front();
}

// The buffer must hold the whole record, since no size is passed in. After FALSE it may be partly
// filled.
BOOL QV_CPagedFile::ReadPage(void* pBuffer, DWORD dwFirstPage) {
  if (!pBuffer || m_dwPageSize <= kPageHeader) return FALSE;
  BYTE* out = static_cast<BYTE*>(pBuffer);
  try {
    DWORD page = dwFirstPage;
    // A chain never visits more pages than the bitmap has; a longer one is a loop.
    for (DWORD visited = 0; visited < kPageCount; ++visited) {
      BYTE header[kPageHeader];
      Seek(static_cast<LONGLONG>(PageOffset(page)), begin);
      if (Read(header, kPageHeader) != kPageHeader) return FALSE;
      const DWORD next = GetDword(&header[0]);
      const DWORD length = GetDword(&header[4]);
      // A length larger than a page's data part or a page number beyond the bitmap means a damaged
      // chain.
      if (length > m_dwPageSize - kPageHeader || next >= kPageCount) return FALSE;
      if (length && Read(out, length) != length) return FALSE;
      out += length;
      if (next == 0) return TRUE;
      page = next;
    }
  } catch (CException* e) {
    e->Delete();
  }
  return FALSE;
}
