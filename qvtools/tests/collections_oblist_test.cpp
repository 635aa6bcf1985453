#include <gtest/gtest.h>

#include "ContainerItems.h"
#include "qvtools/QV_ObList.h"

namespace {

const Bytes kTwoItems = Lay(0x02, 0x00, NewClass("CContItem"), 0x05, 0x00, 0x00, 0x00, 0x01, 0x80, 0x06, 0x00, 0x00, 0x00);

TEST(CollectionsObList, OwningCollectionsDeleteTheirElementsAndSkipNulls) {
  const int nBase = CContItem::s_nAlive;
  {
    QV_CObList list;
    QV_CObArray array;
    for (CObject* pOb : {static_cast<CObject*>(new CContItem(1)), static_cast<CObject*>(nullptr),
                         static_cast<CObject*>(new CContItem(2))}) {
      list.AddTail(pOb);
      array.Add(pOb ? new CContItem(3) : nullptr);
    }
    EXPECT_EQ(CContItem::s_nAlive, nBase + 4);
    list.Freigeben();
    array.Freigeben();
    EXPECT_EQ(CContItem::s_nAlive, nBase);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(array.GetSize(), 0);
    list.AddTail(new CContItem(4));  // filled again after Freigeben
    array.Add(new CContItem(5));
  }
  EXPECT_EQ(CContItem::s_nAlive, nBase);
}

TEST(CollectionsObList, SynchronisedListLeavesItsElementsAlive) {
  CContItem first(1), second(2);
  {
    QV_CObListSync list;
    EXPECT_EQ(list.GetSyncHead(), nullptr);
    EXPECT_EQ(list.GetSyncTail(), nullptr);
    EXPECT_EQ(list.RemoveSyncHead(), nullptr);
    EXPECT_EQ(list.RemoveSyncTail(), nullptr);
    list.AddSyncTail(&second);
    list.AddSyncHead(&first);
    EXPECT_EQ(list.GetSyncHead(), &first);
    EXPECT_EQ(list.GetSyncTail(), &second);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.RemoveSyncTail(), &second);
    list.AddSyncTail(&second);
    EXPECT_EQ(list.RemoveSyncHead(), &first);
    {
      CSingleLock lock(list, TRUE);  // the list's lock around several list operations
      EXPECT_TRUE(lock.IsLocked());
      EXPECT_EQ(list.GetHead(), &second);
    }
    list.AddSyncTail(&first);
  }
  EXPECT_EQ(first.m_dwValue, 1u);  // ASan would report a deletion of the stack objects
}

TEST(CollectionsObList, StoreTheFrameworkFormAndLoadByAppending) {
  QV_CObList list;
  QV_CObArray array;
  QV_CObListSync sync;
  CContItem a(5), b(6);
  list.AddTail(new CContItem(5));
  list.AddTail(new CContItem(6));
  array.Add(new CContItem(5));
  array.Add(new CContItem(6));
  sync.AddSyncTail(&a);
  sync.AddSyncTail(&b);
  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), kTwoItems);
  EXPECT_EQ(Stored([&](CArchive& ar) { array.Serialize(ar); }), kTwoItems);
  EXPECT_EQ(Stored([&](CArchive& ar) { sync.Serialize(ar); }), kTwoItems);

  Loaded(kTwoItems, [&](CArchive& ar) { list.Serialize(ar); });  // appended at the tail
  ASSERT_EQ(list.GetCount(), 4);
  EXPECT_EQ(static_cast<CContItem*>(list.GetTail())->m_dwValue, 6u);
  QV_CObArray loadedArray;
  Loaded(kTwoItems, [&](CArchive& ar) { loadedArray.Serialize(ar); });
  ASSERT_EQ(loadedArray.GetSize(), 2);
  EXPECT_EQ(static_cast<CContItem*>(loadedArray.GetAt(1))->m_dwValue, 6u);
  QV_CObListSync loaded;
  Loaded(kTwoItems, [&](CArchive& ar) { loaded.Serialize(ar); });
  ASSERT_EQ(loaded.GetCount(), 2);
  delete loaded.RemoveSyncHead();  // the synchronised list leaves its elements to the caller
  delete loaded.RemoveSyncHead();
}

TEST(CollectionsObList, ReadOperatorsFindTheirClass) {
  QV_CObList list;
  list.AddTail(new CContItem(5));
  const Bytes bytes = Stored([&](CArchive& ar) { ar << &list; });
  EXPECT_EQ(bytes, Lay(NewClass("QV_CObList", 0), 0x01, 0x00, NewClass("CContItem"), 0x05, 0x00, 0x00, 0x00));

  QV_CObList* pList = nullptr;
  Loaded(bytes, [&](CArchive& ar) { ar >> pList; });
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetCount(), 1);
  delete pList;

  QV_CObArray* pArray = nullptr;
  EXPECT_EQ(ArchiveCause([&] { Loaded(bytes, [&](CArchive& ar) { ar >> pArray; }); }), CArchiveException::badClass);
  Loaded(Lay(0x00, 0x00), [&](CArchive& ar) { ar >> pArray; });
  EXPECT_EQ(pArray, nullptr);
}

}  // namespace

// A damaged stream whose second element refers back to the first object: the owning
// collections refuse it instead of owning the object twice.
TEST(CollectionsObList, OneObjectIsNeverOwnedTwice) {
  const Bytes twice = Lay(0x02, 0x00, NewClass("CContItem"), 0x05, 0x00, 0x00, 0x00, 0x02, 0x00);  // object 2 again
  const int alive = CContItem::s_nAlive;
  for (int kind = 0; kind < 2; ++kind) {
    QV_CObList list;
    QV_CObArray array;
    CObject& target = kind == 0 ? static_cast<CObject&>(list) : static_cast<CObject&>(array);
    Loaded(twice, [&](CArchive& ar) {
      try {
        target.Serialize(ar);
        ADD_FAILURE() << "no exception";
      } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
        e->Delete();
      }
    });
  }
  EXPECT_EQ(CContItem::s_nAlive, alive);  // the one object was deleted once, by its one owner
}

// A damaged stream whose list holds, as an element, a list that is still being read (itself
// or its parent): the owning read refuses the reference, and every object read is deleted once.
TEST(CollectionsObList, AListNeverOwnsAListStillBeingRead) {
  const Bytes item = Lay(NewClass("CContItem"), 0x05, 0x00, 0x00, 0x00);
  const Bytes cases[] = {
      Lay(NewClass("QV_CObList", 0), 0x02, 0x00, item, 0x02, 0x00),  // list 2 holds itself
      Lay(NewClass("QV_CObList", 0), 0x01, 0x00, 0x01, 0x80, 0x02, 0x00, item,
          0x02, 0x00),  // list 2 holds list 3, which holds its parent
  };
  const int alive = CContItem::s_nAlive;
  for (const Bytes& bytes : cases) {
    EXPECT_EQ(ArchiveCause([&] {
                Loaded(bytes, [](CArchive& ar) {
                  CObject* pList = nullptr;
                  ar >> pList;
                  delete pList;
                });
              }),
              CArchiveException::badIndex);
  }
  EXPECT_EQ(CContItem::s_nAlive, alive);
}
