#include "vynor/RiDira32/QV_VbaObList.h"

IMPLEMENT_DYNAMIC(QV_VbaObList, QV_VBABaseCmdTarget)

namespace {

constexpr WORD kListVersion = 0;

}  // namespace

QV_VbaObList::QV_VbaObList() { InitAutomation(0, nullptr); }

POSITION QV_VbaObList::AddTail(CObject* pObject) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_list.AddTail(pObject);
}

POSITION QV_VbaObList::AddHead(CObject* pObject) {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_list.AddHead(pObject);
}

void QV_VbaObList::RemoveAt(POSITION pos) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_list.RemoveAt(pos);
}

CObject* QV_VbaObList::RemoveHead() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_list.RemoveHead();
}

void QV_VbaObList::DeleteAll() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_list.Freigeben();
}

void QV_VbaObList::RemoveAll() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_list.RemoveAll();
}

void QV_VbaObList::Sort(int (*pfnCompare)(const CObject*, const CObject*)) {
  POSITION pos = m_list.GetHeadPosition();
  if (pos == nullptr) return;
  m_list.GetNext(pos);
  while (pos != nullptr) {
    // Moves the element back, one exchange at a time, while its predecessor compares greater.
    POSITION at = pos;
    m_list.GetNext(pos);
    for (;;) {
      POSITION before = at;
      m_list.GetPrev(before);
      if (before == nullptr || pfnCompare(m_list.GetAt(before), m_list.GetAt(at)) <= 0) break;
      CObject* pMoving = m_list.GetAt(at);
      m_list.SetAt(at, m_list.GetAt(before));
      m_list.SetAt(before, pMoving);
      at = before;
    }
  }
}

void QV_VbaObList::Serialize(CArchive& ar) {
  WORD wVersion = kListVersion;
  if (ar.IsStoring())
    ar << wVersion;
  else
    ar >> wVersion;
  m_list.Serialize(ar);
}
