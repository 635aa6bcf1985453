// QV_VbaObList: an automation object holding a list of objects that it does not own: whoever
// puts objects in deletes them (DeleteAll does it for an owner). The changing operations take
// the list's lock, the reading ones and SetAt do not: a thread that iterates while another
// changes the list holds GetLock itself. Its record is the version word 0, then the objects as
// the framework's object list writes them (the count, then each object with its class).
// Loading takes the project from the archive's serialization context.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/framework.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/RiDira32/SortableObList.h"

class CProjekt;

class QV_VbaObList : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(QV_VbaObList)

 public:
  explicit QV_VbaObList(CProjekt* pProjekt = nullptr);
  QV_VbaObList(const QV_VbaObList&) = delete;
  QV_VbaObList& operator=(const QV_VbaObList&) = delete;
  // Leaves the objects alive.
  ~QV_VbaObList() override;

  virtual CObject* GetHead() const { return m_pList->GetHead(); }
  virtual CObject*& GetHead() { return m_pList->GetHead(); }
  virtual CObject* GetTail() const { return m_pList->GetTail(); }
  virtual CObject*& GetTail() { return m_pList->GetTail(); }
  virtual POSITION AddTail(CObject* pObject);
  virtual POSITION AddHead(CObject* pObject);
  virtual POSITION InsertBefore(POSITION pos, CObject* pObject);
  virtual POSITION InsertAfter(POSITION pos, CObject* pObject);
  virtual CObject* RemoveHead();
  virtual CObject* RemoveTail();
  // Empties the list; the objects stay alive.
  virtual void RemoveAll();
  // Removes the object at the position; the caller takes it over.
  virtual void RemoveAt(const POSITION& pos);
  virtual POSITION GetHeadPosition() const { return m_pList->GetHeadPosition(); }
  virtual POSITION GetTailPosition() const { return m_pList->GetTailPosition(); }
  virtual CObject* GetNext(POSITION& pos) const { return m_pList->GetNext(pos); }
  virtual CObject*& GetNext(POSITION& pos) { return m_pList->GetNext(pos); }
  virtual CObject* GetPrev(POSITION& pos) const { return m_pList->GetPrev(pos); }
  virtual CObject*& GetPrev(POSITION& pos) { return m_pList->GetPrev(pos); }
  // The position of the 0-based index; null outside the list.
  virtual POSITION FindIndex(INT_PTR nIndex) const { return m_pList->FindIndex(nIndex); }
  // The first position holding the object after startAfter (from the head when null).
  virtual POSITION Find(CObject* pObject, POSITION startAfter = nullptr) const {
    return m_pList->Find(pObject, startAfter);
  }
  virtual CObject* GetAt(const POSITION& pos) const { return m_pList->GetAt(pos); }
  virtual CObject*& GetAt(const POSITION& pos) { return m_pList->GetAt(pos); }
  virtual void SetAt(const POSITION& pos, CObject* pObject) {
    m_pList->SetAt(pos, pObject);
    ++m_nChanges;
  }
  virtual INT_PTR GetCount() const { return m_pList->GetCount(); }
  virtual BOOL IsEmpty() const { return m_pList->IsEmpty(); }

  // For an owner: deletes every object and empties the list.
  void DeleteAll();
  void Sort(int (*pfnCompare)(const CObject*, const CObject*)) {
    m_pList->Sort(pfnCompare);
    ++m_nChanges;
  }
  // Grows with every change of the list's content or order, so that a derived list can tell
  // whether an index it keeps still holds.
  DWORD GetChangeCount() const { return m_nChanges.load(); }
  // Loading builds only objects of this class or one derived from it.
  void SetElementClass(const CRuntimeClass* pClass) { m_pList->SetElementClass(pClass); }
  CProjekt* GetProjekt() const { return m_pProjekt; }
  std::mutex& GetLock() { return m_lock; }

  // Loading appends the objects read; the list's owner takes them over.
  void Serialize(CArchive& ar) override;

 private:
  CProjekt* m_pProjekt;
  std::unique_ptr<CSortableObList> m_pList;
  std::mutex m_lock;
  std::atomic<DWORD> m_nChanges{0};
};
