// Hash maps: lookup and replacement, and the walk order, checked against orders worked out by
// hand from the bucket rule (bucket = hash % table size, buckets ascending, newest first); the
// node memory under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "fwcoll_test_util.h"

namespace {

using fwcoll::WalkKeys;
using WordMap = CMap<WORD, WORD, DWORD, DWORD>;

void AddAll(WordMap& map, const std::vector<WORD>& keys) {
  for (WORD key : keys) map.SetAt(key, key * 10u);
}

// Keys and their buckets with 17 buckets (key >> 4 modulo 17): 0x0010 -> 1, 0x0005 -> 0,
// 0x0120 -> 18 % 17 = 1, 0x0110 -> 17 % 17 = 0, 0x0FF0 -> 255 % 17 = 0, 0x0030 -> 3.
const std::vector<WORD> kInsertOrder{0x0010, 0x0005, 0x0120, 0x0110, 0x0FF0, 0x0030};

TEST(FwcollMap, IntegerKeysWalkBucketsInOrderNewestFirst) {
  WordMap map;
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  AddAll(map, kInsertOrder);
  EXPECT_EQ(map.GetCount(), 6);
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0FF0, 0x0110, 0x0005, 0x0120, 0x0010, 0x0030}));

  // Replacing a value keeps the association where it is.
  map.SetAt(0x0005, 7);
  map[0x0120] = 8;
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0FF0, 0x0110, 0x0005, 0x0120, 0x0010, 0x0030}));
  DWORD value = 0;
  EXPECT_TRUE(map.Lookup(0x0005, value));
  EXPECT_EQ(value, 7u);
  EXPECT_FALSE(map.Lookup(0x0006, value));
  EXPECT_EQ(value, 7u);
  EXPECT_EQ(map.GetCount(), 6);
  // A new key through operator[] starts at 0.
  EXPECT_EQ(map[0x0777], 0u);
  EXPECT_EQ(map.GetCount(), 7);
}

TEST(FwcollMap, RemovalKeepsTheOrderOfTheRest) {
  WordMap map;
  AddAll(map, kInsertOrder);
  EXPECT_TRUE(map.RemoveKey(0x0110));  // inside bucket 0's chain
  EXPECT_TRUE(map.RemoveKey(0x0030));  // alone in bucket 3
  EXPECT_TRUE(map.RemoveKey(0x0FF0));  // head of bucket 0
  EXPECT_FALSE(map.RemoveKey(0x0FF0));
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0005, 0x0120, 0x0010}));
  map.SetAt(0x0220, 1);  // 34 % 17 = 0: the new head of bucket 0
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0220, 0x0005, 0x0120, 0x0010}));

  // Removing an association while walking, right after GetNextAssoc handed it out.
  std::vector<WORD> seen;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    WORD key;
    DWORD v;
    map.GetNextAssoc(pos, key, v);
    seen.push_back(key);
    map.RemoveKey(key);
  }
  EXPECT_EQ(seen, (std::vector<WORD>{0x0220, 0x0005, 0x0120, 0x0010}));
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetHashTableSize(), 17u);
}

TEST(FwcollMap, InitHashTableSetsTheBucketsOfAnEmptyMapOnly) {
  WordMap map;
  map.InitHashTable(7, FALSE);
  EXPECT_EQ(map.GetHashTableSize(), 7u);
  // Buckets with 7: 0x0010 -> 1, 0x0005 -> 0, 0x0120 -> 18 % 7 = 4, 0x0110 -> 17 % 7 = 3,
  // 0x0FF0 -> 255 % 7 = 3, 0x0030 -> 3.
  AddAll(map, kInsertOrder);
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0005, 0x0010, 0x0030, 0x0FF0, 0x0110, 0x0120}));
  map.InitHashTable(101);  // not empty: no change
  map.InitHashTable(0);
  EXPECT_EQ(map.GetHashTableSize(), 7u);
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0005, 0x0010, 0x0030, 0x0FF0, 0x0110, 0x0120}));
  map.RemoveAll();
  EXPECT_EQ(map.GetHashTableSize(), 7u);
  map.InitHashTable(17);
  AddAll(map, kInsertOrder);
  EXPECT_EQ(WalkKeys(map), (std::vector<WORD>{0x0FF0, 0x0110, 0x0005, 0x0120, 0x0010, 0x0030}));
}

TEST(FwcollMap, SignedAndWordKeysHashAs32BitNumbers) {
  // -1 is 0xFFFFFFFF as a 32-bit number: 0x0FFFFFFF % 17 = 15, like 0xF0 (15).
  CMap<int, int, int, int> map;
  map.SetAt(-1, 1);
  map.SetAt(0xF0, 2);
  map.SetAt(0x10, 3);  // bucket 1
  EXPECT_EQ(WalkKeys(map), (std::vector<int>{0x10, 0xF0, -1}));

  // WORD 0xFFFF: 0x0FFF = 4095 % 17 = 15; 0x00F0: 15; 0x0000: 0.
  CMapWordToPtr words;
  words.SetAt(0xFFFF, nullptr);
  words.SetAt(0x00F0, nullptr);
  words.SetAt(0x0000, nullptr);
  EXPECT_EQ(WalkKeys(words), (std::vector<WORD>{0x0000, 0x00F0, 0xFFFF}));
}

TEST(FwcollMap, PointerKeysHashByAddress) {
  CMapPtrToWord map;
  void* const p1 = reinterpret_cast<void*>(0x10010);  // 0x1001 = 4097 = 17 * 241: bucket 0
  void* const p2 = reinterpret_cast<void*>(0x10000);  // 0x1000 = 4096: bucket 16
  void* const p3 = reinterpret_cast<void*>(0x10110);  // 0x1011 = 4113: bucket 16
  map.SetAt(p1, 1);
  map.SetAt(p2, 2);
  map.SetAt(p3, 3);
  EXPECT_EQ(WalkKeys(map), (std::vector<void*>{p1, p3, p2}));
  WORD w = 0;
  EXPECT_TRUE(map.Lookup(p2, w));
  EXPECT_EQ(w, 2);
}

TEST(FwcollMap, TextKeysHashTheirUtf16Units) {
  // h = h * 33 + unit in 32 bits: "€" 0x20AC % 17 = 0; "AB" 65 * 33 + 66 = 2211 % 17 = 1;
  // "Zähler" 0xE248FBC9 % 17 = 2; "Ä" 196 % 17 = 9; "a" 97 and "r" 114 % 17 = 12;
  // "Vorlauftemperatur" 0xED94B728 (wrapped) % 17 = 13; "A" 65 % 17 = 14; "B" 66 % 17 = 15.
  CMapStringToString map;
  for (LPCTSTR key : {u"A", u"r", u"Zähler", u"€", u"AB", u"a", u"Vorlauftemperatur", u"B", u"Ä"})
    map.SetAt(key, key);
  EXPECT_EQ(WalkKeys(map), (std::vector<CString>{u"€", u"AB", u"Zähler", u"Ä", u"a", u"r", u"Vorlauftemperatur",
                                                 u"A", u"B"}));
  CString value;
  EXPECT_TRUE(map.Lookup(u"Zähler", value));
  EXPECT_EQ(value, u"Zähler");
  EXPECT_FALSE(map.Lookup(u"zähler", value));  // case matters
  EXPECT_EQ(HashKey<LPCTSTR>(u"Vorlauftemperatur"), 0xED94B728u);
  EXPECT_EQ(HashKey<const CString&>(CString(u"Zähler")), 0xE248FBC9u);

  // The template with CString keys walks the same way.
  CMap<CString, LPCTSTR, int, int> templ;
  for (LPCTSTR key : {u"B", u"€", u"a", u"r"}) templ[key] = 1;
  EXPECT_EQ(WalkKeys(templ), (std::vector<CString>{u"€", u"r", u"a", u"B"}));
}

TEST(FwcollMap, PairAccessWalksLikeGetNextAssoc) {
  WordMap map;
  AddAll(map, kInsertOrder);
  std::vector<WORD> keys;
  for (const WordMap::CPair* p = map.PGetFirstAssoc(); p != nullptr; p = map.PGetNextAssoc(p)) {
    keys.push_back(p->key);
    EXPECT_EQ(p->value, p->key * 10u);
  }
  EXPECT_EQ(keys, WalkKeys(map));
  WordMap::CPair* pair = map.PLookup(0x0120);
  ASSERT_NE(pair, nullptr);
  pair->value = 99;
  EXPECT_EQ(map[0x0120], 99u);
  EXPECT_EQ(map.PLookup(0x0121), nullptr);

  WordMap empty;
  EXPECT_EQ(empty.PGetFirstAssoc(), nullptr);
  EXPECT_EQ(empty.PLookup(1), nullptr);
  POSITION pos = BEFORE_START_POSITION;
  WORD key;
  DWORD value;
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { empty.GetNextAssoc(pos, key, value); }));
  pos = nullptr;
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { map.GetNextAssoc(pos, key, value); }));
}

TEST(FwcollMap, ManyEntriesSurviveRemovalAndRefill) {
  CMapWordToPtr map(3);  // small blocks: many of them
  for (int round = 0; round < 3; ++round) {
    for (WORD k = 0; k < 500; ++k) map.SetAt(k, reinterpret_cast<void*>(static_cast<UINT_PTR>(k + 1)));
    EXPECT_EQ(map.GetCount(), 500);
    for (WORD k = 0; k < 500; k += 2) EXPECT_TRUE(map.RemoveKey(k));
    void* p = nullptr;
    EXPECT_TRUE(map.Lookup(499, p));
    EXPECT_EQ(p, reinterpret_cast<void*>(500));
    EXPECT_FALSE(map.Lookup(498, p));
    for (WORD k = 1; k < 500; k += 2) EXPECT_TRUE(map.RemoveKey(k));
    EXPECT_TRUE(map.IsEmpty());
  }
}

TEST(FwcollNodePool, NodesOfGrowingBlocksStayApartAlignedAndWhole) {
  struct Case {
    std::size_t nNodeSize;
    INT_PTR nBlockSize;
    std::size_t nAlign;
  };
  // Blocks that grow from 1 and 10, one that starts beyond the growth, odd node sizes.
  const Case cases[] = {{24, 10, 8}, {20, 1, 4}, {48, 1000, 16}, {8, 3, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nNodeSize << " bytes, blocks of " << c.nBlockSize);
    vyn::NodePool pool(c.nNodeSize, c.nBlockSize, c.nAlign);
    std::vector<BYTE*> nodes;
    for (int round = 0; round < 2; ++round) {
      // The second round takes the given-back nodes and more.
      while (nodes.size() < static_cast<std::size_t>(3000 * (round + 1))) {
        auto* pNode = static_cast<BYTE*>(pool.Take());
        EXPECT_EQ(reinterpret_cast<UINT_PTR>(pNode) % c.nAlign, 0u);
        std::memset(pNode, static_cast<int>(nodes.size() % 251), c.nNodeSize);
        nodes.push_back(pNode);
      }
      for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t b = 0; b < c.nNodeSize; ++b) ASSERT_EQ(nodes[i][b], static_cast<BYTE>(i % 251)) << i;
      for (std::size_t i = 1; i < nodes.size(); i += 2) pool.Give(nodes[i]);
      std::vector<BYTE*> kept;
      for (std::size_t i = 0; i < nodes.size(); i += 2) kept.push_back(nodes[i]);
      nodes.swap(kept);
      for (std::size_t i = 0; i < nodes.size(); ++i) std::memset(nodes[i], static_cast<int>(i % 251), c.nNodeSize);
    }
    for (BYTE* pNode : nodes) pool.Give(pNode);
    pool.Release();
  }
}

// A node's alignment divides its size: a list node of three pointers takes 24 bytes, not the
// 32 of the widest alignment, while a 32-byte node keeps the widest.
TEST(FwcollNodePool, NodesTakeTheirSizeRoundedToTheAlignmentTheSizeAllows) {
  const std::pair<std::size_t, std::size_t> strides[] = {{24, 24}, {32, 32}, {20, 24}, {40, 40}};
  for (const auto& [nNodeSize, nStride] : strides) {
    vyn::NodePool pool(nNodeSize, 4);
    auto* pFirst = static_cast<BYTE*>(pool.Take());
    auto* pSecond = static_cast<BYTE*>(pool.Take());
    EXPECT_EQ(pSecond - pFirst, static_cast<std::ptrdiff_t>(nStride)) << nNodeSize;
    const std::size_t nAlign = std::min(alignof(std::max_align_t), nStride & (~nStride + 1));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(pFirst) % nAlign, 0u) << nNodeSize;
    pool.Release();
  }
}

TEST(FwcollMap, TypedPointerMapHandsOutTheTypedPointers) {
  struct Item : CObject {
    int n = 0;
  };
  Item a, b;
  CTypedPtrMap<CMapStringToOb, CString, Item*> map;
  map.SetAt(u"a", &a);
  map[u"b"] = &b;
  Item* found = nullptr;
  EXPECT_TRUE(map.Lookup(u"b", found));
  EXPECT_EQ(found, &b);
  EXPECT_FALSE(map.Lookup(u"c", found));
  std::vector<Item*> items;
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    CString key;
    Item* item;
    map.GetNextAssoc(pos, key, item);
    items.push_back(item);
  }
  EXPECT_EQ(items, (std::vector<Item*>{&a, &b}));  // "a" 97 % 17 = 12, "b" 98 % 17 = 13
  EXPECT_TRUE(map.RemoveKey(u"a"));
  EXPECT_EQ(map.GetCount(), 1);
}

}  // namespace
