// QV_CMap: the framework's hash map of KEY to TYPE* with an owner flag (an owning map
// deletes its items) and a static serial class (items of exactly that class are stored
// without class information). QV_CSyncMap adds a critical section around each operation.
// The stored block is described in QV_ContainerStore.h; entries follow the map's walk order.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ContainerStore.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TYPE>
class QV_CMap : public CMap<KEY, ARG_KEY, VALUE, ARG_VALUE> {
  using Base = CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>;

 public:
  static constexpr bool kQvContainer = true;

  // No bucket table until the first insertion.
  QV_CMap(bool bOwner, int nBlockSize = 10, CRuntimeClass* pStaticSerial = nullptr)
      : Base(nBlockSize), m_nBlockSize(nBlockSize), m_bOwner(bOwner), m_pStaticSerial(pStaticSerial) {}
  QV_CMap(const QV_CMap& src) : QV_CMap(false, src.m_nBlockSize, nullptr) { *this = src; }
  ~QV_CMap() override {
    if (m_bOwner) DeleteAll();
  }

  // Empties this map (deleting when it owns), takes the source's owner flag and static
  // serial class, then enters each source item under its key: a copy when owning, else the
  // source's pointer.
  QV_CMap& operator=(const QV_CMap& src);

  bool IsOwner() const { return m_bOwner; }
  void SetOwner(bool bOwner) { m_bOwner = bOwner; }
  CRuntimeClass* GetStaticSerial() const { return m_pStaticSerial; }
  void SetStaticSerial(CRuntimeClass* pStaticSerial) { m_pStaticSerial = pStaticSerial; }

  BOOL RemoveKey(ARG_KEY key) { return m_bOwner ? DeleteKey(key) : Base::RemoveKey(key); }
  // Deletes the item (whatever the owner flag says) and removes the key.
  BOOL DeleteKey(ARG_KEY key);
  // Removes the entry and leaves the item to the caller.
  BOOL RemoveKeyOwner(ARG_KEY key) { return Base::RemoveKey(key); }
  void RemoveAll() {
    if (m_bOwner)
      DeleteAll();
    else
      Base::RemoveAll();
  }
  // Deletes every item (whatever the owner flag says) and empties the map.
  void DeleteAll();

  // Bucket count for an expected number of entries (17, 101, 499, 1021, 10007 or 50021),
  // allocated at once; a map that holds entries keeps its table.
  void SetHashSize(DWORD nExpected) {
    if (this->IsEmpty()) this->InitHashTable(vyn::ContainerHashSize(nExpected), TRUE);
  }

  void Serialize(CArchive& ar) override;
  // A new item that is a copy of the source item.
  virtual TYPE* CreateType(const TYPE* pSource) { return vyn::CopyItem(pSource); }

 private:
  using StoredKey = std::remove_cvref_t<KEY>;

  int m_nBlockSize;
  bool m_bOwner;
  CRuntimeClass* m_pStaticSerial;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TYPE>
QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE>& QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE>::operator=(
    const QV_CMap& src) {
  if (this == &src) return *this;
  RemoveAll();
  m_bOwner = src.m_bOwner;
  m_pStaticSerial = src.m_pStaticSerial;
  for (auto* pPair = src.PGetFirstAssoc(); pPair != nullptr; pPair = src.PGetNextAssoc(pPair))
    Base::SetAt(pPair->key, m_bOwner ? CreateType(pPair->value) : pPair->value);
  return *this;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TYPE>
BOOL QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE>::DeleteKey(ARG_KEY key) {
  VALUE pItem = nullptr;
  if (!Base::Lookup(key, pItem)) return FALSE;
  delete pItem;
  return Base::RemoveKey(key);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TYPE>
void QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE>::DeleteAll() {
  for (auto* pPair = this->PGetFirstAssoc(); pPair != nullptr; pPair = this->PGetNextAssoc(pPair)) {
    delete pPair->value;
    pPair->value = nullptr;
  }
  Base::RemoveAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TYPE>
void QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE>::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    vyn::StoreContainerHead(ar, m_bOwner);
    if (m_bOwner) vyn::StoreItemClass(ar, m_pStaticSerial);
    ar.WriteCount(static_cast<DWORD_PTR>(this->GetCount()));
    for (auto* pPair = this->PGetFirstAssoc(); pPair != nullptr; pPair = this->PGetNextAssoc(pPair)) {
      vyn::StoreKey(ar, pPair->key);
      if (m_bOwner)
        vyn::StoreItem<TYPE>(ar, pPair->value, m_pStaticSerial);
      else
        vyn::StorePlainItem(ar);
    }
    return;
  }

  m_bOwner = vyn::LoadContainerHead(ar);
  if (!m_bOwner) {
    vyn::SkipPlainForm<StoredKey>(ar);
    return;
  }
  const CRuntimeClass* pClass = vyn::LoadItemClass(ar);
  const DWORD_PTR nCount = vyn::LoadContainerCount(ar, vyn::kMinStoredKeySize<StoredKey> + 1);
  if (this->GetHashTableSize() == 17) SetHashSize(static_cast<DWORD>(nCount));
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    const StoredKey key = vyn::LoadKey<StoredKey>(ar);
    TYPE* pItem = vyn::LoadItem<TYPE>(ar, pClass);
    // An item replaced under a repeated key would be lost: the map owns it.
    VALUE& rSlot = (*this)[key];
    if (rSlot != pItem) delete rSlot;
    rSlot = pItem;
  }
}

// QV_CMap whose listed operations each run under its critical section. Iteration is not
// locked: callers that walk the map hold the section handed out by the conversion.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE, class TYPE>
class QV_CSyncMap : public QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE> {
  using Map = QV_CMap<KEY, ARG_KEY, VALUE, ARG_VALUE, TYPE>;

 public:
  QV_CSyncMap(bool bOwner, int nBlockSize = 10, CRuntimeClass* pStaticSerial = nullptr)
      : Map(bOwner, nBlockSize, pStaticSerial) {}
  QV_CSyncMap(const QV_CSyncMap& src) : Map(false, 10, nullptr) { *this = src; }

  // Takes this map's section, then the source's (re-entrant: self-assignment does not block).
  QV_CSyncMap& operator=(const QV_CSyncMap& src) {
    CSingleLock lock(&m_cs, TRUE);
    CSingleLock lockSource(&src.m_cs, TRUE);
    Map::operator=(src);
    return *this;
  }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    CSingleLock lock(&m_cs, TRUE);
    return Map::Lookup(key, rValue);
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) {
    CSingleLock lock(&m_cs, TRUE);
    Map::SetAt(key, newValue);
  }
  VALUE& operator[](ARG_KEY key) {
    CSingleLock lock(&m_cs, TRUE);
    return Map::operator[](key);
  }
  BOOL RemoveKey(ARG_KEY key) {
    CSingleLock lock(&m_cs, TRUE);
    return Map::RemoveKey(key);
  }
  BOOL RemoveKeyOwner(ARG_KEY key) {
    CSingleLock lock(&m_cs, TRUE);
    return Map::RemoveKeyOwner(key);
  }
  BOOL DeleteKey(ARG_KEY key) {
    CSingleLock lock(&m_cs, TRUE);
    return Map::DeleteKey(key);
  }
  void DeleteAll() {
    CSingleLock lock(&m_cs, TRUE);
    Map::DeleteAll();
  }
  void RemoveAll() {
    CSingleLock lock(&m_cs, TRUE);
    Map::RemoveAll();
  }
  void Serialize(CArchive& ar) override {
    CSingleLock lock(&m_cs, TRUE);
    Map::Serialize(ar);
  }

  operator CCriticalSection*() const { return &m_cs; }

 private:
  mutable CCriticalSection m_cs;
};
