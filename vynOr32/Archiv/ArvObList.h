// A list of objects as one object of the framework's plain list class: its class record, the
// count, then each element as an object; a null list as the null object. The archive
// network's list answers carry their files and file headers in this form.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

namespace arv_oblist {

// The list's elements (not owned by the form written) as a plain "CObList", whatever class
// the list has; null writes the null object.
inline void InsertIntoArchive(CArchive& ar, const vyn::ListBase<CObject*, CObject*>* pElements) {
  if (pElements == nullptr) {
    CObList::InsertIntoArchive(ar, nullptr);
    return;
  }
  const CObList form(pElements);
  CObList::InsertIntoArchive(ar, &form);
}

// Appends the elements read to the list, which owns them from then on; only elements of
// pElementClass (or derived) are taken, anything else is a bad class. The null object leaves
// the list as it was.
inline void ExtractFromArchive(CArchive& ar, QV_CObList& list, const CRuntimeClass* pElementClass) {
  UINT nSchema = 0;
  DWORD dwTag = 0;
  if (ar.ReadClass(RUNTIME_CLASS(CObList), &nSchema, &dwTag) == nullptr) {
    if (dwTag != 0) AfxThrowArchiveException(CArchiveException::badIndex);
    return;
  }
  // The list object takes its number, as the writer gave it one.
  ar.MapObject(&list);
  const DWORD_PTR nCount = ar.ReadCount();
  // An element takes at least its two-byte tag.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 2);
  for (DWORD_PTR n = 0; n < nCount; ++n) {
    CObject* pElement = ar.ReadOwnedObject(pElementClass);
    if (pElement == nullptr) AfxThrowArchiveException(CArchiveException::badClass);
    list.AddTail(pElement);
  }
}

}  // namespace arv_oblist
