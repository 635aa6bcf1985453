// Class records and stored forms of the named lists.
#include "platform/afx_list.h"

#include "platform/afx_archive.h"

// Gives three list classes their class records and lets the object and string lists be archived.
// Insertion accepts a ListBase, which may be another list type, and where needed copies it into a
// temporary of the named class, so that extraction can ask the archive for that class.
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CStringList, CObject, 0)

CObList::CObList(const ListBase* pSource) : ListBase(10) {
  if (pSource != nullptr) AddTail(pSource);
}

void CObList::Serialize(CArchive& ar) { SerializeList(ar); }

CArchive& CObList::InsertIntoArchive(CArchive& ar, const ListBase* pList) {
  // A list that reports plain CObject as its class has no record of its own to be stored under, so
  // it goes out as a CObList copy; null and lists with a record are written unchanged.
  if (pList == nullptr || pList->GetRuntimeClass() != RUNTIME_CLASS(CObject)) {
    ar.WriteObject(pList);
    return ar;
  }
  const CObList form(pList);
  ar.WriteObject(&form);
  return ar;
}

CArchive& CObList::ExtractFromArchive(CArchive& ar, CObList*& rpList) {
  rpList = static_cast<CObList*>(ar.ReadObject(RUNTIME_CLASS(CObList)));
  return ar;
}

CStringList::CStringList(const ListBase* pSource) : ListBase(10) {
  if (pSource != nullptr) AddTail(pSource);
}

void CStringList::Serialize(CArchive& ar) { SerializeList(ar); }

CArchive& CStringList::InsertIntoArchive(CArchive& ar, const ListBase* pList) {
  if (pList == nullptr) {
    ar.WriteObject(nullptr);
    return ar;
  }
  const CStringList form(pList);
  ar.WriteObject(&form);
  return ar;
}

CArchive& CStringList::ExtractFromArchive(CArchive& ar, CStringList*& rpList) {
  rpList = static_cast<CStringList*>(ar.ReadObject(RUNTIME_CLASS(CStringList)));
  return ar;
}
