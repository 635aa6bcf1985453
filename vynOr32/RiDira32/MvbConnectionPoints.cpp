#include "vynor/RiDira32/MvbConnectionPoints.h"

#include <algorithm>

#include "vynor/RiDira32/MvbHost.h"

namespace {

constexpr UINT kManySinksRoom = 100;
constexpr UINT kGrowBy = 20;

// The references an enumerator's copy and its answers hold.
void AddRefItem(IConnectionPoint* pPoint) { pPoint->AddRef(); }
void ReleaseItem(IConnectionPoint* pPoint) { pPoint->Release(); }
void AddRefItem(const CONNECTDATA& data) { data.pUnk->AddRef(); }
void ReleaseItem(const CONNECTDATA& data) { data.pUnk->Release(); }

// An enumerator over its own copy of the points or the connections, positioned at the first. The
// copy holds a reference of each element, so that an element that leaves its point while the
// enumeration runs stays valid; every element handed out carries a reference for the caller.
template <class Itf, class Item>
class CMvbEnum : public vyn::ComObject<CMvbEnum<Itf, Item>, Itf> {
 public:
  explicit CMvbEnum(std::vector<Item> items, size_t nPosition = 0) : m_items(std::move(items)), m_nPosition(nPosition) {
    for (const Item& item : m_items) AddRefItem(item);
  }

  STDMETHODIMP Next(ULONG nWanted, Item* pItems, ULONG* pnFetched) override {
    if (pItems == nullptr) return E_POINTER;
    std::fill(pItems, pItems + nWanted, Item{});
    ULONG nFetched = 0;
    for (; nFetched < nWanted && m_nPosition < m_items.size(); ++nFetched, ++m_nPosition) {
      pItems[nFetched] = m_items[m_nPosition];
      AddRefItem(pItems[nFetched]);
    }
    if (pnFetched != nullptr) *pnFetched = nFetched;
    return nFetched < nWanted ? S_FALSE : S_OK;
  }
  STDMETHODIMP Skip(ULONG nCount) override {
    const bool bPastEnd = nCount > m_items.size() - m_nPosition;
    m_nPosition = bPastEnd ? m_items.size() : m_nPosition + nCount;
    return bPastEnd ? S_FALSE : S_OK;
  }
  STDMETHODIMP Reset() override {
    m_nPosition = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Itf** ppEnum) override {
    if (ppEnum == nullptr) return E_POINTER;
    *ppEnum = new CMvbEnum(m_items, m_nPosition);
    return S_OK;
  }

 private:
  friend class vyn::ComObject<CMvbEnum<Itf, Item>, Itf>;
  ~CMvbEnum() override {
    for (const Item& item : m_items) ReleaseItem(item);
  }

  std::vector<Item> m_items;
  size_t m_nPosition;
};

using CMvbEnumConnectionPoints = CMvbEnum<IEnumConnectionPoints, IConnectionPoint*>;
using CMvbEnumConnections = CMvbEnum<IEnumConnections, CONNECTDATA>;

// The interface the type information describes, when it is a dispatch interface.
HRESULT DispatchInterfaceOf(ITypeInfo* pEvents, IID& iid) {
  if (pEvents == nullptr) return E_INVALIDARG;
  TYPEATTR* pAttr = nullptr;
  const HRESULT hr = pEvents->GetTypeAttr(&pAttr);
  if (FAILED(hr)) return hr;
  const bool bDispatch = pAttr->typekind == TKIND_DISPATCH;
  iid = pAttr->guid;
  pEvents->ReleaseTypeAttr(pAttr);
  return bDispatch ? S_OK : E_INVALIDARG;
}

}  // namespace

// ---- CMvbConnectionPoint ----

CMvbConnectionPoint::CMvbConnectionPoint(const IID& iid, MvbConnectionKind kind,
                                         CMvbConnectionPointContainer* pContainer)
    : m_iid(iid), m_kind(kind), m_pContainer(pContainer), m_nCapacity(kind == MVB_ONE_SINK ? 1 : kManySinksRoom) {
  m_sinks.reserve(m_nCapacity);
}

CMvbConnectionPoint::~CMvbConnectionPoint() {
  for (const CONNECTDATA& sink : m_sinks) sink.pUnk->Release();
}

HRESULT CMvbConnectionPoint::Create(ITypeInfo* pEvents, MvbConnectionKind kind,
                                    CMvbConnectionPointContainer* pContainer, CMvbConnectionPoint** ppPoint) {
  *ppPoint = nullptr;
  IID iid{};
  const HRESULT hr = DispatchInterfaceOf(pEvents, iid);
  if (FAILED(hr)) return hr;
  *ppPoint = new CMvbConnectionPoint(iid, kind, pContainer);
  return S_OK;
}

HRESULT CMvbConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (pIID == nullptr) return E_POINTER;
  *pIID = m_iid;
  return S_OK;
}

HRESULT CMvbConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppContainer) {
  if (ppContainer == nullptr) return E_POINTER;
  return m_pContainer->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(ppContainer));
}

HRESULT CMvbConnectionPoint::Advise(IUnknown* pSink, DWORD* pdwCookie) {
  if (pSink == nullptr || pdwCookie == nullptr) return E_POINTER;
  *pdwCookie = 0;
  if (m_kind == MVB_ONE_SINK && !m_sinks.empty()) return CONNECT_E_ADVISELIMIT;
  if (m_sinks.size() == m_nCapacity) {
    if (m_kind == MVB_ONE_SINK) return CONNECT_E_ADVISELIMIT;
    m_nCapacity += kGrowBy;
    m_sinks.reserve(m_nCapacity);
  }
  pSink->AddRef();
  m_sinks.push_back({pSink, ++m_dwLastCookie});
  *pdwCookie = m_dwLastCookie;
  return S_OK;
}

HRESULT CMvbConnectionPoint::Unadvise(DWORD dwCookie) {
  const auto it = std::find_if(m_sinks.begin(), m_sinks.end(),
                               [dwCookie](const CONNECTDATA& sink) { return sink.dwCookie == dwCookie; });
  if (it == m_sinks.end()) return S_OK;
  IUnknown* pSink = it->pUnk;
  m_sinks.erase(it);
  pSink->Release();
  return S_OK;
}

HRESULT CMvbConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new CMvbEnumConnections(m_sinks);
  return S_OK;
}

HRESULT CMvbConnectionPoint::Fire(const MvbDispatchCall& call) {
  IEnumConnections* pEnum = nullptr;
  HRESULT hr = EnumConnections(&pEnum);
  if (FAILED(hr)) return hr;
  CONNECTDATA data{};
  while (SUCCEEDED(hr) && pEnum->Next(1, &data, nullptr) == S_OK) {
    IDispatch* pDispatch = nullptr;
    hr = data.pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch));
    if (SUCCEEDED(hr)) {
      hr = pDispatch->Invoke(call.dispId, IID_NULL, call.lcid, call.wFlags, call.pParams, call.pResult, call.pExcepInfo,
                             call.puArgErr);
      pDispatch->Release();
    }
    data.pUnk->Release();
  }
  pEnum->Release();
  return FAILED(hr) ? hr : S_OK;
}

// ---- CMvbConnectionPointContainer ----

CMvbConnectionPointContainer::CMvbConnectionPointContainer(IUnknown* pOuter)
    : m_pControlling(pOuter != nullptr ? pOuter : &m_inner) {}

CMvbConnectionPointContainer::~CMvbConnectionPointContainer() {
  for (CMvbConnectionPoint* pPoint : m_points) pPoint->Release();
}

HRESULT CMvbConnectionPointContainer::Create(IUnknown* pOuter, ITypeInfo* pEvents, MvbConnectionKind kind,
                                             IUnknown** ppInner) {
  if (ppInner == nullptr) return E_POINTER;
  *ppInner = nullptr;
  if (kind != MVB_MANY_SINKS && kind != MVB_ONE_SINK) return E_INVALIDARG;
  auto* pContainer = new CMvbConnectionPointContainer(pOuter);
  CMvbConnectionPoint* pPoint = nullptr;
  const HRESULT hr = CMvbConnectionPoint::Create(pEvents, kind, pContainer, &pPoint);
  if (FAILED(hr)) {
    delete pContainer;
    return hr;
  }
  pContainer->m_points.push_back(pPoint);
  return pContainer->m_inner.QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppInner));
}

HRESULT CMvbConnectionPointContainer::CreateFor(IUnknown* pOuter, REFIID iidEvents, IUnknown** ppInner) {
  if (ppInner == nullptr) return E_POINTER;
  *ppInner = nullptr;
  CMvbMfcHostBase* pHost = CMvbMfcHostBase::GetCurrent();
  if (pHost == nullptr) return E_FAIL;
  ITypeInfo* pEvents = nullptr;
  HRESULT hr = pHost->GetTypeInfoOfGuid(iidEvents, &pEvents);
  if (FAILED(hr)) return hr;
  hr = Create(pOuter, pEvents, MVB_MANY_SINKS, ppInner);
  pEvents->Release();
  return hr;
}

HRESULT CMvbConnectionPointContainer::QueryInterface(REFIID riid, void** ppv) {
  return m_pControlling->QueryInterface(riid, ppv);
}

ULONG CMvbConnectionPointContainer::AddRef() { return m_pControlling->AddRef(); }

ULONG CMvbConnectionPointContainer::Release() { return m_pControlling->Release(); }

HRESULT CMvbConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new CMvbEnumConnectionPoints(std::vector<IConnectionPoint*>(m_points.begin(), m_points.end()));
  return S_OK;
}

CMvbConnectionPoint* CMvbConnectionPointContainer::FindPoint(REFIID riid) const {
  const auto it = std::find_if(m_points.begin(), m_points.end(),
                               [&riid](const CMvbConnectionPoint* pPoint) { return pPoint->GetIid() == riid; });
  return it != m_points.end() ? *it : nullptr;
}

HRESULT CMvbConnectionPointContainer::FindConnectionPoint(REFIID riid, IConnectionPoint** ppPoint) {
  if (ppPoint == nullptr) return E_POINTER;
  *ppPoint = FindPoint(riid);
  if (*ppPoint == nullptr) return CONNECT_E_NOCONNECTION;
  (*ppPoint)->AddRef();
  return S_OK;
}

HRESULT CMvbConnectionPointContainer::FireByInterface(REFIID iidEvents, const MvbDispatchCall& call) {
  CMvbConnectionPoint* pPoint = FindPoint(iidEvents);
  return pPoint != nullptr ? pPoint->Fire(call) : CONNECT_E_NOCONNECTION;
}

// ---- the container's own unknown ----

HRESULT CMvbConnectionPointContainer::CInner::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IUnknown* pAnswer = nullptr;
  if (riid == IID_IUnknown)
    pAnswer = this;
  else if (riid == IID_IConnectionPointContainer)
    pAnswer = static_cast<IConnectionPointContainer*>(m_pOwner);
  else
    return E_NOINTERFACE;
  pAnswer->AddRef();
  *ppv = pAnswer;
  return S_OK;
}

ULONG CMvbConnectionPointContainer::CInner::AddRef() { return ++m_pOwner->m_nRefs; }

ULONG CMvbConnectionPointContainer::CInner::Release() {
  const ULONG nRefs = --m_pOwner->m_nRefs;
  if (nRefs == 0) delete m_pOwner;
  return nRefs;
}
