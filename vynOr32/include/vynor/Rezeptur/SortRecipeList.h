// CSortRecipeList: the recipes of a manager as a list that sorts by name, for first, last,
// next and previous and access by position. It only refers to the recipes.
#pragma once

#include "vynor/RiDira32/QV_VbaObList.h"

class CRezeptur;

class CSortRecipeList : public QV_VbaObList {
  DECLARE_DYNCREATE(CSortRecipeList)

 public:
  CSortRecipeList() = default;

  // -1 when either is null; else the names by character code.
  static int CompareNames(const CObject* pA, const CObject* pB);
  // Mode 1 sorts by name; any other does nothing.
  void Sort(int nMode);
  // FALSE for null, an object listed already or a name listed already.
  BOOL Append(CRezeptur* pRezeptur);
  BOOL RemoveByName(const CString& name);
  CRezeptur* FindByName(const CString& name) const;
  BOOL ContainsName(const CString& name) const { return FindByName(name) != nullptr; }
  // Sort first; null at the ends or for a name not listed.
  CRezeptur* GetNextByName(const CString& name);
  CRezeptur* GetPrevByName(const CString& name);
  POSITION GetPositionAfter(const CString& name);
  POSITION GetPositionBefore(const CString& name);
};
