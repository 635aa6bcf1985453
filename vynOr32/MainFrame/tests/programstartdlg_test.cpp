// The program-start dialog: the configuration-side controls hidden at run time, and browsing
// for the program and for parameters that start the file dialog in their folder.
#include "vynor/MainFrame/ProgramStartDlg.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"
#include "platform/ui.h"
#include "vynor/MainFrame/ControlTexts.h"

namespace {

using mainframe_test::Script;

class ProgramStartDlgTest : public ::testing::Test {
 protected:
  // Creates the files that the tests choose. The "old" files named in the dialogs are not created,
  // since only their folders matter.
  void SetUp() override {
    m_root.write("Tools/run.exe", "x");
    m_root.write("Tools/notes.txt", "x");
    m_root.write("Data/Plant/recipe.csv", "x");
  }

  // The file dialog's folder, and a file chosen in it.
  std::function<void()> Choose(CString& folder, const char16_t* pszName) {
    // The step keeps a reference to folder, so the caller's variable must outlive the script. OK
    // is posted, not sent, which lets the step finish before the file dialog closes.
    return [&folder, pszName] {
      // When this step runs, the file dialog is the active window.
      HWND hFile = ::GetActiveWindow();
      char16_t text[MAX_PATH] = {};
      ::GetDlgItemText(hFile, vyn::kFileFolderId, text, MAX_PATH);
      folder = text;
      ::SetDlgItemText(hFile, vyn::kFileNameId, pszName);
      ::PostMessage(hFile, WM_COMMAND, IDOK, 0);
    };
  }

  projekt_test::Display m_display;
  projekt_test::ProjektRoot m_root;
};

TEST_F(ProgramStartDlgTest, BrowsingForParametersStartsInTheirFolderAndTakesTheChosenFile) {
  CProgramStartDlg dlg(nullptr, nullptr);
  // A path with a leading backslash and no drive; it corresponds to Data/Plant in the folder tree
  // made by SetUp.
  dlg.m_strParameter = u"\\Data\\Plant\\old.csv";
  CString folder, parameters;
  // Both start as TRUE, so the checks after the dialog can pass only if the step really ran and
  // found the controls hidden.
  BOOL bHelpShown = TRUE, bCheckShown = TRUE;
  Script script({[&] {
                   // Visibility can be asked only while the dialog's window exists, so it is noted
                   // here and checked after DoModal.
                   bHelpShown = ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDHELP));
                   bCheckShown = ::IsWindowVisible(::GetDlgItem(dlg.m_hWnd, IDC_PROGRAM_SHOW_AT_RUNTIME));
                   // Returns once the file dialog is closed by the next step.
                   dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRAM_PARAMETERS_BROWSE, BN_CLICKED), 0);
                   // Read before OK, this shows that browsing filled the field; m_strParameter
                   // afterwards shows that OK carried it over.
                   dlg.GetDlgItemText(IDC_PROGRAM_PARAMETERS, parameters);
                   dlg.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 Choose(folder, u"recipe.csv")});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(bHelpShown);
  EXPECT_FALSE(bCheckShown);
  EXPECT_EQ(folder, CString(u"\\Data\\Plant"));
  EXPECT_EQ(parameters, CString(u"\\Data\\Plant\\recipe.csv"));
  EXPECT_EQ(dlg.m_strParameter, CString(u"\\Data\\Plant\\recipe.csv"));
}

TEST_F(ProgramStartDlgTest, TheProgramIsBrowsedForAmongProgramFilesAndACancelKeepsTheFields) {
  CProgramStartDlg dlg(nullptr, nullptr);
  dlg.m_strProgramm = u"\\Tools\\old.exe";
  dlg.m_strParameter = u"plain";
  CString folder, programm, parameters;
  Script script({[&] {
                   // The first browse is answered by the second step, which picks run.exe, and the
                   // browse for parameters by the third, which cancels.
                   dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRAM_NAME_BROWSE, BN_CLICKED), 0);
                   dlg.GetDlgItemText(IDC_PROGRAM_NAME, programm);
                   dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PROGRAM_PARAMETERS_BROWSE, BN_CLICKED), 0);
                   dlg.GetDlgItemText(IDC_PROGRAM_PARAMETERS, parameters);
                   dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
                 },
                 Choose(folder, u"run.exe"),
                 [] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(folder, CString(u"\\Tools"));
  // The field had taken the chosen program before the dialog itself was cancelled.
  EXPECT_EQ(programm, CString(u"\\Tools\\run.exe"));
  EXPECT_EQ(parameters, CString(u"plain"));
  // Without a backslash there is no folder, so the result is empty; otherwise the text is cut
  // ahead of the last backslash.
  EXPECT_EQ(CProgramStartDlg::ParameterFolder(u"plain"), CString());
  EXPECT_EQ(CProgramStartDlg::ParameterFolder(u"\\Data\\x.csv"), CString(u"\\Data"));
}

}  // namespace
