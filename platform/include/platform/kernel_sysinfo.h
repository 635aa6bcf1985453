// What the system tells a program about the machine and itself: the processor and memory
// figures of GetSystemInfo and the operating system's version of GetVersionEx.
//
// - GetSystemInfo reports the processor architecture and the processor type number with the
//   values the device's API uses for that architecture (x86-64: PROCESSOR_ARCHITECTURE_AMD64
//   and PROCESSOR_AMD_X8664; 32-bit x86: PROCESSOR_ARCHITECTURE_INTEL and
//   PROCESSOR_INTEL_PENTIUM; ARM: the ARM architectures, with no type number, 0). The
//   processor level and revision are the family and the model and stepping that x86 processors
//   report (0 elsewhere). Page size and allocation granularity are the system's page size.
// - GetVersionEx gives the running kernel's release numbers (major, minor, patch as the build
//   number) and the whole release text as the service-pack text. The platform id is
//   VER_PLATFORM_WIN32_CE: the layer stands in for the device's system. A record whose size
//   field is smaller than OSVERSIONINFOW fails with ERROR_INSUFFICIENT_BUFFER.
#pragma once

#include "platform/types.h"

#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_ARCHITECTURE_ARM 5
#define PROCESSOR_ARCHITECTURE_AMD64 9
#define PROCESSOR_ARCHITECTURE_ARM64 12
#define PROCESSOR_ARCHITECTURE_UNKNOWN 0xFFFF

#define PROCESSOR_INTEL_386 386
#define PROCESSOR_INTEL_486 486
#define PROCESSOR_INTEL_PENTIUM 586
#define PROCESSOR_AMD_X8664 8664

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_PLATFORM_WIN32_CE 3

struct SYSTEM_INFO {
  WORD wProcessorArchitecture;
  WORD wReserved;
  DWORD dwPageSize;
  LPVOID lpMinimumApplicationAddress;
  LPVOID lpMaximumApplicationAddress;
  DWORD_PTR dwActiveProcessorMask;
  DWORD dwNumberOfProcessors;
  DWORD dwProcessorType;
  DWORD dwAllocationGranularity;
  WORD wProcessorLevel;
  WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;

struct OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
};
typedef OSVERSIONINFOW* LPOSVERSIONINFOW;

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);

// The device's memory status: eight 32-bit numbers (32 bytes). The physical and page-file
// figures come from /proc/meminfo (page file: memory and swap together), the virtual ones
// from the process's address space; a figure beyond 32 bits reads 0xFFFFFFFF.
struct MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

// Power states. Only a reset is offered, through the device's power command
// (VYN_POWER_COMMAND, else the value Command of HKEY_LOCAL_MACHINE\Software\vyn\Power), run
// without a shell with the word "reset"; ERROR_SUCCESS when it ended with code 0 within 10 s.
// Without a command, and for any other state, ERROR_NOT_SUPPORTED; the machine is never
// restarted by the layer itself.
#define POWER_STATE_ON 0x00010000u
#define POWER_STATE_OFF 0x00020000u
#define POWER_STATE_SUSPEND 0x00200000u
#define POWER_STATE_RESET 0x00800000u
#define POWER_FORCE 0x00001000u
DWORD SetSystemPowerState(LPCWSTR psState, DWORD StateFlags, DWORD Options);

#define OSVERSIONINFO OSVERSIONINFOW
#define LPOSVERSIONINFO LPOSVERSIONINFOW
#define GetVersionEx GetVersionExW
