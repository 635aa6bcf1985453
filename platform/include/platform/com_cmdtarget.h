// The framework's COM maps for CCmdTarget classes: interface maps with embedded interface
// parts, and dispatch maps that serve an automation object's IDispatch.
//
//   class CDrvAdviseSink : public CCmdTarget {
//     DECLARE_INTERFACE_MAP()
//     BEGIN_INTERFACE_PART(Sink, IDriverServer)
//       STDMETHOD(Exchange)(ULONG cookie, ULONG code, VARIANT* data) override;
//       ...
//     END_INTERFACE_PART(Sink)
//   };
//   BEGIN_INTERFACE_MAP(CDrvAdviseSink, CCmdTarget)
//     INTERFACE_PART(CDrvAdviseSink, IID_IDriverServer, Sink)
//   END_INTERFACE_MAP()
//   STDMETHODIMP_(ULONG) CDrvAdviseSink::XSink::AddRef() {
//     METHOD_PROLOGUE(CDrvAdviseSink, Sink)
//     return pThis->ExternalAddRef();
//   }
//
//   class CLimit : public CCmdTarget {
//     DECLARE_DISPATCH_MAP()
//     LPDISPATCH GetParent();
//     BOOL Start(double speed, LONG ramp);
//   };
//   BEGIN_DISPATCH_MAP(CLimit, CCmdTarget)
//     DISP_PROPERTY_EX(CLimit, "Parent", GetParent, SetNotSupported, VT_DISPATCH)
//     DISP_FUNCTION(CLimit, "Start", Start, VT_BOOL, VTS_R8 VTS_I4)
//   END_DISPATCH_MAP()
//
// Members of a dispatch map get DISPIDs by their position (from 1) unless a *_ID form gives
// one; the entries of a base class's map follow with their DISPIDs raised by 0x10000 per
// level, as the framework numbers them. Parameters arrive converted to the types of the VTS_
// list; member functions take them as the matching C++ types (VTS_BSTR as LPCTSTR, VTS_BOOL
// as BOOL, VTS_VARIANT as const VARIANT&, VTS_Pxx as pointers), and return BSTR (passed on),
// LPDISPATCH (a reference passed on), VARIANT (passed on), CString, numbers or void. A
// framework exception thrown by a member reaches the caller as DISP_E_EXCEPTION with the
// exception's status code and message.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx_exception.h"
#include "platform/afx_object.h"
#include "platform/afx_string.h"
#include "platform/com_dispatch.h"

// ---- Interface maps -----------------------------------------------------------------------

#define DECLARE_INTERFACE_MAP()                            \
 protected:                                                \
  static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[]; \
  static const AFX_INTERFACEMAP interfaceMap;              \
  const AFX_INTERFACEMAP* GetInterfaceMap() const override;

// An embedded interface part X<localClass>: it knows its object (m_pOwner) and declares the
// IUnknown methods, which the class implements (usually through METHOD_PROLOGUE and the
// object's External* functions).
#define BEGIN_INTERFACE_PART(localClass, baseClass)                 \
  class X##localClass : public baseClass {                          \
   public:                                                          \
    explicit X##localClass(CCmdTarget* owner) : m_pOwner(owner) {}  \
    STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj) override; \
    STDMETHOD_(ULONG, AddRef)() override;                           \
    STDMETHOD_(ULONG, Release)() override;                          \
    CCmdTarget* m_pOwner;

#define END_INTERFACE_PART(localClass) \
  }                                    \
  m_x##localClass{this};               \
  friend class X##localClass;

// Inside a part's method: pThis is the object.
#define METHOD_PROLOGUE(theClass, localClass)               \
  theClass* pThis = static_cast<theClass*>(this->m_pOwner); \
  static_cast<void>(pThis);
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)

#define BEGIN_INTERFACE_MAP(theClass, theBase)                                                               \
  const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const { return &theClass::interfaceMap; }              \
  const AFX_INTERFACEMAP theClass::interfaceMap = {&theBase::interfaceMap, &theClass::_interfaceEntries[0]}; \
  const AFX_INTERFACEMAP_ENTRY theClass::_interfaceEntries[] = {
#define INTERFACE_PART(theClass, iid, localClass) \
  {&iid, [](CCmdTarget* pThis) -> IUnknown* { return &static_cast<theClass*>(pThis)->m_x##localClass; }},
#define END_INTERFACE_MAP() \
  { nullptr, nullptr }      \
  }                         \
  ;

// ---- Dispatch maps ------------------------------------------------------------------------

// Parameter lists: the VARTYPE codes of the parameters, one character each (0x40 marks a
// by-reference parameter). VTS_OPTIONAL before a code makes that parameter optional: a call
// may leave it out, and the member receives VT_ERROR DISP_E_PARAMNOTFOUND (a VARIANT).
#define VTS_NONE ""
#define VTS_OPTIONAL "\x7F"
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_WBSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI2 "\x12"
#define VTS_UI4 "\x13"
#define VTS_I8 "\x14"
#define VTS_UI8 "\x15"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PCY "\x46"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"

namespace vyn {

// A member's external name, given as "Name" or u"Name".
struct DispName {
  DispName(const char* name);      // NOLINT: the macros pass plain literals
  DispName(const char16_t* name);  // NOLINT
  std::u16string text;
};

std::vector<DispParam> ParseVts(const char* vts);

// One entry of a dispatch map: the members it stands for (a get and a put share a DISPID).
struct DispMapEntry {
  std::vector<DispMember> members;
  bool autoId;        // numbered by its position
  LPCOLESTR aliasOf;  // DISP_DEFVALUE: DISPID_VALUE for the member of this name
};

// The table of a dispatch map: its entries (numbered), then the base map's members. It
// remembers which members were numbered by position, so that a derived map renumbers only
// those. A map may name the id of its dispatch interface, which the object then also answers
// with its IDispatch and its type information carries.
class DispatchMapTable : public DispInterface {
 public:
  DispatchMapTable(const char* className, const DispatchMapTable* base, std::vector<DispMapEntry> entries,
                   const IID& iid = GUID_NULL);

 private:
  DispatchMapTable(const char* className, std::pair<std::vector<DispMember>, std::vector<bool>> members,
                   const IID& iid);
  static std::pair<std::vector<DispMember>, std::vector<bool>> Collect(const DispatchMapTable* base,
                                                                       std::vector<DispMapEntry> entries);
  std::vector<bool> m_autoIds;
};

// Runs a member under the framework's exception handling: a CException becomes
// DISP_E_EXCEPTION with its status code and message.
HRESULT DispMapGuard(DispCall& call, const std::function<void()>& body);

namespace dispmap {

template <class>
inline constexpr bool kUnsupported = false;

// A C++ argument from a variant of the declared type.
template <class P>
P ArgFrom(VARIANT& v) {
  using D = std::remove_cvref_t<P>;
  if constexpr (std::is_same_v<D, VARIANT>) {
    return v;
  } else if constexpr (std::is_same_v<D, CString>) {
    return CString(v.bstrVal != nullptr ? v.bstrVal : u"");
  } else if constexpr (std::is_same_v<D, LPCOLESTR> || std::is_same_v<D, BSTR>) {
    return v.bstrVal;
  } else if constexpr (std::is_same_v<D, LPDISPATCH>) {
    return v.pdispVal;
  } else if constexpr (std::is_same_v<D, LPUNKNOWN>) {
    return v.punkVal;
  } else if constexpr (std::is_same_v<D, VARIANT*>) {
    return (v.vt & VT_BYREF) ? v.pvarVal : &v;
  } else if constexpr (std::is_pointer_v<D>) {
    return static_cast<D>(v.byref);
  } else if constexpr (std::is_same_v<D, CY>) {
    return v.cyVal;
  } else if constexpr (std::is_floating_point_v<D>) {
    return static_cast<D>(v.vt == VT_R4 ? v.fltVal : v.dblVal);
  } else if constexpr (std::is_integral_v<D>) {
    switch (v.vt) {
      case VT_BOOL:
        return std::is_same_v<D, VARIANT_BOOL> ? static_cast<D>(v.boolVal) : static_cast<D>(v.boolVal != 0);
      case VT_I1:
        return static_cast<D>(v.cVal);
      case VT_UI1:
        return static_cast<D>(v.bVal);
      case VT_I2:
        return static_cast<D>(v.iVal);
      case VT_UI2:
        return static_cast<D>(v.uiVal);
      case VT_UI4:
      case VT_UINT:
        return static_cast<D>(v.ulVal);
      case VT_I8:
        return static_cast<D>(v.llVal);
      case VT_UI8:
        return static_cast<D>(v.ullVal);
      case VT_ERROR:
        return static_cast<D>(v.scode);
      default:
        return static_cast<D>(v.lVal);
    }
  } else {
    static_assert(kUnsupported<P>, "parameter type without a dispatch form");
  }
}

// A C++ result into a variant of the declared type.
template <class R>
void StoreResult(VARIANT& out, VARTYPE vt, R&& value) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, VARIANT>) {
    out = value;
  } else if constexpr (std::is_same_v<D, CString>) {
    out.vt = VT_BSTR;
    out.bstrVal = SysAllocString(static_cast<LPCTSTR>(value));
  } else if constexpr (std::is_same_v<D, BSTR> || std::is_same_v<D, LPCOLESTR>) {
    out.vt = VT_BSTR;
    out.bstrVal = const_cast<BSTR>(value);
  } else if constexpr (std::is_same_v<D, LPDISPATCH>) {
    out.vt = VT_DISPATCH;
    out.pdispVal = value;
  } else if constexpr (std::is_same_v<D, LPUNKNOWN>) {
    out.vt = VT_UNKNOWN;
    out.punkVal = value;
  } else if constexpr (std::is_same_v<D, CY>) {
    out.vt = VT_CY;
    out.cyVal = value;
  } else if constexpr (std::is_arithmetic_v<D>) {
    out.vt = vt;
    switch (vt) {
      case VT_BOOL:
        out.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        break;
      case VT_I1:
        out.cVal = static_cast<CHAR>(value);
        break;
      case VT_UI1:
        out.bVal = static_cast<BYTE>(value);
        break;
      case VT_I2:
        out.iVal = static_cast<SHORT>(value);
        break;
      case VT_UI2:
        out.uiVal = static_cast<USHORT>(value);
        break;
      case VT_UI4:
      case VT_UINT:
        out.ulVal = static_cast<ULONG>(value);
        break;
      case VT_I8:
        out.llVal = static_cast<LONGLONG>(value);
        break;
      case VT_UI8:
        out.ullVal = static_cast<ULONGLONG>(value);
        break;
      case VT_R4:
        out.fltVal = static_cast<FLOAT>(value);
        break;
      case VT_R8:
      case VT_DATE:
        out.dblVal = static_cast<DOUBLE>(value);
        break;
      case VT_ERROR:
        out.scode = static_cast<SCODE>(value);
        break;
      default:
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(value);
        break;
    }
  } else {
    static_assert(kUnsupported<R>, "result type without a dispatch form");
  }
}

template <class T>
T* Self(void* object) {
  return static_cast<T*>(static_cast<CCmdTarget*>(object));
}

template <class T, class R, class... P, size_t... I>
void CallMember(T* self, R (T::*fn)(P...), DispCall& call, VARTYPE vt, std::index_sequence<I...>) {
  if constexpr (std::is_void_v<R>)
    (self->*fn)(ArgFrom<P>(call.Arg(I))...);
  else
    StoreResult(call.Result(), vt, (self->*fn)(ArgFrom<P>(call.Arg(I))...));
}

// The handler of a member function; `extra` arguments (a put's value) follow the declared ones.
template <class T, class R, class... P>
DispHandler Bind(R (T::*fn)(P...), VARTYPE vt) {
  return [fn, vt](void* object, DispCall& call) {
    return DispMapGuard(call, [&] { CallMember(Self<T>(object), fn, call, vt, std::index_sequence_for<P...>{}); });
  };
}

}  // namespace dispmap

template <class T, class R, class... P>
DispMapEntry DispMapFunction(DispName name, DISPID dispid, R (T::*fn)(P...), VARTYPE vtResult, const char* vts) {
  std::vector<DispParam> params = ParseVts(vts);
  ASSERT(params.size() == sizeof...(P));
  return {{{dispid, name.text, DISPATCH_METHOD, vtResult, std::move(params), dispmap::Bind(fn, vtResult)}},
          dispid == DISPID_UNKNOWN,
          nullptr};
}

// Get and set functions; GetNotSupported or SetNotSupported leave that direction out.
// With vts, a property with parameters (the set function takes them before the value).
template <class G, class S>
DispMapEntry DispMapPropertyEx(DispName name, DISPID dispid, G get, S set, VARTYPE vt, const char* vts = "") {
  constexpr bool canGet = !std::is_same_v<G, void (CCmdTarget::*)()>;
  constexpr bool canSet = !std::is_same_v<S, void (CCmdTarget::*)()>;
  const std::vector<DispParam> indices = ParseVts(vts);
  DispMapEntry entry{{}, dispid == DISPID_UNKNOWN, nullptr};
  if (indices.empty() && canGet && canSet) {
    DispHandler getter = dispmap::Bind(get, vt);
    DispHandler setter = dispmap::Bind(set, VT_EMPTY);
    entry.members.push_back({dispid,
                             name.text,
                             DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT,
                             vt,
                             {},
                             [getter, setter](void* object, DispCall& call) {
                               return call.Kind() == DISPATCH_PROPERTYPUT ? setter(object, call) : getter(object, call);
                             }});
    return entry;
  }
  if constexpr (canGet)
    entry.members.push_back({dispid, name.text, DISPATCH_PROPERTYGET, vt, indices, dispmap::Bind(get, vt)});
  if constexpr (canSet) {
    std::vector<DispParam> params = indices;
    params.push_back({u"value", vt});
    entry.members.push_back(
        {dispid, name.text, DISPATCH_PROPERTYPUT, VT_EMPTY, std::move(params), dispmap::Bind(set, VT_EMPTY)});
  }
  return entry;
}

// A member variable as a property; notify (or null) runs after every put.
template <class T, class V>
DispMapEntry DispMapVariable(DispName name, DISPID dispid, V T::*member, VARTYPE vt, void (T::*notify)()) {
  DispHandler handler = [member, vt, notify](void* object, DispCall& call) {
    return DispMapGuard(call, [&] {
      T* self = dispmap::Self<T>(object);
      if (call.Kind() == DISPATCH_PROPERTYPUT) {
        self->*member = dispmap::ArgFrom<V>(call.Arg(0));
        if (notify != nullptr) (self->*notify)();
      } else {
        dispmap::StoreResult(call.Result(), vt, self->*member);
      }
    });
  };
  return {{{dispid, name.text, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT, vt, {}, std::move(handler)}},
          dispid == DISPID_UNKNOWN,
          nullptr};
}

}  // namespace vyn

#define DECLARE_DISPATCH_MAP()                              \
 protected:                                                 \
  static const vyn::DispatchMapTable& GetThisDispatchMap(); \
  const vyn::DispInterface* GetDispatchMap() const override;

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                          \
  const vyn::DispInterface* theClass::GetDispatchMap() const { return &theClass::GetThisDispatchMap(); } \
  const vyn::DispatchMapTable& theClass::GetThisDispatchMap() {                                          \
    static const vyn::DispatchMapTable table(#theClass, &baseClass::GetThisDispatchMap(), {
#define END_DISPATCH_MAP() \
  });                      \
  return table;            \
  }
// The same for a map whose dispatch interface has that id (an IID).
#define BEGIN_DISPATCH_MAP_IID(theClass, baseClass, iid)                                                 \
  const vyn::DispInterface* theClass::GetDispatchMap() const { return &theClass::GetThisDispatchMap(); } \
  const vyn::DispatchMapTable& theClass::GetThisDispatchMap() {                                          \
    static const IID& tableIid = iid;                                                                    \
    static const vyn::DispatchMapTable table(#theClass, &baseClass::GetThisDispatchMap(), {
#define END_DISPATCH_MAP_IID() \
  }, tableIid);                \
  return table;                \
  }

#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams) \
  vyn::DispMapFunction(szExternalName, DISPID_UNKNOWN, &theClass::pfnMember, vtRetVal, vtsParams),
#define DISP_FUNCTION_ID(theClass, szExternalName, dispid, pfnMember, vtRetVal, vtsParams) \
  vyn::DispMapFunction(szExternalName, dispid, &theClass::pfnMember, vtRetVal, vtsParams),
#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType) \
  vyn::DispMapPropertyEx(szExternalName, DISPID_UNKNOWN, &theClass::pfnGet, &theClass::pfnSet, vtPropType),
#define DISP_PROPERTY_EX_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType) \
  vyn::DispMapPropertyEx(szExternalName, dispid, &theClass::pfnGet, &theClass::pfnSet, vtPropType),
#define DISP_PROPERTY_PARAM(theClass, szExternalName, pfnGet, pfnSet, vtPropType, vtsParams) \
  vyn::DispMapPropertyEx(szExternalName, DISPID_UNKNOWN, &theClass::pfnGet, &theClass::pfnSet, vtPropType, vtsParams),
#define DISP_PROPERTY_PARAM_ID(theClass, szExternalName, dispid, pfnGet, pfnSet, vtPropType, vtsParams) \
  vyn::DispMapPropertyEx(szExternalName, dispid, &theClass::pfnGet, &theClass::pfnSet, vtPropType, vtsParams),
#define DISP_PROPERTY(theClass, szExternalName, memberName, vtPropType) \
  vyn::DispMapVariable<theClass>(szExternalName, DISPID_UNKNOWN, &theClass::memberName, vtPropType, nullptr),
#define DISP_PROPERTY_ID(theClass, szExternalName, dispid, memberName, vtPropType) \
  vyn::DispMapVariable<theClass>(szExternalName, dispid, &theClass::memberName, vtPropType, nullptr),
#define DISP_PROPERTY_NOTIFY(theClass, szExternalName, memberName, pfnAfterSet, vtPropType)         \
  vyn::DispMapVariable<theClass>(szExternalName, DISPID_UNKNOWN, &theClass::memberName, vtPropType, \
                                 &theClass::pfnAfterSet),
// The member of that name also answers DISPID_VALUE.
#define DISP_DEFVALUE(theClass, szExternalName) vyn::DispMapEntry{{}, false, u"" szExternalName},
