// The demo project's recipe group in the running application: the function "SendRecipeHigh"
// runs through the function queue and writes the recipe "High" to SimSetpoint through the
// simulation driver; a teach function then takes the controller's value back into "Low".
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/vynFunctions/FktRezeptManager.h"

namespace {

using app_test::PumpUntil;
using projekt_test::Display;
using projekt_test::RTRoot;

class RgmRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.timeFunctions = nullptr;
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
  }
  void TearDown() override {
    if (m_app.m_pMainWnd) m_app.m_pMainWnd->SendMessage(WM_CLOSE);
    app_test::TakeQuitRequest();
    EXPECT_EQ(m_app.ExitInstance(), 0);
  }
  CVariableRT* Variable(LPCWSTR pszName) const {
    return dynamic_cast<CVariableRT*>(m_pProjekt->GetVarVerw()->FindVariable(pszName, nullptr, FALSE));
  }
  static bool HasValue(CVariableRT& variable, double dValue) {
    double dNow = 0;
    return variable.GetValue(dNow, -1) && dNow == dValue;
  }
  double StoredValue(const char16_t* pszRecipe) {
    CObRezepturenBase base(m_pProjekt);
    CObRezepturenPtr group = base.LoadGroup(DEMO_RECIPE_GROUP, FALSE);
    if (!group || !group->LoadRecipeValues(pszRecipe, FALSE)) return -1;
    const CObWert* pValue = group->FindRecipeByName(pszRecipe)->FindValue(u"SimSetpoint");
    return pValue != nullptr ? pValue->GetValue() : -1;
  }

  Display m_display;
  RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
};

TEST_F(RgmRun, SendRecipeHighWritesTheSetpointAndATeachTakesItBack) {
  CVariableRT* pSetpoint = Variable(u"SimSetpoint");
  CVariableRT* pStatus = Variable(u"SysRecipeStatus");
  ASSERT_NE(pSetpoint, nullptr);
  ASSERT_NE(pStatus, nullptr);
  CVerbindung* pScreen = CVerbindung::CreateVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Watch",
                                                      0, nullptr, nullptr);
  ASSERT_NE(pScreen, nullptr);
  ASSERT_TRUE(pScreen->AddVariable(pSetpoint));
  ASSERT_TRUE(pScreen->AddVariable(pStatus));
  ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));
  EXPECT_EQ(StoredValue(u"Low"), DEMO_RECIPE_LOW_VALUE);

  CFktQueue& queue = *m_pProjekt->GetFktQueue();
  ASSERT_TRUE(FktAusfuehren(m_pProjekt->GetFktListe(), DEMO_FKT_SEND_RECIPE_HIGH));
  ASSERT_TRUE(PumpUntil([&] {
    return queue.GetWaiting(FKT_LIST_IMMEDIATE) + queue.GetWaiting(FKT_LIST_HIGH) + queue.GetWaiting(FKT_LIST_LOW) ==
               0 &&
           queue.GetBusyBits() == 0;
  }));
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*pSetpoint, DEMO_RECIPE_HIGH_VALUE); }));
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*pStatus, 1); }));

  CFktRezeptManager teach(m_pProjekt);
  teach.GetFilter().m_strRecGroup = DEMO_RECIPE_GROUP;
  teach.GetFilter().m_strRecipe = u"Low";
  teach.GetFilter().m_dwModus = CRezeptFilter::kTeach;
  EXPECT_TRUE(teach.Execute(nullptr, nullptr));
  EXPECT_EQ(StoredValue(u"Low"), DEMO_RECIPE_HIGH_VALUE);
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Watch"));
}

}  // namespace
