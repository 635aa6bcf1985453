// The walk order of a grown map, reproduced without the map: keys entered one by one with
// GrowHashTable after each, from tables of several sizes, are sorted into the map's own walk.
// The compact id map walks as the framework map given the same calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "vynor/Treiber/TreiberMaps.h"

namespace {

using IdMap = CMap<DWORD, DWORD, void*, void*>;

struct Case {
  const char* name;
  UINT nTableSize;
  // The keys must stay distinct up to this count: n * 37 % 4093 would repeat from n = 4093 on, so
  // that case stops at 4000.
  DWORD nKeys;
  std::function<DWORD(DWORD)> key;  // the n-th key, all distinct
};

}  // namespace

TEST(SortAsGrownMapTest, SortsKeysIntoTheWalkOfTheMapGrownKeyByKey) {
  // The third formula multiplies the residue by 16 and adds n % 16: n = 1 gives 7919 * 16 + 1 =
  // 126705. The last two cases enter 34 and 35 keys into 17 buckets, so both sides of twice the
  // table size are tried.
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
      // Growth runs after every insertion, not once at the end, since SortAsGrownMap has to give
      // the order of a map grown key by key.
      GrowHashTable(map);
      sorted.push_back(c.key(n));
    }
    // A repeated key would replace its entry in the map but stand twice in sorted, so the count
    // proves the keys distinct before the orders are compared.
    ASSERT_EQ(map.GetCount(), static_cast<INT_PTR>(c.nKeys)) << c.name;
    const UINT nTableSize = SortAsGrownMap(sorted.data(), sorted.size(), c.nTableSize);
    std::vector<DWORD> expected;
    ForEachAssoc(map, [&](DWORD key, void*) { expected.push_back(key); });
    EXPECT_EQ(sorted, expected) << c.name;
    EXPECT_EQ(nTableSize, map.GetHashTableSize()) << c.name;
  }
}

namespace {

using Walk = std::vector<std::pair<DWORD, void*>>;

template <class MAP>
Walk WalkOf(const MAP& map) {
  Walk walk;
  ForEachAssoc(map, [&](DWORD key, void* value) { walk.emplace_back(key, value); });
  return walk;
}

// n = 0 gives 8 and n = 5 gives 48, so a stored value is never the null that Expect starts its
// lookups with. The tests only compare these pointers and never follow them.
void* ValueFor(DWORD n) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(n) * 8 + 8); }

// Both maps take the same calls; after each step their walks, counts, table sizes and answers
// agree.
struct MapPair {
  IdMap reference;
  CIdMap<void*> compact;

  void Expect(const char* name, DWORD nStep, const std::vector<DWORD>& keys) const {
    ASSERT_EQ(WalkOf(compact), WalkOf(reference)) << name << " step " << nStep;
    ASSERT_EQ(compact.GetCount(), reference.GetCount()) << name << " step " << nStep;
    ASSERT_EQ(compact.GetHashTableSize(), reference.GetHashTableSize()) << name << " step " << nStep;
    for (const DWORD key : keys) {
      // Both start as null for each key, so a value left from the previous key can't hide a
      // difference. keys may hold removed or never entered keys, whose misses must agree too.
      void* pReference = nullptr;
      void* pCompact = nullptr;
      ASSERT_EQ(compact.Lookup(key, pCompact), reference.Lookup(key, pReference)) << name << " key " << key;
      ASSERT_EQ(pCompact, pReference) << name << " key " << key;
    }
  }
};

struct GrowthCase {
  const char* name;
  UINT nTableSize;
  DWORD nKeys;
  // Keys may repeat here: n / 2 * 3 gives 0, 0, 3, 3, so the second SetAt of a pair meets an
  // existing key unless it was removed in between.
  std::function<DWORD(DWORD)> key;  // the n-th key
  DWORD nRemoveEvery;               // after each such insertion, an earlier key leaves (0: none)
  DWORD nReplaceEvery;              // after each such insertion, an earlier key takes a new value
};

}  // namespace

TEST(CIdMapTest, WalksAsTheFrameworkMapUnderGrowthRemovalAndReuse) {
  const GrowthCase cases[] = {
      {"ascending ids, grown from the default table", 17, 6000, [](DWORD n) { return n; }, 0, 0},
      {"ascending ids, every third leaves", 17, 6000, [](DWORD n) { return n + 1; }, 3, 0},
      {"spread ids sharing buckets, removed and replaced", 1024, 5000,
       [](DWORD n) { return n * 7919 % 65521 * 16 + n % 16; }, 2, 5},
      {"ids entered twice", 5, 3000, [](DWORD n) { return n / 2 * 3; }, 7, 0},
      {"one bucket", 1, 600, [](DWORD n) { return n * 5; }, 4, 3},
      {"top bits set, large table", 70997, 2500, [](DWORD n) { return 0xFFFFFFFFu - n * 64; }, 2, 0},
  };
  for (const GrowthCase& c : cases) {
    MapPair maps;
    maps.reference.InitHashTable(c.nTableSize, FALSE);
    maps.compact.InitHashTable(c.nTableSize, FALSE);
    std::vector<DWORD> keys;
    for (DWORD n = 0; n < c.nKeys; ++n) {
      const DWORD key = c.key(n);
      keys.push_back(key);
      maps.reference.SetAt(key, ValueFor(n));
      maps.compact.SetAt(key, ValueFor(n));
      GrowHashTable(maps.reference);
      GrowHashTable(maps.compact);
      if (c.nRemoveEvery != 0 && n % c.nRemoveEvery == 0) {
        // keys holds n + 1 entries, so n * 7 % keys.size() is n - 6 from step 6 on: step 9 picks
        // 63 % 10 = 3. Some keys are already gone, as keys[0] at step 6 when every third step
        // removes, so the two results are compared with each other and not expected to be true.
        const DWORD gone = keys[n * 7 % keys.size()];
        ASSERT_EQ(maps.compact.RemoveKey(gone), maps.reference.RemoveKey(gone)) << c.name << " step " << n;
      }
      if (c.nReplaceEvery != 0 && n % c.nReplaceEvery == 0) {
        const DWORD replaced = keys[n * 3 % keys.size()];
        // n + nKeys lies above every insertion number, so the new value differs from all inserted
        // ones. If the key was just removed, as at step 0 of the cases that do both, SetAt enters
        // it anew.
        maps.reference.SetAt(replaced, ValueFor(n + c.nKeys));
        maps.compact.SetAt(replaced, ValueFor(n + c.nKeys));
      }
      if (n % 97 == 0) maps.Expect(c.name, n, keys);
    }
    maps.Expect(c.name, c.nKeys, keys);
    // Emptied key by key in walk order, then filled again: the table size stays.
    for (const auto& [key, value] : WalkOf(maps.reference)) {
      // WalkOf returned a copy of the entries, so removing them from reference doesn't disturb the
      // loop.
      ASSERT_TRUE(maps.compact.RemoveKey(key)) << c.name;
      ASSERT_TRUE(maps.reference.RemoveKey(key)) << c.name;
    }
    EXPECT_TRUE(maps.compact.IsEmpty()) << c.name;
    EXPECT_EQ(maps.compact.GetStartPosition(), nullptr) << c.name;
    for (DWORD n = 0; n < 300; ++n) {
      maps.reference.SetAt(c.key(n), ValueFor(n));
      maps.compact.SetAt(c.key(n), ValueFor(n));
    }
    // keys still lists all former keys, so those beyond the 300 refills are looked up as misses.
    maps.Expect(c.name, c.nKeys + 300, keys);
  }
}

TEST(CIdMapTest, RemoveAllKeepsTheTableSizeAndInitHashTableOnlyTakesAnEmptyMap) {
  MapPair maps;
  for (DWORD n = 0; n < 100; ++n) {
    maps.reference.SetAt(n * 3, ValueFor(n));
    maps.compact.SetAt(n * 3, ValueFor(n));
  }
  // The maps hold 100 entries here, so the 5 must not take effect: the size stays 17, with no
  // GrowHashTable called to change it.
  maps.reference.InitHashTable(5);
  maps.compact.InitHashTable(5);
  maps.Expect("filled", 0, {0, 3, 297, 298});
  EXPECT_EQ(maps.compact.GetHashTableSize(), 17u);
  EXPECT_FALSE(maps.compact.RemoveKey(298));
  maps.reference.RemoveAll();
  maps.compact.RemoveAll();
  maps.Expect("emptied", 0, {0, 3});
  EXPECT_FALSE(maps.compact.RemoveKey(3));
  maps.reference.InitHashTable(0);
  maps.compact.InitHashTable(0);
  maps.reference.InitHashTable(3, FALSE);
  maps.compact.InitHashTable(3, FALSE);
  // 20 keys in 3 buckets must share chains. The keys end at 19 * 16 = 304, so 320 is a miss.
  for (DWORD n = 0; n < 20; ++n) {
    maps.reference.SetAt(n * 16, ValueFor(n));
    maps.compact.SetAt(n * 16, ValueFor(n));
  }
  maps.Expect("refilled in 3 buckets", 0, {0, 16, 304, 320});
}
