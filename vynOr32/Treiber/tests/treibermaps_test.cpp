// The walk order of a grown map, reproduced without the map: keys entered one by one with
// GrowHashTable after each, from tables of several sizes, are sorted into the map's own walk.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "vynor/Treiber/TreiberMaps.h"

namespace {

using IdMap = CMap<DWORD, DWORD, void*, void*>;

struct Case {
  const char* name;
  UINT nTableSize;
  DWORD nKeys;
  std::function<DWORD(DWORD)> key;  // the n-th key, all distinct
};

}  // namespace

TEST(SortAsGrownMapTest, SortsKeysIntoTheWalkOfTheMapGrownKeyByKey) {
  const Case cases[] = {
      {"ascending ids, default table", 17, 5000, [](DWORD n) { return n + 1; }},
      {"descending ids", 17, 3000, [](DWORD n) { return 90000 - n; }},
      {"ids spread and sharing buckets", 17, 4000, [](DWORD n) { return n * 7919 % 65521 * 16 + n % 16; }},
      {"one-bucket table", 1, 700, [](DWORD n) { return n * 3; }},
      {"table kept from an earlier pass", 1109, 4000, [](DWORD n) { return n * 37 % 4093 + 17; }},
      {"large table, no growth", 70997, 2000, [](DWORD n) { return n * 101; }},
      {"keys with the top bits set", 5, 1500, [](DWORD n) { return 0xFFFFFFFFu - n * 64; }},
      {"exactly twice the table", 17, 34, [](DWORD n) { return n; }},
      {"one past twice the table", 17, 35, [](DWORD n) { return n; }},
  };
  for (const Case& c : cases) {
    IdMap map;
    map.InitHashTable(c.nTableSize, FALSE);
    std::vector<DWORD> sorted;
    for (DWORD n = 0; n < c.nKeys; ++n) {
      map.SetAt(c.key(n), nullptr);
      GrowHashTable(map);
      sorted.push_back(c.key(n));
    }
    ASSERT_EQ(map.GetCount(), static_cast<INT_PTR>(c.nKeys)) << c.name;
    const UINT nTableSize = SortAsGrownMap(sorted.data(), sorted.size(), c.nTableSize);
    std::vector<DWORD> expected;
    ForEachAssoc(map, [&](DWORD key, void*) { expected.push_back(key); });
    EXPECT_EQ(sorted, expected) << c.name;
    EXPECT_EQ(nTableSize, map.GetHashTableSize()) << c.name;
  }
}
