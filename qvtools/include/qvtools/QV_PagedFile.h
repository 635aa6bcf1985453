// A file of fixed-size pages behind an allocation bitmap. A block of data of any length is
// stored as a chain of pages and named by the number of its first page.
//
// Layout: bytes 0..767 hold the bitmap (bit p % 32 of little-endian word p / 32 is page p);
// page p lies at 768 + p * page size and starts with the next page's number and the count of
// data bytes in this page (32-bit little-endian each), then the data. A next page of 0 ends a
// chain, so page 0 is never handed out and a first page of 0 means failure.
#pragma once

#include <memory>

#include "platform/afx_file.h"
#include "platform/types.h"

class QV_CPagedFile : public CFile {
 public:
  static constexpr DWORD kDefaultPageSize = 512;
  static constexpr DWORD kBitmapLength = 768;
  static constexpr DWORD kPageCount = kBitmapLength * 8;
  static constexpr DWORD kPageHeader = 8;

  QV_CPagedFile();
  // Opens with Open (the stored bitmap is read); throws CFileException when that fails.
  QV_CPagedFile(LPCTSTR lpszFileName, UINT nOpenFlags, DWORD dwPageSize = kDefaultPageSize);
  // Writes the bitmap back when the file is still open.
  ~QV_CPagedFile() override;

  // Opens the file and reads its bitmap; a new or short file starts with its pages free.
  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
  // Writes the bitmap back to the start of the file, then closes it.
  void Close() override;

  // Stores the data as a chain of pages; the first page's number, 0 on failure.
  DWORD WritePage(const void* pData, DWORD dwLength);
  // Copies the chain's data bytes one after another into the buffer, which must hold them all.
  // FALSE for a damaged chain or a failing read.
  BOOL ReadPage(void* pBuffer, DWORD dwFirstPage);

  BOOL IsPageFree(DWORD dwPage) const;
  void SetPageUsed(DWORD dwPage);
  void SetPageFree(DWORD dwPage);
  DWORD GetPageSize() const { return m_dwPageSize; }

 protected:
  void SetPagesUsed(const DWORD* pPages, DWORD dwCount);
  void SetPagesFree(const DWORD* pPages, DWORD dwCount);
  // The lowest free page from 1 on, 0 when every page is used.
  DWORD GetFreePage() const;

 private:
  void WriteBitmap();
  ULONGLONG PageOffset(DWORD dwPage) const { return kBitmapLength + static_cast<ULONGLONG>(dwPage) * m_dwPageSize; }

  std::unique_ptr<DWORD[]> m_pBitmap;
  DWORD m_dwPageSize = kDefaultPageSize;
  DWORD m_dwBitmapLength = kBitmapLength;
};
