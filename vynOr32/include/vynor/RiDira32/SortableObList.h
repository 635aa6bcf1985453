// CSortableObList: the framework's list of object pointers with a stable sort. It never owns
// its elements. Loading reads each element as an object of its own, so that a stream naming
// one object twice (which an owner would delete twice) is refused.
#pragma once

#include "platform/framework.h"

class CSortableObList : public CObList {
  DECLARE_SERIAL(CSortableObList)

 public:
  explicit CSortableObList(INT_PTR nBlockSize = 10) : CObList(nBlockSize) {}

  // Insertion sort in place: the nodes stay, the elements move. An element passes its
  // predecessor while compare(predecessor, element) is greater than 0, so equal elements keep
  // their order.
  void Sort(int (*pfnCompare)(const CObject*, const CObject*));

  // Loading builds only elements of this class or one derived from it and refuses (bad class)
  // any other and a null entry; null, the default, takes any class and null entries.
  void SetElementClass(const CRuntimeClass* pClass) { m_pElementClass = pClass; }
  // The framework's form: the count, then each element with its class. Loading appends.
  void Serialize(CArchive& ar) override;

 private:
  const CRuntimeClass* m_pElementClass = nullptr;
};
