// Registry and COM registration requests: stored forms against hand-laid bytes, and their
// effect on a registry in a temporary device root.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "platform/oaidl.h"
#include "platform/objbase.h"
#include "platform/text.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_Registry.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SysOpRegistry.h"

namespace {

const Bytes kTag1 = {0x64, 0x19, 0x01, 0x00};  // version 6500, sub-version 1
const Bytes kTag2 = {0x64, 0x19, 0x02, 0x00};  // version 6500, sub-version 2
const Bytes kHklm = {0x02, 0x00, 0x00, 0x80};  // HKEY_LOCAL_MACHINE

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes Wide(const std::u16string& text) {
  Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

template <class Request>
Bytes ReadAndStore(const Bytes& bytes, Request& request) {
  Loaded(bytes, [&](CArchive& ar) {
    request.Serialize(ar);
    BYTE extra;
    EXPECT_EQ(ar.Read(&extra, 1), 0u);
  });
  return Stored([&](CArchive& ar) { request.Serialize(ar); });
}

// {6D1C2A10-3B4E-4F50-9A61-7B8C9D0E1F21} as stored.
const Bytes kClsidBytes = {0x10, 0x2A, 0x1C, 0x6D, 0x4E, 0x3B, 0x50, 0x4F,
                           0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21};
constexpr GUID kClsid = {0x6D1C2A10, 0x3B4E, 0x4F50, {0x9A, 0x61, 0x7B, 0x8C, 0x9D, 0x0E, 0x1F, 0x21}};
constexpr char16_t kClsidText[] = u"{6D1C2A10-3B4E-4F50-9A61-7B8C9D0E1F21}";

TEST(SysOpRegistryForms, KeyValueAndLibraryRequests) {
  const Bytes create = Cat({kTag1, kHklm, Wide(u"A\\B"), Wide(u"Cls"), {0x01, 0x00, 0x00, 0x00},
                            {0x02, 0x00, 0x00, 0x00}, {0x01, 0x00, 0x00, 0x00}, {0x3F, 0x00, 0x0F, 0x00},
                            {0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}});
  CAF_RegCreateKey createKey;
  EXPECT_EQ(ReadAndStore(create, createKey), create);
  EXPECT_EQ(createKey.GetDisposition(), 2u);

  const Bytes write = Cat({kTag1, kHklm, Wide(u"K"), Wide(u"V"), {0x03, 0x00, 0x00, 0x00}, {0x03, 0x00, 0x00, 0x00},
                           {0xAA, 0xBB, 0xCC}, {0x00, 0x00, 0x00, 0x00}});
  CAF_RegWriteValue writeValue;
  EXPECT_EQ(ReadAndStore(write, writeValue), write);
  ASSERT_EQ(writeValue.GetSize(), 3u);
  EXPECT_EQ(writeValue.GetData()[2], 0xCC);
  const Bytes empty = Cat({kTag1, kHklm, Wide(u"K"), Wide(u"V"), {0x03, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00},
                           {0x00, 0x00, 0x00, 0x00}});
  EXPECT_EQ(ReadAndStore(empty, writeValue), empty);
  // A size beyond the data is the end of the file, not an allocation of that size.
  const Bytes damaged = Cat({kTag1, kHklm, Wide(u"K"), Wide(u"V"), {0x03, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF},
                             {0x01, 0x02}});
  int cause = CArchiveException::none;
  try {
    Loaded(damaged, [&](CArchive& ar) { writeValue.Serialize(ar); });
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);

  const Bytes remove = Cat({kTag1, kHklm, Wide(u"K"), Wide(u"V"), {0x01, 0x00, 0x00, 0x00}});
  CAF_RegDeleteValue deleteValue;
  EXPECT_EQ(ReadAndStore(remove, deleteValue), remove);
  EXPECT_EQ(deleteValue.GetResult(), TRUE);

  const Bytes server = Cat({kTag1, Wide(u"x.dll"), {0x01, 0x00, 0x00, 0x00}});
  CAF_RegSrv regSrv;
  EXPECT_EQ(ReadAndStore(server, regSrv), server);
}

TEST(SysOpRegistryForms, RegisterAppCarriesTheServerPathFromVersion6220SubVersion2) {
  const Bytes current = Cat({kTag2, kClsidBytes, Wide(u"P.App"), {0x05, 0x40, 0x00, 0x80}, Wide(u"\\a.exe")});
  CAF_MvbRegisterApp app;
  EXPECT_EQ(ReadAndStore(current, app), current);
  EXPECT_EQ(app.GetResult(), E_FAIL);
  EXPECT_EQ(app.GetServerPath(), CString(u"\\a.exe"));

  const Bytes older = Cat({{0x70, 0x17, 0x02, 0x00}, kClsidBytes, Wide(u"P.App"), {0x00, 0x00, 0x00, 0x00}});
  CAF_MvbRegisterApp old;
  Loaded(older, [&](CArchive& ar) { old.Serialize(ar); });
  EXPECT_EQ(old.GetServerPath(), CString());
  EXPECT_EQ(old.GetResult(), S_OK);
  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, 6000);
    old.Serialize(ar);
  });
  EXPECT_EQ(stored, older);

  const Bytes remote = Cat({kTag1, kClsidBytes, Wide(u"\\s.exe"), Wide(u" -r"), {0x01}, {0x01, 0x00, 0x00, 0x00}});
  CAF_RegisterLokalRemoteServer lokal;
  EXPECT_EQ(ReadAndStore(remote, lokal), remote);
  EXPECT_EQ(lokal.GetResult(), TRUE);
}

TEST(SysOpRegistryForms, RegisterTypeLibCarriesThePathAndTheResult) {
  CAF_MvbRegisterTypeLib fresh;
  EXPECT_EQ(Stored([&](CArchive& ar) { fresh.Serialize(ar); }), Cat({kTag1, Wide(u""), {0x05, 0x40, 0x00, 0x80}}));

  const Bytes bytes = Cat({kTag1, Wide(u"\\VYNRUN.exe"), {0x4A, 0x9C, 0x02, 0x80}});
  CAF_MvbRegisterTypeLib typeLib;
  EXPECT_EQ(ReadAndStore(bytes, typeLib), bytes);
  EXPECT_EQ(typeLib.GetPath(), CString(u"\\VYNRUN.exe"));
  EXPECT_EQ(typeLib.GetResult(), static_cast<HRESULT>(0x80029C4A));
  CAF_MvbRegisterTypeLib copy(typeLib);
  EXPECT_EQ(Stored([&](CArchive& ar) { copy.Serialize(ar); }), bytes);
}

class SysOpRegistry : public ::testing::Test {
 protected:
  SysOpRegistry() { vyn::RegistryForget(); }
  ~SysOpRegistry() override { vyn::RegistryForget(); }

  // The default text of a key, or "<none>".
  static std::u16string DefaultText(HKEY root, const std::u16string& key) {
    DWORD type = 0;
    BYTE* data = nullptr;
    if (!c_toolsReadRegistry(root, key.c_str(), u"", &type, &data) || !data) return u"<none>";
    std::u16string text(reinterpret_cast<const char16_t*>(data));
    c_PtrFree(data);
    return text;
  }
  QvTempFolder folder;
};

TEST_F(SysOpRegistry, CreateWriteAndDeleteValues) {
  CAF_RegCreateKey create;
  CString strClass(u"Klasse");
  DWORD disposition = 0;
  EXPECT_TRUE(create.CreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", strClass, 0, KEY_ALL_ACCESS, nullptr,
                               &disposition));
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  EXPECT_TRUE(create.CreateKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", strClass, 0, KEY_ALL_ACCESS, nullptr,
                               &disposition));
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  CAF_RegWriteValue write;
  const BYTE data[] = {1, 2, 3, 4};
  EXPECT_TRUE(write.WriteRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", u"Wert", REG_BINARY, data, 4));
  EXPECT_FALSE(write.WriteRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\Missing", u"Wert", REG_BINARY, data, 4));
  EXPECT_TRUE(write.WriteRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", u"Leer", REG_BINARY, nullptr, 0));
  DWORD type = 0;
  BYTE* read = nullptr;
  ASSERT_TRUE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", u"Wert", &type, &read));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(read[3], 4);
  c_PtrFree(read);

  CAF_RegDeleteValue remove;
  EXPECT_TRUE(remove.DeleteValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", u"Wert"));
  EXPECT_FALSE(remove.DeleteValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\SysOp", u"Wert"));
  EXPECT_FALSE(remove.DeleteValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Vyn\\Missing", u"Wert"));
}

TEST_F(SysOpRegistry, CopiesOfAWriteRequestOwnTheirData) {
  const BYTE data[] = {9, 8, 7};
  auto original = std::make_unique<CAF_RegWriteValue>();
  original->WriteRegistry(HKEY_LOCAL_MACHINE, u"K", u"V", REG_BINARY, data, 3);
  CAF_RegWriteValue copy(*original);
  CAF_RegWriteValue assigned;
  assigned = *original;
  EXPECT_NE(copy.GetData(), original->GetData());
  EXPECT_NE(assigned.GetData(), original->GetData());
  original.reset();
  ASSERT_EQ(copy.GetSize(), 3u);
  EXPECT_EQ(copy.GetData()[0], 9);
  EXPECT_EQ(assigned.GetData()[2], 7);
}

TEST_F(SysOpRegistry, RegisterAppWritesTheLocalServerRegistration) {
  CAF_MvbRegisterApp app;
  EXPECT_EQ(app.MvbRegisterApp(kClsid, nullptr, u"\\x.exe"), E_FAIL);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key), ERROR_SUCCESS);

  EXPECT_EQ(app.MvbRegisterApp(kClsid, u"Vyn.Application", u"\\Programme\\vynrun.exe"), S_OK);
  const std::u16string clsidKey = std::u16string(u"CLSID\\") + kClsidText;
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, clsidKey), u"Vyn.Application");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, clsidKey + u"\\LocalServer32"), u"\\Programme\\vynrun.exe");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, clsidKey + u"\\InprocHandler32"), u"ole32.dll");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, clsidKey + u"\\ProgID"), u"Vyn.Application");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, u"Vyn.Application"), u"Vyn.Application");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, u"Vyn.Application\\CLSID"), kClsidText);
  CLSID found{};
  EXPECT_EQ(CLSIDFromProgID(u"Vyn.Application", &found), S_OK);
  EXPECT_TRUE(IsEqualGUID(found, kClsid));
}

TEST_F(SysOpRegistry, RegSrvCallsTheLibrarysSelfRegistration) {
  CAF_RegSrv regSrv;
  EXPECT_TRUE(regSrv.RegSrv32(u"comtestserver.dll"));
  EXPECT_NE(DefaultText(HKEY_CLASSES_ROOT, std::u16string(u"CLSID\\") + kClsidText + u"\\InprocServer32"), u"<none>");
  EXPECT_FALSE(regSrv.RegSrv32(u"no-such-library.dll"));
  EXPECT_FALSE(regSrv.RegSrv32(u"kmoduleplug.dll"));  // a library without self-registration
}

TEST_F(SysOpRegistry, RegisterTypeLibRegistersTheLibraryOfTheFile) {
  // A failed load is the answer, and nothing is registered.
  CAF_MvbRegisterTypeLib request;
  EXPECT_EQ(request.RegisterTypeLib(u"\\no\\such.dll"), STG_E_FILENOTFOUND);
  EXPECT_EQ(request.RegisterTypeLib(u"kmoduleplug.dll"), TYPE_E_CANTLOADLIBRARY);  // no type library
  EXPECT_EQ(request.GetResult(), TYPE_E_CANTLOADLIBRARY);
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"TypeLib", 0, KEY_READ, &key), ERROR_SUCCESS);

  const std::u16string folder = vyn::Utf8ToUtf16(vyn::ProgramFolder());
  const std::u16string server = folder + u"/libcomtestserver.so";
  EXPECT_EQ(request.RegisterTypeLib(server.c_str()), S_OK);
  const std::u16string version = u"TypeLib\\{6D1C2A30-3B4E-4F50-9A61-7B8C9D0E1F21}\\1.0";
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, version), u"ComTest 1.0 Type Library");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, version + u"\\0\\win32"), server);
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, version + u"\\HELPDIR"), folder);  // no help folder given
  const std::u16string itf = u"Interface\\{6D1C2A23-3B4E-4F50-9A61-7B8C9D0E1F21}";
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, itf), u"DTestCounter");
  EXPECT_EQ(DefaultText(HKEY_CLASSES_ROOT, itf + u"\\TypeLib"), u"{6D1C2A30-3B4E-4F50-9A61-7B8C9D0E1F21}");
}

TEST_F(SysOpRegistry, RegisterLokalRemoteServerStartsTheServerAndLooksUpItsClass) {
  CAF_MvbRegisterApp app;
  ASSERT_EQ(app.MvbRegisterApp(kClsid, u"qvtools_test.DriverServer", u"qvtools_test"), S_OK);
  CAF_RegisterLokalRemoteServer lokal;
  GUID clsid{};
  // Without waiting nothing is looked up, although the server starts.
  EXPECT_FALSE(lokal.RegisterLokalRemoteServer(u"qvtools_test", u"--gtest_filter=-*", clsid, false));
  EXPECT_TRUE(lokal.RegisterLokalRemoteServer(u"qvtools_test", u"--gtest_filter=-*", clsid, true));
  EXPECT_TRUE(IsEqualGUID(clsid, kClsid));
  EXPECT_FALSE(lokal.RegisterLokalRemoteServer(u"no-such-server", u"", clsid, true));
}

}  // namespace
