// The write path: array writes split into single writes, acknowledgements that carry bits 40
// and 41 only while they are sent, and a failing station whose other writes are dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DrvTestRuntime.h"
#include "TestDriver.h"

namespace {

using drvtest::TestDriver;

// A write of the area's WORD value at the offset.
WP* WordWrite(DWORD dwChannel, DWORD dwOffset, double dValue, bool bAck = false) {
  // The tests never delete the returned value. They hand it to a poke command or straight to the
  // driver's queue.
  CAddressInfo address(4, 0, dwOffset, 0, nullptr);
  auto* pValue = new WP(CString(u"W"), QV_TYPE_UINT, dwChannel, &address, drvtest::kArea, 0, DRV_POKE_VALUE, dValue, 0, 1);
  // Marks the write as one whose outcome is to be reported back. The acknowledgement test relies
  // on it to get bits 40 and 41.
  if (bAck) pValue->SetStatus(QV_STATUS_POKE_ACK);
  return pValue;
}

// The hardware thread asks whether writes wait while the main thread queues them: both under
// the list's lock (ThreadSanitizer watches the pair).
TEST(DrvKitWrites, TheHardwareThreadSeesQueuedWritesUnderTheListsLock) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10});
  std::atomic<bool> bDone{false};
  std::atomic<int> nSeen{0};
  // The thread captures the driver and both atomics by reference, so it must be joined before they
  // go out of scope. nSeen is not asserted, since scheduling decides how often the thread finds
  // the list filled.
  std::thread hardware([&] {
    while (!bDone)
      if (!driver.PokeList().IsEmpty()) ++nSeen;
  });
  for (int i = 0; i < 200; ++i) {
    CDrvCmdPokeValue poke;
    poke.Add(WordWrite(1, 10, i));
    driver.Poke(&poke);
  }
  bDone = true;
  hardware.join();
  // ProcessPokes has not run yet, so the queued writes must still be there, whatever the polling
  // thread saw.
  EXPECT_FALSE(driver.PokeList().IsEmpty());
  driver.ProcessPokes();
  EXPECT_TRUE(driver.PokeList().IsEmpty());
}

TEST(DrvKitWrites, ArrayWriteQueuesOneWriteForEachGivenElement) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10}, 1, 5);
  WP* pArray = WordWrite(1, 10, 0.0);
  pArray->SetArrSize(5);
  ASSERT_TRUE(pArray->bCreateArray());
  // Elements 1 and 3 get no value, so the array holds 100, 102 and 104 with gaps between them.
  for (LONG i : {0, 2, 4}) pArray->SetWert(static_cast<double>(100 + i), false, i);
  CDrvCmdPokeValue poke;
  poke.Add(pArray);
  driver.Poke(&poke);
  driver.ProcessPokes();
  // Each offset is the array's own offset plus the element index: 10 + 0, 10 + 2, 10 + 4. An entry
  // of 11 or 13 would mean an element without a value was written.
  EXPECT_EQ(driver.m_WriteOffsets, (std::vector<DWORD>{10, 12, 14}));
}

TEST(DrvKitWrites, AcknowledgementBitsTravelOnlyWithTheSentValue) {
  drvtest::TestApp app;
  TestDriver driver(2, 32);
  app.SetDriverObject(&driver, FALSE);
  auto* pServer = new CDriverServer;
  drvtest::AdvisedSink sink(pServer->GetUnknown());
  drvtest::RecordingSink* pSink = &sink.Sink();

  // Advising under the sink's own cookie makes this sink the receiver of the channel's values.
  driver.AdviseWords(sink.Cookie(), {10});
  driver.UpdateCycle();
  CDrvCmdPokeValue poke;
  poke.Add(WordWrite(1, 10, 7.0, true));
  driver.Poke(&poke);
  driver.ProcessPokes();
  driver.SendCycle(nullptr);

  const std::vector<WS> values = pSink->Values();
  ASSERT_FALSE(values.empty());
  // The value read by UpdateCycle may be sent too, so the check takes the last one received.
  const WS& acked = values.back();
  EXPECT_EQ(acked.GetKanalNummer(), 1u);
  EXPECT_EQ(acked.GetStatus() & (DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC)),
            DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC));
  // The copy is taken after the send, so a bit left behind in the stored channel would show here.
  WS channel;
  ASSERT_TRUE(driver.CopyChannel(1, channel));
  EXPECT_FALSE(channel.GetStatus() & (DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC)));

  // A failed write is acknowledged with bit 40 alone.
  driver.m_nWriteResult = 6;
  // Without this, the last value could still be the successful acknowledgement from above.
  pSink->Clear();
  CDrvCmdPokeValue failing;
  failing.Add(WordWrite(1, 10, 8.0, true));
  driver.Poke(&failing);
  driver.ProcessPokes();
  driver.SendCycle(nullptr);
  ASSERT_FALSE(pSink->Values().empty());
  // The mask includes WR_SUC so that a wrongly set success bit fails the comparison.
  EXPECT_EQ(pSink->Values().back().GetStatus() & (DrvBit(DRV_BIT_WR_ACK) | DrvBit(DRV_BIT_WR_SUC)),
            DrvBit(DRV_BIT_WR_ACK));

  pServer->Release();
  app.SetDriverObject(nullptr, FALSE);
}

TEST(DrvKitWrites, CommunicationFailureDropsTheStationsOtherWrites) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10, 11, 12});
  driver.m_nWriteResult = DRV_IO_COMM_FAILED;
  CDrvCmdPokeValue poke;
  poke.Add(WordWrite(1, 10, 1.0));
  poke.Add(WordWrite(2, 11, 2.0, true));
  poke.Add(WordWrite(3, 12, 3.0));
  driver.Poke(&poke);
  driver.ProcessPokes();
  // Only the first write reached the station. Those at 11 and 12 were given up untried.
  EXPECT_EQ(driver.m_WriteOffsets, (std::vector<DWORD>{10}));
  EXPECT_TRUE(driver.PokeList().IsEmpty());
  // Dropped writes count as errors too: one tried and two dropped make 3.
  EXPECT_EQ(driver.m_Stat.dwWriteErrors, 3u);
}

TEST(DrvKitWrites, ValueWithoutTheWriteBitIsDroppedUnwritten) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10});
  auto* pValue = WordWrite(1, 10, 1.0);
  // Replaces the DRV_POKE_VALUE command that WordWrite set.
  pValue->GetSetCommand() = DRV_POKE_STATUS;
  driver.QueuePoke(pValue, TRUE);
  driver.ProcessPokes();
  EXPECT_TRUE(driver.m_WriteOffsets.empty());
  EXPECT_TRUE(driver.PokeList().IsEmpty());
}

// The callbacks are plain functions and cannot capture a test's locals, so they count in globals.
int g_nBlockCalls = 0;
int g_nBlockEnds = 0;

// Writes and removes every queued value.
int WriteAll(CObListSync* pPokes) {
  // A null list is the call that marks the end of the pass, with nothing to write.
  if (pPokes == nullptr) {
    ++g_nBlockEnds;
    return 1;
  }
  ++g_nBlockCalls;
  while (!pPokes->IsEmpty()) delete pPokes->RemoveHead();
  return 2;
}

// Fails without taking anything off the list.
int FailAll(CObListSync* pPokes) {
  if (pPokes) ++g_nBlockCalls;
  return pPokes ? 5 : 1;
}

TEST(DrvKitWrites, BlockWriteTakesTheListAndIsToldWhenThePassEnds) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10, 11});
  driver.SetBlockWriteCallback(&WriteAll);
  // The counters outlive a test, so each test resets those it checks.
  g_nBlockCalls = g_nBlockEnds = 0;
  CDrvCmdPokeValue poke;
  poke.Add(WordWrite(1, 10, 1.0));
  poke.Add(WordWrite(2, 11, 2.0));
  driver.Poke(&poke);
  driver.ProcessPokes();
  EXPECT_EQ(g_nBlockCalls, 1);
  EXPECT_EQ(g_nBlockEnds, 1);
  // The block callback emptied the list, so no value was left for the single write path.
  EXPECT_TRUE(driver.m_WriteOffsets.empty());
}

TEST(DrvKitWrites, FailingBlockWriteThatTakesNothingEndsThePass) {
  TestDriver driver(2, 32);
  driver.AdviseWords(1, {10, 11});
  driver.SetBlockWriteCallback(&FailAll);
  g_nBlockCalls = 0;
  CDrvCmdPokeValue poke;
  poke.Add(WordWrite(1, 10, 1.0));
  poke.Add(WordWrite(2, 11, 2.0));
  driver.Poke(&poke);
  driver.ProcessPokes();
  // Both writes were still queued after the failure, so a pass that ran until the list was empty
  // would call again without end.
  EXPECT_EQ(g_nBlockCalls, 1);
  // The 5 returned by FailAll becomes the driver's error state.
  EXPECT_EQ(driver.GetErrorState(), 5);
  // The error is counted once for the failed block call, not once for each of the two queued
  // writes.
  EXPECT_EQ(driver.m_Stat.dwWriteErrors, 1u);
}

}  // namespace
