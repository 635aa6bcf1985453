// The storage functions: compound files on files (through the device's path mapping) and on
// byte arrays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "StorageFormat.h"
#include "StorageObjects.h"
#include "StreamBytes.h"
#include "platform/kernel_paths.h"
#include "platform/objbase.h"
#include "platform/text.h"

namespace vyn::stg {
namespace {

// Creates, opens and recognises compound files kept in files or in ILockBytes byte arrays. The
// create and open functions check arguments and mode, wrap the place of storage in a Backing and
// pass it to CreateOn or OpenOn. These build a Document, save an empty tree or load the stored
// one, and hand out the root through NewRootStorage. Both backings move whole images: Load reads
// all bytes into a vector and Save writes a complete new image.
HRESULT FromErrno(int err, HRESULT otherwise) {
  switch (err) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return STG_E_ACCESSDENIED;
    case EROFS: return STG_E_DISKISWRITEPROTECTED;
    case ENOSPC:
    case EFBIG: return STG_E_MEDIUMFULL;
    case ENAMETOOLONG: return STG_E_INVALIDNAME;
    case EMFILE:
    case ENFILE: return STG_E_TOOMANYOPENFILES;
    case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
    default: return otherwise;
  }
}

// Closes a file descriptor when it goes.
struct Fd {
  int fd;
  ~Fd() {
    // A failed open leaves a negative value here, which must not be closed.
    if (fd >= 0) ::close(fd);
  }
};

// Keeps a path and no open descriptor: Load and Save each open the file anew, so nothing holds it
// in between.
class FileBacking : public Backing {
 public:
  FileBacking(std::string path, std::u16string name, bool deleteOnClose)
      : m_path(std::move(path)), m_name(std::move(name)), m_deleteOnClose(deleteOnClose) {}

  HRESULT Load(std::vector<BYTE>& file) override {
    Fd in{::open(m_path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return FromErrno(errno, STG_E_READFAULT);
    struct stat info {};
    if (::fstat(in.fd, &info) != 0) return FromErrno(errno, STG_E_READFAULT);
    // A directory can also be opened for reading, but only a regular file has a size that can be
    // relied on for the buffer.
    if (!S_ISREG(info.st_mode)) return STG_E_ACCESSDENIED;
    try {
      file.resize(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    std::size_t done = 0;
    while (done < file.size()) {
      const ssize_t n = ::read(in.fd, file.data() + done, file.size() - done);
      // A read interrupted by a signal is tried again; a short read just moves done forward.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FromErrno(errno, STG_E_READFAULT);
      // The file may have become shorter since fstat. The loop then ends early, and the resize
      // below cuts the buffer to the bytes really read.
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    file.resize(done);
    return S_OK;
  }

  HRESULT Save(const std::vector<BYTE>& file) override {
    Fd out{::open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)};
    // O_CREAT makes a missing file, so ENOENT here means that part of the path is missing. Passing
    // ENOTDIR instead turns it into STG_E_PATHNOTFOUND, not STG_E_FILENOTFOUND.
    if (out.fd < 0) return FromErrno(errno == ENOENT ? ENOTDIR : errno, STG_E_WRITEFAULT);
    std::size_t done = 0;
    while (done < file.size()) {
      const ssize_t n = ::write(out.fd, file.data() + done, file.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return FromErrno(errno, STG_E_WRITEFAULT);
      done += static_cast<std::size_t>(n);
    }
    return S_OK;
  }

  std::u16string Name() const override { return m_name; }

  void Close() override {
    // The root's destructor calls this after its last save, so the file is no longer needed.
    if (m_deleteOnClose) ::unlink(m_path.c_str());
  }

 private:
  std::string m_path;
  std::u16string m_name;
  bool m_deleteOnClose;
};

class LockBytesBacking : public Backing {
 public:
  // Holds its own reference on the byte array until the destructor releases it, so the caller may
  // release theirs earlier.
  explicit LockBytesBacking(ILockBytes* lockBytes) : m_lockBytes(lockBytes) { m_lockBytes->AddRef(); }
  ~LockBytesBacking() override { m_lockBytes->Release(); }
  // A copy would release the same reference a second time, so copying is ruled out.
  LockBytesBacking(const LockBytesBacking&) = delete;
  LockBytesBacking& operator=(const LockBytesBacking&) = delete;

  HRESULT Size(ULONGLONG& size) const {
    STATSTG stat{};
    const HRESULT hr = m_lockBytes->Stat(&stat, STATFLAG_NONAME);
    // STATFLAG_NONAME asks for no name, and CoTaskMemFree accepts null, so this covers both cases.
    // The size means something only if the result is a success.
    CoTaskMemFree(stat.pwcsName);
    size = stat.cbSize.QuadPart;
    return hr;
  }

  HRESULT Load(std::vector<BYTE>& file) override {
    ULONGLONG size = 0;
    HRESULT hr = Size(size);
    if (FAILED(hr)) return hr;
    // The limit is tested before the size is narrowed and the buffer allocated, so an oversized
    // array is refused at once.
    if (size > kMaxBytes) return STG_E_DOCFILECORRUPT;
    try {
      file.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    // ReadAt takes a ULONG count, so data is read in pieces of at most 1 MiB: an array of 2.5 MiB
    // takes 1, 1 and 0.5 MiB if each read is complete.
    constexpr ULONG kChunk = 1 << 20;
    std::size_t done = 0;
    while (done < file.size()) {
      ULARGE_INTEGER offset;
      offset.QuadPart = done;
      ULONG read = 0;
      hr = m_lockBytes->ReadAt(offset, file.data() + done,
                               static_cast<ULONG>(std::min<std::size_t>(kChunk, file.size() - done)), &read);
      if (FAILED(hr)) return hr;
      // A success that brings no bytes has to end the loop, or it would repeat forever.
      if (read == 0) break;
      done += read;
    }
    file.resize(done);
    return S_OK;
  }

  HRESULT Save(const std::vector<BYTE>& file) override {
    ULARGE_INTEGER size;
    size.QuadPart = file.size();
    // Setting the size first cuts off the rest of a longer old image, which WriteAt alone would
    // leave behind.
    HRESULT hr = m_lockBytes->SetSize(size);
    if (FAILED(hr)) return hr;
    ULARGE_INTEGER start;
    start.QuadPart = 0;
    ULONG written = 0;
    hr = m_lockBytes->WriteAt(start, file.data(), static_cast<ULONG>(file.size()), &written);
    if (FAILED(hr)) return hr;
    // WriteAt can succeed with fewer bytes than asked for, and a partial image counts as a
    // failure.
    if (written != file.size()) return STG_E_WRITEFAULT;
    return m_lockBytes->Flush();
  }

  std::u16string Name() const override { return {}; }

 private:
  ILockBytes* m_lockBytes;
};

// A new document for a root storage of that mode on that backing.
std::shared_ptr<Document> NewDocument(std::unique_ptr<Backing> backing, DWORD mode) {
  auto doc = std::make_shared<Document>();
  doc->backing = std::move(backing);
  doc->mode = mode;
  doc->root = std::make_shared<Element>();
  doc->root->type = STGTY_STORAGE;
  return doc;
}

// Writes the new, empty compound file and hands out its root storage.
HRESULT CreateOn(std::unique_ptr<Backing> backing, DWORD mode, IStorage** ppstgOpen) {
  try {
    auto doc = NewDocument(std::move(backing), mode);
    // The empty file is written before the caller gets a root, so a place that can't be written
    // shows up here and not at the first Commit.
    const HRESULT hr = doc->Save();
    if (FAILED(hr)) return hr;
    return NewRootStorage(std::move(doc), ppstgOpen);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
}

HRESULT OpenOn(std::unique_ptr<Backing> backing, DWORD mode, SNB snbExclude, IStorage** ppstgOpen) {
  try {
    auto doc = NewDocument(std::move(backing), mode);
    const HRESULT hr = doc->Load(snbExclude);
    if (FAILED(hr)) return hr;
    // Exclusions make the tree differ from what is stored, so it counts as changed; after a plain
    // load there is nothing to save.
    doc->dirty = snbExclude != nullptr;
    return NewRootStorage(std::move(doc), ppstgOpen);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
}

// A new temporary file for a storage without a name.
HRESULT TemporaryPath(std::string& path) {
  const char* folder = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  path = std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") + "/vynstgXXXXXX";
  // Replaces the six X characters in path and creates the file, which reserves the name. The
  // descriptor isn't needed further, because FileBacking opens by path.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return FromErrno(errno, STG_E_WRITEFAULT);
  ::close(fd);
  return S_OK;
}

// Clears the output pointer as soon as it is known to be non-null, so a later failure leaves the
// caller with null. The create functions have no priority storage and pass null for it.
HRESULT CheckOpenArguments(IStorage* pstgPriority, DWORD reserved, IStorage** ppstgOpen) {
  if (ppstgOpen == nullptr) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (pstgPriority != nullptr) return STG_E_INVALIDFUNCTION;
  return reserved != 0 ? STG_E_INVALIDPARAMETER : S_OK;
}

}  // namespace
}  // namespace vyn::stg

using namespace vyn::stg;

HRESULT StgCreateDocfile(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
  HRESULT hr = CheckOpenArguments(nullptr, reserved, ppstgOpen);
  if (SUCCEEDED(hr)) hr = CheckRootMode(grfMode, true);
  if (FAILED(hr)) return hr;
  std::string path;
  std::u16string name;
  bool deleteOnClose = (grfMode & STGM_DELETEONRELEASE) != 0;
  // A storage without a name gets a temporary file that goes with its root, even without
  // STGM_DELETEONRELEASE.
  if (pwcsName == nullptr) {
    hr = TemporaryPath(path);
    if (FAILED(hr)) return hr;
    name = vyn::Utf8ToUtf16(path);
    deleteOnClose = true;
  } else {
    name = vyn::WideView(pwcsName);
    path = vyn::MapPath(name);
    if (path.empty()) return STG_E_INVALIDNAME;
    struct stat info {};
    // Only a file that is known to exist is refused. If stat fails for another reason, the save in
    // CreateOn reports the error.
    if (::stat(path.c_str(), &info) == 0 && (grfMode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
  }
  // The path is copied and not moved, because the unlink below still needs it.
  auto* backing = new (std::nothrow) FileBacking(path, std::move(name), deleteOnClose);
  if (backing == nullptr) return STG_E_INSUFFICIENTMEMORY;
  hr = CreateOn(std::unique_ptr<Backing>(backing), grfMode, ppstgOpen);
  // If creation failed there is no root whose destructor would close the backing, so the temporary
  // file has to be removed here.
  if (FAILED(hr) && pwcsName == nullptr) ::unlink(path.c_str());
  return hr;
}

HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen) {
  HRESULT hr = CheckOpenArguments(pstgPriority, reserved, ppstgOpen);
  if (SUCCEEDED(hr)) hr = CheckRootMode(grfMode, false);
  if (FAILED(hr)) return hr;
  if (pwcsName == nullptr) return STG_E_INVALIDNAME;
  const std::u16string name(vyn::WideView(pwcsName));
  std::string path = vyn::MapPath(name);
  // A name that can't be mapped counts as not found when opening, while StgCreateDocfile calls it
  // invalid.
  if (path.empty()) return STG_E_FILENOTFOUND;
  auto* backing = new (std::nothrow) FileBacking(std::move(path), name, false);
  if (backing == nullptr) return STG_E_INSUFFICIENTMEMORY;
  return OpenOn(std::unique_ptr<Backing>(backing), grfMode, snbExclude, ppstgOpen);
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen) {
  HRESULT hr = CheckOpenArguments(nullptr, reserved, ppstgOpen);
  if (SUCCEEDED(hr) && plkbyt == nullptr) hr = STG_E_INVALIDPOINTER;
  if (SUCCEEDED(hr)) hr = CheckRootMode(grfMode, true);
  // A byte array has no file to delete, so the flag is refused.
  if (SUCCEEDED(hr) && (grfMode & STGM_DELETEONRELEASE) != 0) hr = STG_E_INVALIDFLAG;
  if (FAILED(hr)) return hr;
  auto* backing = new (std::nothrow) LockBytesBacking(plkbyt);
  if (backing == nullptr) return STG_E_INSUFFICIENTMEMORY;
  // From here on each early return frees the backing and with it the reference on plkbyt. The raw
  // pointer is kept for the call to Size.
  std::unique_ptr<Backing> owned(backing);
  ULONGLONG size = 0;
  hr = backing->Size(size);
  if (FAILED(hr)) return hr;
  // A byte array that holds data is only overwritten when asked to.
  if (size != 0 && (grfMode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
  return CreateOn(std::move(owned), grfMode, ppstgOpen);
}

HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen) {
  HRESULT hr = CheckOpenArguments(pstgPriority, reserved, ppstgOpen);
  if (SUCCEEDED(hr) && plkbyt == nullptr) hr = STG_E_INVALIDPOINTER;
  if (SUCCEEDED(hr)) hr = CheckRootMode(grfMode, false);
  if (FAILED(hr)) return hr;
  auto* backing = new (std::nothrow) LockBytesBacking(plkbyt);
  if (backing == nullptr) return STG_E_INSUFFICIENTMEMORY;
  return OpenOn(std::unique_ptr<Backing>(backing), grfMode, snbExclude, ppstgOpen);
}

HRESULT StgIsStorageFile(const OLECHAR* pwcsName) {
  if (pwcsName == nullptr) return STG_E_INVALIDNAME;
  const std::string path = vyn::MapPath(vyn::WideView(pwcsName));
  if (path.empty()) return STG_E_FILENOTFOUND;
  Fd in{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) return FromErrno(errno, STG_E_READFAULT);
  BYTE head[sizeof kCompoundSignature] = {};
  ssize_t n = 0;
  do {
    n = ::pread(in.fd, head, sizeof head, 0);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return FromErrno(errno, STG_E_READFAULT);
  // A short file gives fewer bytes than the signature has, so the count goes along with the
  // buffer. S_FALSE also passes SUCCEEDED, so callers must compare with S_OK.
  return HasCompoundSignature(head, static_cast<std::size_t>(n)) ? S_OK : S_FALSE;
}

HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt) {
  if (plkbyt == nullptr) return STG_E_INVALIDPOINTER;
  BYTE head[sizeof kCompoundSignature] = {};
  ULARGE_INTEGER start;
  start.QuadPart = 0;
  ULONG read = 0;
  const HRESULT hr = plkbyt->ReadAt(start, head, sizeof head, &read);
  if (FAILED(hr)) return hr;
  // The number of bytes read is passed on so that the zeros filling the rest of head are not taken
  // for data of a short array.
  return HasCompoundSignature(head, read) ? S_OK : S_FALSE;
}
