#include "FileSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>

#include "platform/kernel_fileapi.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

constexpr ULONGLONG kEpochDifference = 116444736000000000ull;  // 1601 to 1970 in 100 ns
constexpr const char* kAttributeName = "user.vyn.attributes";

FILETIME FromTicks(ULONGLONG ticks) {
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

DWORD DecodeStored(const BYTE* bytes, ssize_t length) {
  if (length != 4) return 0;
  const DWORD value = bytes[0] | (DWORD{bytes[1]} << 8) | (DWORD{bytes[2]} << 16) | (DWORD{bytes[3]} << 24);
  return value & kStoredAttributes;
}

void EncodeStored(DWORD bits, BYTE bytes[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(bits >> (8 * i));
}

int Result(int rc) { return rc == 0 ? 0 : errno; }
// Removing an attribute that is absent, or that the file system cannot have, succeeds.
int RemovalResult(int rc) { return rc == 0 || errno == ENODATA || errno == ENOTSUP ? 0 : errno; }

bool Query(int dirfd, const char* path, int flags, DWORD stored, FileInfo& info) {
  struct statx stx;
  if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &stx) != 0) return false;
  info.mode = stx.stx_mode;
  info.size = stx.stx_size;
  info.inode = stx.stx_ino;
  info.device = (ULONGLONG{stx.stx_dev_major} << 32) | stx.stx_dev_minor;
  info.lastWriteTime = ToFileTime(stx.stx_mtime);
  info.lastAccessTime = ToFileTime(stx.stx_atime);
  info.creationTime = (stx.stx_mask & STATX_BTIME) ? ToFileTime(stx.stx_btime) : info.lastWriteTime;
  DWORD attributes = stored;
  if (S_ISDIR(stx.stx_mode)) {
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
    info.size = 0;
  }
  if (IsReadOnlyMode(stx.stx_mode)) attributes |= FILE_ATTRIBUTE_READONLY;
  info.attributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  return true;
}

}  // namespace

FILETIME ToFileTime(const struct statx_timestamp& t) {
  const LONGLONG ticks = static_cast<LONGLONG>(t.tv_sec) * 10000000 + t.tv_nsec / 100;
  return FromTicks(static_cast<ULONGLONG>(ticks + static_cast<LONGLONG>(kEpochDifference)));
}

struct timespec ToTimespec(const FILETIME& ft) {
  const LONGLONG ticks =
      static_cast<LONGLONG>((ULONGLONG{ft.dwHighDateTime} << 32) | ft.dwLowDateTime) - static_cast<LONGLONG>(kEpochDifference);
  LONGLONG seconds = ticks / 10000000;
  LONGLONG rest = ticks % 10000000;
  if (rest < 0) {
    rest += 10000000;
    --seconds;
  }
  struct timespec ts;
  ts.tv_sec = static_cast<time_t>(seconds);
  ts.tv_nsec = static_cast<decltype(ts.tv_nsec)>(rest * 100);
  return ts;
}

bool MapPathArgument(LPCWSTR name, std::string& linuxPath) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  linuxPath = MapPath(WideView(name));
  if (linuxPath.empty()) {
    // An empty name names nothing; any other is refused for leaving the device root.
    SetLastError(*name ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

DWORD PathError(int err, const std::string& linuxPath) {
  if (err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  if (err != ENOENT) return vyn_ErrnoToWin32(err);
  const std::size_t slash = linuxPath.rfind('/');
  const std::string folder = slash == 0 ? "/" : linuxPath.substr(0, slash == std::string::npos ? 0 : slash);
  struct stat st;
  if (!folder.empty() && (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) return ERROR_PATH_NOT_FOUND;
  return ERROR_FILE_NOT_FOUND;
}

BOOL FailPath(const std::string& linuxPath) {
  SetLastError(PathError(errno, linuxPath));
  return FALSE;
}

BOOL FailErrno() {
  SetLastError(vyn_ErrnoToWin32(errno));
  return FALSE;
}

DWORD ReadStoredAttributes(const std::string& linuxPath) {
  BYTE bytes[4];
  return DecodeStored(bytes, getxattr(linuxPath.c_str(), kAttributeName, bytes, sizeof bytes));
}

int WriteStoredAttributes(const std::string& linuxPath, DWORD bits) {
  bits &= kStoredAttributes;
  if (!bits) return RemovalResult(removexattr(linuxPath.c_str(), kAttributeName));
  BYTE bytes[4];
  EncodeStored(bits, bytes);
  return Result(setxattr(linuxPath.c_str(), kAttributeName, bytes, sizeof bytes, 0));
}

int WriteStoredAttributes(int fd, DWORD bits) {
  bits &= kStoredAttributes;
  if (!bits) return RemovalResult(fremovexattr(fd, kAttributeName));
  BYTE bytes[4];
  EncodeStored(bits, bytes);
  return Result(fsetxattr(fd, kAttributeName, bytes, sizeof bytes, 0));
}

bool IsLink(const std::string& linuxPath) {
  struct stat st;
  return lstat(linuxPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool QueryPathInfo(const std::string& linuxPath, FileInfo& info) {
  if (!IsLink(linuxPath)) return Query(AT_FDCWD, linuxPath.c_str(), 0, ReadStoredAttributes(linuxPath), info);
  const DWORD stored = ReadStoredAttributes(linuxPath) | FILE_ATTRIBUTE_REPARSE_POINT;
  return Query(AT_FDCWD, linuxPath.c_str(), 0, stored, info) ||
         Query(AT_FDCWD, linuxPath.c_str(), AT_SYMLINK_NOFOLLOW, FILE_ATTRIBUTE_REPARSE_POINT, info);
}

bool QueryHandleInfo(int fd, FileInfo& info) {
  BYTE bytes[4];
  const DWORD stored = DecodeStored(bytes, fgetxattr(fd, kAttributeName, bytes, sizeof bytes));
  return Query(fd, "", AT_EMPTY_PATH, stored, info);
}

}  // namespace vyn
