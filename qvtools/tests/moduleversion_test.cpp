/*
 * Reads version data from a library file and from a loaded module, and asks libraries for the
 * version they report themselves. The second argument of GetFileVersionInfoW selects the source:
 * true reads the named file, false looks among the loaded modules, where a null name means the
 * program itself. The getters then answer from what the object holds, or with zeros and empty
 * texts when nothing could be read.
 */
#include <gtest/gtest.h>

#include "platform/kernel_module.h"
#include "qvtools/QV_ModuleVersion.h"

namespace {

TEST(ModuleVersion, ReadsAFileAndALoadedModule) {
  CModuleVersion version;
  ASSERT_TRUE(version.GetFileVersionInfoW(u"versionres.dll", true));
  EXPECT_TRUE(version.bIsFileInfoInit());
  EXPECT_EQ(version.GetMajorFileVersion(), 6);
  EXPECT_EQ(version.GetMinorFileVersion(), 50);
  EXPECT_EQ(version.GetSPFileVersion(), 7);
  EXPECT_EQ(version.GetBuildFileVersion(), 1);
  EXPECT_EQ(version.GetHiBuildFileVersion(), 0);
  EXPECT_EQ(version.GetMajorProductVersion(), 6);
  EXPECT_EQ(version.GetMinorProductVersion(), 51);
  EXPECT_EQ(version.GetSPProductVersion(), 2);
  EXPECT_EQ(version.GetBuildProductVersion(), 3);
  EXPECT_FALSE(version.bIsFileTypeApp());
  EXPECT_TRUE(version.bIsFileTypeDLL());
  EXPECT_TRUE(version.bIsFOS_Win32());
  EXPECT_TRUE(version.bIsFOS_NT());
  EXPECT_TRUE(version.bIsFFDebug());
  EXPECT_EQ(std::u16string(version.GetCompanyName()), u"Vyn Test");
  EXPECT_EQ(std::u16string(version.GetFileVersion()), u"6.50.7.1");
  // The string is built straight from the returned pointer, so an empty text still has to be a
  // real pointer and not null.
  EXPECT_EQ(std::u16string(version.GetComments()), u"");

  // A copy keeps its own data when the original goes.
  auto* original = new CModuleVersion(version);
  CModuleVersion copy(*original);
  delete original;
  EXPECT_EQ(std::u16string(copy.GetProductName()), u"Versioned Library \u00e4");

  // The same library by module name, once it is loaded; not loaded, it is not found.
  CModuleVersion byModule;
  EXPECT_FALSE(byModule.GetFileVersionInfoW(u"versionres.dll", false));
  HMODULE loaded = LoadLibraryW(u"versionres.dll");
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(byModule.GetFileVersionInfoW(u"versionres.dll", false));
  EXPECT_EQ(byModule.GetBuildFileVersion(), 1);
  // Gives back the reference taken by LoadLibraryW above.
  FreeLibrary(loaded);
}

TEST(ModuleVersion, FailuresLeaveZerosAndEmptyTexts) {
  // One object goes through all the failures, so none of them may leave it marked as initialised.
  CModuleVersion version;
  EXPECT_FALSE(version.GetFileVersionInfoW(nullptr, true));
  EXPECT_FALSE(version.GetFileVersionInfoW(u"no-such-file.dll", true));
  // The test program has resources but no version resource.
  EXPECT_FALSE(version.GetFileVersionInfoW(nullptr, false));
  EXPECT_FALSE(version.bIsFileInfoInit());
  EXPECT_EQ(version.GetMajorFileVersion(), 0);
  EXPECT_EQ(std::u16string(version.GetCompanyName()), u"");
}

TEST(ModuleVersion, DllGetVersionOfALibrary) {
  DLLVERSIONINFO info{};
  ASSERT_TRUE(CModuleVersion::DllGetVersion(u"qvlibtce.dll", info));
  // The structure was passed in zeroed, so the call itself filled in the size: five fields of four
  // bytes make 20.
  EXPECT_EQ(info.cbSize, 20u);
  EXPECT_EQ(info.dwMajorVersion, 2u);
  EXPECT_EQ(info.dwMinorVersion, 7u);
  EXPECT_EQ(info.dwBuildNumber, 31u);
  EXPECT_FALSE(CModuleVersion::DllGetVersion(u"kmoduleplug.dll", info));  // no such export
  EXPECT_FALSE(CModuleVersion::DllGetVersion(u"no-such-library.dll", info));
}

}  // namespace
