// The window layer's internal state: window records, classes, the per-thread message queues,
// and the one lock that guards the window tree.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "RegionData.h"
#include "platform/ui_window.h"

namespace vyn {

using Clock = std::chrono::steady_clock;

struct WindowClassRec {
  ATOM atom = 0;
  std::u16string name;
  WNDCLASSEX wc{};  // lpszClassName points at name
};

class MessageQueue;
class Control;

struct WindowRec {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClassRec> cls;
  DWORD tid = 0;
  std::shared_ptr<MessageQueue> queue;
  HWND parent = nullptr;  // null for a top-level window
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};  // in the parent's client coordinates; screen coordinates for a top-level window
  RECT restore{};  // the rectangle before maximizing
  std::u16string text;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  std::vector<std::pair<std::u16string, HANDLE>> props;
  std::vector<RECT> update;  // client coordinates, non-overlapping
  bool erase = false;
  bool frameDirty = false;  // the non-client area is to be drawn before the next paint
  SurfacePtr surface;  // top-level windows only
  HMENU menu = nullptr;  // the menu bar of a top-level window
  bool destroying = false;
  bool gone = false;  // destroyed: nothing more is queued for it (guarded by queue->m)
  std::shared_ptr<Control> control;  // the layer's own controls only
  // The window region (SetWindowRgn) in window coordinates: the only part of the window that
  // is drawn, shown and hit; null for the whole rectangle.
  std::shared_ptr<const gdi::RegionData> region;
};

using WindowPtr = std::shared_ptr<WindowRec>;

// A message sent to a window of another thread, waiting for its answer.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;      // set under the sender's queue lock
  std::shared_ptr<MessageQueue> sender;  // null when nobody waits
  bool fromOtherProgram = false;
};

// A posted message and whether another program posted it.
struct PostedMessage : MSG {
  bool fromOtherProgram = false;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT period = 0;
  Clock::time_point due;
  TIMERPROC proc = nullptr;
  std::uint64_t order = 0;  // tie-break: timers due at once fire in the order they were set
};

// A thread's message queue. Everything in it is guarded by m; cv wakes the owner.
class MessageQueue {
 public:
  explicit MessageQueue(DWORD threadId) : tid(threadId) {}

  // Something new for the owner: bumps the change count and wakes it. Takes m.
  void Wake();

  const DWORD tid;
  std::mutex m;
  std::condition_variable cv;
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<Timer> timers;
  std::uint64_t changes = 0;
  std::uint64_t timerOrder = 0;
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  int inSend = 0;  // owner thread only
  DWORD lastTime = 0;
  POINT lastPos{};
  // The last posted message taken from the queue, when another program posted it; owner only.
  bool lastTakenFromOtherProgram = false;
  MSG lastTaken{};
};

using QueuePtr = std::shared_ptr<MessageQueue>;

// Marks a sent message answered and wakes its sender.
void CompleteSent(const std::shared_ptr<SentMessage>& sm, LRESULT result);
// Waits for the answer, running the messages sent to this thread meanwhile unless block is
// set; false when the time ran out.
bool AwaitSent(const std::shared_ptr<SentMessage>& sm, UINT timeoutMs, bool block);
// Posts to a window of this program; false when there is no such window.
bool PostToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool fromOtherProgram = false);
// Sends to a window of this program on behalf of another program; false when it cannot.
bool SendFromOtherProgram(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT timeoutMs, LRESULT* result);

// The calling thread's queue, made on first use.
QueuePtr CurrentQueue();
// The queue of a thread that has one, or null.
QueuePtr QueueOfThread(DWORD tid);

// The window tree: every window of this program, the top-level z-order and the input state.
struct WindowTree {
  std::recursive_mutex lock;
  std::unordered_map<DWORD, WindowPtr> windows;
  std::vector<HWND> topLevels;  // z-order, topmost first
  std::vector<std::shared_ptr<WindowClassRec>> classes;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  HWND foreground = nullptr;
};

WindowTree& Tree();
// The record of a window of this program, or null. Tree lock held or not.
WindowPtr FindWindowRec(HWND hwnd);
// The window's record when the handle is valid; otherwise sets ERROR_INVALID_WINDOW_HANDLE.
WindowPtr CheckWindow(HWND hwnd);
// The pseudo window that is the parent of all top-level windows.
constexpr DWORD kDesktopHandle = 0x10010;
inline HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(kDesktopHandle)); }

// The client area's offset inside the window rectangle and its size, from the styles and the
// height of the menu bar; ClientInsetsOf takes them from the window.
RECT ClientInsets(DWORD style, DWORD exStyle, int menuBar = 0);
RECT ClientInsetsOf(const WindowRec& w);
// The menu bar's rectangle in window coordinates (empty without a menu bar).
RECT MenuBarRectOf(const WindowRec& w);
// The caption's rectangle in window coordinates (empty without a caption).
RECT CaptionRectOf(const WindowRec& w);
// What part of the window a screen point is on: an HT… code (WindowFrame.cpp).
int FrameHitTest(HWND hwnd, POINT screen);
// The client rectangle in the window's own client coordinates, and its origin on the screen.
RECT ClientRectOf(const WindowRec& w);
POINT ClientOriginOnScreen(const WindowRec& w);
// The top-level ancestor (the window itself when it is top-level). Tree lock held.
WindowPtr TopLevelOf(const WindowPtr& w);
// What WS_CLIPSIBLINGS keeps a child from drawing on: the rectangles, in the pixels of its
// top-level surface, of the visible siblings above it, and above each of its ancestors that
// has the style.
std::vector<RECT> ClippedSiblingsInSurface(HWND hwnd);
// What WS_CLIPCHILDREN keeps a window from drawing on: the rectangles, in the pixels of its
// top-level surface, of its visible children; none without the style.
std::vector<RECT> ClippedChildrenInSurface(HWND hwnd);
// Whether a point in the window's own window coordinates lies in its window region (always,
// without one).
bool InWindowRegion(const WindowRec& w, POINT ptInWindow);
// What the window regions of the window and its ancestors leave of it, in the pixels of its
// top-level surface; null when none of them has a region. Tree lock held or not.
std::shared_ptr<gdi::RegionData> RegionsInSurface(HWND hwnd);

// Calls the window's procedure on the calling thread, without holding the tree lock.
// Calls the window's procedure; fromOtherProgram marks a message of another program for it.
LRESULT CallProc(const WindowPtr& w, UINT message, WPARAM wParam, LPARAM lParam, bool fromOtherProgram = false);
// Removes a window from the tree without messages (its thread has ended). Tree lock held.
void DropWindow(const WindowPtr& w);
// A destroyed window's queued messages: the sends waiting for it are answered with 0 at
// once and its posted messages dropped; nothing is queued for it afterwards.
void DropQueuedMessages(WindowRec& w);
// Destroys a window of another thread on that thread; the window is dropped when its thread
// has no queue any more.
void DestroyOnOwnThread(const WindowPtr& w);

// Painting bookkeeping (WindowPaint.cpp). Tree lock held for the first three.
void InvalidateClient(WindowRec& w, const RECT* rc, bool erase, bool children);
// A window that has just been shown: it and every visible window below it have never painted,
// so all of them are invalid, also below a parent with WS_CLIPCHILDREN.
void InvalidateShownTree(WindowRec& w);
bool NeedsPaint(const WindowRec& w);
class WindowFilter;
// The first window of the thread that needs painting and that the filter admits.
HWND FindPaintWindow(DWORD tid, const WindowFilter& filter);

// The windows a message filter admits: all (null), only thread messages (-1), or the window
// and its descendants as they were when the filter was made. Admits needs no lock.
class WindowFilter {
 public:
  explicit WindowFilter(HWND filter);
  bool Admits(HWND hwnd) const;

 private:
  HWND m_filter;
  std::vector<HWND> m_windows;
};

// Timers of a destroyed window go with it (Timer.cpp).
void KillWindowTimers(MessageQueue& q, HWND hwnd);
// The first timer due that the filter admits; with remove, it is rearmed. q.m held.
bool TakeDueTimer(MessageQueue& q, const WindowFilter& filter, bool remove, MSG* out);
// When the next timer of the queue is due; max() when there is none. q.m held.
Clock::time_point NextTimerDue(const MessageQueue& q);

}  // namespace vyn
