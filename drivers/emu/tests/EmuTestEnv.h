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
#include "qvtools/QV_DirManager.h"

namespace emutest {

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
  void Open() { Connect(m_pCfg, 1); }
  void Close() { Disconnect(); }
  using CSSimulObj::Init;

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
    std::ofstream ini(SettingsPath(), std::ios::binary | std::ios::trunc);
    ini << "[RT]\r\nDRIVER_SENDCYCLE=50\r\n" << lines;
  }
  static std::string SettingsPath() {
    return vyn::Utf16ToUtf8(QV_DirManager::GetManager()->GetIniPath().View()) + "VYNOR6.INI";
  }
  std::string m_data;
};

}  // namespace emutest
