/*
 * Loads, stores and frees containers of CObject pointers, and adds a list whose Sync methods lock.
 * Storing is left to the base classes; loading reads a count and then one object at a time.
 * Freigeben deletes the objects, while RemoveAll alone would drop just the pointers. Inherited
 * calls such as AddTail do not take the lock.
 */
#include "qvtools/QV_ObList.h"

IMPLEMENT_SERIAL(QV_CObList, CObject, 0)
IMPLEMENT_SERIAL(QV_CObArray, CObject, 0)
IMPLEMENT_SERIAL(QV_CObListSync, CObject, 0)

namespace {

// The element count of a stored list or array; every element takes at least its 2-byte tag.
DWORD_PTR ReadElementCount(CArchive& ar) {
  const DWORD_PTR nCount = ar.ReadCount();
  // A count of 1000 asks for 2000 bytes, before the array is sized to it.
  ar.RequireBytes(2ull * nCount);
  return nCount;
}

}  // namespace

void QV_CObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CList::Serialize(ar);
    return;
  }
  for (DWORD_PTR n = ReadElementCount(ar); n > 0; --n) {
    CObject* pObject = ar.ReadOwnedObject(m_pElementClass);
    // Null elements are accepted only in a list without an element class.
    if (pObject == nullptr && m_pElementClass != nullptr)
      AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    AddTail(pObject);
  }
}

void QV_CObArray::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CArray::Serialize(ar);
    return;
  }
  const DWORD_PTR nCount = ReadElementCount(ar);
  // Loading overwrites old pointers without deleting them, while the list appends to what it
  // holds.
  SetSize(static_cast<INT_PTR>(nCount), -1);
  for (DWORD_PTR i = 0; i < nCount; ++i) SetAt(static_cast<INT_PTR>(i), ar.ReadOwnedObject(nullptr));
}

void QV_CObList::Freigeben() {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    // GetNext moves on before the delete, and the reference lets the node be cleared in place.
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
  // The test and the access share one lock, so no other Sync call can empty the list in between.
  // The object stays in the list.
  return IsEmpty() ? nullptr : GetHead();
}

CObject* QV_CObListSync::GetSyncTail() {
  CSingleLock lock(&m_cs, TRUE);
  return IsEmpty() ? nullptr : GetTail();
}

CObject* QV_CObListSync::RemoveSyncHead() {
  CSingleLock lock(&m_cs, TRUE);
  // The list gives up the pointer without deleting the object.
  return IsEmpty() ? nullptr : RemoveHead();
}

CObject* QV_CObListSync::RemoveSyncTail() {
  CSingleLock lock(&m_cs, TRUE);
  return IsEmpty() ? nullptr : RemoveTail();
}
