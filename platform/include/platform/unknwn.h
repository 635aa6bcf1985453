// The COM base interfaces IUnknown and IDispatch and the late-binding call structures.
#pragma once

#include "platform/bstr.h"
#include "platform/types.h"
#include "platform/winerror.h"

// Calls use the compiler's normal convention on Linux.
#define STDMETHODCALLTYPE
#define STDAPICALLTYPE
#define PURE = 0
// The method name stands in its own parentheses and the parameter list follows the macro, so
// commas between parameters never reach the preprocessor.
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE

// Incomplete here: pointers to it compile, but indexing an argument array needs the full
// definition.
struct tagVARIANT;
typedef tagVARIANT VARIANT;
typedef tagVARIANT VARIANTARG;
struct ITypeInfo;

extern const IID IID_IUnknown;   // {00000000-0000-0000-C000-000000000046}
extern const IID IID_IDispatch;  // {00020400-0000-0000-C000-000000000046}

// Declaration order fixes the vtable slots that callers and implementers share, so inserting or
// reordering methods breaks separately built code. There is no virtual destructor: holders give up
// an object through Release, not delete.
struct IUnknown {
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) PURE;
  STDMETHOD_(ULONG, AddRef)() PURE;
  STDMETHOD_(ULONG, Release)() PURE;
};
typedef IUnknown* LPUNKNOWN;

typedef LONG DISPID;
typedef DISPID MEMBERID;

// Reserved member ids.
#define DISPID_UNKNOWN (-1)
#define DISPID_VALUE 0
// Names the new value in a property put: rgdispidNamedArgs[0] holds this id, cNamedArgs is 1 and
// rgvarg[0] holds the value.
#define DISPID_PROPERTYPUT (-3)
#define DISPID_NEWENUM (-4)
#define DISPID_EVALUATE (-5)
#define DISPID_CONSTRUCTOR (-6)
#define DISPID_DESTRUCTOR (-7)
#define DISPID_COLLECT (-8)

// Stock properties of controls.
#define DISPID_AUTOSIZE (-500)
#define DISPID_BACKCOLOR (-501)
#define DISPID_BACKSTYLE (-502)
#define DISPID_BORDERCOLOR (-503)
#define DISPID_BORDERSTYLE (-504)
#define DISPID_BORDERWIDTH (-505)
#define DISPID_DRAWMODE (-507)
#define DISPID_DRAWSTYLE (-508)
#define DISPID_DRAWWIDTH (-509)
#define DISPID_FILLCOLOR (-510)
#define DISPID_FILLSTYLE (-511)
#define DISPID_FONT (-512)
#define DISPID_FORECOLOR (-513)
#define DISPID_ENABLED (-514)
#define DISPID_HWND (-515)
#define DISPID_TABSTOP (-516)
#define DISPID_TEXT (-517)
#define DISPID_CAPTION (-518)
#define DISPID_BORDERVISIBLE (-519)
#define DISPID_APPEARANCE (-520)
#define DISPID_MOUSEPOINTER (-521)
#define DISPID_MOUSEICON (-522)
#define DISPID_PICTURE (-523)
#define DISPID_VALID (-524)
#define DISPID_READYSTATE (-525)

// IDispatch::Invoke call kinds.
#define DISPATCH_METHOD 0x1
// The kinds are separate bits, so a caller that cannot tell a method from a property read passes
// 0x1 | 0x2 = 0x3.
#define DISPATCH_PROPERTYGET 0x2
#define DISPATCH_PROPERTYPUT 0x4
#define DISPATCH_PROPERTYPUTREF 0x8

// The arguments of a call, last argument first.
struct tagDISPPARAMS {
  // Parameter i of a purely positional call sits at cArgs - 1 - i: for f(a, b, c), rgvarg[0] is c
  // and rgvarg[2] is a.
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  // Named arguments are also counted in cArgs and occupy the front of rgvarg, in the order of
  // their ids.
  UINT cNamedArgs;
};
typedef tagDISPPARAMS DISPPARAMS;

// What a failed call (DISP_E_EXCEPTION) reports; the callee allocates the texts, the caller frees them.
struct tagEXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  // When not null, the caller runs this on the record before reading the texts, which may be
  // unfilled until then.
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(tagEXCEPINFO*);
  SCODE scode;
};
typedef tagEXCEPINFO EXCEPINFO;
typedef EXCEPINFO* LPEXCEPINFO;

struct IDispatch : public IUnknown {
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) PURE;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) PURE;
  // rgszNames[0] is the member; further names are its parameters, whose ids serve as named
  // arguments.
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) PURE;
  // puArgErr receives an index into rgvarg, so it counts from the last argument.
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) PURE;
};
typedef IDispatch* LPDISPATCH;
