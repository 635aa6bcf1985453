// The simulation driver's tests: settings of their own beside the test program, a data folder
// of their own, and a driver object that the test connects and reads itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DrvKit32/DrvKitApp.h"
#include "SSimulObj.h"
#include "platform/text.h"
#include "qvtools/W.h"

namespace emutest {

// The settings file beside the test program, where the driver looks for "VYNOR6.INI".
inline std::string ProgramFolderSettings() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "VYNOR6.INI").string();
}

class EmuTestApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return nullptr; }
};

// A simulation driver that the test drives: connected to its memory on request, in hardware
// mode, without threads.
class TestSimul : public CSSimulObj {
 public:
  TestSimul(const std::string& dataFolder, const CString& strTopic) {
    m_strRTDataPath = CString(vyn::Utf8ToUtf16(dataFolder + "/").c_str());
    m_strTopic = strTopic;
    m_strAppName = u"emudrv";
    m_pCfg = CreateConfiguration();
    ApplyConfiguration();
    m_bSimulation = FALSE;
    m_bStopped = FALSE;
    m_bFirstStartDone = TRUE;
    RegisterCallbacks();
  }
  ~TestSimul() override { Disconnect(); }
  // The initialisation a runtime's command would run.
  void Initialise() {
    CDrvInit init;
    Init(&init);
    CheckPrimObjects();
  }
  void Open() { Connect(m_pCfg, 1); }
  void Close() { Disconnect(); }

 protected:
  void StartHardware() override {}
  void StartSendThread() override {}
};

class EmuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-emudata-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_data = pattern;
    WriteSettings("");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_data, ignored);
  }
  // The settings file beside the program, with the given lines.
  static void WriteSettings(const std::string& lines) {
    {
      std::ofstream ini(SettingsPath(), std::ios::binary | std::ios::trunc);
      ini << "[RT]\r\nDRIVER_SENDCYCLE=50\r\n" << lines;
    }
    // The settings engine reads a file again when its time changes; two writes within the
    // file system's time granularity would look the same.
    static int nWrites = 0;
    std::filesystem::last_write_time(SettingsPath(),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++nWrites));
  }
  static std::string SettingsPath() { return ProgramFolderSettings(); }
  std::string m_data;
};

}  // namespace emutest
