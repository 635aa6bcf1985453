// CIndexedObArray: one set of items found by a first key, by a second key and by position.
// The key-1 map may own the items; the key-2 map and the order array never do.
//
// Stored form: WORD version 1, BYTE owner flag of the key-1 map; owning: BYTE class flag, the
// class reference when it is 1, the count, then per entry of the key-1 map in its walk order
// key 1, key 2, the item's index in the order array (LONG), the same-class flag and the item
// (see QV_ContainerStore.h). Loading restores each item at its stored index. A stored index
// must lie below the count and be free, and each key may occur once; anything else is a
// damaged archive (bad index).
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_Map.h"

template <class KEY1, class KEY2, class TYPE>
class CIndexedObArray : public CObject {
  using ArgKey1 = vyn::ContainerArgKey<KEY1>;
  using ArgKey2 = vyn::ContainerArgKey<KEY2>;

 public:
  CIndexedObArray(bool bOwner, int nBlockSize = 10, CRuntimeClass* pStaticSerial = nullptr)
      : m_key1Map(bOwner, nBlockSize, pStaticSerial), m_key2Map(false, nBlockSize, nullptr), m_order(false, nullptr) {}

  void Add(ArgKey1 key1, ArgKey2 key2, TYPE* pItem) {
    m_key1Map.SetAt(key1, pItem);
    m_key2Map.SetAt(key2, pItem);
    m_order.Add(pItem);
  }
  // Removes the item under key 1 from all three; the key-1 map deletes it when it owns it.
  // FALSE when key 1 or the item's position is not found.
  BOOL Remove(ArgKey1 key1, ArgKey2 key2);
  bool Lookup(ArgKey1 key1, TYPE*& rpItem) const { return m_key1Map.Lookup(key1, rpItem) != FALSE; }
  TYPE*& GetAt(int nIndex) { return m_order.ElementAt(nIndex); }
  INT_PTR GetSize() const { return m_order.GetSize(); }
  // The first index holding the item.
  bool IndexOf(const TYPE* pItem, int& rnIndex) const;
  // The key under which the key-1 map holds the item (the first in its walk order).
  bool FindFirstKey(const TYPE* pItem, KEY1& rKey1) const { return FindKey(m_key1Map, pItem, rKey1); }
  // The key under which the key-2 map holds the item (the first in its walk order).
  bool FindSecondKey(const TYPE* pItem, KEY2& rKey2) const { return FindKey(m_key2Map, pItem, rKey2); }
  // Enters the item under both keys and at the index, growing the order array to reach it.
  void InsertAt(ArgKey1 key1, ArgKey2 key2, int nIndex, TYPE* pItem);
  void SetStaticSerial(CRuntimeClass* pStaticSerial) { m_key1Map.SetStaticSerial(pStaticSerial); }
  // A table that gives its items away stops owning them, so that its end deletes none.
  void SetOwner(bool bOwner) { m_key1Map.SetOwner(bOwner); }

  void Serialize(CArchive& ar) override;
  virtual TYPE* CreateType(const TYPE* pSource) { return vyn::CopyItem(pSource); }

 private:
  template <class MAP, class KEY>
  static bool FindKey(const MAP& map, const TYPE* pItem, KEY& rKey);
  void LoadEntries(CArchive& ar);

  // Destroyed in reverse: the order array, the key-2 map, then the key-1 map.
  QV_CMap<KEY1, ArgKey1, TYPE*, TYPE*, TYPE> m_key1Map;
  QV_CMap<KEY2, ArgKey2, TYPE*, TYPE*, TYPE> m_key2Map;
  QV_CArray<TYPE*, TYPE*, TYPE> m_order;
  DWORD m_dwReserved = 0;
};

template <class KEY1, class KEY2, class TYPE>
BOOL CIndexedObArray<KEY1, KEY2, TYPE>::Remove(ArgKey1 key1, ArgKey2 key2) {
  TYPE* pItem = nullptr;
  int nIndex = 0;
  if (!m_key1Map.Lookup(key1, pItem) || !IndexOf(pItem, nIndex)) return FALSE;
  m_order.RemoveAt(nIndex);
  m_key2Map.RemoveKey(key2);
  return m_key1Map.RemoveKey(key1);
}

template <class KEY1, class KEY2, class TYPE>
bool CIndexedObArray<KEY1, KEY2, TYPE>::IndexOf(const TYPE* pItem, int& rnIndex) const {
  for (INT_PTR i = 0; i < m_order.GetSize(); ++i) {
    if (m_order.GetAt(i) == pItem) {
      rnIndex = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

template <class KEY1, class KEY2, class TYPE>
template <class MAP, class KEY>
bool CIndexedObArray<KEY1, KEY2, TYPE>::FindKey(const MAP& map, const TYPE* pItem, KEY& rKey) {
  for (auto* pPair = map.PGetFirstAssoc(); pPair != nullptr; pPair = map.PGetNextAssoc(pPair)) {
    if (pPair->value == pItem) {
      rKey = pPair->key;
      return true;
    }
  }
  return false;
}

template <class KEY1, class KEY2, class TYPE>
void CIndexedObArray<KEY1, KEY2, TYPE>::InsertAt(ArgKey1 key1, ArgKey2 key2, int nIndex, TYPE* pItem) {
  m_key1Map.SetAt(key1, pItem);
  m_key2Map.SetAt(key2, pItem);
  if (m_order.GetSize() <= nIndex) m_order.SetSize(nIndex + 1, -1);
  m_order.SetAt(nIndex, pItem);
}

template <class KEY1, class KEY2, class TYPE>
void CIndexedObArray<KEY1, KEY2, TYPE>::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    vyn::StoreContainerHead(ar, m_key1Map.IsOwner());
    if (!m_key1Map.IsOwner()) return;
    CRuntimeClass* pStaticSerial = m_key1Map.GetStaticSerial();
    vyn::StoreItemClass(ar, pStaticSerial);
    ar.WriteCount(static_cast<DWORD_PTR>(m_key1Map.GetCount()));
    for (auto* pPair = m_key1Map.PGetFirstAssoc(); pPair != nullptr; pPair = m_key1Map.PGetNextAssoc(pPair)) {
      KEY2 key2{};
      int nIndex = -1;
      FindSecondKey(pPair->value, key2);
      IndexOf(pPair->value, nIndex);
      vyn::StoreKey(ar, pPair->key);
      vyn::StoreKey(ar, key2);
      ar << static_cast<LONG>(nIndex);
      vyn::StoreItem<TYPE>(ar, pPair->value, pStaticSerial);
    }
    return;
  }
  const bool bOwner = vyn::LoadContainerHead(ar);
  m_key1Map.SetOwner(bOwner);
  if (bOwner) LoadEntries(ar);
}

template <class KEY1, class KEY2, class TYPE>
void CIndexedObArray<KEY1, KEY2, TYPE>::LoadEntries(CArchive& ar) {
  const CRuntimeClass* pClass = vyn::LoadItemClass(ar);
  const DWORD_PTR nCount = vyn::LoadContainerCount(
      ar, vyn::kMinStoredKeySize<KEY1> + vyn::kMinStoredKeySize<KEY2> + sizeof(LONG) + 1);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    const KEY1 key1 = vyn::LoadKey<KEY1>(ar);
    const KEY2 key2 = vyn::LoadKey<KEY2>(ar);
    LONG nIndex;
    ar >> nIndex;
    // Checked before the item is read, so that nothing read is left without its owner.
    TYPE* pKnown = nullptr;
    if (m_key1Map.Lookup(key1, pKnown) || m_key2Map.Lookup(key2, pKnown) || nIndex < 0 ||
        static_cast<DWORD_PTR>(nIndex) >= nCount || (nIndex < m_order.GetSize() && m_order.GetAt(nIndex) != nullptr))
      AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    InsertAt(key1, key2, static_cast<int>(nIndex), vyn::LoadItem<TYPE>(ar, pClass));
  }
}
