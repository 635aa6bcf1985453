// The TwinCAT plug-in as the runtime uses it, against the loopback server: loaded by name,
// registered, created through the registry, initialised with its record, advised; the
// controller's values arrive, a write lands in its memory, a lost controller turns the value
// invalid and it recovers once the controller answers again; the plug-in unloads cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "AdsTestEnv.h"
#include "AdsPluginTest.h"
#include "DrvKit32/KanalObj.h"
#include "DrvTestRuntime.h"
#include "PluginSession.h"
#include "com_test_env.h"
#include "qvtools/DrvCmdInit.h"

namespace {

using drvtest::Bytes;

constexpr CLSID kAdsClsid = {0x8F89F37C, 0x0686, 0x11D2, {0xB6, 0x8E, 0x08, 0x00, 0x09, 0xFB, 0xEA, 0xA3}};
constexpr DWORD kCounter = 1;  // MAIN.counter, UDINT
constexpr DWORD kSetpoint = 2;  // MAIN.setpoint, INT

class AdsDriverTest : public AdsPluginTest {
 protected:
  void SetUp() override {
    AdsPluginTest::SetUp();
    if (HasFatalFailure()) return;
    adstest::WriteFile(m_data + "/plc.dat",
                       "NAME_1=MAIN.counter\nLENGTH_1=4\nOFFSET_1=0\nINDEX_1=16416\nTYPE_1=UDINT\n"
                       "NETID_1=5.1.2.3.1.1\nPORT_1=851\n"
                       "NAME_2=MAIN.setpoint\nLENGTH_2=2\nOFFSET_2=4\nINDEX_2=16416\nTYPE_2=INT\n"
                       "NETID_2=5.1.2.3.1.1\nPORT_2=851\n");
    AdsSetLocalNetId(&adstest::kLocal);
    AdsAddRoute(&adstest::kPlc, "127.0.0.1", m_server.Port());
    m_server.AddSymbol("MAIN.counter", 0x4020, 0);
    m_server.AddSymbol("MAIN.setpoint", 0x4020, 4);
    m_server.SetMemory(0x4020, {7, 0, 0, 0, 0, 0});
  }
  Bytes InitCommand() const {
    CBeckhoffDrvCfg cfg;
    cfg.m_dwSettingsMark = BECKHOFF_SETTINGS_MARK;
    cfg.m_dwTimeout = 1500;
    cfg.m_strSymbolFile = u"plc.dat";
    cfg.m_GenGlobalUpdateTime = 50;
    return AdsPluginTest::InitCommand(cfg);
  }

  static CDrvVariable* Variable(DWORD dwPvID, DWORD dwNumber, BYTE byType) {
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwPvID);
    pVar->SetName(u"V");
    pVar->SetKanalTyp(BECKHOFF_OBJTYPE);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(4, 0, dwNumber, 0, nullptr));
    return pVar;
  }


};

TEST_F(AdsDriverTest, ValuesArriveAWriteLandsAndALostControllerRecovers) {
  drvtest::PluginSession plugin;
  ASSERT_NO_FATAL_FAILURE(plugin.Open(u"ADSDRV.DLL", kAdsClsid));
  drvtest::RecordingSink* pSink = &plugin.Sink();

  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_INIT, InitCommand()), (Bytes{0x01, 0x00}));
  CDrvCmdAdviseVar advise;
  advise.Add(Variable(kCounter, 1, QV_TYPE_UDINT));
  advise.Add(Variable(kSetpoint, 2, QV_TYPE_INT));
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_ADVISE_VAR, advise), (Bytes{0x01, 0x00}));
  const auto counterIs = [&](double dValue) {
    return Arrives(*pSink, kCounter,
                   [&](const WS& v) { return v.COleVariantToDouble() == dValue && !IsInvalid(v); });
  };
  ASSERT_TRUE(counterIs(7));

  // A write by handle lands in the controller's memory and is read back.
  CDrvCmdPokeValue poke;
  CAddressInfo setpoint(4, 0, 2, 0, nullptr);
  poke.Add(new WP(CString(u"V"), QV_TYPE_INT, kSetpoint, &setpoint, BECKHOFF_OBJTYPE, 0, 1, -300.0, 0, 1));
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_POKE_VALUE, poke), (Bytes{0x01, 0x00}));
  EXPECT_TRUE(Arrives(*pSink, kSetpoint, [](const WS& v) { return v.COleVariantToDouble() == -300; }));
  const std::vector<BYTE> memory = m_server.Memory(0x4020);
  ASSERT_GE(memory.size(), 6u);
  EXPECT_EQ(memory[4], 0xD4);
  EXPECT_EQ(memory[5], 0xFE);

  // The controller closes every connection: the value turns invalid; back, it recovers.
  m_server.SetBehaviour(vyn::adstest::Behaviour::Close);
  EXPECT_TRUE(Arrives(*pSink, kCounter, IsInvalid));
  m_server.SetMemory(0x4020, {8, 0, 0, 0, 0xD4, 0xFE});
  m_server.SetBehaviour(vyn::adstest::Behaviour::Serve);
  pSink->Clear();
  EXPECT_TRUE(counterIs(8));

  plugin.Close();
}

}  // namespace
