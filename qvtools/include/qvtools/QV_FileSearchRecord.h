// A wildcard directory search that keeps the current match, a list of file-status records
// that frees them, and the current-directory placeholder of a system that has none.
#pragma once

#include "platform/afx_list.h"
#include "platform/afx_file.h"
#include "platform/kernel_fileapi.h"
#include "platform/types.h"

class CFileSpec {
 public:
  CFileSpec();
  // A copy takes the current match but no search: one search handle has one owner, which
  // closes it.
  CFileSpec(const CFileSpec& other);
  CFileSpec& operator=(const CFileSpec& other);
  virtual ~CFileSpec();

  // Closes an earlier search and starts one; TRUE when something matched.
  virtual BOOL First(LPCWSTR pattern);
  // TRUE when a next match was found; FALSE without a valid search.
  BOOL Next();

  CString GetFileName() const { return CString(m_FindData.cFileName); }
  ULONGLONG GetFileSize() const {
    return static_cast<ULONGLONG>(m_FindData.nFileSizeHigh) << 32 | m_FindData.nFileSizeLow;
  }
  DWORD GetFileAttributes() const { return m_FindData.dwFileAttributes; }

 private:
  void Close();

  HANDLE m_hSearch = nullptr;
  WIN32_FIND_DATAW m_FindData;
};

// Elements are CFileStatus records allocated with operator new; the list frees them.
class CLstFileStatus : public CPtrList {
 public:
  explicit CLstFileStatus(INT_PTR nBlockSize = 10) : CPtrList(nBlockSize) {}
  CLstFileStatus(const CLstFileStatus&) = delete;
  CLstFileStatus& operator=(const CLstFileStatus&) = delete;
  ~CLstFileStatus() override { DeleteAll(); }

  void DeleteAll();
};

extern "C" {
// The device has no current directory: the buffer is left as it is.
void dos_fileGetcwd(LPWSTR buffer);
}
