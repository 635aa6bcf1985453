// The framework's per-variable records by channel number: a map that walks in ascending key
// order, held in arrays instead of a heap node per entry. Channel numbers are a project's
// variable ids, mostly 1 to the variable count: the keys below the size of a dense array,
// which grows when it would be half full at least, index it directly. Other keys come in
// rising order, or nearly so, and go at or near the end of a sorted main array; a key that
// comes far out of order waits in a small sorted side array, which joins the main array once
// it outgrows the root of the main array's size, so that neither an insertion nor a lookup
// moves or walks many entries. A removal leaves a free entry that the next joining closes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/types.h"

// The size that a dense array of nSize entries takes to hold nKey (not below nSize) when a
// reservation announced nRoom entries: at least double, but not beyond the room when the key
// lies in it.
inline size_t DrvDenseTarget(size_t nKey, size_t nSize, size_t nRoom) {
  const size_t nNew = std::max(nKey + 1, 2 * nSize);
  return nKey < nRoom + 1 ? std::min(nNew, nRoom + 1) : nNew;
}

// Whether a dense array of nSize entries pays when nUsed of them would hold a value and the
// other form takes nRatio times an entry's bytes per value: a small array always does.
inline bool DrvDensePays(size_t nSize, size_t nUsed, size_t nRatio) { return nSize <= 1024 || nRatio * nUsed >= nSize; }

// P is a pointer or a std::unique_ptr; the map never holds a null value.
template <class P>
class CDrvFlatMap {
  static constexpr bool kOwning = !std::is_pointer_v<P>;

 public:
  using Raw = std::conditional_t<kOwning, typename std::pointer_traits<P>::element_type*, P>;

  // The key's value, null when there is none.
  Raw Find(DWORD dwKey) const {
    if (dwKey < m_Dense.size()) return RawOf(m_Dense[dwKey]);
    if (const Entry* pEntry = Search(m_Main, dwKey)) return RawOf(pEntry->value);
    if (const Entry* pEntry = Search(m_Side, dwKey)) return RawOf(pEntry->value);
    return nullptr;
  }

  // Stores the value (not null) under the key, in place of the one held before.
  void Set(DWORD dwKey, P value) {
    if (dwKey >= m_Dense.size()) GrowDense(dwKey);
    if (dwKey < m_Dense.size()) {
      if (m_Dense[dwKey] == nullptr) ++m_nDense;
      m_Dense[dwKey] = std::move(value);
      return;
    }
    // Room for the list that a reservation announced, when its keys are not dense.
    if (m_Main.capacity() == 0 && m_Dense.empty()) m_Main.reserve(m_nRoom);
    if (m_Main.empty() || m_Main.back().dwKey < dwKey) {
      // Beyond every key of the main array, and so of the side array's too.
      m_Main.push_back(Entry{dwKey, std::move(value)});
      return;
    }
    auto place = LowerBound(m_Main, dwKey);
    if (place != m_Main.end() && place->dwKey == dwKey) {
      if (place->value == nullptr) --m_nFree;
      place->value = std::move(value);
      return;
    }
    auto it = LowerBound(m_Side, dwKey);
    if (it != m_Side.end() && it->dwKey == dwKey) {
      it->value = std::move(value);
      return;
    }
    // A key a few places before the end, as lists that come in short falling runs have them,
    // goes into the main array straight away.
    if (m_Main.end() - place <= kNearEnd) {
      m_Main.insert(place, Entry{dwKey, std::move(value)});
      return;
    }
    m_Side.insert(it, Entry{dwKey, std::move(value)});
    if (m_Side.size() > kSideMin && m_Side.size() * m_Side.size() > m_Main.size()) Join();
  }

  // True when the key had a value (an owned one is deleted).
  bool Erase(DWORD dwKey) {
    return EraseIf(dwKey, [](Raw) { return true; });
  }
  // Calls leaves(value) for the key's value, which goes when it answers true; false when the
  // key has none.
  template <class LEAVES>
  bool EraseIf(DWORD dwKey, LEAVES leaves) {
    if (dwKey < m_Dense.size()) {
      P& slot = m_Dense[dwKey];
      if (slot == nullptr) return false;
      if (leaves(RawOf(slot))) {
        slot = nullptr;
        --m_nDense;
      }
      return true;
    }
    if (Entry* pEntry = Search(m_Main, dwKey)) {
      if (pEntry->value == nullptr) return false;
      if (!leaves(RawOf(pEntry->value))) return true;
      pEntry->value = nullptr;
      if (2 * ++m_nFree > m_Main.size()) Join();
      return true;
    }
    auto it = LowerBound(m_Side, dwKey);
    if (it == m_Side.end() || it->dwKey != dwKey) return false;
    if (leaves(RawOf(it->value))) m_Side.erase(it);
    return true;
  }

  // Calls f(key, value) for every entry in ascending key order; f must not change the map.
  template <class F>
  void ForEach(F f) {
    if (!m_Side.empty()) Join();
    for (size_t nKey = 0; nKey < m_Dense.size(); ++nKey)
      if (m_Dense[nKey] != nullptr) f(static_cast<DWORD>(nKey), RawOf(m_Dense[nKey]));
    for (const Entry& entry : m_Main)
      if (entry.value != nullptr) f(entry.dwKey, RawOf(entry.value));
  }

  size_t GetCount() const { return m_nDense + SortedCount(); }
  bool IsEmpty() const { return GetCount() == 0; }
  // Room for nCount entries in rising order without growing, taken when the first key comes:
  // in the dense array when the key lies below nCount, else in the main array.
  void Reserve(size_t nCount) { m_nRoom = nCount; }
  void Clear() {
    m_Dense.clear();
    m_nDense = 0;
    m_Main.clear();
    m_Side.clear();
    m_nFree = 0;
  }

 private:
  struct Entry {
    DWORD dwKey;
    P value;  // null: a free entry (main array only)
  };
  static constexpr size_t kSideMin = 32;
  static constexpr ptrdiff_t kNearEnd = 64;

  static Raw RawOf(const P& value) {
    if constexpr (kOwning)
      return value.get();
    else
      return value;
  }
  template <class V>
  static auto LowerBound(V& entries, DWORD dwKey) {
    return std::lower_bound(entries.begin(), entries.end(), dwKey,
                            [](const Entry& entry, DWORD dwValue) { return entry.dwKey < dwValue; });
  }
  // The key's entry (a free one too), or null.
  template <class V>
  static auto Search(V& entries, DWORD dwKey) -> decltype(&*entries.begin()) {
    // The key of a new variable lies beyond all others mostly.
    if (entries.empty() || entries.back().dwKey < dwKey) return nullptr;
    auto it = LowerBound(entries, dwKey);
    return it != entries.end() && it->dwKey == dwKey ? &*it : nullptr;
  }
  size_t SortedCount() const { return m_Main.size() - m_nFree + m_Side.size(); }
  // Makes the dense array reach dwKey when it would be half full at least (an entry of the
  // sorted arrays takes twice a dense one's bytes). The keys it then covers leave the sorted
  // arrays, where they lie at the front.
  void GrowDense(DWORD dwKey) {
    const size_t nSize = DrvDenseTarget(dwKey, m_Dense.size(), m_nRoom);
    if (!DrvDensePays(nSize, GetCount() + 1, 2)) return;
    const size_t nUsed = m_nDense + 1 + static_cast<size_t>(LowerBound(m_Main, static_cast<DWORD>(nSize)) - m_Main.begin()) +
                         static_cast<size_t>(LowerBound(m_Side, static_cast<DWORD>(nSize)) - m_Side.begin());
    if (!DrvDensePays(nSize, nUsed, 2)) return;
    m_Dense.reserve(nSize);
    m_Dense.resize(nSize);
    MoveToDense(m_Main);
    MoveToDense(m_Side);
  }
  void MoveToDense(std::vector<Entry>& entries) {
    auto end = entries.begin();
    for (; end != entries.end() && end->dwKey < m_Dense.size(); ++end) {
      if (end->value == nullptr) {
        --m_nFree;
        continue;
      }
      m_Dense[end->dwKey] = std::move(end->value);
      ++m_nDense;
    }
    entries.erase(entries.begin(), end);
  }
  // Merges the side array into the main one and drops the free entries.
  void Join() {
    std::vector<Entry> joined;
    // The room reserved for what is still to come stays.
    joined.reserve(std::max(SortedCount(), m_Main.capacity()));
    auto side = m_Side.begin();
    for (Entry& entry : m_Main) {
      for (; side != m_Side.end() && side->dwKey < entry.dwKey; ++side) joined.push_back(std::move(*side));
      if (entry.value != nullptr) joined.push_back(std::move(entry));
    }
    for (; side != m_Side.end(); ++side) joined.push_back(std::move(*side));
    m_Main.swap(joined);
    m_Side.clear();
    m_nFree = 0;
  }

  std::vector<P> m_Dense;     // the value of each key below its size, null where none
  size_t m_nDense = 0;        // values in the dense array
  size_t m_nRoom = 0;         // the room a reservation asked for
  std::vector<Entry> m_Main;  // ascending keys, none below the dense array's size
  std::vector<Entry> m_Side;  // ascending keys, none of them in the main array
  size_t m_nFree = 0;         // free entries of the main array
};
