// Named shared memory: file mappings backed by the page file, their views, and the query of a
// view's region.
//
// - A named mapping is shared by all processes of the user in the same instance (VYN_INSTANCE,
//   see kernel_process.h): CreateFileMapping of a name that
//   exists (in this or another process) opens it, keeps its size and reports
//   ERROR_ALREADY_EXISTS; a size of 0 only opens (ERROR_INVALID_PARAMETER when there is none).
//   A new mapping is zeroed. The mapping lives while a handle or a view of it is open in any
//   process; one whose holders were all killed is gone, as on the device.
// - Only page-file backed mappings (INVALID_HANDLE_VALUE as the file) are made; a mapping of an
//   open file fails with ERROR_NOT_SUPPORTED.
// - A view's offset is a multiple of 64 KB; a length of 0 maps up to the end of the mapping.
// - VirtualQuery describes views of mappings only (the region runs to the view's end rounded
//   up to whole pages); other addresses give 0 with ERROR_INVALID_ADDRESS. When another process
//   has cut the mapping shorter, the view's pages past its new end form a region of their own,
//   MEM_RESERVE without access: touching them faults.
#pragma once

#include "platform/types.h"

#define PAGE_NOACCESS 0x01u
#define PAGE_READONLY 0x02u
#define PAGE_READWRITE 0x04u

#define SECTION_QUERY 0x0001u
#define SECTION_MAP_WRITE 0x0002u
#define SECTION_MAP_READ 0x0004u
#define FILE_MAP_WRITE SECTION_MAP_WRITE
#define FILE_MAP_READ SECTION_MAP_READ
#define FILE_MAP_ALL_ACCESS 0x000F001Fu

#define MEM_COMMIT 0x1000u
#define MEM_RESERVE 0x2000u
#define MEM_MAPPED 0x40000u

#define ERROR_INVALID_ADDRESS 487L
#define ERROR_MAPPED_ALIGNMENT 1132L

struct MEMORY_BASIC_INFORMATION {
  PVOID BaseAddress;
  PVOID AllocationBase;
  DWORD AllocationProtect;
  SIZE_T RegionSize;
  DWORD State;
  DWORD Protect;
  DWORD Type;
};
typedef MEMORY_BASIC_INFORMATION* PMEMORY_BASIC_INFORMATION;

HANDLE CreateFileMapping(HANDLE hFile, LPSECURITY_ATTRIBUTES lpAttributes, DWORD flProtect, DWORD dwMaximumSizeHigh,
                         DWORD dwMaximumSizeLow, LPCTSTR lpName);
HANDLE OpenFileMapping(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCTSTR lpName);
LPVOID MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh, DWORD dwFileOffsetLow,
                     SIZE_T dwNumberOfBytesToMap);
BOOL UnmapViewOfFile(LPCVOID lpBaseAddress);
SIZE_T VirtualQuery(LPCVOID lpAddress, PMEMORY_BASIC_INFORMATION lpBuffer, SIZE_T dwLength);

namespace vyn {
// Removes what the programs of an instance (VYN_INSTANCE) left of their named objects
// (mappings, mutexes, atoms): a program that is killed, or ends without closing its handles,
// leaves them behind. For a caller that ran an instance of its own, once none of its programs
// runs any more.
void RemoveNamedObjectsOf(const char* instance);
}  // namespace vyn
