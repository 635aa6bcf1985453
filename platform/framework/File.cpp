// CFile on the kernel's file handles.
#include "platform/afx_exception.h"
#include "platform/afx_file.h"

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {
[[noreturn]] void ThrowNotOpen() { AfxThrowFileException(CFileException::invalidFile, ERROR_INVALID_HANDLE); }
}  // namespace

CFile::CFile() : m_hFile(hFileNull) {}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

ULONGLONG CFile::GetPosition() const { ThrowNotOpen(); }

ULONGLONG CFile::Seek(LONGLONG, UINT) { ThrowNotOpen(); }

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::GetLength() const { ThrowNotOpen(); }

void CFile::SetLength(ULONGLONG) { ThrowNotOpen(); }

UINT CFile::Read(void*, UINT nCount) {
  if (nCount == 0) return 0;
  ThrowNotOpen();
}

void CFile::Write(const void*, UINT nCount) {
  if (nCount == 0) return;
  ThrowNotOpen();
}

void CFile::Flush() {}

void CFile::Close() { m_hFile = hFileNull; }

void CFile::Abort() { m_hFile = hFileNull; }

UINT CFile::GetBufferPtr(UINT, UINT, void**, void**) { return 0; }
