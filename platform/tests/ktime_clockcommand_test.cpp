/*
 * Checks what setting the clock does when the registry names a command for it. The fixture writes
 * a small shell script into a temporary device root and registers its command line; SetSystemTime
 * then runs it, and the test reads back the arguments that the script recorded. The script never
 * touches the real clock, so success shows as the process's own offset returning to about zero,
 * and failure as that offset staying where it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <string>

#include "kfiles_temp.h"
#include "systemtime_fields.h"
#include "platform/kernel.h"

namespace {

// The device's settings name a clock command: a script that writes the word it was given
// next to itself and ends with the code it was made with.
class KTimeClockCommand : public ::testing::Test {
 protected:
  // m_device takes its root from m_temp, so m_temp has to be declared first.
  KTimeClockCommand() : m_device(m_temp.root()) { vyn::RegistryForget(); }
  ~KTimeClockCommand() override {
    vyn::ResetClockOffset();
    vyn::RegistryForget();
  }

  void UseCommand(const std::u16string& command) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\vyn\\Clock", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    // The size is in bytes and includes the terminating null: each UTF-16 unit takes two.
    ASSERT_EQ(RegSetValueEx(key, u"Command", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            static_cast<DWORD>((command.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  std::u16string Script(int exitCode) {
    m_temp.write("set clock", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > \"$(dirname \"$0\")/given\"\nexit " +
                                      std::to_string(exitCode) + "\n");
    ::chmod(m_temp.at("set clock").c_str(), 0755);
    // The file name contains a space, so the path is quoted to stay one word. The script sees
    // --utc as $1 and the time as $2.
    return u"\"" + m_temp.wide("set clock") + u"\" --utc";
  }
  // Seconds between the layer's clock and the machine's.
  double Offset() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // 11644473600 is the number of seconds from 1601 to 1970. std::time drops the fraction of a
    // second, one reason why the callers compare with a tolerance.
    const double seconds = static_cast<double>(vyn::FileTimeToUInt64(now)) / 1e7 - 11644473600.0;
    return seconds - static_cast<double>(std::time(nullptr));
  }

  KFilesTemp m_temp;
  KFilesDeviceRoot m_device;
};

TEST_F(KTimeClockCommand, TheCommandSetsTheMachineClockAndTheOffsetGoes) {
  const SYSTEMTIME earlier = Fields(2020, 1, 1, 0, 0, 0);
  ASSERT_TRUE(SetSystemTime(&earlier));  // no command yet: the offset moves
  EXPECT_LT(Offset(), -1e7);

  UseCommand(Script(0));
  const SYSTEMTIME target = Fields(2031, 1, 2, 3, 4, 5);
  ASSERT_TRUE(SetSystemTime(&target));
  EXPECT_EQ(m_temp.read("given"), "--utc|2031-01-02T03:04:05Z");
  EXPECT_LT(std::fabs(Offset()), 5.0);  // the machine's clock is the system clock again
}

TEST_F(KTimeClockCommand, AFailingOrMissingCommandLeavesTheClock) {
  const SYSTEMTIME earlier = Fields(2020, 1, 1, 0, 0, 0);
  ASSERT_TRUE(SetSystemTime(&earlier));
  const double before = Offset();
  const SYSTEMTIME target = Fields(2031, 1, 2, 3, 4, 5);

  UseCommand(Script(3));
  EXPECT_FALSE(SetSystemTime(&target));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_GEN_FAILURE));
  // The script did run and record its arguments; its exit code 3 alone makes the call fail.
  EXPECT_EQ(m_temp.read("given"), "--utc|2031-01-02T03:04:05Z");
  EXPECT_FALSE(SetLocalTime(&target));

  UseCommand(m_temp.wide("no such program"));
  EXPECT_FALSE(SetSystemTime(&target));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_LT(std::fabs(Offset() - before), 5.0);
}

}  // namespace
