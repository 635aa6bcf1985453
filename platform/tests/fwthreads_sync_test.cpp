/*
 * Checks the synchronization classes and the two lock helpers, CSingleLock and CMultiLock, that
 * take them and give them back. Most waits use a timeout of 0, which turns a lock into a question
 * about the object's present state. Ownership is probed from a second thread, since a mutex or
 * critical section lets its owner in again. The checks within a test build on one another, because
 * a successful lock changes the state that the next line sees.
 */
#include <gtest/gtest.h>

#include "kthreads_helpers.h"
#include "platform/framework_threads.h"

using kthreads_test::Join;
using kthreads_test::StartThread;

namespace {

// Whether another thread could take the object right now (and gives it back at once).
bool OtherThreadCanLock(CSyncObject& object) {
  // A mutex held by the calling thread would let that thread in again, so the attempt has to come
  // from a new one.
  HANDLE t = StartThread([&] {
    // The lock is local to the thread function, so its destructor releases what was taken before
    // the thread ends.
    CSingleLock lock(&object);
    return lock.Lock(0) ? 1u : 0u;
  });
  return Join(t) == 1u;
}

TEST(FwThreadsSync, EventsThroughSingleLock) {
  CEvent autoEvent;
  CEvent manualEvent(TRUE, TRUE);
  ASSERT_NE(static_cast<HANDLE>(autoEvent), nullptr);
  EXPECT_EQ(autoEvent.m_hObject, static_cast<HANDLE>(autoEvent));

  CSingleLock lock(&autoEvent);
  EXPECT_FALSE(lock.Lock(0));
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(autoEvent.SetEvent());
  EXPECT_TRUE(lock.Lock(0));
  EXPECT_TRUE(lock.IsLocked());
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_FALSE(lock.Lock(0));  // the auto-reset event was consumed

  // A manual-reset event stays set after a successful wait, so the second lock succeeds as well.
  EXPECT_TRUE(manualEvent.Lock(0));
  EXPECT_TRUE(manualEvent.Lock(0));
  EXPECT_TRUE(manualEvent.ResetEvent());
  EXPECT_FALSE(manualEvent.Lock(20));
  // A pulse releases the threads waiting at that moment and resets the event; nobody waits here,
  // so the lock below fails.
  EXPECT_TRUE(manualEvent.PulseEvent());
  EXPECT_FALSE(manualEvent.Lock(0));
}

TEST(FwThreadsSync, MutexIsHeldForTheLockScope) {
  CMutex mutex;
  {
    CSingleLock lock(&mutex, TRUE);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(OtherThreadCanLock(mutex));
    CSingleLock again(&mutex, TRUE);  // recursive for the owner
    EXPECT_TRUE(again.IsLocked());
  }
  EXPECT_TRUE(OtherThreadCanLock(mutex));

  CMutex owned(TRUE);
  EXPECT_FALSE(OtherThreadCanLock(owned));
  EXPECT_TRUE(owned.Unlock());
  EXPECT_FALSE(owned.Unlock());  // not owned any more
  EXPECT_TRUE(OtherThreadCanLock(owned));

  // A lock on a mutex whose owner ended still succeeds.
  HANDLE t = StartThread([&] { return mutex.Lock(0) ? 0u : 1u; });
  EXPECT_EQ(Join(t), 0u);
  // The thread ended while owning the mutex, so this wait reports it as abandoned, and Lock has to
  // count that as success.
  EXPECT_TRUE(mutex.Lock(10000));
  EXPECT_TRUE(mutex.Unlock());
}

TEST(FwThreadsSync, SemaphoreCounts) {
  // Starts with 2 free of at most 3, so the first two locks bring the count to 0 and the third
  // fails.
  CSemaphore semaphore(2, 3);
  CSingleLock first(&semaphore, TRUE), second(&semaphore, TRUE), third(&semaphore);
  EXPECT_TRUE(first.IsLocked());
  EXPECT_TRUE(second.IsLocked());
  EXPECT_FALSE(third.Lock(0));
  LONG previous = -1;
  // The previous count is the value before the release: 0 here, then 1 until the third lock takes
  // it.
  EXPECT_TRUE(first.Unlock(1, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_TRUE(third.Lock(0));
  EXPECT_TRUE(semaphore.Unlock(1, &previous));  // 1 of 3 then, by hand
  EXPECT_EQ(previous, 0);
  // The count is 1, and adding 3 would make 4 of at most 3, so the release fails as a whole.
  EXPECT_FALSE(semaphore.Unlock(3, &previous));  // past the maximum
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
}

TEST(FwThreadsSync, CriticalSectionLocks) {
  CCriticalSection section;
  // A critical section is no kernel object and has no handle, which is also why CMultiLock refuses
  // it further below.
  EXPECT_EQ(section.m_hObject, nullptr);
  {
    CSingleLock lock(&section, TRUE);
    CSingleLock nested(&section, TRUE);
    EXPECT_TRUE(nested.IsLocked());
    HANDLE t = StartThread([&] { return section.Lock(20) ? 1u : 0u; });
    EXPECT_EQ(Join(t), 0u);
  }
  HANDLE t = StartThread([&] {
    const BOOL got = section.Lock(10000);
    if (got) section.Unlock();
    return got ? 1u : 0u;
  });
  EXPECT_EQ(Join(t), 1u);
  EnterCriticalSection(section);  // the structure itself is reachable
  LeaveCriticalSection(section);
}

TEST(FwThreadsSync, MultiLockForAllAndForOne) {
  CEvent event(TRUE, TRUE);
  CMutex mutex;
  CSemaphore semaphore(1, 1);
  CSyncObject* objects[] = {&event, &mutex, &semaphore};
  {
    // Lock waits for all objects unless told otherwise, and then holds the three together.
    CMultiLock lock(objects, 3);
    EXPECT_EQ(lock.Lock(0), WAIT_OBJECT_0);
    for (DWORD i = 0; i < 3; ++i) EXPECT_TRUE(lock.IsLocked(i)) << i;
    EXPECT_FALSE(OtherThreadCanLock(mutex));
    EXPECT_FALSE(OtherThreadCanLock(semaphore));
  }
  EXPECT_TRUE(OtherThreadCanLock(mutex));  // the destructor gave everything back
  EXPECT_TRUE(OtherThreadCanLock(semaphore));

  event.ResetEvent();
  CSyncObject* some[] = {&event, &semaphore};
  CMultiLock any(some, 2);
  EXPECT_EQ(any.Lock(0, TRUE), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_FALSE(any.IsLocked(1));  // a failed wait for all takes nothing
  // Waiting for any one object returns the index of the one obtained: the event is reset, so it is
  // the semaphore at 1.
  EXPECT_EQ(any.Lock(0, FALSE), WAIT_OBJECT_0 + 1);
  EXPECT_FALSE(any.IsLocked(0));
  EXPECT_TRUE(any.IsLocked(1));
  LONG previous = -1;
  EXPECT_TRUE(any.Unlock(1, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(any.IsLocked(1));
  EXPECT_FALSE(any.Unlock(1, &previous));  // no semaphore held any more

  // Cleared so that the error code checked below must come from this call, which is refused for
  // its nonzero wake mask.
  SetLastError(0);
  EXPECT_EQ(any.Lock(0, FALSE, 0x00FF), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  CCriticalSection section;
  CSyncObject* withSection[] = {&semaphore, &section};
  CMultiLock bad(withSection, 2);
  EXPECT_EQ(bad.Lock(0, FALSE), WAIT_FAILED);
}

TEST(FwThreadsSync, NamedObjectsAndResourceFailures) {
  CEvent first(FALSE, TRUE, u"fwthreads.named");
  // The name exists already, so this opens the first event, and the manual-reset choice made there
  // stays in force despite the FALSE here.
  CEvent second(FALSE, FALSE, u"fwthreads.named");
  first.SetEvent();
  EXPECT_TRUE(second.Lock(0));
  EXPECT_TRUE(second.Lock(0));  // the same manual-reset event

  bool thrown = false;
  try {
    // The name belongs to an event, so no mutex can be created under it and the constructor
    // throws.
    CMutex clash(FALSE, u"fwthreads.named");
  } catch (CResourceException* e) {
    thrown = true;
    TCHAR text[64];
    EXPECT_TRUE(e->GetErrorMessage(text, 64));
    // Framework exceptions are caught by pointer, and the handler that ends them must delete them.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

}  // namespace
