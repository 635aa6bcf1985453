/*
 * Checks window and thread timers: the order they fire in, repeating, killing, and their end with
 * the window. Ticks arrive as WM_TIMER when the test's thread takes messages, so the tests pump
 * until the expected ticks have come.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel_threads.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;
using uiwin_test::PumpUntil;

namespace {

// A timer procedure gets no context argument, so the test lends it a local vector here. It must be
// set before such a timer can tick and cleared before the vector goes.
std::vector<UINT_PTR>* g_procTicks = nullptr;

void TimerProcedure(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) g_procTicks->push_back(id);
}

}  // namespace

TEST(UiMsgTimer, TimersFireInTheOrderTheyFallDue) {
  std::vector<UINT_PTR> ticks;
  Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_TIMER) {
      ticks.push_back(wp);
      KillTimer(hwnd, wp);  // each fires once
      return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND w = MakeWindow(&h);
  // Started in the order 3, 1, 2 but due after 90, 30 and 60 ms, so the order 1, 2, 3 shows that
  // due time decides.
  EXPECT_EQ(SetTimer(w, 3, 90, nullptr), 3u);
  EXPECT_EQ(SetTimer(w, 1, 30, nullptr), 1u);
  EXPECT_EQ(SetTimer(w, 2, 60, nullptr), 2u);
  ASSERT_TRUE(PumpUntil([&] { return ticks.size() == 3; }));
  EXPECT_EQ(ticks, (std::vector<UINT_PTR>{1, 2, 3}));
  // The handler has already killed it at its tick, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(w, 1));
  DestroyWindow(w);
}

TEST(UiMsgTimer, ATimerRepeatsUntilKilledAndATimerProcedureIsCalled) {
  int count = 0;
  Handler h = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    // The count rises only for timer 7, and the third tick kills it.
    if (msg == WM_TIMER && wp == 7 && ++count == 3) KillTimer(hwnd, 7);
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND w = MakeWindow(&h);
  SetTimer(w, 7, 10, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return count == 3; }));

  std::vector<UINT_PTR> procTicks;
  g_procTicks = &procTicks;
  // A thread timer: no window, an identifier of its own, the procedure called by dispatch.
  UINT_PTR id = SetTimer(nullptr, 0, 10, TimerProcedure);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(PumpUntil([&] { return !procTicks.empty(); }));
  EXPECT_EQ(procTicks.front(), id);
  EXPECT_TRUE(KillTimer(nullptr, id));
  uiwin_test::Drain();
  // Still 3 after the pumping for the other timer: the killed one never ticked again.
  EXPECT_EQ(count, 3);

  // A thread timer without procedure arrives as a thread message.
  UINT_PTR plain = SetTimer(nullptr, 0, 10, nullptr);
  MSG msg;
  // The earlier timers are killed and the queue was drained, so the next message is this timer's.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.wParam, plain);
  KillTimer(nullptr, plain);
  g_procTicks = nullptr;
  DestroyWindow(w);
}

TEST(UiMsgTimer, ADestroyedWindowTakesItsTimersWithIt) {
  Handler h;
  HWND w = MakeWindow(&h);
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  MSG msg;
  // Long past due: nothing comes.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}
