// Named memory shared between the user's processes, on POSIX shared memory objects.
#include "SharedSegment.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <mutex>

#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

void FailErrno() { SetLastError(vyn_ErrnoToWin32(errno)); }

// Serialises creating, opening and removing the user's segments: threads of this process
// through the mutex, processes through an exclusive lock on a lock object of the user's.
class NamespaceLock {
 public:
  NamespaceLock() : guard_(Mutex()) {
    fd_ = LockFd();
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~NamespaceLock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  NamespaceLock(const NamespaceLock&) = delete;
  NamespaceLock& operator=(const NamespaceLock&) = delete;

 private:
  static std::mutex& Mutex() {
    static std::mutex* lock = new std::mutex;  // never destroyed: segments may go after static teardown
    return *lock;
  }
  static int LockFd() {  // opened once, kept for the process's life
    static const int fd = shm_open(("/vyn." + std::to_string(getuid()) + ".names").c_str(),
                                   O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd;
  }

  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
};

bool IsPlainNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_';
}

void* MapWhole(int fd, std::size_t size) {
  void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return bytes == MAP_FAILED ? nullptr : bytes;
}

}  // namespace

namespace {

void AppendEscaped(std::string& result, std::string_view text, bool keepDots) {
  for (unsigned char c : text) {
    if (IsPlainNameByte(c) && (keepDots || c != '.')) {
      result += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      result += escaped;
    }
  }
}

}  // namespace

std::string SharedSegmentName(const char* kind, const std::u16string& name) {
  std::string result = "/vyn." + std::to_string(getuid()) + ".";
  const char* instance = std::getenv("VYN_INSTANCE");
  if (instance && *instance) {
    result += 'i';
    AppendEscaped(result, instance, false);  // no dot, so that it never runs into the kind
    result += '.';
  }
  result += kind;
  result += '.';
  AppendEscaped(result, Utf16ToUtf8(name), true);
  return result.size() - 1 > NAME_MAX ? std::string() : result;  // the leading '/' is not part of it
}

std::shared_ptr<SharedSegment> SharedSegment::Open(const char* kind, const std::u16string& name, std::size_t size,
                                                   const std::function<void(void*)>& init, bool& existed) {
  existed = false;
  const std::string systemName = SharedSegmentName(kind, name);
  if (systemName.empty()) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  NamespaceLock lock;
  int fd = shm_open(systemName.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Nobody holds it: left behind by processes that were killed. It is gone, as on the device.
    shm_unlink(systemName.c_str());
    close(fd);
    fd = -1;
    errno = ENOENT;
  }
  if (fd >= 0) {
    struct stat status {};
    void* bytes = nullptr;
    if (flock(fd, LOCK_SH) != 0 || fstat(fd, &status) != 0 ||
        !(bytes = MapWhole(fd, static_cast<std::size_t>(status.st_size)))) {
      FailErrno();
      close(fd);
      return nullptr;
    }
    existed = true;
    return std::shared_ptr<SharedSegment>(
        new SharedSegment(fd, systemName, bytes, static_cast<std::size_t>(status.st_size)));
  }
  if (errno != ENOENT) {
    FailErrno();
    return nullptr;
  }
  if (size == 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  fd = shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  void* bytes = nullptr;
  if (fd < 0 || flock(fd, LOCK_SH) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
      !(bytes = MapWhole(fd, size))) {
    FailErrno();
    if (fd >= 0) {
      shm_unlink(systemName.c_str());
      close(fd);
    }
    return nullptr;
  }
  if (init) init(bytes);  // still under the lock: nobody sees the segment before it is made
  return std::shared_ptr<SharedSegment>(new SharedSegment(fd, systemName, bytes, size));
}

std::shared_ptr<SharedSegment> SharedSegment::Anonymous(std::size_t size) {
  const int fd = memfd_create("vyn.mapping", MFD_CLOEXEC);
  void* bytes = nullptr;
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 || !(bytes = MapWhole(fd, size))) {
    FailErrno();
    if (fd >= 0) close(fd);
    return nullptr;
  }
  return std::shared_ptr<SharedSegment>(new SharedSegment(fd, std::string(), bytes, size));
}

SharedSegment::~SharedSegment() {
  if (!keepMapped_) munmap(bytes_, size_);
  if (!systemName_.empty()) {
    NamespaceLock lock;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) shm_unlink(systemName_.c_str());  // the last holder
  }
  close(fd_);
}

std::size_t SharedSegment::BackedSize() const {
  struct stat status {};
  return fstat(fd_, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

void* SharedSegment::Map(std::size_t offset, std::size_t length, bool writable) const {
  void* bytes = mmap(nullptr, length, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd_,
                     static_cast<off_t>(offset));
  if (bytes == MAP_FAILED) {
    FailErrno();
    return nullptr;
  }
  return bytes;
}

}  // namespace vyn
