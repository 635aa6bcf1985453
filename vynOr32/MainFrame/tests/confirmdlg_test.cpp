// The confirmations: "Yes all" and "No all" answer every further object without asking, a
// single object cannot be answered for all, and the last answer's button has the focus.
#include "vynor/MainFrame/ConfirmDlg.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/Screens/ScreensTexts.h"

namespace {

using mainframe_test::Script;

class ConfirmDlgTest : public ::testing::Test {
 protected:
  projekt_test::Display display;
};

TEST_F(ConfirmDlgTest, YesAllAnswersEveryFurtherObjectWithoutShowingTheDialog) {
  // FALSE stands for several objects, which keeps the two buttons for all available.
  CDelConfirmDlg dlg(FALSE, IDS_FONT_STANDARD, nullptr);
  dlg.SetObjektName(u"Pump 1");
  CString shown, type;
  HWND hFocus = nullptr, hNo = nullptr;
  // The step runs inside DoModal, which returns only when the command at its end closes the
  // dialog. Texts and handles are kept in locals because the window no longer exists afterwards.
  Script script({[&] {
    dlg.GetDlgItemText(IDC_CONFIRM_OBJECT_NAME, shown);
    dlg.GetDlgItemText(IDC_CONFIRM_OBJECT_TYPE, type);
    hFocus = ::GetFocus();
    hNo = ::GetDlgItem(dlg.m_hWnd, IDNO);
    dlg.SendMessage(WM_COMMAND, IDC_CONFIRM_YES_ALL, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDYES);
  EXPECT_EQ(shown, CString(u"Pump 1"));
  EXPECT_EQ(type, CString(u"Standard font"));
  // With no earlier answer the focus is on No.
  EXPECT_EQ(hFocus, hNo);
  // DoModal returns the plain IDYES, while the last answer keeps the id of the button and so
  // remembers that it holds for all.
  EXPECT_EQ(dlg.GetLastAnswer(), IDC_CONFIRM_YES_ALL);
  // Were the dialog shown again, the guard would close it with IDABORT.
  Script guard({[&] {
    // Without a shown dialog there is no window to end.
    if (dlg.m_hWnd != nullptr) dlg.EndDialog(IDABORT);
  }});
  EXPECT_EQ(dlg.DoModal(), IDYES);
  EXPECT_EQ(dlg.DoModal(), IDYES);
}

TEST_F(ConfirmDlgTest, EachButtonAnswersWithItsIdAndASingleObjectHasNoAnswersForAll) {
  // No for all comes back as IDNO, just as Yes for all comes back as IDYES. For a single object
  // both are disabled.
  const struct {
    BOOL bEinzeln;
    int nButton, nResult;
    BOOL bForAllEnabled;
  } cases[] = {{FALSE, IDYES, IDYES, TRUE}, {FALSE, IDNO, IDNO, TRUE}, {FALSE, IDC_CONFIRM_NO_ALL, IDNO, TRUE},
               {TRUE, IDYES, IDYES, FALSE}};
  for (const auto& c : cases) {
    // Each case needs a new dialog, because an answer for all would be carried into the next one.
    CDelConfirmDlg dlg(c.bEinzeln, IDS_FONT_STANDARD, nullptr);
    BOOL bYesAll = FALSE, bNoAll = FALSE;
    Script script({[&] {
      bYesAll = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_CONFIRM_YES_ALL));
      bNoAll = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_CONFIRM_NO_ALL));
      dlg.SendMessage(WM_COMMAND, static_cast<WPARAM>(c.nButton), 0);
    }});
    EXPECT_EQ(dlg.DoModal(), c.nResult) << c.nButton;
    EXPECT_EQ(bYesAll, c.bForAllEnabled);
    EXPECT_EQ(bNoAll, c.bForAllEnabled);
  }
}

TEST_F(ConfirmDlgTest, TheTextConfirmationShowsItsTextAndFocusesTheLastAnswer) {
  CTextConfirmDlg dlg(u"Overwrite the file?", nullptr);
  CString shown;
  HWND hFocus = nullptr;
  Script first({[&] {
    dlg.GetDlgItemText(IDC_CONFIRM_OBJECT_NAME, shown);
    dlg.SendMessage(WM_COMMAND, IDYES, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDYES);
  EXPECT_EQ(shown, CString(u"Overwrite the file?"));
  // The same dialog object is shown again with another text, so it still knows the answer IDYES.
  dlg.SetText(u"And this one?");
  Script second({[&] {
    hFocus = ::GetFocus();
    EXPECT_EQ(hFocus, ::GetDlgItem(dlg.m_hWnd, IDYES));
    dlg.SendMessage(WM_COMMAND, IDNO, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDNO);
  // Fails if the second step never ran or if nothing had the focus, where two null handles would
  // otherwise compare as equal.
  EXPECT_NE(hFocus, nullptr);
}

}  // namespace
