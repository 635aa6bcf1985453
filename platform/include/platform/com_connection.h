// Connection points for objects written with vyn::ComObject: list
// vyn::ConnectionPointContainerImpl<Derived> among the object's interfaces, add one point per
// outgoing interface in the constructor, and fire events through the point:
//
//   class CDriverServer : public vyn::ComObject<CDriverServer, IDriverServer,
//                                               vyn::ConnectionPointContainerImpl<CDriverServer>> {
//    public:
//     CDriverServer() { AddConnectionPoint(IID_IDriverServer); }
//     void Notify() {
//       GetConnectionPoint(IID_IDriverServer)->Fire<IDriverServer>([&](IDriverServer* sink) {
//         return sink->Exchange(...); });
//     }
//   };
//
// A point lives inside its object: its AddRef and Release count on the object. Advise asks
// the sink for the point's interface and keeps that reference until Unadvise or the
// object's end. Events are delivered outside the point's lock, so a sink may unadvise (or
// advise) while it is being called.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com_interfaces.h"
#include "platform/com_object.h"
#include "platform/ocidl.h"

namespace vyn {

class ConnectionPoint : public IConnectionPoint {
 public:
  // container: the owning object's container interface (not counted: the object owns the point).
  ConnectionPoint(IConnectionPointContainer* container, const IID& iid);
  virtual ~ConnectionPoint();
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetConnectionInterface(IID* pIID) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  // Cookies count from 1. E_POINTER for a null sink or cookie pointer; CONNECT_E_CANNOTCONNECT
  // when the sink lacks the point's interface.
  STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  // CONNECT_E_NOCONNECTION for a cookie that is not advised.
  STDMETHODIMP Unadvise(DWORD dwCookie) override;
  // An enumerator over the connections as they are now.
  STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override;

  const IID& Iid() const { return m_iid; }
  size_t ConnectionCount() const;
  // Whether the cookie's sink is still advised.
  bool IsConnected(DWORD dwCookie) const;
  // The advised sinks, as the point's interface, with one reference each for the caller.
  std::vector<IUnknown*> Sinks() const;
  // The same with their cookies, in the order they were advised: what EnumConnections gives,
  // without an enumerator object.
  std::vector<CONNECTDATA> Connections() const;

  // Calls call(I*) for every sink (I is the point's interface); every sink is called, and
  // the first failure is returned (S_OK when none failed or no sink is advised).
  template <class I, class F>
  HRESULT Fire(F&& call) const {
    HRESULT result = S_OK;
    for (IUnknown* sink : Sinks()) {
      const HRESULT hr = call(static_cast<I*>(sink));
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
      sink->Release();
    }
    return result;
  }
  // IDispatch::Invoke of the DISPID as a method on every sink (the point's interface must be
  // dispatch-based), as Fire does.
  HRESULT FireInvoke(DISPID dispid, DISPPARAMS* params) const;

 private:
  IConnectionPointContainer* m_container;
  IID m_iid;
  mutable std::mutex m_mutex;
  std::vector<std::pair<DWORD, IUnknown*>> m_sinks;
  DWORD m_nextCookie = 1;
};

// The list of an object's connection points and the container methods over it.
class ConnectionPoints {
 public:
  ConnectionPoint& Add(IConnectionPointContainer* container, const IID& iid);
  ConnectionPoint* Get(const IID& iid) const;
  HRESULT Find(REFIID riid, IConnectionPoint** ppCP) const;
  HRESULT Enum(IEnumConnectionPoints** ppEnum) const;

 private:
  std::vector<std::unique_ptr<ConnectionPoint>> m_points;
};

template <class Derived>
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  using VynInterface = IConnectionPointContainer;

  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override { return m_points.Enum(ppEnum); }
  // CONNECT_E_NOCONNECTION when the object has no point for that interface.
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override { return m_points.Find(riid, ppCP); }

 protected:
  // Points are added while the object is built (the list is not locked).
  ConnectionPoint& AddConnectionPoint(const IID& iid) { return m_points.Add(this, iid); }
  ConnectionPoint* GetConnectionPoint(const IID& iid) const { return m_points.Get(iid); }

 private:
  ConnectionPoints m_points;
};

}  // namespace vyn
