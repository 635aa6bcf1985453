#include "vynor/Sy_Ma32/RtStatistik.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// The tick count the records under test see; each test sets it.
DWORD g_dwTick = 0;
DWORD TestTick() { return g_dwTick; }

class RtStatistik : public testing::Test {
 protected:
  RtStatistik() : m_stat((g_dwTick = 1000, &TestTick)) {}

  // Advances the test's clock and rolls the record over.
  void RollAfter(DWORD dwMilliseconds) {
    g_dwTick += dwMilliseconds;
    m_stat.RollOver();
  }
  DWORD Get(WORD wType) const { return m_stat.GetStatistic(wType); }

  CRtStatistik m_stat;
};

TEST_F(RtStatistik, RatesAreCountsPerSecondOfTheInterval) {
  for (int i = 0; i < 12; ++i) m_stat.CountSent(100);
  for (int i = 0; i < 3; ++i) m_stat.CountReceived(10, 0);
  for (int i = 0; i < 7; ++i) m_stat.CountValue(0);
  m_stat.CountValueList(0);
  RollAfter(5000);
  EXPECT_EQ(Get(105), 2u);    // 12 * 1000 / 5000, integer division
  EXPECT_EQ(Get(111), 240u);  // 1200 bytes
  EXPECT_EQ(Get(108), 0u);    // 3 * 1000 / 5000
  EXPECT_EQ(Get(114), 6u);
  EXPECT_EQ(Get(123), 1u);
  EXPECT_EQ(Get(120), 0u);
  EXPECT_EQ(Get(101), 12u);
  EXPECT_EQ(Get(102), 3u);
  EXPECT_EQ(Get(103), 1200u);
  EXPECT_EQ(Get(104), 30u);
  // The interval counters start over; the totals go on.
  RollAfter(1000);
  EXPECT_EQ(Get(105), 0u);
  EXPECT_EQ(Get(101), 12u);
}

TEST_F(RtStatistik, FirstRollOverSeedsEveryMinimumAndMaximum) {
  for (int i = 0; i < 4; ++i) m_stat.CountSent(1);
  m_stat.CountReceived(1, 30);
  m_stat.CountReceived(1, 10);
  m_stat.ReceiveQueueChanged(true);
  m_stat.ReceiveQueueChanged(true);
  RollAfter(1000);
  EXPECT_EQ(Get(106), 4u);
  EXPECT_EQ(Get(107), 4u);
  EXPECT_EQ(Get(117), 20u);
  EXPECT_EQ(Get(118), 20u);  // minimum and maximum become the mean
  EXPECT_EQ(Get(119), 20u);
  EXPECT_EQ(Get(167), 2u);
  EXPECT_EQ(Get(130), 0u);  // no value delivered: the mean of nothing is 0

  // Later rates widen minimum and maximum; single dispatches widen theirs at once.
  m_stat.CountSent(1);
  RollAfter(1000);
  EXPECT_EQ(Get(105), 1u);
  EXPECT_EQ(Get(106), 1u);
  EXPECT_EQ(Get(107), 4u);
  m_stat.CountReceived(1, 50);
  EXPECT_EQ(Get(119), 50u);
  m_stat.ReceiveQueueChanged(true);
  EXPECT_EQ(Get(167), 3u);
}

// Dispatch means run over every sample since the last reset; an interval without one keeps it.
TEST_F(RtStatistik, MeansRunSinceTheLastResetAndStayWithoutSamples) {
  RollAfter(1000);  // seeds: sum and count start over
  m_stat.CountReceived(1, 10);
  RollAfter(1000);
  m_stat.CountReceived(1, 20);
  RollAfter(1000);
  EXPECT_EQ(Get(117), 15u);
  RollAfter(1000);
  EXPECT_EQ(Get(117), 15u);

  m_stat.ResetStatistic(117);
  m_stat.CountReceived(1, 60);
  RollAfter(1000);  // mean of 10, 20, 60; minimum and maximum become it; sum and count start over
  EXPECT_EQ(Get(117), 30u);
  EXPECT_EQ(Get(118), 30u);
  EXPECT_EQ(Get(119), 30u);
  m_stat.CountReceived(1, 2);
  RollAfter(1000);
  EXPECT_EQ(Get(117), 2u);
}

// What a write to each kind of type resets.
TEST_F(RtStatistik, ResetsActOnTotalsAtOnceAndOnRatesAtTheNextRollOver) {
  for (int i = 0; i < 10; ++i) m_stat.CountSent(1);
  m_stat.CountReadRequest();
  m_stat.CountWriteList();
  RollAfter(1000);
  m_stat.CountSent(1);
  RollAfter(1000);
  ASSERT_EQ(Get(106), 1u);
  ASSERT_EQ(Get(107), 10u);

  m_stat.ResetStatistic(101);
  EXPECT_EQ(Get(101), 0u);
  EXPECT_EQ(Get(105), 1u);  // the rates stay
  m_stat.ResetStatistic(132);
  m_stat.ResetStatistic(133);
  EXPECT_EQ(Get(132), 0u);
  EXPECT_EQ(Get(133), 0u);

  m_stat.ResetStatistic(106);  // minimum and maximum types reset nothing
  m_stat.ResetStatistic(107);
  for (int i = 0; i < 5; ++i) m_stat.CountSent(1);
  RollAfter(1000);
  EXPECT_EQ(Get(106), 1u);
  EXPECT_EQ(Get(107), 10u);

  m_stat.ResetStatistic(105);
  for (int i = 0; i < 3; ++i) m_stat.CountSent(1);
  EXPECT_EQ(Get(107), 10u);  // nothing before the roll-over
  RollAfter(1000);
  EXPECT_EQ(Get(106), 3u);
  EXPECT_EQ(Get(107), 3u);
}

TEST_F(RtStatistik, QueueResetSeedsWithTheCurrentLength) {
  for (int i = 0; i < 5; ++i) m_stat.ReceiveQueueChanged(true);
  for (int i = 0; i < 4; ++i) m_stat.ReceiveQueueChanged(false);
  RollAfter(1000);
  EXPECT_EQ(Get(167), 1u);
  for (int i = 0; i < 3; ++i) m_stat.ReceiveQueueChanged(true);
  EXPECT_EQ(Get(167), 4u);
  m_stat.ResetStatistic(167);
  m_stat.ReceiveQueueChanged(false);
  RollAfter(1000);
  EXPECT_EQ(Get(167), 3u);
  // More removals than entries leave the length at 0.
  for (int i = 0; i < 5; ++i) m_stat.ReceiveQueueChanged(false);
  m_stat.ReceiveQueueChanged(true);
  EXPECT_EQ(Get(167), 3u);
}

// Intervals are unsigned differences; an interval under 1 ms computes nothing and goes on.
TEST_F(RtStatistik, IntervalsCrossTheTickWrapAndNeverDivideByZero) {
  g_dwTick = 0xFFFFF000u;
  m_stat.RollOver();
  for (int i = 0; i < 12; ++i) m_stat.CountSent(1);
  RollAfter(5000);  // wraps to 0x388
  EXPECT_EQ(Get(105), 2u);

  for (int i = 0; i < 10; ++i) m_stat.CountSent(1);
  m_stat.RollOver();  // same tick
  EXPECT_EQ(Get(105), 2u);
  RollAfter(2000);
  EXPECT_EQ(Get(105), 5u);
}

// Bytes times 1000 pass 32 bits from 4.3 MB per interval; the rate saturates at 32 bits.
TEST_F(RtStatistik, ByteRatesAreComputedInSixtyFourBitsAndSaturate) {
  m_stat.CountSent(10000000);
  RollAfter(1000);
  EXPECT_EQ(Get(111), 10000000u);
  m_stat.CountReceived(4000000000u, 0);
  RollAfter(1);
  EXPECT_EQ(Get(114), 0xFFFFFFFFu);
}

TEST_F(RtStatistik, UnknownTypesShowZeroAndResetNothing) {
  m_stat.CountSent(1);
  for (WORD wType : {WORD{0}, WORD{100}, WORD{134}, WORD{166}, WORD{168}, WORD{1000}}) {
    EXPECT_EQ(Get(wType), 0u) << wType;
    m_stat.ResetStatistic(wType);
  }
  EXPECT_EQ(Get(101), 1u);
}

TEST(RtStatistikTiming, ElapsedMicrosecondsFollowTheCounter) {
  CRtStatistik stat;
  const LONGLONG llStart = CRtStatistik::StartTiming();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(stat.ElapsedMicroseconds(llStart), 5000u);
  EXPECT_EQ(stat.ElapsedMicroseconds(CRtStatistik::StartTiming() + 1000000000), 0u);  // a start to come
}

// The platform's counter runs in nanoseconds: whole microseconds, cut, saturated to 32 bits.
TEST(RtStatistikTiming, MicrosecondsBetweenTwoReadingsAreCutAndSaturated) {
  const struct {
    LONGLONG llStart, llEnd;
    DWORD dwExpected;
  } kCases[] = {
      {0, 999, 0},
      {0, 1000, 1},
      {7, 2006, 1},
      {10, 1000000010, 1000000},
      {0, 4294967295999LL, 0xFFFFFFFFu},
      {0, 4294967296000LL, 0xFFFFFFFFu},
      {0, 9000000000000000000LL, 0xFFFFFFFFu},
      {5, 3, 0},
      {5, 5, 0},
  };
  CRtStatistik stat;
  for (const auto& c : kCases)
    EXPECT_EQ(stat.MicrosecondsBetween(c.llStart, c.llEnd), c.dwExpected) << c.llStart << " to " << c.llEnd;
}

// A span of cycles becomes ticks at the ratio that the two counters showed over the list: cut,
// saturated, and none without a ratio.
TEST(RtStatistikTiming, CyclesBecomeTicksAtTheListsRatio) {
  EXPECT_EQ(CRtStatistik::TicksPerCycle(0, 1000), 0.0);
  EXPECT_EQ(CRtStatistik::TicksPerCycle(1000, 0), 0.0);
  EXPECT_EQ(CRtStatistik::TicksPerCycle(1000, -5), 0.0);
  EXPECT_EQ(CRtStatistik::TicksPerCycle(4000, 1000), 0.25);
  EXPECT_EQ(CRtStatistik::TicksPerCycle(1000, 3000), 3.0);
  const struct {
    ULONGLONG ullCycles;
    double dTicksPerCycle;
    LONGLONG llExpected;
  } kCases[] = {
      {0, 0.25, 0},
      {3, 0.25, 0},
      {4, 0.25, 1},
      {7, 0.25, 1},
      {4000, 0.25, 1000},
      {1000, 3.0, 3000},
      {123456789, 0.0, 0},
      {0xFFFFFFFFFFFFFFFFull, 1.0, 0x7FFFFFFFFFFFFFFFll},
      {0x4000000000000000ull, 2.0, 0x7FFFFFFFFFFFFFFFll},
      {0x4000000000000000ull, 1.0, 0x4000000000000000ll},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(CRtStatistik::CyclesToTicks(c.ullCycles, c.dTicksPerCycle), c.llExpected)
        << c.ullCycles << " at " << c.dTicksPerCycle;
}

// Every value's span ends where the next one starts; a value that sleeps shows its sleep, and
// the spans fit into the list's time.
TEST(RtStatistikTiming, AListsValuesAreTimedEachOnItsOwn) {
  CRtStatistik stat;
  CRtStatistik::ValueClock clock(4);
  clock.EndOfValue(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  clock.EndOfValue(1);
  clock.EndOfValue(2);
  clock.EndOfValue(3);
  const CRtStatistik::ValueDurations durations = clock.Finish(stat);
  const DWORD dwList = stat.ElapsedMicroseconds(clock.GetStart());
  EXPECT_EQ(durations.dwCount, 4u);
  EXPECT_GE(durations.dwMaximum, 4500u);
  EXPECT_LE(durations.dwMinimum, durations.dwMaximum);
  EXPECT_GE(durations.ullSum, durations.dwMaximum);
  EXPECT_LE(durations.ullSum, dwList);
  EXPECT_EQ(CRtStatistik::ValueClock(0).Finish(stat).dwCount, 0u);
}

// The ratio of the two counters runs from the process's first clock, so a delay between a
// list's end readings stays out of its values: spread over them, it would make them 50 ms.
TEST(RtStatistikTiming, ADelayBetweenAListsEndReadingsIsNotSpreadOverItsValues) {
  CRtStatistik stat;
  CRtStatistik::ValueClock(0).Finish(stat);  // the process's clock runs from here at the latest
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  CRtStatistik::ValueClock clock(3);
  for (std::size_t n = 0; n < 3; ++n) clock.EndOfValue(n);
  const ULONGLONG ullCycleEnd = vyn::ReadCycleCounter();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const CRtStatistik::ValueDurations durations = clock.Finish(stat, ullCycleEnd, CRtStatistik::StartTiming());
  EXPECT_EQ(durations.dwCount, 3u);
  EXPECT_LT(durations.ullSum, 25000u);
}

// Cycle readings of another processor may lie behind or ahead: each value counts only what
// the readings rose beyond the highest one before, up to the list's end. One cycle is one
// microsecond here.
TEST(RtStatistikTiming, CycleReadingsOutOfOrderCountNoTimeTwiceNorBeyondTheList) {
  const struct {
    ULONGLONG ullStart;
    std::vector<ULONGLONG> valueEnds;
    ULONGLONG ullEnd;
    DWORD dwCount;
    ULONGLONG ullSum;
    DWORD dwMinimum;
    DWORD dwMaximum;
  } kCases[] = {
      {0, {100, 200}, 300, 2, 200, 100, 100},
      {0, {100, 50, 150}, 150, 3, 150, 0, 100},
      {0, {1000000, 20}, 30, 2, 30, 0, 30},
      {100, {150}, 50, 1, 0, 0, 0},
      {0, {}, 10, 0, 0, 0xFFFFFFFFu, 0},
  };
  for (const auto& c : kCases) {
    const CRtStatistik::ValueDurations d = CRtStatistik::CycleDurations(c.ullStart, c.valueEnds, c.ullEnd, 1.0, 1000000);
    EXPECT_EQ(d.dwCount, c.dwCount) << c.ullStart << " to " << c.ullEnd;
    EXPECT_EQ(d.ullSum, c.ullSum) << c.ullStart << " to " << c.ullEnd;
    EXPECT_EQ(d.dwMinimum, c.dwMinimum) << c.ullStart << " to " << c.ullEnd;
    EXPECT_EQ(d.dwMaximum, c.dwMaximum) << c.ullStart << " to " << c.ullEnd;
  }
}

// The microseconds of a span as the record defines them: its ticks at the ratio, cut to whole
// microseconds of the frequency and saturated to 32 bits.
DWORD SpanMicroseconds(ULONGLONG ullCycles, double dTicksPerCycle, LONGLONG llFrequency) {
  const LONGLONG llTicks = CRtStatistik::CyclesToTicks(ullCycles, dTicksPerCycle);
  if (llTicks <= 0 || llFrequency <= 0) return 0;
  const unsigned __int128 microseconds = static_cast<unsigned __int128>(llTicks) * 1000000 / llFrequency;
  return microseconds > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(microseconds);
}

// Spans just short of a microsecond, at it and beyond, at counters of several frequencies and
// ratios (also none, and one too small for any tick): a list of them counts exactly what each
// span gives converted on its own.
TEST(RtStatistikTiming, SpansAroundAMicrosecondCountAsEachConvertedOnItsOwn) {
  const struct {
    double dTicksPerCycle;
    LONGLONG llFrequency;
  } kCounters[] = {{1 / 3.0, 1000000000}, {0.37, 1000000000}, {1.0, 1000000}, {0.1, 10000000},
                   {2.5, 3579545},        {0.0, 1000000000},  {1e-12, 1000000000}, {7.0, 1}};
  for (const auto& counter : kCounters) {
    const double dMicrosecondTicks = std::ceil(static_cast<double>(counter.llFrequency) / 1e6);
    const double dMicrosecondCycles = counter.dTicksPerCycle > 0 ? dMicrosecondTicks / counter.dTicksPerCycle : 1e6;
    const ULONGLONG ullEdge = static_cast<ULONGLONG>(std::min(dMicrosecondCycles, 1e15));
    std::vector<ULONGLONG> spans = {0, 1, 2, 5000000, ullEdge * 10, ullEdge * 2 + 1};
    for (ULONGLONG ullNear = ullEdge > 3 ? ullEdge - 3 : 0; ullNear <= ullEdge + 3; ++ullNear) spans.push_back(ullNear);
    CRtStatistik::ValueDurations expected;
    std::vector<ULONGLONG> valueEnds;
    ULONGLONG ullEnd = 1000;
    for (const ULONGLONG ullSpan : spans) {
      const DWORD dwMicroseconds = SpanMicroseconds(ullSpan, counter.dTicksPerCycle, counter.llFrequency);
      const CRtStatistik::ValueDurations one =
          CRtStatistik::CycleDurations(0, {ullSpan}, ullSpan, counter.dTicksPerCycle, counter.llFrequency);
      EXPECT_EQ(one.dwMinimum, dwMicroseconds) << ullSpan << " cycles at " << counter.dTicksPerCycle;
      EXPECT_EQ(one.dwMaximum, dwMicroseconds) << ullSpan << " cycles at " << counter.dTicksPerCycle;
      expected.Add(dwMicroseconds);
      ullEnd += ullSpan;
      valueEnds.push_back(ullEnd);
    }
    const CRtStatistik::ValueDurations all =
        CRtStatistik::CycleDurations(1000, valueEnds, ullEnd, counter.dTicksPerCycle, counter.llFrequency);
    EXPECT_EQ(all.dwCount, expected.dwCount) << counter.dTicksPerCycle;
    EXPECT_EQ(all.ullSum, expected.ullSum) << counter.dTicksPerCycle;
    EXPECT_EQ(all.dwMinimum, expected.dwMinimum) << counter.dTicksPerCycle;
    EXPECT_EQ(all.dwMaximum, expected.dwMaximum) << counter.dTicksPerCycle;
  }
}

TEST(RtStatistikThreads, CountsFromSeveralThreadsAreAllKept) {
  CRtStatistik stat;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&stat] {
      for (int i = 0; i < 5000; ++i) stat.CountSent(2);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(stat.GetStatistic(101), 20000u);
  EXPECT_EQ(stat.GetStatistic(103), 40000u);
}

}  // namespace
