// An open file behind a file handle, and the sharing rules between the open files of the
// process.
#pragma once

#include <string>
#include <memory>

#include "platform/handles.h"
#include "platform/types.h"

namespace vyn {

class FileObject : public KernelObject {
 public:
  FileObject(int fd, DWORD access, DWORD share, ULONGLONG device, ULONGLONG inode);
  ~FileObject() override;
  FileObject(const FileObject&) = delete;
  FileObject& operator=(const FileObject&) = delete;

  int fd() const { return m_fd; }
  bool CanRead() const;
  bool CanWrite() const;

  // Joins the files open on the same entry; false (and not joined) when the access or
  // sharing of this one conflicts with one of them.
  bool Register();

 private:
  friend bool ConflictsWith(const FileObject& a, const FileObject& b);
  friend bool IsOpenWithoutDeleteSharing(ULONGLONG device, ULONGLONG inode);

  int m_fd;
  DWORD m_access;
  DWORD m_share;
  ULONGLONG m_device;
  ULONGLONG m_inode;
  bool m_registered{false};
};

// True when a file of the process is open on the entry without FILE_SHARE_DELETE.
bool IsOpenWithoutDeleteSharing(ULONGLONG device, ULONGLONG inode);

// Opens linuxPath as CreateFile does. On success error holds ERROR_SUCCESS or
// ERROR_ALREADY_EXISTS (an existing file was opened by CREATE_ALWAYS/OPEN_ALWAYS); on failure
// the result is null and error holds the reason.
std::shared_ptr<FileObject> OpenFile(const std::string& linuxPath, DWORD access, DWORD share, DWORD disposition,
                                     DWORD flagsAndAttributes, DWORD& error);

}  // namespace vyn
