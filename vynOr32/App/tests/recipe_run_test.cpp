// The standard recipes in the running application on the demo project: the recipe "Setpoint"
// writes SimSetpoint through the simulation driver and waits for the acknowledgement, reads its
// value back, and a value outside SimSetpoint's range is refused.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Variant.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Rezeptur/RezepturVerw.h"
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

}  // namespace

TEST(RecipeRun, TheSetpointRecipeWritesReadsBackAndRefusesAValueOutOfRange) {
  projekt_test::Display display;
  projekt_test::RTRoot root;
  const CString folder = u"\\DEMO\\";
  app_test::ProgramSettings settings("[TERMINAL]\r\nCLIENT=1\r\n");
  ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(folder)));
  ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", folder));
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pSetpoint = app_test::FindVariableRT(*pProjekt, u"SimSetpoint");
  ASSERT_NE(pSetpoint, nullptr);
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pSetpoint));
  ASSERT_TRUE(app_test::PumpUntil([&] { return pSetpoint->GetStoredValue().GetTimeSek() != 0; }));

  CRezepturVerw* pVerw = pProjekt->GetRezepturVerw();
  ASSERT_NE(pVerw, nullptr);
  EXPECT_TRUE(pVerw->IsEmpty());
  pVerw->RemoveAllRecipes();
  ASSERT_TRUE(pVerw->RequestRecipesFromServer());
  CRezeptur* pRecipe = pVerw->FindRecipe(DEMO_SETPOINT_RECIPE);
  ASSERT_NE(pRecipe, nullptr);
  DWORD dwStatus = 0;
  EXPECT_TRUE(pRecipe->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_WRITTEN);
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pSetpoint, DEMO_SETPOINT_RECIPE_VALUE); }));
  const QV_CVariant status = SystemValue(*pProjekt, 89), name = SystemValue(*pProjekt, 90);
  EXPECT_EQ(c_funktionVariantToDouble(&status), 1.0);
  EXPECT_EQ(c_funktionVariantToCString(&name), CString(DEMO_SETPOINT_RECIPE));
  EXPECT_TRUE(pVerw->WriteRecipe(DEMO_SETPOINT_RECIPE));

  // A changed value comes back into the recipe (the demo's cycle may have written its 42).
  ASSERT_TRUE(WriteValueFromText(VALUE_TEXT_SET, u"73", *pSetpoint, 0, 0, 0, FALSE, FALSE));
  ASSERT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pSetpoint, 73); }));
  EXPECT_TRUE(pVerw->ReadRecipe(DEMO_SETPOINT_RECIPE, FALSE));
  const double dRead = pRecipe->GetValueAt(0)->GetRawValue();
  EXPECT_TRUE(dRead == 73 || dRead == DEMO_SETPOINT_VALUE) << dRead;

  pRecipe->GetValueAt(0)->SetRawValue(150);
  EXPECT_FALSE(pRecipe->WriteValues(dwStatus));
  EXPECT_EQ(dwStatus, RECIPE_STATUS_FAILED);
  app_test::PumpFor(std::chrono::milliseconds(300));
  EXPECT_NE(app_test::ValueOf(*pSetpoint), 150.0);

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

  if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
  app_test::TakeQuitRequest();
  EXPECT_EQ(app.ExitInstance(), 0);
}

TEST(RecipeRun, TheDemosRecipeFunctionsWriteTheRecipeAndExportItIntoTheExportFolder) {
  projekt_test::Display display;
  projekt_test::RTRoot root;
  const CString folder = u"\\DEMO\\";
  app_test::ProgramSettings settings("[TERMINAL]\r\nCLIENT=1\r\n");
  ASSERT_TRUE(WriteProjectFolder(MakeDemoProject(folder)));
  ASSERT_TRUE(WriteDemoSettings(vyn::ProgramFolder() + "/VYNOR6.INI", folder));
  CVynorApp app;
  ASSERT_TRUE(app.InitInstance());
  CProjektRT* pProjekt = app.GetMainMember();
  ASSERT_NE(pProjekt, nullptr);
  CVariableRT* pSetpoint = app_test::FindVariableRT(*pProjekt, u"SimSetpoint");
  ASSERT_NE(pSetpoint, nullptr);
  ASSERT_TRUE(app_test::WatchVariable(*pProjekt, *pSetpoint));
  ASSERT_TRUE(app_test::PumpUntil([&] { return pSetpoint->GetStoredValue().GetTimeSek() != 0; }));

  // The recipe writes synchronously: a success means the driver acknowledged the 50. (The demo's
  // time function writes 42 every 10 s, so the value itself may have moved on since.)
  CFktBase* pWrite = pProjekt->GetFktListe()->GetFkt(DEMO_FKT_WRITE_SETPOINT_RECIPE);
  ASSERT_NE(pWrite, nullptr);
  EXPECT_TRUE(pWrite->Execute(nullptr, nullptr));
  const QV_CVariant status = SystemValue(*pProjekt, 89), name = SystemValue(*pProjekt, 90);
  EXPECT_EQ(c_funktionVariantToDouble(&status), 1.0);
  EXPECT_EQ(c_funktionVariantToCString(&name), CString(DEMO_SETPOINT_RECIPE));

  CFktBase* pExport = pProjekt->GetFktListe()->GetFkt(DEMO_FKT_EXPORT_SETPOINT_RECIPE);
  ASSERT_NE(pExport, nullptr);
  CString text;
  pExport->GetParamText(text);
  EXPECT_EQ(text, CString(u"EX: [Setpoint]->[Setpoint]"));
  const CString path = pProjekt->GetRezepturVerw()->RecipeFilePath(u"Setpoint.txt", FALSE);
  EXPECT_FALSE(QV_FileSystem::FileExists(path));
  EXPECT_TRUE(pExport->Execute(nullptr, nullptr));
  EXPECT_TRUE(QV_FileSystem::FileExists(path)) << vyn::Utf16ToUtf8(path.GetString());

  if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
  app_test::TakeQuitRequest();
  EXPECT_EQ(app.ExitInstance(), 0);
}
