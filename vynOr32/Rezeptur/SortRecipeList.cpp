#include "vynor/Rezeptur/SortRecipeList.h"

#include "vynor/Rezeptur/Rezeptur.h"

IMPLEMENT_DYNCREATE(CSortRecipeList, QV_VbaObList)

namespace {

CRezeptur* RecipeOf(CObject* pObject) { return static_cast<CRezeptur*>(pObject); }

bool HasName(const CObject* pObject, const CString& name) {
  return pObject != nullptr && static_cast<const CRezeptur*>(pObject)->GetName().View() == name.View();
}

}  // namespace

int CSortRecipeList::CompareNames(const CObject* pA, const CObject* pB) {
  if (pA == nullptr || pB == nullptr) return -1;
  return static_cast<const CRezeptur*>(pA)->GetName().View().compare(
      static_cast<const CRezeptur*>(pB)->GetName().View());
}

void CSortRecipeList::Sort(int nMode) {
  if (nMode == 1) QV_VbaObList::Sort(&CSortRecipeList::CompareNames);
}

BOOL CSortRecipeList::Append(CRezeptur* pRezeptur) {
  if (pRezeptur == nullptr || Find(pRezeptur) != nullptr || FindByName(pRezeptur->GetName()) != nullptr) return FALSE;
  AddTail(pRezeptur);
  return TRUE;
}

BOOL CSortRecipeList::RemoveByName(const CString& name) {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    if (HasName(GetNext(pos), name)) {
      RemoveAt(at);
      return TRUE;
    }
  }
  return FALSE;
}

CRezeptur* CSortRecipeList::FindByName(const CString& name) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    CObject* pObject = GetNext(pos);
    if (HasName(pObject, name)) return RecipeOf(pObject);
  }
  return nullptr;
}

POSITION CSortRecipeList::GetPositionAfter(const CString& name) {
  Sort(1);
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    if (HasName(GetNext(pos), name)) {
      // The next element that is not null.
      while (pos != nullptr && GetAt(pos) == nullptr) GetNext(pos);
      return pos;
    }
  }
  return nullptr;
}

POSITION CSortRecipeList::GetPositionBefore(const CString& name) {
  Sort(1);
  for (POSITION pos = GetTailPosition(); pos != nullptr;) {
    if (HasName(GetPrev(pos), name)) {
      while (pos != nullptr && GetAt(pos) == nullptr) GetPrev(pos);
      return pos;
    }
  }
  return nullptr;
}

CRezeptur* CSortRecipeList::GetNextByName(const CString& name) {
  const POSITION pos = GetPositionAfter(name);
  return pos != nullptr ? RecipeOf(GetAt(pos)) : nullptr;
}

CRezeptur* CSortRecipeList::GetPrevByName(const CString& name) {
  const POSITION pos = GetPositionBefore(name);
  return pos != nullptr ? RecipeOf(GetAt(pos)) : nullptr;
}
