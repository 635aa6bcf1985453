#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "kthreads_helpers.h"
#include "platform/kernel_section_inline.h"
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

enum class Way { Enter, TryEnter, Timed, Inline };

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
    case Way::Inline:
      vyn::EnterSection(cs);
      return true;
  }
  return false;
}

// Leaves the section as the way it was entered goes with: the inline enter with the inline leave.
void LeaveBy(CRITICAL_SECTION& cs, Way way) {
  if (way == Way::Inline)
    vyn::LeaveSection(cs);
  else
    LeaveCriticalSection(&cs);
}

TEST(KThreadsCriticalSection, StaysHeldUntilEveryEnterIsLeft) {
  const std::vector<Way> cases[] = {
      {Way::Enter},
      {Way::TryEnter},
      {Way::Timed},
      {Way::Enter, Way::Enter},
      {Way::Enter, Way::TryEnter, Way::Timed, Way::Enter, Way::TryEnter},
      {Way::Inline},
      {Way::Inline, Way::Inline},
      {Way::Enter, Way::Inline, Way::TryEnter, Way::Inline, Way::Timed},
      {Way::Inline, Way::Enter, Way::Inline},
  };
  for (const auto& ways : cases) {
    SCOPED_TRACE(ways.size());
    Section s;
    for (Way way : ways) ASSERT_TRUE(EnterBy(s.cs, way));
    for (std::size_t left = 1; left < ways.size(); ++left) {
      LeaveBy(s.cs, ways[ways.size() - left]);
      EXPECT_FALSE(OtherThreadGetsIn(s.cs)) << left;
    }
    LeaveBy(s.cs, ways.front());
    EXPECT_TRUE(OtherThreadGetsIn(s.cs));
  }
}

TEST(KThreadsCriticalSection, ALeaveByAThreadThatDoesNotHoldItDoesNothing) {
  Section s;
  EnterCriticalSection(&s.cs);
  // A thread that never locked leaves inline, then out of line, then again inline.
  EXPECT_EQ(Join(StartThread([&] {
              vyn::LeaveSection(s.cs);
              LeaveCriticalSection(&s.cs);
              vyn::LeaveSection(s.cs);
              return TryEnterCriticalSection(&s.cs) ? 1u : 0u;
            })),
            0u);
  LeaveCriticalSection(&s.cs);
  LeaveCriticalSection(&s.cs);  // free already: nothing either
  vyn::LeaveSection(s.cs);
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
  vyn::LeaveSection(s.cs);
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
        const Way way = static_cast<Way>((r + t) % 4);
        switch (way) {
          case Way::Enter:
            EnterCriticalSection(&s.cs);
            break;
          case Way::Timed:
            if (!vyn::EnterCriticalSectionFor(&s.cs, 60000)) return 1u;
            break;
          case Way::TryEnter:
            while (!TryEnterCriticalSection(&s.cs)) sched_yield();
            break;
          case Way::Inline:
            vyn::EnterSection(s.cs);
        }
        const bool nested = r % 7 == 0;
        if (nested) EnterBy(s.cs, Way::Inline);
        if (inside) ++overlaps;
        inside = true;
        ++counted;
        inside = false;
        if (nested) LeaveBy(s.cs, Way::Inline);
        LeaveBy(s.cs, way);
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
    // Every other round the holder and a third of the waiters take the inline enter and leave,
    // whose leave finds the sleepers' mark and wakes one.
    const Way holderWay = round % 2 == 0 ? Way::Enter : Way::Inline;
    EnterBy(s.cs, holderWay);
    std::atomic<int> started{0};
    int through = 0;
    std::vector<HANDLE> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(StartThread([&, t] {
        ++started;
        const Way way = t % 3 == 0 ? Way::Enter : t % 3 == 1 ? Way::Timed : Way::Inline;
        if (way == Way::Timed) {
          if (!vyn::EnterCriticalSectionFor(&s.cs, 60000)) return 0u;
        } else {
          EnterBy(s.cs, way);
        }
        ++through;
        LeaveBy(s.cs, way);
        return 1u;
      }));
    }
    ASSERT_TRUE(Eventually([&] { return started.load() == kThreads && HasSleeper(s.cs); }));
    LeaveBy(s.cs, holderWay);
    for (HANDLE t : threads) EXPECT_EQ(Join(t), 1u);
    EXPECT_EQ(through, kThreads);
  }
}

}  // namespace
