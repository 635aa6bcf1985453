// A sink of the project automation object's events ("DProjectEvents"), advised on the object's
// connection point: it records the dispatch ids in the order they arrive.
#pragma once

#include <vector>

#include "platform/com.h"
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
                                           Event(DISPID_PROJECTEVENT_POSTRELOAD, u"FirePostReload")});
    return table;
  }
  std::vector<DISPID> calls;

 private:
  static vyn::DispMember Event(DISPID dispid, const char16_t* pszName) {
    return {dispid, pszName, DISPATCH_METHOD, VT_EMPTY, {}, [dispid](void* pObject, vyn::DispCall&) {
              static_cast<ProjectSink*>(pObject)->calls.push_back(dispid);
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
