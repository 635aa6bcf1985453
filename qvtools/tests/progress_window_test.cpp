/*
 * Drives progress dialogs on a headless display: a worker thread owns the CProgress objects, while
 * the test thread finds the dialog by its caption, inspects its controls and sends it messages.
 * The two sides talk through atomics, and because the dialog appears and changes in its own time,
 * its state is mostly polled with WaitFor. The fixture opens the display before each test;
 * afterwards it releases and joins the worker before the display is closed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ProgressTesting.h"
#include "platform/ui_commctrl.h"
#include "platform/ui_controls.h"
#include "platform/ui_display.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_ProgressIds.h"

namespace {

using progress_test::VisibleWindow;
using progress_test::WaitFor;
using progress_test::WindowText;

class ProgressWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600)); }
  void TearDown() override {
    // The order matters: a worker parked in Hold ends only after release is set, and the display
    // must outlast the progress objects on that worker.
    release = true;
    if (worker.joinable()) worker.join();
    vyn::CloseDisplay();
  }
  // Runs the body on a worker thread (no framework thread object, as an operation's worker).
  template <typename Body>
  void Run(Body body) {
    // Call this once per test, since assigning to a std::thread that is still joinable terminates
    // the program.
    worker = std::thread(body);
  }
  // Keeps the worker, and the progress objects it holds, until the test ends.
  void Hold() {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::atomic<bool> release{false};
  std::thread worker;
};

TEST_F(ProgressWindow, StoppedWithinASecondNeverShows) {
  std::atomic<bool> done{false};
  Run([&] {
    // Each object is stopped by its destructor right after one step, so no single one lives for
    // the second after which a dialog comes up.
    for (int i = 0; i < 20; ++i) {
      CProgress quick(true, u"Quick work", nullptr, 0, 10);
      quick.Step();
    }
    done = true;
  });
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  // Well past the second after the last start: the dialog still has not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_EQ(uiwin_test::FindOwnWindow(nullptr, u"Quick work"), nullptr);
}

TEST_F(ProgressWindow, StepsSuspendsResumesAndCloses) {
  std::atomic<bool> stop{false}, stopped{false};
  std::atomic<int> target{0};
  Run([&] {
    CProgress progress(true, u"Loading project", u"Loading pictures", 0, 200, u"Picture 7", 0, 50);
    while (!stop) {
      // Stepping stops at the target, so the position comes to rest there and the test can wait
      // for exactly 120; with a step of 10 that takes twelve steps from 0.
      if (progress.GetPos() < target) progress.Step();
      progress.SetSubPos(25);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    progress.Stop();
    stopped = true;
  });
  ASSERT_TRUE(WaitFor([] { return VisibleWindow(u"Loading project") != nullptr; }));
  HWND dlg = VisibleWindow(u"Loading project");
  HWND bar = GetDlgItem(dlg, IDC_QV_WAIT_PROGRESS);
  HWND detail = GetDlgItem(dlg, IDC_QV_WAIT_SUBPROGRESS);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_TRUE(IsWindowVisible(detail));
  // No cancel style was set, so the button exists but stays hidden.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_QV_WAIT_CANCEL)));
  EXPECT_EQ(WindowText(GetDlgItem(dlg, IDC_QV_WAIT_TITLE)), u"Loading pictures");
  EXPECT_EQ(WindowText(GetDlgItem(dlg, IDC_QV_WAIT_SUBTITLE)), u"Picture 7");
  target = 120;
  EXPECT_TRUE(WaitFor([&] { return SendMessage(bar, PBM_GETPOS, 0, 0) == 120; }));
  EXPECT_TRUE(WaitFor([&] { return SendMessage(detail, PBM_GETPOS, 0, 0) == 25; }));
  ASSERT_TRUE(vyn::SaveFramePng(progress_test::ScreenshotPath("progress_window.png").c_str()));

  // A message box suspends the windows: when Suspend returns, none is visible; two
  // suspensions need two resumes.
  CProgress::Suspend();
  EXPECT_FALSE(IsWindowVisible(dlg));
  CProgress::Suspend();
  CProgress::Resume();
  // One suspension is still open here. The pause gives a dialog that wrongly came back time to
  // show before the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(IsWindowVisible(dlg));
  CProgress::Resume();
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(dlg) != FALSE; }));
  EXPECT_EQ(CProgress::BringOnTop(), 1);

  stop = true;
  ASSERT_TRUE(WaitFor([&] { return stopped.load(); }));
  // The window may disappear later than Stop returns, so this is waited for as well.
  EXPECT_TRUE(WaitFor([] { return uiwin_test::FindOwnWindow(nullptr, u"Loading project") == nullptr; }));
}

TEST_F(ProgressWindow, EndlessShowsMovingBlocksWithoutDetails) {
  Run([this] {
    // The range 0 to 0 makes the progress endless, and then even the given detail text and detail
    // range stay hidden.
    CProgress progress(true, u"Waiting for the server", nullptr, 0, 0, u"Details here", 0, 10);
    Hold();
  });
  ASSERT_TRUE(WaitFor([] { return VisibleWindow(u"Waiting for the server") != nullptr; }, 60000));
  HWND dlg = VisibleWindow(u"Waiting for the server");
  HWND bar = GetDlgItem(dlg, IDC_QV_WAIT_PROGRESS);
  EXPECT_FALSE(IsWindowVisible(bar));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_QV_WAIT_SUBPROGRESS)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, IDC_QV_WAIT_SUBTITLE)));
  // The dialog is cut off at the top of the details.
  RECT rcDlg{}, rcText{};
  GetWindowRect(dlg, &rcDlg);
  GetWindowRect(GetDlgItem(dlg, IDC_QV_WAIT_SUBTITLE), &rcText);
  EXPECT_EQ(rcDlg.bottom, rcText.top);
  // Blue blocks pass through the bar's place. Each frame moves them six pixels, so they show
  // within one run across the bar and two blocks: the wait counts the frames that change the
  // bar, not the time they take.
  RECT rcBar{};
  GetWindowRect(bar, &rcBar);
  const int y = (rcBar.top + rcBar.bottom) / 2;
  auto barRow = [&] {
    std::vector<COLORREF> row;
    // Takes every third pixel of the bar's middle line, leaving out three at both ends.
    for (int x = rcBar.left + 3; x < rcBar.right - 3; x += 3) row.push_back(vyn::FramePixel(x, y));
    return row;
  };
  auto blue = [&] {
    const std::vector<COLORREF> row = barRow();
    return std::find(row.begin(), row.end(), RGB(0, 0, 255)) != row.end();
  };
  // The way is the bar's width plus two blocks of 17 pixels, at 6 pixels a frame, with two frames
  // to spare: a bar of 200 pixels gives 234 / 6 + 2 = 41.
  const int framesPerRun = (rcBar.right - rcBar.left + 2 * 17) / 6 + 2;
  EXPECT_TRUE(progress_test::WaitWhileChanging<std::vector<COLORREF>>(blue, barRow, framesPerRun));
}

TEST_F(ProgressWindow, CancelReachesTheOperation) {
  std::atomic<bool> cancelled{false};
  Run([&] {
    CProgress progress(true, u"Copying archive", nullptr, 0, 100);
    progress.ModifyStyle(QV_PROGRESS_CANCEL, true);
    while (!release && !CProgress::IsCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop also ends on release, so the state is asked again; otherwise a test that gave up
    // would count as cancelled.
    cancelled = CProgress::IsCancelled();
    // Keeps the progress object alive, so that the dialog is still there for the caption and
    // button checks.
    Hold();
  });
  ASSERT_TRUE(WaitFor([] { return VisibleWindow(u"Copying archive") != nullptr; }));
  HWND dlg = VisibleWindow(u"Copying archive");
  HWND button = GetDlgItem(dlg, IDC_QV_WAIT_CANCEL);
  ASSERT_TRUE(IsWindowVisible(button));
  EXPECT_EQ(WindowText(button), u"&Cancel");
  // The button sits below the bars, inside the grown dialog.
  RECT rcButton{}, rcBar{}, rcDlg{};
  GetWindowRect(button, &rcButton);
  GetWindowRect(GetDlgItem(dlg, IDC_QV_WAIT_PROGRESS), &rcBar);
  GetWindowRect(dlg, &rcDlg);
  EXPECT_GT(rcButton.top, rcBar.bottom);
  EXPECT_LE(rcButton.bottom, rcDlg.bottom);
  SendMessage(button, BM_CLICK, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return cancelled.load(); }));
  EXPECT_EQ(WindowText(dlg), u"Action is stopped...");
  EXPECT_FALSE(IsWindowEnabled(button));
}

TEST_F(ProgressWindow, NestedProgressReplacesTheOuterDialogWhileItRuns) {
  // Phase 0 runs the outer progress alone, 1 starts the inner one and 2 ends it. The worker
  // compares with less-than, so it also passes a phase that was set before it got there.
  std::atomic<int> phase{0};
  Run([&] {
    CProgress outer(true, u"Outer work", nullptr, 0, 10);
    while (phase < 1) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
      CProgress inner(true, u"Inner work", nullptr, 0, 10);
      while (phase < 2) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Hold();
  });
  ASSERT_TRUE(WaitFor([] { return VisibleWindow(u"Outer work") != nullptr; }));
  phase = 1;
  ASSERT_TRUE(WaitFor([] { return VisibleWindow(u"Inner work") != nullptr; }));
  EXPECT_EQ(uiwin_test::FindOwnWindow(nullptr, u"Outer work"), nullptr);
  phase = 2;
  EXPECT_TRUE(WaitFor([] { return VisibleWindow(u"Outer work") != nullptr; }));
  EXPECT_EQ(uiwin_test::FindOwnWindow(nullptr, u"Inner work"), nullptr);
}

// A progress thread that no longer answers: the dialog's window procedure blocks on one
// message until the test lets it go.
std::atomic<bool> g_stuck{false};
// Neither this flag nor g_stuck is ever set back, so the blocked state can be staged only once per
// process.
std::atomic<bool> g_letGo{false};
WNDPROC g_previousProc = nullptr;
constexpr UINT kStickMessage = WM_APP + 7;

// Takes the place of the dialog's own procedure: the one private message blocks the thread that
// runs the dialog, and all others go on to the previous procedure.
LRESULT CALLBACK StickingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kStickMessage) {
    g_stuck = true;
    while (!g_letGo) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 0;
  }
  return CallWindowProc(g_previousProc, hwnd, msg, wParam, lParam);
}

TEST_F(ProgressWindow, SuspendDoesNotHangOnAStuckProgressWindow) {
  Run([this] {
    CProgress progress(true, u"Stuck work", nullptr, 0, 10);
    Hold();
  });
  ASSERT_TRUE(WaitFor([] { return VisibleWindow(u"Stuck work") != nullptr; }));
  HWND dlg = VisibleWindow(u"Stuck work");
  g_previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(dlg, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&StickingProc)));
  // Posted, not sent: SendMessage would wait for the blocked procedure, and the test thread could
  // then never set g_letGo.
  PostMessage(dlg, kStickMessage, 0, 0);
  ASSERT_TRUE(WaitFor([] { return g_stuck.load(); }));
  // The window cannot hide itself; Suspend returns anyway, after its bounded wait.
  std::atomic<bool> suspended{false};
  // Suspend runs on a thread of its own, so that a hang shows as a failed wait and does not freeze
  // the test.
  std::thread suspender([&] {
    CProgress::Suspend();
    suspended = true;
  });
  const bool returned = WaitFor([&] { return suspended.load(); });
  // If Suspend did hang, the window must be let go before the join, which would otherwise wait for
  // it without end.
  if (!returned) g_letGo = true;
  suspender.join();
  ASSERT_TRUE(returned);
  EXPECT_TRUE(IsWindowVisible(dlg));
  g_letGo = true;
  // The suspension is still in force, so the dialog hides as soon as its thread answers again.
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(dlg); }));
  // Balances the Suspend above, since suspensions are counted and one left open would keep later
  // dialogs hidden.
  CProgress::Resume();
}

}  // namespace
