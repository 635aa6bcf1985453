// The in-process server side: the class table of a library, its class factories, and the
// registry entries that DllRegisterServer writes.
//
// A server library declares its classes once and forwards its four exports:
//
//   static vyn::ComModule g_module({
//       {&CLSID_NetSrv, &vyn::CreateComObject<CNetSrv>, u"NetSrv Class", u"NetSrv.NetSrv.1",
//        u"NetSrv.NetSrv", u"Both", vyn::ComClass::Singleton},
//   });
//   STDAPI DllGetClassObject(REFCLSID c, REFIID i, void** p) { return g_module.GetClassObject(c, i, p); }
//   STDAPI DllCanUnloadNow() { return g_module.CanUnloadNow(); }
//   STDAPI DllRegisterServer() { return g_module.RegisterServer(); }
//   STDAPI DllUnregisterServer() { return g_module.UnregisterServer(); }
//
// A library with inline variables or static locals of inline functions of default
// visibility is never unloaded (the linker makes them unique symbols, which pin it): keep
// class and interface identifiers as plain constexpr or extern constants.
#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com_object.h"
#include "platform/objbase.h"

// Exports of an in-process server (C linkage, default visibility).
#define VYN_COM_EXPORT extern "C" __attribute__((visibility("default")))

namespace vyn {

// A new object of class T (default-constructed, one reference) asked for riid.
template <class T>
HRESULT CreateComObject(REFIID riid, void** ppv) {
  T* object = new T;
  const HRESULT hr = object->QueryInterface(riid, ppv);
  object->Release();
  return hr;
}

// One creatable class of a server library.
struct ComClass {
  enum Kind { Normal, Singleton };
  const CLSID* clsid;
  HRESULT (*create)(REFIID riid, void** ppv);
  LPCOLESTR description;               // default value of the class's keys
  LPCOLESTR progId;                    // versioned ProgID, or null for none
  LPCOLESTR versionIndependentProgId;  // or null
  LPCOLESTR threadingModel;            // "Both", "Free", "Apartment", or null for none
  // A singleton class creates its one object on first use; every later creation in the
  // process answers the same object.
  Kind kind = Normal;
};

// The keys of one in-process class under HKEY_CLASSES_ROOT (P1 the versioned ProgID, P0 the
// version-independent one, C the class identifier in braces, D the description):
//   P1 = D, P1\CLSID = C, P0 = D, P0\CLSID = C, P0\CurVer = P1,
//   CLSID\C = D, CLSID\C\ProgID = P1, CLSID\C\VersionIndependentProgID = P0,
//   CLSID\C\InprocServer32 = the library's path, with the named value ThreadingModel.
// Keys of a ProgID that is not given are not written. Registering again rewrites the same keys.
// The first failing registry call ends the registration with its error as an HRESULT.
HRESULT RegisterInprocServer(REFCLSID clsid, const std::u16string& libraryPath, LPCOLESTR description, LPCOLESTR progId,
                             LPCOLESTR versionIndependentProgId, LPCOLESTR threadingModel);
// Removes CLSID\C and the ProgID keys with their subkeys; S_OK when nothing is left of them.
HRESULT UnregisterInprocServer(REFCLSID clsid, LPCOLESTR progId, LPCOLESTR versionIndependentProgId);
// The full path of the library (or program) whose code or data holds the address.
std::u16string LibraryPathOf(const void* address);

class ComModule {
 public:
  // locks: the count that the module's objects keep (its default is the calling library's).
  ComModule(std::initializer_list<ComClass> classes, std::atomic<LONG>& locks = ModuleLockCount());
  ~ComModule();
  ComModule(const ComModule&) = delete;
  ComModule& operator=(const ComModule&) = delete;

  // DllGetClassObject: the class factory of a class in the table (one per class, kept by the
  // module); CLASS_E_CLASSNOTAVAILABLE for any other class.
  HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);
  // DllCanUnloadNow: S_OK when no object of the library lives and no server lock is held
  // (a singleton that only the module holds does not count), else S_FALSE.
  HRESULT CanUnloadNow();
  // DllRegisterServer / DllUnregisterServer for every class of the table, with this
  // library's path; registration stops at the first failure and returns it.
  HRESULT RegisterServer();
  HRESULT UnregisterServer();
  // Releases the class factories and the singletons (the module's end; also done by the
  // destructor).
  void Term();

  // IClassFactory::LockServer's count, shared with the objects' count.
  LONG Lock() { return ++m_locks; }
  LONG Unlock() { return --m_locks; }
  LONG GetLockCount() const { return m_locks.load(); }
  std::u16string LibraryPath() const { return LibraryPathOf(this); }

 private:
  class Factory;
  std::vector<ComClass> m_classes;
  std::atomic<LONG>& m_locks;
  std::mutex m_mutex;
  std::vector<Factory*> m_factories;  // parallel to m_classes; created on first use
};

}  // namespace vyn
