// Values inside the channel object: the store of raw values with its status rules, the
// counting simulation, and the fire to several sinks.
#include <gtest/gtest.h>

#include <thread>

#include <algorithm>
#include <memory>
#include <vector>

#include "DrvTestRuntime.h"
#include "qvtools/DrvImage.h"
#include "TestDriver.h"

namespace {

using drvtest::TestDriver;

TEST(DrvKitValues, RawStoreSetsStatusAndCountsOnlyRealChanges) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10});
  WS* pValue = driver.FindChannel(1);
  ASSERT_NE(pValue, nullptr);
  const WORD w = 5;
  EXPECT_EQ(driver.SetValueFromRaw(&w, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE), 1);
  EXPECT_EQ(pValue->COleVariantToDouble(), 5);
  EXPECT_TRUE(pValue->GetStatus() & DrvBit(DRV_BIT_SPONT));
  EXPECT_TRUE(pValue->GetStatus() & DrvBit(DRV_BIT_T_INTERN));
  // The same value again changes nothing.
  EXPECT_EQ(driver.SetValueFromRaw(&w, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, FALSE), 0);
  // Clearing OFF does not count as a change.
  pValue->SetStatus(pValue->GetStatus() | DrvBit(DRV_BIT_OFF));
  EXPECT_EQ(driver.SetValueFromRaw(nullptr, pValue, 0, 0, DRV_BIT_OFF, FALSE, FALSE, FALSE), 0);
  EXPECT_FALSE(pValue->GetStatus() & DrvBit(DRV_BIT_OFF));
  // A time from the controller marks the value T_EXTERN.
  EXPECT_EQ(driver.SetValueFromRaw(nullptr, pValue, 1000, 5, DRV_BIT_INVALID, TRUE, FALSE, FALSE), 1);
  EXPECT_EQ(pValue->GetTimeSek(), 1000u);
  EXPECT_TRUE(pValue->GetStatus() & DrvBit(DRV_BIT_T_EXTERN));
  EXPECT_FALSE(pValue->GetStatus() & DrvBit(DRV_BIT_T_INTERN));
}

TEST(DrvKitValues, ValueSizesByDataType) {
  struct Case {
    WORD wType;
    DWORD dwBitOrLength;
    DWORD dwSize;
  };
  const Case cases[] = {{6, 0, 8},  {20, 0, 8}, {8, 7, 1},   {8, 15, 2},  {8, 16, 4}, {9, 0, 1}, {9, 1, 2},
                        {1, 0, 2},  {23, 0, 2}, {12, 17, 17}, {21, 17, 34}, {13, 0, 0}, {5, 0, 4}, {28, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(CKanalObj::ValueSize(c.wType, c.dwBitOrLength), c.dwSize) << c.wType;
}

// A driver in counting simulation whose steps the test runs.
class SimulatingDriver : public TestDriver {
 public:
  SimulatingDriver() : TestDriver(2, 32) {
    m_bSimulation = TRUE;
    m_dwDriverMode = DRV_RUN_COUNTING;
  }
  void AdviseTyped(DWORD dwChannel, BYTE byType) {
    AddPrimObj(new CDrvPrimObj(drvtest::kArea, byType, 2, 32, 5, 2, false, true, true, true, 1, u"", u""), TRUE);
    CDrvCmdAdviseVar cmd;
    auto* pVar = new CDrvVariable;
    pVar->SetPvID(dwChannel);
    pVar->SetKanalTyp(drvtest::kArea);
    pVar->SetDatenart(byType);
    pVar->SetAddressInfo(new CAddressInfo(4, 0, dwChannel, 0, nullptr));
    cmd.Add(pVar);
    Advise(1, &cmd);
  }

 protected:
  void StartSimulation() override {}
};

TEST(DrvKitValues, CountingSimulationStepsEachKind) {
  SimulatingDriver driver;
  driver.AdviseTyped(1, QV_TYPE_BOOL);
  driver.AdviseTyped(2, QV_TYPE_USINT);
  driver.AdviseTyped(3, QV_TYPE_STRING);
  WS* pByte = driver.FindChannel(2);
  ASSERT_NE(pByte, nullptr);
  pByte->SetWert(254.0);
  std::vector<double> bits;
  std::vector<double> bytes;
  std::vector<CString> texts;
  for (int i = 0; i < 3; ++i) {
    driver.SimulationStep();
    WS value;
    driver.CopyChannel(1, value);
    bits.push_back(value.COleVariantToDouble());
    driver.CopyChannel(2, value);
    bytes.push_back(value.COleVariantToDouble());
    driver.CopyChannel(3, value);
    CString text;
    value.COleVariantToCString(text);
    texts.push_back(text);
  }
  EXPECT_EQ(bits, (std::vector<double>{1, 0, 1}));
  EXPECT_EQ(bytes, (std::vector<double>{255, 0, 1}));
  EXPECT_EQ(texts, (std::vector<CString>{u"Simulator String sehr sehr Lange", u"Simulator String kurz",
                                         u"Simulator String sehr sehr Lange"}));
}

TEST(DrvKitValues, ImageCarriesValuesIntoChannelsMadeLater) {
  QV_CMemFile image(1024);
  {
    TestDriver driver(2, 32);
    driver.AdviseWords(1, {10});
    driver.UpdateCycle();
    ASSERT_TRUE(driver.SaveImage(nullptr, image, 2));
  }
  TestDriver driver(2, 32);
  image.SeekToBegin();
  ASSERT_TRUE(driver.LoadImage(image, 2));
  // Stopped, the channel is not read: its value is the image's.
  driver.Stop(FALSE);
  driver.AdviseWords(1, {10});
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_EQ(value.COleVariantToDouble(), 10 | 10 << 8);
  EXPECT_NE(value.GetTimeSek(), 0u);
  // A damaged image is refused.
  QV_CMemFile damaged(1024);
  const BYTE junk[3] = {0xFF, 0xFF, 0x01};
  damaged.Write(junk, 3);
  EXPECT_FALSE(driver.LoadImage(damaged, 2));
}

// An image whose map holds empty entries (for a channel that exists and one that does not)
// loads what is whole.
TEST(DrvKitValues, AnImageLoadsItsWholeEntriesAndSkipsEmptyOnes) {
  QV_CMemFile image(1024);
  {
    TestDriver driver(2, 32);
    driver.AdviseWords(1, {10}, 2);
    driver.UpdateCycle();
    ASSERT_TRUE(driver.SaveImage(nullptr, image, 2));
  }
  image.SeekToBegin();
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  std::unique_ptr<CObject> saved(c_funktionSerializeFileInObject(&image, &context));
  auto* pImages = dynamic_cast<CMapKnlToDrvImage*>(saved.get());
  ASSERT_NE(pImages, nullptr);
  pImages->SetAt(1, nullptr);
  pImages->SetAt(9, nullptr);
  QV_CMemFile damaged(1024);
  ASSERT_TRUE(c_funktionSerializeObjectInFile(&damaged, pImages, &context));

  TestDriver driver(2, 32);
  driver.Stop(FALSE);
  driver.AdviseWords(1, {10, 10});  // channels 1 and 2
  damaged.SeekToBegin();
  ASSERT_TRUE(driver.LoadImage(damaged, 2));
  WS value;
  ASSERT_TRUE(driver.CopyChannel(2, value));
  EXPECT_EQ(value.COleVariantToDouble(), 10 | 10 << 8);
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_NE(value.COleVariantToDouble(), 10 | 10 << 8);  // its entry was empty
}

// A driver under the runtime that starts its simulation.
class StartingDriver : public TestDriver {
 public:
  StartingDriver() : TestDriver(2, 32) {
    m_lRT = 1;
    m_dwDrvID = 77;
    m_bSimulation = TRUE;
    m_bStopped = TRUE;
  }
  void Run() { Start(FALSE); }
};

TEST(DrvKitValues, StartedSimulationReportsItselfWithTheDriverId) {
  drvtest::TestApp app;
  StartingDriver driver;
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  {
    drvtest::AdvisedSink sink(pServer->GetUnknown());
    driver.Run();
    const drvtest::Bytes started{0x03, 0x00, 0x00, 0x00, 0x4D, 0x00, 0x00, 0x00};
    EXPECT_TRUE(sink->WaitFor([&](const auto& calls) {
      return std::any_of(calls.begin(), calls.end(), [&](const auto& call) {
        return call.lCode == DRIVER_CODE_STATUS && call.payload == started && call.lCookie == static_cast<LONG>(sink.Cookie());
      });
    }));
    driver.EndThreads();
  }
  pServer->Release();
  app.SetDriverObject(nullptr, FALSE);
}

TEST(DrvKitValues, FireStopsAtTheFirstSinkThatDoesNotAnswerOk) {
  drvtest::TestApp app;
  TestDriver driver(2, 32);
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  // No sink: a broadcast calls nobody and answers S_OK.
  EXPECT_EQ(pServer->SendBytes(0, DRIVER_CODE_STATUS, nullptr, 0), S_OK);
  std::vector<std::unique_ptr<drvtest::AdvisedSink>> advised;
  for (int i = 0; i < 3; ++i) advised.push_back(std::make_unique<drvtest::AdvisedSink>(pServer->GetUnknown()));
  drvtest::RecordingSink* sinks[3] = {&advised[0]->Sink(), &advised[1]->Sink(), &advised[2]->Sink()};
  const DWORD cookies[3] = {advised[0]->Cookie(), advised[1]->Cookie(), advised[2]->Cookie()};
  sinks[1]->Answer([](LONG) { return S_FALSE; });
  EXPECT_EQ(pServer->SendBytes(0, DRIVER_CODE_STATUS, nullptr, 0), S_FALSE);
  EXPECT_EQ(sinks[0]->Calls().size(), 1u);
  EXPECT_EQ(sinks[1]->Calls().size(), 1u);
  EXPECT_EQ(sinks[2]->Calls().size(), 0u);
  // A cookie calls only its sink; an unknown cookie nobody.
  EXPECT_EQ(pServer->SendBytes(cookies[2], DRIVER_CODE_STATUS, nullptr, 0), S_OK);
  EXPECT_EQ(sinks[2]->Calls().size(), 1u);
  EXPECT_EQ(sinks[2]->Calls()[0].lCookie, static_cast<LONG>(cookies[2]));
  EXPECT_EQ(pServer->SendBytes(99, DRIVER_CODE_STATUS, nullptr, 0), S_OK);
  EXPECT_EQ(pServer->FirstCookie(), cookies[0]);
  advised.clear();
  pServer->Release();
  app.SetDriverObject(nullptr, FALSE);
}

// A sink that keeps a copy of every value it is given, as a receiver that reads later does.
class KeepingSink : public vyn::ComObject<KeepingSink, vyn::DispatchImpl<KeepingSink, IDriverServer>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(IID_IDriverServer, u"IDriverServer", {});
    return table;
  }
  ~KeepingSink() override {
    for (VARIANT& kept : m_Kept) VariantClear(&kept);
  }
  STDMETHODIMP Exchange(LONG, LONG, VARIANT* data) override {
    m_Kept.emplace_back();
    VariantInit(&m_Kept.back());
    const HRESULT hr = VariantCopy(&m_Kept.back(), data);
    if (m_bClears) VariantClear(data);
    return hr;
  }
  std::vector<VARIANT> m_Kept;
  bool m_bClears = false;  // clears the value it was given, as a faulty sink does
};

// The bytes are lent for the call only: the sender's stay as they were, and a copy a sink keeps
// holds them after the sender's buffer changed and owns them (freed with the copy).
TEST(DrvKitValues, ACopyOfTheSentBytesOutlivesTheSendersBuffer) {
  drvtest::TestApp app;
  TestDriver driver(2, 32);
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  {
    drvtest::AdvisedSinkT<KeepingSink> advised(pServer->GetUnknown());
    const drvtest::Bytes sent{0x10, 0x50, 0x00, 0x00, 0xAB, 0xCD, 0xEF};
    drvtest::Bytes buffer = sent;
    ASSERT_EQ(pServer->SendBytes(advised.Cookie(), DRIVER_CODE_VALUE_LIST, buffer.data(), buffer.size()), S_OK);
    ASSERT_EQ(pServer->SendBytes(advised.Cookie(), DRIVER_CODE_STATUS, nullptr, 0), S_OK);
    // The sender's bytes are as they were: a failed call is made again from them.
    EXPECT_EQ(buffer, sent);
    std::fill(buffer.begin(), buffer.end(), BYTE{0});
    const std::vector<VARIANT>& kept = advised.Sink().m_Kept;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(drvtest::VariantBytes(kept[0]), sent);
    EXPECT_EQ(kept[1].vt, VT_ARRAY | VT_UI1);
    EXPECT_TRUE(drvtest::VariantBytes(kept[1]).empty());
    // A sink that clears the value it was given frees the descriptor once, not twice.
    advised.Sink().m_bClears = true;
    buffer = sent;
    EXPECT_EQ(pServer->SendBytes(advised.Cookie(), DRIVER_CODE_VALUE_LIST, buffer.data(), buffer.size()), S_OK);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(drvtest::VariantBytes(kept[2]), sent);
  }
  pServer->Release();
  app.SetDriverObject(nullptr, FALSE);
}

// The pass that switches the channels off when the driver stops leaves the channel map to
// the other threads between two channels.
TEST(DrvKitValues, ChannelSwitchPassLetsOthersInBetweenChannels) {
  drvtest::TestDriver driver(2, 32);
  std::vector<DWORD> offsets(2000);
  for (DWORD i = 0; i < offsets.size(); ++i) offsets[i] = i;
  driver.AdviseWords(1, offsets);
  driver.Stop(FALSE);
  std::thread pass([&] { driver.ChannelSwitchPass(); });
  auto switchedOff = [&] {
    CSingleLock lock(&driver.ChannelSection(), TRUE);
    size_t n = 0;
    for (DWORD dwChannel = 1; dwChannel <= offsets.size(); ++dwChannel) {
      WS value;
      if (driver.CopyChannel(dwChannel, value) && (value.GetStatus() & DrvBit(DRV_BIT_OFF))) ++n;
    }
    return n;
  };
  Sleep(20);
  EXPECT_LT(switchedOff(), offsets.size());
  pass.join();
  EXPECT_EQ(switchedOff(), offsets.size());
}

}  // namespace
