// The flat map of the per-variable records against an ordered map fed the same operations:
// lookups, values and the walk order agree whatever order the keys come in.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "DrvKit32/DrvFlatMap.h"

namespace {

struct Record {
  explicit Record(DWORD dwValue) : dwValue(dwValue) {}
  DWORD dwValue;
};

class FlatMapAgainstOrdered {
 public:
  void Set(DWORD dwKey, DWORD dwValue) {
    m_Flat.Set(dwKey, std::make_unique<Record>(dwValue));
    m_Ordered[dwKey] = dwValue;
  }
  void Reserve(size_t nCount) { m_Flat.Reserve(nCount); }
  void Erase(DWORD dwKey) { EXPECT_EQ(m_Flat.Erase(dwKey), m_Ordered.erase(dwKey) == 1) << dwKey; }
  // A value that is asked whether it leaves and stays.
  void Keep(DWORD dwKey) {
    const bool bAsked = m_Flat.EraseIf(dwKey, [&](Record* pRecord) {
      const auto it = m_Ordered.find(dwKey);
      EXPECT_TRUE(it != m_Ordered.end() && it->second == pRecord->dwValue) << dwKey;
      return false;
    });
    EXPECT_EQ(bAsked, m_Ordered.count(dwKey) == 1) << dwKey;
  }
  // Every key up to dwLast looked up, then the walk.
  void Check(DWORD dwLast) {
    for (DWORD dwKey = 0; dwKey <= dwLast; ++dwKey) {
      const auto it = m_Ordered.find(dwKey);
      const Record* pRecord = m_Flat.Find(dwKey);
      ASSERT_EQ(pRecord != nullptr, it != m_Ordered.end()) << dwKey;
      if (pRecord != nullptr) {
        ASSERT_EQ(pRecord->dwValue, it->second) << dwKey;
      }
    }
    ASSERT_EQ(m_Flat.GetCount(), m_Ordered.size());
    std::vector<std::pair<DWORD, DWORD>> walked;
    m_Flat.ForEach([&](DWORD dwKey, Record* pRecord) { walked.emplace_back(dwKey, pRecord->dwValue); });
    const std::vector<std::pair<DWORD, DWORD>> expected(m_Ordered.begin(), m_Ordered.end());
    EXPECT_EQ(walked, expected);
  }

 private:
  CDrvFlatMap<std::unique_ptr<Record>> m_Flat;
  std::map<DWORD, DWORD> m_Ordered;
};

TEST(DrvKitFlatMap, AgreesWithAnOrderedMapInEveryArrivalOrder) {
  constexpr DWORD kKeys = 5000;
  struct Case {
    const char* pszName;
    std::vector<DWORD> keys;
  };
  std::vector<Case> cases(4);
  cases[0].pszName = "rising";
  cases[1].pszName = "falling runs of 16";
  cases[2].pszName = "falling";
  cases[3].pszName = "shuffled";
  for (DWORD i = 0; i < kKeys; ++i) {
    cases[0].keys.push_back(3 * i);
    cases[1].keys.push_back(3 * ((i & ~15u) + 15 - (i & 15)));
    cases[2].keys.push_back(3 * (kKeys - 1 - i));
  }
  cases[3].keys = cases[0].keys;
  std::mt19937 random(44);
  std::shuffle(cases[3].keys.begin(), cases[3].keys.end(), random);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    FlatMapAgainstOrdered map;
    for (DWORD dwKey : c.keys) map.Set(dwKey, dwKey + 1);
    map.Check(3 * kKeys);
    // Values replaced, keys in between added, every other key removed and some put back.
    for (DWORD dwKey : c.keys) map.Set(dwKey, dwKey + 2);
    for (DWORD dwKey : c.keys) map.Set(dwKey + 1, dwKey);
    map.Check(3 * kKeys);
    for (DWORD dwKey : c.keys) {
      if (dwKey % 2 == 0)
        map.Erase(dwKey);
      else
        map.Keep(dwKey);
    }
    map.Erase(2);  // never there
    map.Keep(2);
    map.Check(3 * kKeys);
    for (size_t i = 0; i < c.keys.size(); i += 7) map.Set(c.keys[i], 7);
    map.Check(3 * kKeys);
    // All gone, in walk order, then the map is used again.
    for (DWORD dwKey = 0; dwKey <= 3 * kKeys; ++dwKey) map.Erase(dwKey);
    map.Check(3 * kKeys);
    map.Set(5, 5);
    map.Set(2, 2);
    map.Check(10);
  }
}

// Keys that a project's ids give (1 to the count, room reserved for them or not, or a fifth of
// them, as a driver of several has them) and keys far beyond, before, after and between them: the map answers as an ordered map, also once more
// keys have made the far ones near.
TEST(DrvKitFlatMap, DenseAndFarKeysTogetherAgreeWithAnOrderedMap) {
  constexpr DWORD kKeys = 3000;
  constexpr DWORD kFar = 5 * kKeys;
  struct Case {
    const char* pszName;
    size_t nRoom;
    std::vector<DWORD> keys;
  };
  std::vector<Case> cases = {{"ids with their room", kKeys, {}},
                             {"ids without room", 0, {}},
                             {"far keys first, then ids", kKeys, {}},
                             {"ids and far keys in turn", 0, {}},
                             {"far keys only, with room", kKeys, {}},
                             {"every fifth id, with room", kKeys, {}}};
  for (DWORD i = 1; i <= kKeys; ++i) {
    cases[0].keys.push_back(i);
    cases[1].keys.push_back(i);
    cases[2].keys.push_back(kFar + 2 * i);
    cases[3].keys.push_back(i % 2 ? kFar - i : i);
    cases[4].keys.push_back(kFar + 3 * i);
    cases[5].keys.push_back(5 * i);
  }
  for (DWORD i = 1; i <= kKeys; ++i) cases[2].keys.push_back(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    FlatMapAgainstOrdered map;
    map.Reserve(c.nRoom);
    for (DWORD dwKey : c.keys) map.Set(dwKey, dwKey + 1);
    map.Check(kFar + 3 * kKeys);
    for (DWORD dwKey : c.keys)
      if (dwKey % 3 == 0) map.Erase(dwKey);
    map.Check(kFar + 3 * kKeys);
    // Keys between the far ones make them near: they join the dense keys.
    for (DWORD dwKey = 1; dwKey <= 2 * kFar; dwKey += 5) map.Set(dwKey, 5);
    map.Check(kFar + 3 * kKeys);
  }
}

TEST(DrvKitFlatMap, ValuesKeepTheirPlaceInMemoryWhileTheArraysMove) {
  CDrvFlatMap<Record*> map;
  std::vector<std::unique_ptr<Record>> records;
  for (DWORD i = 0; i < 2000; ++i) {
    records.push_back(std::make_unique<Record>(i));
    // From the top down: every key goes before the others.
    map.Set(10000 - i, records.back().get());
  }
  for (DWORD i = 0; i < 2000; ++i) EXPECT_EQ(map.Find(10000 - i), records[i].get()) << i;
  size_t nWalked = 0;
  map.ForEach([&](DWORD dwKey, Record* pRecord) {
    EXPECT_EQ(pRecord, records[10000 - dwKey].get());
    ++nWalked;
  });
  EXPECT_EQ(nWalked, records.size());
}

}  // namespace
