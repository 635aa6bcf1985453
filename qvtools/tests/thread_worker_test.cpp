// Worker threads, modal-scope counters and the nested message pump.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "platform/ui_message.h"
#include "qvtools/QV_Thread.h"

namespace {

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// What a worker's procedure sees and does.
struct WorkerState {
  std::atomic<int> started{0};
  std::atomic<int> wakes{0};
  std::atomic<bool> release{false};   // for procedures that ignore the run flag until released
  std::atomic<bool> finished{false};
};

// The usual shape: loop while the run flag is set, waiting for the event.
UINT EventLoop(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pState = static_cast<WorkerState*>(pThread->m_pUserParam);
  ++pState->started;
  while (pThread->GetThreadAutoDelete()) {
    if (pThread->WaitEvent(INFINITE)) ++pState->wakes;
  }
  pState->finished = true;
  return 0;
}

// A procedure that keeps running until the test releases it.
UINT Stubborn(LPVOID pParam) {
  auto* pState = static_cast<WorkerState*>(static_cast<QV_CThread*>(pParam)->m_pUserParam);
  ++pState->started;
  while (!pState->release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  pState->finished = true;
  return 0;
}

TEST(ThreadWorker, StartsWakesEndsAndJoins) {
  WorkerState state;
  QV_CThread thread;
  thread.SetThreadName(u"Arbeiter");
  EXPECT_EQ(thread.GetThreadName(), CString(u"Arbeiter"));
  ASSERT_TRUE(thread.BeginThread(EventLoop, TRUE, &state));
  EXPECT_TRUE(thread.IsThreadRun());
  EXPECT_NE(thread.GetThreadID(), 0u);
  EXPECT_NE(thread.GetThreadHandle(), nullptr);
  EXPECT_TRUE(thread.GetThreadAutoDelete());
  ASSERT_TRUE(Eventually([&] { return state.started == 1; }));

  // A second start is refused and leaves the running thread alone.
  WorkerState other;
  EXPECT_FALSE(thread.BeginThread(EventLoop, TRUE, &other));
  EXPECT_EQ(thread.m_pUserParam, &state);

  EXPECT_TRUE(thread.SetEvent());
  ASSERT_TRUE(Eventually([&] { return state.wakes >= 1; }));

  // Ending wakes the procedure from its wait and joins it.
  thread.EndThread(INFINITE);
  EXPECT_TRUE(state.finished);
  EXPECT_FALSE(thread.IsThreadRun());
  EXPECT_FALSE(thread.GetThreadAutoDelete());
  EXPECT_EQ(thread.GetThreadID(), 0u);
  EXPECT_EQ(thread.m_pUserParam, nullptr);
  EXPECT_FALSE(thread.WaitForThreadExit(0));
  EXPECT_EQ(thread.WeiterThread(), 0u);
  EXPECT_EQ(thread.GetThreadPriority(), 0);
  EXPECT_FALSE(thread.SetThreadPriority(THREAD_PRIORITY_HIGHEST));
  thread.EndThread(INFINITE);  // idle: nothing happens

  // The object can be started again.
  WorkerState again;
  ASSERT_TRUE(thread.BeginThread(EventLoop, TRUE, &again));
  ASSERT_TRUE(Eventually([&] { return again.started == 1; }));
}

TEST(ThreadWorker, StartsSuspendedUntilResumed) {
  WorkerState state;
  QV_CThread thread;
  ASSERT_TRUE(thread.BeginThread(EventLoop, TRUE, &state, CREATE_SUSPENDED));
  EXPECT_TRUE(thread.IsThreadRun());
  EXPECT_EQ(thread.AnhaltenThread(), 1u);  // adds to the count of a thread not yet started
  EXPECT_EQ(thread.WeiterThread(), 2u);
  EXPECT_EQ(state.started, 0);
  EXPECT_EQ(thread.WeiterThread(), 1u);
  ASSERT_TRUE(Eventually([&] { return state.started == 1; }));
  // A running thread cannot be held where it stands.
  EXPECT_EQ(thread.AnhaltenThread(), 0xFFFFFFFFu);
  EXPECT_TRUE(thread.SetThreadPriority(THREAD_PRIORITY_HIGHEST));
  EXPECT_EQ(thread.GetThreadPriority(), THREAD_PRIORITY_HIGHEST);
}

TEST(ThreadWorker, WaitEventTimesOutAndAProcedureMayEndByItself) {
  QV_CThread thread;
  EXPECT_FALSE(thread.WaitEvent(1));
  EXPECT_TRUE(thread.SetEvent());
  EXPECT_TRUE(thread.WaitEvent(0));
  EXPECT_FALSE(thread.WaitEvent(0));  // auto-reset

  ASSERT_TRUE(thread.BeginThread([](LPVOID) -> UINT { return 3; }, FALSE, nullptr));
  EXPECT_TRUE(thread.WaitForThreadExit(10000));
  EXPECT_TRUE(thread.GetThreadAutoDelete());  // kept until EndThread
  thread.EndThread(0);
  EXPECT_FALSE(thread.IsThreadRun());
}

TEST(ThreadWorker, AnExpiredEndingTimeOutKeepsTheThreadUntilItEnds) {
  WorkerState state;
  auto thread = std::make_unique<QV_CThread>();
  ASSERT_TRUE(thread->BeginThread(Stubborn, TRUE, &state));
  ASSERT_TRUE(Eventually([&] { return state.started == 1; }));
  thread->EndThread(10);
  EXPECT_FALSE(thread->GetThreadAutoDelete());
  EXPECT_TRUE(thread->IsThreadRun());  // still held: it has not ended
  EXPECT_FALSE(thread->BeginThread(Stubborn, TRUE, &state));
  EXPECT_FALSE(thread->WaitForThreadExit(0));

  // Destroying the object waits for the thread.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    state.release = true;
  });
  thread.reset();
  EXPECT_TRUE(state.finished);
  releaser.join();
}

// A worker inside a message sent to a window of the ending thread: the ending answers it, so the
// worker finishes its call and ends. The bound makes a fault fail the test instead of hanging it.
constexpr UINT kWorkerCall = WM_APP + 7;
std::atomic<int> g_answered{0};

LRESULT CALLBACK AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWorkerCall) return ++g_answered;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

struct SendingState {
  HWND target = nullptr;
  std::atomic<bool> sending{false};
  std::atomic<LRESULT> answer{0};
};

UINT SendsOnce(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pState = static_cast<SendingState*>(pThread->m_pUserParam);
  pState->sending = true;
  pState->answer = ::SendMessage(pState->target, kWorkerCall, 0, 0);
  while (pThread->GetThreadAutoDelete()) pThread->WaitEvent(INFINITE);
  return 0;
}

TEST(ThreadWorker, EndingAnswersTheCallsTheThreadSendsMeanwhile) {
  WNDCLASS wc{};
  wc.lpfnWndProc = AnsweringProc;
  wc.lpszClassName = u"AnsweringEnd";
  RegisterClass(&wc);
  CWnd window;
  ASSERT_TRUE(window.Attach(
      CreateWindowEx(0, u"AnsweringEnd", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)));
  SendingState state;
  state.target = window.m_hWnd;
  g_answered = 0;
  {
    QV_CThread thread;
    ASSERT_TRUE(thread.BeginThread(SendsOnce, TRUE, &state));
    ASSERT_TRUE(Eventually([&] { return state.sending.load(); }));
    thread.EndThreadAnsweringSends(20000);
    EXPECT_FALSE(thread.IsThreadRun());
    // A fault leaves the worker waiting for its answer: give it, so that the thread can end.
    MSG msg;
    while (thread.IsThreadRun() && !thread.WaitForThreadExit(10)) PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  }
  EXPECT_EQ(state.answer.load(), 1);
  EXPECT_EQ(g_answered.load(), 1);
  DestroyWindow(window.Detach());
  UnregisterClass(u"AnsweringEnd", nullptr);
}

TEST(ThreadLockCounter, CountsScopesOncePerObject) {
  const int base = QV_CGlobalLockCounter::GetLockCount();
  const int vbaBase = QV_CVBALockCounter::GetLockCount();
  {
    QV_CGlobalLockCounter outer;
    {
      QV_CGlobalLockCounter inner;
      EXPECT_EQ(QV_CGlobalLockCounter::GetLockCount(), base + 2);
      EXPECT_TRUE(QV_CGlobalLockCounter::IsLocked());
    }
    outer.IncCounter();
    EXPECT_EQ(QV_CGlobalLockCounter::GetLockCount(), base + 1);
    EXPECT_EQ(QV_CVBALockCounter::GetLockCount(), vbaBase);
  }
  QV_CGlobalLockCounter idle(FALSE);
  idle.DecCounter();
  EXPECT_EQ(QV_CGlobalLockCounter::GetLockCount(), base);
  idle.IncCounter();
  EXPECT_EQ(QV_CGlobalLockCounter::GetLockCount(), base + 1);
}

// An application that notes the lock count while its pump handles a message.
class PumpApp : public CWinApp {
 public:
  PumpApp() : CWinApp(u"PumpApp") {}
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_USER + 5) seenLockCount = QV_CGlobalLockCounter::GetLockCount();
    return FALSE;
  }
  int seenLockCount = -1;
};

TEST(ThreadMultitasking, PumpsPendingMessagesUnderTheGlobalLock) {
  PumpApp app;
  EXPECT_TRUE(IsMainThread(nullptr));
  EXPECT_TRUE(IsMainThread(&app));
  bool otherThread = true;
  std::thread([&] { otherThread = IsMainThread(nullptr); }).join();
  EXPECT_FALSE(otherThread);

  const int base = QV_CGlobalLockCounter::GetLockCount();
  ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 5, 0, 0));
  EXPECT_TRUE(c_qvtoolsMultitasking(0, 0));
  EXPECT_EQ(app.seenLockCount, base + 1);
  EXPECT_EQ(QV_CGlobalLockCounter::GetLockCount(), base);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));

  // A pending WM_QUIT stops the caller and stays queued.
  PostQuitMessage(0);
  EXPECT_FALSE(c_qvtoolsMultitasking(0, 0));
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST(ThreadMultitasking, WithoutAFrameworkThreadThereIsNothingToPump) {
  BOOL result = FALSE;
  std::thread([&] { result = c_qvtoolsMultitasking(0, 0); }).join();
  EXPECT_TRUE(result);
}

TEST(ThreadMultitaskingDeathTest, StopsAtOnceOnceTheApplicationTerminates) {
  EXPECT_EXIT(
      {
        PumpApp app;
        PostThreadMessage(GetCurrentThreadId(), WM_USER + 5, 0, 0);
        QV_CGlobalLockCounter::SetAppTerminating();
        MSG msg;
        const bool stopped = !c_qvtoolsMultitasking(0, 0) && QV_CGlobalLockCounter::IsAppTerminating() &&
                             PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && app.seenLockCount == -1;
        std::_Exit(stopped ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
