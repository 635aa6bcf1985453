// The keyboard screen of the demo project in the running application: the start screen's open
// function shows "KbdSetpoint" with a filter on SimSetpoint; its set value button opens it again,
// the keys "5" and "7" type into the entry box and OK writes 57 through the simulation driver and
// closes it. The entry box is the screen's window element 10001.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "AppTesting.h"
#include "RunTesting.h"
#include "demo/DemoProject.h"
#include "platform/kernel_paths.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/KeyboardEdit.h"
#include "vynor/MainFrame/KeyboardWnd.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenWnd.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

CKeyboardWnd* OpenKeyboard() {
  for (CSchablonenWnd* pFrame : GetMonitorRTMap().AllFrames())
    if (auto* pKeyboard = dynamic_cast<CKeyboardWnd*>(pFrame->GetView())) return pKeyboard;
  return nullptr;
}

CBildView* StartScreen() {
  for (CSchablonenWnd* pFrame : GetMonitorRTMap().AllFrames())
    if (pFrame->GetView() != nullptr && pFrame->GetView()->GetDoc()->GetBildName() == u"Start") return pFrame->GetView();
  return nullptr;
}

UINT Key(UINT nScan) { return ID_KEYBOARD_KEY_FIRST - 1 + nScan; }

}  // namespace

TEST(KeyboardRun, TheSetValueButtonOpensTheKeyboardScreenWhoseKeysAndOkWriteSimSetpoint) {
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

  // The start screen's open function shows the keyboard screen with its filter on SimSetpoint.
  ASSERT_TRUE(app_test::PumpUntil([] { return OpenKeyboard() != nullptr && StartScreen() != nullptr; }));
  EXPECT_EQ(OpenKeyboard()->GetKeyboardFilter().m_Variable.GetVariable(), pSetpoint);
  EXPECT_FALSE(OpenKeyboard()->IsDialogKeyboard());
  OpenKeyboard()->SendMessage(WM_COMMAND, ID_KEYBOARD_CANCEL, 0);
  ASSERT_TRUE(app_test::PumpUntil([] { return OpenKeyboard() == nullptr; }));

  // The set value button asks through the keyboard screen.
  CBildView* pStart = StartScreen();
  ASSERT_NE(pStart, nullptr);
  POINT at = DEMO_SETPOINT_BUTTON_RECT.CenterPoint();
  pStart->ZoomPoint(at);
  pStart->ClientToScreen(&at);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(app_test::PumpUntil([] { return OpenKeyboard() != nullptr; }));
  CKeyboardWnd* pKeyboard = OpenKeyboard();
  EXPECT_EQ(pKeyboard->GetKeyboardFilter().m_Variable.GetVariable(), pSetpoint);

  // The screen's entry box, its window element 10001, is the entry field.
  CWnd* pBox = pKeyboard->GetDlgItem(KEYBOARD_ENTRY_ID);
  ASSERT_NE(pBox, nullptr);
  const HWND hEntry = pBox->GetSafeHwnd();
  ASSERT_NE(pKeyboard->GetEntryField(), nullptr);
  ASSERT_EQ(pKeyboard->GetEntryField()->GetSafeHwnd(), hEntry);
  EXPECT_TRUE(pBox->IsWindowVisible());
  EXPECT_NE(pBox->GetStyle() & KEYBOARD_ENTRY_OPTION, 0u);
  pKeyboard->PressKey(Key(0x06));
  pKeyboard->PressKey(Key(0x08));
  ASSERT_TRUE(app_test::PumpUntil([&] {
    CString text;
    CWnd::FromHandle(hEntry)->GetWindowText(text);
    return text == u"57";
  }));
  pKeyboard->SendMessage(WM_COMMAND, ID_KEYBOARD_OK, 0);
  EXPECT_TRUE(app_test::PumpUntil([&] { return OpenKeyboard() == nullptr && app_test::HasReadValue(*pSetpoint, 57); }));

  app_test::CloseApp(app);
}
