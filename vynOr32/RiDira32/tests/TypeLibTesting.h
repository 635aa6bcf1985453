// The runtime's type library registered for the test program, which exports it, as the runtime
// registers it from its program file at start: automation objects load it from the registry
// for their type and class information.
#pragma once

#include <string>

#include "platform/framework.h"
#include "platform/guid.h"
#include "platform/kernel_module.h"
#include "platform/kernel_registry.h"
#include "platform/oaidl.h"
#include "vynor/RiDira32/VynorTypeLib.h"

namespace ridira_test {

// Registered while it lives. Only the library's file is entered, which is what loading the
// registered library reads: the whole registration also enters every interface, one registry
// write each.
class RegisteredTypeLibrary {
 public:
  RegisteredTypeLibrary() {
    char16_t szPath[MAX_PATH] = {};
    const DWORD nLength = GetModuleFileNameW(nullptr, szPath, MAX_PATH);
    const vyn::TypeLibDesc& library = VynorTypeLibrary();
    CString key;
    key.Format(u"TypeLib\\%s\\%x.%x\\%x\\win32", vyn::GuidToString(library.libid).c_str(), library.majorVersion,
               library.minorVersion, library.lcid);
    HKEY hKey = nullptr;
    if (nLength == 0 || RegCreateKeyExW(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) !=
                            ERROR_SUCCESS)
      return;
    m_bRegistered = RegSetValueExW(hKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(szPath),
                                   (nLength + 1) * sizeof(char16_t)) == ERROR_SUCCESS;
    RegCloseKey(hKey);
  }
  ~RegisteredTypeLibrary() {
    const vyn::TypeLibDesc& library = VynorTypeLibrary();
    UnRegisterTypeLib(library.libid, library.majorVersion, library.minorVersion, library.lcid, SYS_WIN32);
  }
  RegisteredTypeLibrary(const RegisteredTypeLibrary&) = delete;
  RegisteredTypeLibrary& operator=(const RegisteredTypeLibrary&) = delete;

  bool IsRegistered() const { return m_bRegistered; }

 private:
  bool m_bRegistered = false;
};

}  // namespace ridira_test
