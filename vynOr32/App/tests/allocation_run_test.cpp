// The demo project's allocation and time function in process: SimBitCopy follows SimBit as the
// simulation moves it, and the time function that runs every 10 s writes 42 into SimSetpoint;
// after a reload of a changed variable list the copy is built anew and goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/ZeitFkt/ZeitFkt.h"
#include "vynor/Zuweisung/Zuweisung.h"

namespace {


class AllocationRun : public app_test::DemoRunTest {};

TEST_F(AllocationRun, TheCopyFollowsTheBitAndTheTimeFunctionWritesTheSetpoint) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pBit = app_test::FindVariableRT(*pProjekt, u"SimBit");
  CVariableRT* pCopy = app_test::FindVariableRT(*pProjekt, u"SimBitCopy");
  CVariableRT* pSetpoint = app_test::FindVariableRT(*pProjekt, u"SimSetpoint");
  ASSERT_NE(pBit, nullptr);
  ASSERT_NE(pCopy, nullptr);
  ASSERT_NE(pSetpoint, nullptr);
  ASSERT_NE(pProjekt->GetTimeFunctionModule(), nullptr);
  // "SetpointCycle" and the switchgear's "FeedCycle".
  ASSERT_EQ(pProjekt->GetTimeFunctionModule()->GetCount(), 2);
  CZeitFkt* pCycle = pProjekt->GetTimeFunctionModule()->GetAt(0);
  const DWORD dwFirst = pCycle->GetNextExecution();
  EXPECT_NE(dwFirst, 0u);
  EXPECT_EQ(app_test::ValueOf(*pSetpoint), 0.0);

  CVerbindung* pScreen =
      CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start", 0, nullptr, nullptr);
  ASSERT_NE(pScreen, nullptr);
  for (CVariableRT* pVariable : {pCopy, pSetpoint}) ASSERT_TRUE(pScreen->AddVariable(pVariable));
  ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));

  // Both states of the bit reach the copy.
  for (double dState : {1.0, 0.0}) {
    SCOPED_TRACE(dState);
    EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::ValueOf(*pBit) == dState && app_test::ValueOf(*pCopy) == dState; }));
  }
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::ValueOf(*pSetpoint) == DEMO_SETPOINT_VALUE; }));
  // It was the time function: it has run and moved on by its interval.
  EXPECT_GE(pCycle->GetNextExecution(), dwFirst + DEMO_SETPOINT_CYCLE);

  EXPECT_TRUE(CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start"));
  app_test::CloseApp(app);
}

TEST_F(AllocationRun, AReloadOfTheVariableListRebuildsTheCopyOnTheMergedVariables) {
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  ASSERT_NE(pProjekt->GetAllocationModule(), nullptr);
  CZuweisRT* pBefore = pProjekt->GetAllocationModule()->GetEvaluation();
  ASSERT_NE(pBefore, nullptr);

  // The list gains a variable and a new stamp.
  CDemoProject changed = MakeDemoProject(m_folder);
  auto pSpare = std::make_shared<CVariableRT>(nullptr, 30, dynamic_cast<CSimpleType*>(changed.types.back().get()),
                                              DEMO_SIM_DRIVER_ID, 21);
  pSpare->SetName(u"SimSpare");
  changed.variables.push_back(pSpare);
  ASSERT_TRUE(WriteProjectFolder(changed));
  {
    std::fstream file(m_root.File(changed, "variables.cmp"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4);
    file.put(1);
  }
  // A mark that only the evaluation of before carries, a variable that no project holds: a new
  // evaluation may take the freed one's address, so the address tells nothing.
  CVariableRT* pMark = pSpare.get();
  pBefore->GetDeferred().push_back(pMark);
  BOOL bChanged = FALSE;
  ASSERT_TRUE(pProjekt->GetVarVerw()->Reload(bChanged));
  EXPECT_TRUE(bChanged);
  ASSERT_NE(app_test::FindVariableRT(*pProjekt, u"SimSpare"), nullptr);
  CZuweisRT* pAfter = pProjekt->GetAllocationModule()->GetEvaluation();
  ASSERT_NE(pAfter, nullptr);
  EXPECT_EQ(std::count(pAfter->GetDeferred().begin(), pAfter->GetDeferred().end(), pMark), 0);
  EXPECT_EQ(pAfter->GetItemCount(), 1u);

  CVariableRT* pBit = app_test::FindVariableRT(*pProjekt, u"SimBit");
  CVariableRT* pCopy = app_test::FindVariableRT(*pProjekt, u"SimBitCopy");
  ASSERT_NE(pBit, nullptr);
  ASSERT_NE(pCopy, nullptr);
  CVerbindung* pScreen =
      CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start", 0, nullptr, nullptr);
  ASSERT_NE(pScreen, nullptr);
  ASSERT_TRUE(pScreen->AddVariable(pCopy));
  ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));
  for (double dState : {1.0, 0.0}) {
    SCOPED_TRACE(dState);
    EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::ValueOf(*pBit) == dState && app_test::ValueOf(*pCopy) == dState; }));
  }

  EXPECT_TRUE(CVerbindung::RemoveVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Start"));
  app_test::CloseApp(app);
}

}  // namespace
