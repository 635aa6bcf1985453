// CRecipeWriteMap: the values of a running recipe write, one value list per owning project.
#pragma once

#include "platform/framework.h"
#include "qvtools/SL.h"

class CProjekt;

class CRecipeWriteMap : public CMap<CProjekt*, CProjekt*, SL*, SL*> {
 public:
  // An owner destroys its lists with itself.
  explicit CRecipeWriteMap(BOOL bOwner) : CMap(10), m_bOwner(bOwner) {}
  CRecipeWriteMap(const CRecipeWriteMap&) = delete;
  CRecipeWriteMap& operator=(const CRecipeWriteMap&) = delete;
  ~CRecipeWriteMap() override;

  // The sum of the lists' counts.
  INT_PTR GetTotalCount() const;
  // The project's list, made when it has none.
  SL& ListOf(CProjekt* pProjekt);

 private:
  BOOL m_bOwner;
};
