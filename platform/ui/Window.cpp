// Window classes, creation and destruction, the window tree and the per-window data.
#include <algorithm>
#include <cstring>

#include "IpcLink.h"
#include "WindowState.h"
#include "platform/kernel_threads.h"
#include "platform/text.h"
#include "platform/ui_display.h"
#include "platform/ui_clipboard.h"
#include "platform/ui_menu.h"
#include "platform/ui_rect.h"
#include "platform/winerror.h"
#include "platform/wstring.h"

namespace vyn {

WindowTree& Tree() {
  static WindowTree* tree = new WindowTree;  // lives until the very end: threads end after main
  return *tree;
}

// The shared pointer keeps the record alive after the lock is released, even if the window is
// destroyed meanwhile. A caller that has run window procedures must therefore look the handle up
// again to learn whether the window still exists.
WindowPtr FindWindowRec(HWND hwnd) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto it = t.windows.find(HandleToULong(hwnd));
  return it == t.windows.end() ? nullptr : it->second;
}

WindowPtr CheckWindow(HWND hwnd) {
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Follows parents, not owners. The result is null if w is null or an ancestor has left the tree
// during the walk.
WindowPtr TopLevelOf(const WindowPtr& w) {
  WindowPtr top = w;
  while (top && top->parent) top = FindWindowRec(top->parent);
  return top;
}

namespace {
// Whether the message that the thread's window procedure handles now came from another program.
thread_local bool t_fromOtherProgram = false;
}  // namespace

// Copies the procedure under the lock and calls it after this guard is released, so that the
// handler does not run under a lock taken here. A window without a procedure gets the default
// handling.
LRESULT CallProc(const WindowPtr& w, UINT message, WPARAM wParam, LPARAM lParam, bool fromOtherProgram) {
  WNDPROC proc;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    proc = w->proc;
  }
  // Procedures nest when a handler sends messages, so the outer flag is restored on return. The
  // member initializer reads the old value before the constructor body overwrites it.
  struct Mark {
    bool outer = t_fromOtherProgram;
    explicit Mark(bool value) { t_fromOtherProgram = value; }
    ~Mark() { t_fromOtherProgram = outer; }
  } mark(fromOtherProgram);
  return proc ? proc(w->hwnd, message, wParam, lParam) : DefWindowProc(w->hwnd, message, wParam, lParam);
}

BOOL IsMessageFromOtherProgram() { return t_fromOtherProgram ? TRUE : FALSE; }

// Takes a snapshot of the window and its descendants; children created later are not admitted.
// Null and -1 need no list, as Admits handles them directly.
WindowFilter::WindowFilter(HWND filter) : m_filter(filter) {
  if (!filter || filter == reinterpret_cast<HWND>(-1)) return;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  m_windows.push_back(filter);
  // The list grows while it is walked, so each added child has its own children added in turn. An
  // index is used because inserting may invalidate iterators.
  for (std::size_t i = 0; i < m_windows.size(); ++i)
    if (WindowPtr w = FindWindowRec(m_windows[i])) m_windows.insert(m_windows.end(), w->children.begin(), w->children.end());
}

// A null filter admits everything, and -1 admits just the messages that have no window.
bool WindowFilter::Admits(HWND hwnd) const {
  if (!m_filter) return true;
  if (m_filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  return std::find(m_windows.begin(), m_windows.end(), hwnd) != m_windows.end();
}

namespace {

std::u16string Upper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& c : out) c = towupper(c);
  return out;
}

// A pointer value up to 0xFFFF is an atom, not an address to read. Null passes this test too, so
// callers check for null first.
bool IsAtom(LPCTSTR name) { return reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF; }

// The class by name or atom, a program's own class before a global one. Tree lock held.
std::shared_ptr<WindowClassRec> FindClass(LPCTSTR name, HINSTANCE instance) {
  if (!name) return nullptr;
  std::shared_ptr<WindowClassRec> global;
  for (auto& c : Tree().classes) {
    bool match = IsAtom(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                              : Upper(c->name) == Upper(WideView(name));
    if (!match) continue;
    // Without an instance the first match is taken.
    if (!instance || c->wc.hInstance == instance) return c;
    // Remembers a fallback for when no match belongs to the instance: a CS_GLOBALCLASS match
    // replaces an earlier one, while another match is kept only if there is none yet.
    if (c->wc.style & CS_GLOBALCLASS || !global) global = c;
  }
  return global;
}

// Names are unique per instance without regard to case, so two instances may register the same
// name. An atom or an empty string is refused as a name.
ATOM AddClass(const WNDCLASSEX& wc) {
  if (!wc.lpszClassName || IsAtom(wc.lpszClassName) || !*wc.lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  for (auto& c : t.classes) {
    if (c->wc.hInstance == wc.hInstance && Upper(c->name) == Upper(WideView(wc.lpszClassName))) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  // The counter needs no lock of its own, since it is used under the tree lock.
  static ATOM nextAtom = 0xC000;
  auto rec = std::make_shared<WindowClassRec>();
  rec->atom = nextAtom++;
  rec->name = std::u16string(WideView(wc.lpszClassName));
  rec->wc = wc;
  // Points at the record's own copy, because the caller's string may not outlive the call.
  // GetClassInfo hands out this same pointer.
  rec->wc.lpszClassName = rec->name.c_str();
  rec->wc.lpszMenuName = nullptr;
  t.classes.push_back(rec);
  return rec->atom;
}

// The tree lock must be held for as long as the returned reference is used. A parent missing from
// the map makes at() throw, which is why Unlink checks for it first.
std::vector<HWND>& SiblingsOf(WindowTree& t, const WindowRec& w) {
  if (!w.parent) return t.topLevels;
  return t.windows.at(HandleToULong(w.parent))->children;
}

void Unlink(WindowTree& t, const WindowRec& w) {
  // A parent that is already gone took its child list with it, so there is nothing to remove.
  if (w.parent && !t.windows.count(HandleToULong(w.parent))) return;
  auto& sib = SiblingsOf(t, w);
  sib.erase(std::remove(sib.begin(), sib.end(), w.hwnd), sib.end());
}

// Clears the shared input handles that name this window, so none of them refers to it after its
// record is gone.
void ForgetInputState(WindowTree& t, HWND hwnd) {
  for (HWND* h : {&t.focus, &t.capture, &t.active, &t.foreground})
    if (*h == hwnd) *h = nullptr;
}

// The windows a window owns, which go before it.
std::vector<HWND> OwnedBy(HWND owner) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  // Collected into a copy because destroying an owned window edits the top-level list.
  std::vector<HWND> owned;
  for (HWND h : t.topLevels)
    if (t.windows.at(HandleToULong(h))->owner == owner) owned.push_back(h);
  return owned;
}

// WM_DESTROY goes to the window before its children, WM_NCDESTROY after them.
void DestroyTree(const WindowPtr& w) {
  for (HWND owned : OwnedBy(w->hwnd)) DestroyWindow(owned);
  ClipboardWindowDestroyed(w->hwnd);
  CallProc(w, WM_DESTROY, 0, 0);
  // Works on a copy, since each destroyed child removes itself from the original list. The lookup
  // in the loop skips children that a handler has already destroyed.
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    children = w->children;
  }
  for (HWND child : children) {
    WindowPtr c = FindWindowRec(child);
    if (!c) continue;
    // A child of another thread is destroyed on its own thread.
    if (c->tid == GetCurrentThreadId())
      DestroyTree(c);
    else
      DestroyOnOwnThread(c);
  }
  CallProc(w, WM_NCDESTROY, 0, 0);
  {
    // Timers are removed after the last message, which also catches those set by the destroy
    // handlers. The queue lock is released before the tree lock is taken.
    std::lock_guard<std::mutex> guard(w->queue->m);
    KillWindowTimers(*w->queue, w->hwnd);
  }
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  // Until this point the handle could still be looked up by the handlers. The record itself lives
  // on through the caller's shared pointer, so w stays usable after the erase.
  Unlink(t, *w);
  ForgetInputState(t, w->hwnd);
  t.windows.erase(HandleToULong(w->hwnd));
  FreeWindowHandle(HandleToULong(w->hwnd));
  DropQueuedMessages(*w);
  if (w->menu) DestroyMenu(w->menu);  // the menu bar goes with its window
}

// CW_USEDEFAULT in x or cx decides for the whole pair, and y or cy is then ignored. On an 800 by
// 600 screen a top-level window gets 600 by 450, while a child gets 0 by 0.
POINT DefaultPosition(int x, int y, int cx, int cy, bool child, SIZE* size) {
  SIZE screen = DisplayScreenSize();
  const bool defaultPos = x == CW_USEDEFAULT;
  const bool defaultSize = cx == CW_USEDEFAULT;
  size->cx = defaultSize ? (child ? 0 : screen.cx * 3 / 4) : cx;
  size->cy = defaultSize ? (child ? 0 : screen.cy * 3 / 4) : cy;
  return POINT{defaultPos ? 0 : x, defaultPos ? 0 : y};
}

thread_local void (*t_createHook)(HWND, void*) = nullptr;
thread_local void* t_createContext = nullptr;

}  // namespace

// The hook belongs to the calling thread and fires once, for the next window that thread creates;
// CreateWindowEx clears it before the call.
void SetCreateHook(void (*hook)(HWND hwnd, void* context), void* context) {
  t_createHook = hook;
  t_createContext = context;
}

// Removes a window and its descendants without sending them any message, unlike DestroyTree. The
// edits rely on the caller holding the tree lock.
void DropWindow(const WindowPtr& w) {
  WindowTree& t = Tree();
  // Copies the list because each dropped child unlinks itself from it.
  for (HWND child : std::vector<HWND>(w->children))
    if (WindowPtr c = FindWindowRec(child)) DropWindow(c);
  Unlink(t, *w);
  ForgetInputState(t, w->hwnd);
  t.windows.erase(HandleToULong(w->hwnd));
  FreeWindowHandle(HandleToULong(w->hwnd));
  DropQueuedMessages(*w);
}

}  // namespace vyn

using namespace vyn;

ATOM RegisterClass(const WNDCLASS* lpWndClass) {
  if (!lpWndClass) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Both registration calls end in AddClass; the older structure has no small icon, so that field
  // is null.
  WNDCLASSEX wc{sizeof(WNDCLASSEX),      lpWndClass->style,         lpWndClass->lpfnWndProc,
                lpWndClass->cbClsExtra,  lpWndClass->cbWndExtra,    lpWndClass->hInstance,
                lpWndClass->hIcon,       lpWndClass->hCursor,       lpWndClass->hbrBackground,
                lpWndClass->lpszMenuName, lpWndClass->lpszClassName, nullptr};
  return AddClass(wc);
}

ATOM RegisterClassEx(const WNDCLASSEX* lpWndClassEx) {
  if (!lpWndClassEx || lpWndClassEx->cbSize != sizeof(WNDCLASSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return AddClass(*lpWndClassEx);
}

BOOL UnregisterClass(LPCTSTR lpClassName, HINSTANCE hInstance) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  auto cls = FindClass(lpClassName, hInstance);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Compares records, not names, so windows of a same-named class from another instance do not
  // block the removal.
  for (auto& [h, w] : t.windows)
    if (w->cls == cls) {
      SetLastError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  t.classes.erase(std::find(t.classes.begin(), t.classes.end(), cls));
  return TRUE;
}

// The returned name points into the class record and is valid only while that record exists. The
// menu name is reported as null because AddClass does not keep it.
BOOL GetClassInfo(HINSTANCE hInstance, LPCTSTR lpClassName, LPWNDCLASS lpWndClass) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  auto cls = FindClass(lpClassName, hInstance);
  if (!cls || !lpWndClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  const WNDCLASSEX& wc = cls->wc;
  *lpWndClass = WNDCLASS{wc.style,   wc.lpfnWndProc, wc.cbClsExtra,     wc.cbWndExtra, wc.hInstance,
                         wc.hIcon,   wc.hCursor,     wc.hbrBackground, nullptr,       wc.lpszClassName};
  return TRUE;
}

DWORD GetClassLong(HWND hWnd, int nIndex) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return 0;
  if (nIndex != GCL_HCURSOR) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return HandleToULong(w->cls->wc.hCursor);
}

// The cursor lives in the class record, so the change affects all windows of the class.
DWORD SetClassLong(HWND hWnd, int nIndex, LONG dwNewLong) {
  // Called first for the old value, and also because it sets the error for a bad window or index.
  const DWORD old = GetClassLong(hWnd, nIndex);
  WindowPtr w = FindWindowRec(hWnd);
  if (!w || nIndex != GCL_HCURSOR) return 0;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  w->cls->wc.hCursor = static_cast<HCURSOR>(ULongToHandle(static_cast<DWORD>(dwNewLong)));
  return old;
}

// Builds and links the record under the tree lock, then releases it to run the hook and send the
// creation messages. Those handlers may destroy the window, so its handle is looked up again
// before it is returned.
HWND CreateWindowEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, int X, int Y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  WindowTree& t = Tree();
  auto w = std::make_shared<WindowRec>();
  const bool child = dwStyle & WS_CHILD;
  // The desktop as a parent means no parent, so a WS_CHILD window asking for it fails below.
  if (hWndParent == DesktopHandle()) hWndParent = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(t.lock);
    w->cls = FindClass(lpClassName, hInstance);
    if (!w->cls) {
      SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
      return nullptr;
    }
    WindowPtr parent = hWndParent ? FindWindowRec(hWndParent) : nullptr;
    if ((hWndParent && !parent) || (child && !parent)) {
      // Tells a child given no parent at all from a parent handle that is not known here.
      SetLastError(child && !hWndParent ? ERROR_TLW_WITH_WSCHILD : ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    SIZE size;
    POINT pos = DefaultPosition(X, Y, nWidth, nHeight, child, &size);
    // A top-level window draws into a surface of its own; without one there is no window.
    if (!child) {
      // Made before the handle is allocated, so a failure here leaves no handle to give back.
      w->surface = Surface::Make(size.cx, size.cy);
      if (!w->surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
    }
    DWORD handle = AllocWindowHandle();
    if (!handle) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    w->hwnd = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(handle));
    w->tid = GetCurrentThreadId();
    w->queue = CurrentQueue();
    // The window starts hidden even if WS_VISIBLE was asked for; ShowWindow at the end makes the
    // change with its messages.
    w->style = dwStyle & ~WS_VISIBLE;
    w->exStyle = dwExStyle;
    // Each window has its own copy of the procedure, so replacing it through SetWindowLongPtr
    // leaves the other windows of the class alone.
    w->proc = w->cls->wc.lpfnWndProc;
    w->instance = hInstance;
    // The extra bytes grow to whole pointers: a class that declares 4 bytes for a pointer, as on
    // the device, keeps a whole pointer at index 0.
    const std::size_t declared = static_cast<std::size_t>(std::max(0, w->cls->wc.cbWndExtra));
    // With 8-byte pointers, 4 declared bytes become (4 + 7) / 8 * 8 = 8, 12 become 16, and 0 stays
    // 0.
    w->extra.assign((declared + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR) * sizeof(LONG_PTR), 0);
    w->rect = RECT{pos.x, pos.y, pos.x + size.cx, pos.y + size.cy};
    if (child) {
      w->parent = parent->hwnd;
      // For a child the menu argument carries the control ID that GetDlgItem searches for.
      w->id = reinterpret_cast<LONG_PTR>(hMenu);
      parent->children.push_back(w->hwnd);  // a new child goes below its siblings
    } else {
      // An owner is always a top-level window: when a child is passed, its top-level ancestor is
      // taken.
      if (parent) w->owner = TopLevelOf(parent)->hwnd;
      if (IsMenu(hMenu)) w->menu = hMenu;  // a top-level window's menu bar
      // The front of the list is the top of the z-order, so a new top-level window starts above
      // the others.
      t.topLevels.insert(t.topLevels.begin(), w->hwnd);
    }
    t.windows[handle] = w;
  }
  if (auto hook = t_createHook) {
    // Cleared before the call, so a window created inside the hook does not trigger it again. The
    // hook sees the handle before WM_NCCREATE is sent.
    t_createHook = nullptr;
    hook(w->hwnd, t_createContext);
  }
  CREATESTRUCT cs{lpParam,  hInstance,   hMenu,   hWndParent,          nHeight,    nWidth,
                  Y,        X,           static_cast<LONG>(dwStyle), lpWindowName, lpClassName, dwExStyle};
  // Creation stops if WM_NCCREATE returns 0, in which case WM_CREATE is not sent, or if WM_CREATE
  // returns -1.
  if (!CallProc(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      CallProc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // The handler may already have destroyed the window itself.
    if (FindWindowRec(w->hwnd)) DestroyWindow(w->hwnd);
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (!FindWindowRec(w->hwnd)) return nullptr;
  RECT client = ClientRectOf(*w);
  CallProc(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  POINT origin = ClientOriginOnScreen(*w);
  // A child's WM_MOVE position is relative to its parent's client area, a top-level window's to
  // the screen.
  if (child) ScreenToClient(w->parent, &origin);
  CallProc(w, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
  if (child && !(dwExStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)),
                reinterpret_cast<LPARAM>(w->hwnd));
  if (dwStyle & WS_VISIBLE) ShowWindow(w->hwnd, SW_SHOW);
  return FindWindowRec(w->hwnd) ? w->hwnd : nullptr;
}

HWND CreateWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth, int nHeight,
                  HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
  return CreateWindowEx(0, lpClassName, lpWindowName, dwStyle, X, Y, nWidth, nHeight, hWndParent, hMenu, hInstance,
                        lpParam);
}

// Works on the thread that created the window; a call from another thread is denied. DestroyTree
// hands children of other threads to their own thread for the same reason.
BOOL DestroyWindow(HWND hWnd) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return FALSE;
  if (w->tid != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    // A handler may call DestroyWindow again during the destruction; the flag makes that call
    // succeed without starting over.
    if (w->destroying) return TRUE;
    w->destroying = true;
  }
  // The parent is told while the child still exists and can be queried.
  if (w->parent && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
                reinterpret_cast<LPARAM>(hWnd));
  if (IsWindowVisible(hWnd)) SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE |
                                                                         SWP_NOZORDER | SWP_NOACTIVATE);
  DestroyTree(w);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  if (hWnd == DesktopHandle() || FindWindowRec(hWnd)) return TRUE;
  DWORD h = HandleToULong(hWnd);
  // An own handle that was not found belongs to no living window, so other programs are asked just
  // about handles from outside this program's range.
  return !IsOwnWindowHandle(h) && RemoteInfo(h, nullptr);
}

// Follows the parent chain to any depth but not owners. A window is not its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  for (WindowPtr w = FindWindowRec(hWnd); w && w->parent; w = FindWindowRec(w->parent))
    if (w->parent == hWndParent) return TRUE;
  return FALSE;
}

HWND GetParent(HWND hWnd) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return nullptr;
  // A top-level window reports its owner, which may be null.
  return w->parent ? w->parent : w->owner;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  WindowPtr w = CheckWindow(hWndChild);
  if (hWndNewParent == DesktopHandle()) hWndNewParent = nullptr;
  WindowPtr parent = hWndNewParent ? CheckWindow(hWndNewParent) : nullptr;
  if (!w || (hWndNewParent && !parent)) return nullptr;
  // Placing a window under itself or its own descendant would make a loop that the parent walks
  // never leave.
  if (hWndNewParent == hWndChild || IsChild(hWndChild, hWndNewParent)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SurfacePtr surface;
  if (!parent) {
    // A window that becomes top-level needs its own surface, made before anything changes so that
    // a failure leaves the window as it was.
    surface = Surface::Make(static_cast<int>(w->rect.right - w->rect.left), static_cast<int>(w->rect.bottom - w->rect.top));
    if (!surface) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  // A former top-level window reports the desktop, which keeps null free to mean failure.
  HWND old = w->parent ? w->parent : DesktopHandle();
  // Must come before the parent field changes, because Unlink uses it to find the old list.
  Unlink(t, *w);
  w->parent = hWndNewParent;
  if (parent) {
    w->style = (w->style & ~WS_POPUP) | WS_CHILD;
    w->surface.reset();
    // A reparented child goes on top of its siblings, whereas a newly created one goes below them.
    parent->children.insert(parent->children.begin(), w->hwnd);
  } else {
    w->style &= ~WS_CHILD;
    w->surface = std::move(surface);
    t.topLevels.insert(t.topLevels.begin(), w->hwnd);
  }
  InvalidateClient(*w, nullptr, true, true);
  return old;
}

HWND GetDesktopWindow() { return DesktopHandle(); }

HWND GetWindow(HWND hWnd, UINT uCmd) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  if (hWnd == DesktopHandle()) return uCmd == GW_CHILD && !t.topLevels.empty() ? t.topLevels.front() : nullptr;
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return nullptr;
  if (uCmd == GW_OWNER) return w->owner;
  if (uCmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  const auto& sib = SiblingsOf(t, *w);
  // The window is a member of its own sibling list, so the list is not empty and the search finds
  // it.
  auto it = std::find(sib.begin(), sib.end(), hWnd);
  switch (uCmd) {
    case GW_HWNDFIRST: return sib.front();
    case GW_HWNDLAST: return sib.back();
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : *(it - 1);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HWND GetTopWindow(HWND hWnd) { return GetWindow(hWnd ? hWnd : DesktopHandle(), GW_CHILD); }

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  WindowTree& t = Tree();
  std::lock_guard<std::recursive_mutex> guard(t.lock);
  WindowPtr w = CheckWindow(hDlg);
  if (!w) return nullptr;
  // Looks at direct children in z-order, so the topmost of several with the same ID wins.
  for (HWND child : w->children)
    if (FindWindowRec(child)->id == nIDDlgItem) return child;
  SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  WindowPtr w = CheckWindow(hWnd);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

namespace {

// Returns a copy, so callbacks run without the lock and may create or destroy windows.
std::vector<HWND> LocalTopLevels() {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return Tree().topLevels;
}

// Each child before its own children, in z-order.
void CollectChildren(const WindowRec& w, std::vector<HWND>* out) {
  // The tree lock must be held, since each child is dereferenced without a check.
  for (HWND child : w.children) {
    out->push_back(child);
    CollectChildren(*FindWindowRec(child), out);
  }
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  // Own windows come first, then those of other programs. Handles from the copy are looked up
  // again because an earlier callback may have destroyed them, and a callback returning FALSE ends
  // the enumeration.
  for (HWND h : LocalTopLevels())
    if (FindWindowRec(h) && !lpEnumFunc(h, lParam)) return FALSE;
  for (const RemoteWindow& r : RemoteTopLevels())
    if (!lpEnumFunc(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(r.hwnd)), lParam)) return FALSE;
  return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
  if (!lpEnumFunc) return FALSE;
  // All handles are gathered under the lock and the callbacks run after its release. Without a
  // parent, or with the desktop, that means the top-level windows and all their descendants.
  std::vector<HWND> all;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    if (!hWndParent || hWndParent == DesktopHandle()) {
      for (HWND h : Tree().topLevels) {
        all.push_back(h);
        CollectChildren(*FindWindowRec(h), &all);
      }
    } else {
      WindowPtr w = CheckWindow(hWndParent);
      if (!w) return FALSE;
      CollectChildren(*w, &all);
    }
  }
  for (HWND h : all)
    if (FindWindowRec(h) && !lpEnumFunc(h, lParam)) return FALSE;
  return TRUE;
}

HWND FindWindow(LPCTSTR lpClassName, LPCTSTR lpWindowName) {
  // A null class or title matches anything. Class names ignore case, titles must be equal, and an
  // atom passes here because the loop below compares it itself.
  auto matches = [&](const std::u16string& cls, const std::u16string& title) {
    if (lpClassName && !IsAtom(lpClassName) && Upper(cls) != Upper(WideView(lpClassName))) return false;
    return !lpWindowName || title == WideView(lpWindowName);
  };
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    for (HWND h : Tree().topLevels) {
      WindowPtr w = FindWindowRec(h);
      if (lpClassName && IsAtom(lpClassName) && w->cls->atom != reinterpret_cast<ULONG_PTR>(lpClassName)) continue;
      if (matches(w->cls->name, w->text)) return h;
    }
  }
  if (lpClassName && IsAtom(lpClassName)) return nullptr;  // atoms are this program's own
  for (const RemoteWindow& r : RemoteTopLevels())
    if (matches(r.className, r.title)) return reinterpret_cast<HWND>(static_cast<ULONG_PTR>(r.hwnd));
  return nullptr;
}

namespace {

// Copies a text into a caller's buffer, cut to fit with its terminator; the units copied.
int CopyOut(const std::u16string& text, LPTSTR buffer, int max) {
  if (!buffer || max <= 0) return 0;
  // A text of 6 units in a buffer of 4 gives 3 units and the terminator, and the result is 3.
  int n = std::min(static_cast<int>(text.size()), max - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

}  // namespace

int GetClassName(HWND hWnd, LPTSTR lpClassName, int nMaxCount) {
  if (WindowPtr w = FindWindowRec(hWnd)) return CopyOut(w->cls->name, lpClassName, nMaxCount);
  RemoteWindow r;
  if (!RemoteInfo(HandleToULong(hWnd), &r)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyOut(r.className, lpClassName, nMaxCount);
}

// An own window is asked by message, so its procedure may supply the text. For another program's
// window the title comes from the remote information.
int GetWindowText(HWND hWnd, LPTSTR lpString, int nMaxCount) {
  if (FindWindowRec(hWnd)) {
    if (!lpString || nMaxCount <= 0) return 0;
    return static_cast<int>(SendMessage(hWnd, WM_GETTEXT, nMaxCount, reinterpret_cast<LPARAM>(lpString)));
  }
  RemoteWindow r;
  if (!RemoteInfo(HandleToULong(hWnd), &r)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyOut(r.title, lpString, nMaxCount);
}

int GetWindowTextLength(HWND hWnd) {
  if (FindWindowRec(hWnd)) return static_cast<int>(SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
  RemoteWindow r;
  return RemoteInfo(HandleToULong(hWnd), &r) ? static_cast<int>(r.title.size()) : 0;
}

BOOL SetWindowText(HWND hWnd, LPCTSTR lpString) {
  if (!CheckWindow(hWnd)) return FALSE;
  return static_cast<BOOL>(SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString)));
}

namespace vyn {

// The stored text behind WM_SETTEXT and WM_GETTEXT.
void StoreWindowText(HWND hwnd, LPCTSTR text) {
  if (WindowPtr w = FindWindowRec(hwnd)) {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    w->text = std::u16string(WideView(text));
  }
}

// Without a buffer the full length is returned, uncut and not counting a terminator.
int LoadWindowText(HWND hwnd, LPTSTR buffer, int max) {
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  return buffer ? CopyOut(w->text, buffer, max) : static_cast<int>(w->text.size());
}

}  // namespace vyn

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
  // Another program's window tells its style and nothing else.
  if (RemoteWindow r; nIndex == GWL_STYLE && !FindWindowRec(hWnd) && RemoteInfo(HandleToULong(hWnd), &r))
    return static_cast<LONG_PTR>(static_cast<LONG>(r.style));
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return 0;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  switch (nIndex) {
    case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_USERDATA: return w->userData;
    case GWL_ID: return w->id;
    default: break;
  }
  // A whole pointer is read if it fits. Otherwise the last 4 bytes are read as a sign-extended
  // LONG: with 8 extra bytes, index 0 reads 8, index 4 reads 4 and index 5 fails.
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) > w->extra.size()) {
    if (nIndex >= 0 && static_cast<std::size_t>(nIndex) + sizeof(LONG) <= w->extra.size()) {
      LONG v;
      std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
      return v;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR v;
  std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
  return v;
}

namespace {

// A new style or extended style, offered to the window with WM_STYLECHANGING (which may
// amend it) and announced with WM_STYLECHANGED.
LONG_PTR ChangeStyle(HWND hWnd, const WindowPtr& w, int nIndex, DWORD value) {
  DWORD old;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    old = nIndex == GWL_STYLE ? w->style : w->exStyle;
  }
  // The handler gets this structure by pointer, so styleNew may differ from the requested value
  // when it is stored.
  STYLESTRUCT change{old, value};
  SendMessage(hWnd, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)), reinterpret_cast<LPARAM>(&change));
  // The handler may have destroyed the window, in which case nothing is stored or announced.
  if (!IsWindow(hWnd)) return static_cast<LONG_PTR>(static_cast<LONG>(old));
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    (nIndex == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
  }
  SendMessage(hWnd, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<INT_PTR>(nIndex)), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG_PTR>(static_cast<LONG>(old));
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w) return 0;
  // Handled before the lock is taken, because ChangeStyle sends messages.
  if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE) return ChangeStyle(hWnd, w, nIndex, static_cast<DWORD>(dwNewLong));
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  // Relies on the lock being recursive, as GetWindowLongPtr takes it again.
  LONG_PTR old = GetWindowLongPtr(hWnd, nIndex);
  switch (nIndex) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(dwNewLong); return old;
    case GWL_USERDATA: w->userData = dwNewLong; return old;
    case GWL_ID: w->id = dwNewLong; return old;
    case GWL_HWNDPARENT:
      // A child keeps its parent here; moving it in the tree is the work of SetParent.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(dwNewLong);
      return old;
    default: break;
  }
  if (nIndex < 0 || static_cast<std::size_t>(nIndex) + sizeof(LONG) > w->extra.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  // Writes a whole pointer where one fits and 4 bytes at the tail, matching what GetWindowLongPtr
  // reads at the same index.
  std::size_t width = static_cast<std::size_t>(nIndex) + sizeof(LONG_PTR) <= w->extra.size() ? sizeof(LONG_PTR)
                                                                                              : sizeof(LONG);
  std::memcpy(w->extra.data() + nIndex, &dwNewLong, width);
  return old;
}

// Extra bytes are read 4 at a time, so LONG values at index 0 and 4 stay separate. Negative
// indexes use the pointer version, cut to 32 bits.
LONG GetWindowLong(HWND hWnd, int nIndex) {
  if (nIndex >= 0) {
    WindowPtr w = CheckWindow(hWnd);
    if (!w) return 0;
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    if (static_cast<std::size_t>(nIndex) + sizeof(LONG) > w->extra.size()) {
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
    }
    LONG v;
    std::memcpy(&v, w->extra.data() + nIndex, sizeof v);
    return v;
  }
  return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
  if (nIndex >= 0) {
    // Supplies the old value and sets the error when the window or index is bad.
    LONG old = GetWindowLong(hWnd, nIndex);
    WindowPtr w = FindWindowRec(hWnd);
    if (!w || static_cast<std::size_t>(nIndex) + sizeof(LONG) > w->extra.size()) return 0;
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    // Writes exactly 4 bytes; going through the pointer version would also overwrite the
    // neighbouring LONG.
    std::memcpy(w->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return old;
  }
  return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, dwNewLong));
}

namespace {

// An atom becomes a key of one character and a name is compared in upper case. The key is returned
// with the iterator so that SetProp can add a missing entry. The caller holds the tree lock and
// has ruled out a null name.
auto FindProp(WindowRec& w, LPCTSTR name) {
  std::u16string key = IsAtom(name) ? std::u16string(1, static_cast<char16_t>(reinterpret_cast<ULONG_PTR>(name)))
                                    : Upper(WideView(name));
  return std::make_pair(std::find_if(w.props.begin(), w.props.end(), [&](auto& p) { return p.first == key; }), key);
}

}  // namespace

// Setting an existing name replaces its handle, so each key occurs once.
BOOL SetProp(HWND hWnd, LPCTSTR lpString, HANDLE hData) {
  WindowPtr w = CheckWindow(hWnd);
  if (!w || !lpString) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  auto [it, key] = FindProp(*w, lpString);
  if (it != w->props.end())
    it->second = hData;
  else
    w->props.emplace_back(key, hData);
  return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCTSTR lpString) {
  WindowPtr w = FindWindowRec(hWnd);
  if (!w || !lpString) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  auto it = FindProp(*w, lpString).first;
  return it == w->props.end() ? nullptr : it->second;
}

// Hands the stored handle back to the caller; it is neither closed nor freed here.
HANDLE RemoveProp(HWND hWnd, LPCTSTR lpString) {
  WindowPtr w = FindWindowRec(hWnd);
  if (!w || !lpString) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  auto it = FindProp(*w, lpString).first;
  if (it == w->props.end()) return nullptr;
  HANDLE data = it->second;
  w->props.erase(it);
  return data;
}

// Returns the thread and optionally stores the process; windows of other programs are answered
// from their remote information.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  if (WindowPtr w = FindWindowRec(hWnd)) {
    if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
    return w->tid;
  }
  RemoteWindow r;
  if (!RemoteInfo(HandleToULong(hWnd), &r)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (lpdwProcessId) *lpdwProcessId = r.pid;
  return r.tid;
}
