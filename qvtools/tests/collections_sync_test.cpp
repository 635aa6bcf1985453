/*
 * Checks the locked maps: the bytes they store, how they load again, and that work from several
 * threads loses neither an entry nor an update. Expected archives are written out byte by byte
 * with Lay, so a change of the stored form shows as a mismatch. The threaded tests start their
 * writers through RunThreads, which joins them before it returns, and give them disjoint keys so
 * that the final counts are exact. A lookup followed by a write of the same entry is one step only
 * while a CSingleLock on the map spans both.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ContainerItems.h"
#include "qvtools/QV_Map.h"
#include "qvtools/QV_MapSync.h"

namespace {

TEST(CollectionsSyncMap, StoredFormIsTheSchemaThenTheFrameworkMap) {
  QV_CMapStringToDWordSync texts;
  QV_CMapDWordToStringSync numbers;
  const Bytes kEmpty = Lay(0x01, 0x00, 0x00, 0x00, 0x00, 0x00);
  EXPECT_EQ(Stored([&](CArchive& ar) { texts.Serialize(ar); }), kEmpty);
  EXPECT_EQ(Stored([&](CArchive& ar) { numbers.Serialize(ar); }), kEmpty);

  texts.SetAt(u"B", 0x01020304);  // hash 66: bucket 15
  texts.SetAt(u"A", 5);           // hash 65: bucket 14, walked first
  // After the schema dword 1 and the count word 2, keys and values alternate: FF FE FF 01 'A' 00
  // is a Unicode string of length 1, then 5 follows as a little-endian dword.
  const Bytes textBytes = Lay(0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'A', 0x00, 0x05, 0x00, 0x00,
                              0x00, 0xFF, 0xFE, 0xFF, 0x01, 'B', 0x00, 0x04, 0x03, 0x02, 0x01);
  EXPECT_EQ(Stored([&](CArchive& ar) { texts.Serialize(ar); }), textBytes);
  numbers.SetAt(0x20, u"x");
  const Bytes numberBytes =
      Lay(0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 'x', 0x00);
  EXPECT_EQ(Stored([&](CArchive& ar) { numbers.Serialize(ar); }), numberBytes);

  // Any schema word is read past; loading adds to what the map holds, an equal key takes the new value.
  QV_CMapStringToDWordSync loaded;
  // "A" goes from 99 to the 5 of the stream, "C" is not in the stream and stays, "B" is new: hence
  // the count of 3 below.
  loaded.SetAt(u"A", 99);
  loaded.SetAt(u"C", 7);
  Bytes otherSchema = textBytes;
  otherSchema[0] = 0x07;
  Loaded(otherSchema, [&](CArchive& ar) { loaded.Serialize(ar); });
  DWORD value = 0;
  EXPECT_EQ(loaded.GetCount(), 3);
  EXPECT_TRUE(loaded.Lookup(u"A", value));
  EXPECT_EQ(value, 5u);
  EXPECT_TRUE(loaded.Lookup(u"C", value));
  EXPECT_TRUE(loaded.RemoveKey(u"C"));
  EXPECT_FALSE(loaded.RemoveKey(u"C"));

  QV_CMapDWordToStringSync loadedNumbers;
  Loaded(numberBytes, [&](CArchive& ar) { loadedNumbers.Serialize(ar); });
  CString text;
  EXPECT_TRUE(loadedNumbers.Lookup(0x20, text));
  EXPECT_EQ(text, CString(u"x"));
  EXPECT_FALSE(loadedNumbers.IsEmpty());
}

TEST(CollectionsSyncMap, ClassRecordsAreVersionable) {
  QV_CMapDWordToStringSync map;
  const Bytes bytes = Stored([&](CArchive& ar) { ar << &map; });
  EXPECT_EQ(bytes, Lay(NewClass("QV_CMapDWordToStringSync", 1), 0x01, 0x00, 0x00, 0x00, 0x00, 0x00));
  // The class writes schema 1 but must also accept a record with schema 2; a class that is not
  // versionable would fail here with badSchema.
  Bytes schema2 = Lay(NewClass("QV_CMapDWordToStringSync", 2), 0x01, 0x00, 0x00, 0x00, 0x00, 0x00);
  QV_CMapDWordToStringSync* pMap = nullptr;
  Loaded(schema2, [&](CArchive& ar) { ar >> pMap; });
  ASSERT_NE(pMap, nullptr);
  delete pMap;
  QV_CMapStringToDWordSync* pTexts = nullptr;
  Loaded(Lay(NewClass("QV_CMapStringToDWordSync", 1), 0x01, 0x00, 0x00, 0x00, 0x00, 0x00),
         [&](CArchive& ar) { ar >> pTexts; });
  ASSERT_NE(pTexts, nullptr);
  delete pTexts;
}

// Writers add keys of their own while every thread also increments one shared counter with
// a lookup and a write under the map's lock; nothing may be lost.
constexpr int kThreads = 4;
constexpr int kRounds = 400;

// Calls body once per thread with the thread's number, 0 to 3. It returns after the last join, so
// a body may capture the caller's locals by reference.
template <class Body>
void RunThreads(Body body) {
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(body, t);
  for (auto& thread : threads) thread.join();
}

TEST(CollectionsSyncMap, OperationsCombinedUnderTheLockLoseNothing) {
  QV_CMapStringToDWordSync texts;
  QV_CMapDWordToStringSync numbers;
  texts.SetAt(u"counter", 0);
  RunThreads([&](int t) {
    for (int i = 0; i < kRounds; ++i) {
      // Thread t has the keys t * 400 + 1 to t * 400 + 400: thread 0 writes 1 to 400, thread 3
      // writes 1201 to 1600.
      const DWORD key = static_cast<DWORD>(t * kRounds + i + 1);
      CString name;
      name.Format(u"k%u", key);
      texts.SetAt(name, key);
      numbers.SetAt(key, name);
      // Without this lock two threads could both read 7 and both write 8, and one increment would
      // be lost.
      CSingleLock lock(texts, TRUE);
      DWORD count = 0;
      texts.Lookup(u"counter", count);
      texts.SetAt(u"counter", count + 1);
    }
  });
  DWORD count = 0;
  EXPECT_TRUE(texts.Lookup(u"counter", count));
  EXPECT_EQ(count, static_cast<DWORD>(kThreads * kRounds));
  // The 1600 keys of the threads and the one entry "counter".
  EXPECT_EQ(texts.GetCount(), kThreads * kRounds + 1);
  EXPECT_EQ(numbers.GetCount(), kThreads * kRounds);
  CString name;
  EXPECT_TRUE(numbers.Lookup(kThreads * kRounds, name));
  EXPECT_EQ(name, CString(u"k1600"));
}

TEST(CollectionsSyncMap, SyncMapWalksUnderItsLockWhileOthersWrite) {
  using SyncMap = QV_CSyncMap<DWORD, DWORD, CContItem*, CContItem*, CContItem>;
  const int nBase = CContItem::s_nAlive;
  {
    SyncMap map(true, 10, RUNTIME_CLASS(CContItem));
    map.SetAt(0, new CContItem(0));
    std::atomic<int> done{0};
    std::thread walker([&] {
      // At least one walk takes place even if the writers finish first. The lock is released after
      // each walk so that the writers can get in between.
      do {
        CSingleLock lock(map, TRUE);
        INT_PTR n = 0;
        for (POSITION pos = map.GetStartPosition(); pos != nullptr; ++n) {
          DWORD key;
          CContItem* pItem;
          map.GetNextAssoc(pos, key, pItem);
        }
        EXPECT_EQ(n, map.GetCount());
      } while (done.load() < kThreads);
    });
    RunThreads([&](int t) {
      for (int i = 0; i < kRounds; ++i) {
        map.SetAt(static_cast<DWORD>(t * kRounds + i + 1), new CContItem(1));
        CSingleLock lock(map, TRUE);
        CContItem* pCounter = nullptr;
        map.Lookup(0, pCounter);
        // Replacing an entry does not delete the old item, so the thread does it by hand. The lock
        // must still be held then, or another thread could have fetched the same pointer.
        map.SetAt(0, new CContItem(pCounter->m_dwValue + 1));
        delete pCounter;
      }
      ++done;
    });
    // Joined before the first ASSERT: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the program.
    walker.join();
    CContItem* pCounter = nullptr;
    ASSERT_TRUE(map.Lookup(0, pCounter));
    EXPECT_EQ(pCounter->m_dwValue, static_cast<DWORD>(kThreads * kRounds));
    EXPECT_EQ(map.GetCount(), kThreads * kRounds + 1);
    const Bytes bytes = Stored([&](CArchive& ar) { map.Serialize(ar); });
    // Built as borrowing, but the load takes the owner flag from the stream, so this map deletes
    // its own copies and the live count returns to nBase.
    SyncMap loaded(false);
    Loaded(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.GetCount(), map.GetCount());
  }
  EXPECT_EQ(CContItem::s_nAlive, nBase);
}

}  // namespace
