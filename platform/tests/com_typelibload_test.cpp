// Loading the type library that a module file exports: a library, the running program, and
// the files that have none.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "com_test_env.h"
#include "data/com_testserver.h"
#include "platform/com_cmdtarget.h"
#include "platform/com_dispatch.h"
#include "platform/kernel_module.h"
#include "platform/text.h"

namespace {

// {7E2D3B51-0000-4000-8000-0000000000F1}: the test program's own library.
constexpr GUID LIBID_Program = {0x7E2D3B51, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xF1}};
constexpr IID DIID_Program = {0x7E2D3B51, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xF2}};

HRESULT Nothing(void*, vyn::DispCall&) { return S_OK; }

const vyn::DispInterface& ProgramTable() {
  static const vyn::DispInterface table(DIID_Program, u"IProgram",
                                        {{1, u"Quit", DISPATCH_METHOD, VT_EMPTY, {}, Nothing}});
  return table;
}

const vyn::TypeLibDesc& ProgramLibrary() {
  static const vyn::TypeLibDesc desc{LIBID_Program, u"ProgramLib", u"Program 3.1 Type Library", 3, 1, 0x407,
                                     {&ProgramTable()}, {}};
  return desc;
}

TLIBATTR AttributesOf(ITypeLib* lib) {
  TLIBATTR* attr = nullptr;
  EXPECT_EQ(lib->GetLibAttr(&attr), S_OK);
  const TLIBATTR copy = attr != nullptr ? *attr : TLIBATTR{};
  if (attr != nullptr) lib->ReleaseTLibAttr(attr);
  return copy;
}

std::u16string NameOf(ITypeInfo* info) {
  BSTR name = nullptr;
  EXPECT_EQ(info->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  const std::u16string text = name != nullptr ? name : u"";
  SysFreeString(name);
  return text;
}

class ComTypeLibLoad : public ComTestEnv {
 protected:
  // Copies a file from the program folder to a path under the device root.
  static void CopyToDevice(const std::string& file, const std::string& relative) {
    const std::filesystem::path target = vyn::DeviceRoot() + "/" + relative;
    std::filesystem::create_directories(target.parent_path());
    std::filesystem::copy_file(vyn::ProgramFolder() + "/" + file, target);
  }
};

TEST_F(ComTypeLibLoad, ReadsAModulesLibraryAndHoldsTheModuleUntilTheLastRelease) {
  // A copy of its own, so that nothing else in the process has it loaded.
  CopyToDevice("libcomtestserver.so", "Module/libTestServer.so");
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(u"\\MODULE\\testserver.DLL", &lib), S_OK);
  EXPECT_NE(GetModuleHandleW(u"\\Module\\libTestServer.so"), nullptr);
  const TLIBATTR attr = AttributesOf(lib);
  EXPECT_EQ(attr.guid, LIBID_ComTest);
  EXPECT_EQ(attr.wMajorVerNum, 1);
  EXPECT_EQ(attr.wMinorVerNum, 0);
  EXPECT_EQ(lib->GetTypeInfoCount(), 2u);

  // The class's interface is the library's own type information.
  ITypeInfo* cls = nullptr;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(CLSID_TestCounter, &cls), S_OK);
  ITypeInfo* counter = nullptr;
  ASSERT_EQ(cls->GetRefTypeInfo(0, &counter), S_OK);
  cls->Release();
  ITypeLib* containing = nullptr;
  UINT index = 99;
  ASSERT_EQ(counter->GetContainingTypeLib(&containing, &index), S_OK);
  EXPECT_EQ(containing, lib);
  EXPECT_EQ(index, 0u);
  containing->Release();

  // The type information keeps the library, and the library the module.
  EXPECT_EQ(lib->Release(), 1u);
  EXPECT_NE(GetModuleHandleW(u"\\Module\\libTestServer.so"), nullptr);
  EXPECT_EQ(NameOf(counter), u"DTestCounter");
  LPOLESTR names[] = {const_cast<LPOLESTR>(u"add")};
  MEMBERID memid = 0;
  EXPECT_EQ(counter->GetIDsOfNames(names, 1, &memid), S_OK);
  EXPECT_EQ(memid, 1);
  EXPECT_EQ(counter->Release(), 0u);
  EXPECT_EQ(GetModuleHandleW(u"\\Module\\libTestServer.so"), nullptr);
}

TEST_F(ComTypeLibLoad, UsesALibraryThatIsLoadedAlready) {
  HMODULE module = LoadLibraryW(u"comtestserver.dll");
  ASSERT_NE(module, nullptr);
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(u"ComTestServer.dll", &lib), S_OK);
  EXPECT_EQ(GetModuleHandleW(u"comtestserver.dll"), module);
  EXPECT_EQ(AttributesOf(lib).guid, LIBID_ComTest);
  EXPECT_EQ(lib->Release(), 0u);
  // The library's reference is gone, the caller's is left.
  EXPECT_EQ(GetModuleHandleW(u"comtestserver.dll"), module);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST_F(ComTypeLibLoad, ReadsTheRunningProgramsOwnLibrary) {
  char16_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  // The device's spelling of the same file: the folder, a "\" and the name with ".exe".
  std::string name = std::filesystem::path(vyn::ProgramPath()).filename().string();
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::u16string deviceName = vyn::Utf8ToUtf16(vyn::ProgramFolder() + "\\" + name + ".exe");

  for (const std::u16string& file : {std::u16string(path), deviceName}) {
    ITypeLib* lib = nullptr;
    ASSERT_EQ(LoadTypeLib(file.c_str(), &lib), S_OK) << vyn::Utf16ToUtf8(file);
    const TLIBATTR attr = AttributesOf(lib);
    EXPECT_EQ(attr.guid, LIBID_Program);
    EXPECT_EQ(attr.wMajorVerNum, 3);
    EXPECT_EQ(attr.lcid, 0x407u);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfo(0, &info), S_OK);
    EXPECT_EQ(NameOf(info), u"IProgram");
    info->Release();
    EXPECT_EQ(lib->Release(), 0u);
  }
}

TEST_F(ComTypeLibLoad, FilesWithoutALibraryFail) {
  std::ofstream(vyn::DeviceRoot() + "/notes.dll") << "not a module";
  CopyToDevice("libkmoduleplug.so", "Plain/libPlain.so");  // a module that exports no library
  struct Case {
    LPCOLESTR file;
    HRESULT expected;
  };
  const Case cases[] = {
      {nullptr, E_INVALIDARG},
      {u"", E_INVALIDARG},
      {u"\\no\\such.dll", STG_E_FILENOTFOUND},
      {u"no-such-library.dll", STG_E_FILENOTFOUND},
      {u"\\notes.dll", TYPE_E_CANTLOADLIBRARY},
      {u"\\Plain\\plain.dll", TYPE_E_CANTLOADLIBRARY},
  };
  for (const Case& test : cases) {
    ITypeLib* lib = reinterpret_cast<ITypeLib*>(&lib);  // anything but null
    EXPECT_EQ(LoadTypeLib(test.file, &lib), test.expected) << vyn::Utf16ToUtf8(vyn::WideView(test.file));
    EXPECT_EQ(lib, nullptr);
  }
  // The module without a library is not left loaded.
  EXPECT_EQ(GetModuleHandleW(u"\\Plain\\plain.dll"), nullptr);
  EXPECT_EQ(LoadTypeLib(u"comtestserver.dll", nullptr), E_INVALIDARG);
}

}  // namespace

VYN_EXPORT_TYPE_LIBRARY(ProgramLibrary())

TEST_F(ComTypeLibLoad, LoadRegTypeLibReadsWhatRegisterTypeLibWrote) {
  ITypeLib* lib = nullptr;
  EXPECT_EQ(LoadRegTypeLib(LIBID_Program, 3, 1, 0x407, &lib), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(lib, nullptr);

  char16_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  ASSERT_EQ(LoadTypeLib(path, &lib), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, path, nullptr), S_OK);
  lib->Release();

  // The registered locale, and another one that finds the registered locale's file.
  for (const LCID lcid : {0x407u, 0x409u}) {
    lib = nullptr;
    ASSERT_EQ(LoadRegTypeLib(LIBID_Program, 3, 1, lcid, &lib), S_OK) << lcid;
    EXPECT_EQ(AttributesOf(lib).guid, LIBID_Program);
    EXPECT_EQ(lib->Release(), 0u);
  }
  EXPECT_EQ(LoadRegTypeLib(LIBID_Program, 3, 2, 0x407, &lib), TYPE_E_LIBNOTREGISTERED);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_Program, 3, 1, 0x407, SYS_WIN32), S_OK);
  EXPECT_EQ(LoadRegTypeLib(LIBID_Program, 3, 1, 0x407, &lib), TYPE_E_LIBNOTREGISTERED);
}

namespace {

// An automation object whose map serves IProgram with a member more than the library lists;
// with bLibrary it names the test program's library as its own.
class CProgramObject : public CCmdTarget {
 public:
  explicit CProgramObject(bool bLibrary) : m_bLibrary(bLibrary) { EnableAutomation(); }

 protected:
  void Quit() {}
  void Extra() {}
  BOOL GetTypeLibId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) const override {
    *pLibId = LIBID_Program;
    *pwMajor = 3;
    *pwMinor = 1;
    return m_bLibrary;
  }
  DECLARE_DISPATCH_MAP()

 private:
  bool m_bLibrary;
};

BEGIN_DISPATCH_MAP_IID(CProgramObject, CCmdTarget, DIID_Program)
DISP_FUNCTION_ID(CProgramObject, "Quit", 1, Quit, VT_EMPTY, VTS_NONE)
DISP_FUNCTION_ID(CProgramObject, "Extra", 2, Extra, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP_IID()

// The object's one type information: its name and its number of functions.
std::pair<std::u16string, int> TypeInfoOf(CCmdTarget& object) {
  IDispatch* dispatch = object.GetIDispatch(FALSE);
  UINT count = 0;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  if (dispatch->GetTypeInfo(0, 0x409, &info) != S_OK) return {u"none", -1};
  TYPEATTR* attr = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
  std::pair<std::u16string, int> answer{NameOf(info), attr->cFuncs};
  info->ReleaseTypeAttr(attr);
  info->Release();
  return answer;
}

}  // namespace

TEST_F(ComTypeLibLoad, AnObjectDescribesItsInterfaceFromItsRegisteredLibraryElseFromItsMap) {
  CProgramObject withLibrary(true), without(false);
  const std::pair<std::u16string, int> fromMap{u"CProgramObject", 2};
  EXPECT_EQ(TypeInfoOf(withLibrary), fromMap) << "not registered yet";

  char16_t path[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadTypeLib(path, &lib), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib, path, nullptr), S_OK);
  lib->Release();
  EXPECT_EQ(TypeInfoOf(withLibrary), (std::pair<std::u16string, int>{u"IProgram", 1}));
  EXPECT_EQ(TypeInfoOf(without), fromMap) << "names no library";
  IDispatch* dispatch = withLibrary.GetIDispatch(FALSE);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(&info);  // anything but null
  EXPECT_EQ(dispatch->GetTypeInfo(1, 0, &info), DISP_E_BADINDEX);
  EXPECT_EQ(info, nullptr);
  EXPECT_EQ(UnRegisterTypeLib(LIBID_Program, 3, 1, 0x407, SYS_WIN32), S_OK);
  EXPECT_EQ(TypeInfoOf(withLibrary), fromMap);
}
