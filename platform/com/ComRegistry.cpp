// Default values of keys under HKEY_CLASSES_ROOT.
#include <vector>

#include "ComInternal.h"
#include "platform/kernel_registry.h"

namespace vyn {

bool ReadClassesValue(const std::u16string& subKey, std::u16string& text) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  bool ok = RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
            (type == REG_SZ || type == REG_EXPAND_SZ);
  if (ok) {
    std::vector<BYTE> data(size);
    ok = RegQueryValueExW(key, nullptr, nullptr, &type, data.data(), &size) == ERROR_SUCCESS;
    if (ok) {
      text.assign(reinterpret_cast<const char16_t*>(data.data()), size / sizeof(char16_t));
      while (!text.empty() && text.back() == u'\0') text.pop_back();
    }
  }
  RegCloseKey(key);
  return ok;
}

LONG WriteClassesValue(const std::u16string& subKey, LPCWSTR valueName, const std::u16string& text) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
  RegCloseKey(key);
  return status;
}

LONG DeleteClassesKey(const std::u16string& subKey) {
  const LONG status = RegDeleteKeyW(HKEY_CLASSES_ROOT, subKey.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace vyn
