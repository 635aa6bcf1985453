// The runtime's file dialogs: the dialog keyboard screen asked for at construction and when the
// dialog is set up, released when its window goes and at destruction; on a touch panel without
// that screen a key tool window beside the dialog; the runtime busy while a dialog runs.
#include "vynor/MainFrame/FileDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "DialogTesting.h"
#include "qvtools/QV_Thread.h"
#include "vynor/App/VynDlg.h"

namespace {

using mainframe_test::Drain;
using mainframe_test::Script;
using projekt_test::RTRoot;

// Keeps just the open and close requests, in the order of arrival, so that a test can compare the
// whole sequence. Messages of both kinds still go on to the base class.
struct MainWindow : CWnd {
  std::vector<UINT> notes;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VYN_OPEN_KEYBOARD || message == WM_VYN_CLOSE_KEYBOARD) notes.push_back(message);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class RecordingKeyTools : public CKeyToolWindows {
 public:
  CWnd* Create(CProjekt*, CWnd*, const CRect&, DWORD dwStyle, float fScale) override {
    styles.push_back(dwStyle);
    scales.push_back(fScale);
    auto pWnd = std::make_unique<CWnd>();
    if (!pWnd->CreateEx(WS_EX_NOACTIVATE, nullptr, u"keys", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr)) return nullptr;
    // The handle is kept because the caller owns the CWnd. After that object is deleted, IsWindow
    // can still be asked about the handle.
    made = pWnd->m_hWnd;
    return pWnd.release();
  }
  std::vector<DWORD> styles;
  std::vector<float> scales;
  HWND made = nullptr;
};

class FileDlgTest : public ::testing::Test {
 protected:
  FileDlgTest() {
    CKeyToolWindows::Set(&m_tools);
    m_main.CreateEx(0, nullptr, u"main", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    // The keyboard requests are expected at the application's main window, so the recording window
    // is entered as such.
    m_app.m_pMainWnd = &m_main;
  }
  ~FileDlgTest() override {
    // The application lets go of the window before the window is destroyed, and the tools are
    // unregistered before m_tools dies.
    m_app.m_pMainWnd = nullptr;
    m_main.DestroyWindow();
    CKeyToolWindows::Set(nullptr);
  }

  RTRoot::ProjektRT Project(bool bDialogKbd) {
    // The panel is a touch panel in both variants, so the screen list alone decides between
    // keyboard requests and a key tool window.
    CDemoProject demo = RTRoot::Demo({{u"RT", u"TOUCHSCREEN", u"1"}, {u"RT", u"KEYBOARD_PERCENT", u"150"}});
    if (!bDialogKbd) demo.screens = {{u"B1", u"Overview", u"", 1}};
    RTRoot::ProjektRT projekt = m_root.Make(demo);
    EXPECT_TRUE(projekt_test::LoadAsApplication(*projekt));
    return projekt;
  }

  projekt_test::Display m_display;
  RTRoot m_root;
  RecordingKeyTools m_tools;
  CWinApp m_app{u"filedlg"};
  MainWindow m_main;
};

TEST_F(FileDlgTest, WithADialogKeyboardScreenTheKeyboardIsAskedForTwiceAndReleasedTwice) {
  RTRoot::ProjektRT projekt = Project(true);
  BOOL bBusy = FALSE;
  {
    // The dialog lives in its own block because the second release comes from its destructor. The
    // notes can be compared only after the closing brace.
    CvynOrFileDialog dlg(projekt.get(), TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, u"All (*.*)|*.*||");
    // The script must exist before DoModal, which does not return until the dialog is closed. The
    // busy state is therefore read from inside the script's step.
    Script script({[&] {
      bBusy = QV_CGlobalLockCounter::IsLocked();
      ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.GetKeyTool(), nullptr);
  }
  // Runs before the checks so that messages still waiting in the queue are counted as well.
  Drain();
  EXPECT_TRUE(bBusy);
  EXPECT_FALSE(QV_CGlobalLockCounter::IsLocked());
  // The order matters as much as the number: both requests come before the first release, as the
  // object outlives its window on both sides.
  EXPECT_EQ(m_main.notes, (std::vector<UINT>{WM_VYN_OPEN_KEYBOARD, WM_VYN_OPEN_KEYBOARD, WM_VYN_CLOSE_KEYBOARD,
                                             WM_VYN_CLOSE_KEYBOARD}));
  EXPECT_TRUE(m_tools.styles.empty());
}

TEST_F(FileDlgTest, OnATouchPanelWithoutTheScreenAKeyToolWindowStandsBesideTheDialogWhileItIsOpen) {
  RTRoot::ProjektRT projekt = Project(false);
  // Unlike in the test before, this dialog object is still alive during the checks. They show that
  // the key tool window goes with the dialog's window and does not wait for the destructor.
  CvynOrFileDialog dlg(projekt.get(), FALSE);
  bool bShownDuring = false;
  Script script({[&] {
    bShownDuring = dlg.GetKeyTool() != nullptr && ::IsWindow(m_tools.made);
    ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  Drain();
  EXPECT_TRUE(bShownDuring);
  // One entry means a single opening, here with style 0. The scale comes from the 150 percent in
  // the settings.
  EXPECT_EQ(m_tools.styles, std::vector<DWORD>{0});
  EXPECT_EQ(m_tools.scales, std::vector<float>{1.5f});
  EXPECT_EQ(dlg.GetKeyTool(), nullptr);
  EXPECT_FALSE(::IsWindow(m_tools.made));
  // With a key tool window in use, neither an open nor a close request may reach the main window.
  EXPECT_TRUE(m_main.notes.empty());
}

TEST_F(FileDlgTest, ThePlainFileDialogKeepsTheRuntimeBusy) {
  CFileDlg dlg(TRUE);
  // Starts as FALSE, so the test also fails if the script's step never runs.
  BOOL bBusy = FALSE;
  Script script({[&] {
    bBusy = QV_CGlobalLockCounter::IsLocked();
    ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
  }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(bBusy);
  EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CFileDlg)));
}

// The dialogs' filter lets every system command through: a close command cancels the dialog.
TEST_F(FileDlgTest, AClosingSystemCommandCancelsThePlainFileDialog) {
  CFileDlg dlg(TRUE);
  // The script has this one step and sends no IDCANCEL, so DoModal returns only if the system
  // command gets through.
  Script script({[&] { ::SendMessage(::GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
