#include "RegistryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "FileSupport.h"
#include "platform/kernel_paths.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

constexpr const char* kHive = "/hive.txt";
constexpr const char* kTemporary = "/hive.txt.tmp";
constexpr const char* kLock = "/hive.lock";

// An flock on the hive's lock file, held while the object lives.
class HiveLock {
 public:
  HiveLock(const std::string& folder, int operation) {
    m_fd = open((folder + kLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) return;
    while (flock(m_fd, operation) != 0) {
      if (errno != EINTR) {
        close(m_fd);
        m_fd = -1;
        return;
      }
    }
  }
  ~HiveLock() {
    if (m_fd >= 0) close(m_fd);  // releases the lock
  }
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;
  bool held() const { return m_fd >= 0; }
  // Hands the lock over to the caller, who closes the descriptor to release it.
  int Detach() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }

 private:
  int m_fd;
};

LONGLONG Nanoseconds(const struct timespec& t) { return static_cast<LONGLONG>(t.tv_sec) * 1000000000 + t.tv_nsec; }

bool ReadAll(int fd, std::string& text) {
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore* store = new RegistryStore;  // never destroyed: keys may be used late
  return *store;
}

std::string RegistryStore::Folder() { return DeviceRoot() + "/registry"; }

RegistryStore::Stamp RegistryStore::StampOf(int fd) {
  Stamp stamp;
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return stamp;
  stamp.exists = true;
  stamp.inode = st.st_ino;
  stamp.size = static_cast<ULONGLONG>(st.st_size);
  stamp.modified = Nanoseconds(st.st_mtim);
  stamp.changed = Nanoseconds(st.st_ctim);
  return stamp;
}

bool RegistryStore::Refresh(const std::string& folder) {
  const int fd = open((folder + kHive).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) return false;
  const Stamp stamp = StampOf(fd);
  if (!m_loaded || folder != m_folder || !(stamp == m_stamp)) {
    std::string text;
    if (fd >= 0 && !ReadAll(fd, text)) {
      close(fd);
      return false;
    }
    m_damagedLine = ParseHive(text, m_hive);
    // Reported once for each version of the file.
    if (m_damagedLine && !(stamp == m_reportedStamp)) {
      m_reportedStamp = stamp;
      std::fprintf(stderr, "registry: line %zu of %s%s is damaged; the registry is not written until it is repaired\n",
                   m_damagedLine, folder.c_str(), kHive);
    }
    m_folder = folder;
    m_stamp = stamp;
    m_loaded = true;
    struct statx_timestamp written{};
    written.tv_sec = stamp.modified / 1000000000;
    written.tv_nsec = static_cast<std::uint32_t>(stamp.modified % 1000000000);
    m_written = stamp.exists ? ToFileTime(written) : FILETIME{};
  }
  if (fd >= 0) close(fd);
  return true;
}

bool RegistryStore::Save(const std::string& folder) {
  const std::string temporary = folder + kTemporary, hive = folder + kHive;
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // The new file is durable before it replaces the old one, and the replacement after.
  const bool written = WriteAll(fd, FormatHive(m_hive)) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), hive.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  SyncPath(folder, O_RDONLY | O_DIRECTORY);
  m_loaded = false;  // the next look takes the new file's stamp
  return Refresh(folder);
}

LONG RegistryStore::Read(const std::function<LONG(Hive&)>& action) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_batchDepth > 0) return action(m_hive);  // the batch's lock keeps the file as read
  const std::string folder = Folder();
  HiveLock lock(folder, LOCK_SH);  // without the folder there is no file to guard
  if (!Refresh(folder)) return ERROR_CANTREAD;
  return action(m_hive);
}

LONG RegistryStore::Write(const std::function<LONG(Hive&, bool& changed)>& action) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  bool changed = false;
  if (m_batchDepth > 0) {
    const LONG result = action(m_hive, changed);
    m_batchChanged = m_batchChanged || changed;
    return result;
  }
  const std::string folder = Folder();
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return ERROR_CANTWRITE;
  HiveLock lock(folder, LOCK_EX);
  if (!lock.held()) return ERROR_CANTWRITE;
  if (!Refresh(folder)) return ERROR_CANTREAD;  // never overwrite what could not be read
  const LONG result = action(m_hive, changed);
  if (changed && m_damagedLine) {
    m_loaded = false;  // the change is dropped: read the file again next time
    return ERROR_REGISTRY_CORRUPT;
  }
  if (changed && !Save(folder)) {
    m_loaded = false;  // memory no longer matches the file: read it again next time
    return ERROR_CANTWRITE;
  }
  return result;
}

LONG RegistryStore::Flush() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (m_batchDepth > 0) return ERROR_SUCCESS;
  const std::string folder = Folder();
  HiveLock lock(folder, LOCK_EX);
  if (!SyncPath(folder + kHive, O_RDONLY) || !SyncPath(folder, O_RDONLY | O_DIRECTORY)) return ERROR_CANTWRITE;
  return ERROR_SUCCESS;
}

void RegistryStore::Forget() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_loaded = false;
  m_hive.Clear();
  if (m_batchDepth == 0) return;
  m_batchChanged = false;
  Refresh(m_batchFolder);
}

bool RegistryStore::BeginBatch() {
  m_lock.lock();
  if (m_batchDepth > 0) {
    ++m_batchDepth;
    return true;
  }
  const std::string folder = Folder();
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    m_lock.unlock();
    return false;
  }
  HiveLock lock(folder, LOCK_EX);
  // A damaged file is never rewritten: its changes go the single way, which refuses them.
  if (!lock.held() || !Refresh(folder) || m_damagedLine) {
    m_lock.unlock();
    return false;
  }
  m_batchLock = lock.Detach();
  m_batchFolder = folder;
  m_batchDepth = 1;
  return true;
}

LONG RegistryStore::EndBatch() {
  LONG result = ERROR_SUCCESS;
  if (--m_batchDepth == 0) {
    if (m_batchChanged && !Save(m_batchFolder)) {
      m_loaded = false;  // memory no longer matches the file: read it again next time
      result = ERROR_CANTWRITE;
    }
    m_batchChanged = false;
    close(m_batchLock);  // releases the file lock
    m_batchLock = -1;
  }
  m_lock.unlock();  // the lock BeginBatch took
  return result;
}

}  // namespace vyn
