#include "vynor/App/VynorControlDispatch.h"

#include "platform/afx_exception.h"

namespace {

constexpr LCID kUserDefaultLocale = 0x400;

}  // namespace

void CVynorControlDispatch::SetControl(IDispatch* pControl) {
  if (pControl != nullptr) pControl->AddRef();
  m_control.AttachDispatch(pControl);
}

DISPID CVynorControlDispatch::FindMethod(const char* pszName) const {
  DISPID dispid = DISPID_UNKNOWN;
  if (m_control.m_lpDispatch == nullptr) return dispid;
  CString name(pszName);
  LPOLESTR pszWide = const_cast<LPOLESTR>(name.GetString());
  if (FAILED(m_control.m_lpDispatch->GetIDsOfNames(IID_NULL, &pszWide, 1, kUserDefaultLocale, &dispid)))
    return DISPID_UNKNOWN;
  return dispid;
}

BOOL CVynorControlDispatch::VynOrInit(IDispatch* pObject) {
  const DISPID dispid = FindMethod("vynOrInit");
  if (dispid == DISPID_UNKNOWN) return FALSE;
  BOOL bResult = FALSE;
  try {
    m_control.InvokeHelper(dispid, DISPATCH_METHOD, VT_BOOL, &bResult, VTS_DISPATCH, pObject);
  } catch (COleException* e) {
    e->Delete();
    return FALSE;
  }
  return bResult;
}

BOOL CVynorControlDispatch::VynOrExit() {
  const DISPID dispid = FindMethod("vynOrExit");
  if (dispid == DISPID_UNKNOWN) return FALSE;
  BOOL bResult = FALSE;
  try {
    m_control.InvokeHelper(dispid, DISPATCH_METHOD, VT_BOOL, &bResult, VTS_NONE);
  } catch (COleException* e) {
    e->Delete();
    return FALSE;
  }
  return bResult;
}
