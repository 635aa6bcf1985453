// The demo project's recipe group in the running application: the function "SendRecipeHigh"
// runs through the function queue and writes the recipe "High" to SimSetpoint through the
// simulation driver; a teach function then takes the controller's value back into "Low". The
// start screen opens the recipe-group screen on "Low"; there "High" is chosen and sent, and Read
// takes the controller's value back into the table.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/RecipeGroupScreen.h"
#include "platform/kernel_paths.h"
#include "platform/ui_display.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RezeptWnd.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Treiber/ValueWrite.h"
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

// Runs the demo project inside the test process and checks that a recipe value travels both ways
// between the stored group and the variable SimSetpoint. The fixture writes the project folder and
// the settings first, because InitInstance starts from them, and then keeps the running project
// for the helpers. Each test puts its variables under a watch connection, triggers a send or a
// read, and pumps messages until the expected value arrives. One test goes through the function
// queue and checks the stored recipe, the other works the recipe screen's own controls and checks
// its table. Both remove the watch before the application is closed.
class RgmRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    // The demo's time function also writes SimSetpoint and would overwrite the values that the
    // tests send and wait for.
    demo.timeFunctions = nullptr;
    demo.screens.front().dwOpenFunction = 0;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
  }
  void TearDown() override {
    app_test::CloseApp(m_app);
  }
  // Gives null both for an unknown name and for a variable of another type, so callers assert the
  // result.
  CVariableRT* Variable(LPCWSTR pszName) const {
    return dynamic_cast<CVariableRT*>(m_pProjekt->GetVarVerw()->FindVariable(pszName, nullptr, FALSE));
  }
  // A failed read counts as no match, so a wait on this goes on instead of comparing the initial
  // 0.
  static bool HasValue(CVariableRT& variable, double dValue) {
    double dNow = 0;
    return variable.GetValue(dNow, -1) && dNow == dValue;
  }
  // Loads the group through a base of its own on each call instead of asking an object that the
  // screen or a function holds. A missing group, recipe or value gives -1, so an expected value
  // must not be -1.
  double StoredValue(const char16_t* pszRecipe) {
    CObRezepturenBase base(m_pProjekt);
    CObRezepturenPtr group = base.LoadGroup(DEMO_RECIPE_GROUP, FALSE);
    if (!group || !group->LoadRecipeValues(pszRecipe, FALSE)) return -1;
    const CObWert* pValue = group->FindRecipeByName(pszRecipe)->FindValue(u"SimSetpoint");
    return pValue != nullptr ? pValue->GetValue() : -1;
  }

  // A watch on the variables, so that the driver reads them.
  void Watch(std::initializer_list<CVariableRT*> variables) {
    CVerbindung* pScreen = CVerbindung::CreateVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Watch",
                                                        0, nullptr, nullptr);
    ASSERT_NE(pScreen, nullptr);
    for (CVariableRT* pVariable : variables) ASSERT_TRUE(pScreen->AddVariable(pVariable));
    ASSERT_TRUE(pScreen->Advise(nullptr, TRUE));
  }

  // Members are destroyed in reverse order, so the display, the device root and the settings
  // outlive the application declared after them.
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
  // The starting point: without it, the comparison after the teach would not show that "Low" had
  // changed.
  EXPECT_EQ(StoredValue(u"Low"), DEMO_RECIPE_LOW_VALUE);

  CFktQueue& queue = *m_pProjekt->GetFktQueue();
  ASSERT_TRUE(FktAusfuehren(m_pProjekt->GetFktListe(), DEMO_FKT_SEND_RECIPE_HIGH));
  // Empty waiting lists are not enough, as a function already taken from its list may still be
  // executing; the busy bits cover that one.
  ASSERT_TRUE(PumpUntil([&] {
    return queue.GetWaiting(FKT_LIST_IMMEDIATE) + queue.GetWaiting(FKT_LIST_HIGH) + queue.GetWaiting(FKT_LIST_LOW) ==
               0 &&
           queue.GetBusyBits() == 0;
  }));
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*pSetpoint, DEMO_RECIPE_HIGH_VALUE); }));
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*pStatus, 1); }));

  // Executed directly and not through the queue, so the stored recipe can be checked as soon as
  // Execute returns.
  CFktRezeptManager teach(m_pProjekt);
  teach.GetFilter().m_strRecGroup = DEMO_RECIPE_GROUP;
  teach.GetFilter().m_strRecipe = u"Low";
  teach.GetFilter().m_dwModus = CRezeptFilter::kTeach;
  EXPECT_TRUE(teach.Execute(nullptr, nullptr));
  EXPECT_EQ(StoredValue(u"Low"), DEMO_RECIPE_HIGH_VALUE);
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Watch"));
}

TEST_F(RgmRun, TheRecipeGroupScreenSendsTheChosenRecipeAndReadsTheControllersValueBack) {
  CVariableRT* pSetpoint = Variable(u"SimSetpoint");
  ASSERT_NE(pSetpoint, nullptr);
  Watch({pSetpoint});
  ASSERT_TRUE(PumpUntil([] { return app_test::FindScreenView(u"Start") != nullptr; }));
  app_test::ClickScreenRect(*app_test::FindScreenView(u"Start"), DEMO_RECIPE_GROUP_BUTTON_RECT);
  CRezeptWnd* pScreen = nullptr;
  // The view can exist before its content does, so the wait also asks for the group and for table
  // rows.
  ASSERT_TRUE(PumpUntil([&] {
    pScreen = dynamic_cast<CRezeptWnd*>(app_test::FindScreenView(DEMO_RECIPE_GROUP_SCREEN));
    return pScreen != nullptr && pScreen->GetGroup() != nullptr && pScreen->GetTable().GetRows() > 0;
  }));
  EXPECT_EQ(pScreen->GetGroupName(), CString(DEMO_RECIPE_GROUP));
  EXPECT_EQ(pScreen->GetRecipeName(), CString(DEMO_RECIPE_LOW));
  EXPECT_EQ(pScreen->GetRecipeNumber(), 1);

  // "High" chosen in the recipe combo box.
  CWnd* pRecipes = pScreen->GetDlgItem(RGM_ID_RECIPE_COMBO);
  ASSERT_NE(pRecipes, nullptr);
  EXPECT_EQ(pRecipes->SendMessage(CB_GETCOUNT), 2);
  // A start index of -1 makes the combo box search from its first entry.
  ASSERT_NE(pRecipes->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(DEMO_RECIPE_HIGH)),
            CB_ERR);
  // Selecting by message does not notify the parent window, so the notification that a user's
  // choice would cause is sent by hand.
  pScreen->SendMessage(WM_COMMAND, MAKEWPARAM(RGM_ID_RECIPE_COMBO, CBN_SELENDOK),
                       reinterpret_cast<LPARAM>(pRecipes->GetSafeHwnd()));
  ASSERT_EQ(pScreen->GetRecipeName(), CString(DEMO_RECIPE_HIGH));
  EXPECT_EQ(pScreen->GetTable().GetRecipeName(), CString(DEMO_RECIPE_HIGH));

  // The commands are clicked where the screen shows them.
  const auto Click = [&](UINT nId) {
    CEleObj* pElement = pScreen->GetDoc()->FindElementById(nId);
    ASSERT_NE(pElement, nullptr) << nId;
    CRect rect;
    pElement->GetRect(rect, FALSE, TRUE, TRUE);
    app_test::ClickScreenRect(*pScreen, rect);
  };
  Click(RGM_ID_WRITE);
  EXPECT_TRUE(PumpUntil([&] { return HasValue(*pSetpoint, DEMO_RECIPE_HIGH_VALUE); })) << "sent through the driver";
  EXPECT_TRUE(PumpUntil([&] { return !pScreen->IsBusy(); }));

  // The controller's value comes back into the table's recipe.
  constexpr double kRead = 73;
  // Writes past the screen, so the table still holds the sent value until Read is clicked.
  ASSERT_TRUE(WriteValueFromText(VALUE_TEXT_SET, u"73", *pSetpoint, 0, 0, 0, FALSE, FALSE));
  ASSERT_TRUE(PumpUntil([&] { return HasValue(*pSetpoint, kRead); }));
  // Looks everything up again on each poll and keeps no pointer while messages are pumped; -1 for
  // a missing part keeps the wait going.
  const auto Shown = [&] {
    CObRezept* pRecipe = pScreen->GetGroup()->FindRecipe(DEMO_RECIPE_HIGH, FALSE, FALSE);
    const CObWert* pValue = pRecipe != nullptr ? pRecipe->FindValue(u"SimSetpoint") : nullptr;
    return pValue != nullptr ? pValue->GetValue() : -1.0;
  };
  Click(RGM_ID_READ);
  EXPECT_TRUE(PumpUntil([&] { return Shown() == kRead && !pScreen->IsBusy(); })) << "read back";
  EXPECT_NE(pScreen->GetTable().GetModified(), 0u) << "the table writes the value read at the next save";
  app_test::KeepScreenshot("recipe-group-screen.png");
  EXPECT_TRUE(CVerbindung::RemoveVerbindung(m_pProjekt->GetVerbindungsListe(), VERB_KIND_SCREEN, u"Watch"));
}

}  // namespace
