// Page-file backed file mappings on shared segments, and the process's table of their views.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "SharedSegment.h"
#include "platform/handles.h"
#include "platform/kernel_mapping.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

// Creates, opens, maps and describes shared memory. CreateFileMapping and OpenFileMapping obtain a
// SharedSegment and publish it as a handle with or without write permission. MapViewOfFile checks
// the request against both, maps part of the segment and records the view in one process-wide
// table guarded by a mutex. UnmapViewOfFile and VirtualQuery work from that table alone and need
// no mapping handle.
constexpr DWORD kViewAlignment = 0x10000;

class FileMappingObject : public KernelObject {
 public:
  FileMappingObject(std::shared_ptr<SharedSegment> segment, bool writable)
      : segment_(std::move(segment)), writable_(writable) {}
  const std::shared_ptr<SharedSegment>& Segment() const { return segment_; }
  bool Writable() const { return writable_; }

 private:
  std::shared_ptr<SharedSegment> segment_;
  // Limits the views made through this object; another handle on the same segment may still allow
  // writing.
  bool writable_;
};

// A mapped view keeps its segment alive after the mapping's handles are closed.
struct View {
  std::shared_ptr<SharedSegment> segment;
  std::size_t offset;
  // Kept as requested, not rounded to pages. VirtualQuery rounds it up itself, and munmap removes
  // whole pages anyway.
  std::size_t length;
  bool writable;
};

// The map has to be ordered, because VirtualQuery looks for the nearest view that starts at or
// below an address.
struct ViewTable {
  std::mutex lock;
  std::map<const unsigned char*, View> views;  // by base address
};

ViewTable& views() {
  static ViewTable* table = new ViewTable;  // never destroyed: views may outlive static teardown
  return *table;
}

std::size_t PageSize() {
  static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

// The view's bytes that its segment still holds, in whole pages.
std::size_t BackedExtent(const View& view, std::size_t extent) {
  const std::size_t backed = view.segment->BackedSize();
  // The comparison keeps the unsigned subtraction from wrapping when the view starts past the
  // backed bytes; the result is then 0. With 4096-byte pages, 10000 bytes round up to 12288,
  // capped at extent.
  const std::size_t bytes = backed > view.offset ? backed - view.offset : 0;
  return std::min(extent, (bytes + PageSize() - 1) / PageSize() * PageSize());
}

HANDLE Publish(std::shared_ptr<SharedSegment> segment, bool writable, bool existed) {
  HANDLE handle = AllocHandle(std::make_shared<FileMappingObject>(std::move(segment), writable));
  // The last error is set on success too: a valid handle together with ERROR_ALREADY_EXISTS tells
  // the caller that the named segment was there before.
  SetLastError(!handle ? ERROR_NOT_ENOUGH_MEMORY : existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

}  // namespace vyn

using vyn::SharedSegment;

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCTSTR lpName) {
  if (hFile != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  // Section flags such as SEC_COMMIT lie above the low byte and are ignored.
  const DWORD protection = flProtect & 0xFFu;
  if (protection != PAGE_READWRITE && protection != PAGE_READONLY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4 GiB.
  const std::size_t size = (static_cast<std::size_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  const bool writable = protection == PAGE_READWRITE;
  if (!lpName || !*lpName) {
    // An unnamed mapping is always new, so there is no existing segment to take a size from.
    if (size == 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    auto segment = SharedSegment::Anonymous(size);
    return segment ? vyn::Publish(std::move(segment), writable, false) : nullptr;
  }
  bool existed = false;
  auto segment = SharedSegment::Open("map", lpName, size, nullptr, existed);
  if (!segment) {
    if (GetLastError() == ERROR_FILE_NOT_FOUND) SetLastError(ERROR_INVALID_PARAMETER);  // size 0 and none there
    return nullptr;
  }
  return vyn::Publish(std::move(segment), writable, existed);
}

HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL, LPCTSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  // Size 0 asks for a segment that already exists and creates none.
  auto segment = SharedSegment::Open("map", lpName, 0, nullptr, existed);
  if (!segment) return nullptr;
  return vyn::Publish(std::move(segment), (dwDesiredAccess & FILE_MAP_WRITE) != 0, false);
}

LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap) {
  auto mapping = vyn::LookupHandleAs<vyn::FileMappingObject>(hFileMappingObject);
  if (!mapping) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const bool writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  if (writable && !mapping->Writable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::size_t offset = (static_cast<std::size_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  // Offsets go in steps of 65536, so 4096 is refused even where it is a page boundary.
  if (offset % vyn::kViewAlignment != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  const std::size_t size = mapping->Segment()->Size();
  // Zero bytes means the rest of the segment: size 100000 at offset 65536 gives 34464. The min
  // keeps an offset past the end from wrapping; the next check then refuses it.
  const std::size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : size - std::min(offset, size);
  // Comparing with size - offset avoids the overflow that offset + length could have. The first
  // test has to come first, as it makes the subtraction valid.
  if (offset >= size || length > size - offset) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  void* bytes = mapping->Segment()->Map(offset, length, writable);
  if (!bytes) return nullptr;
  vyn::ViewTable& t = vyn::views();
  std::lock_guard<std::mutex> guard(t.lock);
  t.views[static_cast<const unsigned char*>(bytes)] = vyn::View{mapping->Segment(), offset, length, writable};
  return bytes;
}

BOOL UnmapViewOfFile(LPCVOID lpBaseAddress) {
  std::shared_ptr<SharedSegment> segment;  // let go after the table's lock: its end takes other locks
  {
    vyn::ViewTable& t = vyn::views();
    std::lock_guard<std::mutex> guard(t.lock);
    // Only the exact base address is found; an address further inside a view is refused.
    auto it = t.views.find(static_cast<const unsigned char*>(lpBaseAddress));
    if (it == t.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // Unmapping and erasing share one hold of the lock. Once munmap returns, another thread may be
    // given the same address, but it has to wait here to record its view, so the erase cannot
    // remove the new entry.
    munmap(const_cast<void*>(lpBaseAddress), it->second.length);
    segment = std::move(it->second.segment);
    t.views.erase(it);
  }
  return TRUE;
}

SIZE_T VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength) {
  if (!lpBuffer || dwLength < sizeof(MEMORY_BASIC_INFORMATION)) {
    SetLastError(ERROR_BAD_LENGTH);
    return 0;
  }
  const auto* address = static_cast<const unsigned char*>(lpAddress);
  vyn::ViewTable& t = vyn::views();
  std::lock_guard<std::mutex> guard(t.lock);
  // upper_bound gives the first view that starts above the address. Live views do not overlap, so
  // only the one before it can contain the address.
  auto it = t.views.upper_bound(address);
  const std::size_t page = vyn::PageSize();
  if (it != t.views.begin()) {
    --it;
    const unsigned char* base = it->first;
    const std::size_t extent = (it->second.length + page - 1) / page * page;
    if (address < base + extent) {
      // The region described starts at the page holding the address, not at the start of the view.
      const std::size_t at = static_cast<std::size_t>(address - base) / page * page;
      const std::size_t backed = vyn::BackedExtent(it->second, extent);
      // The view is split into a committed front and a reserved tail. With 4096-byte pages, extent
      // 12288 and backed 8192, an address in the second page reports 4096 committed bytes, and one
      // in the third reports 4096 reserved bytes with PAGE_NOACCESS.
      const bool bCommitted = at < backed;
      const DWORD protect = it->second.writable ? PAGE_READWRITE : PAGE_READONLY;
      *lpBuffer = MEMORY_BASIC_INFORMATION{const_cast<unsigned char*>(base + at), const_cast<unsigned char*>(base),
                                           protect, static_cast<SIZE_T>((bCommitted ? backed : extent) - at),
                                           bCommitted ? MEM_COMMIT : MEM_RESERVE, bCommitted ? protect : PAGE_NOACCESS,
                                           MEM_MAPPED};
      return sizeof(MEMORY_BASIC_INFORMATION);
    }
  }
  SetLastError(ERROR_INVALID_ADDRESS);
  return 0;
}
