#include "vynor/RiDira32/MvbGlobal.h"

#include "vynor/RiDira32/MvbHost.h"

HRESULT CMvbGlobal::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  IUnknown* pAnswer = nullptr;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IGlobal)
    pAnswer = static_cast<IGlobal*>(this);
  else if (riid == IID_ISupportErrorInfo)
    pAnswer = &m_errorInfo;
  else
    return E_NOINTERFACE;
  pAnswer->AddRef();
  *ppv = pAnswer;
  return S_OK;
}

ULONG CMvbGlobal::Release() {
  const ULONG nRefs = --m_nRefs;
  if (nRefs == 0) delete this;
  return nRefs;
}

HRESULT CMvbGlobal::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  ITypeLib* pTypeLib = MvbGetAppInfo().pTypeLib;
  if (pTypeLib == nullptr || ppTInfo == nullptr || iTInfo != 0) return DispatchImpl::GetTypeInfo(iTInfo, lcid, ppTInfo);
  return pTypeLib->GetTypeInfoOfGuid(IID_IGlobal, ppTInfo);
}

HRESULT CMvbGlobal::get_Application(IDispatch** ppApplication) {
  if (ppApplication == nullptr) return E_POINTER;
  const CMvbMfcHost* pHost = CMvbMfcHost::GetAppHost();
  CCmdTarget* pApplication = pHost != nullptr ? pHost->GetApplicationObject() : nullptr;
  *ppApplication = pApplication != nullptr ? pApplication->GetIDispatch(TRUE) : nullptr;
  return *ppApplication != nullptr ? S_OK : E_FAIL;
}

HRESULT CMvbGlobal::GetApplicationMember(vyn::DispCall& call) {
  IDispatch* pApplication = nullptr;
  const HRESULT hr = get_Application(&pApplication);
  if (FAILED(hr)) return hr;
  call.Result().vt = VT_DISPATCH;
  call.Result().pdispVal = pApplication;
  return S_OK;
}

const vyn::DispInterface& CMvbGlobal::DispatchTable() {
  static const vyn::DispInterface table(IID_IGlobal, u"IGlobal",
                                        {{DISPID_GLOBAL_APPLICATION,
                                          u"Application",
                                          DISPATCH_PROPERTYGET,
                                          VT_DISPATCH,
                                          {},
                                          vyn::DispBind(&CMvbGlobal::GetApplicationMember)},
                                         {DISPID_GLOBAL_APPLICATIONED,
                                          u"ApplicationED",
                                          DISPATCH_PROPERTYGET,
                                          VT_DISPATCH,
                                          {},
                                          vyn::DispBind(&CMvbGlobal::GetApplicationMember)}},
                                        u"Global object");
  return table;
}
