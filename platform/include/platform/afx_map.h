// The framework's hash maps: the CMap template and the named maps. Their walk order is the
// framework's and depends only on the keys and the order of insertion: an association lives
// in bucket HashKey(key) % table size (17 unless InitHashTable changed it on an empty map);
// the walk goes through the buckets in ascending order, and within a bucket from the newest
// association to the oldest. Replacing a value or removing other keys keeps the order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <new>

#include "platform/afx_coll.h"

namespace vyn {

// What every map does; the maps with a stored form add Serialize.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class MapBase : public CObject {
 public:
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  // A key with its value, as PLookup and the PGet functions hand it out.
  struct CPair {
    const KEY key;
    VALUE value;

   protected:
    explicit CPair(ARG_KEY keyval) : key(keyval), value() {}
  };

  // Associations are taken from the heap in blocks, the first of nBlockSize (see NodePool).
  explicit MapBase(INT_PTR nBlockSize = 10) : m_pool(sizeof(CAssoc), nBlockSize, alignof(CAssoc)) {}
  ~MapBase() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
  const CPair* PLookup(ARG_KEY key) const { return Find(key); }
  CPair* PLookup(ARG_KEY key) { return Find(key); }
  // The value under the key; a new key gets a default value (numbers 0).
  VALUE& operator[](ARG_KEY key);
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key);
  // Frees the bucket table and the associations; the table size stays.
  void RemoveAll() noexcept;

  // Null for an empty map, else BEFORE_START_POSITION.
  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  // The association at rNextPosition; rNextPosition moves to the next one, null after the last.
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;
  const CPair* PGetFirstAssoc() const { return First(); }
  CPair* PGetFirstAssoc() { return First(); }
  const CPair* PGetNextAssoc(const CPair* pPair) const { return Next(Assoc(pPair)); }
  CPair* PGetNextAssoc(const CPair* pPair) { return Next(Assoc(pPair)); }

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the number of buckets of an empty map (allocating the table now or at the first
  // insertion); a map that holds associations, or a size of 0, keeps its table.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE);

 protected:
  // Storing: the count, then key and value of each association in walk order. Loading: the
  // count, then that many key and value pairs, each entered with SetAt.
  void SerializeMap(CArchive& ar);

 private:
  // A text key's hash is kept in its association; a number's or a pointer's is a shift of its
  // bits, so it is computed again instead (the association is 8 bytes smaller).
  static constexpr bool kKeepsHash = !kCheapHash<ARG_KEY>;
  struct CKeptHash {
    UINT nHashValue = 0;
  };
  struct CNoKeptHash {};
  struct CAssoc : CPair {
    explicit CAssoc(ARG_KEY keyval) : CPair(keyval) {}
    CAssoc* pNext = nullptr;
    [[no_unique_address]] std::conditional_t<kKeepsHash, CKeptHash, CNoKeptHash> kept;
  };
  static_assert(alignof(CAssoc) <= alignof(std::max_align_t));

  static UINT HashOf(const CAssoc* pAssoc) {
    if constexpr (kKeepsHash)
      return pAssoc->kept.nHashValue;
    else
      return HashKey<ARG_KEY>(pAssoc->key);
  }
  static bool Matches(const CAssoc* pAssoc, [[maybe_unused]] UINT nHashValue, ARG_KEY key) {
    if constexpr (kKeepsHash)
      if (pAssoc->kept.nHashValue != nHashValue) return false;
    return CompareElements(&pAssoc->key, &key);
  }

  static CAssoc* Assoc(const CPair* pPair) {
    if (pPair == nullptr) AfxThrowInvalidArgException();
    return static_cast<CAssoc*>(const_cast<CPair*>(pPair));
  }
  CAssoc* Find(ARG_KEY key) const;
  // The first association in a bucket from nBucket on, or null.
  CAssoc* FirstFrom(UINT nBucket) const;
  CAssoc* First() const { return FirstFrom(0); }
  CAssoc* Next(const CAssoc* pAssoc) const {
    return pAssoc->pNext ? pAssoc->pNext : FirstFrom(HashOf(pAssoc) % m_nHashTableSize + 1);
  }
  void AllocTable();
  void FreeAssoc(CAssoc* pAssoc) noexcept;

  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
  NodePool m_pool;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::Find(
    ARG_KEY key) const {
  if (m_pHashTable == nullptr) return nullptr;
  const UINT nHashValue = HashKey<ARG_KEY>(key);
  for (CAssoc* pAssoc = m_pHashTable[nHashValue % m_nHashTableSize]; pAssoc != nullptr; pAssoc = pAssoc->pNext)
    if (Matches(pAssoc, nHashValue, key)) return pAssoc;
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc* MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::FirstFrom(
    UINT nBucket) const {
  if (m_pHashTable == nullptr) return nullptr;
  for (; nBucket < m_nHashTableSize; ++nBucket)
    if (m_pHashTable[nBucket] != nullptr) return m_pHashTable[nBucket];
  return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const {
  const CAssoc* pAssoc = Find(key);
  if (pAssoc == nullptr) return FALSE;
  rValue = pAssoc->value;
  return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
  if (CAssoc* pFound = Find(key)) return pFound->value;
  if (m_pHashTable == nullptr) AllocTable();
  void* pMemory = m_pool.Take();
  CAssoc* pAssoc;
  try {
    pAssoc = ::new (pMemory) CAssoc(key);
  } catch (...) {
    m_pool.Give(pMemory);
    throw;
  }
  const UINT nHashValue = HashKey<ARG_KEY>(key);
  if constexpr (kKeepsHash) pAssoc->kept.nHashValue = nHashValue;
  CAssoc*& rBucket = m_pHashTable[nHashValue % m_nHashTableSize];
  pAssoc->pNext = rBucket;
  rBucket = pAssoc;
  ++m_nCount;
  return pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
  if (m_pHashTable == nullptr) return FALSE;
  const UINT nHashValue = HashKey<ARG_KEY>(key);
  for (CAssoc** ppLink = &m_pHashTable[nHashValue % m_nHashTableSize]; *ppLink != nullptr;
       ppLink = &(*ppLink)->pNext) {
    CAssoc* pAssoc = *ppLink;
    if (Matches(pAssoc, nHashValue, key)) {
      *ppLink = pAssoc->pNext;
      FreeAssoc(pAssoc);
      return TRUE;
    }
  }
  return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::FreeAssoc(CAssoc* pAssoc) noexcept {
  pAssoc->~CAssoc();
  m_pool.Give(pAssoc);
  if (--m_nCount == 0) RemoveAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() noexcept {
  if (m_pHashTable != nullptr) {
    for (UINT nBucket = 0; nBucket < m_nHashTableSize; ++nBucket) {
      for (CAssoc* pAssoc = m_pHashTable[nBucket]; pAssoc != nullptr;) {
        CAssoc* pNext = pAssoc->pNext;
        pAssoc->~CAssoc();
        pAssoc = pNext;
      }
    }
    CollFree(m_pHashTable);
    m_pHashTable = nullptr;
  }
  m_pool.Release();
  m_nCount = 0;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::AllocTable() {
  m_pHashTable = static_cast<CAssoc**>(CollAlloc(m_nHashTableSize, sizeof(CAssoc*)));
  std::fill(m_pHashTable, m_pHashTable + m_nHashTableSize, nullptr);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT nHashSize, BOOL bAllocNow) {
  if (m_nCount != 0 || nHashSize == 0) return;
  CollFree(m_pHashTable);
  m_pHashTable = nullptr;
  m_nHashTableSize = nHashSize;
  if (bAllocNow) AllocTable();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                           VALUE& rValue) const {
  if (rNextPosition == nullptr) AfxThrowInvalidArgException();
  const CAssoc* pAssoc =
      rNextPosition == BEFORE_START_POSITION ? First() : reinterpret_cast<const CAssoc*>(rNextPosition);
  if (pAssoc == nullptr) AfxThrowInvalidArgException();
  rNextPosition = reinterpret_cast<POSITION>(Next(pAssoc));
  rKey = pAssoc->key;
  rValue = pAssoc->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>::SerializeMap(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CAssoc* pAssoc = First(); pAssoc != nullptr; pAssoc = Next(pAssoc)) {
      SerializeElements(ar, const_cast<KEY*>(&pAssoc->key), 1);
      SerializeElements(ar, &pAssoc->value, 1);
    }
    return;
  }
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    KEY newKey{};
    VALUE newValue{};
    SerializeElements(ar, &newKey, 1);
    SerializeElements(ar, &newValue, 1);
    SetAt(newKey, newValue);
  }
}

}  // namespace vyn

// The map template; its stored form is SerializeElements' for KEY and VALUE.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public vyn::MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE> {
 public:
  explicit CMap(INT_PTR nBlockSize = 10) : vyn::MapBase<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {}
  void Serialize(CArchive& ar) override { this->SerializeMap(ar); }
};

// The named maps. Text keys are compared exactly (case matters); pointer keys by address.
// Objects are not owned by the maps.
class CMapStringToPtr : public vyn::MapBase<CString, LPCTSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
};

class CMapStringToOb : public vyn::MapBase<CString, LPCTSTR, CObject*, CObject*> {
  DECLARE_SERIAL(CMapStringToOb)
 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapStringToString : public vyn::MapBase<CString, LPCTSTR, CString, LPCTSTR> {
  DECLARE_SERIAL(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};

class CMapPtrToPtr : public vyn::MapBase<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
};

class CMapPtrToWord : public vyn::MapBase<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
};

class CMapWordToPtr : public vyn::MapBase<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
};

class CMapWordToOb : public vyn::MapBase<WORD, WORD, CObject*, CObject*> {
  DECLARE_SERIAL(CMapWordToOb)
 public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) : MapBase(nBlockSize) {}
  void Serialize(CArchive& ar) override;
};
