// Operations on entries by name: attributes, copy, move, delete, folders, free space, the
// temporary folder.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "FileObject.h"
#include "FileSupport.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace {

BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The mapped path with its last component spelt as the caller gave it, so that a rename
// that only changes the case of a name reaches its new spelling.
std::string WithGivenLastName(const std::string& mapped, std::u16string_view given) {
  std::size_t start = given.size();
  while (start > 0 && !IsSeparator(given[start - 1])) --start;
  const std::u16string_view name = given.substr(start);
  const std::size_t slash = mapped.rfind('/');
  if (name.empty() || name == u"." || name == u".." || slash == std::string::npos) return mapped;
  return mapped.substr(0, slash + 1) + vyn::Utf16ToUtf8(name);
}

bool EndsWithSeparator(LPCWSTR name) {
  const std::u16string_view view = vyn::WideView(name);
  return !view.empty() && IsSeparator(view.back());
}

// The entry a name argument names; a name with a final separator names only a folder.
bool QueryNamed(LPCWSTR name, const std::string& path, vyn::FileInfo& info) {
  if (!vyn::QueryPathInfo(path, info)) return vyn::FailPath(path);
  if (EndsWithSeparator(name) && !S_ISDIR(info.mode)) return Fail(ERROR_PATH_NOT_FOUND);
  return true;
}

// Whether two mapped paths are one name spelt in two ways (same folder, names equal but
// for case), as against two hard links of one file.
bool SameNameOtherCase(const std::string& a, const std::string& b) {
  const std::size_t slashA = a.rfind('/'), slashB = b.rfind('/');
  return a.compare(0, slashA, b, 0, slashB) == 0 &&
         _wcsicmp(vyn::Utf8ToUtf16(a.substr(slashA + 1)).c_str(), vyn::Utf8ToUtf16(b.substr(slashB + 1)).c_str()) == 0;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Copies contents, permission bits, stored attributes and times, as CopyFile does.
BOOL CopyPath(const std::string& from, const std::string& to, bool failIfExists) {
  DWORD error = ERROR_SUCCESS;
  auto source = vyn::OpenFile(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0, error);
  if (!source) return Fail(error);
  vyn::FileInfo info;
  if (!vyn::QueryHandleInfo(source->fd(), info)) return vyn::FailErrno();
  auto target = vyn::OpenFile(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS,
                              info.attributes & vyn::kStoredAttributes, error);
  if (!target) return Fail(error);
  const bool created = error == ERROR_SUCCESS;
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const ssize_t n = read(source->fd(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    if (!WriteAll(target->fd(), buffer.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  const struct timespec times[2] = {vyn::ToTimespec(info.lastAccessTime), vyn::ToTimespec(info.lastWriteTime)};
  ok = ok && futimens(target->fd(), times) == 0 && fchmod(target->fd(), info.mode & 07777) == 0;
  if (ok) return TRUE;
  const int err = errno;
  if (created) unlink(to.c_str());
  errno = err;
  return vyn::FailErrno();
}

// Refuses (with the last error set) to remove or rename a read-only file or one that is
// open without delete sharing.
bool MayRemove(const vyn::FileInfo& info, bool refuseReadOnly) {
  if (refuseReadOnly && !S_ISDIR(info.mode) && vyn::IsReadOnlyMode(info.mode)) return Fail(ERROR_ACCESS_DENIED);
  if (vyn::IsOpenWithoutDeleteSharing(info.device, info.inode)) return Fail(ERROR_SHARING_VIOLATION);
  return true;
}

}  // namespace

DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  std::string path;
  vyn::FileInfo info;
  if (!vyn::MapPathArgument(lpFileName, path) || !QueryNamed(lpFileName, path, info)) return INVALID_FILE_ATTRIBUTES;
  return info.attributes;
}

BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return Fail(ERROR_INVALID_PARAMETER);
  std::string path;
  vyn::FileInfo info;
  if (!vyn::MapPathArgument(lpFileName, path) || !QueryNamed(lpFileName, path, info)) return FALSE;
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
  data->dwFileAttributes = info.attributes;
  data->ftCreationTime = info.creationTime;
  data->ftLastAccessTime = info.lastAccessTime;
  data->ftLastWriteTime = info.lastWriteTime;
  data->nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(info.size);
  return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  std::string path;
  vyn::FileInfo info;
  if (!vyn::MapPathArgument(lpFileName, path)) return FALSE;
  if (!vyn::QueryPathInfo(path, info)) return vyn::FailPath(path);
  const bool readOnly = dwFileAttributes & FILE_ATTRIBUTE_READONLY;
  const mode_t mode = readOnly ? (info.mode & ~mode_t{0222}) : (info.mode | 0200);
  // Writing the extended attribute needs write permission: it goes while the file is writable.
  if (!readOnly && chmod(path.c_str(), mode & 07777) != 0) return vyn::FailErrno();
  if (const int err = vyn::WriteStoredAttributes(path, dwFileAttributes)) {
    return Fail(err == ENOTSUP ? ERROR_NOT_SUPPORTED : vyn_ErrnoToWin32(err));
  }
  if (readOnly && chmod(path.c_str(), mode & 07777) != 0) return vyn::FailErrno();
  return TRUE;
}

BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  if (!vyn::MapPathArgument(lpExistingFileName, from) || !vyn::MapPathArgument(lpNewFileName, to)) return FALSE;
  return CopyPath(from, to, bFailIfExists);
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  std::string from, to;
  if (!vyn::MapPathArgument(lpExistingFileName, from) || !vyn::MapPathArgument(lpNewFileName, to)) return FALSE;
  vyn::FileInfo info, existing;
  if (!vyn::QueryPathInfo(from, info)) return vyn::FailPath(from);
  if (!MayRemove(info, false)) return FALSE;
  if (vyn::QueryPathInfo(to, existing)) {
    const bool sameFile = existing.device == info.device && existing.inode == info.inode;
    if (!sameFile || !SameNameOtherCase(from, to)) return Fail(ERROR_ALREADY_EXISTS);
    to = WithGivenLastName(to, vyn::WideView(lpNewFileName));  // a new spelling of the same name
    return rename(from.c_str(), to.c_str()) == 0 || vyn::FailPath(to);
  }
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  if (errno == EINVAL && rename(from.c_str(), to.c_str()) == 0) return TRUE;  // no RENAME_NOREPLACE here
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno != EXDEV) return vyn::FailPath(to);
  // Another file system: files are copied and the original removed; folders cannot move.
  if (S_ISDIR(info.mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  if (!CopyPath(from, to, true)) return FALSE;
  return unlink(from.c_str()) == 0 || vyn::FailPath(from);
}

namespace {

BOOL MoveReplacing(const std::string& from, const std::string& to) {
  vyn::FileInfo info, existing;
  if (!vyn::QueryPathInfo(from, info)) return vyn::FailPath(from);
  if (!MayRemove(info, false)) return FALSE;
  if (vyn::QueryPathInfo(to, existing)) {
    if (S_ISDIR(existing.mode) || S_ISDIR(info.mode)) return Fail(ERROR_ACCESS_DENIED);
    if (!MayRemove(existing, true)) return FALSE;
  }
  if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
  if (errno != EXDEV) return vyn::FailPath(to);
  // Another file system: the file is copied over the old one and the original removed.
  if (S_ISDIR(info.mode)) return Fail(ERROR_NOT_SAME_DEVICE);
  if (!CopyPath(from, to, false)) return FALSE;
  return unlink(from.c_str()) == 0 || vyn::FailPath(from);
}

// Brings what a path names (a file or a folder) to the disk.
bool SyncPath(const std::string& path, int flags) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return vyn::FailPath(path);
  const bool synced = fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync
  close(fd);
  return synced || vyn::FailPath(path);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

BOOL MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  std::string from, to;
  if (!vyn::MapPathArgument(lpExistingFileName, from) || !vyn::MapPathArgument(lpNewFileName, to)) return FALSE;
  const bool writeThrough = (dwFlags & MOVEFILE_WRITE_THROUGH) != 0;
  vyn::FileInfo info;
  if (writeThrough && vyn::QueryPathInfo(from, info) && !S_ISDIR(info.mode) && !SyncPath(from, 0)) return FALSE;
  const BOOL moved = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0 ? MoveReplacing(from, to)
                                                                 : MoveFileW(lpExistingFileName, lpNewFileName);
  if (!moved || !writeThrough) return moved;
  // The new name is on the disk once its folder is; the old folder lost the name.
  if (!SyncPath(FolderOf(to), O_DIRECTORY)) return FALSE;
  return FolderOf(from) == FolderOf(to) || SyncPath(FolderOf(from), O_DIRECTORY) ? TRUE : FALSE;
}

BOOL DeleteFileW(LPCWSTR lpFileName) {
  std::string path;
  vyn::FileInfo info;
  if (!vyn::MapPathArgument(lpFileName, path)) return FALSE;
  if (!vyn::QueryPathInfo(path, info)) return vyn::FailPath(path);
  if (S_ISDIR(info.mode)) return Fail(ERROR_ACCESS_DENIED);
  if (!MayRemove(info, true)) return FALSE;
  return unlink(path.c_str()) == 0 || vyn::FailPath(path);
}

BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string path;
  if (!vyn::MapPathArgument(lpPathName, path)) return FALSE;
  if (mkdir(path.c_str(), 0777) == 0) return TRUE;
  if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
  if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
  return vyn::FailPath(path);
}

BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string path;
  vyn::FileInfo info;
  if (!vyn::MapPathArgument(lpPathName, path)) return FALSE;
  if (!vyn::QueryPathInfo(path, info)) return vyn::FailPath(path);
  if (vyn::IsLink(path)) {
    // A link to a folder, or to nothing, goes itself; what it points to stays.
    if (!S_ISDIR(info.mode) && !S_ISLNK(info.mode)) return Fail(ERROR_DIRECTORY);
    return unlink(path.c_str()) == 0 || vyn::FailPath(path);
  }
  if (!S_ISDIR(info.mode)) return Fail(ERROR_DIRECTORY);
  if (rmdir(path.c_str()) == 0) return TRUE;
  if (errno == ENOTEMPTY || errno == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
  return vyn::FailPath(path);
}

BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, ULARGE_INTEGER* lpFreeBytesAvailableToCaller,
                         ULARGE_INTEGER* lpTotalNumberOfBytes, ULARGE_INTEGER* lpTotalNumberOfFreeBytes) {
  std::string path = vyn::DeviceRoot();
  if (lpDirectoryName && !vyn::MapPathArgument(lpDirectoryName, path)) return FALSE;
  struct statvfs fs;
  if (statvfs(path.c_str(), &fs) != 0) return Fail(errno == ENOENT ? ERROR_PATH_NOT_FOUND : vyn_ErrnoToWin32(errno));
  const ULONGLONG unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
  if (lpFreeBytesAvailableToCaller) lpFreeBytesAvailableToCaller->QuadPart = ULONGLONG{fs.f_bavail} * unit;
  if (lpTotalNumberOfBytes) lpTotalNumberOfBytes->QuadPart = ULONGLONG{fs.f_blocks} * unit;
  if (lpTotalNumberOfFreeBytes) lpTotalNumberOfFreeBytes->QuadPart = ULONGLONG{fs.f_bfree} * unit;
  return TRUE;
}

DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  const char* env = std::getenv("TMPDIR");
  std::string folder = env && *env ? env : "/tmp";
  if (folder.back() != '/') folder += '/';
  const std::u16string text = vyn::Utf8ToUtf16(folder);
  if (!lpBuffer || nBufferLength <= text.size()) return static_cast<DWORD>(text.size() + 1);
  text.copy(lpBuffer, text.size());
  lpBuffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}
