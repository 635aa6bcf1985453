/*
 * Checks events, mutexes, semaphores, waits on several objects and object names through the
 * Win32-style calls of the layer. Most tests register their objects in a Handles guard, probe them
 * from the test thread with zero or short timeouts, then start threads that wait on the same
 * objects. The test thread signals the objects, and Join hands back the exit code, which carries
 * either the wait result or 0 for success. Thread bodies capture the locals of the test by
 * reference, so they have to be joined before the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "kthreads_helpers.h"
#include "platform/kernel_threads.h"

using kthreads_test::Eventually;
using kthreads_test::Join;
using kthreads_test::StartThread;

namespace {

// Closes the registered handles when the test scope ends, which also covers the early return of a
// failed ASSERT. A handle registered here must not be closed by hand as well, or it would be
// closed twice.
struct Handles {
  std::vector<HANDLE> h;
  ~Handles() {
    for (HANDLE x : h)
      if (x) CloseHandle(x);
  }
  // Returns its argument so that a create call can be wrapped in place. A null is stored too and
  // skipped by the destructor, so the caller can check the result afterwards.
  HANDLE add(HANDLE x) {
    h.push_back(x);
    return x;
  }
};

TEST(KThreadsEvent, ManualAndAutoResetAndTimeouts) {
  Handles hs;
  // The second argument of CreateEvent selects manual reset and the third the initial state: this
  // one starts unset, the auto-reset one below starts set.
  HANDLE manual = hs.add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  HANDLE autoEv = hs.add(CreateEvent(nullptr, FALSE, TRUE, nullptr));
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(autoEv, nullptr);

  EXPECT_EQ(WaitForSingleObject(autoEv, 0), WAIT_OBJECT_0);  // initially set, consumed by the wait
  EXPECT_EQ(WaitForSingleObject(autoEv, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // Taken before the wait starts, so the measured span covers all of it; a wait that timed out
  // after 29 ms would fail the check.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(manual, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_TRUE(PulseEvent(manual));  // nobody waits: the event is left reset
  EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(KThreadsEvent, AutoResetReleasesOneWaiterPerSignal) {
  Handles hs;
  HANDLE ev = hs.add(CreateEvent(nullptr, FALSE, FALSE, nullptr));
  std::atomic<int> released{0};
  // A released thread counts itself and then yields 0 through the comma operator; any other wait
  // result yields 1 without counting, which the Join checks below would show.
  HANDLE a = StartThread([&] { return WaitForSingleObject(ev, INFINITE) == WAIT_OBJECT_0 ? (++released, 0u) : 1u; });
  HANDLE b = StartThread([&] { return WaitForSingleObject(ev, INFINITE) == WAIT_OBJECT_0 ? (++released, 0u) : 1u; });

  // It does not matter whether the threads wait yet, because an auto-reset event stays set until a
  // wait takes it. The count must reach 1 before the second SetEvent: two signals with no wait
  // between them merge into one, and the other thread would then sleep for ever.
  SetEvent(ev);
  ASSERT_TRUE(Eventually([&] { return released == 1; }));
  EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT));  // consumed by the released one
  SetEvent(ev);
  ASSERT_TRUE(Eventually([&] { return released == 2; }));
  EXPECT_EQ(Join(a), 0u);
  EXPECT_EQ(Join(b), 0u);
  EXPECT_EQ(released, 2);
}

TEST(KThreadsEvent, PulseReleasesAWaitingThreadAndLeavesTheEventReset) {
  Handles hs;
  HANDLE ev = hs.add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  HANDLE t = StartThread([&] { return WaitForSingleObject(ev, INFINITE); });
  // The pulse only reaches the thread once it waits, so pulse until it is released.
  ASSERT_TRUE(Eventually([&] {
    // The short wait on the thread's handle both detects its end and spaces the pulses. It does
    // not consume anything, so Join can wait on the same handle again.
    PulseEvent(ev);
    return WaitForSingleObject(t, 5) == WAIT_OBJECT_0;
  }));
  EXPECT_EQ(Join(t), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(ev, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(KThreadsWait, WaitAnyGivesTheLowestSignalledIndex) {
  Handles hs;
  HANDLE ev[4];
  // Manual-reset events are not consumed by a successful wait, so ev[3] is still set when ev[1] is
  // added below and the lower index has to win.
  for (HANDLE& e : ev) e = hs.add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  EXPECT_EQ(WaitForMultipleObjects(4, ev, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(ev[3]);
  EXPECT_EQ(WaitForMultipleObjects(4, ev, FALSE, 0), WAIT_OBJECT_0 + 3);
  SetEvent(ev[1]);
  EXPECT_EQ(WaitForMultipleObjects(4, ev, FALSE, 0), WAIT_OBJECT_0 + 1);

  // A waiting thread is released with the index of the object signalled later.
  ResetEvent(ev[1]);
  ResetEvent(ev[3]);
  HANDLE t = StartThread([&] { return WaitForMultipleObjects(4, ev, FALSE, INFINITE); });
  // Only ev[2] is set now, so index 2 is the only possible result. The event stays set, so the
  // thread gets it even if it starts waiting later.
  SetEvent(ev[2]);
  EXPECT_EQ(Join(t), WAIT_OBJECT_0 + 2);
}

TEST(KThreadsWait, OneSignalReleasesEveryWaiterAManualEventSatisfies) {
  // Waiters that named the event twice, once, or after another object: each is released with
  // the lowest index the event has in its own list, whatever order they came in.
  Handles hs;
  HANDLE manual = hs.add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  HANDLE other = hs.add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  // Expected results follow from the lists: {manual, manual} matches at index 0 first, while
  // {other, manual} can only match at index 1 because other is never set.
  const HANDLE twice[] = {manual, manual};
  const HANDLE after[] = {other, manual};
  // The cases point into the arrays above and each thread reads its case by reference, so all of
  // them have to stay alive until the joins.
  const struct {
    DWORD count;
    const HANDLE* handles;
    DWORD expected;
  } cases[] = {{2, twice, WAIT_OBJECT_0}, {1, &manual, WAIT_OBJECT_0}, {2, after, WAIT_OBJECT_0 + 1},
               {2, twice, WAIT_OBJECT_0}, {2, after, WAIT_OBJECT_0 + 1}, {1, &manual, WAIT_OBJECT_0}};
  std::vector<HANDLE> threads;
  for (const auto& c : cases)
    threads.push_back(StartThread([&c] { return WaitForMultipleObjects(c.count, c.handles, FALSE, INFINITE); }));
  // Each timeout shows that the thread has not ended. With all six blocked, the loop also gives
  // them at least 60 ms to reach their waits before the signal.
  for (HANDLE t : threads) EXPECT_EQ(WaitForSingleObject(t, 10), static_cast<DWORD>(WAIT_TIMEOUT));  // all blocked
  SetEvent(manual);
  for (std::size_t i = 0; i < threads.size(); ++i) EXPECT_EQ(Join(threads[i]), cases[i].expected) << i;
}

TEST(KThreadsWait, WaitAllTakesEverythingAtOnceOrNothing) {
  Handles hs;
  // The set auto-reset event and the semaphore with count 1 are available, the last event is not,
  // so a wait for all three must time out.
  HANDLE objs[3] = {hs.add(CreateEvent(nullptr, FALSE, TRUE, nullptr)),
                    hs.add(CreateSemaphore(nullptr, 1, 5, nullptr)),
                    hs.add(CreateEvent(nullptr, FALSE, FALSE, nullptr))};
  EXPECT_EQ(WaitForMultipleObjects(3, objs, TRUE, 20), static_cast<DWORD>(WAIT_TIMEOUT));
  // Nothing was taken by the failed wait: the first two are still available.
  EXPECT_EQ(WaitForMultipleObjects(2, objs, TRUE, 0), WAIT_OBJECT_0);
  // The successful wait above took the event and the semaphore's only count. Both are put back so
  // that objs[2] alone holds up the thread.
  SetEvent(objs[0]);
  ReleaseSemaphore(objs[1], 1, nullptr);

  HANDLE t = StartThread([&] { return WaitForMultipleObjects(3, objs, TRUE, INFINITE); });
  SetEvent(objs[2]);
  EXPECT_EQ(Join(t), WAIT_OBJECT_0);
  // The wait for all consumed each object: both events are reset and the semaphore went from 1 to
  // 0.
  for (HANDLE h : objs) EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_TIMEOUT));
}

TEST(KThreadsWait, BadArgumentsFail) {
  Handles hs;
  // Set from the start, so a wait with good arguments would succeed at once and a failure can only
  // come from the arguments.
  HANDLE ev = hs.add(CreateEvent(nullptr, TRUE, TRUE, nullptr));
  // Closed right away to get a stale handle value. No further handle is created in this test, so
  // the value is not handed out again.
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(closed);
  // Covers stale, made-up and null handles, a duplicate in a wait for all, an empty list and one
  // handle above the limit.
  struct Case {
    std::vector<HANDLE> handles;
    BOOL all;
    DWORD error;
  } cases[] = {
      {{closed}, FALSE, ERROR_INVALID_HANDLE},
      {{ev, closed}, FALSE, ERROR_INVALID_HANDLE},
      {{ev, reinterpret_cast<HANDLE>(0x1234)}, TRUE, ERROR_INVALID_HANDLE},
      {{nullptr}, FALSE, ERROR_INVALID_HANDLE},
      {{ev, ev}, TRUE, ERROR_INVALID_PARAMETER},
      {{}, FALSE, ERROR_INVALID_PARAMETER},
      {std::vector<HANDLE>(MAXIMUM_WAIT_OBJECTS + 1, ev), FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that the code read below was set by this call and not by the case
    // before.
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.all, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), c.error) << c.handles.size();
  }
  // Exactly the maximum is accepted, and repeating a handle is refused only when waiting for all;
  // index 0 is the lowest match.
  std::vector<HANDLE> full(MAXIMUM_WAIT_OBJECTS, ev);
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, full.data(), FALSE, 0), WAIT_OBJECT_0);
}

TEST(KThreadsMutex, RecursiveOwnershipAndNotOwnerErrors) {
  Handles hs;
  // Created already owned by this thread, so the wait below brings the ownership count to 2 and
  // two releases are needed before another thread can take it.
  HANDLE m = hs.add(CreateMutex(nullptr, TRUE, nullptr));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner enters again

  // The last error belongs to the calling thread, so it has to be read inside this one. The exit
  // code is 0 only if the wait timed out, the release was refused and the error is right.
  HANDLE other = StartThread([&] {
    const DWORD wait = WaitForSingleObject(m, 0);
    SetLastError(0);
    const BOOL released = ReleaseMutex(m);
    return wait == static_cast<DWORD>(WAIT_TIMEOUT) && !released && GetLastError() == ERROR_NOT_OWNER ? 0u : 1u;
  });
  EXPECT_EQ(Join(other), 0u);

  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));
  SetLastError(0);
  // The count went 2, 1, 0 with the two releases, so even the former owner is refused now.
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  HANDLE taker = StartThread([&] {
    const DWORD wait = WaitForSingleObject(m, 0);
    // Released before the thread ends; ending as the owner would abandon the mutex, which the next
    // test covers.
    ReleaseMutex(m);
    return wait;
  });
  EXPECT_EQ(Join(taker), WAIT_OBJECT_0);
}

TEST(KThreadsMutex, OwnerThatEndsAbandonsTheMutex) {
  Handles hs;
  HANDLE ev = hs.add(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  HANDLE m = hs.add(CreateMutex(nullptr, FALSE, nullptr));
  // Takes the mutex and returns without a release, which leaves it abandoned.
  HANDLE returns = StartThread([&] { return WaitForSingleObject(m, 0); });
  EXPECT_EQ(Join(returns), WAIT_OBJECT_0);
  HANDLE objs[2] = {ev, m};
  // The event is unset, so the mutex at index 1 ends the wait. An abandoned result still grants
  // ownership, which is why a release is owed for it.
  EXPECT_EQ(WaitForMultipleObjects(2, objs, FALSE, 10000), WAIT_ABANDONED_0 + 1);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // reported once; now owned twice here
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(ReleaseMutex(m));

  // The same through ExitThread instead of a return.
  HANDLE exits = StartThread([&]() -> DWORD {
    WaitForSingleObject(m, 0);
    ExitThread(7);
  });
  EXPECT_EQ(Join(exits), 7u);
  EXPECT_EQ(WaitForSingleObject(m, 10000), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(m));
}

TEST(KThreadsSemaphore, CountsAndMaximum) {
  Handles hs;
  HANDLE s = hs.add(CreateSemaphore(nullptr, 2, 3, nullptr));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // A start value no count can have, so the check for 0 proves that the call wrote it.
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(s, 2, &previous));
  EXPECT_EQ(previous, 0);
  SetLastError(0);
  EXPECT_FALSE(ReleaseSemaphore(s, 2, &previous));  // 2 + 2 > 3
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
  EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));  // the refused release changed nothing
  EXPECT_EQ(previous, 2);
  EXPECT_FALSE(ReleaseSemaphore(s, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // Refused pairs: a negative initial count, an initial count above the maximum, and a maximum of
  // zero.
  for (auto [initial, maximum] : {std::pair{-1, 1}, std::pair{2, 1}, std::pair{0, 0}}) {
    SetLastError(0);
    EXPECT_EQ(CreateSemaphore(nullptr, initial, maximum, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }

  // Released counts go to waiting threads, one count each.
  std::atomic<int> got{0};
  // The count stands at its maximum of 3 after the releases above; it is drained so that the new
  // threads have to block.
  for (int i = 0; i < 3; ++i) WaitForSingleObject(s, 0);
  std::vector<HANDLE> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.push_back(StartThread([&] { return WaitForSingleObject(s, INFINITE) == WAIT_OBJECT_0 ? (++got, 0u) : 1u; }));
  // Two counts for three waiters: two get through, and the zero count checked below shows that
  // none was left over for the third.
  ReleaseSemaphore(s, 2, nullptr);
  ASSERT_TRUE(Eventually([&] { return got == 2; }));
  EXPECT_EQ(WaitForSingleObject(s, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  ReleaseSemaphore(s, 1, nullptr);
  for (HANDLE w : waiters) EXPECT_EQ(Join(w), 0u);
  EXPECT_EQ(got, 3);
}

TEST(KThreadsNames, SharedWithinTheProcessAndByKind) {
  const TCHAR* name = u"kthreads.names.test";
  SetLastError(0);
  HANDLE first = CreateEvent(nullptr, TRUE, FALSE, name);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  // Asks for an auto-reset event that starts set. The timeout and the two successful waits below
  // show that neither setting was applied to the existing object.
  HANDLE second = CreateEvent(nullptr, FALSE, TRUE, name);  // existing: its settings are kept
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(first);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // still the manual-reset event

  HANDLE opened = OpenEvent(EVENT_ALL_ACCESS, FALSE, name);
  ASSERT_NE(opened, nullptr);
  ResetEvent(opened);
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // Names are shared by all kinds of object, so while the event holds this one, creating a mutex
  // or opening a semaphore under it fails.
  SetLastError(0);
  EXPECT_EQ(CreateMutex(nullptr, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, name), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Closed by hand rather than by a Handles guard, because the name is freed only with the last of
  // the three handles and the next line tests that.
  for (HANDLE h : {first, second, opened}) CloseHandle(h);
  EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, name), nullptr);  // the name went with the object
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  HANDLE mutex = CreateMutex(nullptr, TRUE, name);  // the name is free for another kind now
  ASSERT_NE(mutex, nullptr);
  HANDLE sameMutex = OpenMutex(MUTEX_ALL_ACCESS, FALSE, name);
  ASSERT_NE(sameMutex, nullptr);
  // Ownership belongs to the thread, not to the handle, so a release through the second handle
  // works.
  EXPECT_TRUE(ReleaseMutex(sameMutex));  // the creator owns it
  HANDLE semaphore = CreateSemaphore(nullptr, 0, 1, u"kthreads.names.semaphore");
  HANDLE sameSemaphore = OpenSemaphore(SEMAPHORE_ALL_ACCESS, FALSE, u"kthreads.names.semaphore");
  ASSERT_NE(sameSemaphore, nullptr);
  // Raises the count from 0 to 1 through one handle; the wait through the other takes it, so both
  // reach the same semaphore.
  ReleaseSemaphore(sameSemaphore, 1, nullptr);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  for (HANDLE h : {mutex, sameMutex, semaphore, sameSemaphore}) CloseHandle(h);
}

}  // namespace
