// The event connection points that the macro host gives the engine's objects: a container with
// one point for an event dispatch interface, the point with its advised sinks, and the
// enumerators of both. A point takes many sinks (kind 1, room for 100, grown by 20) or one
// (kind 2); cookies count 1, 2, 3 … per point and are never reused. Firing calls IDispatch::Invoke
// of every sink in advise order and stops at the first failure.
//
// The family lives on the thread of the macro host and takes no lock.
#pragma once

#include <vector>

#include "platform/com_interfaces.h"
#include "platform/com_object.h"
#include "platform/oaidl.h"
#include "platform/ocidl.h"

class CMvbConnectionPointContainer;

enum MvbConnectionKind { MVB_MANY_SINKS = 1, MVB_ONE_SINK = 2 };

// The arguments of a dispatch call, as a firing hands them to each sink.
struct MvbDispatchCall {
  DISPID dispId;
  LCID lcid;
  WORD wFlags;
  DISPPARAMS* pParams;
  VARIANT* pResult;
  EXCEPINFO* pExcepInfo;
  UINT* puArgErr;
};

class CMvbConnectionPoint : public vyn::ComObject<CMvbConnectionPoint, IConnectionPoint> {
 public:
  // A point for the interface the type information describes; the container is not counted.
  static HRESULT Create(ITypeInfo* pEvents, MvbConnectionKind kind, CMvbConnectionPointContainer* pContainer,
                        CMvbConnectionPoint** ppPoint);

  STDMETHODIMP GetConnectionInterface(IID* pIID) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppContainer) override;
  // CONNECT_E_ADVISELIMIT when a one-sink point holds its sink.
  STDMETHODIMP Advise(IUnknown* pSink, DWORD* pdwCookie) override;
  // A cookie that is not advised changes nothing and is no error.
  STDMETHODIMP Unadvise(DWORD dwCookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override;

  // Invoke on every sink's IDispatch; the first failure ends the firing and is the answer.
  HRESULT Fire(const MvbDispatchCall& call);

  const IID& GetIid() const { return m_iid; }
  UINT GetCapacity() const { return m_nCapacity; }
  UINT GetSinkCount() const { return static_cast<UINT>(m_sinks.size()); }

 private:
  friend class vyn::ComObject<CMvbConnectionPoint, IConnectionPoint>;
  CMvbConnectionPoint(const IID& iid, MvbConnectionKind kind, CMvbConnectionPointContainer* pContainer);
  ~CMvbConnectionPoint() override;

  IID m_iid;
  MvbConnectionKind m_kind;
  CMvbConnectionPointContainer* m_pContainer;
  std::vector<CONNECTDATA> m_sinks;
  UINT m_nCapacity;
  DWORD m_dwLastCookie = 0;
};

class CMvbConnectionPointContainer final : public IConnectionPointContainer {
 public:
  // A container with one point of the kind for the event dispatch interface; *ppInner its own
  // unknown, through which it is aggregated by the outer object (none: it stands alone).
  // E_INVALIDARG without type information, for another kind or a type that is no dispatch
  // interface.
  static HRESULT Create(IUnknown* pOuter, ITypeInfo* pEvents, MvbConnectionKind kind, IUnknown** ppInner);
  // The same for an interface id, with a many-sink point, its type information taken from the
  // current macro host; the host's failure as it stands.
  static HRESULT CreateFor(IUnknown* pOuter, REFIID iidEvents, IUnknown** ppInner);

  CMvbConnectionPointContainer(const CMvbConnectionPointContainer&) = delete;
  CMvbConnectionPointContainer& operator=(const CMvbConnectionPointContainer&) = delete;

  // Through the controlling unknown.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  // CONNECT_E_NOCONNECTION for an interface without point.
  STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppPoint) override;

  // Fires the call on the point of the interface.
  HRESULT FireByInterface(REFIID iidEvents, const MvbDispatchCall& call);

 private:
  // The container's own unknown: the identity an outer object aggregates.
  class CInner : public IUnknown {
   public:
    explicit CInner(CMvbConnectionPointContainer* pOwner) : m_pOwner(pOwner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    CMvbConnectionPointContainer* m_pOwner;
  };

  explicit CMvbConnectionPointContainer(IUnknown* pOuter);
  ~CMvbConnectionPointContainer();
  CMvbConnectionPoint* FindPoint(REFIID riid) const;

  CInner m_inner{this};
  IUnknown* m_pControlling;
  std::vector<CMvbConnectionPoint*> m_points;
  ULONG m_nRefs = 0;
};
