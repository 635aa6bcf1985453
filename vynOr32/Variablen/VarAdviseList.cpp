#include "vynor/Variablen/VarAdviseList.h"

CVarAdviseList::~CVarAdviseList() {
  for (Node* pNode = m_pHead; pNode != nullptr;) {
    Node* pNext = pNode->pNext;
    FreeNode(pNode);
    pNode = pNext;
  }
}

CObject* CVarAdviseList::GetHead() const {
  if (m_pHead == nullptr) AfxThrowInvalidArgException();
  return m_pHead->pEntry;
}

CVarAdviseList::Node* CVarAdviseList::NewNode() {
  if (m_bOwnInUse) return new Node{nullptr, nullptr};
  m_bOwnInUse = true;
  m_own = Node{nullptr, nullptr};
  return &m_own;
}

void CVarAdviseList::FreeNode(Node* pNode) {
  if (pNode == &m_own)
    m_bOwnInUse = false;
  else
    delete pNode;
}

POSITION CVarAdviseList::AddTail(CObject* pEntry) {
  Node* pNode = NewNode();
  pNode->pEntry = pEntry;
  Node** ppLink = &m_pHead;
  while (*ppLink != nullptr) ppLink = &(*ppLink)->pNext;
  *ppLink = pNode;
  ++m_nCount;
  return reinterpret_cast<POSITION>(pNode);
}

POSITION CVarAdviseList::Find(const CObject* pEntry) const {
  for (Node* pNode = m_pHead; pNode != nullptr; pNode = pNode->pNext)
    if (pNode->pEntry == pEntry) return reinterpret_cast<POSITION>(pNode);
  return nullptr;
}

void CVarAdviseList::SetAt(POSITION pos, CObject* pEntry) { NodeAt(pos)->pEntry = pEntry; }

void CVarAdviseList::RemoveAt(POSITION pos) {
  Node* pNode = NodeAt(pos);
  Node** ppLink = &m_pHead;
  while (*ppLink != nullptr && *ppLink != pNode) ppLink = &(*ppLink)->pNext;
  if (*ppLink == nullptr) AfxThrowInvalidArgException();
  *ppLink = pNode->pNext;
  --m_nCount;
  FreeNode(pNode);
}
