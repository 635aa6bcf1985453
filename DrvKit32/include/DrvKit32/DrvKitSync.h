// The driver framework's locked collections: a pointer map and an object list, each with a
// critical section that its users take around every compound use. The map also keeps a key
// index (its keys as 4-byte words in ascending unsigned order) that SortKeys rebuilds after a
// change, for the walks that go by key order. The request tree holds a map per node, most of
// them small: the key index and the lookup index are made when first needed.
#pragma once

#include <atomic>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/framework.h"

class CMapPtrToPtrSync : public CMapPtrToPtr {
  DECLARE_SERIAL(CMapPtrToPtrSync)

 public:
  CMapPtrToPtrSync() : CMapPtrToPtr(10) {}
  // Associations come nBlockSize at a time: a map that stays small takes a small block.
  explicit CMapPtrToPtrSync(INT_PTR nBlockSize) : CMapPtrToPtr(nBlockSize) {}
  ~CMapPtrToPtrSync() override = default;

  // Stores the value under the key (replacing one held) and marks the map changed; locks.
  void SetAt(void* key, void* newValue);
  BOOL IsChanged() const { return m_bChanged; }
  BOOL Lock(DWORD dwTimeout = INFINITE) { return m_cs.Lock(dwTimeout); }
  BOOL Unlock() { return m_cs.Unlock(); }
  CCriticalSection& Section() { return m_cs; }

  // Rebuilds the key index when the map changed since the last rebuild; locks.
  void SortKeys();
  // The start of the key index, or -1 when it holds no key; locks.
  LONG FirstKeyPosition();
  // The key at the position; the position moves to the next key, -1 after the last; locks.
  void ReadKeyAt(LONG& lPosition, DWORD& dwKey);

  // The entries as they are now, taken under the lock: walks go over such a copy, so that an
  // insertion by another thread never meets a walk.
  std::vector<std::pair<void*, void*>> Snapshot();
  // The entry that a walk meets first (a snapshot's front) without copying the others; a pair
  // of nulls for an empty map; locks.
  std::pair<void*, void*> First();
  // Lookup under the lock. A big map is looked up through an index beside its table: the
  // table keeps its size, and so the order in which walks meet the entries.
  void* Find(void* key);
  // Find and SetAt for a caller that holds Section() already.
  void* FindHeld(void* key);
  void SetAtHeld(void* key, void* newValue);
  // Removal under the lock, the index kept with the table.
  BOOL RemoveKey(void* key);
  void RemoveAll();

  // The entry count as a compact count, then per entry key and value as 32-bit words. The
  // stored maps hold numbers (types, station keys); loading inserts what it reads.
  void Serialize(CArchive& ar) override;

 private:
  // Maps from this many entries on keep the index.
  static constexpr INT_PTR kIndexFrom = 64;
  struct Indexes {
    CMemFile keys{1024};
  };
  Indexes& MadeIndexes();
  bool HasLookupIndex() const { return m_pLookup != nullptr; }

  CCriticalSection m_cs;
  // Set under the lock; SortKeys looks at it before taking the lock.
  std::atomic<BOOL> m_bChanged{FALSE};
  std::unique_ptr<Indexes> m_pIndexes;
  // Every entry once the map grew big, else null; changed under the lock. Apart from the key
  // index: lookups without the lock read it while the hardware thread makes the key index
  // under the lock.
  std::unique_ptr<std::unordered_map<void*, void*>> m_pLookup;
};

// The map's slot for the key, made when missing. Keys that come in rising order, as the
// advises of a project do, go in at the end without a search.
template <class MAP>
typename MAP::mapped_type& MapSlot(MAP& map, const typename MAP::key_type& key) {
  if (map.empty() || map.rbegin()->first < key) return map.emplace_hint(map.end(), key, typename MAP::mapped_type{})->second;
  return map[key];
}

class CObListSync : public CObList {
  DECLARE_SERIAL(CObListSync)

 public:
  CObListSync() : CObList(10) {}
  ~CObListSync() override = default;

  BOOL Lock(DWORD dwTimeout = INFINITE) { return m_cs.Lock(dwTimeout); }
  BOOL Unlock() { return m_cs.Unlock(); }
  CCriticalSection& Section() { return m_cs; }
  // Whether the list is empty, under the lock (another thread may be adding).
  BOOL IsEmpty() {
    CSingleLock lock(&m_cs, TRUE);
    return CObList::IsEmpty();
  }
  // Takes every item that the test accepts off the list, under the lock, in list order.
  template <class TEST>
  std::vector<CObject*> TakeIf(TEST test) {
    CSingleLock lock(&m_cs, TRUE);
    std::vector<CObject*> taken;
    POSITION pos = GetHeadPosition();
    while (pos) {
      const POSITION current = pos;
      CObject* pItem = GetNext(pos);
      if (!test(pItem)) continue;
      RemoveAt(current);
      taken.push_back(pItem);
    }
    return taken;
  }
  // The list's own record, under the lock.
  void Serialize(CArchive& ar) override;

 private:
  CCriticalSection m_cs;
};
