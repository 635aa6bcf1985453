// The Reg* functions over the hive store.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "RegistryStore.h"
#include "platform/handles.h"
#include "platform/kernel_registry.h"
#include "platform/kernel_registry_batch.h"
#include "platform/text.h"

namespace {

using vyn::Hive;
using vyn::RegNode;
using vyn::RegValue;
using KeyPath = std::vector<std::u16string>;

// An open key: the path of names from its root, spelt as stored.
class RegKeyObject : public vyn::KernelObject {
 public:
  explicit RegKeyObject(KeyPath path) : m_path(std::move(path)) {}
  const KeyPath& path() const { return m_path; }

 private:
  KeyPath m_path;
};

vyn::RegistryStore& Store() { return vyn::RegistryStore::Instance(); }

int RootIndex(HKEY key) {
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(key);
  return value >= 0x80000000u && value < 0x80000000u + vyn::kRegRootCount ? static_cast<int>(value - 0x80000000u) : -1;
}

bool PathOf(HKEY key, KeyPath& path) {
  const int root = RootIndex(key);
  if (root >= 0) {
    path = {vyn::kRegRootNames[root]};
    return true;
  }
  auto object = vyn::LookupHandleAs<RegKeyObject>(key);
  if (!object) return false;
  path = object->path();
  return true;
}

RegNode* Resolve(Hive& hive, const KeyPath& path, std::size_t count) {
  RegNode* node = hive.Root(path[0]);
  for (std::size_t i = 1; node && i < count; ++i) node = node->FindSubkey(path[i]);
  return node;
}
RegNode* Resolve(Hive& hive, const KeyPath& path) { return Resolve(hive, path, path.size()); }

// The names of a subkey argument ("a\b\c"); false when it starts with a separator.
bool SplitSubKey(LPCWSTR subKey, KeyPath& parts) {
  const std::u16string_view text = vyn::WideView(subKey);
  if (!text.empty() && text[0] == u'\\') return false;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find(u'\\', start), text.size());
    if (end > start) parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

// Whether a key below path with these names stays within the tree's bounds.
bool WithinBounds(const KeyPath& path, const KeyPath& parts) {
  if (path.size() - 1 + parts.size() > vyn::kRegMaxKeyDepth) return false;
  return std::all_of(parts.begin(), parts.end(),
                     [](const std::u16string& name) { return name.size() <= vyn::kRegMaxKeyNameLength; });
}

// A handle for an open key; never one of the predefined values.
HKEY NewKeyHandle(const KeyPath& path) {
  for (;;) {
    HKEY key = static_cast<HKEY>(vyn::AllocHandle(std::make_shared<RegKeyObject>(path)));
    if (!key || RootIndex(key) < 0) return key;
    // Freeing it moves its slot to a new generation, so the next value differs.
    vyn::FreeHandle(key);
  }
}

// Copies a name into a character buffer whose size counts the terminator.
LONG CopyName(const std::u16string& name, LPWSTR buffer, LPDWORD chars) {
  if (!buffer || !chars) return ERROR_INVALID_PARAMETER;
  if (name.size() + 1 > *chars) return ERROR_MORE_DATA;
  name.copy(buffer, name.size());
  buffer[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands out a value's type and data as RegQueryValueEx and RegEnumValue do.
LONG CopyValue(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD bytes) {
  if (data && !bytes) return ERROR_INVALID_PARAMETER;
  if (type) *type = value.type;
  if (!bytes) return ERROR_SUCCESS;
  const DWORD size = static_cast<DWORD>(value.data.size());
  const bool fits = *bytes >= size;
  *bytes = size;
  if (!data) return ERROR_SUCCESS;
  if (!fits) return ERROR_MORE_DATA;
  std::copy(value.data.begin(), value.data.end(), data);
  return ERROR_SUCCESS;
}

}  // namespace

namespace vyn {
void RegistryForget() { Store().Forget(); }

RegistryBatch::RegistryBatch() : m_open(Store().BeginBatch()) {}

LONG RegistryBatch::Commit() {
  if (!m_open) return ERROR_SUCCESS;
  m_open = false;
  return Store().EndBatch();
}
}  // namespace vyn

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  KeyPath path, parts;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (!SplitSubKey(lpSubKey, parts)) return ERROR_BAD_PATHNAME;
  if (!WithinBounds(path, parts)) return ERROR_INVALID_PARAMETER;
  DWORD disposition = REG_OPENED_EXISTING_KEY;
  const LONG result = Store().Write([&](Hive& hive, bool& changed) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    for (const std::u16string& part : parts) {
      bool created = false;
      node = &node->AddSubkey(part, created);
      if (created) disposition = REG_CREATED_NEW_KEY;
      changed = changed || created;
      path.push_back(node->name);
    }
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  *phkResult = NewKeyHandle(path);
  if (!*phkResult) return ERROR_OUTOFMEMORY;
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  KeyPath path, parts;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (!SplitSubKey(lpSubKey, parts)) return ERROR_BAD_PATHNAME;
  const LONG result = Store().Read([&](Hive& hive) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    for (const std::u16string& part : parts) {
      node = node->FindSubkey(part);
      if (!node) return ERROR_FILE_NOT_FOUND;
      path.push_back(node->name);
    }
    return ERROR_SUCCESS;
  });
  if (result != ERROR_SUCCESS) return result;
  *phkResult = NewKeyHandle(path);
  return *phkResult ? ERROR_SUCCESS : ERROR_OUTOFMEMORY;
}

LONG RegCloseKey(HKEY hKey) {
  if (RootIndex(hKey) >= 0) return ERROR_SUCCESS;
  if (!vyn::LookupHandleAs<RegKeyObject>(hKey) || !vyn::FreeHandle(hKey)) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY hKey) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  return Store().Flush();
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  KeyPath path, parts;
  if (!lpSubKey) return ERROR_INVALID_PARAMETER;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (!SplitSubKey(lpSubKey, parts)) return ERROR_BAD_PATHNAME;
  const std::size_t own = path.size();
  path.insert(path.end(), parts.begin(), parts.end());
  if (path.size() == 1) return ERROR_ACCESS_DENIED;  // a root cannot go
  return Store().Write([&](Hive& hive, bool& changed) -> LONG {
    if (!Resolve(hive, path, own)) return ERROR_KEY_DELETED;
    RegNode* parent = Resolve(hive, path, path.size() - 1);
    if (!parent || !parent->RemoveSubkey(path.back())) return ERROR_FILE_NOT_FOUND;
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  if (!lpData && cbData) return ERROR_INVALID_PARAMETER;
  RegValue value;
  value.name = vyn::WideView(lpValueName);
  value.type = dwType;
  if (cbData) value.data.assign(lpData, lpData + cbData);
  return Store().Write([&](Hive& hive, bool& changed) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    RegValue* existing = node->FindValue(value.name);
    if (!existing) {
      node->values.push_back(value);
      changed = true;
    } else if (existing->type != value.type || existing->data != value.data) {
      existing->type = value.type;
      existing->data = value.data;
      changed = true;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  const std::u16string_view name = vyn::WideView(lpValueName);
  return Store().Read([&](Hive& hive) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    const RegValue* value = node->FindValue(name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    return CopyValue(*value, lpType, lpData, lpcbData);
  });
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  const std::u16string_view name = vyn::WideView(lpValueName);
  return Store().Write([&](Hive& hive, bool& changed) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    const RegValue* value = node->FindValue(name);
    if (!value) return ERROR_FILE_NOT_FOUND;
    node->values.erase(node->values.begin() + (value - node->values.data()));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                   LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  return Store().Read([&](Hive& hive) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    if (dwIndex >= node->subkeys.size()) return ERROR_NO_MORE_ITEMS;
    if (const LONG result = CopyName(node->subkeys[dwIndex]->name, lpName, lpcchName)) return result;
    if (lpClass && lpcchClass) {
      if (const LONG result = CopyName(std::u16string(), lpClass, lpcchClass)) return result;
    }
    if (lpftLastWriteTime) *lpftLastWriteTime = Store().LastWritten();
    return ERROR_SUCCESS;
  });
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD, LPDWORD lpType,
                   LPBYTE lpData, LPDWORD lpcbData) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  return Store().Read([&](Hive& hive) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    if (dwIndex >= node->values.size()) return ERROR_NO_MORE_ITEMS;
    const RegValue& value = node->values[dwIndex];
    if (const LONG result = CopyName(value.name, lpValueName, lpcchValueName)) return result;
    return CopyValue(value, lpType, lpData, lpcbData);
  });
}

LONG RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      LPFILETIME lpftLastWriteTime) {
  KeyPath path;
  if (!PathOf(hKey, path)) return ERROR_INVALID_HANDLE;
  return Store().Read([&](Hive& hive) -> LONG {
    RegNode* node = Resolve(hive, path);
    if (!node) return ERROR_KEY_DELETED;
    if (lpClass && lpcchClass) {
      if (const LONG result = CopyName(std::u16string(), lpClass, lpcchClass)) return result;
    }
    std::size_t maxSubKey = 0, maxName = 0, maxData = 0;
    for (const auto& subkey : node->subkeys) maxSubKey = std::max(maxSubKey, subkey->name.size());
    for (const RegValue& value : node->values) {
      maxName = std::max(maxName, value.name.size());
      maxData = std::max(maxData, value.data.size());
    }
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node->subkeys.size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(maxSubKey);
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(node->values.size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(maxName);
    if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(maxData);
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = Store().LastWritten();
    return ERROR_SUCCESS;
  });
}

std::u16string vyn::RegistryText(HKEY key, const char16_t* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ || size < 2)
    return {};
  std::u16string text(size / 2, u'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size) != ERROR_SUCCESS)
    return {};
  text.resize(WideLength(text.c_str()));
  return text;
}
