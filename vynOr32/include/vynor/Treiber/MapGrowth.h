// The framework's maps keep the bucket count they were made with; the driver binding's maps of
// variables grow to any size, so they take a larger table once they hold twice as many entries
// as buckets. The walk order changes with the table, as after any insertion.
#pragma once

#include <type_traits>
#include <utility>
#include <vector>

#include "platform/framework.h"

template <class MAP>
void GrowHashTable(MAP& map) {
  const UINT nSize = map.GetHashTableSize();
  if (static_cast<ULONGLONG>(map.GetCount()) <= 2ull * nSize) return;
  using Key = decltype(map.PGetFirstAssoc()->key);
  using Value = decltype(map.PGetFirstAssoc()->value);
  std::vector<std::pair<std::remove_cv_t<Key>, std::remove_cv_t<Value>>> entries;
  entries.reserve(static_cast<std::size_t>(map.GetCount()));
  for (auto* pPair = map.PGetFirstAssoc(); pPair != nullptr; pPair = map.PGetNextAssoc(pPair))
    entries.emplace_back(pPair->key, pPair->value);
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
