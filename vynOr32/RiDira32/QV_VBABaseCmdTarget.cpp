#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

#include <algorithm>
#include <vector>

#include "vynor/Prop/PropBase.h"

IMPLEMENT_DYNAMIC(QV_VBABaseCmdTarget, CCmdTarget)

QV_VBABaseCmdTarget::~QV_VBABaseCmdTarget() {
  if (HasLinks()) delete &MakeLinks();  // the block the object has
}

QV_VBABaseCmdTarget::RareLinks& QV_VBABaseCmdTarget::MakeLinks() {
  if (!HasLinks()) {
    auto* pLinks = new RareLinks;
    pLinks->pPropHolder = reinterpret_cast<CPropBase*>(m_link);
    m_link = reinterpret_cast<std::uintptr_t>(pLinks) | kLinksBit;
  }
  return *reinterpret_cast<RareLinks*>(m_link & ~kLinksBit);
}

void QV_VBABaseCmdTarget::InitAutomation(int nKind, QV_VBABaseCmdTarget* pParent) {
  if (nKind != 0 || pParent != nullptr || HasLinks()) {
    RareLinks& links = MakeLinks();
    links.nKind = nKind;
    links.pParent = pParent;
  }
  if (GetIDispatch(FALSE) == nullptr) EnableAutomation();
}

void QV_VBABaseCmdTarget::SetPropHolder(CPropBase* pHolder) {
  const auto link = reinterpret_cast<std::uintptr_t>(pHolder);
  if (HasLinks() || (link & kLinksBit) != 0)
    MakeLinks().pPropHolder = pHolder;
  else
    m_link = link;
}

void QV_VBABaseCmdTarget::SetConnectionPoint(vyn::ConnectionPoint* pPoint) {
  if (pPoint != nullptr || HasLinks()) MakeLinks().pConnectionPoint = pPoint;
}

tagPropError QV_VBABaseCmdTarget::GetPropertyByName(const CString& strName, VARIANT* pVar) const {
  return PropGetByName(GetPropHolder(), strName, pVar);
}

tagPropError QV_VBABaseCmdTarget::SetPropertyByName(const CString& strName, const VARIANT& var) const {
  return PropSetByName(GetPropHolder(), strName, var);
}

tagPropError QV_VBABaseCmdTarget::GetPropertyByDispId(DISPID dispId, VARIANT* pVar) const {
  return PropGetByNumber(GetPropHolder(), dispId, pVar);
}

tagPropError QV_VBABaseCmdTarget::SetPropertyByDispId(DISPID dispId, const VARIANT& var) const {
  return PropSetByNumber(GetPropHolder(), dispId, var);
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
  vyn::ConnectionPoint* pPoint = GetConnectionPoint();
  if (pPoint == nullptr) return S_OK;
  // The invocation takes its arguments last first.
  std::vector<VARIANT> rgvarg(args.begin(), args.end());
  std::reverse(rgvarg.begin(), rgvarg.end());
  DISPPARAMS params{rgvarg.data(), nullptr, static_cast<UINT>(rgvarg.size()), 0};
  return pPoint->FireInvoke(dispId, &params);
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
