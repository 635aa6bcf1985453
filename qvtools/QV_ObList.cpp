#include "qvtools/QV_ObList.h"

IMPLEMENT_SERIAL(QV_CObList, CObject, 0)
IMPLEMENT_SERIAL(QV_CObArray, CObject, 0)
IMPLEMENT_SERIAL(QV_CObListSync, CObject, 0)

void QV_CObList::Freigeben() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CObject*& rpOb = GetNext(pos);
    delete rpOb;
    rpOb = nullptr;
  }
  RemoveAll();
}

void QV_CObArray::Freigeben() {
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    delete GetAt(i);
    SetAt(i, nullptr);
  }
  RemoveAll();
}

void QV_CObListSync::AddSyncHead(CObject* pOb) {
  CSingleLock lock(&m_cs, TRUE);
  AddHead(pOb);
}

void QV_CObListSync::AddSyncTail(CObject* pOb) {
  CSingleLock lock(&m_cs, TRUE);
  AddTail(pOb);
}

CObject* QV_CObListSync::GetSyncHead() {
  CSingleLock lock(&m_cs, TRUE);
  return IsEmpty() ? nullptr : GetHead();
}

CObject* QV_CObListSync::GetSyncTail() {
  CSingleLock lock(&m_cs, TRUE);
  return IsEmpty() ? nullptr : GetTail();
}

CObject* QV_CObListSync::RemoveSyncHead() {
  CSingleLock lock(&m_cs, TRUE);
  return IsEmpty() ? nullptr : RemoveHead();
}

CObject* QV_CObListSync::RemoveSyncTail() {
  CSingleLock lock(&m_cs, TRUE);
  return IsEmpty() ? nullptr : RemoveTail();
}
