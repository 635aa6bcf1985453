// Global and local memory blocks, known by their addresses.
#include "platform/kernel_memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/winerror.h"

namespace {

struct Block {
  SIZE_T size = 0;
  UINT locks = 0;
};

struct Blocks {
  std::mutex lock;
  std::unordered_map<void*, Block> live;
};

Blocks& AllBlocks() {
  static Blocks* blocks = new Blocks;  // blocks may be freed by static destructors
  return *blocks;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  void* p = (uFlags & GMEM_ZEROINIT) ? std::calloc(dwBytes ? dwBytes : 1, 1) : std::malloc(dwBytes ? dwBytes : 1);
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  b.live[p] = Block{dwBytes, 0};
  return p;
}

LPVOID GlobalLock(HGLOBAL hMem) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  auto it = b.live.find(hMem);
  if (it == b.live.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++it->second.locks;
  return hMem;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  auto it = b.live.find(hMem);
  if (it == b.live.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second.locks) --it->second.locks;
  if (it->second.locks) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  Blocks& b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  auto it = b.live.find(hMem);
  if (it == b.live.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return it->second.size;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  {
    Blocks& b = AllBlocks();
    std::lock_guard<std::mutex> guard(b.lock);
    if (!b.live.erase(hMem)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return hMem;
    }
  }
  std::free(hMem);
  return nullptr;
}

HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes) { return GlobalAlloc(uFlags, uBytes); }
LPVOID LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
BOOL LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
SIZE_T LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
HLOCAL LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }
