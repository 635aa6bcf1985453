// A sink of the project automation object's events ("DProjectEvents"), advised on the object's
// connection point: it records the dispatch ids in the order they arrive, and the arguments of
// the last OnNetReceive.
#pragma once

#include <functional>
#include <vector>

#include "platform/com.h"
#include "qvtools/QV_Variant.h"
#include "vynor/RiDira32/VBProject.h"

namespace ridira_test {
struct DProjectEvents : public IDispatch {};
}  // namespace ridira_test

VYN_INTERFACE_IID(ridira_test::DProjectEvents, IDispatch, DIID_DProjectEvents)

namespace ridira_test {

class ProjectSink : public vyn::ComObject<ProjectSink, vyn::DispatchImpl<ProjectSink, DProjectEvents>> {
 public:
  static const vyn::DispInterface& DispatchTable() {
    static const vyn::DispInterface table(DIID_DProjectEvents, u"DProjectEvents",
                                          {Event(DISPID_PROJECTEVENT_ACTIVE, u"Active"),
                                           Event(DISPID_PROJECTEVENT_INACTIVE, u"Inactive"),
                                           Event(DISPID_PROJECTEVENT_PRERELOAD, u"FirePreReload"),
                                           Event(DISPID_PROJECTEVENT_POSTRELOAD, u"FirePostReload"),
                                           NetReceive()});
    return table;
  }
  std::vector<DISPID> calls;
  // Called with each event as it arrives, when set.
  std::function<void(DISPID)> onEvent;
  // Sender, id and value, in their declared order.
  std::vector<QV_CVariant> received;

 private:
  static vyn::DispMember Event(DISPID dispid, const char16_t* pszName) {
    return {dispid, pszName, DISPATCH_METHOD, VT_EMPTY, {}, [dispid](void* pObject, vyn::DispCall&) {
              auto* pSink = static_cast<ProjectSink*>(pObject);
              pSink->calls.push_back(dispid);
              if (pSink->onEvent) pSink->onEvent(dispid);
              return S_OK;
            }};
  }
  static vyn::DispMember NetReceive() {
    return {DISPID_PROJECTEVENT_NETRECEIVE,
            u"OnNetReceive",
            DISPATCH_METHOD,
            VT_EMPTY,
            {{u"Sender", VT_BSTR}, {u"Id", VT_I4}, {u"Value", VT_VARIANT}},
            [](void* pObject, vyn::DispCall& call) {
              auto* pSink = static_cast<ProjectSink*>(pObject);
              pSink->calls.push_back(DISPID_PROJECTEVENT_NETRECEIVE);
              pSink->received.assign({QV_CVariant(call.Arg(0)), QV_CVariant(call.Arg(1)), QV_CVariant(call.Arg(2))});
              return S_OK;
            }};
  }
};

// Advises the sink on the object's event point; the cookie, 0 when refused.
inline DWORD AdviseProjectSink(IDispatch* pObject, IUnknown* pSink) {
  IConnectionPointContainer* pContainer = nullptr;
  if (FAILED(pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pContainer)))) return 0;
  IConnectionPoint* pPoint = nullptr;
  DWORD dwCookie = 0;
  if (SUCCEEDED(pContainer->FindConnectionPoint(DIID_DProjectEvents, &pPoint))) {
    pPoint->Advise(pSink, &dwCookie);
    pPoint->Release();
  }
  pContainer->Release();
  return dwCookie;
}

}  // namespace ridira_test
