#include "vynor/Variablen/VarAdviseList.h"

namespace {

// The thread that delivers values, by its id; 0 while none does.
std::atomic<DWORD> g_dwDeliverer{0};
// The threads that found a delivery and wait to hold a list: the end of a delivery wakes them
// only when there are any, and no delivery passes a list by until they hold theirs.
std::atomic<UINT> g_nWaitingForDelivery{0};

void WaitForDeliveryEnd() {
  for (DWORD dwSeen = g_dwDeliverer.load(); dwSeen != 0; dwSeen = g_dwDeliverer.load()) g_dwDeliverer.wait(dwSeen);
}

}  // namespace

constinit thread_local bool CVarAdviseList::s_bDelivering __attribute__((tls_model("initial-exec"))) = false;

CVarAdviseList::DeliveryScope::DeliveryScope() {
  // A thread waiting for a delivery's end gets its list before the next delivery begins.
  if (s_bDelivering || g_nWaitingForDelivery.load() != 0) return;
  DWORD dwNone = 0;
  if (!g_dwDeliverer.compare_exchange_strong(dwNone, GetCurrentThreadId())) return;
  // The mark before any look at a section: a thread that entered one before sees the mark,
  // or the delivery sees the section held.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  s_bDelivering = true;
  m_bOpened = true;
}

CVarAdviseList::DeliveryScope::~DeliveryScope() {
  if (!m_bOpened) return;
  s_bDelivering = false;
  g_dwDeliverer.store(0);
  if (g_nWaitingForDelivery.load() != 0) g_dwDeliverer.notify_all();
}

void CVarAdviseList::EnterBesideDelivery(CRITICAL_SECTION& section) {
  bool bWaiting = false;
  for (;;) {
    vyn::EnterSection(section);
    // A re-entry: the thread took the section before, when no delivery could pass it by.
    if (section.recursion != 0) break;
    // The section's mark before the look at the delivery, the delivery's order turned round.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (g_dwDeliverer.load() == 0) break;
    vyn::LeaveSection(section);
    if (!bWaiting) g_nWaitingForDelivery.fetch_add(1);
    bWaiting = true;
    WaitForDeliveryEnd();
  }
  if (bWaiting) g_nWaitingForDelivery.fetch_sub(1);
}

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
