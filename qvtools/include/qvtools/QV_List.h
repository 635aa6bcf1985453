// QV_CList: the framework's linked list of TYPE* with an owner flag (an owning list deletes
// its items) and a static serial class. The stored block is described in
// QV_ContainerStore.h; entries go from head to tail.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ContainerStore.h"

template <class VALUE, class ARG_VALUE, class TYPE>
class QV_CList : public CList<VALUE, ARG_VALUE> {
  using Base = CList<VALUE, ARG_VALUE>;

 public:
  static constexpr bool kQvContainer = true;

  QV_CList(bool bOwner, int nBlockSize = 10, CRuntimeClass* pStaticSerial = nullptr)
      : Base(nBlockSize), m_nBlockSize(nBlockSize), m_bOwner(bOwner), m_pStaticSerial(pStaticSerial) {}
  QV_CList(const QV_CList& src) : QV_CList(false, src.m_nBlockSize, nullptr) { *this = src; }
  ~QV_CList() override { RemoveAll(); }

  // Empties this list as RemoveAll does, takes the source's owner flag and static serial
  // class, then adds each source item at the tail: a copy when owning, else the pointer.
  QV_CList& operator=(const QV_CList& src);

  bool IsOwner() const { return m_bOwner; }
  void SetOwner(bool bOwner) { m_bOwner = bOwner; }
  CRuntimeClass* GetStaticSerial() const { return m_pStaticSerial; }
  void SetStaticSerial(CRuntimeClass* pStaticSerial) { m_pStaticSerial = pStaticSerial; }

  // Owning: deletes every item first.
  void RemoveAll();
  // Owning: deletes the item first.
  void RemoveAt(POSITION position) {
    if (m_bOwner) DeleteItem(this->GetAt(position));
    Base::RemoveAt(position);
  }

  void Serialize(CArchive& ar) override;
  virtual TYPE* CreateType(const TYPE* pSource) { return vyn::CopyItem(pSource); }
  // How an owning list ends an item. A list that ends its items otherwise empties itself in its
  // own destructor, before this one's plain delete would.
  virtual void DeleteItem(VALUE pItem) { delete pItem; }

 private:
  int m_nBlockSize;
  bool m_bOwner;
  CRuntimeClass* m_pStaticSerial;
};

template <class VALUE, class ARG_VALUE, class TYPE>
QV_CList<VALUE, ARG_VALUE, TYPE>& QV_CList<VALUE, ARG_VALUE, TYPE>::operator=(const QV_CList& src) {
  if (this == &src) return *this;
  RemoveAll();
  m_bOwner = src.m_bOwner;
  m_pStaticSerial = src.m_pStaticSerial;
  for (POSITION pos = src.GetHeadPosition(); pos != nullptr;) {
    VALUE pItem = src.GetNext(pos);
    this->AddTail(m_bOwner ? CreateType(pItem) : pItem);
  }
  return *this;
}

template <class VALUE, class ARG_VALUE, class TYPE>
void QV_CList<VALUE, ARG_VALUE, TYPE>::RemoveAll() {
  if (m_bOwner) {
    for (POSITION pos = this->GetHeadPosition(); pos != nullptr;) {
      VALUE& rItem = this->GetNext(pos);
      DeleteItem(rItem);
      rItem = nullptr;
    }
  }
  Base::RemoveAll();
}

template <class VALUE, class ARG_VALUE, class TYPE>
void QV_CList<VALUE, ARG_VALUE, TYPE>::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    vyn::StoreContainerHead(ar, m_bOwner);
    if (m_bOwner) vyn::StoreItemClass(ar, m_pStaticSerial);
    ar.WriteCount(static_cast<DWORD_PTR>(this->GetCount()));
    for (POSITION pos = this->GetHeadPosition(); pos != nullptr;) {
      VALUE pItem = this->GetNext(pos);
      if (m_bOwner)
        vyn::StoreItem<TYPE>(ar, pItem, m_pStaticSerial);
      else
        vyn::StorePlainItem(ar);
    }
    return;
  }
  m_bOwner = vyn::LoadContainerHead(ar);
  if (!m_bOwner) {
    vyn::SkipPlainForm<void>(ar);
    return;
  }
  const CRuntimeClass* pClass = vyn::LoadItemClass(ar);
  for (DWORD_PTR n = vyn::LoadContainerCount(ar, 1); n > 0; --n) this->AddTail(vyn::LoadItem<TYPE>(ar, pClass));
}
