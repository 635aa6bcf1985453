// The use counter: counting, never below 0, and the notifications of its changes; the guard
// that releases the uses it took.
#include <gtest/gtest.h>

#include <vector>

#include "vynor/Bilder/UsageCounter.h"

namespace {

class Recording : public CUsageCounter {
 public:
  void OnUsedChanged(BOOL bWasUsed) override { events.push_back(bWasUsed ? "was used" : "now used"); }
  void OnReleased() override { events.push_back("released"); }
  std::vector<std::string> events;
};

TEST(UsageCounter, CountsUsesAndTellsWhenItBecomesUsedOrReleased) {
  Recording counter;
  EXPECT_FALSE(counter.IsUsed());
  EXPECT_EQ(counter.AddUse(0, 0), 1);
  EXPECT_EQ(counter.AddUse(0, 0), 2);
  EXPECT_EQ(counter.events, std::vector<std::string>{"now used"});
  EXPECT_EQ(counter.ReleaseOne(0), 1);
  EXPECT_EQ(counter.ReleaseUse(-1, 0), 1);  // a negative count changes nothing
  EXPECT_EQ(counter.ReleaseUse(5, 0), 0);   // not below 0
  EXPECT_FALSE(counter.IsUsed());
  EXPECT_EQ(counter.ReleaseOne(0), 0);  // an unused counter is not released again
  EXPECT_EQ(counter.events, (std::vector<std::string>{"now used", "released"}));
}

class CountingCounter : public CUsageCounter {
 public:
  int AddUse(int a, int b) override {
    ++m_nAdds;
    return CUsageCounter::AddUse(a, b);
  }
  int ReleaseUse(int n, int a) override {
    ++m_nReleases;
    m_nLastRelease = n;
    return CUsageCounter::ReleaseUse(n, a);
  }
  int m_nAdds = 0;
  int m_nReleases = 0;
  int m_nLastRelease = -1;
};

TEST(LockGuard, ReleasesEveryUseItTookInOneRelease) {
  CountingCounter counter;
  {
    CLockGuard guard(&counter, TRUE);
    EXPECT_EQ(guard.Lock(), 2);
    EXPECT_EQ(guard.Lock(), 3);
    {
      CLockGuard nested(&counter, FALSE);
      EXPECT_EQ(counter.GetCount(), 3);
    }
    EXPECT_EQ(counter.m_nLastRelease, 0);  // the unused guard released none
    EXPECT_EQ(counter.GetCount(), 3);
  }
  EXPECT_EQ(counter.m_nAdds, 3);
  EXPECT_EQ(counter.m_nReleases, 2);
  EXPECT_EQ(counter.m_nLastRelease, 3);
  EXPECT_EQ(counter.GetCount(), 0);
  CLockGuard none(nullptr);  // without an object nothing is counted or released
}

TEST(LockGuard, AnEarlyReleaseLeavesTheGuardsEndOnlyTheUsesTakenAfterIt) {
  CountingCounter counter;
  {
    CLockGuard guard(&counter, TRUE);
    guard.Lock();
    guard.Release();
    EXPECT_EQ(counter.m_nLastRelease, 2);
    EXPECT_FALSE(counter.IsUsed());
    EXPECT_EQ(guard.Lock(), 1);
  }
  EXPECT_EQ(counter.m_nReleases, 2);
  EXPECT_EQ(counter.m_nLastRelease, 1);
  EXPECT_EQ(counter.GetCount(), 0);
  {
    CLockGuard guard(&counter, TRUE);
    guard.Release();
  }
  EXPECT_EQ(counter.m_nReleases, 3);  // the guard's end releases nothing more
}

}  // namespace
