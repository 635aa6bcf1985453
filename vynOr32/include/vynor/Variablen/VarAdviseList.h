// CVarAdviseList: the connections that advise a running variable, in the order they were added,
// with the list's own lock for the callers that walk or change it. Nearly every variable has one
// connection, so the list holds its first entry in itself and takes a node from the heap only
// for each further one. A position stays valid until its entry is removed, whatever else is
// added or removed meanwhile. The list does not own its entries.
#pragma once

#include "platform/framework.h"
#include "platform/framework_section_hold.h"

class CVarAdviseList {
 public:
  CVarAdviseList() = default;
  CVarAdviseList(const CVarAdviseList&) = delete;
  CVarAdviseList& operator=(const CVarAdviseList&) = delete;
  // Empties the list; the entries stay alive.
  ~CVarAdviseList();

  INT_PTR GetCount() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  // The first entry; an empty list throws, as a null position does.
  CObject* GetHead() const;

  // Null when the list is empty.
  POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
  // The entry at the position, which moves on to the next one (null after the last); inline, as
  // the delivery of every value walks the list.
  CObject* GetNext(POSITION& pos) const {
    const Node* pNode = NodeAt(pos);
    pos = reinterpret_cast<POSITION>(pNode->pNext);
    return pNode->pEntry;
  }
  POSITION AddTail(CObject* pEntry);
  // The position of the first entry that is pEntry; null when there is none.
  POSITION Find(const CObject* pEntry) const;
  void SetAt(POSITION pos, CObject* pEntry);
  void RemoveAt(POSITION pos);

  // For CSingleLock: the lock around the operations on the list.
  operator CSyncObject*() const { return &m_cs; }

  // Holds the list's lock for a scope, taken straight at its critical section, for the
  // delivery that takes it once per value.
  class Hold {
   public:
    explicit Hold(const CVarAdviseList& list) : m_hold(list.m_cs) {}

   private:
    CSectionHold m_hold;
  };

 private:
  struct Node {
    Node* pNext;
    CObject* pEntry;
  };
  // A null position throws.
  static Node* NodeAt(POSITION pos) {
    if (pos == nullptr) AfxThrowInvalidArgException();
    return reinterpret_cast<Node*>(pos);
  }
  Node* NewNode();
  void FreeNode(Node* pNode);

  mutable CCriticalSection m_cs;
  // The node in the list itself; it takes the first entry added while it is free.
  Node m_own{nullptr, nullptr};
  Node* m_pHead = nullptr;
  UINT m_nCount = 0;
  bool m_bOwnInUse = false;
};
