// The in-process server of a script language: one creatable engine class under its class id
// and ProgID, with the four exports of a server library.
//
//   VYN_SCRIPT_ENGINE_SERVER(CLSID_JScript, CreateJScript, u"JScript Language", u"JScript")
#pragma once

#include "platform/com_module.h"
#include "shell/ScriptEngine.h"

namespace vyn::script {

template <LanguageFactory factory>
HRESULT CreateScriptEngine(REFIID riid, void** ppv) {
  auto* engine = new ScriptEngine(factory);
  const HRESULT hr = engine->QueryInterface(riid, ppv);
  engine->Release();
  return hr;
}

}  // namespace vyn::script

#define VYN_SCRIPT_ENGINE_SERVER(clsid, factory, description, progId)                                       \
  namespace {                                                                                              \
  vyn::ComModule g_engineModule({                                                                          \
      {&(clsid), &vyn::script::CreateScriptEngine<&(factory)>, description, progId, nullptr, u"Both"},     \
  });                                                                                                      \
  }                                                                                                        \
  VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) {                               \
    return g_engineModule.GetClassObject(c, i, p);                                                         \
  }                                                                                                        \
  VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_engineModule.CanUnloadNow(); }                       \
  VYN_COM_EXPORT HRESULT DllRegisterServer() { return g_engineModule.RegisterServer(); }                   \
  VYN_COM_EXPORT HRESULT DllUnregisterServer() { return g_engineModule.UnregisterServer(); }
