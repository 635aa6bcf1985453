/*
 * Checks who deletes the items of the maps, lists and arrays, by comparing the live count
 * CContItem::s_nAlive with its value at the start of each test. An owning container deletes the
 * items it removes and clones them when it is copied; a borrowing one shares the pointers. Copying
 * and assigning carry the owner flag over, so a target can change from one kind to the other. The
 * numbers added to nBase are running totals: a step inserted in the middle shifts those after it.
 * The last tests cover bucket table sizes and access by two keys and by position.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ContainerItems.h"
#include "qvtools/IndexedObArray.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_Map.h"

namespace {

using Item = CContItem;
using WordMap = QV_CMap<WORD, WORD, Item*, Item*, Item>;
using ItemList = QV_CList<Item*, Item*, Item>;
using ItemArray = QV_CArray<Item*, Item*, Item>;
using SyncMap = QV_CSyncMap<WORD, WORD, Item*, Item*, Item>;
using Indexed = CIndexedObArray<WORD, CString, Item>;

// A null shows as 0, so items checked through this function need values other than 0.
std::vector<DWORD> Values(const ItemArray& array) {
  std::vector<DWORD> values;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) values.push_back(array.GetAt(i) ? array.GetAt(i)->m_dwValue : 0);
  return values;
}

TEST(ContainerOwnership, MapsDeleteAsTheirOwnerFlagSays) {
  const int nBase = CContItem::s_nAlive;
  {
    WordMap owning(true);
    Item* pKept = new Item(1);
    owning.SetAt(1, pKept);
    owning.SetAt(2, new Item(2));
    Item* pReplaced = new Item(3);
    owning.SetAt(3, pReplaced);
    owning.SetAt(4, nullptr);
    EXPECT_TRUE(owning.RemoveKeyOwner(1));  // the caller takes the item over
    // Items 1, 2 and 3 all live on; the entry for key 1 is gone, but its item was not deleted.
    EXPECT_EQ(CContItem::s_nAlive, nBase + 3);
    EXPECT_TRUE(owning.RemoveKey(2));
    EXPECT_FALSE(owning.RemoveKey(2));
    EXPECT_EQ(CContItem::s_nAlive, nBase + 2);
    owning.SetAt(3, pKept);  // replacing never deletes: the replaced item is the caller's again
    EXPECT_EQ(CContItem::s_nAlive, nBase + 2);
    delete pReplaced;
    // The map now holds item 1 under key 3, item 5 and a null; the destructor brings the count
    // from nBase + 2 to nBase.
    owning.SetAt(5, new Item(5));
  }  // the destructor deletes the items and skips the null
  EXPECT_EQ(CContItem::s_nAlive, nBase);

  // An item on the stack: a borrowing map that deleted it on RemoveKey, RemoveAll or destruction
  // would free memory that never came from the heap.
  Item kept(7);
  Item* pGone = new Item(8);
  {
    WordMap borrowing(false);
    borrowing.SetAt(1, &kept);
    borrowing.SetAt(2, pGone);
    EXPECT_TRUE(borrowing.RemoveKey(1));
    EXPECT_TRUE(borrowing.DeleteKey(2));  // deletes whatever the owner flag says
    EXPECT_FALSE(borrowing.DeleteKey(2));
    borrowing.SetAt(1, &kept);
    borrowing.RemoveAll();
    // Put in once more so that the destructor, too, has an entry it must leave alone.
    borrowing.SetAt(1, &kept);
  }
  // Only kept is left; pGone went with DeleteKey.
  EXPECT_EQ(CContItem::s_nAlive, nBase + 1);
}

TEST(ContainerOwnership, ArraysDeleteExactlyTheDroppedItems) {
  const int nBase = CContItem::s_nAlive;
  ItemArray array(true);
  for (DWORD v = 1; v <= 5; ++v) array.Add(new Item(v));
  array.SetSize(7);  // growing deletes nothing
  EXPECT_EQ(CContItem::s_nAlive, nBase + 5);
  // Drops positions 3 to 6: the items 4 and 5 and the two nulls from growing.
  array.SetSize(3);
  EXPECT_EQ(Values(array), (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(CContItem::s_nAlive, nBase + 3);
  array.RemoveAt(0);
  EXPECT_EQ(Values(array), (std::vector<DWORD>{2, 3}));
  EXPECT_EQ(CContItem::s_nAlive, nBase + 2);

  ItemArray borrowing(false);
  borrowing.Add(array.GetAt(0));
  borrowing.Add(array.GetAt(1));
  borrowing.SetSize(1);
  borrowing.RemoveAt(0);
  EXPECT_EQ(CContItem::s_nAlive, nBase + 2);
  borrowing.Add(array.GetAt(1));
  borrowing.DeleteAndRemoveAt(0, 1);  // deletes whatever the owner flag says
  // borrowing has just deleted item 3, which array still points to. The pointer must be cleared
  // before RemoveAll, or the owning array would delete the item a second time.
  array.SetAt(1, nullptr);
  EXPECT_EQ(CContItem::s_nAlive, nBase + 1);
  array.RemoveAll();
  EXPECT_EQ(CContItem::s_nAlive, nBase);
}

TEST(ContainerOwnership, ListsDeleteOnRemoval) {
  const int nBase = CContItem::s_nAlive;
  {
    ItemList list(true);
    list.AddTail(new Item(1));
    list.AddTail(static_cast<Item*>(nullptr));
    list.AddTail(new Item(2));
    // Deletes item 1, leaving the null and item 2 for RemoveAll.
    list.RemoveAt(list.GetHeadPosition());
    EXPECT_EQ(CContItem::s_nAlive, nBase + 1);
    list.RemoveAll();
    EXPECT_EQ(CContItem::s_nAlive, nBase);
    list.AddTail(new Item(3));
  }
  EXPECT_EQ(CContItem::s_nAlive, nBase);
}

TEST(ContainerCopy, OwningCopiesItemsAndBorrowingSharesThem) {
  const int nBase = CContItem::s_nAlive;
  WordMap map(true, 10, RUNTIME_CLASS(CContItem));
  map.SetAt(1, new Item(10));
  map.SetAt(2, new Item(20));
  WordMap copy(map);
  EXPECT_TRUE(copy.IsOwner());
  EXPECT_EQ(copy.GetStaticSerial(), RUNTIME_CLASS(CContItem));
  Item *pOriginal = nullptr, *pCopy = nullptr;
  ASSERT_TRUE(copy.Lookup(2, pCopy));
  map.Lookup(2, pOriginal);
  EXPECT_NE(pCopy, pOriginal);
  EXPECT_EQ(pCopy->m_dwValue, 20u);
  // Two originals and two clones.
  EXPECT_EQ(CContItem::s_nAlive, nBase + 4);

  WordMap borrowing(false);
  borrowing.SetAt(9, pOriginal);
  copy = borrowing;  // the owning target deletes its items first, then shares the source's
  EXPECT_FALSE(copy.IsOwner());
  EXPECT_EQ(CContItem::s_nAlive, nBase + 2);
  ASSERT_TRUE(copy.Lookup(9, pCopy));
  EXPECT_EQ(pCopy, pOriginal);
  // Assigning a map to itself must not empty it first, or its one entry would be lost.
  copy = copy;
  EXPECT_EQ(copy.GetCount(), 1);

  SyncMap sync(true);
  sync.SetAt(3, new Item(30));
  SyncMap syncCopy(sync);
  syncCopy = syncCopy;  // re-entrant: does not block
  EXPECT_TRUE(syncCopy.IsOwner());
  EXPECT_EQ(CContItem::s_nAlive, nBase + 4);

  ItemArray array(true);
  array.Add(new Item(1));
  array.Add(nullptr);
  ItemArray arrayCopy(array);
  // Append returns the index of the first appended element, here the old size 2. The owning copy
  // clones the appended item as well.
  EXPECT_EQ(arrayCopy.Append(array), 2);
  EXPECT_EQ(Values(arrayCopy), (std::vector<DWORD>{1, 0, 1, 0}));
  EXPECT_NE(arrayCopy.GetAt(0), array.GetAt(0));

  ItemList list(false, 10, RUNTIME_CLASS(CContItem));
  list.AddTail(array.GetAt(0));
  ItemList listCopy(true);
  listCopy.AddTail(new Item(5));
  listCopy = list;
  EXPECT_FALSE(listCopy.IsOwner());
  EXPECT_EQ(listCopy.GetStaticSerial(), RUNTIME_CLASS(CContItem));
  EXPECT_EQ(listCopy.GetHead(), array.GetAt(0));
  // Two items in map, one each in sync and syncCopy, one in array and two in arrayCopy. Item 5 of
  // listCopy was deleted by the assignment.
  EXPECT_EQ(CContItem::s_nAlive, nBase + 7);
}

// The table gets the first size greater than the expected count: 16 gives 17, but 17 already gives
// 101. Most steps are tried just below and exactly at a size; 50021 is the upper limit, even for
// 1000000.
TEST(ContainerHashSize, StepsThroughThePrimes) {
  const struct {
    DWORD expected;
    UINT buckets;
  } cases[] = {{0, 17},      {16, 17},     {17, 101},    {100, 101},   {101, 499},     {498, 499},
               {600, 1021},  {1020, 1021}, {1021, 10007}, {10006, 10007}, {10007, 50021}, {1000000, 50021}};
  for (const auto& c : cases) {
    WordMap map(true);
    map.SetHashSize(c.expected);
    EXPECT_EQ(map.GetHashTableSize(), c.buckets) << c.expected;
  }
  WordMap filled(true);
  filled.SetAt(1, new Item(1));
  filled.SetHashSize(600);  // a map with entries keeps its table
  EXPECT_EQ(filled.GetHashTableSize(), 17u);
}

TEST(IndexedObArray, FindsItemsByBothKeysAndPosition) {
  const int nBase = CContItem::s_nAlive;
  Indexed indexed(true, 10, RUNTIME_CLASS(CContItem));
  Item* a = new Item(100);
  Item* b = new Item(200);
  Item* c = new Item(300);
  // The arguments are first key, second key, position and item. The positions come in the order 2,
  // 0, 1, so the array must take an item beyond its current end and fill the gaps later.
  indexed.InsertAt(1, u"a", 2, a);
  indexed.InsertAt(2, u"b", 0, b);
  indexed.InsertAt(3, u"c", 1, c);
  EXPECT_EQ(indexed.GetSize(), 3);

  const Bytes bytes = Stored([&](CArchive& ar) { indexed.Serialize(ar); });
  Indexed loaded(false);
  Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetSize(), 3);
  // By position and not by order of insertion: b at 0, c at 1, a at 2.
  const DWORD expectedAt[] = {200, 300, 100};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded.GetAt(i)->m_dwValue, expectedAt[i]) << i;
  Item* pFound = nullptr;
  ASSERT_TRUE(loaded.Lookup(1, pFound));
  CString key2;
  ASSERT_TRUE(loaded.FindSecondKey(pFound, key2));
  EXPECT_EQ(key2, CString(u"a"));
  WORD wKey1 = 0;
  ASSERT_TRUE(loaded.FindFirstKey(loaded.GetAt(1), wKey1));
  // Position 1 holds c, which was inserted with the first key 3.
  EXPECT_EQ(wKey1, 3);
  int nIndex = -1;
  EXPECT_TRUE(loaded.IndexOf(pFound, nIndex));
  EXPECT_EQ(nIndex, 2);
  // Three originals and three loaded items; the stored owner flag makes loaded the owner of its
  // own.
  EXPECT_EQ(CContItem::s_nAlive, nBase + 6);

  EXPECT_FALSE(indexed.Remove(9, u"x"));
  EXPECT_TRUE(indexed.Remove(2, u"b"));  // the owning key-1 map deletes the item
  EXPECT_EQ(CContItem::s_nAlive, nBase + 5);
  // The items behind the removed one move up, so c goes from position 1 to 0.
  EXPECT_EQ(indexed.GetAt(0), c);
  // b points to a deleted item here and serves only as a search value; neither reverse lookup may
  // still have an entry for it.
  EXPECT_FALSE(indexed.FindSecondKey(b, key2));
  EXPECT_FALSE(indexed.FindFirstKey(b, wKey1));
  EXPECT_FALSE(indexed.Lookup(2, pFound));
}

}  // namespace
