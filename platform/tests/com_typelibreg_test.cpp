// Registering and removing a type library's keys.
#include <gtest/gtest.h>

#include <string>

#include "com_test_env.h"
#include "platform/com_dispatch.h"
#include "platform/kernel_registry.h"

namespace {

constexpr IID DIID_Net = {0x850D06A5, 0x1553, 0x11D2, {0x97, 0xA8, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x93}};
constexpr GUID LIBID_Net = {0x850D0698, 0x1553, 0x11D2, {0x97, 0xA8, 0x08, 0x00, 0x09, 0xAB, 0xB4, 0x92}};

HRESULT Nothing(void*, vyn::DispCall&) { return S_OK; }

const vyn::DispInterface& NetTable() {
  // Id 4 is the only member. The documentation text is not what ends up in the registry: the
  // interface key below holds the name INetSrv.
  static const vyn::DispInterface table(
      DIID_Net, u"INetSrv", {{4, u"ServerClose", DISPATCH_METHOD, VT_EMPTY, {}, Nothing}}, u"INetSrv Interface");
  return table;
}

const vyn::TypeLibDesc& NetLibrary() {
  static const vyn::TypeLibDesc desc{LIBID_Net, u"NETLib", u"net 2.0 Type Library", 2, 0, 0x409, {&NetTable()}, {}};
  return desc;
}

std::u16string Value(const std::u16string& subKey, LPCWSTR name = nullptr) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return u"<none>";
  char16_t buffer[512] = {};
  // Offers 1022 of the 1024 bytes. The last character stays zero from the initialization, so the
  // text ends even if the stored value has no terminator.
  DWORD size = sizeof(buffer) - 2;
  const LONG status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? std::u16string(buffer) : u"<none>";
}

bool KeyExists(const std::u16string& subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class ComTypeLibRegistry : public ComTestEnv {};

TEST_F(ComTypeLibRegistry, WritesTheLibraryAndItsInterfacesAndRemovesThem) {
  ITypeLib* lib = nullptr;
  ASSERT_EQ(vyn::CreateTypeLib(NetLibrary(), &lib), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, u"/opt/vyn/bin/vynnetd.so", nullptr), S_OK);
  const std::u16string version = u"TypeLib\\{850D0698-1553-11D2-97A8-080009ABB492}\\2.0";
  EXPECT_EQ(Value(version), u"net 2.0 Type Library");
  // The locale 0x409 appears as hexadecimal digits without a prefix in the key name.
  EXPECT_EQ(Value(version + u"\\409\\win32"), u"/opt/vyn/bin/vynnetd.so");
  EXPECT_EQ(Value(version + u"\\FLAGS"), u"0");
  // No help folder was passed, so the folder of the library file is written in its place.
  EXPECT_EQ(Value(version + u"\\HELPDIR"), u"/opt/vyn/bin");
  const std::u16string itf = u"Interface\\{850D06A5-1553-11D2-97A8-080009ABB493}";
  EXPECT_EQ(Value(itf), u"INetSrv");
  EXPECT_EQ(Value(itf + u"\\ProxyStubClsid32"), u"{00020420-0000-0000-C000-000000000046}");
  EXPECT_EQ(Value(itf + u"\\TypeLib"), u"{850D0698-1553-11D2-97A8-080009ABB492}");
  EXPECT_EQ(Value(itf + u"\\TypeLib", u"Version"), u"2.0");

  EXPECT_EQ(UnRegisterTypeLib(LIBID_Net, 2, 0, 0x409, SYS_WIN32), S_OK);
  EXPECT_FALSE(KeyExists(version));
  // 2.0 was the only version, so the library's GUID key goes with it, while the shared TypeLib key
  // above it stays.
  EXPECT_FALSE(KeyExists(u"TypeLib\\{850D0698-1553-11D2-97A8-080009ABB492}"));
  EXPECT_FALSE(KeyExists(itf));
  EXPECT_TRUE(KeyExists(u"TypeLib"));
  // The keys are gone by now, so a second removal reports that instead of succeeding silently.
  EXPECT_EQ(UnRegisterTypeLib(LIBID_Net, 2, 0, 0x409, SYS_WIN32), TYPE_E_LIBNOTREGISTERED);
  lib->Release();
}

}  // namespace
