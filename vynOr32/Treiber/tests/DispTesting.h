// Late-bound calls of the driver tests: a member called by name through IDispatch, as a
// script calls it, with the result and the exception information it answers.
#pragma once

#include <vector>

#include "platform/com.h"
#include "platform/oleauto.h"
#include "qvtools/QV_Variant.h"

namespace treiber_test {

struct DispResult {
  HRESULT hr = E_FAIL;
  VARIANT value{};
  EXCEPINFO info{};

  DispResult() { VariantInit(&value); }
  DispResult(const DispResult&) = delete;
  DispResult& operator=(const DispResult&) = delete;
  ~DispResult() {
    VariantClear(&value);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  // The dispatch object answered, or null.
  IDispatch* Dispatch() const { return value.vt == VT_DISPATCH ? value.pdispVal : nullptr; }
};

// Calls the member with the arguments in declared order (they stay the caller's).
inline void CallByName(IDispatch* pDispatch, const char16_t* pszName, WORD wFlags,
                       const std::vector<QV_CVariant>& args, DispResult& result) {
  LPOLESTR pszMember = const_cast<LPOLESTR>(pszName);
  DISPID dispid = DISPID_UNKNOWN;
  result.hr = pDispatch->GetIDsOfNames(IID_NULL, &pszMember, 1, 0, &dispid);
  if (FAILED(result.hr)) return;
  std::vector<VARIANT> reversed;
  for (auto it = args.rbegin(); it != args.rend(); ++it) reversed.push_back(*it);
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  DISPID putId = DISPID_PROPERTYPUT;
  if (wFlags == DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &putId;
    params.cNamedArgs = 1;
  }
  UINT nArgErr = 0;
  result.hr = pDispatch->Invoke(dispid, IID_NULL, 0, wFlags, &params, &result.value, &result.info, &nArgErr);
}

// A dispatch argument: a copy of the object with a reference of its own.
inline QV_CVariant Object(IDispatch* pDispatch) {
  VARIANT var;
  VariantInit(&var);
  var.vt = VT_DISPATCH;
  var.pdispVal = pDispatch;
  return QV_CVariant(var);
}

}  // namespace treiber_test
