// What the file functions share: path arguments, error codes of failed calls, file times,
// and the attributes of an entry.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/types.h"

namespace vyn {

// FILETIME from Linux time and back.
FILETIME ToFileTime(const struct statx_timestamp& t);
struct timespec ToTimespec(const FILETIME& ft);

// The Linux path of a path argument; on failure sets the last error and returns false.
bool MapPathArgument(LPCWSTR name, std::string& linuxPath);

// The error code of a call on linuxPath that failed with err: a missing entry is
// ERROR_PATH_NOT_FOUND when its folder is missing too, else ERROR_FILE_NOT_FOUND.
DWORD PathError(int err, const std::string& linuxPath);
// Sets PathError(errno, linuxPath) as the last error; returns FALSE for the caller.
BOOL FailPath(const std::string& linuxPath);
// Sets vyn_ErrnoToWin32(errno) as the last error; returns FALSE for the caller.
BOOL FailErrno();

// Attribute bits kept in the extended attribute (HIDDEN, SYSTEM, ARCHIVE).
constexpr DWORD kStoredAttributes = 0x02u | 0x04u | 0x20u;
// The stored bits of an entry; 0 when it has none or the file system keeps none.
DWORD ReadStoredAttributes(const std::string& linuxPath);
// Stores the bits (removing the attribute for none); 0 or the errno of the failure.
int WriteStoredAttributes(const std::string& linuxPath, DWORD bits);
int WriteStoredAttributes(int fd, DWORD bits);

inline bool IsReadOnlyMode(mode_t mode) { return (mode & 0200) == 0; }

// What the platform reports about one entry.
struct FileInfo {
  DWORD attributes = 0;
  FILETIME creationTime{};
  FILETIME lastAccessTime{};
  FILETIME lastWriteTime{};
  ULONGLONG size = 0;
  ULONGLONG inode = 0;
  ULONGLONG device = 0;
  mode_t mode = 0;
};
// Whether the entry at linuxPath is a symbolic link.
bool IsLink(const std::string& linuxPath);
// The entry at linuxPath: a link as its target with FILE_ATTRIBUTE_REPARSE_POINT, or as
// itself when the target is missing; false with errno set on failure.
bool QueryPathInfo(const std::string& linuxPath, FileInfo& info);
// The open file fd; false with errno set on failure.
bool QueryHandleInfo(int fd, FileInfo& info);

}  // namespace vyn
