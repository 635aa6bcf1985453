// Connection points: how an object offers outgoing (event) interfaces and callers advise
// their sinks on them.
#pragma once

#include "platform/oaidl.h"
#include "platform/types.h"
#include "platform/unknwn.h"
#include "platform/winerror.h"

extern const IID IID_IConnectionPointContainer;  // {B196B284-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IEnumConnectionPoints;      // {B196B285-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IConnectionPoint;           // {B196B286-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IEnumConnections;           // {B196B287-BAB4-101A-B69C-00AA00341D07}
extern const IID IID_IProvideClassInfo;          // {B196B283-BAB4-101A-B69C-00AA00341D07}

// One advised sink: its interface (one reference for the receiver of the record) and cookie.
struct tagCONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};
typedef tagCONNECTDATA CONNECTDATA;
typedef CONNECTDATA* LPCONNECTDATA;

struct IConnectionPoint;
struct IConnectionPointContainer;

struct IEnumConnections : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, LPCONNECTDATA rgcd, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnections** ppEnum) PURE;
};
typedef IEnumConnections* LPENUMCONNECTIONS;

struct IEnumConnectionPoints : public IUnknown {
  STDMETHOD(Next)(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) PURE;
  STDMETHOD(Skip)(ULONG cConnections) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumConnectionPoints** ppEnum) PURE;
};
typedef IEnumConnectionPoints* LPENUMCONNECTIONPOINTS;

struct IConnectionPoint : public IUnknown {
  STDMETHOD(GetConnectionInterface)(IID* pIID) PURE;
  STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** ppCPC) PURE;
  STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) PURE;
  STDMETHOD(Unadvise)(DWORD dwCookie) PURE;
  STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) PURE;
};
typedef IConnectionPoint* LPCONNECTIONPOINT;

struct IConnectionPointContainer : public IUnknown {
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) PURE;
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) PURE;
};
typedef IConnectionPointContainer* LPCONNECTIONPOINTCONTAINER;

// Class information: which class an object is (its type information in the class's type
// library) and, in the second form, the default source interface it fires.
struct ITypeInfo;
extern const IID IID_IProvideClassInfo2;  // {A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851}

struct IProvideClassInfo : public IUnknown {
  STDMETHOD(GetClassInfo)(ITypeInfo** ppTI) PURE;
};

// GetGUID's kind of identifier.
#define GUIDKIND_DEFAULT_SOURCE_DISP_IID 1

struct IProvideClassInfo2 : public IProvideClassInfo {
  STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) PURE;
};

// Selections: an object whose contained objects can be counted, fetched and selected, and the
// site that tracks which of them are selected.
extern const IID IID_ISelectionContainer;  // {6D5140C6-7436-11CE-8034-00AA006009FA}
extern const IID IID_ITrackSelection;      // {6D5140C8-7436-11CE-8034-00AA006009FA}

// CountObjects' and GetObjects' kinds of objects.
#define GETOBJS_ALL 1
#define GETOBJS_SELECTED 2
// SelectObjects' flag: activate the container before selecting.
#define SELOBJS_ACTIVATE_WINDOW 1

struct ISelectionContainer : public IUnknown {
  STDMETHOD(CountObjects)(DWORD dwFlags, ULONG* pc) PURE;
  STDMETHOD(GetObjects)(DWORD dwFlags, ULONG cObjects, IUnknown** apUnkObjects) PURE;
  STDMETHOD(SelectObjects)(ULONG cSelect, IUnknown** apUnkSelect, DWORD dwFlags) PURE;
};

struct ITrackSelection : public IUnknown {
  // A null container: nothing is selected any more.
  STDMETHOD(OnSelectChange)(ISelectionContainer* pSC) PURE;
};
