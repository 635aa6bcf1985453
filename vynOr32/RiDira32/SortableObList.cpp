#include "vynor/RiDira32/SortableObList.h"

IMPLEMENT_SERIAL(CSortableObList, CObject, 0)

namespace {

// Every stored element takes at least its 2-byte tag.
constexpr ULONGLONG kSmallestElement = 2;

}  // namespace

void CSortableObList::Sort(int (*pfnCompare)(const CObject*, const CObject*)) {
  if (IsEmpty()) return;
  POSITION pos = GetHeadPosition();
  GetNext(pos);
  while (pos != nullptr) {
    POSITION at = pos;
    CObject* pMoving = GetNext(pos);
    for (;;) {
      POSITION before = at;
      GetPrev(before);
      if (before == nullptr || pfnCompare(GetAt(before), pMoving) <= 0) break;
      SetAt(at, GetAt(before));
      at = before;
    }
    SetAt(at, pMoving);
  }
}

void CSortableObList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CObList::Serialize(ar);
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(kSmallestElement * nCount);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    CObject* pObject = ar.ReadOwnedObject(m_pElementClass);
    if (pObject == nullptr && m_pElementClass != nullptr)
      AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    AddTail(pObject);
  }
}
