// The next-generation TwinCAT driver's tests: a data folder with the settings file that maps
// station 0 to the controller, a loopback ADS server routed as the controller, and a driver
// object that the test connects, advises, reads and writes itself (no threads).
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdsDriverTest.h"
#include "AdsTestServer.h"
#include "DrvKit32/DrvKitApp.h"
#include "DrvTestFiles.h"
#include "NGBeckhoffObj.h"
#include "platform/text.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/W.h"

namespace ads2test {

using Bytes = std::vector<BYTE>;

// The controller of the tests and this device.
inline constexpr AmsNetId kPlc = {{5, 1, 2, 3, 1, 1}};
inline constexpr AmsNetId kLocal = {{10, 0, 0, 7, 1, 1}};
inline constexpr DWORD kMemory = 0x4020;

// An address with the driver's data: a value not used, the size in bits, the index group.
inline CAddressInfo* Address(DWORD dwStation, DWORD dwOffset, WORD wBit, DWORD dwBits, DWORD dwGroup = kMemory) {
  auto* pData = new CAddressDump;
  BYTE data[12] = {};
  for (int i = 0; i < 4; ++i) {
    data[4 + i] = static_cast<BYTE>(dwBits >> (8 * i));
    data[8 + i] = static_cast<BYTE>(dwGroup >> (8 * i));
  }
  pData->Write(data, sizeof data);
  return new CAddressInfo(dwStation, 0, dwOffset, wBit, pData);
}

// A driver on the test's data folder with the given record, in hardware mode.
class TestNGBeckhoff : public AdsTestDriver<CNGBeckhoffObj, CNGBeckhoffDrvCfg> {
 public:
  TestNGBeckhoff(const std::string& dataFolder, const CNGBeckhoffDrvCfg& cfg)
      : AdsTestDriver(dataFolder, cfg, u"PLC1", u"adsdrv2") {}
  void Open(LONG lRT = 1) { Connect(m_pCfg, lRT); }
  void Close() { Disconnect(); }
};

class Ads2Test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyn-ads2data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_data = pattern;
    drvtest::WriteFile(drvtest::ProgramFolder() / "VYNOR6.INI", "[RT]\r\nDRIVER_SENDCYCLE=50\r\n");
    drvtest::WriteFile(m_data + "/PLC1.ini", "[LAUFZEITSYSTEME]\r\nLZS1=851\\5.1.2.3.1.1\r\n");
    AdsSetLocalNetId(&kLocal);
    m_server = std::make_unique<vyn::adstest::AdsTestServer>();
    AdsAddRoute(&kPlc, "127.0.0.1", m_server->Port());
  }
  void TearDown() override {
    m_driver.reset();
    m_app.SetDriverObject(nullptr, FALSE);
    m_server.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_data, ignored);
  }

  // The record the tests use: set, a short time-out.
  static CNGBeckhoffDrvCfg Record() {
    CNGBeckhoffDrvCfg cfg;
    cfg.m_dwLayoutMark = NGBECKHOFF_LAYOUT_MARK;
    cfg.m_lTimeout = 1500;
    cfg.m_GenGlobalUpdateTime = 50;
    return cfg;
  }
  // A new server in place of the one before (its requests start empty).
  void NewServer() {
    m_driver.reset();
    m_server = std::make_unique<vyn::adstest::AdsTestServer>();
    AdsAddRoute(&kPlc, "127.0.0.1", m_server->Port());
  }
  // A driver, initialised and connected (or only initialised without the run-time flag).
  TestNGBeckhoff& Driver(LONG lRT = 1) {
    m_driver.reset();
    m_driver = std::make_unique<TestNGBeckhoff>(m_data, Record());
    m_app.SetDriverObject(m_driver.get(), FALSE);
    m_driver->Initialise();
    m_driver->Open(lRT);
    return *m_driver;
  }
  // Advises one value of station 0: channel, variable name, data type, offset, size in bits, bit,
  // client, index group and whether the channel has a value block.
  static void Advise(TestNGBeckhoff& driver, DWORD dwChannel, const CString& strName, BYTE byType, DWORD dwOffset,
                     DWORD dwBits, WORD wBit = 0, DWORD dwCookie = 1, DWORD dwGroup = kMemory,
                     bool bKda = false) {
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetName(strName);
    pVar->SetKanalTyp(NGBECKHOFF_OBJTYPE);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(Address(0, dwOffset, wBit, dwBits, dwGroup));
    pVar->SetKdaAktiv(bKda);
    cmd.Add(pVar);
    driver.Advise(dwCookie, &cmd);
  }
  static void Unadvise(TestNGBeckhoff& driver, DWORD dwChannel, DWORD dwCookie = 1) {
    CDrvCmdUnAdviseVar cmd;
    cmd.GetArrVar().Add(dwChannel);
    driver.Unadvise(dwCookie, &cmd);
  }
  template <class T>
  static void Write(TestNGBeckhoff& driver, DWORD dwChannel, BYTE byType, DWORD dwOffset, T value, WORD wBit = 0) {
    CAddressInfo address(0, 0, dwOffset, wBit, nullptr);
    CDrvCmdPokeValue poke;
    poke.Add(new WP(CString(u"V"), byType, dwChannel, &address, NGBECKHOFF_OBJTYPE, 0, DRV_POKE_VALUE, value, 0, 1));
    driver.Poke(&poke);
    driver.ProcessPokes();
  }
  // The requests of one command and index group (read-write requests with their group at 38).
  std::vector<Bytes> RequestsTo(USHORT command, ULONG group) {
    std::vector<Bytes> frames;
    for (const auto& request : m_server->Requests())
      if (request.command == command && request.frame.size() >= 42 && Get32(request.frame, 38) == group)
        frames.push_back(request.frame);
    return frames;
  }
  static std::function<bool(const WS&)> ValidValue(double dValue) {
    return [dValue](const WS& v) { return v.COleVariantToDouble() == dValue && !IsInvalid(v); };
  }

  std::string m_data;
  std::unique_ptr<vyn::adstest::AdsTestServer> m_server;
  AdsTestKitApp m_app;
  std::unique_ptr<TestNGBeckhoff> m_driver;
};

}  // namespace ads2test
