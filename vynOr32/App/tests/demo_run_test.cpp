// The runtime in process on the demo project: the application starts it on the headless
// display, the simulation driver's ramp moves its variable's run-time value while the test pumps
// the messages of the user-interface thread, and the shutdown takes it all apart.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/wstring.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }
  // A screen's connection, as the screens make: it advises the variables at their drivers.
  static void AdviseAsAScreen(CProjektRT& projekt, std::initializer_list<CVariableRT*> variables) {
    CVerbindung* pScreen =
        CVerbindung::CreateVerbindung(projekt.GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start", 0, nullptr, nullptr);
    ASSERT_NE(pScreen, nullptr);
    for (CVariableRT* pVariable : variables) ASSERT_TRUE(pScreen->AddVariable(pVariable));
    ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));
  }
  static CVariableRT* Find(CProjektRT& projekt, LPCTSTR pszName) {
    return dynamic_cast<CVariableRT*>(projekt.GetVarVerw()->FindVariable(pszName, nullptr, FALSE));
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

TEST_F(DemoRun, TheSimulationDriversRampMovesUntilTheShutdown) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_NE(pProjekt->GetVarVerw(), nullptr);
  // The monitor table is filled from the start project's monitor configuration.
  EXPECT_NE(GetMonitorRTMap().GetMonitor(MONITOR_ID_BASE), nullptr);
  CVariableRT* pRamp = Find(*pProjekt, u"SimRamp");
  CVariableRT* pUptime = Find(*pProjekt, u"SysUptime");
  CVariableRT* pName = Find(*pProjekt, u"SysProject");
  ASSERT_NE(pRamp, nullptr);
  ASSERT_NE(pUptime, nullptr);
  ASSERT_NE(pName, nullptr);
  AdviseAsAScreen(*pProjekt, {pRamp, pUptime, pName});
  EXPECT_NE(pProjekt->GetVarVerw()->GetTrb(DEMO_SIM_DRIVER_ID)->GetDriverInterface(), nullptr);
  EXPECT_TRUE(app_test::WaitForTwoChanges(*pRamp));
  // The running time counts in seconds from the application's start.
  EXPECT_TRUE(app_test::WaitForTwoChanges(*pUptime));
  CString name;
  pName->GetStoredValue().COleVariantToCString(name);
  EXPECT_EQ(vyn::Utf16ToUtf8(std::u16string_view(name)), "DEMO");
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start"));
  app_test::CloseApp(app);
  EXPECT_TRUE(CProjektListe::Get().GetProjekte().empty());
}

// The driver plug-in stays loaded when an application ends: the next application in the
// process starts the simulation afresh, and its ramp moves as the first one's did.
TEST_F(DemoRun, ASecondApplicationInTheProcessRunsTheSimulationAgain) {
  for (int nRun = 0; nRun < 2; ++nRun) {
    SCOPED_TRACE(nRun);
    CVynorApp app;
    ASSERT_TRUE(app.InitInstance());
    CProjektRT* pProjekt = app.GetMainMember();
    ASSERT_NE(pProjekt, nullptr);
    CVariableRT* pRamp = Find(*pProjekt, u"SimRamp");
    ASSERT_NE(pRamp, nullptr);
    AdviseAsAScreen(*pProjekt, {pRamp});
    EXPECT_TRUE(app_test::WaitForTwoChanges(*pRamp));
    app_test::CloseApp(app);
  }
}

// The start project's start screen opens through the main window in its frame; the frames go
// when the main window closes.
TEST_F(DemoRun, TheStartScreenOpensInItsFrameAndGoesWithTheMainWindow) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CMonitorRTMap& screens = GetMonitorRTMap();
  auto* pFrame = dynamic_cast<CSchablonenWnd*>(screens.FindWindowOf(MONITOR_ID_BASE, u"Main", FIND_FRAME));
  ASSERT_NE(pFrame, nullptr);
  CBildView* pView = pFrame->GetView();
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(screens.FindWindowOf(MONITOR_ID_BASE, u"Start", FIND_BILD_VIEW), pView);
  // The frame shows the screen's title in its caption, and the screen draws from its thread.
  CString title;
  pFrame->GetWindowText(title);
  EXPECT_EQ(title, CString(u"Start"));
  EXPECT_TRUE(pView->IsDrawingThreadRunning());

  if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
  app_test::TakeQuitRequest();
  EXPECT_TRUE(screens.AllFrames().empty());
  EXPECT_EQ(app.ExitInstance(), 0);
}

// The application may end while its main window is still open (its close waited for a busy
// runtime): the screens close and their drawing threads end before the projects go, so that no
// element draws or blinks on a variable of a deleted project.
TEST_F(DemoRun, TheEndClosesTheScreensThatAreStillOpenBeforeTheProjectsGo) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CMonitorRTMap& screens = GetMonitorRTMap();
  CBildView* pView = dynamic_cast<CBildView*>(screens.FindWindowOf(MONITOR_ID_BASE, u"Start", FIND_BILD_VIEW));
  ASSERT_NE(pView, nullptr);
  ASSERT_TRUE(pView->IsDrawingThreadRunning());

  EXPECT_EQ(app.ExitInstance(), 0);
  EXPECT_TRUE(screens.AllFrames().empty());
  EXPECT_TRUE(CProjektListe::Get().GetProjekte().empty());
  if (app.m_pMainWnd) app.m_pMainWnd->DestroyWindow();
  app_test::TakeQuitRequest();
}

// The running demo reads its string table, which translates its information screen's title.
TEST_F(DemoRun, TheInformationScreensTitleComesFromTheStringTable) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_NE(pProjekt->GetStringTable(), nullptr);
  auto* pFrame = reinterpret_cast<CSchablonenWnd*>(app.m_pMainWnd->SendMessage(
      WM_MAINFRM_OPEN_BILD, reinterpret_cast<WPARAM>(pProjekt), reinterpret_cast<LPARAM>(u"Info")));
  ASSERT_NE(pFrame, nullptr);
  ASSERT_NE(pFrame->GetView(), nullptr);
  const CString& title = pFrame->GetView()->GetDoc()->m_strTitle;
  EXPECT_EQ(title, CString(u"@Information"));
  EXPECT_EQ(pProjekt->Translate(title), CString(u"Plant information"));
  app_test::CloseApp(app);
}

}  // namespace

namespace {

// SimCounterChange shows how far SimCounter moved over the 5 s of its ring: some two values of
// SimCounter seen about that far apart differ by it.
TEST_F(DemoRun, TheCounterChangeIsSimCountersChangeOverFiveSeconds) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pCounter = Find(*pProjekt, u"SimCounter");
  CVariableRT* pChange = Find(*pProjekt, u"SimCounterChange");
  ASSERT_NE(pCounter, nullptr);
  ASSERT_NE(pChange, nullptr);
  AdviseAsAScreen(*pProjekt, {pCounter, pChange});
  using Clock = std::chrono::steady_clock;
  std::vector<std::pair<Clock::time_point, double>> seen;
  double dChange = 0;
  // Pumped until two values about 5 s apart differ by the change: on a loaded machine the first
  // change may come before enough of SimCounter's values were seen.
  auto matches = [&] {
    for (const auto& a : seen)
      for (const auto& b : seen) {
        const auto gap = b.first - a.first;
        if (gap > std::chrono::seconds(3) && gap < std::chrono::seconds(7) && b.second - a.second == dChange)
          return true;
      }
    return false;
  };
  const bool bMatch = app_test::PumpUntil([&] {
    double dCounter = 0;
    if (pCounter->GetValue(dCounter, -1) && (seen.empty() || seen.back().second != dCounter))
      seen.emplace_back(Clock::now(), dCounter);
    return pChange->GetValue(dChange, -1) && dChange > 0 && matches();
  });
  EXPECT_TRUE(bMatch) << dChange << " over " << seen.size() << " values";
  app_test::CloseApp(app);
}

}  // namespace
