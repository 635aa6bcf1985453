// The application object of a library: its own module and name, InitInstance once the library
// is loaded, ExitInstance before it is unloaded, and the program's application untouched.
#include <gtest/gtest.h>

#include <string>

#include "platform/framework.h"
#include "platform/kernel_module.h"

namespace {

HMODULE g_exitedModule = nullptr;
int g_exits = 0;

void OnExit(HMODULE module) {
  g_exitedModule = module;
  ++g_exits;
}

template <class F>
F Export(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

TEST(LibraryApp, InitialisesAfterLoadAndExitsBeforeUnload) {
  CWinApp* const programApp = AfxGetApp();
  HMODULE module = LoadLibraryW(u"libapp_plugin.dll");
  ASSERT_NE(module, nullptr);
  auto object = Export<CWinApp* (*)()>(module, "LibAppObject");
  auto inits = Export<int (*)()>(module, "LibAppInits");
  auto observe = Export<void (*)(void (*)(HMODULE))>(module, "LibAppObserveExit");
  ASSERT_TRUE(object && inits && observe);

  CWinApp* app = object();
  EXPECT_EQ(inits(), 1);
  EXPECT_EQ(app->m_hInstance, module);
  EXPECT_EQ(std::u16string(app->m_pszAppName), u"libapp_plugin");
  EXPECT_EQ(std::u16string(app->m_pszExeName), u"libapp_plugin");
  EXPECT_EQ(AfxGetApp(), programApp);

  // A second load counts a reference and initialises nothing again.
  ASSERT_EQ(LoadLibraryW(u"libapp_plugin.dll"), module);
  EXPECT_EQ(inits(), 1);
  observe(&OnExit);
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(g_exits, 0);
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(g_exits, 1);
  EXPECT_EQ(g_exitedModule, module);
}

}  // namespace
