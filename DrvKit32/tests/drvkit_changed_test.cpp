// The channels changed since the last update pass: each once, in the order of its first change,
// pass after pass, whatever the channels' numbers (runs, steps, scattered, one number shared).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <vector>

#include "DrvKit32/KanalObj.h"

namespace {

struct NumberLayout {
  const char* pszName;
  std::function<DWORD(DWORD)> number;  // of the n-th channel
};
void PrintTo(const NumberLayout& layout, std::ostream* os) { *os << layout.pszName; }

class DrvKitChangedChannels : public testing::TestWithParam<NumberLayout> {};

TEST_P(DrvKitChangedChannels, EveryChannelComesOnceInTheOrderOfItsFirstChange) {
  constexpr DWORD kChannels = 300;  // the table grows several times within the first pass
  std::vector<WS> channels(kChannels);
  for (DWORD n = 0; n < kChannels; ++n) channels[n].GetSetKanalNummer() = GetParam().number(n);
  std::mt19937 random(4711);
  CChangedChannels changed;
  for (int nPass = 0; nPass < 6; ++nPass) {
    std::vector<WS*> expected;
    std::set<WS*> in;
    // Later passes change fewer channels, the table staying as large as the first made it.
    const int nChanges = nPass == 0 ? 3 * static_cast<int>(kChannels) : static_cast<int>(kChannels) / (nPass + 1);
    for (int nChange = 0; nChange < nChanges; ++nChange) {
      WS* pValue = &channels[random() % kChannels];
      const bool bNew = in.insert(pValue).second;
      if (bNew) expected.push_back(pValue);
      ASSERT_EQ(changed.Add(pValue), bNew) << "pass " << nPass << ", change " << nChange;
    }
    ASSERT_EQ(changed.InOrder(), expected) << "pass " << nPass;
    for (WS& channel : channels) ASSERT_EQ(changed.Contains(&channel), in.count(&channel) == 1) << "pass " << nPass;
    changed.Clear();
    EXPECT_TRUE(changed.IsEmpty());
    for (WS& channel : channels) ASSERT_FALSE(changed.Contains(&channel)) << "pass " << nPass;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DrvKitChangedChannels,
    testing::Values(NumberLayout{"Run", [](DWORD n) { return n + 1; }},
                    NumberLayout{"Steps", [](DWORD n) { return 7 * n + 3; }},
                    NumberLayout{"Scattered", [](DWORD n) { return (n * 2654435761u) % 100000; }},
                    NumberLayout{"TwoRunsApart", [](DWORD n) { return n < 150 ? n : 30000 + n; }},
                    NumberLayout{"OneNumber", [](DWORD) { return 42u; }},
                    NumberLayout{"PairsOfANumber", [](DWORD n) { return n / 2; }}),
    [](const testing::TestParamInfo<NumberLayout>& info) { return info.param.pszName; });

}  // namespace
