// A binary file that waits instead of failing while another holder keeps the file: opening,
// deleting and renaming are retried every 100 ms for about 100 seconds on a sharing violation.
#pragma once

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/types.h"

class QV_CFile : public CFile {
 public:
  QV_CFile() = default;
  explicit QV_CFile(HANDLE hFile) : CFile(hFile) {}
  // Opens at once with Open; throws CFileException when that fails.
  QV_CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
  ~QV_CFile() override = default;

  // Readers share the file with everyone (deny none); writers hold it exclusively; the
  // caller's share bits are replaced. Retries while the file is held by another.
  BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

  // Delete and rename (move), retried while the file is held; throw CFileException (without
  // a file name) for any other failure or when the file stays held.
  static void Remove(LPCTSTR lpszFileName);
  static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);

  // Failed attempts after which a held file is given up, and the pause between attempts.
  static constexpr int kAttempts = 1001;
  static constexpr DWORD kRetryMilliseconds = 100;
};
