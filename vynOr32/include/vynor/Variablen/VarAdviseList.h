// CVarAdviseList: the connections that advise a running variable, in the order they were added,
// with the list's own lock for the callers that walk or change it. Nearly every variable has one
// connection, so the list holds its first entry in itself and takes a node from the heap only
// for each further one. A position stays valid until its entry is removed, whatever else is
// added or removed meanwhile. The list does not own its entries.
//
// The lock is taken by a Hold only. The thread that delivers a value list touches the lists of a
// thousand variables, each once: inside its DeliveryScope its Hold of a list nobody holds takes
// nothing, and a Hold on any other thread waits instead until the scope ends. Each side makes
// its own mark (the delivering thread's at the scope's start, the section's on the other) and
// fences before it looks at the other's, so that at least one of them sees the other: either the
// delivering thread finds the list held and enters its section as usual, or the other thread
// finds the delivery and gives the section back to wait for its end. A thread other than the
// delivering one therefore takes the lock of one list at a time (a Hold of a list it holds
// already is a re-entry and never waits), and the delivering thread waits inside its scope for
// no thread that may take an advise list.
#pragma once

#include <atomic>

#include "platform/framework.h"
#include "platform/kernel_section_inline.h"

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

  // Makes the calling thread, for its scope, the one that delivers values (see above). A scope
  // inside another of the same thread leaves the outer one in charge. While another thread
  // delivers, or threads wait for a delivery's end to take their list, a scope gives nothing:
  // every Hold of its thread takes the lock as on any other thread.
  class DeliveryScope {
   public:
    DeliveryScope();
    ~DeliveryScope();
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

   private:
    // Whether this scope made its thread the delivering one.
    bool m_bOpened = false;
  };

  // Holds the list's lock for a scope, the one way that any code takes it; inline, as the
  // delivery takes it once per value.
  class Hold {
   public:
    explicit Hold(const CVarAdviseList& list) : m_section(list.m_cs.m_sect), m_bEntered(Take(m_section)) {}
    ~Hold() {
      if (m_bEntered) vyn::LeaveSection(m_section);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    // Enters the section unless the delivering thread finds it free; whether it entered.
    // Under ThreadSanitizer the delivering thread enters it too, so that the tool sees a mutex.
    static bool Take(CRITICAL_SECTION& section) {
      if (!s_bDelivering) {
        EnterBesideDelivery(section);
        return true;
      }
#if !defined(__SANITIZE_THREAD__)
      if (section.state.load(std::memory_order_acquire) == 0) return false;
#endif
      // Held: by another thread, which lets it go, or by this one, which enters it again.
      vyn::EnterSection(section);
      return true;
    }

    CRITICAL_SECTION& m_section;
    const bool m_bEntered;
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
  // Enters the section on a thread that is not delivering, once no other thread delivers.
  static void EnterBesideDelivery(CRITICAL_SECTION& section);

  // Whether the calling thread is the delivering one; read without a call.
  static constinit thread_local bool s_bDelivering __attribute__((tls_model("initial-exec")));

  mutable CCriticalSection m_cs;
  // The node in the list itself; it takes the first entry added while it is free.
  Node m_own{nullptr, nullptr};
  Node* m_pHead = nullptr;
  UINT m_nCount = 0;
  bool m_bOwnInUse = false;
};
