#include "vynor/Sy_Ma32/SysVarProvider.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "QvTempFolder.h"

namespace {

// statvfs's figures of a folder: free KB available to the caller, and percent free.
struct Volume {
  ULONGLONG kb;
  ULONGLONG percent;
};
Volume VolumeOf(const std::string& path) {
  struct statvfs st {};
  EXPECT_EQ(statvfs(path.c_str(), &st), 0) << path;
  const ULONGLONG free = static_cast<ULONGLONG>(st.f_bavail) * st.f_frsize;
  const ULONGLONG total = static_cast<ULONGLONG>(st.f_blocks) * st.f_frsize;
  return {free / 1024, total ? free * 100 / total : 0};
}

// Other builds write to the disks meanwhile: figures agree within 2 GB and 2 percent.
void ExpectNear(const Volume& expected, LPCWSTR pszPath) {
  EXPECT_NEAR(static_cast<double>(GetDiskFreeKB(pszPath)), static_cast<double>(std::min<ULONGLONG>(expected.kb, 0xFFFFFFFFu)),
              2.0 * 1024 * 1024);
  EXPECT_NEAR(static_cast<double>(GetDiskFreePercent(pszPath)), static_cast<double>(expected.percent), 2.0);
}

// The project folder on the device root's file system, the export folder on another one.
TEST(SysVarProvider, DiskFiguresAreThoseOfTheVolumeHoldingThePath) {
  QvTempFolder temp;
  temp.write("project/.keep", "");
  ASSERT_EQ(symlink("/dev/shm", temp.at("export").c_str()), 0);
  ExpectNear(VolumeOf(temp.root()), u"\\project\\");
  ExpectNear(VolumeOf("/dev/shm"), u"\\export\\");
  EXPECT_EQ(GetDiskFreeKB(u"\\missing\\"), 0u);
  EXPECT_EQ(GetDiskFreePercent(u"\\missing\\"), 0u);
}

ULONGLONG MemInfoKB(const std::string& key) {
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1));
  }
  return 0;
}

TEST(SysVarProvider, MemoryFiguresFollowProcMeminfo) {
  // Saturated at 4 GB, like the platform's 32-bit status.
  const double available = static_cast<double>(std::min<ULONGLONG>(MemInfoKB("MemAvailable"), 0xFFFFFFFFull / 1024));
  EXPECT_NEAR(static_cast<double>(GetMemoryFreeKB()), available, available * 0.2 + 65536);
  const DWORD percent = GetMemoryFreePercent();
  EXPECT_LE(percent, 100u);
  EXPECT_GT(percent, 0u);
}

TEST(SysVarProvider, RunningSecondsCountPastTheTickWrap) {
  EXPECT_GE(GetSecondsSince(GetTickCount64() - 5000), 5u);
  EXPECT_LT(GetSecondsSince(GetTickCount64() - 5000), 60u);
  EXPECT_EQ(GetSecondsSince(GetTickCount64() + 60000), 0u);  // a start to come

  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child reads its own tick start
  setenv("VYN_TICK_START", std::to_string(0x100000000ull + 10000).c_str(), 1);
  EXPECT_EXIT(
      {
        const DWORD seconds = GetSecondsSince(0x100000000ull - 5000);  // started before the wrap
        _exit(seconds >= 15 && seconds < 600 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  unsetenv("VYN_TICK_START");
}

TEST(SysVarProvider, ProjectVersionText) {
  const struct {
    WORD version;
    const char16_t* text;
  } cases[] = {{6523, u"6.52 SP3"}, {6500, u"6.50 SP0"}, {7005, u"7.00 SP5"}, {0, u"0.00 SP0"}, {65535, u"65.53 SP5"}};
  for (const auto& c : cases) EXPECT_EQ(FormatProjektVersion(c.version), CString(c.text)) << c.version;
}

}  // namespace
