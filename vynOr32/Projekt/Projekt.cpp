#include "vynor/Projekt/Projekt.h"

IMPLEMENT_DYNAMIC(CProjekt, CProjektBase)

CProjekt::CProjekt(LPCWSTR pszName, LPCWSTR pszPath, BOOL bTyp2)
    : CProjektBase(pszName, pszPath), m_bTyp2(bTyp2 ? 1 : 0) {}
