#include "vynor/Sy_Ma32/SysVarProvider.h"

#include <algorithm>

#include "platform/kernel_sysinfo.h"
#include "vynor/Sy_Ma32/DblHelp.h"

namespace {

// part * 100 / whole without overflow for any 64-bit counts; 0 for an empty whole.
DWORD Percent(ULONGLONG part, ULONGLONG whole) {
  if (whole == 0) return 0;
  return SaturateToDword(static_cast<ULONGLONG>(static_cast<long double>(part) * 100 / whole));
}

bool DiskSpace(LPCWSTR pszPath, ULONGLONG& ullFree, ULONGLONG& ullTotal) {
  ULARGE_INTEGER available{}, total{}, totalFree{};
  if (!GetDiskFreeSpaceEx(pszPath, &available, &total, &totalFree)) return false;
  ullFree = available.QuadPart;
  ullTotal = total.QuadPart;
  return true;
}

}  // namespace

DWORD GetDiskFreeKB(LPCWSTR pszPath) {
  ULONGLONG ullFree = 0, ullTotal = 0;
  if (!DiskSpace(pszPath, ullFree, ullTotal) || ullTotal == 0) return 0;
  return SaturateToDword(ullFree / 1024);
}

DWORD GetDiskFreePercent(LPCWSTR pszPath) {
  ULONGLONG ullFree = 0, ullTotal = 0;
  if (!DiskSpace(pszPath, ullFree, ullTotal)) return 0;
  return Percent(ullFree, ullTotal);
}

DWORD GetMemoryFreeKB() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  return std::min(status.dwAvailPhys, status.dwAvailVirtual) / 1024;
}

DWORD GetMemoryFreePercent() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  return Percent(std::min(status.dwAvailPhys, status.dwAvailVirtual), std::min(status.dwTotalPhys, status.dwTotalVirtual));
}

DWORD GetSecondsSince(ULONGLONG ullStartTick) {
  const ULONGLONG ullNow = GetTickCount64();
  return ullNow > ullStartTick ? SaturateToDword((ullNow - ullStartTick) / 1000) : 0;
}

CString FormatProjektVersion(WORD wVersion) {
  CString text;
  text.Format(u"%i.%.2i SP%i", wVersion / 1000, wVersion % 1000 / 10, wVersion % 10);
  return text;
}
