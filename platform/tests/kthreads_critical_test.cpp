#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "kthreads_helpers.h"
#include "platform/kernel_sync_held.h"
#include "platform/kernel_threads.h"

using kthreads_test::Eventually;
using kthreads_test::Join;
using kthreads_test::StartThread;

namespace {

struct Section {
  Section() { InitializeCriticalSection(&cs); }
  ~Section() { DeleteCriticalSection(&cs); }
  CRITICAL_SECTION cs;
};

// Whether a thread announced that it sleeps on the section (the top bit of its word): the tests
// wait for it before a leave, so that the leave has a sleeper to wake.
bool HasSleeper(const CRITICAL_SECTION& cs) { return (cs.state.load() & 0x80000000u) != 0; }

// Whether a thread other than the caller could enter the section now.
bool OtherThreadGetsIn(CRITICAL_SECTION& cs) {
  return Join(StartThread([&] {
           if (!TryEnterCriticalSection(&cs)) return 0u;
           LeaveCriticalSection(&cs);
           return 1u;
         })) == 1u;
}

enum class Way { Enter, TryEnter, Timed };

// Enters the section one way; false when it did not get in.
bool EnterBy(CRITICAL_SECTION& cs, Way way) {
  switch (way) {
    case Way::Enter:
      EnterCriticalSection(&cs);
      return true;
    case Way::TryEnter:
      return TryEnterCriticalSection(&cs) != FALSE;
    case Way::Timed:
      return vyn::EnterCriticalSectionFor(&cs, 0);
  }
  return false;
}

TEST(KThreadsCriticalSection, StaysHeldUntilEveryEnterIsLeft) {
  const std::vector<Way> cases[] = {
      {Way::Enter},
      {Way::TryEnter},
      {Way::Timed},
      {Way::Enter, Way::Enter},
      {Way::Enter, Way::TryEnter, Way::Timed, Way::Enter, Way::TryEnter},
  };
  for (const auto& ways : cases) {
    SCOPED_TRACE(ways.size());
    Section s;
    for (Way way : ways) ASSERT_TRUE(EnterBy(s.cs, way));
    for (std::size_t left = 1; left < ways.size(); ++left) {
      LeaveCriticalSection(&s.cs);
      EXPECT_FALSE(OtherThreadGetsIn(s.cs)) << left;
    }
    LeaveCriticalSection(&s.cs);
    EXPECT_TRUE(OtherThreadGetsIn(s.cs));
  }
}

// An enter unless held takes a free section (to be left once) and leaves an own held one as it
// is, counting no further enter; a section another thread holds it waits for.
TEST(KThreadsCriticalSection, AnEnterUnlessHeldTakesItOnceAndCountsNoReEnter) {
  Section s;
  ASSERT_TRUE(vyn::EnterCriticalSectionUnlessHeld(&s.cs));
  EXPECT_FALSE(vyn::EnterCriticalSectionUnlessHeld(&s.cs));
  EXPECT_FALSE(OtherThreadGetsIn(s.cs));
  LeaveCriticalSection(&s.cs);
  EXPECT_TRUE(OtherThreadGetsIn(s.cs));

  EnterCriticalSection(&s.cs);
  std::atomic<bool> entered{false};
  HANDLE t = StartThread([&] {
    if (!vyn::EnterCriticalSectionUnlessHeld(&s.cs)) return 0u;
    entered = true;
    LeaveCriticalSection(&s.cs);
    return 1u;
  });
  ASSERT_TRUE(Eventually([&] { return HasSleeper(s.cs); }));
  EXPECT_FALSE(entered.load());
  LeaveCriticalSection(&s.cs);
  EXPECT_EQ(Join(t), 1u);
  EXPECT_TRUE(OtherThreadGetsIn(s.cs));
}

TEST(KThreadsCriticalSection, ALeaveByAThreadThatDoesNotHoldItDoesNothing) {
  Section s;
  EnterCriticalSection(&s.cs);
  EXPECT_EQ(Join(StartThread([&] {
              LeaveCriticalSection(&s.cs);
              return TryEnterCriticalSection(&s.cs) ? 1u : 0u;
            })),
            0u);
  LeaveCriticalSection(&s.cs);
  LeaveCriticalSection(&s.cs);  // free already: nothing either
  EXPECT_TRUE(OtherThreadGetsIn(s.cs));

  // Held by another thread, it stays held whatever this one leaves.
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> held{false};
  HANDLE holder = StartThread([&] {
    EnterCriticalSection(&s.cs);
    held = true;
    WaitForSingleObject(release, 10000);
    LeaveCriticalSection(&s.cs);
    return 0u;
  });
  ASSERT_TRUE(Eventually([&] { return held.load(); }));
  LeaveCriticalSection(&s.cs);
  EXPECT_FALSE(TryEnterCriticalSection(&s.cs));
  EXPECT_FALSE(OtherThreadGetsIn(s.cs));
  SetEvent(release);
  EXPECT_EQ(Join(holder), 0u);
  EXPECT_TRUE(OtherThreadGetsIn(s.cs));
  CloseHandle(release);
}

// Threads count under the section, entering it each way and now and then twice: no update is
// lost and no two threads are inside at once.
TEST(KThreadsCriticalSection, ThreadsCountingUnderItLoseNoUpdate) {
  constexpr int kThreads = 6;
  constexpr int kRounds = 20000;
  Section s;
  long counted = 0;
  bool inside = false;
  std::atomic<int> overlaps{0};
  std::vector<HANDLE> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.push_back(StartThread([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        switch ((r + t) % 3) {
          case 0:
            EnterCriticalSection(&s.cs);
            break;
          case 1:
            if (!vyn::EnterCriticalSectionFor(&s.cs, 60000)) return 1u;
            break;
          default:
            while (!TryEnterCriticalSection(&s.cs)) sched_yield();
        }
        const bool nested = r % 7 == 0;
        if (nested) EnterCriticalSection(&s.cs);
        if (inside) ++overlaps;
        inside = true;
        ++counted;
        inside = false;
        if (nested) LeaveCriticalSection(&s.cs);
        LeaveCriticalSection(&s.cs);
      }
      return 0u;
    }));
  }
  for (HANDLE t : threads) EXPECT_EQ(Join(t), 0u);
  EXPECT_EQ(counted, static_cast<long>(kThreads) * kRounds);
  EXPECT_EQ(overlaps.load(), 0);
}

TEST(KThreadsCriticalSection, ATimedEnterGivesUpWhileHeldAndGetsInWhenLeft) {
  Section s;
  EnterCriticalSection(&s.cs);
  for (DWORD ms : {0u, 30u}) {
    SCOPED_TRACE(ms);
    HANDLE t = StartThread([&] {
      const auto start = std::chrono::steady_clock::now();
      if (vyn::EnterCriticalSectionFor(&s.cs, ms)) return 1u;
      return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms) ? 0u : 2u;
    });
    EXPECT_EQ(Join(t), 0u);  // 2: gave up early
  }
  // The waiters that gave up left the section as it was: its holder leaves it and a new waiter
  // gets in once it is left again.
  LeaveCriticalSection(&s.cs);
  EXPECT_TRUE(OtherThreadGetsIn(s.cs));

  Section fresh;
  EnterCriticalSection(&fresh.cs);
  HANDLE t = StartThread([&] {
    if (!vyn::EnterCriticalSectionFor(&fresh.cs, 60000)) return 0u;
    LeaveCriticalSection(&fresh.cs);
    return 1u;
  });
  ASSERT_TRUE(Eventually([&] { return HasSleeper(fresh.cs); }));
  LeaveCriticalSection(&fresh.cs);
  EXPECT_EQ(Join(t), 1u);
}

// Many threads sleep on a held section; one leave must let every one of them through in turn,
// round after round.
TEST(KThreadsCriticalSection, EveryWaiterOfAStormGetsIn) {
  constexpr int kThreads = 12;
  constexpr int kRounds = 20;
  Section s;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    EnterCriticalSection(&s.cs);
    std::atomic<int> started{0};
    int through = 0;
    std::vector<HANDLE> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(StartThread([&, t] {
        ++started;
        if (t % 2 == 0)
          EnterCriticalSection(&s.cs);
        else if (!vyn::EnterCriticalSectionFor(&s.cs, 60000))
          return 0u;
        ++through;
        LeaveCriticalSection(&s.cs);
        return 1u;
      }));
    }
    ASSERT_TRUE(Eventually([&] { return started.load() == kThreads && HasSleeper(s.cs); }));
    LeaveCriticalSection(&s.cs);
    for (HANDLE t : threads) EXPECT_EQ(Join(t), 1u);
    EXPECT_EQ(through, kThreads);
  }
}

}  // namespace
