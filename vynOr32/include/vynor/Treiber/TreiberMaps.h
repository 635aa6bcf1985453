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

template <class MAP>
void GrowHashTable(MAP& map) {
  const UINT nSize = map.GetHashTableSize();
  if (static_cast<ULONGLONG>(map.GetCount()) <= 2ull * nSize) return;
  std::vector<std::pair<MapKey<MAP>, MapValue<MAP>>> entries;
  entries.reserve(static_cast<std::size_t>(map.GetCount()));
  ForEachAssoc(map, [&](const MapKey<MAP>& key, const MapValue<MAP>& value) { entries.emplace_back(key, value); });
  map.RemoveAll();
  map.InitHashTable(nSize * 4 + 1);
  for (const auto& [key, value] : entries) map.SetAt(key, value);
}

// An empty map sized for about that many entries.
template <class MAP>
void SizeHashTable(MAP& map, INT_PTR nEntries) {
  if (map.IsEmpty() && nEntries > 2 * static_cast<INT_PTR>(map.GetHashTableSize()))
    map.InitHashTable(static_cast<UINT>(nEntries / 2) | 1u);
}

// The walk order a map takes when distinct keys enter it one by one, each followed by
// GrowHashTable, from empty with a table of nTableSize buckets: the same buckets and growth, with
// chains of entry numbers in place of the map's associations (8 bytes a 4-byte key instead of an
// association of 24 and its share of a block). For a pass that only needs the map's order.
template <class KEY>
class CGrownWalk {
 public:
  explicit CGrownWalk(UINT nTableSize) : m_heads(nTableSize, kEnd) {}

  void Reserve(std::size_t nKeys) {
    m_keys.reserve(nKeys);
    m_next.reserve(nKeys);
  }
  void Add(KEY key) {
    m_keys.push_back(key);
    m_next.push_back(kEnd);
    Link(static_cast<UINT>(m_keys.size() - 1), m_heads);
    if (m_keys.size() > 2ull * m_heads.size()) Regrow();
  }
  // The size the map's table would have now.
  UINT GetHashTableSize() const { return static_cast<UINT>(m_heads.size()); }
  // fn(key) in the map's walk order: buckets ascending, each from its newest key to its oldest.
  template <class FN>
  void ForEach(FN fn) const {
    for (const UINT nHead : m_heads)
      for (UINT n = nHead; n != kEnd; n = m_next[n]) fn(m_keys[n]);
  }

 private:
  static constexpr UINT kEnd = UINT_MAX;

  void Link(UINT nEntry, std::vector<UINT>& heads) {
    UINT& rHead = heads[HashKey<KEY>(m_keys[nEntry]) % static_cast<UINT>(heads.size())];
    m_next[nEntry] = rHead;
    rHead = nEntry;
  }
  // As GrowHashTable: the keys enter a table four times as large plus one in their walk order.
  void Regrow() {
    std::vector<UINT> heads(static_cast<UINT>(m_heads.size() * 4 + 1), kEnd);
    for (const UINT nHead : m_heads)
      for (UINT n = nHead; n != kEnd;) {
        const UINT nNext = m_next[n];
        Link(n, heads);
        n = nNext;
      }
    m_heads.swap(heads);
  }

  std::vector<KEY> m_keys;
  std::vector<UINT> m_next;
  std::vector<UINT> m_heads;
};
