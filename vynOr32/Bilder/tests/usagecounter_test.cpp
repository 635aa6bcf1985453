// The use counter: counting, never below 0, and the notifications of its changes.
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

}  // namespace
