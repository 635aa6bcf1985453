// The channels of a client whose first value is still to be sent: the array form answers as an
// ordered map of channel to value would, through advises in and out of order, removals and walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "DrvKit32/KanalObj.h"

namespace {

// The values a walk meets, in order; the channels it takes out are those the set names.
std::vector<WS*> Walk(CPendingAdvises& pending, const std::vector<bool>& leaves, std::vector<WS>& channels) {
  std::vector<WS*> met;
  pending.TakeOut([&](WS* pValue) {
    met.push_back(pValue);
    return static_cast<bool>(leaves[static_cast<size_t>(pValue - channels.data())]);
  });
  return met;
}

TEST(DrvKitPending, AdvisesRemovalsAndWalksAnswerAsAnOrderedMap) {
  constexpr DWORD kChannels = 64;
  std::vector<WS> channels(2 * kChannels);
  std::mt19937 random(4711);
  CPendingAdvises pending;
  std::map<DWORD, WS*> model;
  DWORD dwRising = 0;
  for (int nStep = 0; nStep < 20000; ++nStep) {
    const DWORD dwChannel = random() % kChannels;
    switch (random() % 6) {
      case 0:
      case 1: {  // advise, in any order, possibly of a channel that waits already
        WS* pValue = &channels[dwChannel + kChannels * (random() % 2)];
        pending.Set(dwChannel, pValue);
        model[dwChannel] = pValue;
        break;
      }
      case 2: {  // advises in rising order append
        dwRising = (dwRising + 1 + random() % 3) % kChannels;
        pending.Set(dwRising, &channels[dwRising]);
        model[dwRising] = &channels[dwRising];
        break;
      }
      case 3:
        pending.Remove(dwChannel);
        model.erase(dwChannel);
        break;
      case 4: {  // a walk that takes some values out
        std::vector<bool> leaves(channels.size());
        for (size_t n = 0; n < leaves.size(); ++n) leaves[n] = random() % 3 == 0;
        std::vector<WS*> expected;
        for (auto it = model.begin(); it != model.end();) {
          expected.push_back(it->second);
          it = leaves[static_cast<size_t>(it->second - channels.data())] ? model.erase(it) : std::next(it);
        }
        ASSERT_EQ(Walk(pending, leaves, channels), expected) << "step " << nStep;
        break;
      }
      default:
        ASSERT_EQ(pending.Contains(dwChannel), model.count(dwChannel) == 1) << "step " << nStep;
        ASSERT_EQ(pending.IsEmpty(), model.empty()) << "step " << nStep;
        break;
    }
  }
}

TEST(DrvKitPending, TheLastValueSetForAChannelHoldsAfterTheSort) {
  std::vector<WS> channels(4);
  CPendingAdvises pending;
  pending.Set(5, &channels[0]);
  pending.Set(3, &channels[1]);
  pending.Set(5, &channels[2]);
  pending.Remove(3);
  pending.Set(3, &channels[3]);
  std::vector<WS*> met;
  pending.TakeOut([&](WS* pValue) {
    met.push_back(pValue);
    return true;
  });
  EXPECT_EQ(met, (std::vector<WS*>{&channels[3], &channels[2]}));
  EXPECT_TRUE(pending.IsEmpty());
}

// Long lists in the orders a project's advises take: one sort puts every channel in its place,
// the last value set for a channel holding, whatever cycles the reordering runs through.
TEST(DrvKitPending, LongListsOutOfOrderWalkInChannelOrder) {
  constexpr DWORD kChannels = 5000;
  struct Case {
    const char* pszName;
    std::vector<DWORD> channels;
  };
  std::vector<Case> cases = {{"falling", {}}, {"lists interleaved", {}}, {"again in reverse", {}}, {"shuffled", {}}};
  for (DWORD n = 0; n < kChannels; ++n) cases[0].channels.push_back(kChannels - n);
  for (DWORD n = 0; n < kChannels; ++n) cases[1].channels.push_back(n % 2 == 0 ? n / 2 : kChannels / 2 + n / 2);
  for (DWORD n = 0; n < kChannels; ++n) cases[2].channels.push_back(n);
  for (DWORD n = 0; n < kChannels; ++n) cases[2].channels.push_back(kChannels - 1 - n);
  cases[3].channels = cases[2].channels;
  std::shuffle(cases[3].channels.begin(), cases[3].channels.end(), std::mt19937(4711));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    std::vector<WS> values(c.channels.size());
    CPendingAdvises pending;
    std::map<DWORD, WS*> model;
    for (size_t n = 0; n < c.channels.size(); ++n) {
      pending.Set(c.channels[n], &values[n]);
      model[c.channels[n]] = &values[n];
    }
    std::vector<WS*> expected;
    for (const auto& entry : model) expected.push_back(entry.second);
    std::vector<WS*> met;
    pending.TakeOut([&](WS* pValue) {
      met.push_back(pValue);
      return false;
    });
    EXPECT_EQ(met, expected);
  }
}

// A client's advise counts answer as a map of channel to count through advises, releases,
// growth and room made ahead, with channels that crowd the same slots.
TEST(DrvKitAdviseCounts, AdvisesAndReleasesAnswerAsAMapOfCounts) {
  struct Case {
    const char* pszName;
    std::vector<DWORD> channels;
  };
  std::vector<Case> cases = {{"few channels", {}},
                             {"rising numbers", {}},
                             {"spread numbers", {}},
                             {"numbers beyond the dense ones until many came", {}}};
  for (DWORD i = 0; i < 6; ++i) cases[0].channels.push_back(i);
  for (DWORD i = 0; i < 300; ++i) cases[1].channels.push_back(i + 1);
  for (DWORD i = 0; i < 300; ++i) cases[2].channels.push_back(i << 20 | (i % 3));
  for (DWORD i = 0; i < 1300; ++i) cases[3].channels.push_back(i < 1000 ? i + 1 : 1000 + i);
  for (const Case& c : cases) {
    std::mt19937 random(17);
    CAdviseCounts counts;
    std::map<DWORD, int> model;
    for (int nStep = 0; nStep < 30000; ++nStep) {
      const DWORD dwChannel = c.channels[random() % c.channels.size()];
      switch (random() % 8) {
        case 0:
        case 1:
        case 2:
          ASSERT_EQ(counts.Add(dwChannel), ++model[dwChannel]) << c.pszName << " step " << nStep;
          break;
        case 3:
        case 4:
        case 5: {
          const auto it = model.find(dwChannel);
          const bool bLeaves = it != model.end() && --it->second == 0;
          if (bLeaves) model.erase(it);
          ASSERT_EQ(counts.Release(dwChannel), bLeaves) << c.pszName << " step " << nStep;
          break;
        }
        case 6:
          counts.Reserve(model.size() + random() % 64);
          break;
        default:
          for (DWORD dwAny : c.channels)
            ASSERT_EQ(counts.Contains(dwAny), model.count(dwAny) == 1) << c.pszName << " step " << nStep;
          break;
      }
      ASSERT_EQ(counts.GetCount(), model.size()) << c.pszName << " step " << nStep;
      ASSERT_EQ(counts.IsEmpty(), model.empty()) << c.pszName << " step " << nStep;
    }
  }
}

TEST(DrvKitAdviseCounts, AnEmptyTableHoldsNothingAndReleasesNothing) {
  CAdviseCounts counts;
  EXPECT_FALSE(counts.Contains(0));
  EXPECT_FALSE(counts.Release(0));
  EXPECT_TRUE(counts.IsEmpty());
  EXPECT_EQ(counts.Add(0), 1);
  EXPECT_EQ(counts.Add(0), 2);
  EXPECT_FALSE(counts.Release(0));
  EXPECT_TRUE(counts.Release(0));
  EXPECT_FALSE(counts.Release(0));
  EXPECT_TRUE(counts.IsEmpty());
}

}  // namespace
