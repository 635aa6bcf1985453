#include "qvtools/DeleteWatch.h"

CDeleteWatch::~CDeleteWatch() {
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    CDeleteBool* pFlag = nullptr;
    void* pObject = nullptr;
    GetNextAssoc(pos, pFlag, pObject);
    pFlag->ObjektIsDeleted(pObject);
  }
  RemoveAll();
}

CDeleteBool::CDeleteBool(CDeleteWatch* pWatch, void* pObject) : m_bDeleted(FALSE), m_pWatch(pWatch) {
  if (m_pWatch) m_pWatch->SetWatch(this, pObject);
}

CDeleteBool::CDeleteBool(const CDeleteBool& other) { WatchAs(other); }

CDeleteBool& CDeleteBool::operator=(const CDeleteBool& other) {
  if (this != &other) {
    Unregister();
    WatchAs(other);
  }
  return *this;
}

CDeleteBool::~CDeleteBool() { Unregister(); }

void CDeleteBool::ObjektIsDeleted(void*) { m_bDeleted = TRUE; }

void CDeleteBool::WatchAs(const CDeleteBool& other) {
  m_bDeleted = other.m_bDeleted;
  m_pWatch = other.m_pWatch;
  void* pObject = nullptr;
  if (!m_bDeleted && m_pWatch && m_pWatch->Lookup(const_cast<CDeleteBool*>(&other), pObject))
    m_pWatch->SetWatch(this, pObject);
}

void CDeleteBool::Unregister() {
  if (!m_bDeleted && m_pWatch) m_pWatch->DeleteWatch(this);
}
