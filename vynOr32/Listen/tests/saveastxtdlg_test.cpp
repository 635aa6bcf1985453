// The notepad's save dialog and list file page on the headless display: the proposed name, the
// path that follows the typed name, the question before a file is replaced, names that would
// leave the folder, and the page's exchange with the notepad filter.
#include "vynor/Listen/SaveAsTxtDlg.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Sollwert/tests/DialogScript.h"
#include "MsgBoxTesting.h"
#include "QvTempFolder.h"
#include "platform/ui.h"
#include "vynor/Listen/FilterPageTexts.h"

using sollwert_test::Script;

namespace {

class SaveAsTxtDlgTest : public ::testing::Test {
 protected:
  // Reads a control of the live dialog, so it can only be used while the window exists; the tests
  // therefore call it from script steps and compare after DoModal.
  static CString Text(CWnd& dialog, int nId) {
    CString text;
    dialog.GetDlgItemText(nId, text);
    return text;
  }
  // Setting the text notifies the dialog at once, so the path field can be read in the very next
  // statement.
  static void Type(CWnd& dialog, const char16_t* pszText) { dialog.SetDlgItemText(IDC_SAVE_TXT_BASE, pszText); }
  // SendMessage returns only after the dialog has handled the button, including any question box
  // it opened meanwhile.
  static void Press(CWnd& dialog, int nId) {
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog.m_hWnd, nId)));
  }
  QvTempFolder temp;
  // Dialogs and message boxes need a display to open on, so it exists for the whole test.
  projekt_test::Display display;
};

}  // namespace

TEST_F(SaveAsTxtDlgTest, TheProposedNameGivesTheBaseAndThePathFollowsTheTypedName) {
  struct Fall {
    const char16_t* pszProposed;
    const char16_t* pszBase;
    const char16_t* pszPath;
  } faelle[] = {{u"Report.QRF", u"Report", u"\\Lists\\Report.TXT"}, {u"a.b.c", u"a", u"\\Lists\\a.TXT"}};
  for (const Fall& fall : faelle) {
    CSaveAsTxtDlg dialog(nullptr);
    dialog.SetFolder(u"\\Lists\\");
    dialog.SetProposedName(fall.pszProposed);
    CString strBase, strPath, strTyped;
    // Steps run inside DoModal's message loop, so the script must exist before the call. Without
    // the closing step the dialog would stay open.
    Script script({[&] {
                     strBase = Text(dialog, IDC_SAVE_TXT_BASE);
                     strPath = Text(dialog, IDC_SAVE_TXT_PATH);
                     Type(dialog, u"Night");
                     strTyped = Text(dialog, IDC_SAVE_TXT_PATH);
                   },
                   [&] { Press(dialog, IDOK); }});
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(strBase, CString(fall.pszBase));
    EXPECT_EQ(strPath, CString(fall.pszPath));
    EXPECT_EQ(strTyped, CString(u"\\Lists\\Night.TXT"));
    // The path is kept in the dialog object and stays readable after its window has closed.
    EXPECT_EQ(dialog.GetFullPath(), CString(u"\\Lists\\Night.TXT"));
  }
  CSaveAsTxtDlg leer(nullptr);
  leer.SetProposedName(u"x.txt");
  // Without a folder the dialog does not open and DoModal returns 0, which is why no script is
  // needed to close it.
  EXPECT_EQ(leer.DoModal(), 0);
}

TEST_F(SaveAsTxtDlgTest, AnExistingFileIsReplacedOnlyOnYesAndANameLeavingTheFolderIsRefused) {
  temp.write("Lists/Old.TXT", "text");
  CSaveAsTxtDlg dialog(nullptr);
  dialog.SetFolder(u"\\Lists\\");
  dialog.SetProposedName(u"Old.QRF");
  bool bStayedAfterNo = false, bStayedAfterEscape = false;
  Script script({[&] {
                   // Created before the press, because the question keeps Press from returning
                   // until it is answered.
                   msgbox_test::Operator no(u"File 'Old' already exists! Do you want to replace the existing file?",
                                            nullptr, msgbox_test::ClickButton(IDNO));
                   Press(dialog, IDOK);
                   // Three things must hold after No: the question appeared, the window is still
                   // open, and the typed name is unchanged.
                   bStayedAfterNo = no.found() && ::IsWindow(dialog.m_hWnd) && Text(dialog, IDC_SAVE_TXT_BASE) == u"Old";
                 },
                 [&] {
                   // The two dots would lead out of the folder. OK must then leave the dialog
                   // open, and no path is accepted.
                   Type(dialog, u"..\\Secret");
                   Press(dialog, IDOK);
                   bStayedAfterEscape = ::IsWindow(dialog.m_hWnd) != 0;
                   // Restores the existing name, so that the third step meets the question again
                   // and can answer Yes.
                   Type(dialog, u"Old");
                 },
                 [&] {
                   msgbox_test::Operator yes(u"File 'Old' already exists! Do you want to replace the existing file?",
                                             nullptr, msgbox_test::ClickButton(IDYES));
                   Press(dialog, IDOK);
                   EXPECT_TRUE(yes.found());
                 }},
                /*bOneAtATime=*/true);  // the boxes are answered by operator threads, not by steps
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The steps only record flags for the dialog's state, since by now its window is gone.
  EXPECT_TRUE(bStayedAfterNo);
  EXPECT_TRUE(bStayedAfterEscape);
  EXPECT_EQ(dialog.GetFullPath(), CString(u"\\Lists\\Old.TXT"));
}

TEST_F(SaveAsTxtDlgTest, TheListFilePageExchangesTheNotepadFilter) {
  CListenFilter filter;
  filter.m_strFileName = u"Shift.txt";
  CListenFilterPage page(nullptr, &filter);
  CPropertySheet sheet(u"Notepad");
  // The sheet refers to the page, and the page to the filter, so they are declared in the reverse
  // order and outlive it.
  sheet.AddPage(&page);
  // Creating the sheet also creates its first page and fills the controls from the filter; before
  // this there are no controls to read.
  ASSERT_TRUE(sheet.Create());
  EXPECT_EQ(Text(page, IDC_LISTEN_FILTER_FILE), CString(u"Shift.txt"));
  EXPECT_FALSE(page.IsDlgButtonChecked(IDC_LISTEN_FILTER_READ_ONLY));
  page.SetDlgItemText(IDC_LISTEN_FILTER_FILE, u"Night.txt");
  page.CheckDlgButton(IDC_LISTEN_FILTER_READ_ONLY, BST_CHECKED);
  // UpdateData(TRUE) moves the controls into the page's members, and OnOK passes those on to the
  // filter. Without the first step OnOK would hand back the old values.
  ASSERT_TRUE(page.UpdateData(TRUE));
  page.OnOK();
  EXPECT_EQ(filter.m_strFileName, CString(u"Night.txt"));
  EXPECT_EQ(filter.m_byIsReadOnly, 1);
  // The sheet is modeless, so nothing closes it by itself; its window is destroyed while the page
  // still exists.
  sheet.DestroyWindow();
}
