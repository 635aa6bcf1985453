/*
 * Checks the window tree: creation and destruction, parents and owners, enumeration, classes,
 * stored values, geometry, stacking order, focus, and windows of several threads. MakeWindow
 * stores a pointer to the handler in the window, so each handler has to outlive its windows.
 * Recorder logs messages in the order of arrival, and a test clears the log before the step it
 * wants to look at. Where a worker thread makes a child of a main thread's window, the main thread
 * must pump messages, because the worker's creation call waits for the parent to be told. Some
 * tests compare the complete order of top-level windows, so a test must not leave one behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/afx_wnd.h"
#include "platform/kernel_threads.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;
using uiwin_test::MakeWindow;
using uiwin_test::PumpUntil;

namespace {

// Records the messages a window gets, by number.
struct Recorder {
  std::vector<std::pair<HWND, UINT>> log;
  // The lambda holds the address of this object, so a Recorder must stay where it was made while
  // its windows live.
  Handler handler = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    log.emplace_back(hwnd, msg);
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  // Order and repeats are kept, so a comparison with a list checks the sequence and also that
  // nothing came twice.
  std::vector<UINT> Of(HWND hwnd, std::initializer_list<UINT> only) const {
    std::vector<UINT> out;
    for (auto& [h, m] : log)
      if (h == hwnd && std::find(only.begin(), only.end(), m) != only.end()) out.push_back(m);
    return out;
  }
};

}  // namespace

TEST(UiWinTree, CreationAndDestructionSendTheirMessagesInOrder) {
  Recorder rec;
  HWND parent = MakeWindow(&rec.handler, WS_POPUP);
  HWND child = MakeWindow(&rec.handler, WS_CHILD | WS_VISIBLE, {5, 5, 20, 20}, parent, 9);
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  const DWORD value = HandleToULong(parent);
  // Handles lie above the 16-bit range and their upper half is zero, so they can be carried in a
  // DWORD without loss.
  EXPECT_GE(value, 0x10000u);
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(parent) >> 32, 0u);
  EXPECT_EQ(rec.Of(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  // Exactly one notice: the parent is told once of the child's creation.
  EXPECT_EQ(rec.Of(parent, {WM_PARENTNOTIFY}), (std::vector<UINT>{WM_PARENTNOTIFY}));

  rec.log.clear();
  EXPECT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> ends;
  for (auto& e : rec.log)
    if (e.second == WM_DESTROY || e.second == WM_NCDESTROY) ends.push_back(e);
  // WM_DESTROY goes from the parent down, while WM_NCDESTROY ends the child first. A parent can
  // still reach its children in WM_DESTROY.
  EXPECT_EQ(ends, (std::vector<std::pair<HWND, UINT>>{
                      {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(PostMessage(child, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(UiWinTree, ACreationRefusedByTheWindowGivesNoWindow) {
  Handler refuse = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    // -1 from WM_CREATE makes the creation fail, and the caller gets null instead of a handle.
    if (msg == WM_CREATE) return -1;
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  EXPECT_EQ(MakeWindow(&refuse), nullptr);
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  Handler h;
  EXPECT_EQ(MakeWindow(&h, WS_CHILD), nullptr);  // a child needs a parent
}

TEST(UiWinTree, RelationsAndEnumeration) {
  Handler h;
  HWND top = MakeWindow(&h, WS_POPUP, {0, 0, 100, 100}, nullptr, 0, u"UiWinTree top");
  HWND a = MakeWindow(&h, WS_CHILD, {0, 0, 10, 10}, top, 1);
  HWND b = MakeWindow(&h, WS_CHILD, {0, 0, 10, 10}, top, 2);
  HWND a1 = MakeWindow(&h, WS_CHILD, {0, 0, 5, 5}, a, 3);
  // The given parent a is itself a child. Only a top-level window can own another, so the owner
  // becomes top, the ancestor of a.
  HWND owned = MakeWindow(&h, WS_POPUP, {0, 0, 10, 10}, a);

  EXPECT_EQ(GetParent(a1), a);
  EXPECT_EQ(GetParent(owned), top);  // the owner of a top-level window
  EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // children keep their creation order
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_TRUE(IsChild(top, a1));
  EXPECT_FALSE(IsChild(a, b));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgCtrlID(a1), 3);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), owned);  // the newest top-level is on top

  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND hwnd, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // Depth first: a1 comes right after its parent a and before b, the sibling of a.
  EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b}));

  seen.clear();
  EnumWindows(
      [](HWND hwnd, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(hwnd);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // A lower bound only, since windows of other programs may be listed as well.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0], owned);
  EXPECT_EQ(seen[1], top);

  // The class was registered as UiTestWindow, so class names match whatever their case.
  EXPECT_EQ(FindWindow(u"uitestwindow", u"UiWinTree top"), top);
  EXPECT_EQ(FindWindow(nullptr, u"UiWinTree top"), top);
  EXPECT_EQ(FindWindow(nullptr, u"uiwintree top"), nullptr);  // titles match exactly
  TCHAR name[32];
  EXPECT_EQ(GetClassName(a, name, 32), 12);
  EXPECT_EQ(std::u16string(name), u"UiTestWindow");
  // Room for three characters holds two and the terminating zero; the result counts without the
  // zero.
  EXPECT_EQ(GetClassName(a, name, 3), 2);
  EXPECT_EQ(std::u16string(name), u"Ui");
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(a, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  // Takes a, b and a1 along as children, and owned as an owned window.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(owned));  // owned windows go with their owner
}

// A thread's windows end with it, its children in other threads' windows too.
TEST(UiWinTree, AThreadsChildWindowsEndWithIt) {
  Handler h;
  HWND top = MakeWindow(&h);
  ASSERT_NE(top, nullptr);
  std::atomic<HWND> child{nullptr};
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    // The thread ends without destroying its child, so the clean-up has to come from the end of
    // the thread.
    child = MakeWindow(&h, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top);
    ended = true;
  });
  // Pumping is needed here: joining at once would leave the worker waiting in its creation call
  // for the parent's thread.
  ASSERT_TRUE(PumpUntil([&] { return ended.load(); }));  // the parent is told of the child
  worker.join();
  ASSERT_NE(child, nullptr);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetWindow(top, GW_CHILD), nullptr);
  POINT inside{10, 10};
  // The point lies in the 50 x 50 area of the child, so a leftover of it would be hit in place of
  // top.
  EXPECT_EQ(WindowFromPoint(inside), top);
  DestroyWindow(top);
}

// Destroying a parent destroys a child of another thread on that thread.
TEST(UiWinTree, AChildOfAnotherThreadIsDestroyedOnItsThread) {
  Handler h;
  HWND top = MakeWindow(&h);
  ASSERT_NE(top, nullptr);
  std::atomic<HWND> child{nullptr};
  std::atomic<DWORD> destroyedOn{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // This handler lives on the worker's stack, so the worker must not return before the child is
    // destroyed.
    Handler childHandler = [&](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg == WM_DESTROY) destroyedOn = GetCurrentThreadId();
      return DefWindowProc(hwnd, msg, wp, lp);
    };
    child = MakeWindow(&childHandler, WS_CHILD | WS_VISIBLE, {0, 0, 50, 50}, top);
    // Keeps the worker taking messages, so that the destruction asked for by the main thread can
    // run here.
    PumpUntil([&] { return done.load(); });
  });
  ASSERT_TRUE(PumpUntil([&] { return child.load() != nullptr; }));  // the parent is told of the child
  // Asked before the destruction, because the handle names no window afterwards.
  const DWORD workerId = GetWindowThreadProcessId(child, nullptr);
  EXPECT_TRUE(DestroyWindow(top));
  // Already gone when DestroyWindow returns, so that call waits for the other thread.
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(destroyedOn, workerId);
  // Set only now; an earlier end of the worker would destroy the child by itself and prove
  // nothing.
  done = true;
  worker.join();
}

// The style tests read the style under the tree's lock while its owner changes it (a run
// under ThreadSanitizer shows a race otherwise); an object of the framework goes while
// another thread attaches its own.
TEST(UiWinTree, StyleTestsAndFrameworkObjectsAreSafeAcrossThreads) {
  Handler h;
  HWND w = MakeWindow(&h);
  ASSERT_NE(w, nullptr);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      // The results don't matter. The calls are there to read the style while the main thread
      // writes it.
      IsWindowEnabled(w);
      IsIconic(w);
      IsZoomed(w);
      CWnd other;
      // A null handler is allowed: the window procedure then passes everything to DefWindowProc.
      HWND own = MakeWindow(nullptr, WS_POPUP);
      other.Attach(own);
      ::DestroyWindow(other.Detach());
    }
  });
  for (int i = 0; i < 200; ++i) {
    const LONG_PTR style = GetWindowLongPtr(w, GWL_STYLE);
    // Flips the three bits that the reader asks for. After 200 rounds, an even number, the style
    // is what it was.
    SetWindowLongPtr(w, GWL_STYLE, style ^ (WS_DISABLED | WS_MINIMIZE | WS_MAXIMIZE));
    // This object leaves its scope still attached in each round, whereas the reader detaches its
    // own before the window is destroyed.
    CWnd mine;
    mine.Attach(MakeWindow(nullptr, WS_POPUP));
  }
  stop = true;
  reader.join();
  DestroyWindow(w);
}

TEST(UiWinTree, ClassesAreRegisteredOnce) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"UiWinTreeClass";
  // Room for two 4-byte values, at offsets 0 and 4; offset 8 is the first one past the end.
  wc.cbWndExtra = 8;
  ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  // A second registration under the same name gives 0 and leaves the first in force, as the
  // creation by its atom shows.
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  HWND w = CreateWindowEx(0, MAKEINTATOM(atom), u"t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  // Extra bytes of the class.
  EXPECT_EQ(SetWindowLong(w, 4, 0x1234), 0);
  EXPECT_EQ(GetWindowLong(w, 4), 0x1234);
  // 0 could also be a stored value, so the error code is what tells a bad offset apart.
  EXPECT_EQ(GetWindowLong(w, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_FALSE(UnregisterClass(u"UiWinTreeClass", nullptr));  // a window still uses it
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(u"UiWinTreeClass", nullptr));
}

TEST(UiWinTree, TheWideNamedFormsAreThePlainFunctions) {
  WNDCLASSW wc{};
  // The W names are used throughout and mixed with the plain ones, which works only if types and
  // functions are the same.
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"UiWinTreeWide";
  wc.cbWndExtra = 4;
  ASSERT_NE(RegisterClassW(&wc), 0);
  WNDCLASS found{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"UiWinTreeWide", &found));
  EXPECT_EQ(found.lpfnWndProc, wc.lpfnWndProc);
  EXPECT_EQ(found.cbWndExtra, 4);
  HWND w = CreateWindowExW(0, u"UiWinTreeWide", u"wide", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(SendMessageW(w, WM_GETTEXTLENGTH, 0, 0), 4);
  // Calling the procedure directly has to give the same length as sending the message: four
  // characters in "wide".
  EXPECT_EQ(CallWindowProcW(DefWindowProcW, w, WM_GETTEXTLENGTH, 0, 0), 4);
  // The result is the value held before, and extra bytes start out as zero.
  EXPECT_EQ(SetWindowLongW(w, 0, 0x5678), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x5678);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(w, GWL_STYLE)), WS_POPUP);
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(u"UiWinTreeWide", nullptr));
}

TEST(UiWinTree, TextLongsAndProperties) {
  Handler h;
  HWND w = MakeWindow(&h, WS_POPUP, {0, 0, 10, 10}, nullptr, 0, u"first");
  TCHAR text[16];
  EXPECT_EQ(GetWindowText(w, text, 16), 5);
  EXPECT_EQ(std::u16string(text), u"first");
  EXPECT_TRUE(SetWindowText(w, u"second text"));
  EXPECT_EQ(GetWindowTextLength(w), 11);
  // Room for four characters cuts the text to three and the terminating zero.
  EXPECT_EQ(GetWindowText(w, text, 4), 3);
  EXPECT_EQ(std::u16string(text), u"sec");

  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)), WS_POPUP);
  SetWindowLong(w, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_EXSTYLE)), WS_EX_TOOLWINDOW);
  // The procedure can be replaced and the old one called on.
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(
      +[](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_USER) return 77;
        // What the new procedure does not answer goes on to the old one. The text length of 11
        // further down still comes from there.
        return CallWindowProc(uiwin_test::HandlerProc, hwnd, msg, wp, lp);
      })));
  EXPECT_EQ(old, uiwin_test::HandlerProc);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 77);
  EXPECT_EQ(GetWindowTextLength(w), 11);

  int data = 0;
  EXPECT_TRUE(SetProp(w, u"Owner", &data));
  // Property names match whatever their case, for reading as well as for removing.
  EXPECT_EQ(GetProp(w, u"owner"), &data);
  EXPECT_EQ(RemoveProp(w, u"OWNER"), &data);
  EXPECT_EQ(GetProp(w, u"Owner"), nullptr);
  DestroyWindow(w);
}

TEST(UiWinTree, GeometryAndCoordinateMapping) {
  Handler h;
  // Caption and border: the client area sits inside the frame.
  HWND top = MakeWindow(&h, WS_POPUP | WS_CAPTION | WS_VISIBLE, {100, 50, 300, 250});
  HWND child = MakeWindow(&h, WS_CHILD | WS_VISIBLE, {10, 20, 60, 80}, top);
  const int frame = GetSystemMetrics(SM_CXDLGFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT r;
  GetClientRect(top, &r);
  // The window is 200 wide from 100 to 300, and the frame takes its share on both sides. In height
  // the caption comes off as well.
  EXPECT_EQ(r.right, 200 - 2 * frame);
  EXPECT_EQ(r.bottom, 200 - 2 * frame - caption);
  GetWindowRect(child, &r);
  // The child's position counts from the client area of its parent, so the window's corner and the
  // frame are added, and for the top the caption too.
  EXPECT_EQ(r.left, 100 + frame + 10);
  EXPECT_EQ(r.top, 50 + frame + caption + 20);
  EXPECT_EQ(r.right - r.left, 50);

  POINT p{1, 2};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 100 + frame + 11);
  ScreenToClient(top, &p);
  // The child's point (1, 2) lies at (10 + 1, 20 + 2) in its parent, so frame and caption cancel
  // out on the way back.
  EXPECT_EQ(p.x, 11);
  EXPECT_EQ(p.y, 22);
  POINT q{0, 0};
  int shift = MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 10);
  EXPECT_EQ(q.y, 20);
  // The low word of the result is the horizontal shift from child to parent.
  EXPECT_EQ(static_cast<SHORT>(LOWORD(shift)), 10);

  // This is (15, 25) in the client area, inside the child's 10..60 by 20..80. The second point
  // tested, (100, 100), is beyond it.
  POINT inside{100 + frame + 15, 50 + frame + caption + 25};
  EXPECT_EQ(WindowFromPoint(inside), child);
  EXPECT_EQ(WindowFromPoint(POINT{100 + frame + 100, 50 + frame + caption + 100}), top);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(inside), top);

  MoveWindow(top, 0, 0, 150, 150, TRUE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 150);
  DestroyWindow(top);
}

TEST(UiWinTree, ZOrderKeepsTopmostWindowsAbove) {
  Handler h;
  HWND a = MakeWindow(&h, WS_POPUP | WS_VISIBLE);
  HWND b = MakeWindow(&h, WS_POPUP | WS_VISIBLE);
  HWND c = MakeWindow(&h, WS_POPUP | WS_VISIBLE);
  // Walks the complete top-level list from the top down, so a window left by another test would
  // show up in each comparison.
  auto order = [] {
    std::vector<HWND> z;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) z.push_back(w);
    return z;
  };
  // A new window goes on top, so the order is the reverse of the creation.
  EXPECT_EQ(order(), (std::vector<HWND>{c, b, a}));
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));  // still below the topmost one
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, c, b}));
  // Places c directly below b: a, c, b becomes a, b, c.
  SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(order(), (std::vector<HWND>{a, b, c}));
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Losing the topmost state does not push a window down; it stays first among the ordinary ones.
  EXPECT_EQ(order().front(), a);
  EXPECT_EQ(GetWindowLong(a, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  for (HWND w : {a, b, c}) DestroyWindow(w);
}

TEST(UiWinTree, FocusCaptureAndActivation) {
  Recorder rec;
  HWND first = MakeWindow(&rec.handler, WS_POPUP | WS_VISIBLE);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), first);  // activation gives the window the focus
  // A new visible top-level window takes the activation from the one before.
  HWND second = MakeWindow(&rec.handler, WS_POPUP | WS_VISIBLE);
  HWND edit = MakeWindow(&rec.handler, WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, second);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetForegroundWindow(), second);
  rec.log.clear();
  // SetFocus returns the window that had the focus, here the parent of edit.
  EXPECT_EQ(SetFocus(edit), second);
  EXPECT_EQ(rec.Of(second, {WM_KILLFOCUS}), (std::vector<UINT>{WM_KILLFOCUS}));
  EXPECT_EQ(rec.Of(edit, {WM_SETFOCUS}), (std::vector<UINT>{WM_SETFOCUS}));
  // Disabling the focus window takes the focus away.
  EnableWindow(edit, FALSE);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_EQ(GetFocus(), nullptr);
  // The result tells the state before the call, TRUE for a window that was disabled.
  EXPECT_TRUE(EnableWindow(edit, TRUE));  // it was disabled

  SetActiveWindow(first);
  EXPECT_EQ(GetTopWindow(nullptr), first);  // activation brings it up
  // Counted since the log was cleared, so this is the one message that tells second it is no
  // longer active.
  EXPECT_EQ(rec.Of(second, {WM_ACTIVATE}).size(), 1u);

  rec.log.clear();
  SetCapture(first);
  EXPECT_EQ(GetCapture(), first);
  SetCapture(second);
  // Taking the capture for another window tells the one that loses it.
  EXPECT_EQ(rec.Of(first, {WM_CAPTURECHANGED}), (std::vector<UINT>{WM_CAPTURECHANGED}));
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST(UiWinTree, TheClassCursorChangesForEveryWindowOfTheClass) {
  Recorder rec;
  HWND first = MakeWindow(&rec.handler, WS_POPUP);
  HWND second = MakeWindow(&rec.handler, WS_POPUP);
  ASSERT_NE(first, nullptr);
  const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  const HCURSOR cross = LoadCursor(nullptr, IDC_CROSS);
  // What the class held before is not known here, so this result goes unchecked; the next call
  // must then return the arrow.
  SetClassLong(first, GCL_HCURSOR, static_cast<LONG>(HandleToULong(arrow)));
  EXPECT_EQ(SetClassLong(first, GCL_HCURSOR, static_cast<LONG>(HandleToULong(cross))), HandleToULong(arrow));
  // Set through first and read through second, because the value belongs to the class and not to
  // one window.
  EXPECT_EQ(GetClassLong(second, GCL_HCURSOR), HandleToULong(cross));
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, uiwin_test::ClassName(), &wc));
  EXPECT_EQ(wc.hCursor, cross);
  // Clears the error first, so the code found below must come from the bad index.
  SetLastError(0);
  EXPECT_EQ(GetClassLong(first, -10), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
  EXPECT_EQ(GetClassLong(nullptr, GCL_HCURSOR), 0u);
  DestroyWindow(second);
  DestroyWindow(first);
}
