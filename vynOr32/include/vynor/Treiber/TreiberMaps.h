// The maps of the driver binding: walking them, and letting the maps of variables grow. The
// framework's maps keep the bucket count they were made with; the driver binding's maps of
// variables grow to any size, so they take a larger table once they hold twice as many entries
// as buckets. The walk order changes with the table, as after any insertion.
#pragma once

#include <bit>
#include <climits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/framework.h"

template <class MAP>
using MapKey = typename MAP::BASE_KEY;
template <class MAP>
using MapValue = typename MAP::BASE_VALUE;

// Calls fn(key, value) for every entry; the walk moves on before fn, so fn may remove the entry
// it is given.
template <class MAP, class FN>
void ForEachAssoc(const MAP& map, FN fn) {
  for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
    MapKey<MAP> key{};
    MapValue<MAP> value{};
    map.GetNextAssoc(pos, key, value);
    fn(key, value);
  }
}

// Appends every value of the map to the array.
template <class MAP, class ARRAY>
void AppendValues(const MAP& map, ARRAY& array) {
  ForEachAssoc(map, [&](const MapKey<MAP>&, const MapValue<MAP>& value) { array.Add(value); });
}

// The value at the position, moving the position on; null at the end.
template <class MAP>
MapValue<MAP> NextAssoc(const MAP& map, POSITION& pos) {
  if (pos == nullptr) return nullptr;
  MapKey<MAP> key{};
  MapValue<MAP> value{};
  map.GetNextAssoc(pos, key, value);
  return value;
}

// The bucket count a map of nCount entries in nSize buckets grows to: four times as many plus
// one once it holds more than twice as many entries as buckets, else nSize.
inline UINT GrownTableSize(ULONGLONG nCount, UINT nSize) { return nCount <= 2ull * nSize ? nSize : nSize * 4 + 1; }

// A map that can take a new table in place (CIdMap, also as a base class) does so; any other is
// emptied, given the table and filled again in its walk order, which gives the same order.
template <class MAP>
void GrowHashTable(MAP& map) {
  const UINT nSize = map.GetHashTableSize();
  const UINT nGrown = GrownTableSize(static_cast<ULONGLONG>(map.GetCount()), nSize);
  if (nGrown == nSize) return;
  if constexpr (requires { map.Rebucket(nGrown); }) {
    map.Rebucket(nGrown);
  } else {
    std::vector<std::pair<MapKey<MAP>, MapValue<MAP>>> entries;
    entries.reserve(static_cast<std::size_t>(map.GetCount()));
    ForEachAssoc(map, [&](const MapKey<MAP>& key, const MapValue<MAP>& value) { entries.emplace_back(key, value); });
    map.RemoveAll();
    map.InitHashTable(nGrown);
    for (const auto& [key, value] : entries) map.SetAt(key, value);
  }
}

// A map of 32-bit ids that holds and walks its entries as CMap<DWORD, DWORD, VALUE, VALUE> of the
// same table size given the same calls: an entry lies in bucket HashKey(id) % table size, the
// walk goes through the buckets in ascending order and within a bucket from the newest entry to
// the oldest. Smaller: an entry is 16 bytes for a pointer value (the framework's association 24,
// in blocks of 10 with a heap header each), linked by 4-byte entry numbers, and the table holds
// 4-byte numbers. The entries lie in chunks of 16, 32, ... 1024, then 1024 each, so a small map
// stays small and a large one is not copied as it grows. Positions are entry numbers + 1.
template <class VALUE>
class CIdMap {
 public:
  typedef DWORD BASE_KEY;
  typedef VALUE BASE_VALUE;

  CIdMap() = default;
  CIdMap(const CIdMap&) = delete;
  CIdMap& operator=(const CIdMap&) = delete;

  INT_PTR GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nTableSize; }
  // As the framework map's: sets the bucket count of an empty map (the table now or at the
  // first entry); a map with entries, or a size of 0, keeps its table.
  void InitHashTable(UINT nSize, BOOL bAllocNow = TRUE) {
    if (m_nCount != 0 || nSize == 0) return;
    std::vector<UINT>().swap(m_table);
    m_nTableSize = nSize;
    if (bAllocNow) m_table.assign(nSize, kEnd);
  }

  BOOL Lookup(DWORD dwKey, VALUE& rValue) const {
    const UINT n = Find(dwKey);
    if (n == kEnd) return FALSE;
    rValue = At(n).value;
    return TRUE;
  }
  // A new id becomes the first of its bucket; a known one keeps its place.
  void SetAt(DWORD dwKey, VALUE value) {
    if (const UINT n = Find(dwKey); n != kEnd) {
      At(n).value = value;
      return;
    }
    if (m_table.empty()) m_table.assign(m_nTableSize, kEnd);
    const UINT n = NewEntry();
    Entry& rEntry = At(n);
    rEntry.value = value;
    rEntry.dwKey = dwKey;
    UINT& rHead = m_table[Bucket(dwKey)];
    rEntry.nNext = rHead;
    rHead = n;
    ++m_nCount;
  }
  BOOL RemoveKey(DWORD dwKey) {
    if (m_table.empty()) return FALSE;
    for (UINT* pLink = &m_table[Bucket(dwKey)]; *pLink != kEnd; pLink = &At(*pLink).nNext) {
      const UINT n = *pLink;
      if (At(n).dwKey != dwKey) continue;
      *pLink = At(n).nNext;
      At(n).nNext = m_nFree;
      m_nFree = n;
      if (--m_nCount == 0) RemoveAll();
      return TRUE;
    }
    return FALSE;
  }
  // Frees the table and the entries; the table size stays.
  void RemoveAll() noexcept {
    std::vector<UINT>().swap(m_table);
    std::vector<std::unique_ptr<Entry[]>>().swap(m_chunks);
    m_nCount = 0;
    m_nUsed = 0;
    m_nChunkEnd = 0;
    m_nFree = kEnd;
  }

  // Null for an empty map.
  POSITION GetStartPosition() const { return Position(FirstFrom(0)); }
  // The entry at rPos; rPos moves to the next one, null after the last.
  void GetNextAssoc(POSITION& rPos, DWORD& rKey, VALUE& rValue) const {
    const UINT n = static_cast<UINT>(reinterpret_cast<UINT_PTR>(rPos) - 1);
    const Entry& rEntry = At(n);
    rPos = Position(rEntry.nNext != kEnd ? rEntry.nNext : FirstFrom(Bucket(rEntry.dwKey) + 1));
    rKey = rEntry.dwKey;
    rValue = rEntry.value;
  }

  // The table takes nSize buckets (not 0), the entries entering it in walk order: the order of
  // the framework map emptied, given that table and filled again in its walk order.
  void Rebucket(UINT nSize) {
    std::vector<UINT> table(nSize, kEnd);
    for (UINT nBucket = 0; nBucket < static_cast<UINT>(m_table.size()); ++nBucket)
      for (UINT n = m_table[nBucket]; n != kEnd;) {
        Entry& rEntry = At(n);
        const UINT nNext = rEntry.nNext;
        UINT& rHead = table[HashKey<DWORD>(rEntry.dwKey) % nSize];
        rEntry.nNext = rHead;
        rHead = n;
        n = nNext;
      }
    m_nTableSize = nSize;
    m_table.swap(table);
  }

 private:
  static constexpr UINT kEnd = UINT_MAX;
  // Chunks 0 .. kSmallChunks - 1 double from kFirstChunk entries; the later ones hold
  // kFirstChunk << kSmallChunks - 1 each.
  static constexpr UINT kFirstShift = 4;
  static constexpr UINT kSmallChunks = 7;
  static constexpr UINT kLastShift = kFirstShift + kSmallChunks - 1;
  static constexpr UINT kInSmallChunks = ((1u << kSmallChunks) - 1) << kFirstShift;

  struct Entry {
    VALUE value;
    DWORD dwKey;
    UINT nNext;  // the next entry of the bucket, or of the free list
  };

  static UINT ChunkSize(std::size_t nChunk) {
    return 1u << (nChunk < kSmallChunks ? kFirstShift + nChunk : kLastShift);
  }
  const Entry& At(UINT n) const {
    if (n < kInSmallChunks) {
      const UINT nChunk = static_cast<UINT>(std::bit_width((n >> kFirstShift) + 1)) - 1;
      return m_chunks[nChunk][n - (((1u << nChunk) - 1) << kFirstShift)];
    }
    const UINT nBeyond = n - kInSmallChunks;
    return m_chunks[kSmallChunks + (nBeyond >> kLastShift)][nBeyond & ((1u << kLastShift) - 1)];
  }
  Entry& At(UINT n) { return const_cast<Entry&>(std::as_const(*this).At(n)); }
  UINT Bucket(DWORD dwKey) const { return HashKey<DWORD>(dwKey) % m_nTableSize; }
  UINT Find(DWORD dwKey) const {
    if (m_table.empty()) return kEnd;
    UINT n = m_table[Bucket(dwKey)];
    while (n != kEnd && At(n).dwKey != dwKey) n = At(n).nNext;
    return n;
  }
  // The first entry of a bucket from nBucket on, or kEnd.
  UINT FirstFrom(UINT nBucket) const {
    for (; nBucket < static_cast<UINT>(m_table.size()); ++nBucket)
      if (m_table[nBucket] != kEnd) return m_table[nBucket];
    return kEnd;
  }
  static POSITION Position(UINT n) {
    return n == kEnd ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(n) + 1);
  }
  UINT NewEntry() {
    if (m_nFree != kEnd) {
      const UINT n = m_nFree;
      m_nFree = At(n).nNext;
      return n;
    }
    if (m_nUsed == m_nChunkEnd) {
      m_chunks.push_back(std::make_unique_for_overwrite<Entry[]>(ChunkSize(m_chunks.size())));
      m_nChunkEnd += ChunkSize(m_chunks.size() - 1);
    }
    return m_nUsed++;
  }

  std::vector<UINT> m_table;  // empty until the first entry or InitHashTable's allocation
  std::vector<std::unique_ptr<Entry[]>> m_chunks;
  UINT m_nTableSize = 17;
  INT_PTR m_nCount = 0;
  UINT m_nUsed = 0;      // entries handed out from the chunks
  UINT m_nChunkEnd = 0;  // entries the chunks hold
  UINT m_nFree = kEnd;   // the first removed entry, for reuse
};

// An empty map sized for about that many entries.
template <class MAP>
void SizeHashTable(MAP& map, INT_PTR nEntries) {
  if (map.IsEmpty() && nEntries > 2 * static_cast<INT_PTR>(map.GetHashTableSize()))
    map.InitHashTable(static_cast<UINT>(nEntries / 2) | 1u);
}

// Puts distinct keys into the walk order of a map they entered one by one in the given order,
// each followed by GrowHashTable, from empty with a table of nTableSize buckets; returns the
// table size that map reaches. The same buckets and growth as the map's, with chains of 4-byte
// entry numbers in place of its associations (24 bytes each, in blocks), and the chains turned
// into each key's place in the walk before the keys move there. For a pass that only needs the
// map's order.
template <class KEY>
UINT SortAsGrownMap(KEY* pKeys, std::size_t nKeys, UINT nTableSize) {
  constexpr UINT kEnd = UINT_MAX;
  std::vector<UINT> next(nKeys, kEnd);
  std::vector<UINT> heads(nTableSize, kEnd);
  const auto link = [&](UINT nEntry, std::vector<UINT>& table) {
    UINT& rHead = table[HashKey<KEY>(pKeys[nEntry]) % static_cast<UINT>(table.size())];
    next[nEntry] = rHead;
    rHead = nEntry;
  };
  // fn(entry) in the walk order of the chains; fn may change the entry's link.
  const auto walk = [&](const std::vector<UINT>& table, auto fn) {
    for (const UINT nHead : table)
      for (UINT n = nHead; n != kEnd;) {
        const UINT nNext = next[n];
        fn(n);
        n = nNext;
      }
  };
  for (std::size_t n = 0; n < nKeys; ++n) {
    link(static_cast<UINT>(n), heads);
    const UINT nGrown = GrownTableSize(n + 1, static_cast<UINT>(heads.size()));
    if (nGrown == heads.size()) continue;
    // As GrowHashTable: the keys enter the grown table in their walk order.
    std::vector<UINT> grown(nGrown, kEnd);
    walk(heads, [&](UINT nEntry) { link(nEntry, grown); });
    heads.swap(grown);
  }
  const UINT nReached = static_cast<UINT>(heads.size());
  UINT nPlace = 0;
  walk(heads, [&](UINT nEntry) { next[nEntry] = nPlace++; });
  std::vector<UINT>().swap(heads);
  for (UINT n = 0; n < nKeys; ++n)
    while (next[n] != n) {
      const UINT nTo = next[n];
      std::swap(pKeys[n], pKeys[nTo]);
      std::swap(next[n], next[nTo]);
    }
  return nReached;
}
