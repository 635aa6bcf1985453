// IDispatch from a table of members, and the type information described by the same tables.
//
// A dispatch interface is a vyn::DispInterface: its members with name, DISPID, kind, the
// types of their parameters and result, and the function that carries each out. From it
// come GetIDsOfNames (names in any case), Invoke (arguments last-first, named arguments,
// the DISPID_PROPERTYPUT value of a put, conversion to the declared types, by-reference
// arguments, optional arguments, failures in EXCEPINFO) and an ITypeInfo. An object serves
// it through vyn::DispatchImpl:
//
//   class CCounter : public vyn::ComObject<CCounter, vyn::DispatchImpl<CCounter>> {
//    public:
//     static const vyn::DispInterface& DispatchTable();   // a static table
//     HRESULT Add(vyn::DispCall& call);
//   };
//   const vyn::DispInterface& CCounter::DispatchTable() {
//     static const vyn::DispInterface table(DIID_Counter, u"Counter", {
//         {1, u"Add", DISPATCH_METHOD, VT_I4, {{u"delta", VT_I4}}, vyn::DispBind(&CCounter::Add)},
//     });
//     return table;
//   }
//
// A table and the descriptions of a type library must outlive every object and type
// information that uses them (static tables do).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com_interfaces.h"
#include "platform/com_object.h"
#include "platform/oaidl.h"
#include "platform/variant.h"

namespace vyn {

// A parameter: its automation type (VT_VARIANT takes any value; with VT_BYREF the caller's
// variable of exactly that type, written by the member) and whether it may be left out.
struct DispParam {
  LPCOLESTR name;  // may be null
  VARTYPE vt;
  bool optional = false;
  // The interface or enumeration of the type library that the parameter is declared with
  // (vt is then VT_DISPATCH or VT_I4); null for a plain automation type.
  LPCOLESTR typeName = nullptr;
};

// What a member's function receives for one call.
class DispCall {
 public:
  DispCall(WORD kind, std::vector<VARIANT>& args, VARIANT& result, EXCEPINFO* excepInfo, LPCOLESTR source)
      : m_kind(kind), m_args(args), m_result(result), m_excepInfo(excepInfo), m_source(source) {}

  // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT or DISPATCH_PROPERTYPUTREF.
  WORD Kind() const { return m_kind; }
  // The arguments in declared order, converted to the declared types; a put's value is the
  // last one. A by-reference argument is the caller's reference.
  UINT ArgCount() const { return static_cast<UINT>(m_args.size()); }
  VARIANT& Arg(UINT index) { return m_args[index]; }
  // True for an optional argument that the caller left out (VT_ERROR DISP_E_PARAMNOTFOUND).
  bool IsMissing(UINT index) const;
  // VT_EMPTY on entry; the member stores its result here (converted to the declared type).
  VARIANT& Result() { return m_result; }
  // Reports a failure to the caller through EXCEPINFO (scode, the interface's name as source,
  // the description); the member returns what this returns, DISP_E_EXCEPTION.
  HRESULT Fail(HRESULT scode, LPCOLESTR description);
  // The same for an error code of the member's own (EXCEPINFO's wCode, scode 0).
  HRESULT FailWithCode(WORD wCode, LPCOLESTR description);

 private:
  WORD m_kind;
  std::vector<VARIANT>& m_args;
  VARIANT& m_result;
  EXCEPINFO* m_excepInfo;
  LPCOLESTR m_source;
};

// object: what Invoke was given (DispatchImpl passes its Derived*). A failing result other
// than DISP_E_EXCEPTION reaches the caller as DISP_E_EXCEPTION with that scode, and with the
// source and description of the thread's error information when the member set one.
using DispHandler = std::function<HRESULT(void* object, DispCall& call)>;

template <class T>
DispHandler DispBind(HRESULT (T::*method)(DispCall&)) {
  return [method](void* object, DispCall& call) { return (static_cast<T*>(object)->*method)(call); };
}

struct DispMember {
  DISPID dispid;
  std::u16string name;
  // DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, DISPATCH_PROPERTYPUTREF, or
  // DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT for a plain property (a variable of the type
  // information) whose function serves both.
  WORD kind;
  VARTYPE result;  // VT_EMPTY: none
  std::vector<DispParam> params;
  DispHandler handler;
  LPCOLESTR doc = nullptr;
  bool hidden = false;            // hidden from browsers (FUNCFLAG_FHIDDEN, VARFLAG_FHIDDEN)
  LPCOLESTR resultType = nullptr;  // as DispParam::typeName, for the result
};

class DispInterface {
 public:
  // A dual interface is also described as an interface derived from IDispatch (TYPEFLAG_FDUAL).
  DispInterface(const IID& iid, LPCOLESTR name, std::vector<DispMember> members, LPCOLESTR doc = nullptr,
                bool dual = false);
  DispInterface(const DispInterface&) = delete;
  DispInterface& operator=(const DispInterface&) = delete;

  const IID& Iid() const { return m_iid; }
  LPCOLESTR Name() const { return m_name.c_str(); }
  LPCOLESTR Doc() const { return m_doc.c_str(); }
  const std::vector<DispMember>& Members() const { return m_members; }
  bool IsDual() const { return m_dual; }

  // The first member of that DISPID whose kind shares a bit with `kinds`, or null.
  const DispMember* Find(DISPID dispid, WORD kinds) const;
  // rgszNames[0] a member, the others its parameters (their DISPIDs are their positions).
  // DISP_E_UNKNOWNNAME, with DISPID_UNKNOWN for each name not found.
  HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) const;
  HRESULT Invoke(void* object, DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                 EXCEPINFO* pExcepInfo, UINT* puArgErr) const;

 private:
  IID m_iid;
  std::u16string m_name;
  std::u16string m_doc;
  std::vector<DispMember> m_members;
  bool m_dual;
};

// A type information of kind TKIND_DISPATCH over the table: one function description for
// each method and property get/put, one variable description (VAR_DISPATCH) for each plain
// property. Its Invoke calls the instance's IDispatch::Invoke.
HRESULT CreateDispTypeInfo(const DispInterface& table, ITypeInfo** ppTInfo);

// A class of a type library: its default interface and optional event interface, and its
// TYPEFLAG_ flags (TYPEFLAG_FCANCREATE, TYPEFLAG_FAPPOBJECT, TYPEFLAG_FPREDECLID ...).
struct TypeLibClass {
  const CLSID* clsid;
  LPCOLESTR name;
  LPCOLESTR doc;
  const DispInterface* defaultInterface;
  const DispInterface* sourceInterface = nullptr;
  WORD typeFlags = TYPEFLAG_FCANCREATE;
};

// An enumeration of a type library (TKIND_ENUM): its constants as VAR_CONST variables of type
// VT_I4, numbered from 0 in their order.
struct TypeLibEnumConstant {
  LPCOLESTR name;
  LONG value;
};
struct TypeLibEnum {
  LPCOLESTR name;
  std::vector<TypeLibEnumConstant> constants;
};

struct TypeLibDesc {
  GUID libid;
  LPCOLESTR name;
  LPCOLESTR doc;
  WORD majorVersion;
  WORD minorVersion;
  LCID lcid;
  std::vector<const DispInterface*> interfaces;
  std::vector<TypeLibClass> classes;
  std::vector<const TypeLibEnum*> enums = {};
};

// A type library over the description: the enumerations' type information first, then the
// interfaces', then the classes' (TKIND_COCLASS), in the description's order. A parameter or
// result with a type name that the library holds is described as VT_USERDEFINED (behind a
// VT_PTR for an interface), with a reference that GetRefTypeInfo resolves. The library keeps `keepAlive` until
// its last Release, and every type information it hands out keeps the library: a module
// that holds the description is held that way (see LoadTypeLib).
HRESULT CreateTypeLib(const TypeLibDesc& desc, ITypeLib** ppTLib, std::shared_ptr<void> keepAlive = nullptr);

// A module's type library, which LoadTypeLib reads from the module file: the module exports
// one function, VynTypeLibrary (C linkage), that answers its description. A library exports
// it with VYN_EXPORT_TYPE_LIBRARY at namespace scope:
//
//   VYN_EXPORT_TYPE_LIBRARY(NetLibrary())   // NetLibrary() returns a static TypeLibDesc
//
// A program exports it the same way and also puts it into its dynamic symbol table
// (vyn_export_type_library in cmake/VynTypeLibrary.cmake).
typedef const TypeLibDesc* (*TypeLibraryFunction)();

// IDispatch (or a dual interface Itf derived from it) served by Derived::DispatchTable().
template <class Derived, class Itf = IDispatch>
class DispatchImpl : public Itf {
 public:
  using VynInterface = Itf;

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo == nullptr) return E_INVALIDARG;
    *pctinfo = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) return E_INVALIDARG;
    *ppTInfo = nullptr;
    if (iTInfo != 0) return DISP_E_BADINDEX;
    return CreateDispTypeInfo(Derived::DispatchTable(), ppTInfo);
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return Derived::DispatchTable().GetIDsOfNames(rgszNames, cNames, rgDispId);
  }
  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return Derived::DispatchTable().Invoke(static_cast<Derived*>(this), dispIdMember, wFlags, pDispParams, pVarResult,
                                           pExcepInfo, puArgErr);
  }
};

}  // namespace vyn

#define VYN_EXPORT_TYPE_LIBRARY(description)                                                   \
  extern "C" __attribute__((visibility("default"))) const vyn::TypeLibDesc* VynTypeLibrary() { \
    return &(description);                                                                     \
  }
