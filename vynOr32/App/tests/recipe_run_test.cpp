// The standard recipes in the running application on the demo project: the recipe "Setpoint"
// writes SimSetpoint through the simulation driver and waits for the acknowledgement, reads its
// value back, and a value outside SimSetpoint's range is refused; a script reaches the recipes
// through the projects collection and the project's automation object; the demo's recipe functions
// write the recipe and export it; the start screen opens the recipe screen, whose Up and Save
// change and store the recipe.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Treiber/tests/DispTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "demo/ListsScreens.h"
#include "demo/RecipeScreen.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Variant.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Rezeptur/RezepturBildView.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/VBProjects.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

QV_CVariant SystemValue(CProjektRT& projekt, WORD wType) {
  QV_CVariant value;
  CSysVar* pSysVar = projekt.GetSysMath()->GetSystemTreiber().FindByTypeNr(wType);
  if (pSysVar != nullptr) pSysVar->GetValue(value);
  return value;
}

// The demo without its time function, whose set value every 10 s would overwrite what the
// tests write and read back.
class RecipeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    CDemoProject demo = MakeDemoProject(m_folder);
    demo.timeFunctions = nullptr;
    ASSERT_TRUE(WriteProjectFolder(demo));
    ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", m_folder));
    ASSERT_TRUE(m_app.InitInstance());
    m_pProjekt = m_app.GetMainMember();
    ASSERT_NE(m_pProjekt, nullptr);
    m_pSetpoint = app_test::FindVariableRT(*m_pProjekt, u"SimSetpoint");
    ASSERT_NE(m_pSetpoint, nullptr);
    ASSERT_TRUE(app_test::WatchVariable(*m_pProjekt, *m_pSetpoint));
    ASSERT_TRUE(app_test::PumpUntil([&] { return m_pSetpoint->GetStoredValue().GetTimeSek() != 0; }));
  }
  void TearDown() override {
    app_test::CloseApp(m_app);
  }

  projekt_test::Display m_display;
  projekt_test::RTRoot m_root;
  const CString m_folder = u"\\DEMO\\";
  app_test::ProgramSettings m_settings{"[TERMINAL]\r\nCLIENT=1\r\n"};
  CVynorApp m_app;
  CProjektRT* m_pProjekt = nullptr;
  CVariableRT* m_pSetpoint = nullptr;
};

}  // namespace

TEST_F(RecipeRun, TheSetpointRecipeWritesReadsBackAndRefusesAValueOutOfRange) {

  CRezepturVerw* pVerw = m_pProjekt->GetRezepturVerw();
  ASSERT_NE(pVerw, nullptr);
  EXPECT_TRUE(pVerw->IsEmpty());
  pVerw->RemoveAllRecipes();
  ASSERT_TRUE(pVerw->RequestRecipesFromServer());
  CRezeptur* pRecipe = pVerw->FindRecipe(DEMO_SETPOINT_RECIPE);
  ASSERT_NE(pRecipe, nullptr);
  DWORD dwStatus = 0;
  EXPECT_TRUE(pRecipe->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_WRITTEN);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, DEMO_SETPOINT_RECIPE_VALUE); }));
  const QV_CVariant status = SystemValue(*m_pProjekt, 89), name = SystemValue(*m_pProjekt, 90);
  EXPECT_EQ(c_funktionVariantToDouble(&status), 1.0);
  EXPECT_EQ(c_funktionVariantToCString(&name), CString(DEMO_SETPOINT_RECIPE));
  EXPECT_TRUE(pVerw->WriteRecipe(DEMO_SETPOINT_RECIPE));

  // A changed value comes back into the recipe.
  ASSERT_TRUE(WriteValueFromText(VALUE_TEXT_SET, u"73", *m_pSetpoint, 0, 0, 0, FALSE, FALSE));
  ASSERT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, 73); }));
  EXPECT_TRUE(pVerw->ReadRecipe(DEMO_SETPOINT_RECIPE, FALSE));
  EXPECT_EQ(pRecipe->GetValueAt(0)->GetRawValue(), 73.0);

  pRecipe->GetValueAt(0)->SetRawValue(150);
  EXPECT_FALSE(pRecipe->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_FAILED);
  app_test::PumpFor(std::chrono::milliseconds(300));
  EXPECT_NE(app_test::ValueOf(*m_pSetpoint), 150.0);

  // The manager emptied while a write waits for its acknowledgement: the recipe lives until its
  // write ends.
  pVerw->RemoveAllRecipes();
  ASSERT_TRUE(pVerw->RequestRecipesFromServer());
  pRecipe = pVerw->FindRecipe(DEMO_SETPOINT_RECIPE);
  ASSERT_NE(pRecipe, nullptr);
  static CRezepturVerw* s_pVerw = nullptr;
  s_pVerw = pVerw;
  SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR nId, DWORD) {
    KillTimer(nullptr, nId);
    s_pVerw->RemoveAllRecipes();
  });
  EXPECT_TRUE(pRecipe->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_WRITTEN);
  EXPECT_TRUE(app_test::PumpUntil([&] { return pVerw->IsEmpty(); }));

}

// A script's road: the projects collection, the started project's automation object, its
// "Recipes", and the recipe "Setpoint" written through IDispatch and by the manager.
TEST_F(RecipeRun, TheStartedProjectsAutomationObjectGivesRecipesWhoseSetpointIsWritten) {
  using treiber_test::CallByName;
  using treiber_test::DispResult;
  ASSERT_NE(m_app.GetProjects(), nullptr);
  IDispatch* pProjects = m_app.GetProjects()->GetIDispatch(FALSE);
  DispResult count, item;
  CallByName(pProjects, u"Count", DISPATCH_PROPERTYGET, {}, count);
  ASSERT_EQ(count.hr, S_OK);
  EXPECT_EQ(count.value.lVal, 1);
  CallByName(pProjects, u"Item", DISPATCH_METHOD, {QV_CVariant(0)}, item);
  ASSERT_EQ(item.hr, S_OK);
  ASSERT_NE(m_pProjekt->GetScriptProject(), nullptr);
  ASSERT_EQ(item.Dispatch(), m_pProjekt->GetScriptProject()->GetIDispatch(FALSE));

  DispResult recipes;
  CallByName(item.Dispatch(), u"Recipes", DISPATCH_PROPERTYGET, {}, recipes);
  ASSERT_EQ(recipes.hr, S_OK);
  auto* pVerw = dynamic_cast<CRezepturVerw*>(CCmdTarget::FromIDispatch(recipes.Dispatch()));
  ASSERT_EQ(pVerw, m_pProjekt->GetRezepturVerw());
  ASSERT_NE(pVerw->FindRecipe(DEMO_SETPOINT_RECIPE), nullptr) << "the manager was filled for the script";

  DispResult recipe, written;
  CallByName(recipes.Dispatch(), u"Item", DISPATCH_METHOD, {QV_CVariant(DEMO_SETPOINT_RECIPE)}, recipe);
  ASSERT_EQ(recipe.hr, S_OK);
  ASSERT_NE(recipe.Dispatch(), nullptr);
  CallByName(recipe.Dispatch(), u"ExecuteValues", DISPATCH_METHOD, {}, written);
  ASSERT_EQ(written.hr, S_OK);
  EXPECT_EQ(written.value.boolVal, VARIANT_TRUE);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, DEMO_SETPOINT_RECIPE_VALUE); }));
  const QV_CVariant status = SystemValue(*m_pProjekt, 89), name = SystemValue(*m_pProjekt, 90);
  EXPECT_EQ(c_funktionVariantToDouble(&status), 1.0);
  EXPECT_EQ(c_funktionVariantToCString(&name), CString(DEMO_SETPOINT_RECIPE));

  ASSERT_TRUE(WriteValueFromText(VALUE_TEXT_SET, u"20", *m_pSetpoint, 0, 0, 0, FALSE, FALSE));
  ASSERT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, 20); }));
  EXPECT_TRUE(pVerw->WriteRecipe(DEMO_SETPOINT_RECIPE));
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, DEMO_SETPOINT_RECIPE_VALUE); }));
}

// A second recipe written while the first waits for its acknowledgement gets a connection of
// its own: neither write frees the other's.
TEST_F(RecipeRun, ASecondRecipesWriteDuringTheFirstsWaitEndsOnItsOwnConnection) {
  CRezepturVerw* pVerw = m_pProjekt->GetRezepturVerw();
  ASSERT_NE(pVerw, nullptr);
  pVerw->RemoveAllRecipes();
  ASSERT_TRUE(pVerw->RequestRecipesFromServer());
  CRezeptur* pRecipe = pVerw->FindRecipe(DEMO_SETPOINT_RECIPE);
  ASSERT_NE(pRecipe, nullptr);
  CRezepturPtr pOther(new CRezeptur(*pRecipe));
  pOther->SetName(u"Other");
  pOther->GetValueAt(0)->SetRawValue(60);
  static CRezeptur* s_pOther = nullptr;
  static DWORD s_dwOtherStatus = 0;
  static int s_nOtherResult = -1;
  s_pOther = pOther.get();
  s_nOtherResult = -1;
  SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR nId, DWORD) {
    KillTimer(nullptr, nId);
    s_nOtherResult = s_pOther->WriteValues(s_dwOtherStatus);
  });
  DWORD dwStatus = 0;
  EXPECT_TRUE(pRecipe->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_WRITTEN);
  EXPECT_TRUE(app_test::PumpUntil([] { return s_nOtherResult != -1; }));
  EXPECT_EQ(s_nOtherResult, TRUE);
  EXPECT_EQ(s_dwOtherStatus, RECIPE_STATUS_WRITTEN);
}

TEST_F(RecipeRun, TheDemosRecipeFunctionsWriteTheRecipeAndExportItIntoTheExportFolder) {

  // The recipe writes synchronously: a success means the driver acknowledged the 50.
  CFktBase* pWrite = m_pProjekt->GetFktListe()->GetFkt(DEMO_FKT_WRITE_SETPOINT_RECIPE);
  ASSERT_NE(pWrite, nullptr);
  EXPECT_TRUE(pWrite->Execute(nullptr, nullptr));
  const QV_CVariant status = SystemValue(*m_pProjekt, 89), name = SystemValue(*m_pProjekt, 90);
  EXPECT_EQ(c_funktionVariantToDouble(&status), 1.0);
  EXPECT_EQ(c_funktionVariantToCString(&name), CString(DEMO_SETPOINT_RECIPE));
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, DEMO_SETPOINT_RECIPE_VALUE); }));

  CFktBase* pExport = m_pProjekt->GetFktListe()->GetFkt(DEMO_FKT_EXPORT_SETPOINT_RECIPE);
  ASSERT_NE(pExport, nullptr);
  CString text;
  pExport->GetParamText(text);
  EXPECT_EQ(text, CString(u"EX: [Setpoint]->[Setpoint]"));
  const CString path = m_pProjekt->GetRezepturVerw()->RecipeFilePath(u"Setpoint.txt", FALSE);
  EXPECT_FALSE(QV_FileSystem::FileExists(path));
  EXPECT_TRUE(pExport->Execute(nullptr, nullptr));
  EXPECT_TRUE(QV_FileSystem::FileExists(path)) << vyn::Utf16ToUtf8(path.GetString());

}

TEST_F(RecipeRun, TheStartScreensRecipesButtonShowsSetpointWhoseUpAndSaveStoreTheNewValue) {
  CFktBase* pWrite = m_pProjekt->GetFktListe()->GetFkt(DEMO_FKT_WRITE_SETPOINT_RECIPE);
  ASSERT_NE(pWrite, nullptr);
  EXPECT_TRUE(pWrite->Execute(nullptr, nullptr));
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, DEMO_SETPOINT_RECIPE_VALUE); }));

  // The start screen is complete once the alarm list it opens is up.
  ASSERT_TRUE(app_test::PumpUntil([] { return app_test::FindScreenView(DEMO_ALARMS_SCREEN) != nullptr; }));
  ASSERT_NE(app_test::FindScreenView(u"Start"), nullptr);
  app_test::ClickScreenRect(*app_test::FindScreenView(u"Start"), DEMO_RECIPE_BUTTON_RECT);
  CRezepturBildView* pScreen = nullptr;
  ASSERT_TRUE(app_test::PumpUntil([&] {
    pScreen = dynamic_cast<CRezepturBildView*>(app_test::FindScreenView(DEMO_RECIPE_SCREEN));
    return pScreen != nullptr && pScreen->GetValueList().GetItemCount() == 1;
  }));
  CString entry;
  ASSERT_EQ(pScreen->GetSelectionList().GetCount(), 1);
  pScreen->GetSelectionList().GetLBText(0, entry);
  EXPECT_EQ(entry, CString(DEMO_SETPOINT_RECIPE));
  EXPECT_EQ(pScreen->GetCurrentName(), CString(DEMO_SETPOINT_RECIPE));

  // The commands are clicked where the screen shows them.
  const auto Click = [&](UINT nId) {
    CEleObj* pElement = pScreen->GetDoc()->FindElementById(nId);
    ASSERT_NE(pElement, nullptr) << nId;
    CRect rect;
    pElement->GetRect(rect, FALSE, TRUE, TRUE);
    app_test::ClickScreenRect(*pScreen, rect);
  };
  const auto SetValue = [&] { return pScreen->GetCurrentRecipe()->GetValueAt(0)->GetRawValue(); };
  Click(REZ_ID_UP);
  ASSERT_TRUE(app_test::PumpUntil([&] { return SetValue() == DEMO_SETPOINT_RECIPE_VALUE + 1; }));
  EXPECT_EQ(pScreen->GetValueList().GetItemText(0, 1), CString(u"51")) << "the value beside the variable";
  EXPECT_TRUE(pScreen->IsModified());
  Click(REZ_ID_SAVE);
  ASSERT_TRUE(app_test::PumpUntil([&] { return !pScreen->IsModified(); }));
  CRezepturVerw stored(m_pProjekt);
  ASSERT_TRUE(stored.LoadSave(FALSE));
  ASSERT_NE(stored.FindRecipe(DEMO_SETPOINT_RECIPE), nullptr);
  EXPECT_EQ(stored.FindRecipe(DEMO_SETPOINT_RECIPE)->GetValueAt(0)->GetRawValue(), DEMO_SETPOINT_RECIPE_VALUE + 1);

  // Write sends the recipe as the screen holds it; the progress bar shows only during the write.
  Click(REZ_ID_WRITE);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*m_pSetpoint, DEMO_SETPOINT_RECIPE_VALUE + 1); }));
  EXPECT_TRUE(app_test::PumpUntil([&] { return !pScreen->GetProgress().IsWindowVisible(); }));
  EXPECT_EQ(pScreen->GetProgress().GetPos(), 1) << "one step per value";
}
