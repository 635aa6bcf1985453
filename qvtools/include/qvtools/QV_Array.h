// QV_CArray: the framework's growable array of TYPE* with an owner flag (an owning array
// deletes its items) and a static serial class. The stored block is described in
// QV_ContainerStore.h; entries go from index 0 upward.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ContainerStore.h"

template <class VALUE, class ARG_VALUE, class TYPE>
class QV_CArray : public CArray<VALUE, ARG_VALUE> {
  using Base = CArray<VALUE, ARG_VALUE>;

 public:
  static constexpr bool kQvContainer = true;

  QV_CArray(bool bOwner, CRuntimeClass* pStaticSerial = nullptr) : m_bOwner(bOwner), m_pStaticSerial(pStaticSerial) {}
  QV_CArray(const QV_CArray& src) : QV_CArray(false, nullptr) { *this = src; }
  ~QV_CArray() override {
    if (m_bOwner) DeleteAll();
  }

  // Empties this array (deleting when it owns), takes the source's owner flag and static
  // serial class, then appends the source's items as Append does.
  QV_CArray& operator=(const QV_CArray& src);

  bool IsOwner() const { return m_bOwner; }
  void SetOwner(bool bOwner) { m_bOwner = bOwner; }
  CRuntimeClass* GetStaticSerial() const { return m_pStaticSerial; }
  void SetStaticSerial(CRuntimeClass* pStaticSerial) { m_pStaticSerial = pStaticSerial; }

  // Owning: appends a copy of each source item; else the source's pointers. Returns the
  // former size.
  INT_PTR Append(const QV_CArray& src);
  // Owning and shrinking: deletes the dropped items first.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (m_bOwner && nNewSize < this->GetSize()) DeleteAndRemoveAt(nNewSize, this->GetSize() - nNewSize);
    Base::SetSize(nNewSize, nGrowBy);
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (m_bOwner)
      DeleteAndRemoveAt(nIndex, nCount);
    else
      Base::RemoveAt(nIndex, nCount);
  }
  void RemoveAll() {
    if (m_bOwner)
      DeleteAll();
    else
      Base::RemoveAll();
  }
  // Deletes the items from nIndex to nIndex + nCount - 1 (whatever the owner flag says) and
  // removes them.
  void DeleteAndRemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
  // Deletes every item (whatever the owner flag says) and empties the array.
  void DeleteAll() { DeleteAndRemoveAt(0, this->GetSize()); }

  void Serialize(CArchive& ar) override;
  // Reads the stored block as Serialize does, each owning entry by loadEntry(ar, pClass) (pClass
  // as vyn::LoadItem takes it); the array owns what loadEntry returns.
  template <class LOAD>
  void Load(CArchive& ar, LOAD&& loadEntry);
  virtual TYPE* CreateType(const TYPE* pSource) { return vyn::CopyItem(pSource); }
  // How an owning array ends an item. An array that ends its items otherwise empties itself in
  // its own destructor, before this one's plain delete would.
  virtual void DeleteItem(VALUE pItem) { delete pItem; }

 private:
  bool m_bOwner;
  CRuntimeClass* m_pStaticSerial;
};

template <class VALUE, class ARG_VALUE, class TYPE>
QV_CArray<VALUE, ARG_VALUE, TYPE>& QV_CArray<VALUE, ARG_VALUE, TYPE>::operator=(const QV_CArray& src) {
  if (this == &src) return *this;
  RemoveAll();
  m_bOwner = src.m_bOwner;
  m_pStaticSerial = src.m_pStaticSerial;
  Append(src);
  return *this;
}

template <class VALUE, class ARG_VALUE, class TYPE>
INT_PTR QV_CArray<VALUE, ARG_VALUE, TYPE>::Append(const QV_CArray& src) {
  if (!m_bOwner) return Base::Append(src);
  const INT_PTR nOldSize = this->GetSize();
  // Counted, so that an array appending itself ends.
  for (INT_PTR i = 0, n = src.GetSize(); i < n; ++i) this->Add(CreateType(src.GetAt(i)));
  return nOldSize;
}

template <class VALUE, class ARG_VALUE, class TYPE>
void QV_CArray<VALUE, ARG_VALUE, TYPE>::DeleteAndRemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  if (nIndex < 0 || nCount < 0 || nIndex > this->GetSize() || nCount > this->GetSize() - nIndex)
    AfxThrowInvalidArgException();
  for (INT_PTR i = nIndex; i < nIndex + nCount; ++i) {
    DeleteItem(this->GetAt(i));
    this->SetAt(i, nullptr);
  }
  Base::RemoveAt(nIndex, nCount);
}

template <class VALUE, class ARG_VALUE, class TYPE>
void QV_CArray<VALUE, ARG_VALUE, TYPE>::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    vyn::StoreContainerHead(ar, m_bOwner);
    if (m_bOwner) vyn::StoreItemClass(ar, m_pStaticSerial);
    ar.WriteCount(static_cast<DWORD_PTR>(this->GetSize()));
    for (INT_PTR i = 0; i < this->GetSize(); ++i) {
      if (m_bOwner)
        vyn::StoreItem<TYPE>(ar, this->GetAt(i), m_pStaticSerial);
      else
        vyn::StorePlainItem(ar);
    }
    return;
  }
  Load(ar, vyn::LoadItem<TYPE>);
}

template <class VALUE, class ARG_VALUE, class TYPE>
template <class LOAD>
void QV_CArray<VALUE, ARG_VALUE, TYPE>::Load(CArchive& ar, LOAD&& loadEntry) {
  m_bOwner = vyn::LoadContainerHead(ar);
  if (!m_bOwner) {
    vyn::SkipPlainForm<void>(ar);
    return;
  }
  const CRuntimeClass* pClass = vyn::LoadItemClass(ar);
  const INT_PTR nCount = static_cast<INT_PTR>(vyn::LoadContainerCount(ar, 1));
  Base::SetSize(nCount, -1);
  for (INT_PTR i = 0; i < nCount; ++i) this->SetAt(i, loadEntry(ar, pClass));
}
