// The monitor assignment dialog on the headless display: what it proposes for the caller's
// numbers, what it confirms, and the refusal without a virtual screen.
#include "vynor/Screens/MonitorZuordnenDlg.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "MsgBoxTesting.h"
#include "vynor/Screens/ScreensTexts.h"

namespace {

// Each test places the caller's numbers in dlg.m_vs, runs the dialog against a configuration of
// two monitors and three virtual screens, and then reads the confirmed numbers back from dlg.m_vs.
// The dialog holds only a pointer to config, so both have to live together.
class MonitorZuordnenDlgTest : public ::testing::Test {
 protected:
  MonitorZuordnenDlgTest() {
    config.SetMonitorCount(2);
    config.SetVirtualScreenCount(3);
    config.m_aVirtualScreens[0].nMonitor = 257;
    dlg.m_pConfig = &config;
  }
  // Runs the dialog; the steps run inside it, the last confirms or cancels.
  INT_PTR Run(std::vector<std::function<void()>> steps) {
    // DoModal blocks until the dialog has ended, so the script has to exist before the call and
    // stay alive during it.
    sollwert_test::Script script(std::move(steps));
    return dlg.DoModal();
  }
  // Both readers need the dialog's window, so steps call them while it is open and keep the
  // results in locals for later checks.
  BOOL Checked(int nId) { return dlg.IsDlgButtonChecked(nId) == BST_CHECKED; }
  int Selected(int nId) { return static_cast<int>(::SendDlgItemMessage(dlg.m_hWnd, nId, CB_GETCURSEL, 0, 0)); }
  void Ok() { dlg.SendMessage(WM_COMMAND, IDOK, 0); }

  // Declared before dlg, so the display is set up first and taken down last.
  projekt_test::Display display;
  CMonitorAdmin config;
  CMonitorZuordnenDlg dlg{nullptr};
};

}  // namespace

TEST_F(MonitorZuordnenDlgTest, NoVirtualScreenYetProposesTheFirstWithItsMonitor) {
  dlg.m_vs.nIndex = -1;
  // Each local starts with a value the test would reject, so a step that never ran cannot pass
  // unnoticed.
  BOOL bWith = FALSE, bScreensEnabled = TRUE;
  int nMonitor = -1;
  EXPECT_EQ(Run({[&] {
                   bWith = Checked(IDC_MZ_WITH_MONITOR);
                   nMonitor = Selected(IDC_MZ_MONITOR);
                   bScreensEnabled = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_MZ_VIRTUAL_SCREEN));
                   Ok();
                 }}),
            IDOK);
  EXPECT_TRUE(bWith);
  // This is a list position, not a monitor number: 257 is the second entry.
  EXPECT_EQ(nMonitor, 1);
  EXPECT_FALSE(bScreensEnabled) << "the virtual screen is not editable unless the caller says so";
  EXPECT_EQ(dlg.m_vs.nIndex, 0);
  EXPECT_EQ(dlg.m_vs.nMonitor, 257);
}

TEST_F(MonitorZuordnenDlgTest, AMonitorThatIsGoneProposes256AndNoSelectionConfirms256) {
  dlg.m_vs.nIndex = 2;
  // Only two monitors are configured, so 260 matches no entry and the list shows no selection.
  dlg.m_vs.nMonitor = 260;
  BOOL bWith = FALSE;
  EXPECT_EQ(Run({[&] {
                   bWith = Checked(IDC_MZ_WITH_MONITOR);
                   EXPECT_EQ(Selected(IDC_MZ_MONITOR), CB_ERR);
                   Ok();
                 }}),
            IDOK);
  EXPECT_TRUE(bWith);
  EXPECT_EQ(dlg.m_vs.nMonitor, 256);
  EXPECT_EQ(CString(dlg.m_vs.szName), CString(u"V_02"));
}

TEST_F(MonitorZuordnenDlgTest, NoMonitorConfirmsMinusOneAndAnIndexBeyondTheScreensIsRefusedUntilOneIsChosen) {
  // With three virtual screens the valid indexes are 0 to 2.
  dlg.m_vs.nIndex = 7;
  dlg.m_vs.nMonitor = 256;
  dlg.m_bVirtualScreenEditable = TRUE;
  bool bRefused = false;
  EXPECT_EQ(Run({[&] {
                   // The refusal's box is answered from another thread while OK waits for it.
                   msgbox_test::Operator refusal(u"Please choose a value!", nullptr, msgbox_test::ClickButton(IDOK));
                   Ok();
                   // A refusal means both that the box appeared and that the dialog stayed open
                   // afterwards.
                   bRefused = refusal.found() && ::IsWindow(dlg.m_hWnd);
                 },
                 [&] {
                   HWND hScreens = ::GetDlgItem(dlg.m_hWnd, IDC_MZ_VIRTUAL_SCREEN);
                   ::SendMessage(hScreens, CB_SETCURSEL, 1, 0);
                   // CB_SETCURSEL sends no notification to the parent, so the selection change is
                   // reported by hand.
                   dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MZ_VIRTUAL_SCREEN, CBN_SELCHANGE),
                                   reinterpret_cast<LPARAM>(hScreens));
                   ::SendDlgItemMessage(dlg.m_hWnd, IDC_MZ_WITH_MONITOR, BM_SETCHECK, BST_UNCHECKED, 0);
                   ::SendDlgItemMessage(dlg.m_hWnd, IDC_MZ_NO_MONITOR, BM_SETCHECK, BST_CHECKED, 0);
                   // BM_SETCHECK neither clears the other button nor sends BN_CLICKED, hence the
                   // two explicit checks and this message.
                   dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MZ_NO_MONITOR, BN_CLICKED),
                                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, IDC_MZ_NO_MONITOR)));
                   EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_MZ_MONITOR)));
                   Ok();
                 }}),
            IDOK);
  EXPECT_TRUE(bRefused) << "the dialog asked for a virtual screen";
  EXPECT_EQ(dlg.m_vs.nIndex, 1);
  EXPECT_EQ(dlg.m_vs.nMonitor, -1);
}
