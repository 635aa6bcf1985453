// Named memory shared between the user's processes: a POSIX shared memory object whose name is
// made from the user's id, the instance (VYN_INSTANCE), the kind of kernel object and the
// object's name, so that programs of another instance never meet it. Like a kernel
// object of the device, a segment lives while any process holds it: every holder keeps a
// shared lock on it, and the last one to let go (or the next one to find it unheld, after its
// holders were killed) removes the name. Creating, opening and removing are serialised per user
// by a lock object of their own, so a segment is never seen half made. Segments and the lock
// object are made for the user alone; one found under the user's names that another user
// owns or may access is refused, and so is a segment that a process outside this protocol
// holds exclusively. The lock object is waited for within a bound.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/types.h"

namespace vyn {

class SharedSegment {
 public:
  // Opens the segment of that kind and name; when there is none and size is not 0, creates it
  // with size bytes, zeroed, and runs init on them (at Bytes()) before any other process can
  // open it.
  // existed tells which of the two happened. Null with the last error set on failure
  // (ERROR_FILE_NOT_FOUND: none and size 0; ERROR_FILENAME_EXCED_RANGE: name too long;
  // ERROR_ACCESS_DENIED: the object there is not the user's alone; ERROR_LOCK_VIOLATION: it is
  // held exclusively; ERROR_TIMEOUT: the lock of the names was not free within its bound).
  static std::shared_ptr<SharedSegment> Open(const char* kind, const std::u16string& name, std::size_t size,
                                             const std::function<void(void*)>& init, bool& existed);
  // A segment without a name, for this process's own use.
  static std::shared_ptr<SharedSegment> Anonymous(std::size_t size);
  ~SharedSegment();

  SharedSegment(const SharedSegment&) = delete;
  SharedSegment& operator=(const SharedSegment&) = delete;

  std::size_t Size() const { return size_; }
  // The bytes the object holds now: fewer than Size() when another process cut it shorter
  // (0 when that cannot be told).
  std::size_t BackedSize() const;
  // The whole segment, mapped for reading and writing while the object lives.
  void* Bytes() const { return bytes_; }
  // Keeps Bytes() mapped after the object goes (for a lock whose holder still links to it).
  void KeepMapped() { keepMapped_ = true; }
  // Maps length bytes from offset; null with the last error set.
  void* Map(std::size_t offset, std::size_t length, bool writable) const;

 private:
  SharedSegment(int fd, std::string systemName, void* bytes, std::size_t size)
      : fd_(fd), systemName_(std::move(systemName)), bytes_(bytes), size_(size) {}

  int fd_;
  std::string systemName_;  // empty for an anonymous segment
  void* bytes_;
  std::size_t size_;
  bool keepMapped_ = false;
};

// The system name of a segment: "/vyn.<uid>.", "i<instance>." when VYN_INSTANCE is set,
// "<kind>." and the object's name in UTF-8, with every byte other than a letter, digit, '.'
// (not in the instance), '-' or '_' written as %XX. Empty when it is too long.
std::string SharedSegmentName(const char* kind, const std::u16string& name);

}  // namespace vyn
