// What a host relies on of each engine, run against both: items whose members are global
// names and whose events the script handles, errors with their lines, the interrupt and the
// close from another thread, the registration of the server and its unloading.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <ostream>

#include "ScriptTesting.h"
#include "platform/com_module.h"
#include "platform/kernel_module.h"
#include "platform/kernel_registry.h"
#include "platform/text.h"
#include "platform/variant.h"

namespace script_test {
namespace {

// The same scenarios in each language.
struct Language {
  const char* name;
  const CLSID* clsid;
  const char16_t* library;
  const char16_t* progId;
  const char16_t* classKey;
  // Task.Value = Add(20, 22), and a handler of Task's Ping(n) that puts n into Value.
  const char16_t* taskScript;
  // A handler of Item's Ping(n) that fails on its second line.
  const char16_t* failingHandler;
  const char16_t* failingLine;
  HRESULT failure;
  const char16_t* runtimeSource;
  const char16_t* endlessLoop;
  const char16_t* endlessHandler;
  // A handler of Item's Ping(n) that raises Ping(n - 1) down to 0, which fails on line 4.
  const char16_t* nestedFailingHandler;
};

void PrintTo(const Language& language, std::ostream* os) { *os << language.name; }

const Language kLanguages[] = {
    {"JScript", &CLSID_JScript, u"jscript.so", u"JScript",
     u"CLSID\\{F414C260-6AC0-11CF-B6D1-00AA00BBBB58}\\InprocServer32",
     u"Task.Value = Add(20, 22);\nfunction Task::Ping(n) { Value = n; }",
     u"function Item::Ping(n) {\n  nosuch(n);\n}", u"  nosuch(n);", VYN_HR(0x800A1391), u"Microsoft JScript runtime error",
     u"var n = 0;\nwhile (true) { n++; }", u"function Item::Ping(n) { while (true) {} }",
     u"function Item::Ping(n) {\n  if (n > 0) {\n    Item.Raise(n - 1);\n  } else {\n    nosuch(n);\n  }\n}"},
    {"VBScript", &CLSID_VBScript, u"vbscript.so", u"VBScript",
     u"CLSID\\{B54F3741-5B07-11CF-A4B0-00AA004A55E8}\\InprocServer32",
     u"Task.Value = Add(20, 22)\nSub Task_Ping(n)\n  Value = n\nEnd Sub",
     u"Sub Item_Ping(n)\n  x = n / 0\nEnd Sub", u"  x = n / 0", VYN_HR(0x800A000B), u"Microsoft VBScript runtime error",
     u"Do : Loop", u"Sub Item_Ping(n)\n  Do\n  Loop\nEnd Sub",
     u"Sub Item_Ping(n)\n  If n > 0 Then\n    Item.Raise n - 1\n  Else\n    x = 1 / n\n  End If\nEnd Sub"},
};

// Closes the engine when a test leaves early, so that a script still running on another
// thread ends before the test waits for that thread.
struct CloseOnExit {
  IActiveScript* engine;
  ~CloseOnExit() { engine->Close(); }
};

class EngineHostTest : public EngineTest, public testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    StartEngine(*GetParam().clsid);
  }
};

// As a script task gives its engine the task: visible, a source of events, members global.
TEST_P(EngineHostTest, AnItemOfAllFlagsIsANameItsMembersAreGlobalAndItsEventsHandled) {
  CreateEngine(*GetParam().clsid);  // the task alone, so that its members are the global names
  auto* task = new TestItem;
  m_site->AddItem(u"Task", task->GetUnknown());
  ASSERT_EQ(m_engine->AddNamedItem(u"Task", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE | SCRIPTITEM_GLOBALMEMBERS),
            S_OK);
  ASSERT_EQ(Run(GetParam().taskScript), S_OK);
  EXPECT_EQ(Describe(task->Value()), "I4:42");
  EXPECT_EQ(task->Raise(7), S_OK);
  EXPECT_EQ(Describe(task->Value()), "I4:7");
  EXPECT_TRUE(m_site->Errors().empty());
  m_engine->Close();
  EXPECT_EQ(task->Raise(8), S_OK);  // no handler any more
  EXPECT_EQ(Describe(task->Value()), "I4:7");
  VariantClear(&task->Value());
  task->Release();
}

TEST_P(EngineHostTest, AnErrorInAHandlerReachesTheSiteWithItsLine) {
  ASSERT_EQ(Run(GetParam().failingHandler), S_OK);
  m_item->Raise(1);
  const std::vector<ReportedError> errors = m_site->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 1u);
  EXPECT_EQ(errors[0].lineText, GetParam().failingLine);
  EXPECT_EQ(errors[0].scode, GetParam().failure);
  EXPECT_EQ(errors[0].source, GetParam().runtimeSource);
  EXPECT_FALSE(errors[0].description.empty());
}

// The error of the innermost handler ends the handlers it is nested in; the site hears of it
// once, with the line where it happened.
TEST_P(EngineHostTest, AnErrorInNestedHandlersIsReportedOnceWhereItHappened) {
  ASSERT_EQ(Run(GetParam().nestedFailingHandler), S_OK);
  EXPECT_TRUE(FAILED(m_item->Raise(20)));
  const std::vector<ReportedError> errors = m_site->Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 4u);
  EXPECT_EQ(errors[0].scode, GetParam().failure);
  EXPECT_EQ(Evaluate(u"Item.Add(1, 1)"), "I4:2");
}

TEST_P(EngineHostTest, AnEndlessLoopEndsWhenAnotherThreadInterruptsIt) {
  ASSERT_EQ(m_parse->ParseScriptText(GetParam().endlessLoop, nullptr, nullptr, nullptr, 0, 0, 0, nullptr, nullptr),
            S_OK);
  auto running = std::async(std::launch::async, [this] { return m_engine->SetScriptState(SCRIPTSTATE_CONNECTED); });
  CloseOnExit closer{m_engine};
  ASSERT_TRUE(m_site->WaitForScript(std::chrono::seconds(30)));
  SCRIPTTHREADSTATE state = SCRIPTTHREADSTATE_NOTINSCRIPT;
  EXPECT_EQ(m_engine->GetScriptThreadState(SCRIPTTHREADID_BASE, &state), S_OK);
  EXPECT_EQ(state, SCRIPTTHREADSTATE_RUNNING);
  const auto asked = std::chrono::steady_clock::now();
  ASSERT_EQ(m_engine->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0), S_OK);
  ASSERT_EQ(running.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(5));
  running.get();
  EXPECT_TRUE(m_site->Errors().empty());  // an interrupt is no script error
  // The engine still runs scripts (the interrupt may have come before the loop's first
  // step), then closes.
  EXPECT_EQ(Evaluate(u"Item.Add(1, 1)"), "I4:2");
  EXPECT_TRUE(m_site->Errors().empty());
  EXPECT_EQ(m_engine->Close(), S_OK);
  SCRIPTSTATE closed = SCRIPTSTATE_UNINITIALIZED;
  EXPECT_EQ(m_engine->GetScriptState(&closed), S_OK);
  EXPECT_EQ(closed, SCRIPTSTATE_CLOSED);
}

TEST_P(EngineHostTest, CloseFromAnotherThreadEndsARunningHandler) {
  ASSERT_EQ(Run(GetParam().endlessHandler), S_OK);
  auto firing = std::async(std::launch::async, [this] { return m_item->Raise(1); });
  CloseOnExit closer{m_engine};
  ASSERT_TRUE(m_site->WaitForScript(std::chrono::seconds(30)));
  EXPECT_EQ(m_engine->Close(), S_OK);
  ASSERT_EQ(firing.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  firing.get();
  EXPECT_TRUE(m_site->Errors().empty());
}

TEST_P(EngineHostTest, RegistrationWritesTheClassKeysAndCreationUsesThem) {
  vyn::SafeRelease(m_parse);
  m_engine->Close();
  vyn::SafeRelease(m_engine);
  HMODULE module = LoadLibraryW(GetParam().library);
  ASSERT_NE(module, nullptr);
  auto registerServer =
      reinterpret_cast<HRESULT (*)()>(reinterpret_cast<void (*)()>(GetProcAddress(module, "DllRegisterServer")));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_EQ(registerServer(), S_OK);
  FreeLibrary(module);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(GetParam().progId, &clsid), S_OK);
  EXPECT_EQ(clsid, *GetParam().clsid);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, GetParam().classKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  char16_t path[1024] = {};
  DWORD size = sizeof path;
  DWORD type = 0;
  EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_TRUE(std::u16string(path).ends_with(u"/" + std::u16string(GetParam().library)));
  ASSERT_EQ(CoCreateInstance(*GetParam().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveScript,
                             reinterpret_cast<void**>(&m_engine)),
            S_OK);
}

// Once no engine of it lives, the library leaves memory: nothing pins it there.
TEST_P(EngineHostTest, TheLibraryUnloadsWhenNoEngineLives) {
  std::u16string path = vyn::LibraryPathOf(reinterpret_cast<const void*>(&CoGetClassObject));
  path.erase(path.find_last_of(u'/') + 1);
  const std::string library = vyn::Utf16ToUtf8(path + GetParam().library);
  void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(loaded, nullptr);
  dlclose(loaded);
  TearDown();  // closes and releases the engine and frees the unused libraries
  void* left = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(left, nullptr);
  if (left != nullptr) dlclose(left);
  SetUp();
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineHostTest, testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<Language>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace script_test
