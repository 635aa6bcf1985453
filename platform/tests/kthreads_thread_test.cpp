/*
 * Checks thread creation, suspension, exit codes, priorities and identities, then the interlocked
 * operations, the critical section and the clocks. Threads report through their exit code or
 * through variables captured by reference, which must outlive them. Tests that need a live thread
 * park it on a manual-reset event, examine it through its handle, then set the event and join it.
 * The wrap test runs its checks in a child process, since the starting tick count is passed
 * through the environment.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>

#include "kthreads_helpers.h"
#include "platform/kernel_cycles.h"
#include "platform/kernel_threads.h"

using kthreads_test::Eventually;
using kthreads_test::Join;
using kthreads_test::StartThread;

namespace {

// The suspend count starts at 1 with CREATE_SUSPENDED, and both SuspendThread and ResumeThread
// return the count from before the call. It goes 1 to 2 on the suspend, then 2 to 1 and 1 to 0 on
// the resumes, and the body runs only at 0.
TEST(KThreadsThread, StartsSuspendedThenRunsAndSignalsItsHandle) {
  std::atomic<bool> ran{false};
  std::atomic<DWORD> idInside{0};
  DWORD id = 0;
  HANDLE t = StartThread(
      [&] {
        ran = true;
        idInside = GetCurrentThreadId();
        return 42u;
      },
      CREATE_SUSPENDED, &id);
  ASSERT_NE(t, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());

  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  // A thread that has not started yet reports the same code as a running one.
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(t, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(ran);

  EXPECT_EQ(SuspendThread(t), 1u);  // not started yet: the count grows
  EXPECT_EQ(ResumeThread(t), 2u);
  EXPECT_FALSE(ran);
  EXPECT_EQ(ResumeThread(t), 1u);  // reaches 0: the thread starts
  ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
  EXPECT_TRUE(ran);
  EXPECT_EQ(idInside, id);
  // The thread has ended, so there is no suspend count left to lower and the call reports 0.
  EXPECT_EQ(ResumeThread(t), 0u);
  EXPECT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(WaitForSingleObject(t, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(CloseHandle(t));
}

TEST(KThreadsThread, ExitThreadUnwindsWithItsCode) {
  // Static because a local class such as Guard cannot use automatic variables of the enclosing
  // function. It keeps its value between runs of the test in one process, so it is reset below.
  static std::atomic<bool> unwound;
  unwound = false;
  struct Guard {
    ~Guard() { unwound = true; }
  };
  HANDLE t = StartThread([]() -> DWORD {
    Guard guard;
    // Exits from a nested call, so the unwinding has to pass through two frames to destroy the
    // guard. The exit code must be 9 and not the 1 of the return below, which is never reached.
    [] { ExitThread(9); }();
    return 1;
  });
  EXPECT_EQ(Join(t), 9u);
  EXPECT_TRUE(unwound);
}

TEST(KThreadsThread, HandleCanBeClosedWhileTheThreadRuns) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> done{false};
  HANDLE t = StartThread([&] {
    WaitForSingleObject(go, INFINITE);
    done = true;
    return 0u;
  });
  // Closing gives up only the handle; the thread is still parked on the event and has to finish by
  // itself.
  EXPECT_TRUE(CloseHandle(t));
  SetEvent(go);
  // With the handle gone there is nothing to join, so the flag is polled. Once it is set the
  // thread is past its wait, and the event can be closed.
  EXPECT_TRUE(Eventually([&] { return done.load(); }));
  CloseHandle(go);
}

TEST(KThreadsThread, UnsafeOperationsFailPlainly) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = StartThread([&] { return WaitForSingleObject(go, INFINITE); });
  SetLastError(0);
  // Unlike a thread that was created suspended and has not started, one that already runs cannot
  // be suspended here.
  EXPECT_EQ(SuspendThread(t), static_cast<DWORD>(-1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  SetLastError(0);
  EXPECT_FALSE(TerminateThread(t, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  SetEvent(go);
  // The exit code is the thread's own wait result, so the refused terminate did not end it with
  // code 1.
  EXPECT_EQ(Join(t), WAIT_OBJECT_0);
  CloseHandle(go);

  SetLastError(0);
  EXPECT_EQ(ResumeThread(go), static_cast<DWORD>(-1));  // an event is not a thread
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A null start routine is refused with a null handle.
  EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(KThreadsThread, PrioritiesAreRememberedOnBothScales) {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE t = StartThread([&] { return WaitForSingleObject(go, INFINITE); }, 0);
  // Both scales describe one setting: 0 to 7 on the first correspond to 248 to 255 on the Ce
  // scale. Normal is 3, so the default reads 248 + 3 = 251.
  EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ(CeGetThreadPriority(t), 251);
  // Each case sets one scale and reads both. Lowest is 5 and gives 253. A Ce value of 100 lies
  // below 248, so the first scale reports its most urgent level while the Ce scale keeps the exact
  // 100.
  struct Case {
    bool ce;
    int set;
    int priority;
    int cePriority;
  } cases[] = {
      {false, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_LOWEST, 253},
      {false, THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_TIME_CRITICAL, 248},
      {true, 255, THREAD_PRIORITY_IDLE, 255},
      {true, 100, THREAD_PRIORITY_TIME_CRITICAL, 100},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.ce ? CeSetThreadPriority(t, c.set) : SetThreadPriority(t, c.set)) << c.set;
    EXPECT_EQ(GetThreadPriority(t), c.priority) << c.set;
    EXPECT_EQ(CeGetThreadPriority(t), c.cePriority) << c.set;
  }
  // The values just outside 0 to 7.
  for (int bad : {-1, 8}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(t, bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(CeSetThreadPriority(t, 256));
  // The refused calls left the last accepted value, 100 from the final case, in place.
  EXPECT_EQ(CeGetThreadPriority(t), 100);

  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
  EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ABOVE_NORMAL);
  // The test thread goes on to run other tests, so its normal priority is put back.
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(GetThreadPriority(go), THREAD_PRIORITY_ERROR_RETURN);
  SetEvent(go);
  Join(t);
  CloseHandle(go);
}

TEST(KThreadsThread, IdentitiesAndPseudoHandles) {
  EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
  EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
  EXPECT_NE(GetCurrentThreadId(), 0u);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  // A thread's handle is signalled only when it ends, so a wait on the running thread itself times
  // out.
  EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_NE(GetCurrentThread(), GetCurrentProcess());
}

TEST(KThreadsInterlocked, CountsExactlyUnderContention) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  // Each round adds 2 and takes 1 from counter, adds 3 to added and 1 to casCounter. With 8
  // threads of 20000 rounds that makes 160000, 480000 and 160000; a lost update would leave a
  // different total.
  LONG volatile counter = 0;
  LONG volatile added = 0;
  LONG volatile casCounter = 0;
  std::vector<HANDLE> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.push_back(StartThread([&] {
      for (int r = 0; r < kRounds; ++r) {
        InterlockedIncrement(&counter);
        InterlockedIncrement(&counter);
        InterlockedDecrement(&counter);
        InterlockedExchangeAdd(&added, 3);
        for (;;) {
          const LONG seen = InterlockedCompareExchange(&casCounter, 0, 0);  // an atomic read
          // Stores seen + 1 only if the value is still seen, and returns what it found. Any other
          // result means another thread got in between, so the loop reads again.
          if (InterlockedCompareExchange(&casCounter, seen + 1, seen) == seen) break;
        }
      }
      return 0u;
    }));
  }
  for (HANDLE t : threads) EXPECT_EQ(Join(t), 0u);
  EXPECT_EQ(counter, kThreads * kRounds);
  EXPECT_EQ(added, 3 * kThreads * kRounds);
  EXPECT_EQ(casCounter, kThreads * kRounds);
}

TEST(KThreadsInterlocked, ResultsAreNewOrOldValues) {
  // Increment and decrement return the new value, while the exchange calls return the old one:
  // adding -4 to 10 returns 10 and leaves 6.
  LONG volatile v = 5;
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 10), 5);
  EXPECT_EQ(InterlockedExchangeAdd(&v, -4), 10);
  EXPECT_EQ(v, 6);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 7), 6);  // no match: unchanged
  EXPECT_EQ(v, 6);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 6), 6);
  EXPECT_EQ(v, 1);
  LONG volatile big = 0x7FFFFFFF;
  EXPECT_EQ(InterlockedIncrement(&big), static_cast<LONG>(0x80000000u));  // wraps like the device

  int a = 0, b = 0;
  PVOID volatile p = &a;
  EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
  // p holds &b, so comparing with &a fails and p is unchanged; the returned &b tells the caller
  // so.
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &a), &b);
  EXPECT_EQ(p, &b);
  EXPECT_EQ(InterlockedCompareExchangePointer(&p, nullptr, &b), &b);
  EXPECT_EQ(p, nullptr);
}

TEST(KThreadsCriticalSection, IsRecursiveAndExcludesOthers) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // The second entry by the same thread, so two leaves are needed before another thread gets in.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  // The attempt has to come from another thread, because the owner would simply enter again. It
  // leaves the section after a success, so a probe does not change the state.
  auto otherTries = [&] {
    HANDLE t = StartThread([&] {
      if (!TryEnterCriticalSection(&cs)) return 0u;
      LeaveCriticalSection(&cs);
      return 1u;
    });
    return Join(t);
  };
  EXPECT_EQ(otherTries(), 0u);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(otherTries(), 0u);  // still entered once
  HANDLE timed = StartThread([&] { return vyn::EnterCriticalSectionFor(&cs, 20) ? 1u : 0u; });
  EXPECT_EQ(Join(timed), 0u);
  LeaveCriticalSection(&cs);
  EXPECT_EQ(otherTries(), 1u);

  int shared = 0;
  std::vector<HANDLE> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(StartThread([&] {
      for (int r = 0; r < 10000; ++r) {
        EnterCriticalSection(&cs);
        // Entered twice on purpose: the section must stay held until the second leave. 4 threads
        // of 10000 rounds give 40000 if no increment is lost.
        EnterCriticalSection(&cs);
        ++shared;
        LeaveCriticalSection(&cs);
        LeaveCriticalSection(&cs);
      }
      return 0u;
    }));
  }
  // The threads have to be done before the section is deleted.
  for (HANDLE t : threads) Join(t);
  EXPECT_EQ(shared, 40000);
  DeleteCriticalSection(&cs);
}

TEST(KThreadsTicks, AdvanceWithSleep) {
  const DWORD before = GetTickCount();
  LARGE_INTEGER frequency, c0, c1;
  EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_GT(frequency.QuadPart, 0);
  QueryPerformanceCounter(&c0);
  Sleep(25);
  QueryPerformanceCounter(&c1);
  // Unsigned subtraction stays right if the count wraps between the two reads. The bound is 1 ms
  // below the sleep because each read is cut to whole milliseconds.
  EXPECT_GE(GetTickCount() - before, 24u);  // tick granularity aside, at least the sleep
  // Counts times 1000 over counts per second gives milliseconds.
  EXPECT_GE((c1.QuadPart - c0.QuadPart) * 1000 / frequency.QuadPart, 25);
  EXPECT_EQ(SleepEx(0, TRUE), 0u);
}

// Its unit is not told; it only has to move on while the performance counter does.
TEST(KThreadsTicks, TheCycleCounterAdvancesWithTheClock) {
  const ULONGLONG before = vyn::ReadCycleCounter();
  Sleep(2);
  const ULONGLONG after = vyn::ReadCycleCounter();
  EXPECT_GT(after, before);
}

TEST(KThreadsTicks, SixtyFourBitCountCarriesTheThirtyTwoBitOne) {
  const ULONGLONG before = GetTickCount64();
  // Read between the two 64-bit counts, so its distance from the first cannot exceed theirs. With
  // before = 0xFFFFFFFF, ticks = 0 and after = 0x100000001 the distances are 1 and 2, so the check
  // holds across a wrap too.
  const DWORD ticks = GetTickCount();
  const ULONGLONG after = GetTickCount64();
  EXPECT_LE(before, after);
  // The 32-bit count is the low half of the 64-bit one taken in between.
  EXPECT_LE(static_cast<DWORD>(ticks - static_cast<DWORD>(before)), static_cast<DWORD>(after - before));
}

// A child started with VYN_TICK_START just below 2^32 sees the 32-bit count wrap to small
// numbers while the 64-bit one goes on.
TEST(KThreadsTicks, TickStartLetsAProcessCrossTheThirtyTwoBitWrap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts anew and reads the variable
  constexpr ULONGLONG kWrap = 0x100000000ull;
  // Set before the child starts, since it inherits the environment: it begins 50 ticks before the
  // wrap. It exits with 1 if its first count is out of range. Otherwise it sleeps until the 64-bit
  // count is at least 20 past the wrap and exits with 0 if the 32-bit count is small again, or 2
  // if not. The 600000 leaves ten minutes for a slow start.
  setenv("VYN_TICK_START", std::to_string(kWrap - 50).c_str(), 1);
  EXPECT_EXIT(
      {
        const ULONGLONG first = GetTickCount64();
        if (first < kWrap - 50 || first > kWrap + 600000) _exit(1);  // started where it was told
        while (GetTickCount64() < kWrap + 20) Sleep(5);
        const DWORD low = GetTickCount();
        _exit(low >= 20 && low < 600000 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
  // Removed so that processes started later do not inherit the shifted start.
  unsetenv("VYN_TICK_START");
}

}  // namespace
