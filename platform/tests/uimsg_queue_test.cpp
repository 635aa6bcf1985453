/*
 * Checks how messages pass through a thread's queue: the order and filters of posted ones, the end
 * of a loop on WM_QUIT, sends between threads and the numbers of registered messages. A handler
 * runs on the thread that made its window, so a send from another thread is answered only when
 * that thread takes messages or itself waits in a send. Atomics carry handles, flags and counts
 * between the threads, and a test waits for the handle or flag it needs before it goes on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel_threads.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;
using uiwin_test::PumpUntil;

TEST(UiMsgQueue, PostedMessagesComeInOrderWithTheirParametersAndFilters) {
  Handler h;
  HWND w = MakeWindow(&h);
  ASSERT_NE(w, nullptr);
  // Clears what creating the window may have queued, so that the first peek below finds WM_USER +
  // 1.
  uiwin_test::Drain();
  ASSERT_TRUE(PostMessage(w, WM_USER + 1, 10, -10));
  ASSERT_TRUE(PostMessage(w, WM_USER + 2, 20, -20));
  ASSERT_TRUE(PostThreadMessage(GetCurrentThreadId(), WM_USER + 3, 30, -30));

  MSG msg;
  // Not removed: seen again.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  // A range filter skips the first.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  // Thread messages only.
  ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 3));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.lParam, -30);
  // Passed over by the range and by the thread-only filter, the oldest message is still queued
  // with its parameters.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  EXPECT_EQ(msg.wParam, 10u);
  EXPECT_EQ(msg.lParam, -10);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER + 100, PM_REMOVE));
  DestroyWindow(w);
}

TEST(UiMsgQueue, QuitEndsTheLoopWithItsCode) {
  std::atomic<DWORD> tid{0};
  std::atomic<int> handled{0};
  int code = -1;
  std::thread loop([&] {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue
    // Published only after the peek: posting to a thread that has no queue yet fails.
    tid = GetCurrentThreadId();
    while (GetMessage(&msg, nullptr, 0, 0)) ++handled;
    code = static_cast<int>(msg.wParam);
  });
  ASSERT_TRUE(uiwin_test::Eventually([&] { return tid != 0; }));
  PostThreadMessage(tid, WM_USER, 0, 0);
  PostThreadMessage(tid, WM_QUIT, 7, 0);
  loop.join();
  // WM_USER is counted once; WM_QUIT makes GetMessage return 0, so it ends the loop uncounted and
  // leaves its code 7 in wParam.
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(code, 7);

  // PostQuitMessage: WM_QUIT comes once the posted messages are taken.
  PostMessage(nullptr, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 3u);
  // Taking WM_QUIT used up the quit request, so a later loop on this thread would not end at once.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(UiMsgQueue, SendsFromTenThreadsAreAnsweredInsideANestedModalLoop) {
  std::atomic<int> answered{0};
  std::atomic<bool> inModal{false};
  int depth = 0;
  int deepest = 0;
  Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_USER + 1) {
      // A modal loop inside a handler, itself holding another one two levels down.
      ++depth;
      deepest = std::max(deepest, depth);
      // Levels 1 and 2 each post the message again and their own loop dispatches it, which enters
      // the handler one level deeper. Level 3 posts nothing and lets the workers start.
      if (depth < 3) {
        PostMessage(hwnd, WM_USER + 1, 0, 0);
      } else {
        inModal = true;
      }
      // The count is tested before each wait, so once the innermost loop ends at ten, the two
      // outer ones end without needing another message.
      MSG m;
      while (answered < 10 && GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
      --depth;
      return 0;
    }
    if (msg == WM_USER + 2) return static_cast<LRESULT>(wp) * 2 + lp;
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND w = MakeWindow(&h);
  PostMessage(w, WM_USER + 1, 0, 0);
  std::vector<std::thread> workers;
  // Sized before the threads start, so each worker writes its own element and nothing is
  // reallocated; the elements are read after the joins.
  std::vector<LRESULT> results(10);
  for (int i = 0; i < 10; ++i)
    workers.emplace_back([&, i] {
      while (!inModal) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Blocks until the main thread, deep in its nested loops, runs the handler: worker 4 gets 4
      // * 2 + 1 = 9.
      results[i] = SendMessage(w, WM_USER + 2, static_cast<WPARAM>(i), 1);
      ++answered;
      // Wake the modal loop so it sees the count.
      PostMessage(w, WM_NULL, 0, 0);
    });
  MSG m;
  ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
  DispatchMessage(&m);  // runs the nested loops until every send is answered
  for (auto& t : workers) t.join();
  EXPECT_EQ(deepest, 3);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(results[i], i * 2 + 1);
  DestroyWindow(w);
}

// Each thread has to answer a send while its own is still waiting; if either only blocked, both
// would wait forever.
TEST(UiMsgQueue, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  std::atomic<HWND> other{nullptr};
  std::atomic<bool> done{false};
  std::thread peer([&] {
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      // Answers by asking the main thread's window first.
      if (msg == WM_USER + 1) return SendMessage(reinterpret_cast<HWND>(lp), WM_USER + 2, wp, 0) + 1;
      return DefWindowProc(hwnd, msg, wp, lp);
    };
    other = MakeWindow(&h, WS_POPUP);
    PumpUntil([&] { return done.load(); });
    DestroyWindow(other);
  });
  Handler mine = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_USER + 2) return static_cast<LRESULT>(wp) * 10;
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND w = MakeWindow(&mine, WS_POPUP);
  ASSERT_TRUE(uiwin_test::Eventually([&] { return other.load() != nullptr; }));
  // The peer's handler sends the 4 back to this thread's window, which answers 40 from inside this
  // call; the peer adds 1.
  EXPECT_EQ(SendMessage(other, WM_USER + 1, 4, reinterpret_cast<LPARAM>(w)), 41);
  // Set only after the answer, since the peer must keep pumping until then.
  done = true;
  peer.join();
  DestroyWindow(w);
}

TEST(UiMsgQueue, SendTimeoutAndNotifyDoNotWaitForABusyThread) {
  std::atomic<HWND> other{nullptr};
  std::atomic<bool> release{false};
  std::atomic<int> notified{0};
  std::thread busy([&] {
    Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == WM_USER + 5) ++notified;
      return DefWindowProc(hwnd, msg, wp, lp);
    };
    other = MakeWindow(&h, WS_POPUP);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // not pumping
    PumpUntil([&] { return notified == 1; });
    DestroyWindow(other);
  });
  ASSERT_TRUE(uiwin_test::Eventually([&] { return other.load() != nullptr; }));
  DWORD_PTR result = 99;
  // The other thread is in its sleep loop and takes no messages, so the 50 ms run out.
  EXPECT_FALSE(SendMessageTimeout(other, WM_USER + 4, 0, 0, SMTO_NORMAL, 50, &result));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_TRUE(SendNotifyMessage(other, WM_USER + 5, 0, 0));
  // Comes after the notify call has returned, which shows that the call did not wait for the
  // handler.
  release = true;
  // The peer destroys its window before it ends, so after the join the handle is stale for the
  // last send.
  busy.join();
  EXPECT_EQ(notified, 1);
  // The window is gone with its thread's destruction of it: sending fails at once.
  EXPECT_FALSE(SendMessageTimeout(other, WM_USER + 4, 0, 0, SMTO_NORMAL, 1000, &result));
}

// A thread blocked in a send to a window that its owner then destroys is answered at once,
// so that the owner may destroy its window and then wait for the sender.
TEST(UiMsgQueue, DestroyingAWindowAnswersTheSendsWaitingForIt) {
  Handler h;
  HWND w = MakeWindow(&h, WS_POPUP);
  ASSERT_NE(w, nullptr);
  uiwin_test::Drain();
  std::atomic<bool> sending{false}, answered{false};
  // Starts at a value other than 0, so that the 0 checked below must come from the send.
  std::atomic<LRESULT> result{99};
  std::thread sender([&] {
    sending = true;
    result = SendMessage(w, WM_USER + 1, 0, 0);
    answered = true;
  });
  // The flag is set just before the send, so it does not prove that the send has begun; hence the
  // pause that follows.
  ASSERT_TRUE(uiwin_test::Eventually([&] { return sending.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // lets the send reach the queue
  ASSERT_TRUE(PostMessage(w, WM_USER + 2, 0, 0));
  ASSERT_TRUE(DestroyWindow(w));
  EXPECT_TRUE(uiwin_test::Eventually([&] { return answered.load(); }));
  // Reached with no answer only when the check above has failed; pumping lets the sender finish,
  // so that the join does not hang.
  if (!answered) PumpUntil([&] { return answered.load(); });
  sender.join();
  EXPECT_EQ(result, 0);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 2, WM_USER + 2, PM_REMOVE));  // the posted one went too
}

TEST(UiMsgQueue, ARegisteredMessageHasOneNumberPerName) {
  UINT a = RegisterWindowMessage(u"UiMsgQueue.Test.Message");
  // Registered messages have the range 0xC000 to 0xFFFF to themselves, apart from the WM_USER
  // numbers.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  // The name is compared without regard to case.
  EXPECT_EQ(RegisterWindowMessage(u"uimsgqueue.test.MESSAGE"), a);
  EXPECT_NE(RegisterWindowMessage(u"UiMsgQueue.Test.Other"), a);
  EXPECT_EQ(RegisterWindowMessage(u""), 0u);
}
