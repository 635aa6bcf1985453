// The framework's resource chain: the resource handle, the libraries in load order, the program.
#include <gtest/gtest.h>

#include "data/resource_ids.h"
#include "platform/afx_resource.h"
#include "platform/kernel_module.h"

namespace {

// Checks where a resource is looked up when several modules could answer. Tests load libraries
// through Load, which remembers them, and then compare strings that differ per module to see which
// one was found. The resource handle and the loaded libraries are shared by the whole process, so
// TearDown resets both; otherwise the next test would start with a longer chain.
class ResourceChain : public ::testing::Test {
 protected:
  void TearDown() override {
    AfxSetResourceHandle(nullptr);
    for (HMODULE module : m_loaded) FreeLibrary(module);
  }
  HMODULE Load(LPCWSTR name) {
    HMODULE module = LoadLibraryW(name);
    if (module) m_loaded.push_back(module);
    return module;
  }
  void Free(HMODULE module) {
    FreeLibrary(module);
    // Forgetting the module keeps TearDown from freeing it a second time.
    std::erase(m_loaded, module);
  }
  static CString Text(UINT id) {
    CString text;
    // The result is not checked, so an id that no module has gives an empty text.
    text.LoadString(id);
    return text;
  }

  std::vector<HMODULE> m_loaded;
};

TEST_F(ResourceChain, WithoutLibrariesTheProgramAnswers) {
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
  EXPECT_EQ(Text(IDS_CHAIN), u"chain: program");
  CString missing(u"kept");
  // A failed load leaves the string's former content alone.
  EXPECT_FALSE(missing.LoadString(IDS_GREETING));
  EXPECT_EQ(missing, u"kept");
}

TEST_F(ResourceChain, LibrariesAreSearchedInLoadOrderBeforeTheProgram) {
  HMODULE first = Load(u"RESOURCELIBA.DLL");
  HMODULE second = Load(u"RESOURCELIBB.DLL");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(vyn::ResourceChain(), (std::vector<HMODULE>{first, second, GetModuleHandleW(nullptr)}));
  EXPECT_EQ(Text(IDS_CHAIN), u"chain: first library");
  EXPECT_EQ(Text(IDS_SECOND_ONLY), u"only in the second library");
  EXPECT_EQ(Text(IDS_PROGRAM_ONLY), u"only in the program");
  EXPECT_EQ(Text(IDS_NON_ASCII), u"Größe 5 € ✓");

  // A library leaves the chain when it is unloaded.
  Free(first);
  EXPECT_EQ(Text(IDS_CHAIN), u"chain: second library");
  // The greeting was only in the first library, so nobody answers for it now.
  EXPECT_EQ(Text(IDS_GREETING), u"");
}

TEST_F(ResourceChain, TheResourceHandleIsSearchedFirst) {
  HMODULE first = Load(u"RESOURCELIBA.DLL");
  HMODULE second = Load(u"RESOURCELIBB.DLL");
  ASSERT_TRUE(first && second);
  AfxSetResourceHandle(second);
  EXPECT_EQ(AfxGetResourceHandle(), second);
  // The second library moves to the front and is not listed again at its old place.
  EXPECT_EQ(vyn::ResourceChain(), (std::vector<HMODULE>{second, first, GetModuleHandleW(nullptr)}));
  EXPECT_EQ(Text(IDS_CHAIN), u"chain: second library");
  EXPECT_EQ(Text(IDS_GREETING), u"Hello");
  EXPECT_EQ(CString(MAKEINTRESOURCEW(IDS_CHAIN)), u"chain: second library");

  // Restoring the program as the resource handle keeps it at the end of the chain.
  AfxSetResourceHandle(GetModuleHandleW(nullptr));
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
  EXPECT_EQ(Text(IDS_CHAIN), u"chain: first library");
}

TEST_F(ResourceChain, FindResourceHandleNamesTheModuleThatHasTheResource) {
  HMODULE first = Load(u"RESOURCELIBA.DLL");
  HMODULE second = Load(u"RESOURCELIBB.DLL");
  ASSERT_TRUE(first && second);
  AfxSetResourceHandle(second);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(IDD_SAMPLE), RT_DIALOG), first);
  // Strings are stored in blocks of 16, numbered from 1. An id of 100, for instance, is in block
  // 100 / 16 + 1 = 7, which holds 96 to 111.
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(IDS_CHAIN / 16 + 1), RT_STRING), second);
  // When no module has the resource, the current resource handle is the answer, not null.
  EXPECT_EQ(AfxFindResourceHandle(u"NO_SUCH_DIALOG", RT_DIALOG), second);
}

TEST_F(ResourceChain, FormatStringReplacesTheNumberedInserts) {
  ASSERT_TRUE(Load(u"RESOURCELIBA.DLL"));
  CString text(u"old");
  AfxFormatString2(text, IDS_FORMAT, u"a.txt", u"B");
  // Only inserts with a given value are replaced; %3 and the lone percent sign stay as they are.
  EXPECT_EQ(text, u"Copy a.txt of B (%3, 100%)");
  AfxFormatString1(text, IDS_FORMAT, u"x");
  EXPECT_EQ(text, u"Copy x of %2 (%3, 100%)");
  // With no such format string the target is emptied and does not keep its old text.
  AfxFormatString1(text, 5000, u"x");
  EXPECT_EQ(text, u"");
}

}  // namespace
