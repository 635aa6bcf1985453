// The main frame: its window class, the stop sequence, the 100 ms timer, the system commands,
// the messages that carry objects and the driver records handed to it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "../../App/tests/AppTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "MsgBoxTesting.h"
#include "platform/ui.h"
#include "qvtools/IDriverServer.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_SafeArray.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Treiber/DrvAdviseSink.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace {

using projekt_test::Display;
using projekt_test::ErrorLogCapture;
using projekt_test::RTRoot;

// A main frame on the headless display, by default one whose start has finished; the frame
// deletes itself with its window.
class Frame {
 public:
  explicit Frame(bool bStarted = true) : m_pFrame(new CMainFrame) {
    EXPECT_TRUE(m_pFrame->Create(nullptr, u"vynOr", m_pFrame->GetClientStyle(), CFrameWnd::rectDefault));
    m_hWnd = m_pFrame->m_hWnd;
    if (bStarted) m_pFrame->SetStarted();
  }
  ~Frame() {
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  CMainFrame* operator->() const { return m_pFrame; }
  HWND hwnd() const { return m_hWnd; }
  bool Alive() const { return IsWindow(m_hWnd); }
  // The posted messages of that number waiting for the frame, taken from the queue.
  int TakePosted(UINT nMessage) const {
    int n = 0;
    MSG msg;
    while (PeekMessage(&msg, m_hWnd, nMessage, nMessage, PM_REMOVE)) ++n;
    return n;
  }

 private:
  CMainFrame* m_pFrame;
  HWND m_hWnd;
};

class MainFrame : public ::testing::Test {
 protected:
  app_test::ProgramSettings m_settings{"[DEFAULT]\r\nRTENDDELAY=300\r\n"};
  Display m_display;
};

TEST_F(MainFrame, TheWindowOfClassVynOrRTCoversTheScreenWithoutAccelerators) {
  Frame frame;
  char16_t szClass[32] = {};
  GetClassName(frame.hwnd(), szClass, 32);
  EXPECT_EQ(std::u16string(szClass), u"vynOrRT");
  RECT rect;
  GetWindowRect(frame.hwnd(), &rect);
  EXPECT_EQ(rect.right - rect.left, 800);
  EXPECT_EQ(rect.bottom - rect.top, 600);
  EXPECT_EQ(frame->GetAccelTable(), nullptr);
  EXPECT_EQ(frame->GetStopDelay(), 300u);
  // The client area comes on request, once.
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_CREATE_CLIENT), 1);
  ASSERT_NE(frame->GetClientWnd()->m_hWnd, nullptr);
  EXPECT_EQ(CMainClientWnd::Get(), frame->GetClientWnd());
  GetClassName(frame->GetClientWnd()->m_hWnd, szClass, 32);
  EXPECT_EQ(std::u16string(szClass), u"MDICLIENT");
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_CREATE_CLIENT), 1);
}

TEST_F(MainFrame, ClosingWhileIdleStopsAtOnce) {
  ErrorLogCapture log;
  Frame frame;
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(frame.Alive());
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MainFrame, ClosingWhileBusyWaitsWithOneProgressAndIsForcedAtTheDelay) {
  ErrorLogCapture log;
  QV_CGlobalLockCounter busy;
  busy.IncCounter();
  Frame frame;
  const auto start = std::chrono::steady_clock::now();
  frame->SendMessage(WM_CLOSE);
  ASSERT_TRUE(frame.Alive());
  EXPECT_TRUE(frame->IsStopWaiting());
  EXPECT_FALSE(IsWindowEnabled(frame.hwnd()));
  const CProgress* pProgress = frame->GetStopProgress();
  ASSERT_NE(pProgress, nullptr);
  int nLower = -1, nUpper = -1;
  pProgress->GetRange(nLower, nUpper);
  EXPECT_EQ(nLower, 0);
  EXPECT_EQ(nUpper, 300);
  // A second request while waiting changes nothing.
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(frame.Alive());
  EXPECT_EQ(frame->GetStopProgress(), pProgress);
  while (frame.Alive() && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    frame->OnCycleTimer();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(frame.Alive());
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "MAINFRM: The Runtime is busy; stopping the Runtime is forced.");
  busy.DecCounter();
}

TEST_F(MainFrame, AWaitingStopGoesOnOnceTheRuntimeIsNoLongerBusy) {
  ErrorLogCapture log;
  QV_CGlobalLockCounter busy;
  busy.IncCounter();
  Frame frame;
  frame->SendMessage(WM_CLOSE);
  frame->OnCycleTimer();
  EXPECT_TRUE(frame.Alive());
  busy.DecCounter();
  frame->OnCycleTimer();
  EXPECT_FALSE(frame.Alive());
  EXPECT_TRUE(log.Lines().empty());
}

// A stop requested while a message box holds the start closes the box and stays pending for
// the start to end; a box shown while it is pending closes once its loop idles.
TEST_F(MainFrame, AStopDuringTheStartClosesItsBoxesAndIsPending) {
  CWinApp app(u"StartStopApp");
  QV_CGlobalLockCounter busy;
  busy.IncCounter();
  Frame frame(false);
  app.m_pMainWnd = CWnd::FromHandle(frame.hwnd());
  alignas(4) static const WORD kTemplate[] = {LOWORD(WS_POPUP), HIWORD(WS_POPUP), 0, 0, 0, 0, 0, 100, 50, 0, 0, 0};
  auto plainBox = [&] {
    return CreateDialogIndirectParam(nullptr, reinterpret_cast<LPCDLGTEMPLATE>(kTemplate), frame.hwnd(),
                                     [](HWND dlg, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                                       if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) DestroyWindow(dlg);
                                       return message == WM_INITDIALOG;
                                     },
                                     0);
  };
  HWND shown = plainBox();
  ASSERT_NE(shown, nullptr);
  auto pump = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  frame->SendMessage(WM_CLOSE);
  pump();
  EXPECT_TRUE(frame.Alive());
  EXPECT_TRUE(frame->IsStopPending());
  EXPECT_FALSE(frame->IsStopWaiting());
  EXPECT_EQ(frame->GetStopProgress(), nullptr);
  EXPECT_FALSE(IsWindow(shown));
  HWND later = plainBox();
  ASSERT_NE(later, nullptr);
  frame->SendMessage(WM_ENTERIDLE, 0, reinterpret_cast<LPARAM>(later));
  pump();
  EXPECT_FALSE(IsWindow(later));
  app.m_pMainWnd = nullptr;
  busy.DecCounter();
}

TEST_F(MainFrame, TheTimerPostsTheFunctionQueueEveryTickAndBlinksEveryFifth) {
  Frame frame;
  std::vector<BOOL> blinks;
  for (int i = 1; i <= 15; ++i) {
    frame->OnCycleTimer();
    EXPECT_EQ(frame.TakePosted(WM_MAINFRM_FUNCTION_QUEUE), 1) << i;
    if (i % 5 == 0) blinks.push_back(frame->GetBlinkFlag());
  }
  EXPECT_EQ(blinks, (std::vector<BOOL>{TRUE, FALSE, TRUE}));
  EXPECT_EQ(frame->GetTickCounter(), 15u);
}

TEST_F(MainFrame, SystemCommandsFollowSysKeyAndRelease) {
  const struct {
    const char* pszSysKey;
    const char* pszRelease;
    bool bMinimizes;
    bool bRestores;
    bool bCloses;
  } cases[] = {
      {"0", "0", true, true, true},
      {"1", "0", false, true, false},
      {"0", "4", true, false, true},
      {"1", "6", false, false, false},
  };
  for (const auto& c : cases) {
    RTRoot root;
    auto projekt = root.Make(RTRoot::Demo({{u"DEFAULT", u"SYSKEY", CString(c.pszSysKey)},
                                           {u"DEFAULT", u"RELEASE", CString(c.pszRelease)}}));
    CVynorApp app;
    CProjektListe::Get().SetCurrentProjekt(projekt.get());
    Frame frame;
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(IsIconic(frame.hwnd()) != FALSE, c.bMinimizes) << c.pszSysKey << c.pszRelease;
    ShowWindow(frame.hwnd(), SW_MINIMIZE);
    frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(IsIconic(frame.hwnd()) == FALSE, c.bRestores) << c.pszSysKey << c.pszRelease;
    frame->SendMessage(WM_SYSCOMMAND, SC_KEYMENU);
    frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE | 2);
    EXPECT_EQ(!frame.Alive(), c.bCloses) << c.pszSysKey << c.pszRelease;
    CProjektListe::Get().SetCurrentProjekt(nullptr);
  }
}

TEST_F(MainFrame, ReloadRequestsFindTheProjectByTheNameGivenOrInSettings) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  Frame frame;
  const struct {
    const char* pszSetting;  // [DEFAULT] STRING
    const char16_t* pszGiven;  // null: the name from the settings
    LRESULT result;
    int nPosted;
  } cases[] = {
      {"", nullptr, 1, 0},        // no name at all
      {"P1", nullptr, 1, 1},      // the project from STRING
      {"", u"P1", 1, 1},          // the project given
      {"P1", u"OTHER", 0, 0},     // a given name goes before STRING
      {"OTHER", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    app_test::ProgramSettings settings(std::string("[DEFAULT]\r\nSTRING=") + c.pszSetting + "\r\n");
    LPARAM lParam = c.pszGiven ? reinterpret_cast<LPARAM>(new CString(c.pszGiven)) : 0;
    EXPECT_EQ(frame->SendMessage(WM_MAINFRM_RELOAD_REQUEST, 1, lParam), c.result) << c.pszSetting;
    MSG msg{};
    int nPosted = 0;
    while (PeekMessage(&msg, frame.hwnd(), WM_MAINFRM_RELOAD, WM_MAINFRM_RELOAD, PM_REMOVE)) {
      ++nPosted;
      EXPECT_EQ(msg.wParam, 1u);
      EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(projekt.get()));
    }
    EXPECT_EQ(nPosted, c.nPosted) << c.pszSetting;
  }
}

TEST_F(MainFrame, AWaitEndsByItsDurationOrItsFlagsAndDeletesItsRecord) {
  Frame frame;
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_WAIT, 0, 0), 1);
  const DWORD dwSet = 1, dwClear = 0;
  const struct {
    DWORD dwDuration;
    const DWORD* pStop;
    const DWORD* pKeep;
  } cases[] = {{0, nullptr, nullptr}, {60, &dwSet, nullptr}, {60, nullptr, &dwClear}, {1, &dwClear, &dwSet}};
  for (const auto& c : cases) {
    auto* pWait = new CMainFrameWait;
    pWait->strTitleFormat = u"Waiting %s";
    pWait->dwDuration = c.dwDuration;
    pWait->pStop = c.pStop;
    pWait->pKeep = c.pKeep;
    EXPECT_EQ(frame->SendMessage(WM_MAINFRM_WAIT, 0, reinterpret_cast<LPARAM>(pWait)), 1) << c.dwDuration;
  }
}

TEST_F(MainFrame, OwnedPayloadsAreDeletedWhenHandledAndWhenTheFrameGoesWithThemQueued) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  Frame frame;
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_VALUES, 0, reinterpret_cast<LPARAM>(new SL)), 0);
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_VALUES, reinterpret_cast<WPARAM>(projekt.get()),
                               reinterpret_cast<LPARAM>(new SL)),
            0);
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_SYSTEM_EVENT, reinterpret_cast<WPARAM>(projekt.get()),
                               reinterpret_cast<LPARAM>(new CString(u"@Event"))),
            0);
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_VALUES, 0, 0), 0);
  // Queued and never handled: the frame deletes them as it goes (the leak check sees it).
  frame->PostMessage(WM_MAINFRM_VALUES, 0, reinterpret_cast<LPARAM>(new SL));
  frame->PostMessage(WM_MAINFRM_SYSTEM_EVENT, 0, reinterpret_cast<LPARAM>(new CString(u"@Late")));
  frame->PostMessage(WM_MAINFRM_RELOAD_REQUEST, 0, reinterpret_cast<LPARAM>(new CString(u"P1")));
  frame->PostMessage(WM_MAINFRM_WAIT, 0, reinterpret_cast<LPARAM>(new CMainFrameWait));
  DestroyWindow(frame.hwnd());
  EXPECT_FALSE(frame.Alive());
}

// A child of the frame that posts a value list as it goes: its window goes after the frame's
// drain, while the frame's window still exists.
class CPostingChild : public CWnd {
 public:
  BOOL m_bPosted = TRUE;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DESTROY) m_bPosted = CMainFrame::PostPayload(WM_MAINFRM_VALUES, 0, std::make_unique<SL>());
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Payloads go to the frame created last, until it drains its queue as it goes; a post after the
// drain, from any thread, is refused and the payload stays the poster's.
TEST_F(MainFrame, APayloadPostedAfterTheFramesDrainIsRefusedAndStaysThePosters) {
  // The frame's next queued list, which its handler deletes, is that one.
  const auto queued = [](const Frame& frame, const SL* pList) {
    MSG msg{};
    if (!PeekMessage(&msg, frame.hwnd(), WM_MAINFRM_VALUES, WM_MAINFRM_VALUES, PM_REMOVE)) return false;
    DispatchMessage(&msg);
    return msg.lParam == reinterpret_cast<LPARAM>(pList);
  };
  auto first = std::make_unique<Frame>();
  auto second = std::make_unique<Frame>();
  auto pList = std::make_unique<SL>();
  const SL* pPosted = pList.get();
  ASSERT_TRUE(CMainFrame::PostPayload(WM_MAINFRM_VALUES, 0, std::move(pList)));
  EXPECT_TRUE(queued(*second, pPosted)) << "the frame created last takes it";
  EXPECT_FALSE(queued(*first, pPosted));
  // The first frame's drain leaves the second one taking payloads.
  first.reset();
  pList = std::make_unique<SL>();
  pPosted = pList.get();
  ASSERT_TRUE(CMainFrame::PostPayload(WM_MAINFRM_VALUES, 0, std::move(pList)));
  EXPECT_TRUE(queued(*second, pPosted));
  // A post between the drain and the window's end is refused: the list would go unhandled with
  // the window (the leak check sees it deleted by the poster).
  CPostingChild child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), CWnd::FromHandle((*second)->m_hWnd), 1));
  second.reset();
  EXPECT_FALSE(child.m_bPosted);

  SL late;
  BOOL bPosted = TRUE;
  std::thread([&] { bPosted = CMainFrame::PostPayload(WM_MAINFRM_VALUES, 0, reinterpret_cast<LPARAM>(&late)); }).join();
  EXPECT_FALSE(bPosted) << "the caller keeps the list it could not post";
  // The owning form deletes what it could not post (the leak check sees it).
  EXPECT_FALSE(CMainFrame::PostPayload(WM_MAINFRM_VALUES, 0, std::make_unique<SL>()));
}

TEST_F(MainFrame, AValueListOfARunningProjectIsWrittenAndOneOfAnEndedProjectDropped) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  CVarVerw verw(projekt.get());
  projekt->SetVarVerw(&verw);
  Frame frame;
  const auto written = [] { return GetApplicationStatistik().GetStatistic(133); };
  const auto list = [] {
    auto* pList = new SL;
    pList->AddTail(new WP(QV_TYPE_LREAL, 7, nullptr, 0, ~0ull, 1, 5.0, 0, 1));
    return reinterpret_cast<LPARAM>(pList);
  };
  const DWORD dwBefore = written();
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_VALUES, reinterpret_cast<WPARAM>(projekt.get()), list()), 0);
  EXPECT_EQ(written(), dwBefore + 1);
  // A project that is no longer running: its list goes unwritten (the leak check sees it deleted).
  CProjektRT* pEnded = projekt.get() + 1;
  EXPECT_EQ(frame->SendMessage(WM_MAINFRM_VALUES, reinterpret_cast<WPARAM>(pEnded), list()), 0);
  EXPECT_EQ(written(), dwBefore + 1);
  projekt->SetVarVerw(nullptr);
}

// A plug-in worker's status "alive" reaches the frame from its creation on; once the frame has
// gone, the worker's call is refused without waiting.
TEST_F(MainFrame, ADriverWorkersRecordIsWorkedOffByTheFrameWhileTheFrameLives) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  CTrb driver{projekt.get(), u"testdrv", u"Line 1"};
  const auto callFromWorker = [&] {
    std::atomic<bool> done{false};
    HRESULT hr = E_FAIL;
    std::thread worker([&] {
      const BYTE alive[4] = {0, 0, 0, 0};
      QV_CSafeArray array;
      array.CreateOneDim(VT_UI1, sizeof(alive), alive);
      hr = driver.GetAdviseSink()->Exchange(0, DRIVER_CODE_STATUS, &array);
      done = true;
    });
    EXPECT_TRUE(msgbox_test::WaitFor([&] {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      return done.load();
    }));
    worker.join();
    return hr;
  };
  {
    Frame frame;
    EXPECT_EQ(callFromWorker(), S_OK);
  }
  EXPECT_EQ(callFromWorker(), S_FALSE);
}

}  // namespace

namespace {

// The monitor administration's desktop and scroll mode for one test.
class DesktopScope {
 public:
  DesktopScope(const CRect& desktop, BOOL bScroll) : m_saved(GetMonitorAdmin()) {
    GetMonitorAdmin().m_rcDesktop = desktop;
    GetMonitorAdmin().m_bScroll = static_cast<SHORT>(bScroll);
  }
  ~DesktopScope() { GetMonitorAdmin() = m_saved; }

 private:
  CMonitorAdmin m_saved;
};

CRect ClientInFrame(const Frame& frame) {
  CRect rect;
  frame->GetClientWnd()->GetWindowRect(&rect);
  frame->ScreenToClient(&rect);
  return rect;
}

void Resize(const Frame& frame, int cx, int cy) { frame->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy)); }

int Range(const Frame& frame, int nBar) {
  int nMin = 0, nMax = 0;
  GetScrollRange(frame.hwnd(), nBar, &nMin, &nMax);
  return nMax - nMin;
}

void Scroll(const Frame& frame, UINT nMessage, WORD wCode, WORD wThumb = 0) {
  frame->SendMessage(nMessage, MAKEWPARAM(wCode, wThumb), 0);
}

}  // namespace

TEST_F(MainFrame, ALargerDesktopScrollsWithTheFramesBarsInScrollMode) {
  DesktopScope desktop(CRect(0, 0, 1600, 1200), TRUE);
  Frame frame;
  frame->SendMessage(WM_MAINFRM_CREATE_CLIENT);
  EXPECT_EQ(ClientInFrame(frame), CRect(0, 0, 1600, 1200));

  // Both bars are needed: each takes its room from the other direction.
  const int nBarWidth = GetSystemMetrics(SM_CXVSCROLL), nBarHeight = GetSystemMetrics(SM_CYHSCROLL);
  SetWindowLong(frame.hwnd(), GWL_STYLE, GetWindowLong(frame.hwnd(), GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL));
  Resize(frame, 780, 560);
  const int nRangeX = 1600 - (780 - nBarWidth), nRangeY = 1200 - (560 - nBarHeight);
  EXPECT_EQ(Range(frame, SB_HORZ), nRangeX);
  EXPECT_EQ(Range(frame, SB_VERT), nRangeY);
  // The vertical bar alone makes the horizontal one needed; each is counted once.
  SetWindowLong(frame.hwnd(), GWL_STYLE, GetWindowLong(frame.hwnd(), GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL));
  Resize(frame, 1600, 560);
  EXPECT_EQ(Range(frame, SB_HORZ), nBarWidth);
  EXPECT_EQ(Range(frame, SB_VERT), 1200 - (560 - nBarHeight));
  SetWindowLong(frame.hwnd(), GWL_STYLE, GetWindowLong(frame.hwnd(), GWL_STYLE) & ~(WS_HSCROLL | WS_VSCROLL));
  Resize(frame, 780, 560);

  const struct {
    UINT nMessage;
    WORD wCode, wThumb;
    int nPos;
  } steps[] = {
      {WM_HSCROLL, SB_LINEDOWN, 0, nRangeX / 100},
      {WM_HSCROLL, SB_PAGEDOWN, 0, nRangeX / 100 + nRangeX / 10},
      {WM_HSCROLL, SB_LINEUP, 0, nRangeX / 10},
      {WM_HSCROLL, SB_THUMBTRACK, 50, 50},
      {WM_HSCROLL, SB_BOTTOM, 0, nRangeX},
      {WM_HSCROLL, SB_PAGEDOWN, 0, nRangeX},
      {WM_HSCROLL, SB_ENDSCROLL, 0, nRangeX},
      {WM_VSCROLL, SB_PAGEDOWN, 0, nRangeY / 10},
      {WM_VSCROLL, SB_TOP, 0, 0},
      {WM_VSCROLL, SB_LINEUP, 0, 0},
      {WM_VSCROLL, SB_THUMBPOSITION, 70, 70},
  };
  for (const auto& step : steps) {
    Scroll(frame, step.nMessage, step.wCode, step.wThumb);
    const int nBar = step.nMessage == WM_HSCROLL ? SB_HORZ : SB_VERT;
    EXPECT_EQ(GetScrollPos(frame.hwnd(), nBar), step.nPos) << step.wCode;
    const CRect client = ClientInFrame(frame);
    EXPECT_EQ(nBar == SB_HORZ ? client.left : client.top, -step.nPos) << step.wCode;
    EXPECT_EQ(client.Size(), CSize(1600, 1200));
  }

  // A window as large as the desktop needs no bars: the client window goes back to the origin.
  SetWindowLong(frame.hwnd(), GWL_STYLE, GetWindowLong(frame.hwnd(), GWL_STYLE) | WS_HSCROLL | WS_VSCROLL);
  Resize(frame, 1600 - nBarWidth, 1200 - nBarHeight);
  EXPECT_EQ(Range(frame, SB_HORZ), 0);
  EXPECT_EQ(Range(frame, SB_VERT), 0);
  EXPECT_EQ(ClientInFrame(frame).TopLeft(), CPoint(0, 0));
}

TEST_F(MainFrame, WithoutScrollModeTheClientWindowKeepsItsOffsetsWithinTheRange) {
  DesktopScope desktop(CRect(0, 0, 1000, 700), FALSE);
  Frame frame;
  frame->SendMessage(WM_MAINFRM_CREATE_CLIENT);
  frame->GetClientWnd()->SetWindowPos(nullptr, -150, -50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Resize(frame, 900, 600);
  EXPECT_EQ(ClientInFrame(frame).TopLeft(), CPoint(-100, -50));
  Resize(frame, 1000, 700);
  EXPECT_EQ(ClientInFrame(frame).TopLeft(), CPoint(0, 0));
}

// Named, so that the serial classes' generated functions need not be used.
namespace mainfrm_test {

int g_nQueuedRuns = 0;

class CCountingFkt : public CFktBase {
  DECLARE_SERIAL(CCountingFkt)

 public:
  BOOL Execute(HWND, FKT_QUEUE_ENTRY*) override {
    ++g_nQueuedRuns;
    return TRUE;
  }
};
IMPLEMENT_SERIAL(CCountingFkt, CFktBase, 0)

}  // namespace mainfrm_test
using namespace mainfrm_test;

TEST_F(MainFrame, TheEndOfATickRunsTheFunctionQueueOfEveryLoadedProject) {
  Frame frame;
  std::vector<std::unique_ptr<CProjektRT>> projekte;
  std::vector<std::unique_ptr<CFktListe>> lists;
  std::vector<std::unique_ptr<CFktQueue>> queues;
  for (const char16_t* pszName : {u"Q1", u"Q2"}) {
    projekte.push_back(std::make_unique<CProjektRT>(pszName, nullptr, FALSE));
    CProjektRT* pProjekt = projekte.back().get();
    lists.push_back(std::make_unique<CFktListe>(pProjekt));
    queues.push_back(std::make_unique<CFktQueue>(pProjekt));
    pProjekt->SetFktListe(lists.back().get());
    pProjekt->SetFktQueue(queues.back().get());
    CProjektListe::Get().AddProjekt(pProjekt);
    auto* pFunction = new CCountingFkt;
    pFunction->SetProjekt(pProjekt);
    pFunction->SetFktNr(1);
    lists.back()->AddFkt(1, pFunction);
    EXPECT_TRUE(FktAusfuehren(lists.back().get(), 1));
  }
  g_nQueuedRuns = 0;
  frame->SendMessage(WM_MAINFRM_FUNCTION_QUEUE);
  EXPECT_EQ(g_nQueuedRuns, 2);
  frame->SendMessage(WM_MAINFRM_FUNCTION_QUEUE);
  EXPECT_EQ(g_nQueuedRuns, 2);
  for (auto& pProjekt : projekte) {
    pProjekt->SetFktQueue(nullptr);
    pProjekt->SetFktListe(nullptr);
    CProjektListe::Get().RemoveProjekt(pProjekt.get());
  }
}
