// The library's entry points: the in-process server exports with the one singleton class
// NetSrv, its registry keys and type library, and the diagnosis log sink of a process that
// has none.
#include <memory>

#include "NetSrv.h"
#include "diagclient/LogSink.h"
#include "platform/com_module.h"
#include "platform/kernel_registry.h"

namespace {

constexpr char16_t kClassKey[] = u"CLSID\\{850D06A6-1553-11D2-97A8-080009ABB492}";
constexpr char16_t kLibraryId[] = u"{850D0698-1553-11D2-97A8-080009ABB492}";

vyn::ComModule g_module({
    {&CLSID_NetSrv, &vyn::CreateComObject<CNetSrv>, u"NetSrv Class", u"NetSrv.NetSrv.1", u"NetSrv.NetSrv", nullptr,
     vyn::ComClass::Singleton},
});

// The process's log sink, named "vynnetd", unless a program that loaded the library has one.
class CNetLogSink {
 public:
  CNetLogSink() {
    if (CLogSink::m_pLogSinkSelf.load() != nullptr) return;
    m_pSink = std::make_unique<CLogSink>();
    m_pSink->SetLogSinkName(u"vynnetd");
    if (m_pSink->IsTransferCreated()) m_pSink->StartLogging();
  }

 private:
  std::unique_ptr<CLogSink> m_pSink;
};

CNetLogSink g_logSink;

const vyn::TypeLibDesc& NetLibrary() {
  static const vyn::TypeLibDesc desc{LIBID_VYNNETDLib,
                                     u"VYNNETDLib",
                                     u"vynnetd 2.0 Type Library",
                                     2,
                                     0,
                                     0x409,
                                     {&CNetSrv::DispatchTable()},
                                     {{&CLSID_NetSrv, u"NetSrv", u"NetSrv Class", &CNetSrv::DispatchTable()}}};
  return desc;
}

LONG SetKey(const CString& path, LPCWSTR pszValue) {
  HKEY hKey = nullptr;
  LONG lResult = RegCreateKeyExW(HKEY_CLASSES_ROOT, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr);
  if (lResult != ERROR_SUCCESS) return lResult;
  if (pszValue)
    lResult = RegSetValueExW(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                             static_cast<DWORD>((CString(pszValue).GetLength() + 1) * sizeof(char16_t)));
  RegCloseKey(hKey);
  return lResult;
}

void DeleteInprocKeys() {
  const CString inproc = CString(kClassKey) + u"\\InprocServer32";
  RegDeleteKeyW(HKEY_CLASSES_ROOT, inproc + u"\\ThreadingModel");
  RegDeleteKeyW(HKEY_CLASSES_ROOT, inproc);
}

}  // namespace

VYN_COM_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, void** p) { return g_module.GetClassObject(c, i, p); }
VYN_COM_EXPORT HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

VYN_COM_EXPORT HRESULT DllRegisterServer() {
  DeleteInprocKeys();
  HRESULT hr = g_module.RegisterServer();
  if (FAILED(hr)) return hr;
  const CString classKey(kClassKey);
  for (const auto& [path, value] : {std::pair<CString, LPCWSTR>{classKey + u"\\Programmable", nullptr},
                                    {classKey + u"\\InprocServer32\\ThreadingModel", u"Both"},
                                    {classKey + u"\\TypeLib", kLibraryId}}) {
    const LONG lResult = SetKey(path, value);
    if (lResult != ERROR_SUCCESS) return HRESULT_FROM_WIN32(lResult);
  }
  ITypeLib* pLib = nullptr;
  hr = vyn::CreateTypeLib(NetLibrary(), &pLib);
  if (FAILED(hr)) return hr;
  hr = RegisterTypeLib(pLib, g_module.LibraryPath().c_str(), nullptr);
  pLib->Release();
  return hr;
}

VYN_COM_EXPORT HRESULT DllUnregisterServer() {
  DeleteInprocKeys();
  RegDeleteKeyW(HKEY_CLASSES_ROOT, CString(kClassKey) + u"\\TypeLib");
  UnRegisterTypeLib(LIBID_VYNNETDLib, 2, 0, 0x409, SYS_WIN32);
  return S_OK;
}

VYN_EXPORT_TYPE_LIBRARY(NetLibrary())
