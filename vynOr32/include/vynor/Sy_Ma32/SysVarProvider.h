// Figures that system variables show of the machine and the project: free disk space, free
// memory, the running time and the project's version text. Counts are taken in 64 bits and
// saturated to 32.
#pragma once

#include "platform/framework.h"
#include "vynor/Sy_Ma32/SysVar.h"

// Free space on the volume that holds the path, available to the caller: in KB, and in percent
// of the volume's size. 0 when the volume cannot be asked or has no size.
DWORD GetDiskFreeKB(LPCWSTR pszPath);
DWORD GetDiskFreePercent(LPCWSTR pszPath);

// Free memory: the smaller of available physical and available virtual memory, in KB, and in
// percent of the smaller of the two totals.
DWORD GetMemoryFreeKB();
DWORD GetMemoryFreePercent();

// Whole seconds from a 64-bit start tick to now; beyond the 32-bit wrap of the tick count.
DWORD GetSecondsSince(ULONGLONG ullStartTick);

// "%i.%.2i SP%i" of v / 1000, (v mod 1000) / 10 and v mod 10: 6523 gives "6.52 SP3".
CString FormatProjektVersion(WORD wVersion);

// The Update provider of a system-variable type below 1000 (statistics aside); null for the
// types whose value the runtime sets and whose Update re-asserts the held value.
SysVarUpdateFn FindSysVarUpdate(WORD wTyp);
