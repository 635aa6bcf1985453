#include "netapphost_netsend.h"

#include <iostream>
#include <sstream>
#include <vector>

#include "../../../RiDira32/tests/ProjectEventsTesting.h"
#include "platform/wstring.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

ridira_test::ProjectSink* g_pSink = nullptr;

IDispatch* ProjectObject(CProjektRT& projekt) {
  CCmdTarget* pObject = projekt.GetScriptProject();
  return pObject != nullptr ? pObject->GetIDispatch(FALSE) : nullptr;
}

QV_CVariant Of(VARTYPE vt, const std::string& text) {
  VARIANT v;
  VariantInit(&v);
  if (vt == VT_BSTR) {
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(vyn::Utf8ToUtf16(text).c_str());
  } else if (vt == VT_I4) {
    v.vt = VT_I4;
    v.lVal = std::stoi(text);
  } else {
    v.vt = VT_R8;
    v.dblVal = std::stod(text);
  }
  QV_CVariant value(v);
  VariantClear(&v);
  return value;
}

// The member called by name with the arguments in their declared order; the answer's boolean.
bool CallByName(IDispatch* pDispatch, const char16_t* pszName, std::vector<QV_CVariant> args) {
  LPOLESTR pszNames[] = {const_cast<LPOLESTR>(pszName)};
  DISPID dispId = 0;
  if (FAILED(pDispatch->GetIDsOfNames(IID_NULL, pszNames, 1, 0, &dispId))) return false;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = pDispatch->Invoke(dispId, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
  const bool bYes = SUCCEEDED(hr) && result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE;
  VariantClear(&result);
  return bYes;
}

std::string Received() {
  if (g_pSink == nullptr || g_pSink->received.size() != 3) return "received none";
  const std::vector<QV_CVariant>& args = g_pSink->received;
  std::ostringstream out;
  out << "received " << vyn::Utf16ToUtf8(args[0].vt == VT_BSTR ? args[0].bstrVal : u"") << ' ' << args[1].lVal << ' '
      << (args[2].vt == VT_R8 ? args[2].dblVal : -1);
  return out.str();
}

}  // namespace

bool RunNetSendCommand(CProjektRT& projekt, const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  IDispatch* pProject = ProjectObject(projekt);
  if (command == "sink") {
    if (g_pSink == nullptr && pProject != nullptr) {
      g_pSink = new ridira_test::ProjectSink;
      if (ridira_test::AdviseProjectSink(pProject, g_pSink) == 0) {
        g_pSink->Release();
        g_pSink = nullptr;
      }
    }
    if (CVynor* pApp = CVynor::Get()) pApp->SetMacroRunning(TRUE);
    std::cout << "sink " << (g_pSink != nullptr ? 1 : 0) << std::endl;
  } else if (command == "netsend") {
    std::string kind, computer, id, number;
    in >> kind >> computer >> id >> number;
    const bool bSent = pProject != nullptr && CallByName(pProject, u"NetSend",
                                                         {Of(VT_I4, kind), Of(VT_BSTR, computer), Of(VT_I4, id),
                                                          Of(VT_R8, number)});
    std::cout << "netsent " << (bSent ? 1 : 0) << std::endl;
  } else if (command == "received") {
    std::cout << Received() << std::endl;
  } else {
    return false;
  }
  return true;
}
