// Loading the system's libraries by plain name, registration, and the application's answers.
#include <gtest/gtest.h>

#include "QvTempFolder.h"
#include "platform/framework_threads.h"
#include "platform/kernel_module.h"
#include "platform/kernel_registry.h"
#include "platform/text.h"
#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_Library.h"
#include "qvtools/QV_Registry.h"

namespace {

typedef int (*AnswerFunction)();

int Answer(HMODULE module) {
  const auto answer =
      reinterpret_cast<AnswerFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, "QvLibTestAnswer")));
  return answer ? answer() : -1;
}

TEST(LibraryLoading, ShippedNames) {
  const struct {
    const char16_t* plain;
    const char16_t* shipped;
  } cases[] = {{u"LANGUAGE", u"LANGUACE.DLL"}, {u"RES.DLL", u"RESCE.DLL"}, {u"A.B.C", u"ACE.DLL"},
               {u".X", u"CE.DLL"},          {u"library.dll", u"librarCE.DLL"}, {u"", u"CE.DLL"}};
  for (const auto& c : cases) EXPECT_EQ(vyn::ShippedLibraryName(c.plain), c.shipped);
  EXPECT_EQ(vyn::ShippedLibraryName(std::u16string(100, u'a').c_str()), u"aaaaaaCE.DLL");
}

// Every spelling of the plain name maps to QVLIBTCE.DLL, the test library libqvlibtce.so.
TEST(LibraryLoading, PlainNameShipsAsFirstSixAndCE) {
  for (const char16_t* name : {u"QVLIBTEST", u"qvlibtest.dll", u"QvLibT", u"qvlibt.x.y", u"QVLIBTOOLONGNAME.DLL"}) {
    const HINSTANCE module = c_qvtoolsLoadLibrary(name);
    ASSERT_NE(module, nullptr) << vyn::Utf16ToUtf8(name);
    EXPECT_EQ(Answer(module), 4711);
    EXPECT_TRUE(FreeLibrary(module));
  }
  const HINSTANCE first = c_qvtoolsLoadLibrary(u"QVLIBTEST");
  const HINSTANCE second = c_qvtoolsGetModuleHandle(u"qvlibt");
  EXPECT_EQ(first, second);
  // Each call counted a use: the library stays after the first release.
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleW(u"QVLIBTCE.DLL"), second);
  EXPECT_TRUE(FreeLibrary(second));
}

TEST(LibraryLoading, NamesThatMapElsewhereFail) {
  // QVLIBTCE without the sixth character, the text before a first dot, and an empty name.
  for (const char16_t* name : {u"QVLIB", u"QVLIB.TEST", u".QVLIBT", u""}) {
    SetLastError(0);
    EXPECT_EQ(c_qvtoolsLoadLibrary(name), nullptr) << vyn::Utf16ToUtf8(name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  }
}

TEST(LibraryLoading, RegistersServerThroughItsExport) {
  QvTempFolder folder;
  vyn::RegistryForget();
  EXPECT_TRUE(c_toolsRegDllSrv(u"QVLIBTCE.DLL"));
  DWORD type = 0;
  BYTE* data = nullptr;
  ASSERT_TRUE(c_toolsReadRegistry(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VynQvLibTest", u"Registered", &type, &data));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data[0], 1);
  c_PtrFree(data);
  EXPECT_EQ(GetModuleHandleW(u"QVLIBTCE.DLL"), nullptr);

  // The tools library itself has no registration export; a missing file is not looked at.
  EXPECT_FALSE(c_toolsRegDllSrv(u"QVTOOLS.DLL"));
  EXPECT_FALSE(c_toolsRegDllSrv(u"NOSUCHLIBRARY.DLL"));
  vyn::RegistryForget();
}

class StartupApp : public CWinApp, public QV_CStartupInfo {
 public:
  explicit StartupApp(HINSTANCE langInst) : m_langInst(langInst) {}
  HINSTANCE GetLangInst() const override { return m_langInst; }

 private:
  HINSTANCE m_langInst;
};

TEST(LibraryLoading, LanguageLibraryOfTheApplication) {
  EXPECT_EQ(c_FunktionLangInst(), nullptr);
  {
    CWinApp plain;
    EXPECT_EQ(c_FunktionLangInst(), nullptr);
  }
  const HINSTANCE language = c_qvtoolsLoadLibrary(u"QVLIBTEST");
  ASSERT_NE(language, nullptr);
  {
    StartupApp app(language);
    EXPECT_EQ(c_FunktionLangInst(), language);
  }
  EXPECT_EQ(c_FunktionLangInst(), nullptr);
  FreeLibrary(language);
  EXPECT_TRUE(c_HelpLoadHilfe(nullptr, u"help.chm", 0, 0));
}

}  // namespace
