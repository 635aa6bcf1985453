#include "qvtools/QV_Alloc.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

extern "C" {

void* c_qvtoolsMAlloc(void* block, std::size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  if (!block) {
    void* fresh = std::malloc(size);
    if (fresh) std::memset(fresh, 0, size);
    return fresh;
  }
  const std::size_t oldSize = malloc_usable_size(block);
  void* grown = std::realloc(block, size);
  if (grown && oldSize < size) std::memset(static_cast<char*>(grown) + oldSize, 0, size - oldSize);
  return grown;
}

void* c_PtrFree(void* block) {
  if (block) c_qvtoolsMAlloc(block, 0);
  return nullptr;
}

void* c_qvtoolsAllocPtrNoMssg(void* block, std::size_t size) {
  if (size == 0) return nullptr;
  return c_qvtoolsMAlloc(block, size);
}

void* c_prot_malloc(std::size_t size, ULONG_PTR, ULONG_PTR, ULONG_PTR) { return std::malloc(size); }
void* c_prot_calloc(std::size_t count, std::size_t elementSize, ULONG_PTR, ULONG_PTR) {
  return std::calloc(count, elementSize);
}
void* c_prot_realloc(void* block, std::size_t size, ULONG_PTR, ULONG_PTR) { return std::realloc(block, size); }
void c_prot_free(void* block, ULONG_PTR, ULONG_PTR, ULONG_PTR) { std::free(block); }
void* c_prot_qvtoolsMAlloc(void* block, std::size_t size, ULONG_PTR, ULONG_PTR) {
  return c_qvtoolsMAlloc(block, size);
}
void* c_prot_PtrFree(void* block, ULONG_PTR, ULONG_PTR, ULONG_PTR) { return c_PtrFree(block); }
void* c_prot_qvtoolsAllocPtrNoMssg(void* block, std::size_t size, ULONG_PTR, ULONG_PTR) {
  return c_qvtoolsAllocPtrNoMssg(block, size);
}
}
