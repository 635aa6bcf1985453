// GlobalMemoryStatus and SetSystemPowerState.
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "HookCommand.h"
#include "platform/kernel_sysinfo.h"
#include "platform/winerror.h"

namespace {

// The kB value of a "<key>: <n> kB" line of a /proc file, in bytes; 0 when missing.
ULONGLONG ProcBytes(const char* file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, key.size() + 1, key + ":") != 0) continue;
    return std::stoull(line.substr(key.size() + 1)) * 1024;
  }
  return 0;
}

DWORD Saturated(ULONGLONG value) { return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

}  // namespace

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  if (lpBuffer == nullptr) return;
  const ULONGLONG total = ProcBytes("/proc/meminfo", "MemTotal");
  const ULONGLONG avail = ProcBytes("/proc/meminfo", "MemAvailable");
  const ULONGLONG swapTotal = ProcBytes("/proc/meminfo", "SwapTotal");
  const ULONGLONG swapFree = ProcBytes("/proc/meminfo", "SwapFree");
  rlimit space{};
  const ULONGLONG addressSpace =
      getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY ? space.rlim_cur : ~0ull;
  const ULONGLONG used = ProcBytes("/proc/self/status", "VmSize");
  *lpBuffer = MEMORYSTATUS{};
  lpBuffer->dwLength = sizeof(MEMORYSTATUS);
  lpBuffer->dwMemoryLoad = total > 0 ? static_cast<DWORD>((total - std::min(avail, total)) * 100 / total) : 0;
  lpBuffer->dwTotalPhys = Saturated(total);
  lpBuffer->dwAvailPhys = Saturated(avail);
  lpBuffer->dwTotalPageFile = Saturated(total + swapTotal);
  lpBuffer->dwAvailPageFile = Saturated(avail + swapFree);
  lpBuffer->dwTotalVirtual = Saturated(addressSpace);
  lpBuffer->dwAvailVirtual = Saturated(addressSpace > used ? addressSpace - used : 0);
}

DWORD SetSystemPowerState(LPCWSTR, DWORD StateFlags, DWORD) {
  constexpr DWORD kPowerCommandWait = 10000;  // ms
  if (StateFlags != POWER_STATE_RESET) return ERROR_NOT_SUPPORTED;
  const std::u16string command = vyn::HookCommand("VYN_POWER_COMMAND", u"Software\\vyn\\Power");
  if (command.empty()) return ERROR_NOT_SUPPORTED;
  if (!vyn::RunHookCommand(command, u"reset", kPowerCommandWait)) return GetLastError();
  return ERROR_SUCCESS;
}
