// The class table of a server library, its class factories and its registration.
#include <dlfcn.h>

#include <cstdlib>

#include "ComInternal.h"
#include "platform/com_module.h"
#include "platform/guid.h"
#include "platform/text.h"

namespace vyn {

namespace {

// Turns a Win32 code into an HRESULT, so that access denied (5) becomes 0x80070005.
HRESULT FromRegistry(LONG status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// Constructing a std::u16string from a null pointer is undefined, and a class may have no
// description.
std::u16string TextOrEmpty(LPCOLESTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

// The factory of one class. It is kept by the module and holds the class's singleton.
class ComModule::Factory : public ComObject<ComModule::Factory, IClassFactory> {
 public:
  Factory(const ComClass& cls, std::atomic<LONG>& locks) : m_class(cls), m_locks(locks) {}

  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override {
    if (ppvObject == nullptr) return E_POINTER;
    *ppvObject = nullptr;
    if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
    // Classes of other kinds get a new object per call and need no lock.
    if (m_class.kind != ComClass::Singleton) return m_class.create(riid, ppvObject);
    // The lock spans the creation, so two first callers cannot make two singletons. The mutex is
    // not recursive: the creation must not call back into this factory's CreateInstance.
    std::lock_guard lock(m_mutex);
    if (m_single == nullptr) {
      // Stored as IUnknown, whatever interface the first caller wants. This reference belongs to
      // the factory; the QueryInterface below takes the caller's. If that query fails, the
      // singleton stays for later calls.
      const HRESULT hr = m_class.create(IID_IUnknown, reinterpret_cast<void**>(&m_single));
      if (FAILED(hr)) return hr;
    }
    return m_single->QueryInterface(riid, ppvObject);
  }

  STDMETHODIMP LockServer(BOOL fLock) override {
    // The count is shared with the module, whose CanUnloadNow reads it.
    if (fLock)
      ++m_locks;
    else
      --m_locks;
    return S_OK;
  }

  // True when the singleton exists and nobody but this factory holds it.
  bool HoldsIdleSingleton() {
    std::lock_guard lock(m_mutex);
    if (m_single == nullptr) return false;
    // The count can be read only through Release's return value. With no client it goes 1, 2, 1
    // and the singleton is idle; with one client it goes 2, 3, 2.
    m_single->AddRef();
    return m_single->Release() == 1;
  }

  void ReleaseSingleton() {
    IUnknown* single = nullptr;
    {
      // The pointer is taken out under the lock but released after it, because the dying object
      // may call back into this factory. A second call finds null, so Term followed by the
      // destructor releases once.
      std::lock_guard lock(m_mutex);
      single = m_single;
      m_single = nullptr;
    }
    if (single != nullptr) single->Release();
  }

  ~Factory() override { ReleaseSingleton(); }

 private:
  // Refers to the entry in the module's class table, which must stay in place while the factory
  // lives.
  const ComClass& m_class;
  std::atomic<LONG>& m_locks;
  std::mutex m_mutex;
  IUnknown* m_single = nullptr;
};

// m_factories runs parallel to m_classes: one slot per class, null until that class is first
// requested.
ComModule::ComModule(std::initializer_list<ComClass> classes, std::atomic<LONG>& locks)
    : m_classes(classes), m_locks(locks), m_factories(m_classes.size(), nullptr) {}

ComModule::~ComModule() { Term(); }

HRESULT ComModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  std::lock_guard lock(m_mutex);
  for (size_t i = 0; i < m_classes.size(); ++i) {
    if (*m_classes[i].clsid != rclsid) continue;
    // Made on first request and kept, so later requests share one factory and thus one singleton.
    if (m_factories[i] == nullptr) m_factories[i] = new Factory(m_classes[i], m_locks);
    return m_factories[i]->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComModule::CanUnloadNow() {
  LONG idleSingletons = 0;
  {
    std::lock_guard lock(m_mutex);
    for (Factory* factory : m_factories)
      if (factory != nullptr && factory->HoldsIdleSingleton()) ++idleSingletons;
  }
  // An idle singleton is itself in the lock count and would keep the library loaded for good. With
  // a count of 2 and two idle singletons the difference is 0, and the library may go.
  return m_locks.load() - idleSingletons == 0 ? S_OK : S_FALSE;
}

HRESULT ComModule::RegisterServer() {
  const std::u16string path = LibraryPath();
  for (const ComClass& cls : m_classes) {
    const HRESULT hr = RegisterInprocServer(*cls.clsid, path, cls.description, cls.progId, cls.versionIndependentProgId,
                                            cls.threadingModel);
    // Stops at the first failure; classes registered before it stay registered.
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT ComModule::UnregisterServer() {
  HRESULT result = S_OK;
  for (const ComClass& cls : m_classes) {
    const HRESULT hr = UnregisterInprocServer(*cls.clsid, cls.progId, cls.versionIndependentProgId);
    // Goes on after a failure, to remove as much as possible, and reports the first error.
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

void ComModule::Term() {
  std::vector<Factory*> factories;
  {
    std::lock_guard lock(m_mutex);
    // Emptying the slots under the lock makes a repeated call harmless, such as the destructor's
    // after an explicit Term. The releases happen outside it, since they can run code that calls
    // GetClassObject.
    for (Factory*& factory : m_factories) {
      factories.push_back(factory);
      factory = nullptr;
    }
  }
  // The singletons go first, so that an object that releases another one of this module on
  // its way out still finds its factory.
  for (Factory* factory : factories)
    if (factory != nullptr) factory->ReleaseSingleton();
  for (Factory* factory : factories) SafeRelease(factory);
}

HRESULT RegisterInprocServer(REFCLSID clsid, const std::u16string& libraryPath, LPCOLESTR description, LPCOLESTR progId,
                             LPCOLESTR versionIndependentProgId, LPCOLESTR threadingModel) {
  const std::u16string classText = GuidToString(clsid);
  const std::u16string classKey = u"CLSID\\" + classText;
  const std::u16string text = TextOrEmpty(description);
  struct Entry {
    std::u16string key;
    // Null stands for the key's default value.
    LPCWSTR name;
    std::u16string value;
  };
  std::vector<Entry> entries;
  if (progId != nullptr) {
    entries.push_back({progId, nullptr, text});
    entries.push_back({std::u16string(progId) + u"\\CLSID", nullptr, classText});
  }
  if (versionIndependentProgId != nullptr) {
    entries.push_back({versionIndependentProgId, nullptr, text});
    entries.push_back({std::u16string(versionIndependentProgId) + u"\\CLSID", nullptr, classText});
    // Leads from the version-independent name to the current versioned one, so it needs both.
    if (progId != nullptr) entries.push_back({std::u16string(versionIndependentProgId) + u"\\CurVer", nullptr, progId});
  }
  entries.push_back({classKey, nullptr, text});
  if (progId != nullptr) entries.push_back({classKey + u"\\ProgID", nullptr, progId});
  if (versionIndependentProgId != nullptr)
    entries.push_back({classKey + u"\\VersionIndependentProgID", nullptr, versionIndependentProgId});
  entries.push_back({classKey + u"\\InprocServer32", nullptr, libraryPath});
  if (threadingModel != nullptr) entries.push_back({classKey + u"\\InprocServer32", u"ThreadingModel", threadingModel});
  // Written in list order up to the first failure, with no rollback of earlier values.
  for (const Entry& entry : entries) {
    const HRESULT hr = FromRegistry(WriteClassesValue(entry.key, entry.name, entry.value));
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT UnregisterInprocServer(REFCLSID clsid, LPCOLESTR progId, LPCOLESTR versionIndependentProgId) {
  // Removing the class key takes its ProgID and InprocServer32 subkeys along. The name keys are
  // tried even if this fails, and the first error is returned.
  HRESULT result = FromRegistry(DeleteClassesKey(u"CLSID\\" + GuidToString(clsid)));
  for (LPCOLESTR name : {progId, versionIndependentProgId}) {
    if (name == nullptr) continue;
    const HRESULT hr = FromRegistry(DeleteClassesKey(name));
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

std::u16string LibraryPathOf(const void* address) {
  Dl_info info{};
  // Finds the loaded library that contains the address; an address outside them gives an empty
  // path.
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[4096];
  // The loader may report a relative path or a symbolic link; realpath makes it absolute. If that
  // fails, the loader's own name is used.
  const char* path = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
  return Utf8ToUtf16(path);
}

}  // namespace vyn
