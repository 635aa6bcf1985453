// The demo project's script tasks in the running application: "CounterJS" counts ScriptCounter
// up every cycle in the main thread, and "ToggleVBS" toggles ScriptToggle from its timer on the
// script thread; the start screen shows both values (VYN_TEST_SCREENSHOTS keeps a picture of it
// once both have changed). Its button "DemoScript" runs the project script of that name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ScriptDemo.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/RiDira32/VBProject.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

// Starts the whole application on a freshly written demo project and watches what its script tasks
// and script button do to process variables. SetUp writes the project and the settings before
// InitInstance, which needs both, and TearDown closes the application. Tests get variables through
// Watched, then poll Value inside PumpUntil; the waiting has to keep pumping messages because one
// of the tasks runs in the main thread. The last test leaves the variables aside and compares
// macro project and module file on disk.
class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    // Switches off the function the start screen runs on opening, which would bring up a keyboard
    // screen beside it.
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
    // Borrowed from the application, so it is valid only until CloseApp.
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
  }
  void TearDown() override { app_test::CloseApp(m_app); }

  // Null means either that the variable does not exist or that it could not be watched, so one
  // null check in a test covers both.
  CVariableRT* Watched(LPCTSTR pszName) {
    CVariableRT* pVariable = app_test::FindVariableRT(*m_pProjekt, pszName);
    if (pVariable != nullptr && !app_test::WatchVariable(*m_pProjekt, *pVariable)) return nullptr;
    return pVariable;
  }
  // The variable's value, or -1 before it has one.
  static double Value(const CVariableRT& variable) {
    double dValue = -1;
    // The values the tests wait for are 0 or more, so -1 cannot be taken for one of them.
    if (!variable.HasValue() || !variable.GetValue(dValue, 0)) return -1;
    return dValue;
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  // Beside another runtime of the machine: a terminal client does not ask for a single instance.
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  // Declared after the display, root and settings, so it is built once they exist and destroyed
  // before them.
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
};

}  // namespace

TEST_F(ScriptRun, TheTasksCountScriptCounterUpAndToggleScriptToggle) {
  CVariableRT* pCounter = Watched(u"ScriptCounter");
  CVariableRT* pToggle = Watched(u"ScriptToggle");
  ASSERT_NE(pCounter, nullptr);
  ASSERT_NE(pToggle, nullptr);
  double dFirst = -1;
  // The condition stores what it polled, so dFirst is the value that ended the wait. If that was
  // 1, the next wait needs 3.
  ASSERT_TRUE(PumpUntil([&] { return (dFirst = Value(*pCounter)) >= 1; })) << "CounterJS writes its count";
  EXPECT_TRUE(PumpUntil([&] { return Value(*pCounter) >= dFirst + 2; })) << "the count rises every cycle";
  double dToggle = -1;
  ASSERT_TRUE(PumpUntil([&] { return (dToggle = Value(*pToggle)) >= 0; }));
  // Without d >= 0, a moment with no value would read as -1 and pass for a toggle.
  EXPECT_TRUE(PumpUntil([&] { const double d = Value(*pToggle); return d >= 0 && d != dToggle; }))
      << "ToggleVBS's timer toggles it";
  app_test::KeepScreenshot("scripts.png");
  EXPECT_TRUE(PumpUntil([&] { return Value(*pToggle) == dToggle; })) << "and toggles it back";
}

TEST_F(ScriptRun, TheButtonDemoScriptRunsBothFunctionsOfTheScript) {
  CVariableRT* pStepA = Watched(u"ScriptStepA");
  CVariableRT* pStepB = Watched(u"ScriptStepB");
  ASSERT_NE(pStepA, nullptr);
  ASSERT_NE(pStepB, nullptr);
  CBildView* pStart = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (pStart = app_test::FindScreenView(u"Start")) != nullptr; }));
  // Exactly one element at each rectangle means the click below can only meet the button.
  for (const CRect& rect : {DEMO_SCRIPT_BUTTON_RECT, DEMO_SCRIPT_STEP_A_RECT, DEMO_SCRIPT_STEP_B_RECT})
    EXPECT_EQ(app_test::ElementsMeeting(*pStart, rect), 1) << "lies clear of the other elements";
  // Waits for a known start, so the values seen after the click are the script's work and not left
  // from before.
  ASSERT_TRUE(PumpUntil([&] { return Value(*pStepA) == 0 && Value(*pStepB) == 0; }));
  app_test::ClickScreenRect(*pStart, DEMO_SCRIPT_BUTTON_RECT);
  EXPECT_TRUE(PumpUntil([&] {
    return Value(*pStepA) == DEMO_SCRIPT_STEP_A_VALUE && Value(*pStepB) == DEMO_SCRIPT_STEP_B_VALUE;
  }));
}

TEST_F(ScriptRun, TheMacroProjectFileIsAReloadChangeUntilTheModuleFileIsItsCopy) {
  auto* pProject = dynamic_cast<CVB_CProject*>(m_pProjekt->GetScriptProject());
  ASSERT_NE(pProject, nullptr);
  CString path;
  m_pProjekt->MakeFilePath(path, ProjektDir::System, u"Project.vba");
  const std::filesystem::path projectFile = vyn::MapPath(path.GetString());
  // Builds a new context for each call, so every answer comes from a new comparison of the files.
  // It asks for the module file Project.pce, although the test writes Project.vba.
  auto reloadFinds = [&] {
    CReloadContext context(m_pProjekt);
    context.FindChangedFiles();
    return context.HasChangedFile(u"Project.pce");
  };
  EXPECT_FALSE(pProject->IsModified()) << "no macro project file";
  EXPECT_FALSE(reloadFinds());

  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // checked.
  std::ofstream(projectFile) << "macros";
  EXPECT_TRUE(pProject->IsModified()) << "no module file";
  EXPECT_TRUE(reloadFinds());
  ASSERT_TRUE(pProject->PrepareModuleFile());
  EXPECT_FALSE(pProject->IsModified()) << "the module file is its copy";
  EXPECT_FALSE(reloadFinds());

  // Moves only the file's time, by a full minute, so the content stays the same and coarse file
  // times cannot hide the change.
  std::filesystem::last_write_time(projectFile, std::filesystem::last_write_time(projectFile) + std::chrono::minutes(1));
  EXPECT_TRUE(pProject->IsModified()) << "rewritten after the copy";
  EXPECT_TRUE(reloadFinds());
}
