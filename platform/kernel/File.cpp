// CreateFile and the functions on file handles.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "../net/CommPort.h"
#include "FileObject.h"
#include "FileSupport.h"
#include "platform/kernel_fileapi.h"

namespace {

// The returned shared pointer keeps the file object alive until the calling function ends. A null
// result means ERROR_INVALID_HANDLE is already set, so callers just return their own failure
// value.
std::shared_ptr<vyn::FileObject> FileOf(HANDLE hFile) {
  auto file = vyn::LookupHandleAs<vyn::FileObject>(hFile);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Sets the error and yields FALSE in one expression; in the bool helpers the result converts to
// false.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The position a move leads to; false with the last error set when it is not valid.
bool MoveTarget(const vyn::FileObject& file, LONGLONG distance, DWORD method, LONGLONG& target) {
  LONGLONG base = 0;
  if (method == FILE_CURRENT) {
    // Moving by 0 from the current position only reads the position.
    base = lseek(file.fd(), 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    // A failed fstat gives -1, the same value a failed lseek gives, so one test below covers both
    // while errno still holds the cause.
    base = fstat(file.fd(), &st) == 0 ? st.st_size : -1;
  } else if (method != FILE_BEGIN) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  if (base < 0) return vyn::FailErrno();
  // Tested before adding, because signed overflow is undefined. With base 10 and distance
  // INT64_MAX the limit is 0, so the move is refused. A negative distance cannot overflow, since
  // base is at least 0 here.
  if (distance > 0 && base > INT64_MAX - distance) return Fail(ERROR_INVALID_PARAMETER);
  target = base + distance;
  // From position 100 a distance of -101 gives -1 and fails. There is no upper check against the
  // file size: a position past the end is valid.
  if (target < 0) return Fail(ERROR_NEGATIVE_SEEK);
  return true;
}

// The low part of a successful 64-bit result. A low part of 0xFFFFFFFF reads like the failure
// value, so the last error is cleared to tell them apart.
DWORD SuccessfulLowPart(ULONGLONG value) {
  const DWORD low = static_cast<DWORD>(value);
  // Position 0x1FFFFFFFF has this low part. For other values the last error stays as it was.
  if (low == 0xFFFFFFFFu) SetLastError(NO_ERROR);
  return low;
}

bool MoveTo(const vyn::FileObject& file, LONGLONG target) {
  return lseek(file.fd(), target, SEEK_SET) >= 0 || vyn::FailErrno();
}

// ReadFile and WriteFile: the whole count unless the end of the file comes first.
template <class Buffer, class Transfer>
BOOL TransferAll(int fd, Buffer buffer, DWORD count, LPDWORD done, Transfer transfer) {
  // Counts the bytes moved so far, which is also the offset of the next transfer. If 10 bytes are
  // asked for and the first call moves 4, the second starts at buffer + 4 and asks for 6.
  DWORD total = 0;
  while (total < count) {
    const ssize_t n = transfer(fd, buffer + total, count - total);
    if (n < 0) {
      // An interrupted call has moved nothing, so it is repeated with the same offset and count.
      if (errno == EINTR) continue;
      // Bytes moved before the error are still reported, although the result is FALSE.
      if (done) *done = total;
      return vyn::FailErrno();
    }
    // Reading at the end of the file is a success with a smaller count: 100 bytes asked for with
    // 30 left gives TRUE and 30, and the next read gives TRUE and 0.
    if (n == 0) break;
    total += static_cast<DWORD>(n);
  }
  if (done) *done = total;
  return TRUE;
}

HANDLE OpenCommHandle(int port, DWORD access) {
  auto object = vyn::OpenCommPort(port, access);
  if (!object) return INVALID_HANDLE_VALUE;
  HANDLE handle = vyn::AllocHandle(object);
  if (!handle) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  // Device names are tested before path mapping, so a port name is never looked up as a file. The
  // share mode, disposition and flags play no part for a serial port.
  if (int port = 0; vyn::IsCommDeviceName(lpFileName, port)) return OpenCommHandle(port, dwDesiredAccess);
  std::string path;
  // A printer port is its device, or the file that stands in for it, written at its end.
  const bool parallel = [&] {
    int port = 0;
    if (!vyn::IsParallelDeviceName(lpFileName, port)) return false;
    path = vyn::ParallelDevicePath(port);
    return true;
  }();
  if (parallel) {
    dwCreationDisposition = OPEN_ALWAYS;
  } else if (!vyn::MapPathArgument(lpFileName, path)) {
    return INVALID_HANDLE_VALUE;
  }
  DWORD error = ERROR_SUCCESS;
  auto file = vyn::OpenFile(path, dwDesiredAccess, dwShareMode, dwCreationDisposition, dwFlagsAndAttributes, error);
  if (!file) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
  }
  // Sets only the starting position; it is not an append mode. The result is ignored, as a device
  // may not be able to seek.
  if (parallel) lseek(file->fd(), 0, SEEK_END);
  HANDLE handle = vyn::AllocHandle(file);
  if (!handle) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
  }
  // The code from OpenFile is passed on after success too, since CreateFile reports
  // ERROR_ALREADY_EXISTS together with a valid handle. It is set last so that no later call
  // replaces it.
  SetLastError(error);
  return handle;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  // Cleared first, so that the early failures below report 0 bytes.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  // Ports are tried before FileOf, which would set ERROR_INVALID_HANDLE for a handle that is not a
  // file.
  if (auto port = vyn::LookupHandleAs<vyn::CommPort>(hFile)) {
    DWORD done = 0;
    const BOOL ok = port->Read(static_cast<BYTE*>(lpBuffer), nNumberOfBytesToRead, done);
    if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
    return ok;
  }
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  if (lpOverlapped) return Fail(ERROR_NOT_SUPPORTED);
  if (!file->CanRead()) return Fail(ERROR_ACCESS_DENIED);
  // A null buffer is accepted with a count of 0; the transfer loop then does not run and the call
  // succeeds.
  if (!lpBuffer && nNumberOfBytesToRead) return Fail(ERROR_NOACCESS);
  return TransferAll(file->fd(), static_cast<char*>(lpBuffer), nNumberOfBytesToRead, lpNumberOfBytesRead,
                     [](int fd, char* at, DWORD n) { return read(fd, at, n); });
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  // The same order as in ReadFile: port first, then file, with the access check before the buffer
  // check.
  if (auto port = vyn::LookupHandleAs<vyn::CommPort>(hFile)) {
    DWORD done = 0;
    const BOOL ok = port->Write(static_cast<const BYTE*>(lpBuffer), nNumberOfBytesToWrite, done);
    if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
    return ok;
  }
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  if (lpOverlapped) return Fail(ERROR_NOT_SUPPORTED);
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  if (!lpBuffer && nNumberOfBytesToWrite) return Fail(ERROR_NOACCESS);
  return TransferAll(file->fd(), static_cast<const char*>(lpBuffer), nNumberOfBytesToWrite, lpNumberOfBytesWritten,
                     [](int fd, const char* at, DWORD n) { return write(fd, at, n); });
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (!file) return INVALID_SET_FILE_POINTER;
  // Both halves go through DWORD so that the low half's sign does not spread into the high one:
  // high -1 and low -10 join to 0xFFFFFFFFFFFFFFF6, which is -10. Without a high part the low one
  // is a signed 32-bit distance by itself.
  const LONGLONG distance =
      lpDistanceToMoveHigh
          ? static_cast<LONGLONG>((ULONGLONG(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) | static_cast<DWORD>(lDistanceToMove))
          : lDistanceToMove;
  LONGLONG target = 0;
  if (!MoveTarget(*file, distance, dwMoveMethod, target)) return INVALID_SET_FILE_POINTER;
  // Without the high part the new position must fit in 32 bits.
  if (!lpDistanceToMoveHigh && target > 0xFFFFFFFFll) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  // The file moves only after all checks, so a refused move leaves the position, and the caller's
  // high part, unchanged.
  if (!MoveTo(*file, target)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(target >> 32);
  return SuccessfulLowPart(static_cast<ULONGLONG>(target));
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, LARGE_INTEGER* lpNewFilePointer,
                      DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  LONGLONG target = 0;
  // MoveTo runs only when MoveTarget succeeded; each sets the last error when it fails.
  if (!MoveTarget(*file, liDistanceToMove.QuadPart, dwMoveMethod, target) || !MoveTo(*file, target)) return FALSE;
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = target;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  // The current position becomes the size: at 100 a 300-byte file loses its last 200 bytes, at 500
  // it grows with zeros. The position itself does not move.
  const off_t position = lseek(file->fd(), 0, SEEK_CUR);
  if (position < 0 || ftruncate(file->fd(), position) != 0) return vyn::FailErrno();
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  return fsync(file->fd()) == 0 || vyn::FailErrno();
}

BOOL GetFileSizeEx(HANDLE hFile, LARGE_INTEGER* lpFileSize) {
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  if (!lpFileSize) return Fail(ERROR_INVALID_PARAMETER);
  struct stat st;
  if (fstat(file->fd(), &st) != 0) return vyn::FailErrno();
  lpFileSize->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  // A size of 0x140000000 gives high part 1 and low part 0x40000000.
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  return SuccessfulLowPart(static_cast<ULONGLONG>(size.QuadPart));
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime, LPFILETIME lpLastWriteTime) {
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  vyn::FileInfo info;
  // One query supplies all three times, and null pointers are skipped.
  if (!vyn::QueryHandleInfo(file->fd(), info)) return vyn::FailErrno();
  if (lpCreationTime) *lpCreationTime = info.creationTime;
  if (lpLastAccessTime) *lpLastAccessTime = info.lastAccessTime;
  if (lpLastWriteTime) *lpLastWriteTime = info.lastWriteTime;
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime, const FILETIME* lpLastWriteTime) {
  auto file = FileOf(hFile);
  if (!file) return FALSE;
  if (!file->CanWrite()) return Fail(ERROR_ACCESS_DENIED);
  struct timespec times[2];
  // UTIME_OMIT makes futimens leave that time alone and ignore tv_sec, so a null argument keeps
  // the file's present value. The creation time argument has no effect, as futimens sets only
  // access and modification times.
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  if (lpLastAccessTime) times[0] = vyn::ToTimespec(*lpLastAccessTime);
  if (lpLastWriteTime) times[1] = vyn::ToTimespec(*lpLastWriteTime);
  return futimens(file->fd(), times) == 0 || vyn::FailErrno();
}
