/*
 * Opens, deletes and renames files, trying again while a sharing violation blocks them. The
 * constructor and Open first choose the share mode from the access mode. Remove and Rename go
 * through Retried, which throws on failure, whereas Open returns FALSE and fills the caller's
 * exception.
 */
#include "qvtools/QV_File.h"

#include "platform/kernel_fileapi.h"
#include "platform/kernel_threads.h"

namespace {

// Replaces whatever share mode the caller asked for: readers let others in, writers keep the file
// to themselves.
UINT WithShareMode(UINT nOpenFlags) {
  constexpr UINT kShareBits = 0x70;
  switch (nOpenFlags & 3) {
    case CFile::modeRead:
      return (nOpenFlags & ~kShareBits) | CFile::shareDenyNone;
    case CFile::modeWrite:
    case CFile::modeReadWrite:
      return (nOpenFlags & ~kShareBits) | CFile::shareExclusive;
    default:
      return nOpenFlags;
  }
}

// Runs the operation until it succeeds, retrying while it fails with a sharing violation.
template <class Operation>
void Retried(const Operation& operation) {
  DWORD error = 0;
  for (int attempt = 0; attempt < QV_CFile::kAttempts; ++attempt) {
    if (operation()) return;
    error = GetLastError();
    if (error != ERROR_SHARING_VIOLATION) break;
    if (attempt + 1 < QV_CFile::kAttempts) Sleep(QV_CFile::kRetryMilliseconds);
  }
  // A zero error code becomes a general failure, so that the exception never reports success.
  CFileException::ThrowOsError(static_cast<LONG>(error ? error : ERROR_GEN_FAILURE));
}

}  // namespace

QV_CFile::QV_CFile(LPCTSTR lpszFileName, UINT nOpenFlags) {
  CFileException error;
  if (!Open(lpszFileName, nOpenFlags, &error))
    throw new CFileException(error.m_cause, error.m_lOsError, lpszFileName);
}

BOOL QV_CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  const UINT flags = WithShareMode(nOpenFlags);
  CFileException local;
  // The retry test below reads m_cause, so a null pError needs a local object.
  if (!pError) pError = &local;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (CFile::Open(lpszFileName, flags, pError)) return TRUE;
    if (pError->m_cause != CFileException::sharingViolation) return FALSE;
    if (attempt + 1 < kAttempts) Sleep(kRetryMilliseconds);
  }
  return FALSE;
}

void QV_CFile::Remove(LPCTSTR lpszFileName) {
  Retried([lpszFileName] { return ::DeleteFileW(lpszFileName) != FALSE; });
}

void QV_CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  Retried([lpszOldName, lpszNewName] { return ::MoveFileW(lpszOldName, lpszNewName) != FALSE; });
}
