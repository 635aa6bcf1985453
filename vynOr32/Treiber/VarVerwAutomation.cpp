// The variable manager's services for automation callers: objects found by their dispatch
// pointers, and the types created at run time.
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/ComplexType.h"

CBaseType* CVarVerw::FindTypeByDispatch(LPDISPATCH pDispatch) const {
  auto* pType = dynamic_cast<CBaseType*>(CCmdTarget::FromIDispatch(pDispatch));
  return pType != nullptr && GetType(pType->GetId()) == pType ? pType : nullptr;
}

CTrb* CVarVerw::FindTrbByDispatch(LPDISPATCH pDispatch) const {
  auto* pTrb = dynamic_cast<CTrb*>(CCmdTarget::FromIDispatch(pDispatch));
  return pTrb != nullptr && GetTrb(pTrb->GetDriverId()) == pTrb ? pTrb : nullptr;
}

CComplexType* CVarVerw::CreateComplexType(DWORD dwId, LPCWSTR pszName) const {
  return new CComplexType(m_pProjekt, dwId, pszName != nullptr ? pszName : u"");
}

DWORD CVarVerw::GetFreeTypeId() const {
  DWORD dwId = TYPE_ID_NONE - 1;
  while (GetType(dwId) != nullptr) --dwId;
  return dwId;
}
