// The COM object's receive side (answers per command code, damaged commands, codes without a
// class), the send side towards sinks that refuse or fail, and the advise bookkeeping of a
// restart in batches.
#include <gtest/gtest.h>

#include "DrvTestRuntime.h"
#include "TestDriver.h"
#include "qvtools/DrvCmdCtl.h"

namespace {

using drvtest::Bytes;
using drvtest::TestDriver;

// A driver behind its COM object with one recording sink advised.
class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app.SetDriverObject(&m_driver, FALSE);
    m_pServer = new CDriverServer;
    m_pSink = new drvtest::RecordingSink;
    ASSERT_EQ(m_pServer->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&m_pContainer)), S_OK);
    ASSERT_EQ(m_pContainer->FindConnectionPoint(IID_IDriverServer, &m_pPoint), S_OK);
    ASSERT_EQ(m_pPoint->Advise(m_pSink->GetUnknown(), &m_dwCookie), S_OK);
  }
  void TearDown() override {
    m_pPoint->Unadvise(m_dwCookie);
    m_pPoint->Release();
    m_pContainer->Release();
    m_pServer->Release();
    m_pSink->Release();
    m_app.SetDriverObject(nullptr, FALSE);
  }
  Bytes Call(LONG lCode, const Bytes& request) {
    HRESULT hr = E_FAIL;
    Bytes answer = drvtest::Exchange(m_pServer, static_cast<LONG>(m_dwCookie), lCode, request, &hr);
    EXPECT_EQ(hr, S_OK) << lCode;
    return answer;
  }
  size_t ValueListCalls() {
    size_t n = 0;
    for (const auto& call : m_pSink->Calls()) n += call.lCode == DRIVER_CODE_VALUE_LIST;
    return n;
  }

  drvtest::TestApp m_app;
  TestDriver m_driver{2, 32};
  CDriverServer* m_pServer = nullptr;
  drvtest::RecordingSink* m_pSink = nullptr;
  IConnectionPointContainer* m_pContainer = nullptr;
  IConnectionPoint* m_pPoint = nullptr;
  DWORD m_dwCookie = 0;
};

TEST_F(DriverFixture, ResultOnlyCommandsAnswerSchemaAndResult) {
  struct Case {
    LONG lCode;
    CCmdDrv* pCmd;
    Bytes answer;
  };
  CDrvCmdAdviseVar advise;
  CDrvCmdUnAdviseVar unadvise;
  CDrvCmdPokeValue poke;
  CDrvCmdSetTypeInfo typeInfo;
  CDrvCmdTerminate terminate;
  CDrvCmdTrbVariablen variables;
  CDrvCmdReLoad reload;
  CDrvCmd generic;
  const Case cases[] = {
      {CCmdDrv::CMD_GENERIC, &generic, {0x01, 0x00}},
      {CCmdDrv::CMD_POKE_VALUE, &poke, {0x01, 0x00}},
      {CCmdDrv::CMD_ADVISE_VAR, &advise, {0x01, 0x00}},
      {CCmdDrv::CMD_UNADVISE_VAR, &unadvise, {0x01, 0x00}},
      {CCmdDrv::CMD_SET_TYPE_INFO, &typeInfo, {0x01, 0x00}},
      {CCmdDrv::CMD_TRB_VARIABLEN, &variables, {0x01, 0x00}},
      // A reload is not carried out here: its answer says so.
      {CCmdDrv::CMD_RELOAD, &reload, {0x01, 0x01}},
      {CCmdDrv::CMD_TERMINATE, &terminate, {0x01, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.lCode, drvtest::CommandBytes(*c.pCmd)), c.answer) << c.lCode;
}

TEST_F(DriverFixture, DamagedBytesAreAnsweredAsAFailedCommandOfTheirClass) {
  // Result-only classes answer 01 01.
  for (LONG lCode : {1, 2, 3, 4, 5, 11, 14, 15, 17}) EXPECT_EQ(Call(lCode, Bytes{0xFF, 0x07}), (Bytes{0x01, 0x01})) << lCode;
  // Classes with answers of their own answer in their own form with result 1.
  CDrvCmdConfig config;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_CONFIG, Bytes{0xFF}), config);
  EXPECT_EQ(static_cast<CCmdDrv&>(config).GetResult(), CCmdDrv::ERR_FAILED);
  CDrvCmdCfgProp prop;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_CFG_PROP_GET, Bytes{}), prop);
  EXPECT_EQ(prop.GetResult(), CCmdDrv::ERR_FAILED);
}

TEST_F(DriverFixture, CodesWithoutACommandClassAnswerFailure) {
  for (LONG lCode : {0, 12, 13, 18, 24, 1000}) EXPECT_EQ(Call(lCode, Bytes{0x01, 0x02}), (Bytes{0x01, 0x01})) << lCode;
}

TEST_F(DriverFixture, ConfigureWithoutDialogAnswersResultOne) {
  CDrvCmdConfig config;
  CDrvCmdConfig answer;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_CONFIG, drvtest::CommandBytes(config)), answer);
  EXPECT_EQ(answer.GetResult(), 1u);
}

TEST_F(DriverFixture, RefusedValueBlockIsConsumed) {
  m_pSink->Answer([](LONG lCode) { return lCode == DRIVER_CODE_VALUE_LIST ? S_FALSE : S_OK; });
  m_driver.AdviseWords(m_dwCookie, {10});
  m_driver.UpdateCycle();
  m_driver.SendCycle(nullptr);
  EXPECT_EQ(ValueListCalls(), 1u);
  m_driver.SendCycle(nullptr);
  EXPECT_EQ(ValueListCalls(), 1u);
}

TEST_F(DriverFixture, FailingSinkGetsTenTriesThenTheBlockIsDropped) {
  m_pSink->Answer([](LONG lCode) { return lCode == DRIVER_CODE_VALUE_LIST ? E_FAIL : S_OK; });
  m_driver.AdviseWords(m_dwCookie, {10});
  m_driver.UpdateCycle();
  m_driver.SendCycle(nullptr);
  EXPECT_EQ(ValueListCalls(), static_cast<size_t>(DRV_SEND_TRIES));
  // Sending goes on with the next block.
  m_pSink->Answer(nullptr);
  m_driver.AdviseWords(m_dwCookie, {30}, 2);
  m_driver.UpdateCycle();
  m_driver.SendCycle(nullptr);
  EXPECT_EQ(ValueListCalls(), static_cast<size_t>(DRV_SEND_TRIES) + 1);
}

TEST_F(DriverFixture, BlocksJoinListsOfOneClient) {
  m_driver.AdviseWords(m_dwCookie, {10});
  m_driver.UpdateCycle();
  m_driver.AdviseWords(m_dwCookie, {40}, 2);
  m_driver.UpdateCycle();
  m_driver.SendCycle(nullptr);
  ASSERT_EQ(ValueListCalls(), 1u);
  EXPECT_EQ(m_pSink->Values().size(), 2u);
}

// A driver that counts the advise commands of a restart.
class CountingDriver : public TestDriver {
 public:
  CountingDriver() : TestDriver(2, 32) {}
  void Advise(DWORD dwCookie, CDrvCmdAdviseVar* pCmd) override {
    m_Batches.push_back(pCmd->GetArrDefVar().GetSize());
    TestDriver::Advise(dwCookie, pCmd);
  }
  void Restart() {
    Stop(FALSE);
    m_Batches.clear();
    Start(FALSE);
  }
  std::vector<INT_PTR> m_Batches;
};

TEST(DrvKitServer, RestartAdvisesAgainInBatchesOf1024) {
  CountingDriver driver;
  std::vector<DWORD> offsets(2500);
  for (DWORD i = 0; i < offsets.size(); ++i) offsets[i] = i;
  driver.AdviseWords(1, offsets);
  driver.Restart();
  EXPECT_EQ(driver.m_Batches, (std::vector<INT_PTR>{1024, 1024, 452}));
}

TEST(DrvKitServer, InitModeSetsDriverModeAndConfiguration) {
  struct Case {
    CCmdDrv::RUN_STATEs mode;
    DWORD dwDriverMode;
    BOOL bSimulation;
    DRV_MODES cfgMode;
  };
  const Case cases[] = {
      {CCmdDrv::RUN_STATE_8, DRV_RUN_STATIC, TRUE, DRV_MODE_SIMUL2},
      {CCmdDrv::RUN_STATE_16, DRV_RUN_COUNTING, TRUE, DRV_MODE_SIMUL1},
      {CCmdDrv::RUN_STATE_17, DRV_RUN_HARDWARE, FALSE, DRV_MODE_HW},
      {CCmdDrv::RUN_STATE_18, DRV_RUN_PROGRAMMED, TRUE, DRV_MODE_SIMUL3},
  };
  for (const Case& c : cases) {
    TestDriver driver(2, 32);
    CDrvCfg cfg;
    QV_CMemFile bytes(1024);
    CDrvCfg::Store(bytes, cfg, DRVCFG_DATE_ALL);
    CDrvInit init(6500, u"", u"", u"P", u"", u"T", u"", bytes, 0, c.mode, u"", 0, 0, 1,
                  CDrvInit::NET_TOPOLOGY_DEFAULT, 0);
    driver.Init(&init);
    EXPECT_EQ(driver.GetDriverMode(), c.dwDriverMode) << c.mode;
    EXPECT_EQ(driver.IsSimulation(), c.bSimulation) << c.mode;
    EXPECT_EQ(driver.GetConfiguration()->GetTreiberMode(), c.cfgMode) << c.mode;
    driver.Shutdown();
  }
}

TEST(DrvKitServer, PriorityTimesNeverIncreaseAndCountIsBounded) {
  struct Case {
    BYTE byCount;
    BYTE byExpected;
  };
  for (const Case c : {Case{0, 1}, Case{9, 4}, Case{2, 2}}) {
    TestDriver driver(2, 32);
    CDrvCfg& cfg = *driver.GetConfiguration();
    cfg.m_GenUseGlobalUpdateTime = false;
    const DWORD times[4] = {500, 1000, 200, 200};
    std::copy(std::begin(times), std::end(times), cfg.m_GenPrioUpdateTime);
    cfg.m_PrioCount = c.byCount;
    driver.ApplyConfiguration();
    EXPECT_EQ(driver.GetPrioCount(), c.byExpected);
    const double expected[4] = {500, 500, 200, 200};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(driver.GetPrioUpdateTime(i), expected[i]) << i;
  }
}

}  // namespace
