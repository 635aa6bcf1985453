/*
 * Checks that window objects are tied to their handles, that message maps lead to the right
 * handlers and that a user-interface thread ends with the right exit code. Messages go to a
 * recording window, whose handlers note what arrived in vectors that the tests compare. The thread
 * tests run the same window class on a second thread: they wait for its handle, end the loop and
 * read the code once the thread has finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/afx_wnd.h"
#include "platform/framework_threads.h"
#include "uiwin_test_util.h"

namespace {

constexpr UINT kThreadSwitch = WM_USER + 87;
constexpr UINT kCmdFirst = 4017;
// The number is handed out at run time, so it is a variable and not a constant like kThreadSwitch.
UINT g_registered = RegisterWindowMessage(u"UiWinCWnd.Registered");

class CRecordingWnd : public CWnd {
 public:
  std::vector<UINT> seen;
  std::vector<UINT> commands;
  LRESULT notifyResult = 0;
  BOOL translated = FALSE;
  bool deleted = false;

  BOOL PreTranslateMessage(MSG* pMsg) override {
    // TRUE keeps the message from being dispatched; the test reads the flag after the loop has
    // ended.
    if (pMsg->message == WM_USER + 9) return translated = TRUE;
    return FALSE;
  }

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    seen.push_back(WM_CREATE);
    return CWnd::OnCreate(cs);
  }
  void OnPaint() {
    seen.push_back(WM_PAINT);
    CWnd::OnPaint();  // validates
  }
  void OnTimer(UINT_PTR id) {
    seen.push_back(WM_TIMER);
    KillTimer(id);
  }
  void OnLButtonDown(UINT flags, POINT pt) {
    seen.push_back(WM_LBUTTONDOWN);
    EXPECT_EQ(flags, static_cast<UINT>(MK_LBUTTON));
    EXPECT_EQ(pt.x, 3);
    // -4 travels as the 16-bit value 0xFFFC and must come back with its sign.
    EXPECT_EQ(pt.y, -4);
  }
  LRESULT OnThreadSwitch(WPARAM wp, LPARAM lp) { return static_cast<LRESULT>(wp) + lp; }
  LRESULT OnRegistered(WPARAM, LPARAM) { return 5; }
  void OnFirst() { commands.push_back(kCmdFirst); }
  void OnRange(UINT id) { commands.push_back(id); }
  void OnItem(NMHDR* header, LRESULT* result) {
    commands.push_back(header->code);
    *result = 12;
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(kThreadSwitch, OnThreadSwitch)
  ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
  ON_COMMAND(kCmdFirst, OnFirst)
  ON_COMMAND_RANGE(0x8000, 0x9000, OnRange)
  ON_NOTIFY(100, 55, OnItem)
END_MESSAGE_MAP()

// A derived class adds to its base class's map.
class CDerivedWnd : public CRecordingWnd {
 protected:
  void OnClose() { seen.push_back(WM_CLOSE); }
  // Just notes the call: the object lives on the test's stack and must not delete itself here.
  void PostNcDestroy() override { deleted = true; }
  DECLARE_MESSAGE_MAP()
};

// What this map lacks is looked up in CRecordingWnd's map, which is how the test's other messages
// still reach their handlers.
BEGIN_MESSAGE_MAP(CDerivedWnd, CRecordingWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

}  // namespace

TEST(UiWinCWnd, MessageMapsDispatchToTheirHandlers) {
  CDerivedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"cwnd", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
  uiwin_test::Drain();
  EXPECT_EQ(wnd.seen, (std::vector<UINT>{WM_CREATE, WM_PAINT}));

  EXPECT_EQ(wnd.SendMessage(kThreadSwitch, 2, 3), 5);
  EXPECT_EQ(wnd.SendMessage(g_registered), 5);
  wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, -4));
  wnd.SendMessage(WM_COMMAND, kCmdFirst, 0);
  wnd.SendMessage(WM_COMMAND, 0x8123, 0);
  EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 4999, 0), 0);  // nobody handles it
  // The fields are window, id and code, whereas ON_NOTIFY takes the code first: id 55 with code
  // 100 meets the entry (100, 55).
  NMHDR header{nullptr, 55, 100};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 55, reinterpret_cast<LPARAM>(&header)), 12);
  EXPECT_EQ(wnd.commands, (std::vector<UINT>{kCmdFirst, 0x8123, 100}));

  wnd.SetTimer(1, 10);
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return wnd.seen.back() == WM_TIMER; }));

  // The derived class's own handler: WM_CLOSE does not destroy.
  wnd.SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
  // DestroyWindow clears m_hWnd, so the handle is kept for the lookup afterwards.
  HWND hwnd = wnd.m_hWnd;
  EXPECT_TRUE(wnd.DestroyWindow());
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_TRUE(wnd.deleted);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(UiWinCWnd, TemporaryObjectsStandForForeignWindows) {
  uiwin_test::Handler h;
  HWND plain = uiwin_test::MakeWindow(&h, WS_POPUP, {0, 0, 10, 10}, nullptr, 0, u"plain");
  CWnd* temp = CWnd::FromHandle(plain);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  CString text;
  temp->GetWindowText(text);
  EXPECT_EQ(text, CString(u"plain"));
  // Temporary objects die here, so temp must not be used after this line.
  AfxDeleteTempWindows();

  CWnd attached;
  EXPECT_TRUE(attached.Attach(plain));
  EXPECT_EQ(CWnd::FromHandle(plain), &attached);
  // Detach gives the window up without destroying it, so it is still there for DestroyWindow
  // below.
  EXPECT_EQ(attached.Detach(), plain);
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  DestroyWindow(plain);
}

namespace {

// A user-interface thread whose main window is made in InitInstance.
class CUiThread : public CWinThread {
 public:
  CRecordingWnd main;
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<int> idleCalls{0};

  BOOL InitInstance() override {
    if (!main.CreateEx(0, nullptr, u"ui thread", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return FALSE;
    // Set before hwnd is published, since the test may close the window as soon as it sees the
    // handle, and it is the closing of m_pMainWnd that ends the loop.
    m_pMainWnd = &main;
    hwnd = main.m_hWnd;
    return TRUE;
  }
  BOOL OnIdle(LONG count) override {
    ++idleCalls;
    return CWinThread::OnIdle(count);
  }
};

}  // namespace

TEST(UiWinCWnd, TheThreadLoopRunsUntilItsMainWindowCloses) {
  auto* thread = new CUiThread;
  // Without this the thread object would delete itself at the end, and the test could no longer
  // read its handle or its window's flags.
  thread->m_bAutoDelete = FALSE;
  ASSERT_TRUE(thread->CreateThread());
  ASSERT_TRUE(uiwin_test::Eventually([&] { return thread->hwnd.load() != nullptr; }));
  // With nothing queued the loop does its idle work.
  ASSERT_TRUE(uiwin_test::Eventually([&] { return thread->idleCalls.load() >= 1; }));
  HWND hwnd = thread->hwnd;
  EXPECT_EQ(SendMessage(hwnd, kThreadSwitch, 40, 2), 42);  // answered by the loop
  // Posted before WM_CLOSE, so the loop meets it while the window still exists.
  PostMessage(hwnd, WM_USER + 9, 0, 0);  // taken by PreTranslateMessage
  // Closing the main window ends the loop with code 0.
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(thread->main.translated);
  EXPECT_FALSE(IsWindow(hwnd));
  delete thread;
}

TEST(UiWinCWnd, APostedQuitEndsTheThreadLoopWithItsCode) {
  auto* thread = new CUiThread;
  thread->m_bAutoDelete = FALSE;
  ASSERT_TRUE(thread->CreateThread());
  ASSERT_TRUE(uiwin_test::Eventually([&] { return thread->hwnd.load() != nullptr; }));
  // The exit code travels in wParam; here no window is closed to end the loop.
  EXPECT_TRUE(thread->PostThreadMessage(WM_QUIT, 6, 0));
  ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeThread(thread->m_hThread, &code);
  EXPECT_EQ(code, 6u);
  delete thread;
}
