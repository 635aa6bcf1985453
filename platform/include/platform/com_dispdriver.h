// COleDispatchDriver: calls an automation object through its IDispatch by DISPID.
//
// InvokeHelper takes the arguments as C varargs, typed by the VTS_ list (com_cmdtarget.h):
// VTS_I2, VTS_BOOL and VTS_UI1 as int, VTS_I4 and VTS_SCODE as LONG, VTS_R4 and VTS_R8 and
// VTS_DATE as double, VTS_CY as CY, VTS_BSTR as LPCTSTR, VTS_DISPATCH and VTS_UNKNOWN as
// interface pointers, VTS_VARIANT as const VARIANT*, and every VTS_Pxx as a pointer. The
// result goes to pvRet by vtRet: VT_I2 short*, VT_I4 LONG*, VT_R4 float*, VT_R8 and VT_DATE
// double*, VT_BOOL BOOL*, VT_BSTR CString*, VT_DISPATCH LPDISPATCH*, VT_UNKNOWN LPUNKNOWN*,
// VT_VARIANT VARIANT*, VT_ERROR SCODE*, VT_UI1 BYTE*, VT_CY CY*; VT_EMPTY for none. A
// failing call throws COleException with its HRESULT (the member's scode for
// DISP_E_EXCEPTION).
#pragma once

#include <cstdarg>

#include "platform/afx_string.h"
#include "platform/objbase.h"
#include "platform/unknwn.h"
#include "platform/variant.h"

class COleException;

class COleDispatchDriver {
 public:
  COleDispatchDriver() = default;
  explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
      : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
  // Shares the other driver's object with a reference of its own.
  COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
  COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
  ~COleDispatchDriver() { ReleaseDispatch(); }

  // Takes over a reference (released with the driver when bAutoRelease).
  void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
  // Hands the reference over; the driver is then empty.
  LPDISPATCH DetachDispatch();
  void ReleaseDispatch();
  // Creates the object (CoCreateInstance) and attaches its IDispatch; FALSE with the status
  // in pError when it fails.
  BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
  BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);

  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);
  void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo, ...);
  // A property get into pvProp (typed by vtProp as a result).
  void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
  // A property put of one value typed by vtProp as an argument.
  void SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

  operator LPDISPATCH() { return m_lpDispatch; }

  LPDISPATCH m_lpDispatch = nullptr;
  BOOL m_bAutoRelease = TRUE;

 private:
  // argList: the caller's arguments, null when the list is empty.
  void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const char* pbParamInfo,
                     va_list* argList) const;
};
