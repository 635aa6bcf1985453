#include "vynor/App/VynorControlDispatch.h"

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
  return dispid != DISPID_UNKNOWN && CallMethod(dispid, VTS_DISPATCH, pObject);
}

BOOL CVynorControlDispatch::VynOrExit() {
  const DISPID dispid = FindMethod("vynOrExit");
  return dispid != DISPID_UNKNOWN && CallMethod(dispid, VTS_NONE);
}

BOOL CVynorControlDispatch::VynOrDrawFocus(DISPID dispid, BOOL bFocus) { return CallMethod(dispid, VTS_BOOL, bFocus); }
