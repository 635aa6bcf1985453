// The maps of the driver binding: walking them, and letting the maps of variables grow. The
// framework's maps keep the bucket count they were made with; the driver binding's maps of
// variables grow to any size, so they take a larger table once they hold twice as many entries
// as buckets. The walk order changes with the table, as after any insertion.
#pragma once

#include <climits>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/framework.h"

template <class MAP>
using MapKey = std::remove_cv_t<decltype(std::declval<const MAP&>().PGetFirstAssoc()->key)>;
template <class MAP>
using MapValue = std::remove_cv_t<decltype(std::declval<const MAP&>().PGetFirstAssoc()->value)>;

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

template <class MAP>
void GrowHashTable(MAP& map) {
  const UINT nSize = map.GetHashTableSize();
  const UINT nGrown = GrownTableSize(static_cast<ULONGLONG>(map.GetCount()), nSize);
  if (nGrown == nSize) return;
  std::vector<std::pair<MapKey<MAP>, MapValue<MAP>>> entries;
  entries.reserve(static_cast<std::size_t>(map.GetCount()));
  ForEachAssoc(map, [&](const MapKey<MAP>& key, const MapValue<MAP>& value) { entries.emplace_back(key, value); });
  map.RemoveAll();
  map.InitHashTable(nGrown);
  for (const auto& [key, value] : entries) map.SetAt(key, value);
}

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
