/*
 * Loads a small plug-in shared object through the Windows module calls and checks how a DLL name
 * is matched to a file, how references are counted and which error code a failed call leaves. The
 * tests run in one process and share its table of loaded modules, so they give back the references
 * they take; one left over would hide an unload that a later test looks for. The folder test works
 * on a copy of the plug-in under a temporary device root, and the last test covers the program
 * itself and a library it links with.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kfiles_temp.h"
#include "platform/kernel_files.h"

namespace {

using IntFunction = int (*)();

// Yields -1 when the export is missing, a value no caller here expects, so the test fails with the
// name instead of calling a null pointer. The cast goes through void (*)() because GCC takes that
// type as a neutral step between function types and gives no warning.
int Call(HMODULE module, const char* name) {
  FARPROC proc = GetProcAddress(module, name);
  EXPECT_NE(proc, nullptr) << name;
  return proc ? reinterpret_cast<IntFunction>(reinterpret_cast<void (*)()>(proc))() : -1;
}

std::string PluginPath() { return vyn::ProgramFolder() + "/libkmoduleplug.so"; }

TEST(KModuleLoading, FindsTheSharedObjectForADllNameCaseInsensitively) {
  HMODULE module = LoadLibrary(u"KModulePlug.DLL");
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_GE(HandleToULong(module), 0x10000u);
  EXPECT_EQ(Call(module, "KModulePlugAnswer"), 42);

  char16_t name[MAX_PATH];
  const DWORD length = GetModuleFileName(module, name, MAX_PATH);
  // The string is built from the returned length, so a wrong length fails here as well as a wrong
  // path.
  EXPECT_EQ(vyn::Utf16ToUtf8(std::u16string(name, length)), std::filesystem::canonical(PluginPath()).string());
  // Looking a module up takes no reference. Two loads are matched by exactly two frees below, and
  // the lookup after them finds nothing.
  EXPECT_EQ(GetModuleHandle(u"kmoduleplug.dll"), module);
  EXPECT_EQ(LoadLibrary(u"libKMODULEPLUG.so"), module);  // the same file: the same module, counted
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Call(module, "KModulePlugAnswer"), 42);  // one reference is left
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(GetModuleHandle(u"kmoduleplug.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_FALSE(FreeLibrary(module));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(KModuleLoading, UnloadsWithTheLastReference) {
  HMODULE module = LoadLibrary(u"kmoduleplug");
  ASSERT_NE(module, nullptr);
  // The count belongs to the loaded copy of the library. Had the free below left it in memory, the
  // call after the second load would give 3.
  EXPECT_EQ(Call(module, "KModulePlugCount"), 1);
  EXPECT_EQ(Call(module, "KModulePlugCount"), 2);
  ASSERT_TRUE(FreeLibrary(module));
  module = LoadLibrary(u"KMODULEPLUG.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Call(module, "KModulePlugCount"), 1);  // loaded afresh
  FreeLibrary(module);
}

TEST(KModuleLoading, SearchesTheGivenFolderAndReportsErrors) {
  KFilesTemp temp;
  KFilesDeviceRoot device(temp.root());
  temp.mkdir("Drivers");
  // This file has no "lib" prefix and the junk file has one. Both are asked for by a plain DLL
  // name below, so both ways of finding a file are covered.
  std::filesystem::copy_file(PluginPath(), temp.at("Drivers/EmuDrv.so"));
  temp.write("Drivers/libjunk.so", "not a library");

  HMODULE driver = LoadLibrary(u"\\drivers\\EMUDRV.DLL");
  ASSERT_NE(driver, nullptr) << GetLastError();
  HMODULE again = LoadLibraryEx((temp.wide("Drivers") + u"/emudrv.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  EXPECT_EQ(again, driver);
  // Each further load of the driver added a reference, given back at once so that the single free
  // at the end is the last.
  FreeLibrary(again);
  again = LoadLibrary(u"Drivers\\emudrv.dll");  // relative to the device root
  EXPECT_EQ(again, driver);
  FreeLibrary(again);
  EXPECT_EQ(GetModuleHandle(u"EMUDRV.DLL"), driver);  // known by its base name
  EXPECT_EQ(Call(driver, "KModulePlugAnswer"), 42);
  char16_t name[MAX_PATH];
  GetModuleFileName(driver, name, MAX_PATH);
  EXPECT_EQ(vyn::Utf16ToUtf8(name), std::filesystem::canonical(temp.at("Drivers/EmuDrv.so")).string());

  EXPECT_EQ(GetProcAddress(driver, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // dlsym also searches the libraries a module depends on, so a bare lookup would find malloc
  // here.
  EXPECT_EQ(GetProcAddress(driver, "malloc"), nullptr);  // exported by a library it uses, not by it
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  // A name pointer this small is an ordinal in Windows; it has to be recognised before anything
  // reads it as text.
  EXPECT_EQ(GetProcAddress(driver, reinterpret_cast<LPCSTR>(1)), nullptr);  // no ordinals
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_TRUE(FreeLibrary(driver));

  struct Case {
    const char16_t* name;
    DWORD error;
  };
  // The junk file is found but cannot be loaded, which is a different error from a name that leads
  // to no file. A path ending in a backslash names a folder and counts as not found.
  for (const Case& c : {Case{u"\\drivers\\missing.dll", ERROR_MOD_NOT_FOUND}, Case{u"NoSuchLibrary.dll", ERROR_MOD_NOT_FOUND},
                        Case{u"\\drivers\\JUNK.dll", ERROR_BAD_EXE_FORMAT}, Case{u"\\drivers\\", ERROR_MOD_NOT_FOUND}}) {
    EXPECT_EQ(LoadLibrary(c.name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error)) << vyn::Utf16ToUtf8(c.name);
  }
  EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x12345), "x"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(KModuleLoading, TheProgramIsTheNullModule) {
  HMODULE program = GetModuleHandle(nullptr);
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(GetModuleHandle(nullptr), program);
  EXPECT_TRUE(FreeLibrary(program));  // the program stays
  EXPECT_EQ(GetModuleHandle(nullptr), program);

  char16_t name[MAX_PATH];
  const DWORD length = GetModuleFileName(nullptr, name, MAX_PATH);
  EXPECT_EQ(vyn::Utf16ToUtf8(std::u16string(name, length)), vyn::ProgramPath());
  EXPECT_EQ(GetModuleFileName(program, name, MAX_PATH), length);

  // The call is told of four characters, and the fifth is a marker that shows a write past the
  // stated size.
  char16_t small[5] = {u'#', u'#', u'#', u'#', u'#'};
  // A name that does not fit is cut to three characters and a terminator, and the result is the
  // buffer size, not the length needed: "/usr/x" would give "/us" and 4.
  EXPECT_EQ(GetModuleFileName(nullptr, small, 4), 4u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::u16string(small, 4), vyn::Utf8ToUtf16(vyn::ProgramPath().substr(0, 3)) + u'\0');
  EXPECT_EQ(small[4], u'#');

  // A library the program links with is known without loading it again.
  HMODULE platform = GetModuleHandle(u"platform.dll");
  ASSERT_NE(platform, nullptr);
  EXPECT_NE(platform, program);
  GetModuleFileName(platform, name, MAX_PATH);
  EXPECT_EQ(std::filesystem::path(vyn::Utf16ToUtf8(name)).filename(), "libplatform.so");
  EXPECT_EQ(GetModuleHandle(u"PLATFORM"), platform);
}

}  // namespace
