#include "vynor/XtWinLib/HMem.h"

#include <cstdlib>

#include "platform/format.h"
#include "qvtools/QV_ErrorLog.h"

void* HAlloc(UINT size, WORD, const char*) {
  if (size == 0) return nullptr;
  return std::calloc(1, size);
}

int HFree(void* block, const char*) {
  std::free(block);
  return 0;
}

void* HRealloc(void* block, UINT size) {
  // A size of 0 keeps a one-byte block, so that a null answer always means memory is short.
  return std::realloc(block, size ? size : 1);
}

void HMemTrace(const void* first, const void* second, UINT size, int kind, const char* tag) {
  const char* name = tag ? tag : "";
  std::u16string line;
  if (kind == 1)
    line = vyn::Format(u"AllocPtr :%p %S size :%d,", first, name, static_cast<int>(size));
  else if (kind == 2)
    line = vyn::Format(u"ReallocPtr :%p, %p %S size :%d", second, first, name, static_cast<int>(size));
  else
    line = vyn::Format(u"FreePtr :%p %S size :%d", first, name, static_cast<int>(size));
  // Once for the allocation or free list, once for the common list.
  c_FunktionLogFile(0, line.c_str());
  c_FunktionLogFile(0, line.c_str());
}
