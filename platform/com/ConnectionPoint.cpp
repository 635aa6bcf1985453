// Connection points, their container list and the enumerators of connections and points.
#include "platform/com_connection.h"

#include <algorithm>

namespace vyn {

namespace {

// An enumerator over a snapshot of items, each holding one reference (released with the
// enumerator); Next hands out a further reference per item.
template <class IEnum, class Item, class Derived>
class SnapshotEnum : public ComObject<Derived, IEnum> {
 public:
  explicit SnapshotEnum(std::vector<Item> items, size_t position = 0)
      : m_items(std::move(items)), m_position(position) {}
  ~SnapshotEnum() override {
    for (Item& item : m_items) Unknown(item)->Release();
  }

  STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override {
    if (out == nullptr || (count > 1 && fetched == nullptr)) return E_POINTER;
    ULONG given = 0;
    for (; given < count && m_position < m_items.size(); ++given, ++m_position) {
      out[given] = m_items[m_position];
      Unknown(out[given])->AddRef();
    }
    if (fetched != nullptr) *fetched = given;
    return given == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    const size_t left = m_items.size() - m_position;
    m_position += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    m_position = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(IEnum** ppEnum) override {
    if (ppEnum == nullptr) return E_POINTER;
    for (Item& item : m_items) Unknown(item)->AddRef();
    *ppEnum = new Derived(m_items, m_position);
    return S_OK;
  }

 private:
  static IUnknown* Unknown(const CONNECTDATA& data) { return data.pUnk; }
  static IUnknown* Unknown(IConnectionPoint* point) { return point; }

  std::vector<Item> m_items;
  size_t m_position;
};

class ConnectionsEnum : public SnapshotEnum<IEnumConnections, CONNECTDATA, ConnectionsEnum> {
  using SnapshotEnum::SnapshotEnum;
};

class PointsEnum : public SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*, PointsEnum> {
  using SnapshotEnum::SnapshotEnum;
};

}  // namespace

ConnectionPoint::ConnectionPoint(IConnectionPointContainer* container, const IID& iid)
    : m_container(container), m_iid(iid) {}

ConnectionPoint::~ConnectionPoint() {
  for (auto& [cookie, sink] : m_sinks) sink->Release();
}

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (riid != IID_IUnknown && riid != IID_IConnectionPoint) return E_NOINTERFACE;
  *ppv = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() { return m_container->AddRef(); }

STDMETHODIMP_(ULONG) ConnectionPoint::Release() { return m_container->Release(); }

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (pIID == nullptr) return E_POINTER;
  *pIID = m_iid;
  return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (ppCPC == nullptr) return E_POINTER;
  *ppCPC = m_container;
  m_container->AddRef();
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  if (pdwCookie == nullptr) return E_POINTER;
  *pdwCookie = 0;
  if (pUnkSink == nullptr) return E_POINTER;
  IUnknown* sink = nullptr;
  if (FAILED(pUnkSink->QueryInterface(m_iid, reinterpret_cast<void**>(&sink))) || sink == nullptr)
    return CONNECT_E_CANNOTCONNECT;
  std::lock_guard lock(m_mutex);
  *pdwCookie = m_nextCookie++;
  m_sinks.emplace_back(*pdwCookie, sink);
  return S_OK;
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD dwCookie) {
  IUnknown* sink = nullptr;
  {
    std::lock_guard lock(m_mutex);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
      if (it->first == dwCookie) {
        sink = it->second;
        m_sinks.erase(it);
        break;
      }
    }
  }
  if (sink == nullptr) return CONNECT_E_NOCONNECTION;
  sink->Release();  // outside the lock: the sink may go and call back
  return S_OK;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (ppEnum == nullptr) return E_POINTER;
  *ppEnum = new ConnectionsEnum(Connections());
  return S_OK;
}

size_t ConnectionPoint::ConnectionCount() const {
  std::lock_guard lock(m_mutex);
  return m_sinks.size();
}

bool ConnectionPoint::IsConnected(DWORD dwCookie) const {
  std::lock_guard lock(m_mutex);
  return std::any_of(m_sinks.begin(), m_sinks.end(), [dwCookie](const auto& sink) { return sink.first == dwCookie; });
}

std::vector<IUnknown*> ConnectionPoint::Sinks() const {
  std::lock_guard lock(m_mutex);
  std::vector<IUnknown*> sinks;
  for (const auto& [cookie, sink] : m_sinks) {
    sink->AddRef();
    sinks.push_back(sink);
  }
  return sinks;
}

std::vector<CONNECTDATA> ConnectionPoint::Connections() const {
  std::lock_guard lock(m_mutex);
  std::vector<CONNECTDATA> items;
  items.reserve(m_sinks.size());
  for (const auto& [cookie, sink] : m_sinks) {
    sink->AddRef();
    items.push_back({sink, cookie});
  }
  return items;
}

HRESULT ConnectionPoint::FireInvoke(DISPID dispid, DISPPARAMS* params) const {
  return Fire<IDispatch>([&](IDispatch* sink) {
    return sink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
  });
}

ConnectionPoint& ConnectionPoints::Add(IConnectionPointContainer* container, const IID& iid) {
  m_points.push_back(std::make_unique<ConnectionPoint>(container, iid));
  return *m_points.back();
}

ConnectionPoint* ConnectionPoints::Get(const IID& iid) const {
  for (const auto& point : m_points)
    if (point->Iid() == iid) return point.get();
  return nullptr;
}

HRESULT ConnectionPoints::Find(REFIID riid, IConnectionPoint** ppCP) const {
  if (ppCP == nullptr) return E_POINTER;
  *ppCP = Get(riid);
  if (*ppCP == nullptr) return CONNECT_E_NOCONNECTION;
  (*ppCP)->AddRef();
  return S_OK;
}

HRESULT ConnectionPoints::Enum(IEnumConnectionPoints** ppEnum) const {
  if (ppEnum == nullptr) return E_POINTER;
  std::vector<IConnectionPoint*> items;
  for (const auto& point : m_points) {
    point->AddRef();
    items.push_back(point.get());
  }
  *ppEnum = new PointsEnum(std::move(items));
  return S_OK;
}

}  // namespace vyn
