// The bus-coupler plug-in as the runtime uses it, against the loopback server as the coupler:
// loaded by name, registered, created through the registry, initialised with its record,
// advised; the coupler's input word arrives, a write lands in its memory, a coupler that stays
// silent turns the value invalid and it recovers once the coupler answers again; the plug-in
// unloads cleanly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "AdsPluginTest.h"
#include "AdsTestServer.h"
#include "BeckhoffBcObj.h"
#include "DrvKit32/KanalObj.h"
#include "DrvTestFiles.h"
#include "DrvTestRuntime.h"
#include "PluginSession.h"
#include "com_test_env.h"
#include "platform/text.h"
#include "qvtools/DrvCmdInit.h"

namespace {

using drvtest::Bytes;

constexpr CLSID kCouplerClsid = {0x1DDDCD36, 0x93D1, 0x4018, {0xBF, 0x09, 0xCD, 0x99, 0x8C, 0x2B, 0x60, 0x2B}};
constexpr AmsNetId kCoupler = {{5, 1, 2, 9, 1, 1}};
constexpr AmsNetId kLocal = {{10, 0, 0, 7, 1, 1}};
constexpr DWORD kInput = 1;   // input word at offset 2
constexpr DWORD kMarker = 2;  // memory byte at offset 0

class CouplerDriverTest : public AdsPluginTest {
 protected:
  void SetUp() override {
    AdsPluginTest::SetUp();
    if (HasFatalFailure()) return;
    drvtest::WriteFile(m_data + "/couplerdrv_PLC1.cfg", "Version=2\n3,5.1.2.9.1.1\n");
    AdsSetLocalNetId(&kLocal);
    AdsAddRoute(&kCoupler, "127.0.0.1", m_server.Port());
    AdsAddRoute(&kLocal, "127.0.0.1", m_server.Port());
    m_server.SetMemory(0xF020, {0, 0, 0x34, 0x12});
    m_server.SetMemory(0x4020, {0});
  }
  Bytes InitCommand() const {
    CBeckhoffBcDrvCfg cfg;
    cfg.m_lSettingsMark = BECKHOFF_BC_SETTINGS_MARK;
    cfg.m_dwTimeout = 1000;
    cfg.m_GenGlobalUpdateTime = 50;
    return AdsPluginTest::InitCommand(cfg);
  }
  static CDrvVariable* Variable(DWORD dwPvID, WORD wObjType, DWORD dwOffset, BYTE byType) {
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwPvID);
    pVar->SetName(u"V");
    pVar->SetKanalTyp(wObjType);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(3, 0, dwOffset, 0, nullptr));
    return pVar;
  }
  static bool Arrived(drvtest::RecordingSink& sink, DWORD dwChannel, const std::function<bool(const WS&)>& test) {
    // Beyond the station's reconnect wait of 20 s.
    return Arrives(sink, dwChannel, test, std::chrono::seconds(90));
  }

};

TEST_F(CouplerDriverTest, ValuesArriveAWriteLandsAndASilentCouplerRecovers) {
  drvtest::PluginSession plugin;
  ASSERT_NO_FATAL_FAILURE(plugin.Open(u"COUPLERDRV.DLL", kCouplerClsid));
  drvtest::RecordingSink& sink = plugin.Sink();
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_INIT, InitCommand()), (Bytes{0x01, 0x00}));
  CDrvCmdAdviseVar advise;
  advise.Add(Variable(kInput, 10, 2, QV_TYPE_UINT));
  advise.Add(Variable(kMarker, 8, 0, QV_TYPE_USINT));
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_ADVISE_VAR, advise), (Bytes{0x01, 0x00}));
  const auto inputIs = [&](double dValue) {
    return Arrived(sink, kInput, [&](const WS& v) { return v.COleVariantToDouble() == dValue && !IsInvalid(v); });
  };
  ASSERT_TRUE(inputIs(0x1234));

  CDrvCmdPokeValue poke;
  CAddressInfo marker(3, 0, 0, 0, nullptr);
  poke.Add(new WP(CString(u"V"), QV_TYPE_USINT, kMarker, &marker, 8, 0, 1, 42.0, 0, 1));
  EXPECT_EQ(plugin.Send(CCmdDrv::CMD_POKE_VALUE, poke), (Bytes{0x01, 0x00}));
  EXPECT_TRUE(Arrived(sink, kMarker, [](const WS& v) { return v.COleVariantToDouble() == 42; }));
  EXPECT_EQ(m_server.Memory(0x4020), (Bytes{42}));

  // A silent coupler runs into the time-out: the value turns invalid; answering, it recovers.
  m_server.SetBehaviour(vyn::adstest::Behaviour::Silent);
  EXPECT_TRUE(Arrived(sink, kInput, IsInvalid));
  m_server.SetMemory(0xF020, {0, 0, 0x35, 0x12});
  m_server.SetBehaviour(vyn::adstest::Behaviour::Serve);
  sink.Clear();
  EXPECT_TRUE(inputIs(0x1235));
  plugin.Close();
}

}  // namespace
