/*
 * Opens files by CreateFile's dispositions and enforces share modes among the files this process
 * has open. OpenFile gets a descriptor, wraps it in a FileObject, checks and registers it, and
 * only then truncates, so a refused open leaves existing contents alone. The table of open files
 * is keyed by device and inode, so two hard links count as one file. It is guarded by one mutex.
 */
#include "FileObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "FileSupport.h"
#include "platform/kernel_fileapi.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

using EntryKey = std::pair<ULONGLONG, ULONGLONG>;

// The pointers do not own their objects. Each registered object removes itself in its destructor
// under the lock, so the holder of the lock never meets a dangling one.
struct OpenFiles {
  std::mutex lock;
  std::map<EntryKey, std::vector<const FileObject*>> byEntry;
};

OpenFiles& openFiles() {
  static OpenFiles* files = new OpenFiles;  // never destroyed: handles may close late
  return *files;
}

constexpr DWORD kReadAccess = GENERIC_READ | GENERIC_ALL;
constexpr DWORD kWriteAccess = GENERIC_WRITE | GENERIC_ALL;

int OpenFlags(DWORD access, DWORD flagsAndAttributes) {
  const bool read = access & kReadAccess, write = access & kWriteAccess;
  // Access without read or write still needs a descriptor and gets O_RDONLY; CanRead stays false,
  // as it goes by the access asked for.
  int flags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
  if (flagsAndAttributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
  return flags;
}

}  // namespace

// Takes over fd: the destructor closes it whether or not Register succeeded.
FileObject::FileObject(int fd, DWORD access, DWORD share, ULONGLONG device, ULONGLONG inode)
    : m_fd(fd), m_access(access), m_share(share), m_device(device), m_inode(inode) {}

FileObject::~FileObject() {
  if (m_registered) {
    OpenFiles& files = openFiles();
    std::lock_guard<std::mutex> guard(files.lock);
    auto it = files.byEntry.find({m_device, m_inode});
    std::erase(it->second, this);
    if (it->second.empty()) files.byEntry.erase(it);
  }
  // Closed only after the table entry is gone. While the descriptor is open the inode number
  // cannot pass to another file, so a stale entry never stands for a new one.
  close(m_fd);
}

bool FileObject::CanRead() const { return m_access & kReadAccess; }
bool FileObject::CanWrite() const { return m_access & kWriteAccess; }

// Both directions count. A file open for reading with only FILE_SHARE_READ conflicts with a later
// writer, even if that writer shares everything.
bool ConflictsWith(const FileObject& a, const FileObject& b) {
  auto denies = [](const FileObject& user, const FileObject& sharer) {
    return (user.CanRead() && !(sharer.m_share & FILE_SHARE_READ)) ||
           (user.CanWrite() && !(sharer.m_share & FILE_SHARE_WRITE));
  };
  return denies(a, b) || denies(b, a);
}

bool FileObject::Register() {
  OpenFiles& files = openFiles();
  // The check and the insertion share one hold of the lock, so two conflicting opens cannot both
  // pass.
  std::lock_guard<std::mutex> guard(files.lock);
  std::vector<const FileObject*>& open = files.byEntry[{m_device, m_inode}];
  if (std::any_of(open.begin(), open.end(), [this](const FileObject* other) { return ConflictsWith(*this, *other); }))
    return false;
  open.push_back(this);
  m_registered = true;
  return true;
}

bool IsOpenWithoutDeleteSharing(ULONGLONG device, ULONGLONG inode) {
  OpenFiles& files = openFiles();
  std::lock_guard<std::mutex> guard(files.lock);
  auto it = files.byEntry.find({device, inode});
  if (it == files.byEntry.end()) return false;
  return std::any_of(it->second.begin(), it->second.end(),
                     [](const FileObject* file) { return !(file->m_share & FILE_SHARE_DELETE); });
}

std::shared_ptr<FileObject> OpenFile(const std::string& linuxPath, DWORD access, DWORD share, DWORD disposition,
                                     DWORD flagsAndAttributes, DWORD& error) {
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (disposition == TRUNCATE_EXISTING && !(access & kWriteAccess))) {
    error = ERROR_INVALID_PARAMETER;
    return nullptr;
  }
  const int flags = OpenFlags(access, flagsAndAttributes);
  // The mode binds later opens only. The creating descriptor keeps its write access, which lets
  // CopyPath fill a read-only copy.
  const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const bool mayCreate = disposition != OPEN_EXISTING && disposition != TRUNCATE_EXISTING;

  // Open what exists, else create it exclusively; a file made by someone else between the
  // two attempts is opened on the next round.
  int fd = -1;
  bool existed = false;
  for (;;) {
    if (disposition != CREATE_NEW) {
      fd = open(linuxPath.c_str(), flags);
      if (fd >= 0) {
        existed = true;
        break;
      }
      if (errno != ENOENT || !mayCreate) break;
    }
    fd = open(linuxPath.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0 || errno != EEXIST || disposition == CREATE_NEW) break;
  }
  if (fd < 0) {
    error = errno == EEXIST ? ERROR_FILE_EXISTS : PathError(errno, linuxPath);
    return nullptr;
  }

  FileInfo info;
  if (!QueryHandleInfo(fd, info)) {
    // errno is read before close, which may change it. No FileObject owns fd yet, so it is closed
    // by hand; after the next step every early return closes it through the destructor.
    error = vyn_ErrnoToWin32(errno);
    close(fd);
    return nullptr;
  }
  auto file = std::make_shared<FileObject>(fd, access, share, info.device, info.inode);
  // Checked although open succeeded: folders open with O_RDONLY, and a privileged user gets past
  // the permission bits. A file just created read-only is exempt.
  if (S_ISDIR(info.mode) || (existed && (access & kWriteAccess) && IsReadOnlyMode(info.mode))) {
    error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  if (!file->Register()) {
    error = ERROR_SHARING_VIOLATION;
    return nullptr;
  }
  const bool replace = existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  // Truncating here and not with O_TRUNC keeps the contents when the checks above refuse the open.
  if (replace && ftruncate(fd, 0) != 0) {
    error = vyn_ErrnoToWin32(errno);
    return nullptr;
  }
  // A new or replaced file takes the attributes asked for; on a file system without
  // extended attributes it is made without them.
  if (!existed || disposition == CREATE_ALWAYS) WriteStoredAttributes(fd, flagsAndAttributes);
  // CopyPath takes ERROR_SUCCESS to mean that the target was created, and deletes a failed copy
  // only then.
  error = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS;
  return file;
}

}  // namespace vyn
