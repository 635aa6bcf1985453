#include "vynor/RiDira32/QV_VbaObList.h"

#include <vector>

#include "VbaCollectionRecord.h"

IMPLEMENT_SERIAL(QV_VbaObList, CCmdTarget, 0)

namespace {

constexpr INT_PTR kBlockSize = 10;

}  // namespace

QV_VbaObList::QV_VbaObList(CProjekt* pProjekt)
    : m_pProjekt(pProjekt), m_pList(std::make_unique<CSortableObList>(kBlockSize)) {}

QV_VbaObList::~QV_VbaObList() = default;

POSITION QV_VbaObList::AddTail(CObject* pObject) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  return m_pList->AddTail(pObject);
}

POSITION QV_VbaObList::AddHead(CObject* pObject) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  return m_pList->AddHead(pObject);
}

POSITION QV_VbaObList::InsertBefore(POSITION pos, CObject* pObject) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  return m_pList->InsertBefore(pos, pObject);
}

POSITION QV_VbaObList::InsertAfter(POSITION pos, CObject* pObject) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  return m_pList->InsertAfter(pos, pObject);
}

CObject* QV_VbaObList::RemoveHead() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  return m_pList->RemoveHead();
}

CObject* QV_VbaObList::RemoveTail() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  return m_pList->RemoveTail();
}

void QV_VbaObList::RemoveAll() {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  m_pList->RemoveAll();
}

void QV_VbaObList::RemoveAt(const POSITION& pos) {
  std::lock_guard<std::mutex> guard(m_lock);
  ++m_nChanges;
  m_pList->RemoveAt(pos);
}

void QV_VbaObList::DeleteAll() {
  // Deleted outside the lock: an object's destructor may use the list.
  std::vector<CObject*> objects;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    objects.reserve(static_cast<size_t>(m_pList->GetCount()));
    for (POSITION pos = m_pList->GetHeadPosition(); pos != nullptr;) objects.push_back(m_pList->GetNext(pos));
    m_pList->RemoveAll();
    ++m_nChanges;
  }
  for (CObject* pObject : objects) delete pObject;
}

void QV_VbaObList::Serialize(CArchive& ar) {
  SerializeCollectionHeader(ar, m_pProjekt);
  m_pList->Serialize(ar);
  if (!ar.IsStoring()) ++m_nChanges;
}
