// Block reads of the hardware cycle: due values merged into requests as far as the area
// allows, a value larger than a request read in parts and joined again, retries, and a
// station that stops answering.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "TestDriver.h"

namespace {

using drvtest::ReadCall;
using drvtest::TestDriver;

TEST(DrvKitReads, NeighbouringBlocksMergeUpToTheSpan) {
  struct Case {
    DWORD dwAlign, dwBlockSize;
    std::vector<DWORD> offsets;
    std::vector<ReadCall> reads;
  };
  const Case cases[] = {
      {2, 32, {10, 11}, {{10, 4, 0}}},
      // Span 8 bytes: blocks 10..13 fill one request, 14 starts the next.
      {2, 4, {10, 11, 12, 13, 14}, {{10, 8, 0}, {14, 2, 0}}},
      // A gap is read along within the span.
      {2, 32, {10, 20}, {{10, 22, 0}}},
      // Block size 1: every unit alone.
      {48, 1, {3, 4}, {{3, 48, 0}, {4, 48, 0}}},
  };
  for (const Case& c : cases) {
    TestDriver driver(c.dwAlign, c.dwBlockSize);
    driver.AdviseWords(1, c.offsets);
    driver.UpdateCycle();
    EXPECT_EQ(driver.m_Reads, c.reads) << c.dwAlign << "/" << c.dwBlockSize;
    // Every value got the word of its offset.
    for (size_t i = 0; i < c.offsets.size(); ++i) {
      WS value;
      ASSERT_TRUE(driver.CopyChannel(static_cast<DWORD>(i + 1), value));
      EXPECT_EQ(value.COleVariantToDouble(), (c.offsets[i] & 0xFF) | (c.offsets[i] & 0xFF) << 8);
    }
  }
}

TEST(DrvKitReads, ValueLargerThanARequestIsReadInPartsAndJoined) {
  // Alignment 2, block size 2: 4 bytes per request; an array of 5 words takes 10 bytes.
  TestDriver driver(2, 2);
  driver.AdviseWords(1, {6}, 1, 5);
  driver.UpdateCycle();
  const std::vector<ReadCall> expected = {{6, 4, 1}, {8, 4, 2}, {10, 2, 0xFFFF}};
  EXPECT_EQ(driver.m_Reads, expected);
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  ASSERT_TRUE(value.bIsArray());
  for (LONG i = 0; i < 5; ++i) EXPECT_EQ(value.COleVariantToDouble(i), (6 + i) | (6 + i) << 8) << i;
}

TEST(DrvKitReads, FailedReadsAreRetriedUpToTheLimit) {
  struct Case {
    WORD wRetries;
    size_t nTries;
  };
  for (const Case c : {Case{0, 1}, Case{3, 4}}) {
    TestDriver driver(2, 32, 20000, c.wRetries);
    driver.m_nReadResult = 7;
    driver.AdviseWords(1, {10});
    driver.UpdateCycle();
    EXPECT_EQ(driver.m_Reads.size(), c.nTries) << c.wRetries;
    EXPECT_EQ(driver.GetErrorState(), 7);
  }
}

TEST(DrvKitReads, RetryWindowEndsTheRetries) {
  // A long window with a limit of 2: the limit ends them.
  TestDriver driver(2, 32, 20000, 2, 60000);
  driver.m_nReadResult = 7;
  driver.AdviseWords(1, {10});
  driver.UpdateCycle();
  EXPECT_EQ(driver.m_Reads.size(), 3u);
}

TEST(DrvKitReads, StationThatFailsIsDroppedUntilItsReconnectTime) {
  TestDriver driver(2, 32, 600000);
  driver.AdviseWords(1, {10});
  driver.m_nReadResult = DRV_IO_COMM_FAILED;
  driver.UpdateCycle();
  ASSERT_EQ(driver.m_Reads.size(), 1u);
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_TRUE(value.GetStatus() & DrvBit(DRV_BIT_INVALID));
  // Within the reconnect time the station is not read again.
  driver.m_nReadResult = DRV_IO_DONE;
  driver.UpdateCycle();
  EXPECT_EQ(driver.m_Reads.size(), 1u);
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_TRUE(value.GetStatus() & DrvBit(DRV_BIT_INVALID));
}

TEST(DrvKitReads, StationComesBackAfterItsReconnectTime) {
  TestDriver driver(2, 32, 1);
  driver.AdviseWords(1, {10});
  driver.m_nReadResult = DRV_IO_COMM_FAILED;
  driver.UpdateCycle();
  Sleep(20);
  driver.m_nReadResult = DRV_IO_DONE;
  driver.UpdateCycle();
  ASSERT_EQ(driver.m_Reads.size(), 2u);
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_FALSE(value.GetStatus() & DrvBit(DRV_BIT_INVALID));
  EXPECT_EQ(value.COleVariantToDouble(), 10 | 10 << 8);
}

TEST(DrvKitReads, DeactivatedStationGetsNoReadsAndCarriesOff) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10});
  driver.SetStationActive(4, FALSE);
  driver.UpdateCycle();
  EXPECT_TRUE(driver.m_Reads.empty());
  WS value;
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_TRUE(value.GetStatus() & DrvBit(DRV_BIT_OFF));
  driver.SetStationActive(4, TRUE);
  driver.UpdateCycle();
  EXPECT_EQ(driver.m_Reads.size(), 1u);
  ASSERT_TRUE(driver.CopyChannel(1, value));
  EXPECT_FALSE(value.GetStatus() & DrvBit(DRV_BIT_OFF));
}

TEST(DrvKitReads, UnadvisedValueIsNotRead) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10, 11});
  CDrvCmdUnAdviseVar unadvise;
  unadvise.GetArrVar().Add(2);
  driver.Unadvise(1, &unadvise);
  driver.UpdateCycle();
  const std::vector<ReadCall> expected = {{10, 2, 0}};
  EXPECT_EQ(driver.m_Reads, expected);
}

// The main thread switches a channel off (unadvise) while the hardware thread reads: the
// active flag is read under the channels' lock (ThreadSanitizer watches the pair).
TEST(DrvKitReads, ReadsSeeAChannelSwitchedOffUnderTheChannelsLock) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10, 11});
  std::atomic<bool> bDone{false};
  std::thread hardware([&] {
    while (!bDone) driver.UpdateCycle();
  });
  for (int i = 0; i < 50; ++i) {
    CDrvCmdUnAdviseVar unadvise;
    unadvise.GetArrVar().Add(2);
    driver.Unadvise(1, &unadvise);
    driver.AdviseWords(1, {11}, 2);
  }
  bDone = true;
  hardware.join();
  WS value;
  EXPECT_TRUE(driver.CopyChannel(2, value));
}

}  // namespace
