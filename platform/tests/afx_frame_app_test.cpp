// The program entry, frame windows and the framework's handling of window-procedure
// exceptions.
#include <gtest/gtest.h>

#include <vector>

#include "data/resource_ids.h"
#include "platform/afx_view.h"
#include "platform/framework.h"
#include "platform/kernel_process.h"
#include "platform/ui.h"

namespace {

class CEntryApp : public CWinApp {
 public:
  CEntryApp(BOOL bInit, int nExitCode) : m_bInit(bInit), m_nExitCode(nExitCode) {}
  BOOL InitInstance() override {
    calls.push_back("init");
    if (!m_bInit) return FALSE;
    // The quit message is posted before Run starts, so the loop finds it and returns. Without it,
    // Run would wait for messages without end.
    PostQuitMessage(0);
    return TRUE;
  }
  int Run() override {
    calls.push_back("run");
    return CWinApp::Run();
  }
  int ExitInstance() override {
    calls.push_back("exit");
    // This code, not the 0 given to PostQuitMessage, is what the test expects back from
    // AfxWinMain: the second case posts 0 and still ends with 5.
    return m_nExitCode;
  }
  std::vector<const char*> calls;

 private:
  BOOL m_bInit;
  int m_nExitCode;
};

TEST(AfxWinMain, RunsTheLoopAfterAStartAndNeverReportsARefusedStartAsSuccess) {
  // A refused start skips Run but still calls ExitInstance. Its code is kept when it is not zero
  // (4 stays 4), while 0 becomes 1 so that the caller sees a failure.
  const struct {
    BOOL bInit;
    int nExitCode;
    int nResult;
    std::vector<const char*> calls;
  } cases[] = {
      {TRUE, 0, 0, {"init", "run", "exit"}},
      {TRUE, 5, 5, {"init", "run", "exit"}},
      {FALSE, 0, 1, {"init", "exit"}},
      {FALSE, 4, 4, {"init", "exit"}},
  };
  for (const auto& c : cases) {
    // AfxWinMain takes no argument and works on the application object that exists at the time, so
    // each case constructs its own before the call.
    CEntryApp app(c.bInit, c.nExitCode);
    EXPECT_EQ(AfxWinMain(), c.nResult);
    EXPECT_EQ(app.calls, c.calls);
  }
}

class CThrowingFrame : public CFrameWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Thrown before the base class sees the message, so the exception has to leave through the
    // framework's own window procedure.
    if (message == WM_USER + 1) AfxThrowUserException();
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class CReportingApp : public CWinApp {
 public:
  // Copies what the test needs while the exception and the message are still valid. The 77 is a
  // marker that must come back as the result of SendMessage.
  LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override {
    seen = pMsg->message;
    wParam = pMsg->wParam;
    kind = e->IsKindOf(RUNTIME_CLASS(CUserException));
    return 77;
  }
  UINT seen = 0;
  WPARAM wParam = 0;
  BOOL kind = FALSE;
};

TEST(CFrameWnd, CoversTheScreenByDefaultAndClosesItself) {
  CFrameWnd* pFrame = new CFrameWnd;
  ASSERT_TRUE(pFrame->Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW));
  CRect rect;
  pFrame->GetWindowRect(&rect);
  EXPECT_EQ(rect, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
  EXPECT_EQ(pFrame->GetAccelTable(), nullptr);
  // The handle is copied first because the check after WM_CLOSE needs the old value, whatever the
  // frame object holds by then.
  HWND hWnd = pFrame->m_hWnd;
  pFrame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(IsWindow(hWnd));
  delete pFrame;
}

TEST(CFrameWnd, LoadsItsAcceleratorTableFromTheResourceChain) {
  HMODULE hLib = LoadLibraryW(u"RESOURCELIBA.DLL");
  ASSERT_NE(hLib, nullptr);
  CFrameWnd frame;
  // The name that does not exist is tried first, so the table found at the end can only come from
  // the second call.
  EXPECT_FALSE(frame.LoadAccelTable(u"IDR_NOT_THERE"));
  EXPECT_TRUE(frame.LoadAccelTable(MAKEINTRESOURCE(IDR_SAMPLE_ACCEL)));
  EXPECT_NE(frame.GetAccelTable(), nullptr);
  FreeLibrary(hLib);
}

TEST(CFrameWnd, AnExceptionOfAWindowProcedureGoesToTheThreadAndEndsThere) {
  // The application object must exist before the message is sent, as its override is what receives
  // the exception.
  CReportingApp app;
  CThrowingFrame frame;
  ASSERT_TRUE(frame.Create(nullptr, u"Throwing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100)));
  EXPECT_EQ(frame.SendMessage(WM_USER + 1, 12, 0), 77);
  EXPECT_EQ(app.seen, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(app.wParam, 12u);
  EXPECT_TRUE(app.kind);
  frame.DestroyWindow();
}

TEST(SystemClasses, TheClientWindowClassOfFramesExists) {
  WNDCLASS wc{};
  EXPECT_TRUE(GetClassInfo(nullptr, u"MDICLIENT", &wc));
  HWND hWnd = CreateWindowEx(0, u"MDICLIENT", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_NE(hWnd, nullptr);
  DestroyWindow(hWnd);
}

TEST(ProgramNames, DeviceProgramNamesLoseTheirExeEnding) {
  EXPECT_EQ(vyn::ProgramNameOnThisSystem(u"VYNRUN.exe"), u"VYNRUN");
  EXPECT_EQ(vyn::ProgramNameOnThisSystem(u"tool.EXE"), u"tool");
  EXPECT_EQ(vyn::ProgramNameOnThisSystem(u"vynrun"), u"vynrun");
  // The ending is removed in either case of letters, but a name that is nothing but the ending
  // stays whole, as removing it would leave an empty name.
  EXPECT_EQ(vyn::ProgramNameOnThisSystem(u".exe"), u".exe");
}

}  // namespace
