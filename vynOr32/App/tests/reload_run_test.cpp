// The reload of the running demo project in process: a changed variable list written into the
// project folder is taken over on the main window's reload message, the screens close before
// the merge and open again after it, the variables that stay keep their identity and their
// values flowing, and a reload asked for while the runtime is busy waits until it is not.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class ReloadRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }

  // The demo's variable list with SimSpare added, written over the running project's.
  void WriteChangedVariables() {
    CDemoProject changed = MakeDemoProject(m_folder);
    auto pSpare = std::make_shared<CVariableRT>(nullptr, 30, dynamic_cast<CSimpleType*>(changed.types.back().get()),
                                                DEMO_SIM_DRIVER_ID, 21);
    pSpare->SetName(u"SimSpare");
    changed.variables.push_back(pSpare);
    ASSERT_TRUE(WriteProjectFolder(changed));
  }
  // The window of the open start screen; null while it is not open.
  static HWND StartScreen() {
    for (CSchablonenWnd* pFrame : GetMonitorRTMap().AllFrames()) {
      CBildView* pView = pFrame->GetView();
      if (pView != nullptr && pView->GetDoc() != nullptr && pView->GetDoc()->GetBildName() == u"Start")
        return pView->GetSafeHwnd();
    }
    return nullptr;
  }
  static void RequestReload(CVynorApp& app, CProjektRT& projekt) {
    ASSERT_TRUE(app.m_pMainWnd->PostMessage(WM_MAINFRM_RELOAD, 0, reinterpret_cast<LPARAM>(&projekt)));
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

TEST_F(ReloadRun, AChangedVariableListIsTakenOverAndTheVariablesThatStayKeepTheirValuesFlowing) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pRamp = app_test::FindVariableRT(*pProjekt, u"SimRamp");
  ASSERT_NE(pRamp, nullptr);
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pRamp));
  ASSERT_TRUE(app_test::WaitForTwoChanges(*pRamp));
  const HWND hStartBefore = StartScreen();
  ASSERT_NE(hStartBefore, nullptr);

  // An unchanged project reloads nothing.
  RequestReload(app, *pProjekt);
  app_test::PumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(app_test::FindVariableRT(*pProjekt, u"SimSpare"), nullptr);

  WriteChangedVariables();
  RequestReload(app, *pProjekt);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::FindVariableRT(*pProjekt, u"SimSpare") != nullptr; }));
  EXPECT_FALSE(pProjekt->IsReloading());
  EXPECT_EQ(pProjekt->GetPendingReload(), 0);
  // Cleared while the modules reloaded, set again after.
  EXPECT_TRUE(pProjekt->IsAllServerModulesOnline());
  EXPECT_EQ(app_test::FindVariableRT(*pProjekt, u"SimRamp"), pRamp) << "a variable that stays keeps its identity";
  EXPECT_TRUE(app_test::WaitForTwoChanges(*pRamp));
  // The screens closed before the variables were merged and opened again after.
  const HWND hStartAfter = StartScreen();
  ASSERT_NE(hStartAfter, nullptr);
  EXPECT_NE(hStartAfter, hStartBefore);
  EXPECT_FALSE(IsWindow(hStartBefore));
  app_test::CloseApp(app);
}

TEST_F(ReloadRun, AReloadAskedForWhileTheRuntimeIsBusyWaitsUntilItIsNot) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  WriteChangedVariables();
  auto pBusy = std::make_unique<QV_CGlobalLockCounter>();
  pBusy->IncCounter();
  RequestReload(app, *pProjekt);
  EXPECT_TRUE(app_test::PumpUntil([&] { return pProjekt->GetPendingReload() == 1; }));
  app_test::PumpFor(std::chrono::milliseconds(300));  // several timer ticks
  EXPECT_EQ(app_test::FindVariableRT(*pProjekt, u"SimSpare"), nullptr);
  EXPECT_EQ(pProjekt->GetPendingReload(), 1);

  pBusy->DecCounter();
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::FindVariableRT(*pProjekt, u"SimSpare") != nullptr; }));
  EXPECT_EQ(pProjekt->GetPendingReload(), 0);
  app_test::CloseApp(app);
}

}  // namespace
