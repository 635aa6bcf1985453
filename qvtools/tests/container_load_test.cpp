/*
 * Checks how the typed containers read their archive blocks, sound and damaged. The blocks are
 * laid out by hand: a leading word, the owner flag, in an owning block a flag for whether a class
 * record follows, then the count and the entries. The stored owner flag replaces the one the
 * container was built with. A damaged or cut-off block must raise the expected CArchiveException
 * cause, and CContItem::s_nAlive must then be back at its earlier value, which shows that the
 * items built before the failure were deleted.
 */
#include <gtest/gtest.h>

#include <functional>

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
using ArrayMap = QV_CMap<WORD, WORD, ItemArray*, ItemArray*, ItemArray>;
using Indexed = CIndexedObArray<WORD, CString, Item>;

const Bytes kItemRecord = NewClass("CContItem");

// Returns null both for a missing key and for a key that holds a null item.
Item* Find(const WordMap& map, WORD key) {
  Item* pItem = nullptr;
  return map.Lookup(key, pItem) ? pItem : nullptr;
}

TEST(ContainerLoad, TakesTheStoredOwnerFlagAndKeepsItsOwnStaticClass) {
  // Two entries. Key 0x10 has the marker 1: the item is of the class named at the front, and only
  // its value 5 follows. Key 0x20 has the marker 0: the item brings its own class record, then its
  // value 6 and its extra word 7.
  const Bytes bytes = Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00, 0x10, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00,
                          0x20, 0x00, 0x00, NewClass("CContDerived"), 0x06, 0x00, 0x00, 0x00, 0x07, 0x00);
  // The map's own static class, null or CContDerived, differs from the stored CContItem. It must
  // survive the load and must not decide which class the item at 0x10 gets.
  for (CRuntimeClass* pOwn : {static_cast<CRuntimeClass*>(nullptr), RUNTIME_CLASS(CContDerived)}) {
    WordMap map(false, 10, pOwn);
    Loaded(bytes, [&](CArchive& ar) { map.Serialize(ar); });
    EXPECT_TRUE(map.IsOwner());
    EXPECT_EQ(map.GetStaticSerial(), pOwn);
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_EQ(Find(map, 0x10)->GetRuntimeClass(), RUNTIME_CLASS(CContItem));
    EXPECT_EQ(Find(map, 0x10)->m_dwValue, 5u);
    auto* pDerived = dynamic_cast<CContDerived*>(Find(map, 0x20));
    ASSERT_NE(pDerived, nullptr);
    EXPECT_EQ(pDerived->m_dwValue, 6u);
    EXPECT_EQ(pDerived->m_wExtra, 7u);
  }
}

TEST(ContainerLoad, PresizesTheBucketTableOfAFreshMap) {
  Bytes bytes = Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x58, 0x02);  // 600 entries
  // Each entry takes 7 bytes: the key as a word, the marker 1, and the key again as the item's
  // dword value. Key 599 gives 57 02 01 57 02 00 00.
  for (int key = 0; key < 600; ++key) bytes = Lay(bytes, key & 0xFF, key >> 8, 0x01, key & 0xFF, key >> 8, 0x00, 0x00);

  WordMap fresh(true);
  Loaded(bytes, [&](CArchive& ar) { fresh.Serialize(ar); });
  // 1021 is the first table size above 600 entries.
  EXPECT_EQ(fresh.GetHashTableSize(), 1021u);
  EXPECT_EQ(fresh.GetCount(), 600);
  EXPECT_EQ(Find(fresh, 599)->m_dwValue, 599u);

  WordMap sized(true);
  // A table size set by the caller stays, even though 600 entries would ask for a larger one.
  sized.InitHashTable(101);
  Loaded(bytes, [&](CArchive& ar) { sized.Serialize(ar); });
  EXPECT_EQ(sized.GetHashTableSize(), 101u);
  EXPECT_EQ(sized.GetCount(), 600);
}

TEST(ContainerLoad, NonOwningFormsLoadEmpty) {
  WordMap map(true);
  // With the owner flag 0 no class flag follows. Each of the two entries is a key word and four
  // more bytes, which are read past without making an item.
  Loaded(Lay(0x01, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 0x78, 0x56, 0x34, 0x12, 0x20, 0x00, 0x01, 0x00, 0x00, 0x00),
         [&](CArchive& ar) {
           map.Serialize(ar);
           // The entries must be consumed although none is kept, or whatever follows the map in an
           // archive would be read from the wrong place.
           EXPECT_EQ(ar.GetBytesLeft(), 0u);
         });
  EXPECT_FALSE(map.IsOwner());
  EXPECT_TRUE(map.IsEmpty());

  Indexed indexed(true);
  Loaded(Lay(0x01, 0x00, 0x00), [&](CArchive& ar) { indexed.Serialize(ar); });
  EXPECT_EQ(indexed.GetSize(), 0);
}

TEST(ContainerLoad, DamagedBlocksRaiseArchiveExceptions) {
  const Bytes kForeignClass = NewClass("QV_CObList", 0);  // registered, but no item class
  struct Case {
    const char* name;
    std::function<void(CArchive&)> load;
    Bytes bytes;
    int cause;
  };
  auto map = [](CArchive& ar) {
    WordMap m(true);
    m.Serialize(ar);
    EXPECT_EQ(m.GetHashTableSize(), 17u) << "presized from a damaged count";
  };
  auto array = [](CArchive& ar) {
    ItemArray a(true);
    a.Serialize(ar);
  };
  auto list = [](CArchive& ar) {
    ItemList l(true);
    l.Serialize(ar);
  };
  auto indexed = [](CArchive& ar) {
    Indexed x(true);
    x.Serialize(ar);
  };
  // A count word of FF FF means that the real count follows as a dword: 00 00 00 10 is 0x10000000
  // entries, with hardly any data behind it. In the indexed blocks an entry is key 1, key 2, index
  // and item; with a count of 1 the only valid index is 0, so index 1 is refused.
  const Case cases[] = {
      {"count beyond the data", map, Lay(0x01, 0x00, 0x01, 0x00, 0x05, 0x00, 0x10, 0x00, 0x00), CArchiveException::endOfFile},
      {"huge count", map, Lay(0x01, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x10, 0x00), CArchiveException::endOfFile},
      {"huge count, array", array, Lay(0x01, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x00), CArchiveException::endOfFile},
      {"huge count, plain form", list, Lay(0x01, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x00), CArchiveException::endOfFile},
      {"same-class item without a class", map, Lay(0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00),
       CArchiveException::badClass},
      {"same-class item of a foreign class", list, Lay(0x01, 0x00, 0x01, 0x01, kForeignClass, 0x01, 0x00, 0x01, 0x00, 0x00),
       CArchiveException::badClass},
      {"reference to a foreign class", array, Lay(0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, kForeignClass, 0x00, 0x00),
       CArchiveException::badClass},
      {"unknown class", map, Lay(0x01, 0x00, 0x01, 0x01, NewClass("NoSuchItem"), 0x00, 0x00), CArchiveException::badClass},
      {"back-reference never written", list, Lay(0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x05, 0x00),
       CArchiveException::badIndex},
      {"index beyond the count", indexed,
       Lay(0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00),
       CArchiveException::badIndex},
      {"index twice", indexed,
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00,                            //
           0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,  // key 1, "", index 0
           0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'b', 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00),
       CArchiveException::badIndex},
      {"key 1 twice", indexed,
       Lay(0x01, 0x00, 0x01, 0x01, kItemRecord, 0x02, 0x00,                            //
           0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,  //
           0x01, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'b', 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00),
       CArchiveException::badIndex},
  };
  const int nAlive = CContItem::s_nAlive;
  for (const Case& c : cases) {
    // The container is a local of the load function, so it is destroyed during unwinding, before
    // the live count is compared.
    EXPECT_EQ(ArchiveCause([&] { Loaded(c.bytes, c.load); }), c.cause) << c.name;
    EXPECT_EQ(CContItem::s_nAlive, nAlive) << c.name;
  }
}

TEST(ContainerLoad, EveryPrefixOfANestedOwningBlockFailsCleanly) {
  ArrayMap source(true);
  for (WORD key : {0x10, 0x20}) {
    // The inner arrays cover the three item forms: one of the array's static class, one of a
    // derived class with its own record, and a null.
    auto* inner = new ItemArray(true, RUNTIME_CLASS(CContItem));
    inner->Add(new Item(key));
    inner->Add(new CContDerived(key + 1, 3));
    inner->Add(nullptr);
    source.SetAt(key, inner);
  }
  const Bytes bytes = Stored([&](CArchive& ar) { source.Serialize(ar); });
  // Taken after the source is filled, so its four items are part of the number and stay alive
  // throughout the loop.
  const int nAlive = CContItem::s_nAlive;

  // The cut falls once at each byte, from the empty block to one byte short, so it also lands
  // inside class records, counts and half-built inner arrays.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(ArchiveCause([&] {
                Loaded(prefix, [](CArchive& ar) {
                  ArrayMap target(false);
                  target.Serialize(ar);
                });
              }),
              CArchiveException::endOfFile)
        << n << " bytes";
    EXPECT_EQ(CContItem::s_nAlive, nAlive) << n << " bytes";
  }

  // The uncut bytes load, so the failures above come from the cut and not from the block itself.
  ArrayMap whole(false);
  Loaded(bytes, [&](CArchive& ar) { whole.Serialize(ar); });
  ItemArray* pInner = nullptr;
  ASSERT_TRUE(whole.Lookup(0x20, pInner));
  EXPECT_TRUE(pInner->IsOwner());
  EXPECT_EQ(pInner->GetAt(0)->m_dwValue, 0x20u);
  EXPECT_EQ(pInner->GetAt(1)->GetRuntimeClass(), RUNTIME_CLASS(CContDerived));
  EXPECT_EQ(pInner->GetAt(2), nullptr);
}

}  // namespace
