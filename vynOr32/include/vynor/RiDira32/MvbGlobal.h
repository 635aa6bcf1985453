// The global object of the macro engine (class "Global", dual interface IGlobal): the engine's
// way to the application's automation object, which both of its members answer ("Application",
// "ApplicationED"; E_FAIL while the application has none). It is made only for an engine, which
// this runtime never attaches.
#pragma once

#include "platform/com_dispatch.h"
#include "vynor/RiDira32/MvbErrorReport.h"
#include "vynor/RiDira32/VynorIids.h"

// The dispatch ids of IGlobal's members in the type library.
enum : DISPID { DISPID_GLOBAL_APPLICATION = 1, DISPID_GLOBAL_APPLICATIONED = 2 };

struct IGlobal : public IDispatch {
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_ApplicationED)(IDispatch** ppApplication) PURE;
};

VYN_INTERFACE_IID(IGlobal, IDispatch, IID_IGlobal)

class CMvbGlobal final : public vyn::DispatchImpl<CMvbGlobal, IGlobal> {
 public:
  // One reference, the creator's.
  CMvbGlobal() = default;
  CMvbGlobal(const CMvbGlobal&) = delete;
  CMvbGlobal& operator=(const CMvbGlobal&) = delete;

  // IUnknown, IDispatch and IGlobal: the object; ISupportErrorInfo: its error-info part.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRefs; }
  STDMETHODIMP_(ULONG) Release() override;
  // The description of IGlobal in the registered type library; the object's own table until
  // that is loaded.
  STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;

  // The dispatch interface of the application's automation object (counted).
  STDMETHODIMP get_Application(IDispatch** ppApplication) override;
  STDMETHODIMP get_ApplicationED(IDispatch** ppApplication) override { return get_Application(ppApplication); }

  static const vyn::DispInterface& DispatchTable();

 private:
  ~CMvbGlobal() = default;
  HRESULT GetApplicationMember(vyn::DispCall& call);

  ULONG m_nRefs = 1;
  CMvbSupportErrorInfo m_errorInfo{static_cast<IGlobal*>(this), IID_IGlobal};
};
