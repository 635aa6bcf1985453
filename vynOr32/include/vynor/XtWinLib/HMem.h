// The widget library's block allocator. Every call names its caller with a constant tag
// ("HASetSize,tmp (h_array)"); the allocator ignores it, only the trace writer prints it.
#pragma once

#include "platform/types.h"

// A zero-filled block of size bytes; null when size is 0 or memory is short.
void* HAlloc(UINT size, WORD reserved, const char* tag);
// Releases a block from HAlloc or HRealloc; a null block is ignored. Always 0.
int HFree(void* block, const char* tag = nullptr);
// The block resized, contents kept up to the smaller size, added bytes not cleared; null
// when memory is short, the old block then stays valid.
void* HRealloc(void* block, UINT size);
// One trace line into the function log: kind 1 an allocation, 2 a reallocation, else a free.
void HMemTrace(const void* first, const void* second, UINT size, int kind, const char* tag);

// The names the spreadsheet table calls.
inline void* XTAlloc(UINT size, WORD flags, const char* tag) { return HAlloc(size, flags, tag); }
inline int XTFree(void* block, const char* tag = nullptr) { return HFree(block, tag); }
inline void* XTRealloc(void* block, UINT size) { return HRealloc(block, size); }
