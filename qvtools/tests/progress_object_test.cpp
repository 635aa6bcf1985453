/*
 * Checks CProgress objects on short-lived worker threads for their values, priority, nesting
 * numbers and assignment, then checks the suspension count that the lock classes keep in the
 * shared map. The first constructor argument asks for a start: with false the object only holds
 * its values, with true it takes a place in the nesting, so the nesting test depends on the order
 * in which objects start and stop. The lock test compares with the count it finds at its
 * beginning, because the map does not belong to the test.
 */
#include <gtest/gtest.h>

#include <thread>

#include "qvtools/QV_Progress.h"

namespace {

// Runs the body on a thread without a framework thread object, as an operation's worker does.
template <typename Body>
void OnWorker(Body body) {
  std::thread worker(body);
  worker.join();
}

TEST(ProgressObject, PositionsAndStepsReturnThePreviousValue) {
  OnWorker([] {
    CProgress progress(false, u"Steps", u"Counting", 0, 100);
    EXPECT_EQ(progress.Step(), 0);
    EXPECT_EQ(progress.GetPos(), 10);
    EXPECT_EQ(progress.SetPos(42), 10);
    EXPECT_EQ(progress.SetStep(5), 10);
    // Each call returns the value before the change: SetPos(42) left 42 and SetStep(5) the step,
    // so Step returns 42 and leaves 47.
    EXPECT_EQ(progress.Step(), 42);
    EXPECT_EQ(progress.GetPos(), 47);
    EXPECT_EQ(progress.SubStep(), 0);
    EXPECT_EQ(progress.SetSubPos(3), 10);
    EXPECT_EQ(progress.SetSubStep(1), 10);
    EXPECT_EQ(progress.SubStep(), 3);
    EXPECT_EQ(progress.GetSubPos(), 4);
    progress.SetRange(-5, 5);
    int lower = 0, upper = 0;
    progress.GetRange(lower, upper);
    EXPECT_EQ(lower, -5);
    EXPECT_EQ(upper, 5);
    EXPECT_FALSE(progress.IsEndless());
    progress.SetRange(0, 0);
    EXPECT_TRUE(progress.IsEndless());
  });
}

TEST(ProgressObject, PriorityFollowsRangeTextsAndStyle) {
  OnWorker([] {
    struct Case {
      const char16_t* title;
      int upper;
      BYTE priority;
    } cases[] = {{nullptr, 0, 3}, {u"", 0, 3}, {u"Own text", 0, 2}, {nullptr, 10, 1}, {u"Own text", 10, 1}};
    for (const Case& c : cases) {
      CProgress progress(false, nullptr, c.title, 0, c.upper);
      EXPECT_EQ(progress.GetPriority(), c.priority) << (c.title ? "text" : "null") << " " << c.upper;
    }
    CProgress plain(false);
    EXPECT_EQ(plain.GetPriority(), 3);
    EXPECT_EQ(plain.ModifyStyle(QV_PROGRESS_CANCEL, true), 0u);
    // The cancel style alone lifts the priority from 3 to 1, with neither text nor range.
    EXPECT_EQ(plain.GetPriority(), 1);
    EXPECT_EQ(plain.ModifyStyle(QV_PROGRESS_CANCEL, false), UINT{QV_PROGRESS_CANCEL});
    EXPECT_EQ(plain.GetStyle(), 0u);
  });
}

TEST(ProgressObject, NestingNumbersInheritsCancelAndSkipsBareInner) {
  OnWorker([] {
    CProgress outer(true);
    ASSERT_TRUE(outer.IsStarted());
    EXPECT_EQ(outer.GetProgressID(), 0u);
    {
      // Neither has a text or a range of its own: the inner one is not started.
      CProgress bare(true);
      EXPECT_FALSE(bare.IsStarted());
      bare.Stop();
    }
    outer.ModifyStyle(QV_PROGRESS_CANCEL | QV_PROGRESS_CANCEL_NESTED, true);
    CProgress inner(true, u"Inner", nullptr, 0, 0);
    ASSERT_TRUE(inner.IsStarted());
    EXPECT_EQ(inner.GetProgressID(), 1u);
    EXPECT_EQ(inner.GetStyle(), UINT{QV_PROGRESS_CANCEL | QV_PROGRESS_CANCEL_NESTED});
    EXPECT_EQ(inner.GetPriority(), 1);
    inner.Stop();
    EXPECT_FALSE(inner.IsStarted());
    CProgress again(true, u"Again", nullptr, 0, 0);
    // Stop gave number 1 free, so it is used again although the stopped object is still in scope.
    EXPECT_EQ(again.GetProgressID(), 1u);
  });
}

TEST(ProgressObject, DefaultTextsAndCopies) {
  OnWorker([] {
    CProgress progress(false, nullptr, nullptr, 0, 0, u"", 0, 0);
    CProgress copy(false, u"Copy", u"Title", 1, 2);
    copy = progress;
    EXPECT_EQ(copy.GetPriority(), 3);
    EXPECT_FALSE(copy.IsStarted());
    int lower = 9, upper = 9;
    copy.GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 0);
  });
}

TEST(ProgressObject, LockCountsSuspensionsAndReleaseRestoresThem) {
  CThreadProgressMap& map = GetProgressMap();
  const LONG before = map.m_nSuspend;
  {
    CProgressLock outer;
    CProgressLock inner;
    EXPECT_EQ(map.m_nSuspend, before + 2);
    {
      CProgressLockRelease release;
      EXPECT_EQ(map.m_nSuspend, 0);
    }
    EXPECT_EQ(map.m_nSuspend, before + 2);
    inner.Unlock();
    // A second Unlock changes nothing, so the count falls by one only.
    inner.Unlock();
    EXPECT_EQ(map.m_nSuspend, before + 1);
  }
  EXPECT_EQ(map.m_nSuspend, before);
}

}  // namespace
