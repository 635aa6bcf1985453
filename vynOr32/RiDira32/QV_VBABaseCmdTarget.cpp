#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

#include <algorithm>
#include <vector>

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

VARIANT QV_VBABaseCmdTarget::GetEntryByDispId(DISPID dispId) const {
  VARIANT value;
  VariantInit(&value);
  if (GetPropertyByDispId(dispId, &value) != PROP_OK) AfxThrowOleException(DISP_E_MEMBERNOTFOUND);
  return value;
}

void QV_VBABaseCmdTarget::SetEntryByDispId(DISPID dispId, const VARIANT& var) const {
  if (SetPropertyByDispId(dispId, var) != PROP_OK) AfxThrowOleException(E_ACCESSDENIED);
}

HRESULT QV_VBABaseCmdTarget::FireEvent(DISPID dispId, std::initializer_list<VARIANT> args) const {
  if (m_pConnectionPoint == nullptr) return S_OK;
  // The invocation takes its arguments last first.
  std::vector<VARIANT> rgvarg(args.begin(), args.end());
  std::reverse(rgvarg.begin(), rgvarg.end());
  DISPPARAMS params{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
  return m_pConnectionPoint->FireInvoke(dispId, &params);
}

QV_VBAConnectionPoints::QV_VBAConnectionPoints(QV_VBABaseCmdTarget* pOwner, const IID& iidEvents)
    : m_pOwner(pOwner), m_point(m_points.Add(this, iidEvents)) {
  pOwner->SetConnectionPoint(&m_point);
}

STDMETHODIMP QV_VBAConnectionPoints::QueryInterface(REFIID riid, void** ppv) {
  return static_cast<HRESULT>(m_pOwner->ExternalQueryInterface(&riid, ppv));
}

STDMETHODIMP_(ULONG) QV_VBAConnectionPoints::AddRef() { return m_pOwner->ExternalAddRef(); }

STDMETHODIMP_(ULONG) QV_VBAConnectionPoints::Release() { return m_pOwner->ExternalRelease(); }

STDMETHODIMP QV_VBAConnectionPoints::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  return m_points.Enum(ppEnum);
}

STDMETHODIMP QV_VBAConnectionPoints::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  return m_points.Find(riid, ppCP);
}
