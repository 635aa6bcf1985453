// The framework's doubly linked lists: the CList template and the named lists of objects,
// pointers and texts. A POSITION is a node of the list; a null POSITION given where a node is
// needed throws CInvalidArgException, as does taking the head or tail of an empty list.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "platform/afx_coll.h"

namespace vyn {

// What every list does; the lists with a stored form add Serialize.
template <class TYPE, class ARG_TYPE>
class ListBase : public CObject {
 public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  // Nodes are taken from the heap in blocks, the first of nBlockSize (see NodePool).
  explicit ListBase(INT_PTR nBlockSize = 10) : m_pool(sizeof(CNode), nBlockSize) {}
  ~ListBase() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }
  TYPE RemoveHead();
  TYPE RemoveTail();

  POSITION AddHead(ARG_TYPE newElement) { return Position(Insert(nullptr, m_pNodeHead, newElement)); }
  POSITION AddTail(ARG_TYPE newElement) { return Position(Insert(m_pNodeTail, nullptr, newElement)); }
  // The other list's elements, in their order, before the head or after the tail. The other
  // list may be this one.
  void AddHead(const ListBase* pNewList);
  void AddTail(const ListBase* pNewList);
  void RemoveAll() noexcept;

  POSITION GetHeadPosition() const { return Position(m_pNodeHead); }
  POSITION GetTailPosition() const { return Position(m_pNodeTail); }
  // The element at rPosition; rPosition moves to the next (previous) node, null after the last.
  TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, &CNode::pNext); }
  const TYPE& GetNext(POSITION& rPosition) const { return Step(rPosition, &CNode::pNext); }
  TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, &CNode::pPrev); }
  const TYPE& GetPrev(POSITION& rPosition) const { return Step(rPosition, &CNode::pPrev); }
  TYPE& GetAt(POSITION position) { return Node(position)->data; }
  const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
  void RemoveAt(POSITION position);
  // A null position inserts at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

  // The first node holding the value, after startAfter (from the head when null); null if none.
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
  // The node at the zero-based index; null outside the list.
  POSITION FindIndex(INT_PTR nIndex) const;

 protected:
  // Storing: the count, then the elements from head to tail. Loading: the count, then that
  // many elements, each added at the tail of what the list holds.
  void SerializeList(CArchive& ar);

 private:
  struct CNode {
    CNode(CNode* pNextNode, CNode* pPrevNode) : pNext(pNextNode), pPrev(pPrevNode), data() {}
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };
  static_assert(alignof(CNode) <= alignof(std::max_align_t));

  static POSITION Position(CNode* pNode) { return reinterpret_cast<POSITION>(pNode); }
  static CNode* Node(POSITION position) {
    if (position == nullptr) AfxThrowInvalidArgException();
    return reinterpret_cast<CNode*>(position);
  }
  static CNode* NonEmpty(CNode* pNode) {
    if (pNode == nullptr) AfxThrowInvalidArgException();
    return pNode;
  }
  TYPE& Step(POSITION& rPosition, CNode* CNode::*pLink) const {
    CNode* pNode = Node(rPosition);
    rPosition = Position(pNode->*pLink);
    return pNode->data;
  }
  // A new node holding newElement between pPrev and pNext (either may be null: head or tail).
  CNode* Insert(CNode* pPrev, CNode* pNext, ARG_TYPE newElement);
  void Unlink(CNode* pNode) noexcept;

  NodePool m_pool;
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
};

template <class TYPE, class ARG_TYPE>
typename ListBase<TYPE, ARG_TYPE>::CNode* ListBase<TYPE, ARG_TYPE>::Insert(CNode* pPrev, CNode* pNext,
                                                                           ARG_TYPE newElement) {
  void* pMemory = m_pool.Take();
  CNode* pNode = nullptr;
  try {
    pNode = ::new (pMemory) CNode(pNext, pPrev);
    pNode->data = newElement;
  } catch (...) {
    if (pNode) pNode->~CNode();
    m_pool.Give(pMemory);
    throw;
  }
  (pPrev ? pPrev->pNext : m_pNodeHead) = pNode;
  (pNext ? pNext->pPrev : m_pNodeTail) = pNode;
  ++m_nCount;
  return pNode;
}

template <class TYPE, class ARG_TYPE>
void ListBase<TYPE, ARG_TYPE>::Unlink(CNode* pNode) noexcept {
  (pNode->pPrev ? pNode->pPrev->pNext : m_pNodeHead) = pNode->pNext;
  (pNode->pNext ? pNode->pNext->pPrev : m_pNodeTail) = pNode->pPrev;
  pNode->~CNode();
  m_pool.Give(pNode);
  if (--m_nCount == 0) m_pool.Release();
}

template <class TYPE, class ARG_TYPE>
TYPE ListBase<TYPE, ARG_TYPE>::RemoveHead() {
  CNode* pNode = NonEmpty(m_pNodeHead);
  TYPE value(std::move(pNode->data));
  Unlink(pNode);
  return value;
}

template <class TYPE, class ARG_TYPE>
TYPE ListBase<TYPE, ARG_TYPE>::RemoveTail() {
  CNode* pNode = NonEmpty(m_pNodeTail);
  TYPE value(std::move(pNode->data));
  Unlink(pNode);
  return value;
}

template <class TYPE, class ARG_TYPE>
void ListBase<TYPE, ARG_TYPE>::AddHead(const ListBase* pNewList) {
  if (pNewList == nullptr) AfxThrowInvalidArgException();
  // Counted, so that adding a list to itself ends.
  CNode* pNode = pNewList->m_pNodeTail;
  for (INT_PTR n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pPrev) AddHead(pNode->data);
}

template <class TYPE, class ARG_TYPE>
void ListBase<TYPE, ARG_TYPE>::AddTail(const ListBase* pNewList) {
  if (pNewList == nullptr) AfxThrowInvalidArgException();
  CNode* pNode = pNewList->m_pNodeHead;
  for (INT_PTR n = pNewList->m_nCount; n > 0; --n, pNode = pNode->pNext) AddTail(pNode->data);
}

template <class TYPE, class ARG_TYPE>
void ListBase<TYPE, ARG_TYPE>::RemoveAll() noexcept {
  for (CNode* pNode = m_pNodeHead; pNode != nullptr;) {
    CNode* pNext = pNode->pNext;
    pNode->~CNode();
    pNode = pNext;
  }
  m_pool.Release();
  m_pNodeHead = m_pNodeTail = nullptr;
  m_nCount = 0;
}

template <class TYPE, class ARG_TYPE>
void ListBase<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
  Unlink(Node(position));
}

template <class TYPE, class ARG_TYPE>
POSITION ListBase<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
  if (position == nullptr) return AddHead(newElement);
  CNode* pNode = Node(position);
  return Position(Insert(pNode->pPrev, pNode, newElement));
}

template <class TYPE, class ARG_TYPE>
POSITION ListBase<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
  if (position == nullptr) return AddTail(newElement);
  CNode* pNode = Node(position);
  return Position(Insert(pNode, pNode->pNext, newElement));
}

template <class TYPE, class ARG_TYPE>
POSITION ListBase<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
  CNode* pNode = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
  for (; pNode != nullptr; pNode = pNode->pNext)
    if (CompareElements<TYPE>(&pNode->data, &searchValue)) return Position(pNode);
  return nullptr;
}

template <class TYPE, class ARG_TYPE>
POSITION ListBase<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
  CNode* pNode = m_pNodeHead;
  while (nIndex-- > 0) pNode = pNode->pNext;
  return Position(pNode);
}

template <class TYPE, class ARG_TYPE>
void ListBase<TYPE, ARG_TYPE>::SerializeList(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(m_nCount));
    for (CNode* pNode = m_pNodeHead; pNode != nullptr; pNode = pNode->pNext) SerializeElements(ar, &pNode->data, 1);
    return;
  }
  for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
    TYPE newData{};
    SerializeElements(ar, &newData, 1);
    AddTail(newData);
  }
}

}  // namespace vyn

// The list template; its stored form is SerializeElements' for TYPE.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public vyn::ListBase<TYPE, ARG_TYPE> {
 public:
  explicit CList(INT_PTR nBlockSize = 10) : vyn::ListBase<TYPE, ARG_TYPE>(nBlockSize) {}
  void Serialize(CArchive& ar) override { this->SerializeList(ar); }
};

// Object pointers; stored as object references. The list does not own the objects.
class CObList : public vyn::ListBase<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : ListBase(nBlockSize) {}
  // The source's pointers in its order (the objects are shared); null gives an empty list.
  explicit CObList(const ListBase* pSource);
  void Serialize(CArchive& ar) override;

  // Writes the list as an object; null as the null object. A list without a class record of
  // its own is written as a "CObList", any other with its own class record.
  static CArchive& InsertIntoArchive(CArchive& ar, const ListBase* pList);
  // Reads a "CObList" object (or one derived) into rpList, null for the null object. What
  // rpList pointed to before is left alone; the new list belongs to the caller.
  static CArchive& ExtractFromArchive(CArchive& ar, CObList*& rpList);
};

// Untyped pointers; no stored form.
class CPtrList : public vyn::ListBase<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : ListBase(nBlockSize) {}
};

class CStringList : public vyn::ListBase<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : ListBase(nBlockSize) {}
  // Copies of the source's texts in its order; null gives an empty list.
  explicit CStringList(const ListBase* pSource);
  void Serialize(CArchive& ar) override;

  // Writes the list as a "CStringList" object, whatever list of texts it is; null as the null
  // object.
  static CArchive& InsertIntoArchive(CArchive& ar, const ListBase* pList);
  // Reads a "CStringList" object into rpList, null for the null object. What rpList pointed to
  // before is left alone; the new list belongs to the caller.
  static CArchive& ExtractFromArchive(CArchive& ar, CStringList*& rpList);
};
