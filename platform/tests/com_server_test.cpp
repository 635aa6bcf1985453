// The in-process server path: registration by DllRegisterServer, creation by CoCreateInstance
// from the registry, the class factory's rules, and unloading by CoFreeUnusedLibraries.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "com_test_env.h"
#include "data/com_testserver.h"
#include "platform/com_module.h"
#include "platform/guid.h"
#include "platform/kernel_module.h"
#include "platform/kernel_registry.h"
#include "platform/objbase.h"
#include "platform/text.h"

namespace {

// Takes the test server through its whole life. DllRegisterServer writes the keys,
// CoCreateInstance or CoGetClassObject finds and loads the library through them, and
// CoFreeUnusedLibraries drops it once neither an object nor a server lock needs it.
// GetModuleHandleW serves as the probe for whether the library is loaded, and an export of the
// library counts its live objects. That function pointer is valid only while the library is
// loaded, so it is not called after the final free. The last test writes its own registration to
// bring about different creation failures.
constexpr const char16_t* kServer = u"comtestserver.dll";

// The default value, or the named value, of a key under HKEY_CLASSES_ROOT; "<none>" if missing.
std::u16string ClassesValue(const std::u16string& subKey, LPCWSTR name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
  char16_t buffer[512] = {};
  // The size is in bytes and leaves out the last character: 1024 - 2 = 1022. As the buffer starts
  // zeroed, the text ends properly even if the stored value has no terminator.
  DWORD size = sizeof(buffer) - sizeof(char16_t);
  DWORD type = 0;
  const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_SZ) return u"<none>";
  return buffer;
}

bool ClassesKeyExists(const std::u16string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Calls one of the server's exports the way the runtime registers a plug-in: load, call, free.
HRESULT CallServerExport(const char* name) {
  HMODULE module = LoadLibraryW(kServer);
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto entry = reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
  // The result is taken before FreeLibrary, because the export's code may be gone afterwards.
  const HRESULT hr = entry != nullptr ? entry() : E_FAIL;
  FreeLibrary(module);
  return hr;
}

std::u16string ServerPath() { return vyn::Utf8ToUtf16(vyn::FindLibrary(kServer)); }

class ComServerTest : public ComTestEnv {};

TEST_F(ComServerTest, RegistrationWritesAndRemovesTheClassAndProgIdKeys) {
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);  // again: the same keys
  const std::u16string clsid = u"{6D1C2A10-3B4E-4F50-9A61-7B8C9D0E1F21}";
  const std::u16string key = u"CLSID\\" + clsid;
  char resolved[4096];
  // The registered path has its symbolic links resolved, so the expected one must go through
  // realpath as well before they are compared.
  ASSERT_NE(realpath(vyn::FindLibrary(kServer).c_str(), resolved), nullptr);
  EXPECT_EQ(ClassesValue(key + u"\\InprocServer32"), vyn::Utf8ToUtf16(resolved));
  EXPECT_EQ(ClassesValue(key + u"\\InprocServer32", u"ThreadingModel"), u"Both");
  EXPECT_EQ(ClassesValue(key), u"Test Counter");
  EXPECT_EQ(ClassesValue(key + u"\\ProgID"), u"ComTest.Counter.1");
  EXPECT_EQ(ClassesValue(key + u"\\VersionIndependentProgID"), u"ComTest.Counter");
  EXPECT_EQ(ClassesValue(u"ComTest.Counter.1"), u"Test Counter");
  EXPECT_EQ(ClassesValue(u"ComTest.Counter.1\\CLSID"), clsid);
  EXPECT_EQ(ClassesValue(u"ComTest.Counter"), u"Test Counter");
  EXPECT_EQ(ClassesValue(u"ComTest.Counter\\CLSID"), clsid);
  // The name without a version leads to the versioned one through CurVer, while both carry the
  // class identifier.
  EXPECT_EQ(ClassesValue(u"ComTest.Counter\\CurVer"), u"ComTest.Counter.1");
  // A class without ProgIDs has only its class keys.
  EXPECT_EQ(ClassesValue(u"CLSID\\{6D1C2A11-3B4E-4F50-9A61-7B8C9D0E1F21}\\InprocServer32", u"ThreadingModel"), u"Free");
  EXPECT_FALSE(ClassesKeyExists(u"CLSID\\{6D1C2A11-3B4E-4F50-9A61-7B8C9D0E1F21}\\ProgID"));

  CLSID found{};
  EXPECT_EQ(CLSIDFromProgID(u"ComTest.Counter", &found), S_OK);
  EXPECT_EQ(found, CLSID_TestCounter);
  LPOLESTR progId = nullptr;
  // Of the two names, the versioned one is returned; the string is task memory that the caller
  // frees.
  ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCounter, &progId), S_OK);
  EXPECT_EQ(std::u16string(progId), u"ComTest.Counter.1");
  CoTaskMemFree(progId);

  ASSERT_EQ(CallServerExport("DllUnregisterServer"), S_OK);
  for (const std::u16string& gone : {key, std::u16string(u"ComTest.Counter.1"), std::u16string(u"ComTest.Counter"),
                                     std::u16string(u"CLSID\\{6D1C2A11-3B4E-4F50-9A61-7B8C9D0E1F21}")})
    EXPECT_FALSE(ClassesKeyExists(gone)) << vyn::Utf16ToUtf8(gone);
  // Unregistering removes the server's own keys but must leave the parent key, which other classes
  // share.
  EXPECT_TRUE(ClassesKeyExists(u"CLSID"));
  EXPECT_EQ(CLSIDFromProgID(u"ComTest.Counter", &found), CO_E_CLASSSTRING);
  EXPECT_EQ(ProgIDFromCLSID(CLSID_TestCounter, &progId), REGDB_E_CLASSNOTREG);
  // progId still held the address freed above, so null here proves that the failed call cleared
  // it.
  EXPECT_EQ(progId, nullptr);
}

TEST_F(ComServerTest, CreatedObjectKeepsItsLibraryLoadedUntilReleased) {
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
  // Registration has let go of the library again, so it is the creation below that loads it.
  EXPECT_EQ(GetModuleHandleW(kServer), nullptr);

  ITestCounter* counter = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                             reinterpret_cast<void**>(&counter)),
            S_OK);
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->Add(40), S_OK);
  EXPECT_EQ(counter->Add(2), S_OK);
  LONG value = 0;
  EXPECT_EQ(counter->GetValue(&value), S_OK);
  EXPECT_EQ(value, 42);

  // GetModuleHandleW adds no reference, so there is no FreeLibrary to match and the handle does
  // not keep the library loaded.
  HMODULE module = GetModuleHandleW(kServer);
  ASSERT_NE(module, nullptr);
  auto liveObjects = reinterpret_cast<ComTestLiveObjectsProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "ComTestLiveObjects")));
  ASSERT_NE(liveObjects, nullptr);
  EXPECT_EQ(liveObjects(), 1);

  // A second object comes from the same loaded library.
  IUnknown* second = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&second)),
            S_OK);
  EXPECT_EQ(liveObjects(), 2);
  EXPECT_EQ(second->Release(), 0u);

  CoFreeUnusedLibraries();  // an object still lives: the library stays
  EXPECT_EQ(GetModuleHandleW(kServer), module);
  EXPECT_EQ(counter->Release(), 0u);
  // The last Release does not unload anything by itself, so the export can still be called; only
  // the next line drops the library.
  EXPECT_EQ(liveObjects(), 0);
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleW(kServer), nullptr);
  ASSERT_EQ(CallServerExport("DllUnregisterServer"), S_OK);
  // With the keys gone the class cannot be found. counter still points to the released object, and
  // the check after this shows that a failed creation resets it to null.
  EXPECT_EQ(CoCreateInstance(CLSID_TestCounter, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                             reinterpret_cast<void**>(&counter)),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(counter, nullptr);
}

TEST_F(ComServerTest, ClassFactoryAnswersByTheRules) {
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  HMODULE module = GetModuleHandleW(kServer);
  auto liveObjects = reinterpret_cast<ComTestLiveObjectsProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "ComTestLiveObjects")));

  IUnknown* outer = factory;  // any object stands for an outer object here
  // A non-null start makes it visible that the refused call clears the output.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  // The counter has no such interface, so the object made for this request has to be destroyed
  // again.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  // The factory is still held here, so the count of 0 also shows that it is not counted as a live
  // object.
  EXPECT_EQ(liveObjects(), 0);  // the refused object is gone again

  // A server lock keeps the library although no object lives.
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  // From here on the lock alone holds the library.
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleW(kServer), module);
  // The lock belongs to the server, not to the factory pointer it was set through, so a newly
  // fetched factory can undo it.
  ASSERT_EQ(CoGetClassObject(CLSID_TestCounter, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  factory->Release();
  CoFreeUnusedLibraries();
  EXPECT_EQ(GetModuleHandleW(kServer), nullptr);
}

TEST_F(ComServerTest, SingletonClassGivesOneObjectAndLetsTheLibraryGoWhenUnused) {
  ASSERT_EQ(CallServerExport("DllRegisterServer"), S_OK);
  ITestCounter* first = nullptr;
  ITestCounter* second = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestSingleton, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                             reinterpret_cast<void**>(&first)),
            S_OK);
  EXPECT_EQ(first->Add(5), S_OK);
  // The second creation must return the same object with its state, so the 5 added through first
  // is read back through second.
  ASSERT_EQ(CoCreateInstance(CLSID_TestSingleton, nullptr, CLSCTX_INPROC_SERVER, IID_ITestCounter,
                             reinterpret_cast<void**>(&second)),
            S_OK);
  EXPECT_EQ(first, second);
  LONG value = 0;
  EXPECT_EQ(second->GetValue(&value), S_OK);
  EXPECT_EQ(value, 5);
  // The result is not compared with 0 as elsewhere, because the module keeps a reference of its
  // own to the singleton.
  first->Release();
  CoFreeUnusedLibraries();
  // second still refers to the object, so the library has to stay.
  EXPECT_NE(GetModuleHandleW(kServer), nullptr);
  second->Release();
  CoFreeUnusedLibraries();  // only the module holds the singleton now
  EXPECT_EQ(GetModuleHandleW(kServer), nullptr);
}

TEST_F(ComServerTest, CreationFailuresNameTheirCause) {
  // Differs from the test server's classes in the first field only, so no registration covers it.
  const CLSID unknown = {0x6D1C2AFF, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
  const std::u16string key = u"CLSID\\" + vyn::GuidToString(unknown) + u"\\InprocServer32";
  // Each call overwrites the default value of the same key, so the steps below build on one
  // another and their order matters. A failed ASSERT inside leaves only the lambda, not the test.
  auto registerPath = [&](const std::u16string& path) {
    HKEY hkey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hkey, nullptr),
              ERROR_SUCCESS);
    // The size counts bytes with the terminator, two per character: a path of 10 characters gives
    // 22.
    ASSERT_EQ(RegSetValueExW(hkey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                             static_cast<DWORD>((path.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(hkey);
  };
  IUnknown* object = nullptr;
  auto create = [&](DWORD context) {
    return CoCreateInstance(unknown, nullptr, context, IID_IUnknown, reinterpret_cast<void**>(&object));
  };
  EXPECT_EQ(create(CLSCTX_INPROC_SERVER), REGDB_E_CLASSNOTREG);
  registerPath(u"/nonexistent/libnothing.so");
  EXPECT_EQ(create(CLSCTX_INPROC_SERVER), CO_E_DLLNOTFOUND);
  registerPath(vyn::Utf8ToUtf16(vyn::FindLibrary(u"kmoduleplug.dll")));
  // The path now names an existing library, so the error changes from a library not found to a
  // fault in the library.
  EXPECT_EQ(create(CLSCTX_INPROC_SERVER), CO_E_ERRORINDLL);
  registerPath(ServerPath());  // a server that does not serve this class
  EXPECT_EQ(create(CLSCTX_INPROC_SERVER), CLASS_E_CLASSNOTAVAILABLE);
  // The key written above describes an in-process server only, so a request for a local server
  // finds no registration.
  EXPECT_EQ(create(CLSCTX_LOCAL_SERVER), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // With nowhere to store the result the call is refused as a bad argument.
  EXPECT_EQ(CoCreateInstance(unknown, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_INVALIDARG);

  // A thread outside the apartment may not create.
  HRESULT other = S_OK;
  // The apartment is counted per thread and this one never entered it. The same request gave
  // CLASS_E_CLASSNOTAVAILABLE on the main thread, so the apartment is checked before the class is
  // looked for. The join makes other ready to read.
  std::thread([&] { other = create(CLSCTX_INPROC_SERVER); }).join();
  EXPECT_EQ(other, CO_E_NOTINITIALIZED);
}

}  // namespace
