// Value blocks of KDA channels: trigger, header and data on successive reads, the ring walked
// from behind the controller's write index, the acknowledgement, and headers that do not fit.
#include <gtest/gtest.h>

#include "DrvTestRuntime.h"
#include "TestDriver.h"

namespace {

using drvtest::Bytes;
using drvtest::TestDriver;

void PutDword(Bytes& bytes, DWORD dw) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<BYTE>(dw >> (8 * i)));
}

// The trigger word, the header, then WORD elements (time kind 1: no time bytes).
Bytes Block(DWORD dwCount, DWORD dwKind, DWORD dwWriteIndex, const std::vector<WORD>& elements) {
  Bytes bytes{0x01, 0x00};
  PutDword(bytes, dwCount);
  PutDword(bytes, 1000);
  PutDword(bytes, dwKind);
  PutDword(bytes, dwWriteIndex);
  for (WORD w : elements) {
    bytes.push_back(static_cast<BYTE>(w));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  }
  return bytes;
}

class KdaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_app.SetDriverObject(&m_driver, FALSE);
    m_pServer = new CDriverServer;
    m_pSink = std::make_unique<drvtest::AdvisedSink>(m_pServer->GetUnknown());
    m_driver.AdviseWords(m_pSink->Cookie(), {0}, 1, 1, true);
  }
  void TearDown() override {
    m_pSink.reset();
    m_pServer->Release();
    m_app.SetDriverObject(nullptr, FALSE);
  }
  // The block's values that reached the sink.
  std::vector<double> Delivered() {
    m_driver.SendCycle(nullptr);
    std::vector<double> values;
    for (const WS& value : m_pSink->Sink().Values())
      if (value.GetKanalNummer() == 1) values.push_back(value.COleVariantToDouble());
    return values;
  }

  drvtest::TestApp m_app;
  TestDriver m_driver{1, 256};
  CDriverServer* m_pServer = nullptr;
  std::unique_ptr<drvtest::AdvisedSink> m_pSink;
};

TEST_F(KdaTest, TriggerHeaderAndDataOnSuccessiveReads) {
  m_driver.m_Memory = Block(3, 1, 0, {10, 11, 12});
  for (int i = 0; i < 3; ++i) m_driver.UpdateCycle();
  // Trigger alone, then with the header, then header and data.
  ASSERT_EQ(m_driver.m_Reads.size(), 3u);
  EXPECT_EQ(m_driver.m_Reads[0].dwLength, 2u);
  EXPECT_EQ(m_driver.m_Reads[1].dwLength, 18u);
  EXPECT_EQ(m_driver.m_Reads[2].dwLength, 24u);
  // Walked from behind the write index, round the ring.
  EXPECT_EQ(Delivered(), (std::vector<double>{11, 12, 10}));
  // The controller is told that the block was taken.
  EXPECT_EQ(m_driver.m_WriteOffsets, (std::vector<DWORD>{0}));
}

TEST_F(KdaTest, LastWriteIndexStartsTheWalkAtZero) {
  m_driver.m_Memory = Block(3, 1, 2, {10, 11, 12});
  for (int i = 0; i < 3; ++i) m_driver.UpdateCycle();
  EXPECT_EQ(Delivered(), (std::vector<double>{10, 11, 12}));
}

TEST_F(KdaTest, HeaderWhoseElementsExceedTheBytesReadIsDropped) {
  // 0x80000001 elements of 2 bytes: more than 32 bits can count.
  m_driver.m_Memory = Block(0x80000001u, 1, 0, {10, 11, 12});
  for (int i = 0; i < 4; ++i) m_driver.UpdateCycle();
  EXPECT_TRUE(Delivered().empty());
  EXPECT_TRUE(m_driver.m_WriteOffsets.empty());
  for (const auto& read : m_driver.m_Reads) EXPECT_LE(read.dwLength, 256u);
}

TEST_F(KdaTest, HeaderWithAnUnknownTimeKindIsDropped) {
  m_driver.m_Memory = Block(3, 7, 0, {10, 11, 12});
  for (int i = 0; i < 4; ++i) m_driver.UpdateCycle();
  EXPECT_TRUE(Delivered().empty());
  EXPECT_TRUE(m_driver.m_WriteOffsets.empty());
}

TEST_F(KdaTest, WriteIndexBeyondTheCountIsDropped) {
  m_driver.m_Memory = Block(3, 1, 4, {10, 11, 12});
  for (int i = 0; i < 4; ++i) m_driver.UpdateCycle();
  EXPECT_TRUE(Delivered().empty());
  EXPECT_TRUE(m_driver.m_WriteOffsets.empty());
}

}  // namespace
