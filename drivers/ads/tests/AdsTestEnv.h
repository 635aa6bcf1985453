// The TwinCAT driver's tests: a data folder with the symbol file, settings of their own beside
// the test program, a loopback ADS server routed as the controller, and a driver object that
// the test connects, advises, reads and writes itself (no threads).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "AdsDriverTest.h"
#include "AdsTestServer.h"
#include "BeckhoffObj.h"
#include "DrvTestFiles.h"
#include "DrvKit32/DrvKitApp.h"
#include "platform/text.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/W.h"

namespace adstest {

// The controller of the tests and this device.
inline constexpr AmsNetId kPlc = {{5, 1, 2, 3, 1, 1}};
inline constexpr AmsNetId kLocal = {{10, 0, 0, 7, 1, 1}};

using drvtest::ProgramFolder;
using drvtest::WriteFile;

// A TwinCAT driver on the test's data folder with the given record, in hardware mode.
class TestBeckhoff : public AdsTestDriver<CBeckhoffObj, CBeckhoffDrvCfg> {
 public:
  TestBeckhoff(const std::string& dataFolder, const CBeckhoffDrvCfg& cfg)
      : AdsTestDriver(dataFolder, cfg, u"PLC1", u"adsdrv") {}
  void Open() { Connect(m_pCfg, 1); }
};

class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-adsdata-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_data = pattern;
    WriteFile(ProgramFolder() / "VYNOR6.INI", "[RT]\r\nDRIVER_SENDCYCLE=50\r\n");
    WriteFile(ProgramFolder() / "VYNOR.INI", "[ADSDRV]\r\nSIMUL=0\r\n");
    AdsSetLocalNetId(&kLocal);
    m_server = std::make_unique<vyn::adstest::AdsTestServer>();
    AdsAddRoute(&kPlc, "127.0.0.1", m_server->Port());
    AdsAddRoute(&kLocal, "127.0.0.1", m_server->Port());
  }
  void TearDown() override {
    m_app.SetDriverObject(nullptr, FALSE);
    m_driver.reset();
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_data, ignored);
    std::filesystem::remove(ProgramFolder() / "VYNOR.INI", ignored);
  }

  // The record the tests use: settings applied, a short time-out, the symbol file "plc.dat".
  static CBeckhoffDrvCfg Record(DWORD dwAccessMode = 0) {
    CBeckhoffDrvCfg cfg;
    cfg.m_dwSettingsMark = BECKHOFF_SETTINGS_MARK;
    cfg.m_dwTimeout = 1500;
    cfg.m_strSymbolFile = u"plc.dat";
    cfg.m_strTextFile = u"plc.txt";
    cfg.m_dwAccessMode = dwAccessMode;
    cfg.m_GenGlobalUpdateTime = 50;
    return cfg;
  }
  void WriteSymbols(const std::string& text) { WriteFile(m_data + "/plc.dat", text); }
  // A driver on the symbol file, initialised and connected.
  TestBeckhoff& Driver(const CBeckhoffDrvCfg& cfg = Record()) {
    m_driver = std::make_unique<TestBeckhoff>(m_data, cfg);
    m_app.SetDriverObject(m_driver.get(), FALSE);
    m_driver->Initialise();
    m_driver->Open();
    return *m_driver;
  }
  // Advises one value of object type 8: variable number, area code, data type, bit or length.
  static void Advise(TestBeckhoff& driver, DWORD dwChannel, DWORD dwNumber, DWORD dwArea, BYTE byType,
                     WORD wBit = 0, const CString& strName = u"V") {
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetName(strName);
    pVar->SetKanalTyp(BECKHOFF_OBJTYPE);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(dwArea, 0, dwNumber, wBit, nullptr));
    cmd.Add(pVar);
    driver.Advise(1, &cmd);
  }
  template <class T>
  static void Write(TestBeckhoff& driver, DWORD dwChannel, DWORD dwNumber, DWORD dwArea, BYTE byType, T value,
                    WORD wBit = 0) {
    CAddressInfo address(dwArea, 0, dwNumber, wBit, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"V"), byType, dwChannel, &address, BECKHOFF_OBJTYPE, 0, DRV_POKE_VALUE, value, 0, 1));
    driver.Poke(&poke);
    driver.ProcessPokes();
  }
  static bool Value(TestBeckhoff& driver, DWORD dwChannel, WS& value) { return driver.CopyChannel(dwChannel, value); }

  std::string m_data;
  std::unique_ptr<vyn::adstest::AdsTestServer> m_server;
  AdsTestKitApp m_app;
  std::unique_ptr<TestBeckhoff> m_driver;
};

}  // namespace adstest
