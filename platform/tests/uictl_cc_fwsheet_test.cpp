/*
 * Runs property sheets through the class wrappers, modeless and modal, and checks which
 * notifications reach which page. CountingPage counts its virtual calls, and the tests compare the
 * counters after acting on the sheet. Pages are made when first shown, so the counters of a page
 * that was not shown stay 0. A modal run blocks, so it needs a page that presses OK by itself. The
 * last test draws a sheet and saves the frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/afx_propsheet.h"
#include "uictl_cc_sheet_test_util.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Parent;
using uictl_cc_test::TemplateBytes;

const TemplateBytes kFirst(u"First", 150, 80,
                           {{0x0082, 100, u"Value:", 5, 5, 40, 10, 0},
                            {0x0081, 101, u"", 50, 5, 90, 12, WS_TABSTOP | WS_BORDER}});
const TemplateBytes kSecond(u"Second", 150, 100, {{0x0080, 200, u"Option", 5, 5, 80, 12, WS_TABSTOP}});

// A page that counts its notifications; its template is in memory.
class CountingPage : public CPropertyPage {
 public:
  // The page keeps a pointer to the template data, so the template must outlive it; the ones here
  // are namespace constants.
  explicit CountingPage(const TemplateBytes& t) {
    m_psp.dwFlags |= PSP_DLGINDIRECT;
    m_psp.pResource = t.Get();
  }
  BOOL OnInitDialog() override {
    ++inits;
    const BOOL result = CPropertyPage::OnInitDialog();
    // Posted, not sent, so that the press is handled after the page has finished initialising and
    // the sheet's message loop runs.
    if (pressOnInit) GetParent()->PostMessage(PSM_PRESSBUTTON, PSBTN_OK, 0);
    return result;
  }
  BOOL OnSetActive() override {
    ++setActive;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    ++killActive;
    return CPropertyPage::OnKillActive();
  }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
  void OnReset() override { ++reset; }
  BOOL OnQueryCancel() override {
    ++queriedCancel;
    // FALSE refuses the cancel and keeps the sheet open.
    return allowCancel;
  }

  // The counts add up over several runs of the same page and are not cleared in between.
  int inits = 0, setActive = 0, killActive = 0, applied = 0, reset = 0, queriedCancel = 0;
  BOOL allowCancel = TRUE;
  bool pressOnInit = false;
};

TEST(UiCtlCcFwSheet, AModelessSheetHoldsItsPagesAndSwitchesBetweenThem) {
  Parent parent({0, 0, 640, 480});
  // Declared before the sheet, the pages are destroyed after it, as it refers to them by pointer.
  CountingPage first(kFirst), second(kSecond);
  CPropertySheet sheet(u"Options", CWnd::FromHandle(parent.hwnd));
  EXPECT_EQ(sheet.GetTabControl(), nullptr);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  EXPECT_EQ(sheet.GetPageCount(), 2);
  EXPECT_TRUE(sheet.SetActivePage(1));  // before the window: the page shown first
  ASSERT_TRUE(sheet.Create());
  uiwin_test::Drain();
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
  EXPECT_EQ(sheet.GetActivePage(), &second);
  EXPECT_EQ(first.m_hWnd, nullptr);
  ASSERT_NE(second.m_hWnd, nullptr);
  EXPECT_EQ(second.inits, 1);
  EXPECT_EQ(second.setActive, 1);
  EXPECT_EQ(CWnd::FromHandlePermanent(second.m_hWnd), &second);
  EXPECT_EQ(CWnd::FromHandlePermanent(sheet.m_hWnd), &sheet);
  ASSERT_NE(sheet.GetTabControl(), nullptr);
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
  EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);

  EXPECT_TRUE(sheet.SetActivePage(&first));
  EXPECT_EQ(second.killActive, 1);
  EXPECT_EQ(first.inits, 1);
  EXPECT_EQ(sheet.GetActivePage(), &first);
  EXPECT_EQ(sheet.GetPageIndex(&second), 1);

  sheet.SetTitle(u"Renamed");
  CString title;
  sheet.GetWindowText(title);
  EXPECT_EQ(title, CString(u"Renamed"));

  // A page added to the open sheet gets a tab.
  CountingPage third(kSecond);
  sheet.AddPage(&third);
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
  // Declared after the sheet, this page would be destroyed first, so it is taken out while it
  // still exists.
  sheet.RemovePage(&third);
  EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
  EXPECT_EQ(sheet.GetPageCount(), 2);

  // Apply reaches every page made so far; Cancel asks the shown page and resets them all.
  second.SetModified();
  // Both pages have windows by now, so the hidden second one is applied too.
  sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW, 0);
  EXPECT_EQ(first.applied, 1);
  EXPECT_EQ(second.applied, 1);
  first.allowCancel = FALSE;
  sheet.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(first.queriedCancel, 1);
  EXPECT_EQ(first.reset, 0);
  first.allowCancel = TRUE;
  sheet.PressButton(PSBTN_CANCEL);
  uiwin_test::Drain();
  EXPECT_EQ(first.reset, 1);
  EXPECT_EQ(second.reset, 1);
  sheet.DestroyWindow();
  EXPECT_EQ(first.m_hWnd, nullptr);
  EXPECT_EQ(sheet.GetTabControl(), nullptr);
}

TEST(UiCtlCcFwSheet, DoModalAppliesOnOkAndReturnsIdOk) {
  Parent parent({0, 0, 640, 480});
  CountingPage first(kFirst), second(kSecond);
  first.pressOnInit = true;
  CPropertySheet sheet(u"Modal", CWnd::FromHandle(parent.hwnd));
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(first.killActive, 1);
  EXPECT_EQ(first.applied, 1);
  EXPECT_EQ(second.applied, 0);  // never made
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_TRUE(IsWindowEnabled(parent.hwnd));
  // A second run makes the pages anew.
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // The count goes from 1 to 2 because the first run's page window is gone and the counter is
  // kept.
  EXPECT_EQ(first.inits, 2);
}

// A sheet whose own OK command ends it with a value of its choice.
class SavingSheet : public CPropertySheet {
 public:
  using CPropertySheet::CPropertySheet;
  void OnSave() {
    saved = true;
    // IDOK + 40 is 41, a value the stock OK does not give, so the test can tell which handler ran.
    EndDialog(IDOK + 40);
  }
  bool saved = false;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SavingSheet, CPropertySheet)
  ON_COMMAND(IDOK, OnSave)
END_MESSAGE_MAP()

TEST(UiCtlCcFwSheet, TheSheetsMessageMapComesBeforeItsOwnButtons) {
  CountingPage first(kFirst);
  first.pressOnInit = true;
  SavingSheet sheet(u"Recipes");
  sheet.AddPage(&first);
  EXPECT_EQ(sheet.DoModal(), IDOK + 40);
  EXPECT_TRUE(sheet.saved);
  EXPECT_EQ(first.applied, 0);
}

TEST(UiCtlCcFwSheet, Screenshot) {
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 480, 360));
  CountingPage first(kFirst), second(kSecond);
  CPropertySheet sheet(u"Property sheet");
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  ASSERT_TRUE(sheet.Create());
  // The first page has its window as soon as Create returns, so its item 101 can be filled before
  // the frame is drawn.
  first.SetDlgItemText(101, u"42");
  uiwin_test::Drain();
  const std::string path = uictl_cc_test::ScreenshotPath("cctl_propsheet.png");
  ASSERT_TRUE(vyn::SaveFramePng(path.c_str()));
  // The size is a coarse check that a picture was written; the pixels are not compared.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  // The window goes while the display is still open, since the sheet object itself outlives
  // CloseDisplay.
  sheet.DestroyWindow();
  vyn::CloseDisplay();
}

}  // namespace
