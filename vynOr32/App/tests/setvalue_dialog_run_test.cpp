// The set value input in the running application on the demo project: an element's input
// that is not direct opens the numeric dialog, and its OK writes SimSetpoint through the
// simulation driver, whose reads then deliver the value.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SollwertDlg.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

TEST(SetValueDialogRun, AnElementInputThatIsNotDirectWritesWhatItsDialogConfirms) {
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
  ASSERT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pSetpoint, 0); }));

  // The dialog's limits lie within the measuring range, which the demo leaves at 0..0.
  pSetpoint->SetValueMin(0.0);
  pSetpoint->SetValueMax(100.0);
  SETVALUE_ELEMENT_INPUT element;
  element.pVariable = pSetpoint;
  element.bHasValue = TRUE;
  element.dValue = 10.0;
  element.dMax = 100.0;
  CString proposal;
  sollwert_test::Script script({
      [&] {
        HWND hDialog = ::FindWindow(nullptr, u"Setpoint input");
        ASSERT_NE(hDialog, nullptr);
        CWnd* pDialog = CWnd::FromHandle(hDialog);
        pDialog->GetDlgItemText(IDC_SOLLWERT_EDIT, proposal);
        pDialog->SetDlgItemText(IDC_SOLLWERT_EDIT, u"42");
        pDialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      },
  });
  EXPECT_EQ(ElementSetValueInput(app.m_pMainWnd, element, 0, 0), 1);
  EXPECT_EQ(proposal, u"10");
  EXPECT_TRUE(app_test::PumpUntil([&] { return app_test::HasReadValue(*pSetpoint, 42); }));

  app_test::CloseApp(app);
}
