// The machine's and the operating system's figures: GetSystemInfo and GetVersionEx.
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/kernel_sysinfo.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace {

// The value of the first "<key> : <value>" line of /proc/cpuinfo; -1 when there is none.
LONGLONG CpuInfoNumber(const std::string& key) {
  std::ifstream file("/proc/cpuinfo");
  for (std::string line; std::getline(file, line);) {
    // The name before the colon may be padded with blanks or tabs, so it is trimmed and compared
    // whole: "model" then matches its own line and not "model name". A line without a colon is
    // skipped.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    name.erase(name.find_last_not_of(" \t") + 1);
    // The first match wins, so on a machine with several processors the figure is that of the
    // first one listed. strtoll skips the blank after the colon and gives 0 for text that is no
    // number.
    if (name == key) return std::strtoll(line.c_str() + colon + 1, nullptr, 10);
  }
  return -1;
}

void SetProcessor(SYSTEM_INFO& info) {
#if defined(__x86_64__) || defined(__i386__)
#if defined(__x86_64__)
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info.dwProcessorType = PROCESSOR_AMD_X8664;
#else
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
  info.dwProcessorType = PROCESSOR_INTEL_PENTIUM;
#endif
  const LONGLONG family = CpuInfoNumber("cpu family");
  const LONGLONG model = CpuInfoNumber("model");
  const LONGLONG stepping = CpuInfoNumber("stepping");
  // A missing key comes back as -1 and is raised to 0 here, as the cast would otherwise turn it
  // into 0xFFFF.
  info.wProcessorLevel = static_cast<WORD>(std::max(family, LONGLONG{0}));
  // Model in the high byte, stepping in the low one: model 158 (0x9E) and stepping 10 give 0x9E0A.
  info.wProcessorRevision = static_cast<WORD>((std::max(model, LONGLONG{0}) & 0xFF) << 8 | (std::max(stepping, LONGLONG{0}) & 0xFF));
#elif defined(__aarch64__)
  // Level, revision and processor type keep the zeros the caller's structure starts with.
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#elif defined(__arm__)
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM;
#else
  info.wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
}

// The leading decimal number of text from pos on, and pos moved past it and one '.'.
DWORD ReleaseNumber(const std::string& text, std::size_t& pos) {
  // Without a digit at pos the result is 0 and pos stays put, unless a '.' is there to step over.
  DWORD value = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') value = value * 10 + (text[pos++] - '0');
  if (pos < text.size() && text[pos] == '.') ++pos;
  return value;
}

}  // namespace

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo) {
  if (!lpSystemInfo) return;
  // Zeroed first, since SetProcessor leaves some fields alone on some architectures.
  SYSTEM_INFO info{};
  const auto page = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, hence the fallbacks here and for the processor count.
  info.dwPageSize = static_cast<DWORD>(page > 0 ? page : 4096);
  info.dwAllocationGranularity = info.dwPageSize;
  info.lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(std::uintptr_t{0x10000});
  info.lpMaximumApplicationAddress =
      reinterpret_cast<LPVOID>(sizeof(void*) == 8 ? std::uintptr_t{0x00007FFFFFFEFFFF} : std::uintptr_t{0x7FFEFFFF});
  const auto processors = sysconf(_SC_NPROCESSORS_ONLN);
  info.dwNumberOfProcessors = static_cast<DWORD>(processors > 0 ? processors : 1);
  // One low bit per processor: 4 give (1 << 4) - 1 = 0xF. A shift by the full width of the mask is
  // undefined, so a count that reaches it takes all ones instead.
  const DWORD maskBits = std::min<DWORD>(info.dwNumberOfProcessors, sizeof(DWORD_PTR) * 8);
  info.dwActiveProcessorMask =
      maskBits >= sizeof(DWORD_PTR) * 8 ? ~DWORD_PTR{0} : (DWORD_PTR{1} << maskBits) - 1;
  SetProcessor(info);
  *lpSystemInfo = info;
}

BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation) {
  if (!lpVersionInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The caller must fill in the size beforehand; a larger one is accepted, and only the fields of
  // OSVERSIONINFOW are written.
  if (lpVersionInformation->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  utsname names{};
  // If uname fails the release is empty, which makes all three numbers 0 and the text empty.
  const std::string release = uname(&names) == 0 ? names.release : "";
  std::size_t pos = 0;
  // The three calls share pos and must run in this order: "5.15.0-91" gives 5, 15 and 0. Parsing
  // stops at other characters, so "6.1-rc3" gives 6, 1 and 0.
  lpVersionInformation->dwMajorVersion = ReleaseNumber(release, pos);
  lpVersionInformation->dwMinorVersion = ReleaseNumber(release, pos);
  lpVersionInformation->dwBuildNumber = ReleaseNumber(release, pos);
  lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_CE;
  const std::u16string text = vyn::Utf8ToUtf16(release);
  // Cut to 127 units so that the terminator lands at index 127 at the latest.
  const std::size_t count = std::min<std::size_t>(text.size(), 127);
  std::copy_n(text.begin(), count, lpVersionInformation->szCSDVersion);
  lpVersionInformation->szCSDVersion[count] = 0;
  return TRUE;
}
