// CProjekt: the configured project, the project as its settings, folders and compiled module
// files describe it.
#pragma once

#include "vynor/Projekt/ProjektBase.h"

class CProjekt : public CProjektBase {
  DECLARE_DYNAMIC(CProjekt)

 public:
  // A project of type 2 has no allocations, time functions or interlockings.
  CProjekt(LPCWSTR pszName, LPCWSTR pszPath, BOOL bTyp2);
  ~CProjekt() override = default;

 private:
  BYTE m_bTyp2;
};
