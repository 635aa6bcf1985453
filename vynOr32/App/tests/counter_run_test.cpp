// The demo project's counter group in process: SimCounter takes the simulation's readings only
// while the group's reading window is open, the window variable follows the window, and a
// changed "zaehlvw.cmp" brings its group in on a reload while the polling goes on.
#include <gtest/gtest.h>

#include <fstream>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Zaehler/ZWRema.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

class CounterGroupRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(m_folder)));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
  }
  // Watches the counter and the window until the counter has taken two readings and the window
  // variable has been 1 and 0 again; every reading must fall into an open window.
  void WatchReadings(CZWRema& group, CVariableRT& counter, CVariableRT& window) {
    double dLast = app_test::ValueOf(counter);
    bool bWasActive = group.IsQueryActive() != FALSE;
    int nReadings = 0, nOutside = 0;
    bool bOpened = false, bClosed = false;
    EXPECT_TRUE(app_test::PumpUntil([&] {
      const bool bActive = group.IsQueryActive() != FALSE;
      const double dNow = app_test::ValueOf(counter);
      if (dNow != dLast) {
        ++nReadings;
        // The reading arrived since the last look: the window was open at one of the two.
        if (!bActive && !bWasActive) ++nOutside;
        dLast = dNow;
      }
      bWasActive = bActive;
      bOpened = bOpened || app_test::ValueOf(window) == 1.0;
      bClosed = bClosed || (bOpened && app_test::ValueOf(window) == 0.0);
      return nReadings >= 2 && bClosed;
    }));
    EXPECT_EQ(nOutside, 0);
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
};

TEST_F(CounterGroupRun, SimCounterMovesOnlyInsideItsWindowsAndAReloadKeepsThePollingGoing) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pCounter = app_test::FindVariableRT(*pProjekt, u"SimCounter");
  CVariableRT* pWindow = app_test::FindVariableRT(*pProjekt, u"SimCounterWindow");
  ASSERT_NE(pCounter, nullptr);
  ASSERT_NE(pWindow, nullptr);
  CZWRemaMap* pGroups = pProjekt->GetVarVerw()->GetCounterGroups();
  ASSERT_NE(pGroups, nullptr);
  ASSERT_NE(pGroups->FindByNumber(DEMO_COUNTER_GROUP), nullptr);
  EXPECT_TRUE(pGroups->IsPolling());

  CVerbindung* pScreen =
      CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start", 0, nullptr, nullptr);
  ASSERT_NE(pScreen, nullptr);
  for (CVariableRT* pVariable : {pCounter, pWindow}) ASSERT_TRUE(pScreen->AddVariable(pVariable));
  ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));
  WatchReadings(*pGroups->FindByNumber(DEMO_COUNTER_GROUP), *pCounter, *pWindow);

  // A changed group file: the reload takes its group, which polls on.
  CDemoProject changed = MakeDemoProject(m_folder);
  const auto fill = changed.counterGroups;
  changed.counterGroups = [fill](CZWRemaMap& groups) {
    fill(groups);
    groups.GetAt(0)->GetData().m_strName = u"Renamed";
  };
  ASSERT_TRUE(WriteProjectFolder(changed));
  {
    std::fstream file(m_root.File(changed, "zaehlvw.cmp"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    file.put(1);
  }
  BOOL bChanged = TRUE;
  ASSERT_TRUE(pProjekt->GetVarVerw()->Reload(bChanged));
  EXPECT_FALSE(bChanged);
  CZWRemaMap* pReloaded = pProjekt->GetVarVerw()->GetCounterGroups();
  ASSERT_NE(pReloaded->FindByNumber(DEMO_COUNTER_GROUP), nullptr);
  EXPECT_EQ(pReloaded->FindByNumber(DEMO_COUNTER_GROUP)->GetData().m_strName, u"Renamed");
  EXPECT_TRUE(pReloaded->IsPolling());
  WatchReadings(*pReloaded->FindByNumber(DEMO_COUNTER_GROUP), *pCounter, *pWindow);

  EXPECT_TRUE(CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start"));
  app_test::CloseApp(app);
}

}  // namespace
