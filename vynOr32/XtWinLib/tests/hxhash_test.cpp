/*
 * Tests the two lookup structures a table is built on. HXIdMap ties a line's position to an
 * identifier that stays with the line when others are inserted, deleted or moved. HashTable stores
 * a nonzero value under a pair of WORD keys. In both, 0 means "nothing there": it is never an
 * identifier, and putting it removes a value. IdMap and Table create their structure in the
 * constructor and free it in the destructor, so each test starts fresh.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "vynor/XtWinLib/hxhash.h"

namespace {

// A map whose header positions -2 and -1 are taken first, in that order, and so hold identifiers 1
// and 2. The tests rely on this: the next new position gets 3.
struct IdMap {
  HXIdMap map{};
  IdMap() {
    HXIdMapInit(&map);
    HXIdMapGetId(&map, -2);
    HXIdMapGetId(&map, -1);
  }
  IdMap(const IdMap&) = delete;
  ~IdMap() { HXIdMapFree(&map); }
};

TEST(HXIdMap, HeaderPositionsTakeTheFirstIdentifiers) {
  IdMap ids;
  EXPECT_EQ(HXIdMapFindId(&ids.map, -2), 1);
  EXPECT_EQ(HXIdMapFindId(&ids.map, -1), 2);
  // Looking up a position gives it no identifier, so the limit below stays one past the highest
  // given out, 2.
  EXPECT_EQ(HXIdMapFindId(&ids.map, 0), 0);
  EXPECT_EQ(HXIdMapLimit(&ids.map), 3);
  EXPECT_EQ(HXIdMapPosOf(&ids.map, 2), -1);
}

TEST(HXIdMap, DeletedIdentifiersAreGivenOutAgainSmallestFirst) {
  IdMap ids;
  EXPECT_EQ(HXIdMapGetId(&ids.map, 0), 3);
  EXPECT_EQ(HXIdMapGetId(&ids.map, 1), 4);
  EXPECT_EQ(HXIdMapGetId(&ids.map, 2), 5);
  EXPECT_EQ(HXIdMapLimit(&ids.map), 6);
  EXPECT_EQ(HXIdMapDelete(&ids.map, 1), 4);
  // Position 2 held identifier 5 and moves up to 1 when that line is deleted.
  EXPECT_EQ(HXIdMapFindId(&ids.map, 1), 5);
  EXPECT_EQ(ids.map.nextId, 4);
  // -3 marks an identifier without a position; -1 and -2 are real header positions.
  EXPECT_EQ(HXIdMapPosOf(&ids.map, 4), -3);
  EXPECT_EQ(HXIdMapGetId(&ids.map, 7), 4);
  EXPECT_EQ(HXIdMapPosOf(&ids.map, 4), 7);
}

TEST(HXIdMap, InsertShiftsAndMoveKeepsTheIdentifier) {
  IdMap ids;
  HXIdMapGetId(&ids.map, 0);
  HXIdMapGetId(&ids.map, 1);
  // Positions 0 and 1 hold 3 and 4. The new line gets 5, and the others shift to 1 and 2 with
  // their identifiers unchanged.
  EXPECT_EQ(HXIdMapInsert(&ids.map, 0), 5);
  EXPECT_EQ(HXIdMapFindId(&ids.map, 0), 5);
  EXPECT_EQ(HXIdMapFindId(&ids.map, 1), 3);
  EXPECT_EQ(HXIdMapFindId(&ids.map, 2), 4);
  EXPECT_EQ(HXIdMapPosOf(&ids.map, 4), 2);

  EXPECT_EQ(HXIdMapMove(&ids.map, 0, 5), 1);
  EXPECT_EQ(HXIdMapPosOf(&ids.map, 5), 5);
  EXPECT_EQ(HXIdMapFindId(&ids.map, 0), 3);
}

TEST(HXIdMap, PositionsBeyondTheMapGetNoIdentifier) {
  IdMap ids;
  EXPECT_EQ(HXIdMapGetId(&ids.map, kHXIdMapLastPos), 3);
  EXPECT_EQ(HXIdMapPosOf(&ids.map, 3), kHXIdMapLastPos);
  EXPECT_EQ(HXIdMapGetId(&ids.map, kHXIdMapLastPos + 1), 0);
  EXPECT_EQ(HXIdMapGetId(&ids.map, -3), 0);
  EXPECT_EQ(HXIdMapFindId(&ids.map, 40000), 0);
  // A full map takes no insert while its last position holds an identifier.
  EXPECT_EQ(HXIdMapInsert(&ids.map, 0), 0);
}

struct Table {
  HashTable table{};
  explicit Table(WORD size) { HashCreate(&table, size); }
  Table(const Table&) = delete;
  ~Table() { HashDestroy(&table); }
};

TEST(HashTable, PutReplaceRemoveAndCount) {
  Table cells(7);
  EXPECT_EQ(HashPut(&cells.table, 1, 2, 100), 0u);
  EXPECT_EQ(HashPut(&cells.table, 2, 1, 200), 0u);
  EXPECT_EQ(cells.table.count, 2u);
  EXPECT_EQ(HashGet(&cells.table, 1, 2), 100u);
  EXPECT_EQ(HashGet(&cells.table, 2, 1), 200u);
  EXPECT_EQ(HashPut(&cells.table, 1, 2, 101), 100u);
  EXPECT_EQ(cells.table.count, 2u);
  // Putting 0 under an absent key adds no entry, so the count stays 2.
  EXPECT_EQ(HashPut(&cells.table, 9, 9, 0), 0u);
  EXPECT_EQ(cells.table.count, 2u);
  EXPECT_EQ(HashPut(&cells.table, 1, 2, 0), 101u);
  EXPECT_EQ(HashGet(&cells.table, 1, 2), 0u);
  EXPECT_EQ(HashGet(&cells.table, 2, 1), 200u);
  EXPECT_EQ(cells.table.count, 1u);
}

TEST(HashTable, KeysSharingABucketStaySortedAndFound) {
  // With one bucket every key shares it.
  Table cells(1);
  // Keys go in unsorted, yet the chain must come out ascending.
  for (WORD key : {5, 1, 3, 2, 4}) HashPut(&cells.table, key, 0, key * 10u);
  std::vector<WORD> order;
  for (HashLink* link = cells.table.buckets[0]; link; link = link->next) order.push_back(static_cast<WORD>(link->key));
  EXPECT_EQ(order, (std::vector<WORD>{1, 2, 3, 4, 5}));
  // Takes a link from the middle of the chain; key 4 behind it must still be reached.
  HashPut(&cells.table, 3, 0, 0);
  EXPECT_EQ(HashGet(&cells.table, 4, 0), 40u);
}

TEST(HashTable, AWalkEndsWithTheCallbacksResult) {
  Table cells(3);
  for (WORD col = 1; col <= 6; ++col) HashPut(&cells.table, col, 1, col);
  int visited = 0;
  // The lambda captures nothing, so its counter travels through the user pointer. Its first
  // nonzero result, 5 on the third entry, stops the walk and becomes HashEnum's result.
  const auto third = [](HXTblInfo*, HashTable*, void* user, WORD, WORD, UINT_PTR) {
    return ++*static_cast<int*>(user) == 3 ? 5 : 0;
  };
  EXPECT_EQ(HashEnum(nullptr, &cells.table, third, &visited, TRUE), 5);
  EXPECT_EQ(visited, 3);
  std::vector<std::pair<WORD, WORD>> keys;
  const auto collect = [](HXTblInfo*, HashTable*, void* user, WORD col, WORD row, UINT_PTR) {
    static_cast<std::vector<std::pair<WORD, WORD>>*>(user)->emplace_back(col, row);
    return 0;
  };
  EXPECT_EQ(HashEnum(nullptr, &cells.table, collect, &keys, FALSE), 0);
  EXPECT_EQ(keys.size(), 6u);
}

TEST(HashTable, WithoutBucketsNothingIsStored) {
  HashTable none{};
  int error = 0;
  // The returned 0 looks the same as a first successful put, so the failure shows in the error
  // argument alone.
  EXPECT_EQ(HashPut(&none, 1, 1, 5, &error), 0u);
  EXPECT_EQ(error, -13);
  EXPECT_EQ(HashGet(&none, 1, 1), 0u);
  EXPECT_EQ(HashCreate(&none, 0), -13);
}

}  // namespace
