// COleDispatchDriver: calls through IDispatch with arguments from a VTS_ list.
#include <vector>

#include "platform/afx_exception.h"
#include "platform/com_dispdriver.h"

namespace {

// One argument read from the varargs by its VTS_ code. Texts are copied into new BSTRs,
// which the caller frees with the argument.
VARIANT ReadArgument(VARTYPE vt, va_list* list) {
  va_list& args = *list;
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = vt;
  if (vt & VT_BYREF) {
    arg.byref = va_arg(args, void*);
    return arg;
  }
  switch (vt) {
    case VT_I2:
      arg.iVal = static_cast<SHORT>(va_arg(args, int));
      break;
    case VT_BOOL:
      arg.boolVal = va_arg(args, int) ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_I1:
    case VT_UI1:
      arg.bVal = static_cast<BYTE>(va_arg(args, int));
      break;
    case VT_UI2:
      arg.uiVal = static_cast<USHORT>(va_arg(args, int));
      break;
    case VT_R4:
      arg.fltVal = static_cast<FLOAT>(va_arg(args, double));
      break;
    case VT_R8:
    case VT_DATE:
      arg.dblVal = va_arg(args, double);
      break;
    case VT_CY:
      arg.cyVal = va_arg(args, CY);
      break;
    case VT_I8:
    case VT_UI8:
      arg.llVal = va_arg(args, LONGLONG);
      break;
    case VT_BSTR: {
      LPCTSTR text = va_arg(args, LPCTSTR);
      arg.bstrVal = SysAllocString(text != nullptr ? text : u"");
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      arg.punkVal = va_arg(args, IUnknown*);
      break;
    case VT_VARIANT: {
      const VARIANT* value = va_arg(args, const VARIANT*);
      arg = *value;  // the caller's value, not owned
      break;
    }
    default:  // VT_I4, VT_UI4, VT_ERROR, VT_INT, VT_UINT
      arg.lVal = va_arg(args, LONG);
      break;
  }
  return arg;
}

void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet) {
  switch (vtRet) {
    case VT_I2:
      *static_cast<SHORT*>(pvRet) = result.iVal;
      break;
    case VT_R4:
      *static_cast<FLOAT*>(pvRet) = result.fltVal;
      break;
    case VT_R8:
    case VT_DATE:
      *static_cast<DOUBLE*>(pvRet) = result.dblVal;
      break;
    case VT_BOOL:
      *static_cast<BOOL*>(pvRet) = result.boolVal != 0;
      break;
    case VT_UI1:
      *static_cast<BYTE*>(pvRet) = result.bVal;
      break;
    case VT_CY:
      *static_cast<CY*>(pvRet) = result.cyVal;
      break;
    case VT_BSTR:
      *static_cast<CString*>(pvRet) = CString(result.bstrVal != nullptr ? result.bstrVal : u"");
      VariantClear(&result);
      break;
    case VT_DISPATCH:
      *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal;  // the reference passes to the caller
      break;
    case VT_UNKNOWN:
      *static_cast<LPUNKNOWN*>(pvRet) = result.punkVal;
      break;
    case VT_VARIANT:
      *static_cast<VARIANT*>(pvRet) = result;
      break;
    default:  // VT_I4, VT_ERROR and their kin
      *static_cast<LONG*>(pvRet) = result.lVal;
      break;
  }
}

// The status of a DISP_E_EXCEPTION: the member's scode (or its wCode); the texts are freed.
SCODE ExceptionStatus(EXCEPINFO& excep) {
  if (excep.pfnDeferredFillIn != nullptr) excep.pfnDeferredFillIn(&excep);
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
  if (excep.scode != 0) return excep.scode;
  return excep.wCode != 0 ? MAKE_HRESULT(1, 4, excep.wCode) : DISP_E_EXCEPTION;
}

}  // namespace

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE) {
  if (m_lpDispatch != nullptr) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc) {
  if (this != &dispatchSrc) {
    LPDISPATCH shared = dispatchSrc.m_lpDispatch;
    if (shared != nullptr) shared->AddRef();
    AttachDispatch(shared, TRUE);
  }
  return *this;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
  ReleaseDispatch();
  m_lpDispatch = lpDispatch;
  m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
  LPDISPATCH dispatch = m_lpDispatch;
  m_lpDispatch = nullptr;
  return dispatch;
}

void COleDispatchDriver::ReleaseDispatch() {
  LPDISPATCH dispatch = DetachDispatch();
  if (dispatch != nullptr && m_bAutoRelease) dispatch->Release();
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
  LPDISPATCH dispatch = nullptr;
  const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  if (FAILED(hr)) {
    if (pError != nullptr) pError->m_sc = hr;
    return FALSE;
  }
  AttachDispatch(dispatch, TRUE);
  return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
  CLSID clsid{};
  const HRESULT hr = CLSIDFromProgID(lpszProgID, &clsid);
  if (FAILED(hr)) {
    if (pError != nullptr) pError->m_sc = hr;
    return FALSE;
  }
  return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                                      ...) {
  va_list args;
  va_start(args, pbParamInfo);
  InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, reinterpret_cast<const char*>(pbParamInfo), &args);
  va_end(args);
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo,
                                      ...) {
  va_list args;
  va_start(args, pbParamInfo);
  InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, &args);
  va_end(args);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const {
  InvokeHelperV(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, "", nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...) {
  const char code[2] = {static_cast<char>((vtProp & VT_BYREF) ? ((vtProp & ~VT_BYREF) | 0x40) : vtProp), '\0'};
  va_list args;
  va_start(args, vtProp);
  InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, code, &args);
  va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const char* pbParamInfo, va_list* argList) const {
  if (m_lpDispatch == nullptr) AfxThrowOleException(E_POINTER);
  std::vector<VARIANT> args;
  for (const char* p = argList != nullptr && pbParamInfo != nullptr ? pbParamInfo : ""; *p != '\0'; ++p) {
    const auto code = static_cast<unsigned char>(*p);
    const VARTYPE vt = (code & 0x40) ? static_cast<VARTYPE>((code & ~0x40) | VT_BYREF) : code;
    args.push_back(ReadArgument(vt, argList));
  }
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &putId : nullptr,
                    static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO excep{};
  UINT argErr = 0;
  HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &params, vtRet != VT_EMPTY ? &result : nullptr,
                                    &excep, &argErr);
  for (VARIANT& arg : args)
    if (arg.vt == VT_BSTR) SysFreeString(arg.bstrVal);
  if (hr == DISP_E_EXCEPTION) hr = ExceptionStatus(excep);
  if (SUCCEEDED(hr) && vtRet != VT_EMPTY && vtRet != VT_VARIANT && result.vt != vtRet)
    hr = VariantChangeType(&result, &result, 0, vtRet);
  if (FAILED(hr)) {
    VariantClear(&result);
    AfxThrowOleException(hr);
  }
  if (vtRet != VT_EMPTY) StoreResult(result, vtRet, pvRet);
}
