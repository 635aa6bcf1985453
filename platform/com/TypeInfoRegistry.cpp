// Registration of type libraries under HKEY_CLASSES_ROOT\TypeLib and \Interface.
#include <string>
#include <vector>

#include "ComInternal.h"
#include "platform/guid.h"
#include "platform/kernel_registry.h"
#include "platform/kernel_registry_batch.h"
#include "platform/oaidl.h"
#include "platform/wstring.h"

namespace {

// {00020420-0000-0000-C000-000000000046}: the proxy of dispatch interfaces.
constexpr GUID kDispatchProxy = {0x00020420, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Gives lower-case digits without leading zeros, each put in front of the ones before: 0x409 grows
// as 9, 09, 409. The do loop runs once for 0, so the result is then "0" and not empty.
std::u16string Hex(DWORD value) {
  static const char16_t digits[] = u"0123456789abcdef";
  std::u16string out;
  do {
    out.insert(out.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return out;
}

// Both version numbers are written in hexadecimal, so version 1.10 is kept under 1.a.
std::u16string VersionKey(const GUID& libid, WORD major, WORD minor) {
  return u"TypeLib\\" + vyn::GuidToString(libid) + u"\\" + Hex(major) + u"." + Hex(minor);
}

HRESULT FromRegistry(LONG status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// A null BSTR stands for an empty string, but std::u16string cannot be built from a null pointer.
std::u16string TextOf(BSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The names of the subkeys of a key under HKEY_CLASSES_ROOT.
std::vector<std::u16string> SubKeys(const std::u16string& key) {
  std::vector<std::u16string> names;
  HKEY hkey = nullptr;
  // A key that is missing or cannot be opened counts as one without subkeys.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char16_t name[256];
    // Set anew for every name, because RegEnumKeyExW replaces the buffer size with the length of
    // the name. Key names have at most 255 characters, so 256 leaves room for the terminator.
    DWORD length = 256;
    if (RegEnumKeyExW(hkey, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(hkey);
  return names;
}

}  // namespace

// Gathers the values in a list from the library's attributes and its types, then writes the list
// in one batch; the first failed write ends the call.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  if (ptlib == nullptr || szFullPath == nullptr) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  HRESULT hr = ptlib->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  // Copied so that the library's structure can be released at once while its values are used
  // further down.
  const TLIBATTR lib = *attr;
  ptlib->ReleaseTLibAttr(attr);

  BSTR doc = nullptr;
  ptlib->GetDocumentation(-1, nullptr, &doc, nullptr, nullptr);
  const std::u16string versionKey = VersionKey(lib.guid, lib.wMajorVerNum, lib.wMinorVerNum);
  std::u16string helpDir;
  if (szHelpDir != nullptr) {
    helpDir = szHelpDir;
  } else {
    const std::u16string path = szFullPath;
    // The default help directory is the path up to its last separator; a bare file name leaves it
    // empty.
    const size_t slash = path.find_last_of(u"\\/");
    if (slash != std::u16string::npos) helpDir = path.substr(0, slash);
  }
  struct Entry {
    std::u16string key;
    // Null stands for the key's default value.
    LPCWSTR name;
    std::u16string value;
  };
  std::vector<Entry> entries = {
      {versionKey, nullptr, TextOf(doc)},
      {versionKey + u"\\" + Hex(lib.lcid) + u"\\win32", nullptr, szFullPath},
      {versionKey + u"\\FLAGS", nullptr, Hex(lib.wLibFlags)},
      {versionKey + u"\\HELPDIR", nullptr, helpDir},
  };
  SysFreeString(doc);
  const std::u16string libText = vyn::GuidToString(lib.guid);
  const std::u16string version = Hex(lib.wMajorVerNum) + u"." + Hex(lib.wMinorVerNum);
  for (UINT i = 0; i < ptlib->GetTypeInfoCount(); ++i) {
    TYPEKIND kind{};
    // Only interfaces get entries under Interface; a type that cannot be read is passed over
    // without failing the registration.
    if (FAILED(ptlib->GetTypeInfoType(i, &kind)) || (kind != TKIND_DISPATCH && kind != TKIND_INTERFACE)) continue;
    ITypeInfo* info = nullptr;
    if (FAILED(ptlib->GetTypeInfo(i, &info))) continue;
    TYPEATTR* type = nullptr;
    BSTR name = nullptr;
    if (SUCCEEDED(info->GetTypeAttr(&type))) {
      info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
      const std::u16string key = u"Interface\\" + vyn::GuidToString(type->guid);
      entries.push_back({key, nullptr, TextOf(name)});
      entries.push_back({key + u"\\ProxyStubClsid32", nullptr, vyn::GuidToString(kDispatchProxy)});
      entries.push_back({key + u"\\TypeLib", nullptr, libText});
      entries.push_back({key + u"\\TypeLib", u"Version", version});
      SysFreeString(name);
      info->ReleaseTypeAttr(type);
    }
    info->Release();
  }
  // One write of the hive for all of them.
  vyn::RegistryBatch batch;
  for (const Entry& entry : entries) {
    hr = FromRegistry(vyn::WriteClassesValue(entry.key, entry.name, entry.value));
    if (FAILED(hr)) return hr;
  }
  return FromRegistry(batch.Commit());
}

HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND /*syskind*/) {
  const std::u16string versionKey = VersionKey(libID, wVerMajor, wVerMinor);
  HKEY probe = nullptr;
  // Checked first, so that an unknown version is reported as TYPE_E_LIBNOTREGISTERED before
  // anything is deleted.
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, versionKey.c_str(), 0, KEY_READ, &probe) != ERROR_SUCCESS)
    return TYPE_E_LIBNOTREGISTERED;
  RegCloseKey(probe);
  vyn::RegistryBatch batch;  // one write of the hive for all the keys that go
  HRESULT hr = FromRegistry(vyn::DeleteClassesKey(versionKey + u"\\" + Hex(lcid)));
  // The version goes when no locale is left under it, the library when no version is left.
  bool localeLeft = false;
  // FLAGS and HELPDIR sit beside the locale keys and do not count as locales.
  for (const std::u16string& sub : SubKeys(versionKey))
    if (_wcsicmp(sub.c_str(), u"FLAGS") != 0 && _wcsicmp(sub.c_str(), u"HELPDIR") != 0) localeLeft = true;
  if (!localeLeft) {
    // From here on a deletion runs only while hr is a success, so hr keeps the first failure.
    if (SUCCEEDED(hr)) hr = FromRegistry(vyn::DeleteClassesKey(versionKey));
    const std::u16string libKey = u"TypeLib\\" + vyn::GuidToString(libID);
    if (SubKeys(libKey).empty() && SUCCEEDED(hr)) hr = FromRegistry(vyn::DeleteClassesKey(libKey));
    // The library's interfaces.
    const std::u16string libText = vyn::GuidToString(libID);
    // SubKeys returns a finished list, so deleting keys in the loop does not disturb the
    // enumeration.
    for (const std::u16string& iid : SubKeys(u"Interface")) {
      std::u16string owner;
      if (vyn::ReadClassesValue(u"Interface\\" + iid + u"\\TypeLib", owner) &&
          _wcsicmp(owner.c_str(), libText.c_str()) == 0 && SUCCEEDED(hr))
        hr = FromRegistry(vyn::DeleteClassesKey(u"Interface\\" + iid));
    }
  }
  const HRESULT written = FromRegistry(batch.Commit());
  // A failed deletion takes precedence over the result of the commit.
  return SUCCEEDED(hr) ? written : hr;
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (pptlib == nullptr) return E_INVALIDARG;
  *pptlib = nullptr;
  const std::u16string versionKey = VersionKey(rguid, wVerMajor, wVerMinor);
  std::u16string path;
  // The version must match exactly but the locale need not: when lcid has no path, the first other
  // locale that has one is used.
  if (!vyn::ReadClassesValue(versionKey + u"\\" + Hex(lcid) + u"\\win32", path)) {
    for (const std::u16string& sub : SubKeys(versionKey)) {
      if (_wcsicmp(sub.c_str(), u"FLAGS") == 0 || _wcsicmp(sub.c_str(), u"HELPDIR") == 0) continue;
      if (vyn::ReadClassesValue(versionKey + u"\\" + sub + u"\\win32", path)) break;
    }
  }
  // Covers both a version without a path and a path stored as empty text.
  if (path.empty()) return TYPE_E_LIBNOTREGISTERED;
  return LoadTypeLib(path.c_str(), pptlib);
}
