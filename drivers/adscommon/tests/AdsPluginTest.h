// What the end-to-end tests of the ADS plug-ins share: a fresh data folder (removed afterwards)
// with a send cycle of 50 ms, the loopback ADS server, the init command built from a driver's
// record, and the checks on the values that reach the runtime.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AdsDriverTest.h"
#include "AdsTestServer.h"
#include "DrvKit32/KanalObj.h"
#include "DrvTestFiles.h"
#include "DrvTestRuntime.h"
#include "com_test_env.h"
#include "platform/text.h"
#include "qvtools/DrvCmdInit.h"

class AdsPluginTest : public ComTestEnv {
 protected:
  void SetUp() override {
    ComTestEnv::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-adsplugin-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_data = pattern;
    drvtest::WriteFile(drvtest::ProgramFolder() / "VYNOR6.INI", "[RT]\r\nDRIVER_SENDCYCLE=50\r\n");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_data, ignored);
    ComTestEnv::TearDown();
  }

  // The init command of topic PLC1 with the driver's record, the data folder as the project's.
  drvtest::Bytes InitCommand(CDrvCfg& cfg) const {
    QV_CMemFile cfgBytes(1024);
    CDrvCfg::Store(cfgBytes, cfg, DRVCFG_DATE_ALL);
    const CString strData(vyn::Utf8ToUtf16(m_data + "/").c_str());
    CDrvInit init(6500, u"\\", strData, u"Project", u"/tmp/project", u"PLC1", strData, cfgBytes, 1,
                  CCmdDrv::RUN_STATE_17, u"", 0, 0, 7, CDrvInit::NET_TOPOLOGY_DEFAULT, 0);
    return drvtest::CommandBytes(init);
  }

  static bool HasValue(const std::vector<WS>& values, DWORD dwChannel, const std::function<bool(const WS&)>& test) {
    return std::any_of(values.begin(), values.end(),
                       [&](const WS& value) { return value.GetKanalNummer() == dwChannel && test(value); });
  }
  // Waits (at most the bound) until a value of the channel that passes the test reaches the sink.
  static bool Arrives(drvtest::RecordingSink& sink, DWORD dwChannel, const std::function<bool(const WS&)>& test,
                      std::chrono::milliseconds bound = std::chrono::seconds(20)) {
    return sink.WaitFor(
        [&](const auto& calls) { return HasValue(drvtest::RecordingSink::ValuesOf(calls), dwChannel, test); }, bound);
  }

  std::string m_data;
  vyn::adstest::AdsTestServer m_server;
};
