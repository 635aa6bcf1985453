// Values inside the channel object: the store of raw values with its status rules, the
// counting simulation, and the fire to several sinks.
#include <gtest/gtest.h>

#include "DrvTestRuntime.h"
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

TEST(DrvKitValues, FireStopsAtTheFirstSinkThatDoesNotAnswerOk) {
  drvtest::TestApp app;
  TestDriver driver(2, 32);
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  // No sink: a broadcast calls nobody and answers S_OK.
  EXPECT_EQ(pServer->SendBytes(0, DRIVER_CODE_STATUS, nullptr, 0), S_OK);
  IConnectionPointContainer* pContainer = nullptr;
  ASSERT_EQ(pServer->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)), S_OK);
  IConnectionPoint* pPoint = nullptr;
  ASSERT_EQ(pContainer->FindConnectionPoint(IID_IDriverServer, &pPoint), S_OK);
  drvtest::RecordingSink* sinks[3] = {new drvtest::RecordingSink, new drvtest::RecordingSink,
                                      new drvtest::RecordingSink};
  DWORD cookies[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(pPoint->Advise(sinks[i]->GetUnknown(), &cookies[i]), S_OK);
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
  for (int i = 0; i < 3; ++i) {
    pPoint->Unadvise(cookies[i]);
    sinks[i]->Release();
  }
  pPoint->Release();
  pContainer->Release();
  pServer->Release();
  app.SetDriverObject(nullptr, FALSE);
}

}  // namespace
