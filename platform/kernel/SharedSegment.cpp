// Named memory shared between the user's processes, on POSIX shared memory objects.
#include "SharedSegment.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

// How long the lock of the user's names is waited for; its holders keep it only while they
// open, make or remove one segment.
constexpr auto kNamespaceLockBound = std::chrono::seconds(10);

void FailErrno() { SetLastError(vyn_ErrnoToWin32(errno)); }

// Whether an object under the user's names may be used: it is the user's and gives nobody
// else any access. The names are known, so another local user may have made one first, to
// read or change what the user's programs share, or to hold its lock.
bool IsOwnPrivateObject(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
}

// The user's object of that name, opened for reading and writing, or -1 with errno set (EACCES
// for one that is not the user's own private object). With create, one that is not there is
// made, for the user alone.
int OpenPrivateObject(const std::string& name, bool create) {
  if (create) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0 || IsOwnPrivateObject(fd)) return fd;
  close(fd);
  errno = EACCES;
  return -1;
}

// An exclusive lock on fd within the bound; false with errno set (ETIMEDOUT when a holder kept
// it longer).
bool LockExclusiveWithin(int fd, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  auto pause = std::chrono::milliseconds(1);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (std::chrono::steady_clock::now() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  return true;
}

// Serialises creating, opening and removing the user's segments: threads of this process
// through the mutex, processes through an exclusive lock on a lock object of the user's.
class NamespaceLock {
 public:
  NamespaceLock() : guard_(Mutex()) {
    const int fd = LockFd();
    if (fd >= 0 && LockExclusiveWithin(fd, kNamespaceLockBound))
      fd_ = fd;
    else
      error_ = vyn_ErrnoToWin32(errno);
  }
  ~NamespaceLock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  NamespaceLock(const NamespaceLock&) = delete;
  NamespaceLock& operator=(const NamespaceLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Why it is not held.
  DWORD Error() const { return error_; }

 private:
  static std::mutex& Mutex() {
    static std::mutex* lock = new std::mutex;  // never destroyed: segments may go after static teardown
    return *lock;
  }
  static int LockFd() {  // under the mutex: opened once it can be, kept for the process's life
    static int fd = -1;
    if (fd < 0) fd = OpenPrivateObject("/vyn." + std::to_string(getuid()) + ".names", true);
    return fd;
  }

  std::lock_guard<std::mutex> guard_;
  int fd_ = -1;
  DWORD error_ = 0;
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

void RemoveNamedObjectsOf(const char* instance) {
  if (instance == nullptr || *instance == 0) return;
  std::string prefix = "vyn." + std::to_string(getuid()) + ".i";
  AppendEscaped(prefix, instance, false);
  prefix += '.';
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) shm_unlink(("/" + name).c_str());
  }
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
  if (!lock.Held()) {
    SetLastError(lock.Error());
    return nullptr;
  }
  int fd = OpenPrivateObject(systemName, false);
  if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
    // Nobody holds it: left behind by processes that were killed. It is gone, as on the device.
    shm_unlink(systemName.c_str());
    close(fd);
    fd = -1;
    errno = ENOENT;
  }
  if (fd >= 0) {
    // Nobody who follows the lock of the names holds a segment's lock exclusively while its
    // name is there: a holder that does is refused at once.
    struct stat status {};
    void* bytes = nullptr;
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 || fstat(fd, &status) != 0 ||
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
  if (fd < 0 || flock(fd, LOCK_SH | LOCK_NB) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0 ||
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
    // Without the lock the name stays; the next to open it finds it unheld and removes it.
    NamespaceLock lock;
    if (lock.Held() && flock(fd_, LOCK_EX | LOCK_NB) == 0) shm_unlink(systemName_.c_str());  // the last holder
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
