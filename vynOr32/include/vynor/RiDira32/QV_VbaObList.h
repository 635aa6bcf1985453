// QV_VbaObList: an automation object that owns a list of objects. Adding and removing take the
// list's lock. Its record is the version word 0, then the objects as the framework's object
// list writes them (the count, then each object with its class).
#pragma once

#include <mutex>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class QV_VbaObList : public QV_VBABaseCmdTarget {
  DECLARE_DYNAMIC(QV_VbaObList)

 public:
  QV_VbaObList();
  QV_VbaObList(const QV_VbaObList&) = delete;
  QV_VbaObList& operator=(const QV_VbaObList&) = delete;
  // Deletes the objects.
  ~QV_VbaObList() override = default;

  POSITION AddTail(CObject* pObject);
  POSITION AddHead(CObject* pObject);
  POSITION Find(CObject* pObject) const { return m_list.Find(pObject); }
  // Removes the object at the position; the caller takes it over.
  void RemoveAt(POSITION pos);
  CObject* RemoveHead();
  POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
  CObject* GetNext(POSITION& pos) const { return m_list.GetNext(pos); }
  // The position of the 0-based index; null outside the list.
  POSITION FindIndex(INT_PTR nIndex) const { return m_list.FindIndex(nIndex); }
  CObject* GetAt(POSITION pos) const { return m_list.GetAt(pos); }
  CObject* GetHead() const { return m_list.GetHead(); }
  BOOL IsEmpty() const { return m_list.IsEmpty(); }
  INT_PTR GetCount() const { return m_list.GetCount(); }
  // Deletes every object and empties the list.
  void DeleteAll();
  // Empties the list; the objects stay alive (for lists that only refer to their objects).
  void RemoveAll();
  POSITION GetTailPosition() const { return m_list.GetTailPosition(); }
  CObject* GetPrev(POSITION& pos) const { return m_list.GetPrev(pos); }
  CObject* GetTail() const { return m_list.GetTail(); }
  // Stable insertion sort: an object moves in front of its predecessor while
  // compare(predecessor, object) is greater than 0.
  void Sort(int (*pfnCompare)(const CObject*, const CObject*));

  // Loading builds only objects of this class or one derived from it.
  void SetElementClass(const CRuntimeClass* pClass) { m_list.SetElementClass(pClass); }
  // Loading appends the objects read.
  void Serialize(CArchive& ar) override;

 private:
  QV_CObList m_list;
  std::mutex m_lock;
};
