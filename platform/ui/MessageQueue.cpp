// The per-thread message queues: posting, sending across threads, retrieving and dispatching.
#include <algorithm>
#include <map>

#include "InputState.h"
#include "IpcLink.h"
#include "WindowState.h"
#include "platform/kernel_threads.h"
#include "platform/text.h"
#include "platform/ui_menu.h"
#include "platform/wstring.h"

namespace vyn {

void MessageQueue::Wake() {
  {
    std::lock_guard<std::mutex> guard(m);
    ++changes;
  }
  cv.notify_all();
}

void CompleteSent(const std::shared_ptr<SentMessage>& sm, LRESULT result) {
  if (!sm->sender) return;
  {
    std::lock_guard<std::mutex> guard(sm->sender->m);
    sm->result = result;
    sm->done = true;
  }
  sm->sender->cv.notify_all();
}

namespace {

// The message by which a thread asks another to destroy one of its windows; it never
// reaches a window procedure.
constexpr UINT kDestroyRequest = 0xFFFFFFFFu;

struct QueueRegistry {
  std::mutex lock;
  std::map<DWORD, QueuePtr> queues;
};

QueueRegistry& Registry() {
  static QueueRegistry* registry = new QueueRegistry;  // threads may end after main
  return *registry;
}

// Ends a thread's queue with the thread: waiting senders get 0, its windows and timers go.
struct QueueHolder {
  QueuePtr queue;
  ~QueueHolder() {
    if (!queue) return;
    {
      std::lock_guard<std::mutex> guard(Registry().lock);
      Registry().queues.erase(queue->tid);
    }
    std::deque<std::shared_ptr<SentMessage>> pending;
    {
      std::lock_guard<std::mutex> guard(queue->m);
      queue->alive = false;
      pending.swap(queue->incoming);
      queue->timers.clear();
    }
    for (auto& sm : pending) CompleteSent(sm, 0);
    WindowTree& t = Tree();
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    // Every window of the thread goes, children in other threads' windows too.
    std::vector<WindowPtr> own;
    for (auto& [h, w] : t.windows)
      if (w->tid == queue->tid) own.push_back(w);
    for (auto& w : own)
      if (t.windows.count(HandleToULong(w->hwnd))) DropWindow(w);
  }
};

thread_local QueueHolder t_queue;
bool InRange(UINT message, UINT min, UINT max) {
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

// Runs the messages other threads sent to this one; false when there were none.
bool RunIncoming(MessageQueue& q) {
  bool any = false;
  for (;;) {
    std::shared_ptr<SentMessage> sm;
    {
      std::lock_guard<std::mutex> guard(q.m);
      if (q.incoming.empty()) return any;
      sm = q.incoming.front();
      q.incoming.pop_front();
    }
    any = true;
    if (sm->message == kDestroyRequest) {
      DestroyWindow(sm->hwnd);
      CompleteSent(sm, 0);
      continue;
    }
    WindowPtr w = FindWindowRec(sm->hwnd);
    LRESULT result = 0;
    if (w) {
      ++q.inSend;
      try {
        result = CallProc(w, sm->message, sm->wParam, sm->lParam, sm->fromOtherProgram);
      } catch (...) {
        --q.inSend;
        CompleteSent(sm, 0);
        throw;
      }
      --q.inSend;
    }
    CompleteSent(sm, result);
  }
}

MSG Stamp(MSG msg) {
  msg.time = GetTickCount();
  msg.pt = CursorPosition();
  return msg;
}

// One look at the queue in retrieval order: sent messages are run, then posted messages, the
// quit request, WM_PAINT and WM_TIMER are taken. With wait, blocks until something arrives.
bool Retrieve(MessageQueue& q, MSG* out, HWND filter, UINT min, UINT max, UINT flags, bool wait) {
  const bool remove = flags & PM_REMOVE;
  const DWORD tid = GetCurrentThreadId();
  for (;;) {
    RunIncoming(q);
    const WindowFilter admit(filter);
    std::uint64_t seen;
    {
      std::lock_guard<std::mutex> guard(q.m);
      if (!q.incoming.empty()) continue;
      seen = q.changes;
      for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!admit.Admits(it->hwnd) || !InRange(it->message, min, max)) continue;
        *out = *it;
        if (remove) {
          q.lastTakenFromOtherProgram = it->fromOtherProgram;
          q.lastTaken = *out;
          q.posted.erase(it);
        }
        q.lastTime = out->time;
        q.lastPos = out->pt;
        return true;  // stamped when posted
      }
      if (q.quit && InRange(WM_QUIT, min, max)) {
        *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, {}};
        if (remove) q.quit = false;
        break;
      }
    }
    if (InRange(WM_PAINT, min, max)) {
      if (HWND h = FindPaintWindow(tid, admit)) {
        *out = MSG{h, WM_PAINT, 0, 0, 0, {}};
        break;
      }
    }
    std::unique_lock<std::mutex> lock(q.m);
    if (InRange(WM_TIMER, min, max) && TakeDueTimer(q, admit, remove, out)) break;
    if (!wait) return false;
    const Clock::time_point due = NextTimerDue(q);
    auto changed = [&] { return q.changes != seen; };
    if (due == Clock::time_point::max())
      q.cv.wait(lock, changed);
    else
      q.cv.wait_until(lock, due, changed);
  }
  *out = Stamp(*out);
  q.lastTime = out->time;
  q.lastPos = out->pt;
  return true;
}

// Posts to a queue; for a window (w given) only while it is not destroyed.
bool PostTo(const QueuePtr& q, const MSG& msg, const WindowRec* w = nullptr, bool fromOtherProgram = false) {
  PostedMessage stamped{Stamp(msg), fromOtherProgram};
  {
    std::lock_guard<std::mutex> guard(q->m);
    if (!q->alive || (w && w->gone)) return false;
    q->posted.push_back(stamped);
    ++q->changes;
  }
  q->cv.notify_all();
  return true;
}

// Hands a message for a window to its thread's queue; with sender set, the sender waits for it.
bool Deliver(const WindowRec& w, const std::shared_ptr<SentMessage>& sm) {
  const QueuePtr& target = w.queue;
  {
    std::lock_guard<std::mutex> guard(target->m);
    if (!target->alive || w.gone) return false;
    target->incoming.push_back(sm);
    ++target->changes;
  }
  target->cv.notify_all();
  return true;
}

// Sends to a window of this program; false (with an error set) when it cannot.
bool SendLocal(const WindowPtr& w, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
               LRESULT* result, bool fromOtherProgram = false) {
  if (w->tid == GetCurrentThreadId()) {
    *result = CallProc(w, message, wParam, lParam);
    return true;
  }
  QueuePtr self = CurrentQueue();
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{w->hwnd, message, wParam, lParam, 0, false, self, fromOtherProgram};
  if (!Deliver(*w, sm)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (!AwaitSent(sm, timeoutMs, flags & SMTO_BLOCK)) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  *result = sm->result;
  return true;
}

}  // namespace

// Waits for the answer to a message sent to another thread, running the messages sent to this
// thread meanwhile (unless blocked). False when the time ran out.
bool AwaitSent(const std::shared_ptr<SentMessage>& sm, UINT timeoutMs, bool block) {
  MessageQueue& q = *sm->sender;
  const auto deadline = timeoutMs == INFINITE ? Clock::time_point::max()
                                              : Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(q.m);
  for (;;) {
    if (sm->done) return true;
    if (!block && !q.incoming.empty()) {
      lock.unlock();
      RunIncoming(q);
      lock.lock();
      continue;
    }
    auto ready = [&] { return sm->done || (!block && !q.incoming.empty()); };
    if (deadline == Clock::time_point::max()) {
      q.cv.wait(lock, ready);
    } else if (!q.cv.wait_until(lock, deadline, ready)) {
      return false;
    }
  }
}

void DropQueuedMessages(WindowRec& w) {
  std::vector<std::shared_ptr<SentMessage>> waiting;
  {
    MessageQueue& q = *w.queue;
    std::lock_guard<std::mutex> guard(q.m);
    w.gone = true;
    for (auto it = q.incoming.begin(); it != q.incoming.end();) {
      if ((*it)->hwnd != w.hwnd) {
        ++it;
        continue;
      }
      waiting.push_back(*it);
      it = q.incoming.erase(it);
    }
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [&](const MSG& m) { return m.hwnd == w.hwnd; }),
                   q.posted.end());
  }
  for (auto& sm : waiting) CompleteSent(sm, 0);
}

void DestroyOnOwnThread(const WindowPtr& w) {
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{w->hwnd, kDestroyRequest, 0, 0, 0, false, CurrentQueue()};
  if (Deliver(*w, sm)) {
    AwaitSent(sm, INFINITE, false);
    return;
  }
  // Its thread has ended or is ending: the window goes without messages.
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  if (t.windows.count(HandleToULong(w->hwnd))) DropWindow(w);
}

QueuePtr CurrentQueue() {
  if (!t_queue.queue) {
    t_queue.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    std::lock_guard<std::mutex> guard(Registry().lock);
    Registry().queues[t_queue.queue->tid] = t_queue.queue;
  }
  return t_queue.queue;
}

QueuePtr QueueOfThread(DWORD tid) {
  std::lock_guard<std::mutex> guard(Registry().lock);
  auto it = Registry().queues.find(tid);
  return it == Registry().queues.end() ? nullptr : it->second;
}

bool PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool fromOtherProgram) {
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) return false;
  return PostTo(w->queue, MSG{hwnd, message, wParam, lParam, 0, {}}, w.get(), fromOtherProgram);
}

bool SendFromOtherProgram(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result) {
  WindowPtr w = FindWindowRec(hwnd);
  return w && SendLocal(w, message, wParam, lParam, SMTO_NORMAL, timeoutMs, result, true);
}

}  // namespace vyn

using namespace vyn;

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (hWnd && hWnd != reinterpret_cast<HWND>(-1) && !CheckWindow(hWnd)) return -1;
  Retrieve(*CurrentQueue(), lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE, true);
  return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (!lpMsg) return FALSE;
  return Retrieve(*CurrentQueue(), lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg, false) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  MessageQueue& q = *CurrentQueue();
  std::unique_lock<std::mutex> lock(q.m);
  const std::uint64_t seen = q.changes;
  if (!q.posted.empty() || q.quit || !q.incoming.empty()) return TRUE;
  const Clock::time_point due = NextTimerDue(q);
  auto changed = [&] { return q.changes != seen; };
  if (due == Clock::time_point::max())
    q.cv.wait(lock, changed);
  else
    q.cv.wait_until(lock, due, changed);
  lock.unlock();
  RunIncoming(q);
  return TRUE;
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!hWnd) return PostThreadMessage(GetCurrentThreadId(), Msg, wParam, lParam);
  if (PostToWindow(hWnd, Msg, wParam, lParam)) return TRUE;
  const DWORD h = HandleToULong(hWnd);
  if (!IsOwnWindowHandle(h) && RemotePost(h, Msg, wParam, lParam)) return TRUE;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return FALSE;
}

BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  QueuePtr q = idThread == GetCurrentThreadId() ? CurrentQueue() : QueueOfThread(idThread);
  if (!q || !PostTo(q, MSG{nullptr, Msg, wParam, lParam, 0, {}})) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  MessageQueue& q = *CurrentQueue();
  {
    std::lock_guard<std::mutex> guard(q.m);
    q.quit = true;
    q.quitCode = nExitCode;
    ++q.changes;
  }
  q.cv.notify_all();
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeout(hWnd, Msg, wParam, lParam, SMTO_NORMAL, INFINITE, &result);
  return static_cast<LRESULT>(result);
}

LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           DWORD_PTR* lpdwResult) {
  LRESULT result = 0;
  bool ok;
  if (WindowPtr w = FindWindowRec(hWnd)) {
    ok = SendLocal(w, Msg, wParam, lParam, fuFlags, uTimeout, &result);
  } else {
    const DWORD h = HandleToULong(hWnd);
    ok = !IsOwnWindowHandle(h) && RemoteSend(h, Msg, wParam, lParam, uTimeout, &result);
    if (!ok && GetLastError() != ERROR_TIMEOUT) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  }
  if (lpdwResult) *lpdwResult = static_cast<DWORD_PTR>(result);
  return ok ? TRUE : FALSE;
}

BOOL SendNotifyMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr w = FindWindowRec(hWnd);
  if (!w) {
    const DWORD h = HandleToULong(hWnd);
    if (!IsOwnWindowHandle(h) && RemotePost(h, Msg, wParam, lParam)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->tid == GetCurrentThreadId()) {
    CallProc(w, Msg, wParam, lParam);
    return TRUE;
  }
  auto sm = std::make_shared<SentMessage>();
  *sm = SentMessage{hWnd, Msg, wParam, lParam, 0, false, nullptr};
  return Deliver(*w, sm) ? TRUE : FALSE;
}

BOOL InSendMessage() { return CurrentQueue()->inSend > 0 ? TRUE : FALSE; }

BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
  char16_t ch;
  if (!CharFromKeyMessage(static_cast<UINT>(lpMsg->wParam), lpMsg->lParam, &ch)) return FALSE;
  UINT charMessage = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  WindowPtr w = FindWindowRec(lpMsg->hwnd);
  QueuePtr q = w ? w->queue : CurrentQueue();
  const MSG msg = Stamp(MSG{lpMsg->hwnd, charMessage, ch, lpMsg->lParam, 0, {}});
  // The character comes next, before any message posted later.
  {
    std::lock_guard<std::mutex> guard(q->m);
    q->posted.push_front(PostedMessage{msg, false});
    ++q->changes;
  }
  q->cv.notify_all();
  return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only a procedure of a timer this thread has set is called, never a posted number.
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    MessageQueue& q = *CurrentQueue();
    bool known;
    {
      std::lock_guard<std::mutex> guard(q.m);
      known = std::any_of(q.timers.begin(), q.timers.end(), [&](const Timer& t) {
        return t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam && t.proc == proc;
      });
    }
    if (known) proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
    return 0;
  }
  if (!lpMsg->hwnd) return 0;
  WindowPtr w = CheckWindow(lpMsg->hwnd);
  if (!w) return 0;
  if (w->tid != GetCurrentThreadId()) {
    SetLastError(ERROR_MESSAGE_SYNC_ONLY);
    return 0;
  }
  // Before an uncaptured mouse message the window under the mouse (or its parents) sets the
  // cursor; the hit code is HTCLIENT, or the non-client message's own.
  const UINT message = lpMsg->message;
  const bool client = message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
  if ((client || (message >= WM_NCMOUSEMOVE && message <= WM_NCMOUSEMOVE + 9)) && GetCapture() == nullptr) {
    const WORD hit = client ? static_cast<WORD>(HTCLIENT) : LOWORD(lpMsg->wParam);
    CallProc(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(lpMsg->hwnd), MAKELPARAM(hit, message));
    if (!CheckWindow(lpMsg->hwnd)) return 0;
  }
  MessageQueue& q = *CurrentQueue();
  const MSG& taken = q.lastTaken;
  const bool fromOtherProgram = q.lastTakenFromOtherProgram && taken.hwnd == lpMsg->hwnd &&
                                taken.message == lpMsg->message && taken.wParam == lpMsg->wParam &&
                                taken.lParam == lpMsg->lParam && taken.time == lpMsg->time;
  return CallProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam, fromOtherProgram);
}

UINT RegisterWindowMessage(LPCTSTR lpString) {
  if (!lpString || !*lpString) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name(WideView(lpString));
  for (auto& c : name) c = towupper(c);
  if (UINT shared = SharedMessageNumber(name)) return shared;
  static std::mutex lock;
  static std::map<std::u16string, UINT>* local = new std::map<std::u16string, UINT>;
  std::lock_guard<std::mutex> guard(lock);
  auto it = local->find(name);
  if (it != local->end()) return it->second;
  if (local->size() >= 0x4000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  UINT number = 0xC000 + static_cast<UINT>(local->size());
  (*local)[name] = number;
  return number;
}

DWORD GetMessageTime() { return CurrentQueue()->lastTime; }

DWORD GetMessagePos() {
  POINT p = CurrentQueue()->lastPos;
  return static_cast<DWORD>(MAKELONG(static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)));
}
