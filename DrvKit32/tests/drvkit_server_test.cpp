// The COM object's receive side (answers per command code, damaged commands, codes without a
// class), the send side towards sinks that refuse or fail, and the advise bookkeeping of a
// restart in batches.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "DrvTestRuntime.h"
#include "DrvKit32/DrvLog.h"
#include "DrvKit32/DrvReloadKeep.h"
#include "TestDriver.h"
#include "qvtools/DrvCmdCtl.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/SL.h"
#include "qvtools/TA.h"

namespace {

using drvtest::Bytes;
using drvtest::TestDriver;

// A single unsigned variable at area 4, offset 6, for an advise list to own.
CDrvVariable* UintVariable(DWORD dwPvId) {
  auto* pVar = new CDrvVariable;
  pVar->SetPvID(dwPvId);
  pVar->SetDatenart(QV_TYPE_UINT);
  pVar->SetArrSize(1);
  pVar->SetAddressInfo(new CAddressInfo(4, 0, 6, 0, nullptr));
  return pVar;
}

// A driver behind its COM object with one recording sink advised.
class DriverFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app.SetDriverObject(&m_driver, FALSE);
    m_pServer = new CDriverServer;
    m_pAdvised = std::make_unique<drvtest::AdvisedSink>(m_pServer->GetUnknown());
    m_pSink = &m_pAdvised->Sink();
    m_dwCookie = m_pAdvised->Cookie();
    ASSERT_NE(m_dwCookie, 0u);
  }
  void TearDown() override {
    m_pAdvised.reset();
    m_pServer->Release();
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
  std::unique_ptr<drvtest::AdvisedSink> m_pAdvised;
  drvtest::RecordingSink* m_pSink = nullptr;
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
  CDrvCmd generic;
  const Case cases[] = {
      {CCmdDrv::CMD_GENERIC, &generic, {0x01, 0x00}},
      {CCmdDrv::CMD_POKE_VALUE, &poke, {0x01, 0x00}},
      {CCmdDrv::CMD_ADVISE_VAR, &advise, {0x01, 0x00}},
      {CCmdDrv::CMD_UNADVISE_VAR, &unadvise, {0x01, 0x00}},
      {CCmdDrv::CMD_SET_TYPE_INFO, &typeInfo, {0x01, 0x00}},
      {CCmdDrv::CMD_TRB_VARIABLEN, &variables, {0x01, 0x00}},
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

// A driver that looks at the caller's array while an advise command runs.
class ArrayWatchingDriver : public TestDriver {
 public:
  ArrayWatchingDriver() : TestDriver(2, 32) {}
  void Advise(DWORD dwCookie, CDrvCmdAdviseVar* pCmd) override {
    m_nBytesWhileRunning = drvtest::VariantBytes(*m_pCallersData).size();
    m_nDecoded = pCmd->GetArrDefVar().GetSize();
    TestDriver::Advise(dwCookie, pCmd);
  }
  const VARIANT* m_pCallersData = nullptr;
  size_t m_nBytesWhileRunning = SIZE_MAX;
  INT_PTR m_nDecoded = -1;
};

TEST(DrvKitServer, TheRequestsBytesGoBeforeItsCommandRunsAndTheAnswerTakesTheirPlace) {
  drvtest::TestApp app;
  ArrayWatchingDriver driver;
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  CDrvCmdAdviseVar advise;
  advise.Add(UintVariable(3));
  VARIANT var = drvtest::ByteVariant(drvtest::CommandBytes(advise));
  driver.m_pCallersData = &var;
  EXPECT_EQ(pServer->Exchange(1, CCmdDrv::CMD_ADVISE_VAR, &var), S_OK);
  EXPECT_EQ(driver.m_nDecoded, 1);
  EXPECT_EQ(driver.m_nBytesWhileRunning, 0u);
  EXPECT_EQ(drvtest::VariantBytes(var), (Bytes{0x01, 0x00}));
  EXPECT_NE(driver.FindVariable(3), nullptr);
  VariantClear(&var);
  pServer->Release();
  app.SetDriverObject(nullptr, FALSE);
}

TEST_F(DriverFixture, AdvisedOverTheInterfaceEachMirrorHoldsItsVariablesWholeRecord) {
  CDrvCmdAdviseVar advise;
  for (DWORD dwId : {3u, 8u}) {
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwId);
    pVar->SetName(dwId == 3 ? CString(u"Pump.Speed.Setpoint") : CString(u"V8"));
    pVar->SetDatenart(QV_TYPE_UINT);
    pVar->SetArrSize(1);
    pVar->SetRHystPlus(dwId * 0.25);
    pVar->SetUpdatePrioritaet(1);
    pVar->SetNormalZustand(dwId == 8 ? 1 : 0);
    pVar->SetErsatzwertString(dwId == 8 ? CString(u"substitute") : CString());
    pVar->SetAddressInfo(new CAddressInfo(4, 0, dwId * 2, 0, nullptr));
    advise.Add(pVar);
  }
  EXPECT_EQ(Call(CCmdDrv::CMD_ADVISE_VAR, drvtest::CommandBytes(advise)), (Bytes{0x01, 0x00}));
  for (INT_PTR i = 0; i < advise.GetArrDefVar().GetSize(); ++i) {
    CDrvVariable& sent = *advise.GetArrDefVar()[i];
    SCOPED_TRACE(sent.GetPvID());
    CDrvVariableRef* pMirror = m_driver.FindVariable(sent.GetPvID());
    ASSERT_NE(pMirror, nullptr);
    EXPECT_EQ(pMirror->GetRefCount(), 1);
    EXPECT_EQ(drvtest::VariableRecord(*pMirror), drvtest::VariableRecord(sent));
  }
}

TEST_F(DriverFixture, AnAdviseListWithANullEntryFailsAndAdvisesNothing) {
  CDrvCmdAdviseVar advise;
  advise.Add(UintVariable(3));
  advise.Add(nullptr);
  const Bytes request = drvtest::CommandBytes(advise);
  // The null entry as written: same-class flag 0, then the null tag.
  ASSERT_GE(request.size(), 8u);
  EXPECT_EQ(Bytes(request.end() - 8, request.end()), (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00}));
  drvtest::LogCapture log;
  EXPECT_EQ(Call(CCmdDrv::CMD_ADVISE_VAR, request), (Bytes{0x01, 0x01}));
  EXPECT_EQ(m_driver.FindVariable(3), nullptr);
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

// The stored form of one list holding the records, as the runtime reads it.
Bytes ListBytes(const std::vector<std::unique_ptr<W>>& records) {
  SL list;
  for (const auto& pRecord : records) list.AddTail(pRecord.get());
  QV_CMemFile file(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  c_funktionSerializeObjectInFile(&file, &list, &context);
  list.RemoveAll();
  return drvtest::FileBytes(file);
}

// Records of every kind a value list carries: numbers, texts, arrays, driver bytes in the
// address, telegram numbers and high status bits; a WP record when asked.
std::vector<std::unique_ptr<W>> MixedRecords(DWORD dwFirst, DWORD nCount, bool bWithWP = false) {
  std::vector<std::unique_ptr<W>> records;
  for (DWORD i = 0; i < nCount; ++i) {
    const DWORD dwChannel = dwFirst + i;
    auto* pDump = i % 5 == 3 ? new CAddressDump : nullptr;
    if (pDump) pDump->Write("\x01\x02\x03", 3);
    CAddressInfo address(4, 7, 2 * dwChannel, static_cast<WORD>(i % 16), pDump);
    std::unique_ptr<WS> pValue;
    switch (i % 4) {
      case 0:
        pValue = std::make_unique<WS>(QV_TYPE_UINT, dwChannel, &address, drvtest::kArea, 40.0 + i, 1);
        break;
      case 1:
        pValue = std::make_unique<WS>(QV_TYPE_STRING, dwChannel, &address, drvtest::kArea, u"Kessel \u00e4 1", 1);
        break;
      case 2:
        pValue = std::make_unique<WS>(QV_TYPE_LREAL, dwChannel, &address, drvtest::kArea, 3);
        pValue->bCreateArray();
        for (LONG n = 0; n < 3; ++n) pValue->SetWert(0.5 * n + i, false, n);
        break;
      default:
        pValue = std::make_unique<WS>(QV_TYPE_DINT, dwChannel, &address, drvtest::kArea, -7.0 - i, 1);
        break;
    }
    pValue->SetStatus(DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_WR_SUC) | i);
    pValue->SetTimeSek(1700000000 + i);
    pValue->SetTimeMilliSek(static_cast<WORD>(i % 1000));
    pValue->GetSetTelegrNr() = static_cast<WORD>(i * 3);
    records.push_back(std::move(pValue));
  }
  if (bWithWP) {
    CAddressInfo address(4, 0, 12, 0, nullptr);
    records.push_back(std::make_unique<WP>(QV_TYPE_UINT, dwFirst + nCount, &address, drvtest::kArea, 0, 0, 0, 1));
  }
  return records;
}

TEST_F(DriverFixture, BlocksCarryTheQueuedListsAsOneListOfTheirRecords) {
  struct Case {
    const char* pszName;
    std::vector<std::vector<std::unique_ptr<W>>> lists;
    // The lists each block holds.
    std::vector<std::vector<size_t>> blocks;
  };
  std::vector<Case> cases;
  cases.push_back({"values", {}, {{0, 1, 2}}});
  cases.back().lists.push_back(MixedRecords(1, 7));
  cases.back().lists.push_back(MixedRecords(100, 1));
  cases.back().lists.push_back(MixedRecords(200, 12));
  cases.push_back({"with a WP record", {}, {{0, 1, 2}}});
  cases.back().lists.push_back(MixedRecords(1, 5));
  cases.back().lists.push_back(MixedRecords(100, 3, true));
  cases.back().lists.push_back(MixedRecords(200, 4));
  cases.push_back({"beyond the block size", {}, {{0}, {1, 2}}});
  cases.back().lists.push_back(MixedRecords(1, 300));
  cases.back().lists.push_back(MixedRecords(1000, 200));
  cases.back().lists.push_back(MixedRecords(2000, 10));
  cases.push_back({"a count in the long form", {}, {{0}}});
  cases.back().lists.push_back(MixedRecords(1, 0x10000));
  // Stored into the long list's kept buffer, which must end with the short list.
  cases.push_back({"a short list after a long one", {}, {{0}}});
  cases.back().lists.push_back(MixedRecords(1, 3));
  for (Case& c : cases) {
    m_pSink->Clear();
    for (const auto& records : c.lists) {
      SL list;
      for (const auto& pRecord : records) list.AddTail(pRecord.get());
      m_driver.QueueValueList(list, m_dwCookie);
      list.RemoveAll();
    }
    m_driver.SendCycle(nullptr);
    std::vector<Bytes> sent;
    for (const auto& call : m_pSink->Calls())
      if (call.lCode == DRIVER_CODE_VALUE_LIST) sent.push_back(call.payload);
    ASSERT_EQ(sent.size(), c.blocks.size()) << c.pszName;
    for (size_t b = 0; b < c.blocks.size(); ++b) {
      std::vector<std::unique_ptr<W>> joined;
      for (size_t nList : c.blocks[b])
        for (auto& pRecord : c.lists[nList]) joined.push_back(std::move(pRecord));
      EXPECT_EQ(sent[b], ListBytes(joined)) << c.pszName << " block " << b;
    }
  }
}

// The update pass's lists of channels go out as the list of their records, written straight
// when every channel is plain, else through the list's own storing.
TEST_F(DriverFixture, ChannelListsGoOutAsTheListOfTheirRecords) {
  struct Case {
    const char* pszName;
    std::vector<std::unique_ptr<W>> records;
  };
  std::vector<Case> cases;
  cases.push_back({"mixed", MixedRecords(1, 9)});
  cases.push_back({"plain", {}});
  for (auto& pRecord : MixedRecords(100, 40))
    if (CPlainValueListWriter::IsPlain(static_cast<WS&>(*pRecord))) cases.back().records.push_back(std::move(pRecord));
  ASSERT_GT(cases.back().records.size(), 10u);
  for (Case& c : cases) {
    m_pSink->Clear();
    std::vector<WS*> channels;
    for (const auto& pRecord : c.records) channels.push_back(static_cast<WS*>(pRecord.get()));
    {
      CSingleLock lock(&m_driver.ChannelSection(), TRUE);
      m_driver.QueueValues(channels, m_dwCookie);
    }
    m_driver.SendCycle(nullptr);
    std::vector<Bytes> sent;
    for (const auto& call : m_pSink->Calls())
      if (call.lCode == DRIVER_CODE_VALUE_LIST) sent.push_back(call.payload);
    ASSERT_EQ(sent.size(), 1u) << c.pszName;
    EXPECT_EQ(sent[0], ListBytes(c.records)) << c.pszName;
  }
}

// A request command of the kind with the values to read, stored without class record.
Bytes ReadRequest(CDrvCmdReq::REQUESTs kind, const std::vector<DWORD>& channels) {
  QV_CWPArray request(true, RUNTIME_CLASS(WP));
  for (DWORD dwChannel : channels) {
    CAddressInfo address(4, 0, dwChannel * 10, 0, nullptr);
    request.Add(new WP(QV_TYPE_UINT, dwChannel, &address, drvtest::kArea, 0, 0, 0, 1));
  }
  QV_CMemFile data(1024);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  c_funktionSerializeObjectInFileDirekt(&data, &request, &context);
  CDrvCmdReq cmd(kind, &data);
  return drvtest::CommandBytes(cmd);
}

TEST_F(DriverFixture, ReadRequestAnswersTheCurrentValues) {
  m_driver.AdviseWords(m_dwCookie, {10});
  m_driver.UpdateCycle();
  CDrvCmdReq answer;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_REQ, ReadRequest(CDrvCmdReq::REQ_1, {1})), answer);
  ASSERT_EQ(answer.GetResult(), CCmdDrv::ERR_OK);
  QV_CWPArray values(true, RUNTIME_CLASS(WP));
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  answer.GetData().SeekToBegin();
  ASSERT_TRUE(c_funktionSerializeFileInObjectDirekt(&answer.GetData(), &values, &context));
  ASSERT_EQ(values.GetSize(), 1);
  EXPECT_EQ(values[0]->COleVariantToDouble(), 10 | 10 << 8);
  EXPECT_FALSE(values[0]->GetStatus() & DrvBit(DRV_BIT_INVALID));
}

TEST_F(DriverFixture, ReadRequestOfAStoppedDriverFails) {
  m_driver.Stop(FALSE);
  CDrvCmdReq answer;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_REQ, ReadRequest(CDrvCmdReq::REQ_1, {7})), answer);
  EXPECT_EQ(answer.GetResult(), CCmdDrv::ERR_FAILED);
  // A request list that cannot be read answers 3.
  QV_CMemFile junk(1024);
  const BYTE bytes[2] = {0xFF, 0xFF};
  junk.Write(bytes, 2);
  CDrvCmdReq damaged(CDrvCmdReq::REQ_1, &junk);
  CDrvCmdReq damagedAnswer;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_REQ, drvtest::CommandBytes(damaged)), damagedAnswer);
  EXPECT_EQ(damagedAnswer.GetResult(), CCmdDrv::ERR_READ_LIST);
}

TEST_F(DriverFixture, UnsupportedRequestAnswersStatusOne) {
  CDrvCmdReq answer;
  drvtest::ReadAnswer(Call(CCmdDrv::CMD_REQ, ReadRequest(CDrvCmdReq::REQ_2, {1})), answer);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  answer.GetData().SeekToBegin();
  std::unique_ptr<CObject> reply(c_funktionSerializeFileInObject(&answer.GetData(), &context));
  auto* pTA = dynamic_cast<TA*>(reply.get());
  ASSERT_NE(pTA, nullptr);
  EXPECT_EQ(pTA->GetStatus(), 1);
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

// A driver whose taken address descriptions become copies of its own, as a driver with its own
// address class makes them.
class CopyingAddressDriver : public TestDriver {
 public:
  CopyingAddressDriver() : TestDriver(2, 32) {}
  CAddressInfo* AdoptAddressInfo(CAddressInfo* pAddress) override {
    m_Given.push_back(pAddress);
    return CloneAddressInfo(pAddress);
  }
  std::vector<const CAddressInfo*> m_Given;
};

// The mirrors of an owning advise list take its variables over (the texts and the address
// description itself, or the driver's own form of it) and the list is empty afterwards; a list
// that does not own its variables keeps them as they were and the mirrors are copies.
TEST(DrvKitServer, MirrorsTakeTheVariablesOfAnOwningAdviseListOver) {
  struct Case {
    bool bOwner;
    bool bOwnAddressForm;
  };
  for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "owner " << c.bOwner << " own address form " << c.bOwnAddressForm);
    std::unique_ptr<TestDriver> pDriver(c.bOwnAddressForm ? new CopyingAddressDriver : new TestDriver(2, 32));
    CDrvCmdAdviseVar owning;
    std::vector<const CAddressInfo*> decoded;
    for (DWORD dwId : {7u, 9u}) {
      auto* pVar = new CDrvVariable;
      pVar->SetPvID(dwId);
      pVar->SetName(dwId == 7 ? CString(u"Boiler.Temperature.Actual") : CString(u"P9"));
      pVar->SetErsatzwertString(u"substitute text of the variable");
      pVar->SetDatenart(QV_TYPE_UINT);
      pVar->SetArrSize(1);
      pVar->SetAddressInfo(new CAddressInfo(4, 0, dwId * 2, 0, nullptr));
      decoded.push_back(pVar->GetAddressInfo());
      owning.Add(pVar);
    }
    CDrvCmdAdviseVar view;
    view.GetArrDefVar().SetOwner(false);
    for (INT_PTR i = 0; i < owning.GetArrDefVar().GetSize(); ++i) view.Add(owning.GetArrDefVar()[i]);
    pDriver->Advise(1, c.bOwner ? &owning : &view);

    EXPECT_EQ(owning.GetArrDefVar().GetSize(), c.bOwner ? 0 : 2);
    for (INT_PTR i = 0; i < owning.GetArrDefVar().GetSize(); ++i) {
      const CDrvVariable& kept = *owning.GetArrDefVar()[i];
      EXPECT_EQ(kept.GetAddressInfo(), decoded[i]);
      EXPECT_EQ(kept.GetErsatzwertString(), CString(u"substitute text of the variable"));
    }
    if (auto* pCopying = dynamic_cast<CopyingAddressDriver*>(pDriver.get())) {
      EXPECT_EQ(pCopying->m_Given.size(), c.bOwner ? 2u : 0u);
    }
    for (DWORD dwId : {7u, 9u}) {
      SCOPED_TRACE(dwId);
      const CDrvVariableRef* pMirror = pDriver->FindVariable(dwId);
      ASSERT_NE(pMirror, nullptr);
      EXPECT_EQ(pMirror->GetRefCount(), 1);
      EXPECT_EQ(pMirror->GetName(), dwId == 7 ? CString(u"Boiler.Temperature.Actual") : CString(u"P9"));
      EXPECT_EQ(pMirror->GetErsatzwertString(), CString(u"substitute text of the variable"));
      EXPECT_EQ(pMirror->GetDatenart(), QV_TYPE_UINT);
      ASSERT_NE(pMirror->GetAddressInfo(), nullptr);
      EXPECT_EQ(pMirror->GetAddressInfo()->GetNetAddr(), 4u);
      EXPECT_EQ(pMirror->GetAddressInfo()->GetOffset(), dwId * 2);
      const bool bSameDescription = pMirror->GetAddressInfo() == decoded[dwId == 7 ? 0 : 1];
      EXPECT_EQ(bSameDescription, c.bOwner && !c.bOwnAddressForm);
    }
  }
}

// A driver that cannot make its address form of one variable's description.
class RefusingAddressDriver : public TestDriver {
 public:
  RefusingAddressDriver() : TestDriver(2, 32) {}
  CAddressInfo* AdoptAddressInfo(CAddressInfo* pAddress) override {
    if (pAddress->GetOffset() == 18) AfxThrowNotSupportedException();
    return pAddress;
  }
};

// A failing address form leaves the variable where it was: a list entry stays the list's, a
// record made from it goes (the leak check sees it).
TEST(DrvKitServer, AVariableWhoseAddressFormFailsStaysWithTheList) {
  for (bool bMirrors : {true, false}) {
    SCOPED_TRACE(bMirrors ? "mirrors" : "variables");
    RefusingAddressDriver driver;
    CDrvCmdAdviseVar advise;
    for (DWORD dwId : {7u, 9u}) {
      CDrvVariable* pVar = bMirrors ? new CDrvVariableRef : new CDrvVariable;
      pVar->SetPvID(dwId);
      pVar->SetDatenart(QV_TYPE_UINT);
      pVar->SetArrSize(1);
      pVar->SetAddressInfo(new CAddressInfo(4, 0, dwId * 2, 0, nullptr));
      advise.Add(pVar);
    }
    bool bThrown = false;
    try {
      driver.Advise(1, &advise);
    } catch (CException* e) {
      bThrown = true;
      e->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(driver.FindVariable(9), nullptr);
    ASSERT_EQ(advise.GetArrDefVar().GetSize(), 2);
    ASSERT_NE(advise.GetArrDefVar()[1], nullptr);
    EXPECT_EQ(advise.GetArrDefVar()[1]->GetPvID(), 9u);
  }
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

// An initialisation without configuration bytes makes the record with its defaults, so that
// the hardware thread has a configuration to connect with.
TEST(DrvKitServer, AnEmptyInitConfigurationMakesTheRecord) {
  struct NoConfiguration : TestDriver {
    NoConfiguration() : TestDriver(2, 32) {
      delete m_pCfg;
      m_pCfg = nullptr;
    }
  } driver;
  QV_CMemFile empty(16);
  CDrvInit init(6500, u"", u"", u"P", u"", u"T", u"", empty, 0, CCmdDrv::RUN_STATE_17, u"", 0, 0, 1,
                CDrvInit::NET_TOPOLOGY_DEFAULT, 0);
  driver.Init(&init);
  ASSERT_NE(driver.GetConfiguration(), nullptr);
  EXPECT_EQ(driver.GetConfiguration()->GetTreiberMode(), DRV_MODE_HW);
  driver.Shutdown();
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

namespace {

class ReloadApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return new CountingDriver; }
};

TEST(DrvKitReload, RebuildsTheDriverAndAdvisesItsVariablesAgain) {
  ReloadApp app;
  app.SetDriverObject(new CountingDriver, TRUE);
  auto* pServer = new CDriverServer;
  {
    drvtest::AdvisedSink sink(pServer->GetUnknown());
    auto* pOld = static_cast<CountingDriver*>(app.GetDriverObject());
    for (int i = 0; i < 3; ++i) pOld->AdviseWords(sink.Cookie(), {10});
    std::vector<DWORD> offsets(2500);
    for (DWORD i = 0; i < offsets.size(); ++i) offsets[i] = i;
    pOld->AdviseWords(sink.Cookie(), offsets, 100);
    // A new variable, which the framework does not take while it runs.
    CDrvCmdReLoad reload;
    auto* pNewVariable = new CDrvVariable;
    pNewVariable->SetPvID(5000);
    reload.GetList(0).Add(pNewVariable);
    EXPECT_EQ(drvtest::Exchange(pServer, static_cast<LONG>(sink.Cookie()), CCmdDrv::CMD_RELOAD,
                                drvtest::CommandBytes(reload)),
              (Bytes{0x01, 0x00}));
    auto* pNew = static_cast<CountingDriver*>(app.GetDriverObject());
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_Batches, (std::vector<INT_PTR>{1024, 1024, 455}));
    ASSERT_NE(pNew->FindVariable(1), nullptr);
    EXPECT_EQ(pNew->FindVariable(1)->GetRefCount(), 3);
    EXPECT_EQ(pNew->GetServer(), pServer);
  }
  pServer->Release();
}

// The plug-in stays loaded when the runtime that used it stops: a later runtime's server gets a
// fresh driver object in place of the one the earlier server ended.
TEST(DrvKitServer, AServerAfterAnEndedOneGetsAFreshDriverObject) {
  ReloadApp app;
  app.SetDriverObject(new CountingDriver, TRUE);
  CTreiberObj* pFirst = app.GetDriverObject();
  auto* pServer = new CDriverServer;
  EXPECT_EQ(app.GetDriverObject(), pFirst);
  pServer->Release();
  EXPECT_TRUE(pFirst->IsTerminated());

  pServer = new CDriverServer;
  CTreiberObj* pSecond = app.GetDriverObject();
  ASSERT_NE(pSecond, nullptr);
  // The fresh object may take the ended one's address: its state shows that it is new.
  EXPECT_FALSE(pSecond->IsTerminated());
  EXPECT_EQ(pSecond->GetServer(), pServer);
  pServer->Release();
}

// A second server made and ended while the first still runs leaves the driver running for the
// first, which gets the link back and ends the driver when it goes as the last one.
TEST(DrvKitServer, OnlyTheLastServerEndsTheDriverObject) {
  ReloadApp app;
  app.SetDriverObject(new CountingDriver, TRUE);
  CTreiberObj* pDriver = app.GetDriverObject();
  auto* pFirst = new CDriverServer;
  auto* pSecond = new CDriverServer;
  EXPECT_EQ(pDriver->GetServer(), pSecond);
  pSecond->Release();
  EXPECT_FALSE(pDriver->IsTerminated());
  EXPECT_EQ(pDriver->GetServer(), pFirst);

  // The first one ended while a later one lives: the later one keeps the driver.
  auto* pThird = new CDriverServer;
  pFirst->Release();
  EXPECT_FALSE(pDriver->IsTerminated());
  EXPECT_EQ(pDriver->GetServer(), pThird);
  pThird->Release();
  EXPECT_TRUE(pDriver->IsTerminated());
  EXPECT_EQ(pDriver->GetServer(), nullptr);
}

// A driver that takes every change while it runs.
class HotDriver : public CountingDriver {
 public:
  BOOL CanHotReloadNewVar(QV_CDrvVariableArray&) override { return TRUE; }
};

class HotApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return new HotDriver; }
};

CDrvVariable* ReloadVariable(DWORD dwPvID, LPCTSTR pszName) {
  auto* pVar = new CDrvVariable;
  pVar->SetPvID(dwPvID);
  pVar->SetName(pszName);
  pVar->SetKanalTyp(drvtest::kArea);
  pVar->SetDatenart(QV_TYPE_UINT);
  pVar->SetAddressInfo(new CAddressInfo(4, 0, dwPvID, 0, nullptr));
  return pVar;
}

TEST(DrvKitReload, ListsAreModifiedDeletedAndNewEachRecordedInThatOrder) {
  ReloadApp app;
  app.SetDriverObject(new CountingDriver, TRUE);
  auto* pOld = static_cast<CountingDriver*>(app.GetDriverObject());
  pOld->AdviseWords(1, {10, 11});  // channels 1 and 2
  CDrvCmdReLoad reload;
  reload.GetList(0).Add(ReloadVariable(1, u"Renamed"));
  reload.GetList(1).Add(ReloadVariable(2, u"Gone"));
  reload.GetList(2).Add(ReloadVariable(3, u"Added"));
  drvtest::LogCapture log;
  EXPECT_TRUE(app.ReloadDriver(&reload));
  auto* pNew = static_cast<CountingDriver*>(app.GetDriverObject());
  ASSERT_NE(pNew, nullptr);
  ASSERT_NE(pNew->FindVariable(1), nullptr);
  EXPECT_EQ(pNew->FindVariable(1)->GetName(), u"Renamed");
  EXPECT_EQ(pNew->FindVariable(2), nullptr);
  // The first variable records are the reload's own; the new driver's advise follows.
  const std::vector<std::string> ids = log.Field(DRV_FIELD_PVID);
  const std::vector<std::string> names = log.Field(DRV_FIELD_NAME);
  ASSERT_GE(ids.size(), 3u);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 3), (std::vector<std::string>{"2", "1", "3"}));
  EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
            (std::vector<std::string>{"Gone", "Renamed", "Added"}));
}

// What a full reload keeps: variables found and removed by id, and renames that take out the
// first name the id held unless it is the new one, also after a name changed its id.
TEST(DrvKitReload, TheKeptVariablesAndNamesFollowTheListsById) {
  std::vector<CDrvVariableRef> variables;
  for (DWORD dwId : {1u, 2u, 3u}) {
    CDrvVariableRef& variable = variables.emplace_back();
    variable.SetPvID(dwId);
    variable.SetRefCount(static_cast<LONG>(dwId));
  }
  CDrvReloadKeep keep(std::move(variables), {{u"A", 1}, {u"B", 2}, {u"B2", 2}, {u"C", 3}});
  keep.Rename(u"A1", 1);  // A leaves
  keep.Rename(u"B", 2);   // B is the first name of 2 and stays, so does B2
  keep.SetName(u"C", 4);  // C now names 4
  keep.Rename(u"C3", 3);  // 3 holds no name any more: C stays with 4
  keep.SetName(u"N", 5);
  keep.RemoveName(u"B2");
  keep.RemoveVariable(2);
  keep.RemoveVariable(9);
  EXPECT_EQ(keep.FindVariable(2), nullptr);
  ASSERT_NE(keep.FindVariable(3), nullptr);
  EXPECT_EQ(keep.FindVariable(3)->GetRefCount(), 3);
  EXPECT_EQ(keep.TakeNames(), (std::map<CString, DWORD>{{u"A1", 1}, {u"B", 2}, {u"C", 4}, {u"C3", 3}, {u"N", 5}}));
  std::vector<std::pair<DWORD, LONG>> kept;
  for (const CDrvVariableRef& variable : keep.TakeVariables()) kept.emplace_back(variable.GetPvID(), variable.GetRefCount());
  EXPECT_EQ(kept, (std::vector<std::pair<DWORD, LONG>>{{1, 1}, {3, 3}}));
}

// A driver that wants its variables at start finds a renamed variable by its new name after a
// full reload, a deleted one by none, and a new one by its name.
TEST(DrvKitReload, ADriverThatWantsItsVariablesAtStartKnowsThemByTheirNewNames) {
  struct NamingDriver : CountingDriver {
    void FillTrbInfo(CTrbInfo* pInfo) override {
      CountingDriver::FillTrbInfo(pInfo);
      pInfo->SetNeedVarByStart(true);
    }
  };
  struct NamingApp : CDrvKitApp {
    CTreiberObj* CreateDriverObject() override { return new NamingDriver; }
  } app;
  app.SetDriverObject(new NamingDriver, TRUE);
  app.GetDriverObject()->SetNameMap({{u"Old", 1}, {u"Gone", 2}});
  CDrvCmdReLoad reload;
  reload.GetList(0).Add(ReloadVariable(1, u"Renamed"));
  reload.GetList(1).Add(ReloadVariable(2, u"Gone"));
  reload.GetList(2).Add(ReloadVariable(3, u"Added"));
  EXPECT_TRUE(app.ReloadDriver(&reload));
  EXPECT_EQ(app.GetDriverObject()->GetNameMap(), (std::map<CString, DWORD>{{u"Added", 3}, {u"Renamed", 1}}));
}

TEST(DrvKitReload, AcceptedHotReloadKeepsTheDriverAndWaitsForItsUpdatePass) {
  HotApp app;
  app.SetDriverObject(new HotDriver, TRUE);
  CTreiberObj* pDriver = app.GetDriverObject();
  CDrvCmdReLoad reload;
  reload.GetList(2).Add(ReloadVariable(3, u"Added"));
  std::atomic<bool> bDone{false};
  std::thread reloader;
  {
    CSingleLock cycle(&pDriver->CycleLock(), TRUE);
    reloader = std::thread([&] {
      app.ReloadDriver(&reload);
      bDone = true;
    });
    Sleep(50);
    EXPECT_FALSE(bDone);
  }
  reloader.join();
  EXPECT_TRUE(bDone);
  EXPECT_EQ(app.GetDriverObject(), pDriver);
}

}  // namespace
