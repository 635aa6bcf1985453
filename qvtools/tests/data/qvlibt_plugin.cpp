// The library that the library loading tests load by its plain name (it ships as QVLIBTCE).
// Registering it records itself in the registry, as a server's registration would; it reports
// its version 2.7 build 31 through DllGetVersion.
#include "platform/kernel_registry.h"

extern "C" __attribute__((visibility("default"))) int QvLibTestAnswer() { return 4711; }

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VynQvLibTest", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return E_FAIL;
  }
  const DWORD registered = 1;
  RegSetValueExW(key, u"Registered", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&registered), sizeof registered);
  RegCloseKey(key);
  return S_OK;
}

struct VersionRecord {
  DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
};

extern "C" __attribute__((visibility("default"))) HRESULT DllGetVersion(VersionRecord* info) {
  if (!info || info->cbSize != sizeof(VersionRecord)) return E_INVALIDARG;
  info->dwMajorVersion = 2;
  info->dwMinorVersion = 7;
  info->dwBuildNumber = 31;
  return S_OK;
}
