// Creation from the registry: the server libraries that CoGetClassObject loaded, and their
// unloading.
#include <mutex>
#include <vector>

#include "ComInternal.h"
#include "platform/activscp.h"
#include "platform/com_module.h"
#include "platform/guid.h"
#include "platform/kernel_module.h"
#include "platform/objbase.h"

namespace {

// A server library loaded for a class object; it holds one LoadLibrary reference.
struct LoadedServer {
  HMODULE module;
  LPFNCANUNLOADNOW canUnloadNow;
};

struct ServerTable {
  std::mutex mutex;
  std::vector<LoadedServer> servers;
};

ServerTable& Servers() {
  static ServerTable table;
  return table;
}

// Keeps a newly loaded library in the table, or drops the extra reference of one that is
// there already.
void KeepServer(HMODULE module) {
  ServerTable& table = Servers();
  std::lock_guard lock(table.mutex);
  for (const LoadedServer& server : table.servers) {
    if (server.module == module) {
      FreeLibrary(module);
      return;
    }
  }
  auto canUnloadNow =
      reinterpret_cast<LPFNCANUNLOADNOW>(reinterpret_cast<void (*)()>(GetProcAddress(module, "DllCanUnloadNow")));
  table.servers.push_back({module, canUnloadNow});
}

// The platform's own servers, which lie beside this library and are found there when the
// registry names no library for their class.
bool PlatformServerPath(REFCLSID rclsid, std::u16string& path) {
  LPCOLESTR fileName = nullptr;
  if (rclsid == CLSID_JScript)
    fileName = u"jscript.so";
  else if (rclsid == CLSID_VBScript)
    fileName = u"vbscript.so";
  else
    return false;
  path = vyn::LibraryPathOf(reinterpret_cast<const void*>(&CoGetClassObject));
  path.erase(path.find_last_of(u'/') + 1);
  path += fileName;
  return true;
}

}  // namespace

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID /*pvReserved*/, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  if (!vyn::InApartment()) return CO_E_NOTINITIALIZED;
  if ((dwClsContext & CLSCTX_INPROC_SERVER) == 0) return REGDB_E_CLASSNOTREG;
  std::u16string path;
  const bool registered =
      vyn::ReadClassesValue(u"CLSID\\" + vyn::GuidToString(rclsid) + u"\\InprocServer32", path) && !path.empty();
  if (!registered && !PlatformServerPath(rclsid, path)) return REGDB_E_CLASSNOTREG;
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto getClassObject =
      reinterpret_cast<LPFNGETCLASSOBJECT>(reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetClassObject")));
  if (getClassObject == nullptr) {
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  KeepServer(module);
  return getClassObject(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_INVALIDARG;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

void CoFreeUnusedLibraries() {
  // The libraries are asked outside the lock: a server's DllCanUnloadNow may itself create
  // or release objects.
  std::vector<LoadedServer> candidates;
  {
    std::lock_guard lock(Servers().mutex);
    candidates = Servers().servers;
  }
  for (const LoadedServer& server : candidates) {
    if (server.canUnloadNow == nullptr || server.canUnloadNow() != S_OK) continue;
    bool ours = false;
    {
      ServerTable& table = Servers();
      std::lock_guard lock(table.mutex);
      for (auto it = table.servers.begin(); it != table.servers.end(); ++it) {
        if (it->module == server.module) {
          table.servers.erase(it);
          ours = true;
          break;
        }
      }
    }
    if (ours) FreeLibrary(server.module);
  }
}
