#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

#include "vynor/Prop/PropBase.h"

IMPLEMENT_DYNAMIC(QV_VBABaseCmdTarget, CCmdTarget)

void QV_VBABaseCmdTarget::InitAutomation(int nKind, QV_VBABaseCmdTarget* pParent) {
  m_nKind = nKind;
  m_pParent = pParent;
  if (GetIDispatch(FALSE) == nullptr) EnableAutomation();
}

tagPropError QV_VBABaseCmdTarget::GetPropertyByName(const CString& strName, VARIANT* pVar) const {
  return PropGetByName(m_pPropHolder, strName, pVar);
}

tagPropError QV_VBABaseCmdTarget::SetPropertyByName(const CString& strName, const VARIANT& var) const {
  return PropSetByName(m_pPropHolder, strName, var);
}

tagPropError QV_VBABaseCmdTarget::GetPropertyByDispId(DISPID dispId, VARIANT* pVar) const {
  return PropGetByNumber(m_pPropHolder, dispId, pVar);
}

tagPropError QV_VBABaseCmdTarget::SetPropertyByDispId(DISPID dispId, const VARIANT& var) const {
  return PropSetByNumber(m_pPropHolder, dispId, var);
}
