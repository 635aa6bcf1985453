// The runtime's property sheets and pages: the dialog keyboard screen asked for and released,
// the OK and Cancel buttons the sheet adds, the runtime busy while it runs, OK held back while
// a page's input is pending, and the edited object of the dynamic sheet.
#include "vynor/MainFrame/vynOrSheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Projekt/tests/ProjektTesting.h"
#include "DialogTesting.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/MainFrame/EditKbd.h"

namespace {

using mainframe_test::Script;

// The main window: notes the keyboard messages it gets, with the screen's name.
struct MainWindow : CWnd {
  // Kept in order of arrival, so the tests can check that open comes before close.
  std::vector<std::string> notes;
  // lParam points to the screen's name. It is converted to a string of its own at once, so the
  // notes do not depend on how long the sender keeps its text. The message still goes on to the
  // base window.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VYN_OPEN_KEYBOARD || message == WM_VYN_CLOSE_KEYBOARD)
      notes.push_back((message == WM_VYN_OPEN_KEYBOARD ? "open " : "close ") +
                      vyn::Utf16ToUtf8(reinterpret_cast<const char16_t*>(lParam)));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Gives the tests a project and a real main window, which the application object names as its own
// so that the sheets' keyboard messages arrive there.
class VynOrSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_main.CreateEx(0, nullptr, u"main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
    m_app.m_pMainWnd = &m_main;
  }
  void TearDown() override {
    // The pointer is cleared before the window goes, so that the application never names a
    // destroyed window.
    m_app.m_pMainWnd = nullptr;
    m_main.DestroyWindow();
  }
  // Takes the rectangle by value and returns it converted. Dialog units depend on the dialog's
  // font, so the sheet itself has to be passed, not some other window.
  CRect InPixels(CWnd& wnd, RECT rect) {
    ::MapDialogRect(wnd.m_hWnd, &rect);
    return rect;
  }
  // Gives the control's rectangle relative to the sheet's client area, so positions do not depend
  // on where the sheet stands on the screen.
  CRect ClientRectOf(CWnd& sheet, int nId) {
    CRect rect;
    sheet.GetDlgItem(nId)->GetWindowRect(&rect);
    sheet.ScreenToClient(&rect);
    return rect;
  }

  projekt_test::Display m_display;
  projekt_test::ProjektRoot m_root;
  // Declared after m_root and therefore destroyed before it.
  projekt_test::ProjektRoot::Projekt m_plant = m_root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CWinApp m_app{u"vynorsheet"};
  MainWindow m_main;
};

TEST_F(VynOrSheetTest, TheSheetAddsOkAndCancelKeepsTheRuntimeBusyAndOpensTheDialogKeyboard) {
  CvynOrPage page(IDD_SELECT_LIST, m_plant.get(), u"Pumps");
  EXPECT_EQ(page.GetCaption(), CString(u"Pumps"));
  // The same page on the translating sheet alone, for the width the buttons add.
  CvynOrPage plainPage(IDD_SELECT_LIST, m_plant.get(), u"Pumps");
  // Created without a modal loop, just to be measured and destroyed again. It has a page object of
  // its own because the other one goes into the sheet under test.
  QV_CTranslatePropertySheet plain(m_plant.get(), u"Settings");
  plain.AddPage(&plainPage);
  ASSERT_TRUE(plain.Create());
  CRect plainWindow;
  plain.GetWindowRect(&plainWindow);
  plain.DestroyWindow();
  int nResult = 0;
  {
    CvynOrSheet sheet(m_plant.get(), u"Settings", nullptr, 0, 1, 42);
    // The constructor has already sent the message, before the sheet has a window or runs.
    EXPECT_EQ(m_main.notes, std::vector<std::string>{"open DIALOGKBD"});
    EXPECT_EQ(sheet.GetMode(), 1);
    EXPECT_EQ(sheet.GetValue(), 42u);
    sheet.AddPage(&page);
    CString ok, cancel, tab;
    CRect okRect, cancelRect, buttonSize, column, window;
    BOOL bBusy = FALSE;
    // The step gathers its values while DoModal is running, because the controls are gone once it
    // returns; the checks follow afterwards. Its last action, the OK command, ends the loop.
    Script script({[&] {
      bBusy = QV_CGlobalLockCounter::IsLocked();
      sheet.GetDlgItemText(IDOK, ok);
      sheet.GetDlgItemText(IDCANCEL, cancel);
      okRect = ClientRectOf(sheet, IDOK);
      cancelRect = ClientRectOf(sheet, IDCANCEL);
      buttonSize = InPixels(sheet, {0, 0, 50, 20});
      column = InPixels(sheet, {0, 0, 55, 20});
      sheet.GetWindowRect(&window);
      sheet.SendMessage(WM_COMMAND, IDOK, 0);
    }});
    nResult = static_cast<int>(sheet.DoModal());
    EXPECT_TRUE(bBusy);
    // The busy state lasts only as long as DoModal, not as long as the sheet object.
    EXPECT_FALSE(QV_CGlobalLockCounter::IsLocked());
    EXPECT_EQ(ok, CString(u"&OK"));
    EXPECT_EQ(cancel, CString(u"&Cancel"));
    EXPECT_EQ(okRect.Size(), buttonSize.Size());
    EXPECT_EQ(cancelRect.Size(), buttonSize.Size());
    EXPECT_EQ(cancelRect.left, okRect.left);
    // Cancel stands one and a third button heights below OK. With buttons 40 pixels high that is
    // 160 / 3 = 53, which leaves a gap of 13.
    EXPECT_EQ(cancelRect.top, okRect.top + buttonSize.Height() * 4 / 3);
    // The sheet grows by the 55 units of the column, not by the 50 of the buttons; its height
    // stays the same.
    EXPECT_EQ(window.Width(), plainWindow.Width() + column.Width());
    EXPECT_EQ(window.Height(), plainWindow.Height());
  }
  EXPECT_EQ(nResult, IDOK);
  // The sheet's scope has ended here. It is the destructor that sends the close message, not the
  // end of DoModal.
  EXPECT_EQ(m_main.notes, (std::vector<std::string>{"open DIALOGKBD", "close DIALOGKBD"}));
}

// The dialogs' filter lets every system command through: a close command ends the sheet as its
// Cancel does.
TEST_F(VynOrSheetTest, AClosingSystemCommandReachesTheSheetsDefaultHandling) {
  CvynOrPage page(IDD_SELECT_LIST, m_plant.get(), u"Pumps");
  CvynOrSheet sheet(m_plant.get(), u"Settings");
  sheet.AddPage(&page);
  // The close command must get through to the default handling, or DoModal would not return.
  Script script({[&] { sheet.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }});
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(VynOrSheetTest, ASheetWithoutProjectSendsNoKeyboardMessages) {
  { CvynOrSheet sheet(nullptr, u"Settings"); }
  // Constructor and destructor have both run inside the braces above, so neither of them sent
  // anything.
  EXPECT_TRUE(m_main.notes.empty());
}

TEST_F(VynOrSheetTest, WhileAPageHasPendingInputTheFirstOkFocusesTheOkButtonAndAppliesNothing) {
  // Counts the calls of OnOK, which the base class makes from its OnApply. A count of 0 thus means
  // that the page refused before anything was applied.
  struct Page : CvynOrPage {
    Page(CProjekt* pProjekt) : CvynOrPage(IDD_SELECT_LIST, pProjekt, u"Pumps") {}
    void OnOK() override { ++nApplied; }
    int nApplied = 0;
  } page(m_plant.get());
  CvynOrSheet sheet(m_plant.get(), u"Settings");
  sheet.AddPage(&page);
  BOOL bOpenAfterFirstOk = FALSE;
  HWND hFocus = nullptr, hOk = nullptr;
  // Starts at -1 so that a step that never ran cannot pass for the expected 0.
  int nAppliedFirst = -1;
  Script script({[&] {
                   // A wParam other than 0 marks the input as pending, and 0 clears the mark. The
                   // handler answers 1 either way.
                   EXPECT_EQ(page.SendMessage(WM_PAGE_EDIT_NOTIFY, 1, 0), 1);
                   EXPECT_TRUE(page.HasPendingInput());
                   sheet.SendMessage(WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                   // Looks at the state the first OK left behind: the sheet must still be open,
                   // with the focus on its OK button.
                   bOpenAfterFirstOk = ::IsWindow(sheet.m_hWnd) && ::IsWindowVisible(sheet.m_hWnd);
                   hFocus = ::GetFocus();
                   hOk = ::GetDlgItem(sheet.m_hWnd, IDOK);
                   nAppliedFirst = page.nApplied;
                   // With the mark cleared, the second OK goes through, closes the sheet and
                   // applies the page once.
                   page.SendMessage(WM_PAGE_EDIT_NOTIFY, 0, 0);
                   sheet.SendMessage(WM_COMMAND, IDOK, 0);
                 }});
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_TRUE(bOpenAfterFirstOk);
  EXPECT_EQ(hFocus, hOk);
  EXPECT_EQ(nAppliedFirst, 0);
  EXPECT_EQ(page.nApplied, 1);
}

TEST_F(VynOrSheetTest, TheDynamicSheetKeepsItsObjectUntilATitleReplacesIt) {
  // Any CObject will do here, since the sheet just keeps the pointer. An array is not an element,
  // so the constructor for plain objects is chosen.
  CPtrArray object;
  CDynSheet sheet(m_plant.get(), &object, u"Variable");
  EXPECT_EQ(sheet.GetObject(), &object);
  EXPECT_EQ(sheet.GetMode(), 0);
  // With FALSE as its second argument SetObject does nothing, so the old object must still be
  // there.
  sheet.SetObject(nullptr, FALSE);
  EXPECT_EQ(sheet.GetObject(), &object);
  // Without an element there is no link to write to, which counts as unchanged.
  EXPECT_FALSE(sheet.ExchangeElement(nullptr, FALSE));
  sheet.SetTitle(u"Pump 1");
  EXPECT_EQ(sheet.GetObject(), nullptr);
  sheet.SetObject(&object, TRUE);
  EXPECT_EQ(sheet.GetObject(), &object);
}

// An element whose main variable is Tank01_Level.
class DynSheetElementTest : public dynele_test::LinkTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, because the variables and the link below are built on what it
    // sets up.
    LinkTest::SetUp();
    pLevel = &Variable(1, u"Tank01_Level", u"TK-01");
    pPump = &Variable(2, u"Pump01_Speed", u"PU-01");
    element.SetDocument(&doc);
    // This becomes link 0, the one the sheet reads and writes.
    element.GetLinks().Add(new CDynEleVar(plant.get(), pLevel));
  }
  void TearDown() override {
    // The links refer to the project and its variables, so they are released before the base
    // fixture takes those down.
    element.GetLinks().Freigeben();
    LinkTest::TearDown();
  }
  CBildDoc doc{plant.get(), nullptr, nullptr};
  CEleDyn element;
  CVariableRT* pLevel = nullptr;
  CVariableRT* pPump = nullptr;
};

TEST_F(DynSheetElementTest, TheSheetEditsTheElementsMainVariableAndStoresItBack) {
  CDynSheet sheet(plant.get(), &element, u"Element");
  // Given an element, the sheet holds the variable of link 0 and not the element itself.
  EXPECT_EQ(sheet.GetObject(), pLevel);
  EXPECT_FALSE(sheet.ExchangeElement(&element, FALSE));  // the same variable: unchanged
  sheet.SetObject(pPump, TRUE);
  EXPECT_TRUE(sheet.ExchangeElement(&element, FALSE));
  EXPECT_EQ(element.GetDynEleVar(0)->GetVariable(), pPump);
  sheet.SetObject(nullptr, TRUE);
  EXPECT_TRUE(sheet.ExchangeElement(&element, FALSE));
  // Storing no object empties the link but leaves it in the element, so GetDynEleVar(0) can still
  // be called.
  EXPECT_TRUE(element.GetDynEleVar(0)->IsEmpty());
}

}  // namespace
