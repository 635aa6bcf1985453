// Global and local memory blocks. A block's handle is the address of its bytes, as with fixed
// blocks on the device; lock and unlock still count, so moveable-block code works unchanged.
// Every live block is known, so a freed or foreign handle is refused, never followed.
#pragma once

#include "platform/types.h"

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GMEM_DDESHARE 0x2000u
#define GMEM_SHARE 0x2000u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_ZEROINIT 0x0040u
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// Null (ERROR_NOT_ENOUGH_MEMORY) when the memory is not there.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// The block's bytes; null (ERROR_INVALID_HANDLE) for an unknown handle.
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block stays locked; FALSE once its lock count is 0 (last error NO_ERROR).
BOOL GlobalUnlock(HGLOBAL hMem);
// The size asked for; 0 (ERROR_INVALID_HANDLE) for an unknown handle.
SIZE_T GlobalSize(HGLOBAL hMem);
// Null when freed; the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL hMem);
HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
LPVOID LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
SIZE_T LocalSize(HLOCAL hMem);
HLOCAL LocalFree(HLOCAL hMem);
