// The next-generation TwinCAT plug-in as the runtime uses it, against the loopback server:
// loaded by name, registered, created through the registry, initialised with its record,
// advised; the controller's values arrive, a write lands in its memory, stale handles are
// fetched again, a lost controller turns the value invalid and it recovers once the controller
// answers again; the plug-in unloads cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "Ads2TestEnv.h"
#include "AdsPluginTest.h"
#include "DrvKit32/KanalObj.h"
#include "DrvTestRuntime.h"
#include "PluginSession.h"
#include "com_test_env.h"
#include "qvtools/DrvCmdInit.h"

namespace {

using drvtest::Bytes;

constexpr CLSID kAds2Clsid = {0xC98C0909, 0x59D1, 0x479E, {0x85, 0xB0, 0x88, 0x0A, 0x1D, 0x05, 0x34, 0x88}};
constexpr DWORD kCounter = 1;   // MAIN.counter, UDINT
constexpr DWORD kSetpoint = 2;  // MAIN.setpoint, INT

class Ads2DriverTest : public AdsPluginTest {
 protected:
  void SetUp() override {
    AdsPluginTest::SetUp();
    if (HasFatalFailure()) return;
    drvtest::WriteFile(m_data + "/PLC1.ini", "[LAUFZEITSYSTEME]\r\nLZS1=851\\5.1.2.3.1.1\r\n");
    AdsSetLocalNetId(&ads2test::kLocal);
    AdsAddRoute(&ads2test::kPlc, "127.0.0.1", m_server.Port());
    m_server.AddSymbol("MAIN.counter", ads2test::kMemory, 0);
    m_server.AddSymbol("MAIN.setpoint", ads2test::kMemory, 4);
    m_server.SetMemory(ads2test::kMemory, {7, 0, 0, 0, 0, 0});
  }
  Bytes InitCommand() const {
    CNGBeckhoffDrvCfg cfg;
    cfg.m_dwLayoutMark = NGBECKHOFF_LAYOUT_MARK;
    cfg.m_lTimeout = 1500;
    cfg.m_GenGlobalUpdateTime = 50;
    return AdsPluginTest::InitCommand(cfg);
  }

  static CDrvVariable* Variable(DWORD dwPvID, const CString& strName, BYTE byType, DWORD dwOffset, DWORD dwBits) {
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwPvID);
    pVar->SetName(strName);
    pVar->SetKanalTyp(NGBECKHOFF_OBJTYPE);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(ads2test::Address(0, dwOffset, 0, dwBits));
    return pVar;
  }


  // The plug-in loaded, initialised and advised: values, a write, handles that turn stale (when
  // asked), faults and recoveries.
  void RunSession(bool bStaleHandles);

};

TEST_F(Ads2DriverTest, ValuesArriveAWriteLandsAndALostControllerRecovers) {
  RunSession(true);
}

// A controller without symbol service and without sum reads: every variable is read alone by
// its index group and offset, and written there.
TEST_F(Ads2DriverTest, WithoutSymbolsAndSumReadsTheVariablesAreReadAloneByTheirAddresses) {
  m_server.SetSymbolService(false);
  m_server.SetSumRead(false);
  RunSession(false);
  for (const auto& request : m_server.Requests()) {
    if (request.command != 2 && request.command != 3) continue;
    ASSERT_GE(request.frame.size(), 42u);
    EXPECT_EQ(request.frame[38] | (request.frame[39] << 8), static_cast<int>(ads2test::kMemory));
  }
}

void Ads2DriverTest::RunSession(bool bStaleHandles) {
  drvtest::PluginSession plugin;
  ASSERT_NO_FATAL_FAILURE(plugin.Open(u"ADSDRV2.DLL", kAds2Clsid));
  drvtest::RecordingSink* pSink = &plugin.Sink();

  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_INIT, InitCommand()), (Bytes{0x01, 0x00}));
  CDrvCmdAdviseVar advise;
  advise.Add(Variable(kCounter, u"Station1_MAIN.counter", QV_TYPE_UDINT, 0, 32));
  advise.Add(Variable(kSetpoint, u"MAIN.setpoint", QV_TYPE_INT, 4, 16));
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_ADVISE_VAR, advise), (Bytes{0x01, 0x00}));
  const auto counterIs = [&](double dValue) {
    return Arrives(*pSink, kCounter,
                   [&](const WS& v) { return v.COleVariantToDouble() == dValue && !IsInvalid(v); });
  };
  ASSERT_TRUE(counterIs(7));

  // A write lands in the controller's memory and is read back.
  CDrvCmdPokeValue poke;
  CAddressInfo setpoint(0, 0, 4, 0, nullptr);
  poke.Add(new WP(CString(u"V"), QV_TYPE_INT, kSetpoint, &setpoint, NGBECKHOFF_OBJTYPE, 0, 1, -300.0, 0, 1));
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_POKE_VALUE, poke), (Bytes{0x01, 0x00}));
  EXPECT_TRUE(Arrives(*pSink, kSetpoint, [](const WS& v) { return v.COleVariantToDouble() == -300; }));
  const std::vector<BYTE> memory = m_server.Memory(ads2test::kMemory);
  ASSERT_GE(memory.size(), 6u);
  EXPECT_EQ(memory[4], 0xD4);
  EXPECT_EQ(memory[5], 0xFE);

  // The controller's symbols change: the handles are released and fetched again by name.
  BYTE byCounter = 7;
  if (bStaleHandles) {
    const auto handleRequests = [&] {
      const std::vector<vyn::adstest::Request> requests = m_server.Requests();
      return std::count_if(requests.begin(), requests.end(), [](const vyn::adstest::Request& request) {
        return request.command == 9 && request.frame.size() >= 42 && request.frame[38] == 0x03 &&
               request.frame[39] == 0xF0;
      });
    };
    const auto nHandles = handleRequests();
    m_server.DropHandles(0x711);
    m_server.SetMemory(ads2test::kMemory, {++byCounter, 0, 0, 0, 0xD4, 0xFE});
    pSink->Clear();
    EXPECT_TRUE(counterIs(byCounter));
    EXPECT_GE(handleRequests(), nHandles + 2);
  }

  // A controller that closes, stays silent or lies: the value turns invalid; back, it recovers.
  for (auto fault : {vyn::adstest::Behaviour::Close, vyn::adstest::Behaviour::Silent,
                     vyn::adstest::Behaviour::LieAmsLength}) {
    SCOPED_TRACE(static_cast<int>(fault));
    m_server.SetBehaviour(fault);
    EXPECT_TRUE(Arrives(*pSink, kCounter, IsInvalid));
    m_server.SetMemory(ads2test::kMemory, {++byCounter, 0, 0, 0, 0xD4, 0xFE});
    m_server.SetBehaviour(vyn::adstest::Behaviour::Serve);
    pSink->Clear();
    EXPECT_TRUE(counterIs(byCounter));
  }

  plugin.Close();
}


}  // namespace
