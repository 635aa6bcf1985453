#include "qvtools/QV_Registry.h"

#include "qvtools/QV_Alloc.h"

namespace {

constexpr DWORD kQueryFailed = 1;
constexpr DWORD kNoBuffer = 2;

// An open key, closed when it goes.
class OpenKey {
 public:
  OpenKey(HKEY root, LPCWSTR subKey, REGSAM access) {
    if (RegOpenKeyExW(root, subKey, 0, access, &m_key) != ERROR_SUCCESS) m_key = nullptr;
  }
  ~OpenKey() {
    if (m_key) RegCloseKey(m_key);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;

  explicit operator bool() const { return m_key != nullptr; }
  HKEY get() const { return m_key; }

 private:
  HKEY m_key = nullptr;
};

}  // namespace

extern "C" BOOL c_toolsReadRegistry(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* type, BYTE** data) {
  *type = 0;
  *data = nullptr;
  const OpenKey key(root, subKey, KEY_READ);
  if (!key) return FALSE;
  DWORD size = 0;
  if (RegQueryValueExW(key.get(), valueName, nullptr, type, nullptr, &size) != ERROR_SUCCESS) {
    *type = kQueryFailed;
    return FALSE;
  }
  if (size == 0) return FALSE;
  auto* buffer = static_cast<BYTE*>(c_qvtoolsMAlloc(nullptr, static_cast<std::size_t>(size) + 2));
  if (!buffer) {
    *type = kNoBuffer;
    return FALSE;
  }
  if (RegQueryValueExW(key.get(), valueName, nullptr, type, buffer, &size) != ERROR_SUCCESS) {
    c_PtrFree(buffer);
    *type = kQueryFailed;
    return FALSE;
  }
  *data = buffer;
  return TRUE;
}

extern "C" BOOL c_toolsWriteRegistry(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const BYTE* data,
                                     DWORD size) {
  const OpenKey key(root, subKey, KEY_WRITE);
  return key && RegSetValueExW(key.get(), valueName, 0, type, data, size) == ERROR_SUCCESS ? TRUE : FALSE;
}

extern "C" BOOL c_toolsCreateKey(HKEY root, LPCWSTR subKey, LPWSTR className, DWORD options, REGSAM access,
                                 LPSECURITY_ATTRIBUTES securityAttributes, DWORD* disposition) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, subKey, 0, className, options, access, securityAttributes, &key, disposition) !=
      ERROR_SUCCESS) {
    return FALSE;
  }
  return RegCloseKey(key) == ERROR_SUCCESS ? TRUE : FALSE;
}

extern "C" BOOL c_toolsInfoKey(HKEY root, LPCWSTR subKey, LPWSTR className, DWORD* classNameLength,
                               DWORD* subKeyCount, DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* valueCount,
                               DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptorLength,
                               FILETIME* lastWriteTime) {
  const OpenKey key(root, subKey, KEY_READ);
  return key && RegQueryInfoKeyW(key.get(), className, classNameLength, nullptr, subKeyCount, maxSubKeyLength,
                                 maxClassLength, valueCount, maxValueNameLength, maxValueLength,
                                 securityDescriptorLength, lastWriteTime) == ERROR_SUCCESS
             ? TRUE
             : FALSE;
}
