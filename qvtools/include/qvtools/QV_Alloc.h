// The library's allocation functions: one routine allocates, grows, shrinks and frees, and
// zero-fills every byte it adds. All return null silently when the heap fails.
#pragma once

#include <cstddef>

#include "platform/types.h"

extern "C" {

// Size 0 frees the block (when not null) and returns null; a null block is allocated and
// zero-filled; otherwise the block is resized and the bytes it gained are zero-filled.
// On failure the old block stays valid and untouched.
void* c_qvtoolsMAlloc(void* block, std::size_t size);
// Frees a non-null block; always returns null.
void* c_PtrFree(void* block);
// As c_qvtoolsMAlloc, except that size 0 returns null and leaves the block allocated.
void* c_qvtoolsAllocPtrNoMssg(void* block, std::size_t size);

// The tracing forms: the plain routine's arguments first, the trailing words reserved for
// tracing and ignored.
void* c_prot_malloc(std::size_t size, ULONG_PTR, ULONG_PTR, ULONG_PTR);
void* c_prot_calloc(std::size_t count, std::size_t elementSize, ULONG_PTR, ULONG_PTR);
void* c_prot_realloc(void* block, std::size_t size, ULONG_PTR, ULONG_PTR);
void c_prot_free(void* block, ULONG_PTR, ULONG_PTR, ULONG_PTR);
void* c_prot_qvtoolsMAlloc(void* block, std::size_t size, ULONG_PTR, ULONG_PTR);
void* c_prot_PtrFree(void* block, ULONG_PTR, ULONG_PTR, ULONG_PTR);
void* c_prot_qvtoolsAllocPtrNoMssg(void* block, std::size_t size, ULONG_PTR, ULONG_PTR);
}
