// The five exports of every driver plug-in (the rest of the framework stays hidden).
#include "DrvKit32/DrvKitApp.h"

VYN_COM_EXPORT HRESULT DllRegisterServer() {
  CDrvKitApp* pApp = GetDrvKitApp();
  return pApp ? pApp->DllRegisterServer() : E_UNEXPECTED;
}

// The removal's result: S_OK when no key of the plug-in is left.
VYN_COM_EXPORT HRESULT DllUnregisterServer() {
  CDrvKitApp* pApp = GetDrvKitApp();
  return pApp ? pApp->DllUnregisterServer() : E_UNEXPECTED;
}

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  CDrvKitApp* pApp = GetDrvKitApp();
  if (pApp == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  return pApp->DllGetClassObject(rclsid, riid, ppv);
}

VYN_COM_EXPORT HRESULT DllCanUnloadNow() {
  CDrvKitApp* pApp = GetDrvKitApp();
  return pApp ? pApp->DllCanUnloadNow() : S_OK;
}

// Copies the class identifier of the plug-in's CDriverServer into the caller's 16 bytes.
VYN_COM_EXPORT HRESULT DllvynOrGetClassCLSID(CLSID* pClsid) {
  if (pClsid == nullptr) return E_POINTER;
  CDrvKitApp* pApp = GetDrvKitApp();
  *pClsid = pApp ? pApp->GetDriverClsid() : CLSID_DrvKitDriverServer;
  return S_OK;
}
