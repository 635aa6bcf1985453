// The machine's and the system's figures of GetSystemInfo and GetVersionEx.
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <string>

#include "platform/kernel.h"
#include "platform/text.h"

// Figures are compared with what sysconf reports on the running machine, so no hardware is
// assumed. The allocation granularity is expected to equal the page size, not the 64 KB customary
// on Windows.
TEST(KSysInfo, SystemInfoOfThisMachine) {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  EXPECT_EQ(info.dwPageSize, static_cast<DWORD>(sysconf(_SC_PAGESIZE)));
  EXPECT_EQ(info.dwAllocationGranularity, info.dwPageSize);
  EXPECT_EQ(info.dwNumberOfProcessors, static_cast<DWORD>(sysconf(_SC_NPROCESSORS_ONLN)));
  // Bit 0 stands for the first processor; the other bits depend on the machine and are not
  // checked.
  EXPECT_NE(info.dwActiveProcessorMask & 1, 0u);
  EXPECT_LT(info.lpMinimumApplicationAddress, info.lpMaximumApplicationAddress);
#if defined(__x86_64__)
  EXPECT_EQ(info.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(info.dwProcessorType, static_cast<DWORD>(PROCESSOR_AMD_X8664));
  EXPECT_GE(info.wProcessorLevel, 6);  // every x86-64 processor is of family 6 or later
#endif
}

TEST(KSysInfo, VersionIsTheKernelRelease) {
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  const std::string release = names.release;
  OSVERSIONINFOW info{};
  // The caller states the record's size before the call; a wrong one is refused, as the next test
  // shows.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  const std::string numbers = std::to_string(info.dwMajorVersion) + "." + std::to_string(info.dwMinorVersion) + "." +
                              std::to_string(info.dwBuildNumber);
  // Compares only as many characters as the numbers have: a release 1.2.3-x matches "1.2.3", and
  // the suffix is left to szCSDVersion, which carries the whole text.
  EXPECT_EQ(release.compare(0, numbers.size(), numbers), 0) << release << " vs " << numbers;
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_CE));
  EXPECT_EQ(std::u16string(info.szCSDVersion), vyn::Utf8ToUtf16(release));
}

TEST(KSysInfo, VersionRecordTooSmallFails) {
  OSVERSIONINFOW info{};
  // One byte short is already too small, and the version field staying 0 shows that the refused
  // call did not fill it.
  info.dwOSVersionInfoSize = sizeof info - 1;
  SetLastError(0);
  EXPECT_FALSE(GetVersionExW(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(info.dwMajorVersion, 0u);
  EXPECT_FALSE(GetVersionExW(nullptr));
}

// Figures that do not fit 32 bits stop at 0xFFFFFFFF and do not wrap: exactly 4 GB would otherwise
// read as 0.
TEST(KSysInfo, MemoryStatusIsThirtyTwoBytesOfSaturatedFigures) {
  static_assert(sizeof(MEMORYSTATUS) == 32);
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  EXPECT_EQ(status.dwLength, 32u);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_GT(status.dwTotalPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_GE(status.dwTotalPageFile, status.dwTotalPhys);
  // A 64-bit address space does not fit the device's figure.
  EXPECT_EQ(status.dwTotalVirtual, 0xFFFFFFFFu);
}

TEST(KSysInfo, PowerResetRunsOnlyTheDevicesCommand) {
  // Cleared first, so that a command configured on the machine running the tests is never started.
  unsetenv("VYN_POWER_COMMAND");
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_RESET, 0), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
  char folder[] = "/tmp/powerXXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string script = std::string(folder) + "/power.sh";
  const std::string record = std::string(folder) + "/word";
  {
    FILE* f = fopen(script.c_str(), "w");
    fprintf(f, "#!/bin/sh\necho \"$1\" > %s\n", record.c_str());
    // Closing writes out the buffered text, and it has to happen before the script is run.
    fclose(f);
    chmod(script.c_str(), 0755);
  }
  setenv("VYN_POWER_COMMAND", script.c_str(), 1);
  // Suspending is refused even with a command configured; only a reset reaches it.
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_SUSPEND, 0), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(SetSystemPowerState(nullptr, POWER_STATE_RESET, 0), static_cast<DWORD>(ERROR_SUCCESS));
  // Read without any waiting, so the call has to return only after the command has finished.
  FILE* f = fopen(record.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char word[16] = {};
  fgets(word, sizeof word, f);
  fclose(f);
  EXPECT_STREQ(word, "reset\n");
  unsetenv("VYN_POWER_COMMAND");
  // rmdir removes only an empty folder, so both files go first.
  unlink(record.c_str());
  unlink(script.c_str());
  rmdir(folder);
}
