// Window and thread timers. A due timer yields one WM_TIMER when its thread looks at its
// queue (they do not pile up); taking the message rearms it for one period later.
#include <algorithm>
#include <atomic>

#include "WindowState.h"
#include "platform/kernel_threads.h"

namespace vyn {

namespace {

constexpr UINT kMinimumPeriod = 10;  // USER_TIMER_MINIMUM

auto FindTimer(MessageQueue& q, HWND hwnd, UINT_PTR id) {
  return std::find_if(q.timers.begin(), q.timers.end(),
                      [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
}

}  // namespace

void KillWindowTimers(MessageQueue& q, HWND hwnd) {
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
}

bool TakeDueTimer(MessageQueue& q, const WindowFilter& filter, bool remove, MSG* out) {
  const Clock::time_point now = Clock::now();
  Timer* first = nullptr;
  for (Timer& t : q.timers) {
    if (t.due > now || !filter.Admits(t.hwnd)) continue;
    if (!first || t.due < first->due || (t.due == first->due && t.order < first->order)) first = &t;
  }
  if (!first) return false;
  *out = MSG{first->hwnd, WM_TIMER, first->id, reinterpret_cast<LPARAM>(first->proc), 0, {}};
  if (remove) {
    first->due = now + std::chrono::milliseconds(first->period);
    first->order = ++q.timerOrder;
  }
  return true;
}

Clock::time_point NextTimerDue(const MessageQueue& q) {
  Clock::time_point next = Clock::time_point::max();
  for (const Timer& t : q.timers) next = std::min(next, t.due);
  return next;
}

}  // namespace vyn

using namespace vyn;

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (hWnd) {
    WindowPtr w = CheckWindow(hWnd);
    if (!w) return 0;
    if (w->tid != GetCurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  QueuePtr q = CurrentQueue();
  {
    std::lock_guard<std::mutex> guard(q->m);
    auto it = FindTimer(*q, hWnd, nIDEvent);
    if (!hWnd && (nIDEvent == 0 || it == q->timers.end())) {
      // A thread timer gets an identifier of its own that no other thread timer has.
      static std::atomic<UINT_PTR> nextId{0x7FF0};
      do {
        nIDEvent = ++nextId;
      } while (nIDEvent == 0 || FindTimer(*q, nullptr, nIDEvent) != q->timers.end());
      it = q->timers.end();
    }
    const UINT period = std::max(uElapse, kMinimumPeriod);
    Timer timer{hWnd, nIDEvent, period, Clock::now() + std::chrono::milliseconds(period), lpTimerFunc,
                ++q->timerOrder};
    if (it != q->timers.end())
      *it = timer;
    else
      q->timers.push_back(timer);
    ++q->changes;
  }
  q->cv.notify_all();
  return hWnd && nIDEvent == 0 ? 1 : nIDEvent;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  QueuePtr q = CurrentQueue();
  std::lock_guard<std::mutex> guard(q->m);
  auto it = FindTimer(*q, hWnd, uIDEvent);
  if (it == q->timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  q->timers.erase(it);
  return TRUE;
}
