// Lists and arrays of object pointers. QV_CObList and QV_CObArray own their elements:
// Freigeben, and so the destructor, deletes them. QV_CObListSync does not own its elements
// and guards each of its head and tail operations with its own critical section. All three
// store the framework's form: the count, then each element as an object reference. The two
// owning ones read their elements as owned objects, so that a damaged stream naming one
// object twice is refused instead of being deleted twice.
#pragma once

#include "platform/framework.h"

class QV_CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(QV_CObList)

 public:
  explicit QV_CObList(int nBlockSize = 10) : CList(nBlockSize) {}
  ~QV_CObList() override { Freigeben(); }

  // The framework's form; loading appends the objects read and takes them over.
  void Serialize(CArchive& ar) override;
  // Deletes every element, head to tail (null entries are skipped), and empties the list.
  virtual void Freigeben();
  // Loading builds only elements of this class or one derived from it and refuses (bad class)
  // any other, and a null entry; null, the default, takes any class and null entries.
  void SetElementClass(const CRuntimeClass* pClass) { m_pElementClass = pClass; }

 private:
  const CRuntimeClass* m_pElementClass = nullptr;
};

class QV_CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(QV_CObArray)

 public:
  QV_CObArray() = default;
  ~QV_CObArray() override { Freigeben(); }

  // The framework's form; loading sizes the array to the count and takes the objects over.
  void Serialize(CArchive& ar) override;

  // Deletes every element from index 0 upward (null entries are skipped) and empties the array.
  virtual void Freigeben();
};

class QV_CObListSync : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(QV_CObListSync)

 public:
  QV_CObListSync() : CList(10) {}
  // Nodes are taken from the heap nBlockSize at a time: 1 for the many lists that hold a few.
  explicit QV_CObListSync(INT_PTR nBlockSize) : CList(nBlockSize) {}
  // Empties the list; the elements stay alive.
  ~QV_CObListSync() override = default;

  void AddSyncHead(CObject* pOb);
  void AddSyncTail(CObject* pOb);
  // The head (tail) element, left in the list; null when the list is empty.
  CObject* GetSyncHead();
  CObject* GetSyncTail();
  // Removes and returns the head (tail) element; null when the list is empty.
  CObject* RemoveSyncHead();
  CObject* RemoveSyncTail();

  // For callers that hold the lock around several list operations.
  operator CSyncObject*() const { return &m_cs; }

 private:
  mutable CCriticalSection m_cs;
};
