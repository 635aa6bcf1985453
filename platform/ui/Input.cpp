// Keyboard and pointer state, and input turned into the mouse and key messages.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <vector>

#include "InputState.h"
#include "WindowState.h"
#include "platform/kernel_threads.h"
#include "platform/ui_display.h"
#include "platform/ui_input.h"
#include "platform/ui_menu.h"

namespace vyn {


namespace {

// Keeps one process-wide keyboard and pointer state and turns injected input into posted window
// messages. mouse_event and SetCursorPos lead to InjectPointer, keybd_event to InjectKey; both
// update the state under its lock, choose a target from the window tree's capture, focus or active
// window or the window under the pointer, and post once the locks are released. CharFromKey and
// CharFromKeyMessage turn key codes into characters, from the current states or from those stored
// in the message. The query functions read the same state.
constexpr UINT kDoubleClickTime = 500;

// The lock is not recursive. Helpers that take an InputState expect it to be held already, while
// CursorPosition and the public functions take it themselves and would deadlock if called under
// it.
struct InputState {
  std::mutex lock;
  std::array<BYTE, 256> keys{};  // 0x80 down, 0x01 toggled
  POINT cursor{};
  // The last button press, for double clicks.
  UINT lastDownMessage = 0;
  HWND lastDownWindow = nullptr;
  DWORD lastDownTime = 0;
  POINT lastDownPoint{};
  bool clipped = false;
  RECT clip{};
  HKL layout = reinterpret_cast<HKL>(static_cast<uintptr_t>(0x04090409));
};

// Allocated once and never destroyed, so threads still running at exit can go on using it.
InputState& State() {
  static InputState* state = new InputState;
  return *state;
}

// The cast keeps the index inside the 256 entries.
bool Down(const InputState& s, int vk) { return s.keys[static_cast<BYTE>(vk)] & 0x80; }

WPARAM MouseKeys(const InputState& s) {
  WPARAM k = 0;
  if (Down(s, VK_LBUTTON)) k |= MK_LBUTTON;
  if (Down(s, VK_RBUTTON)) k |= MK_RBUTTON;
  if (Down(s, VK_MBUTTON)) k |= MK_MBUTTON;
  if (Down(s, VK_SHIFT)) k |= MK_SHIFT;
  if (Down(s, VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// The toggle bit flips only when a key goes from up to down, so auto-repeat leaves it alone. From
// 0x00 a press gives 0x81, a repeat 0x81, the release 0x01 and the next press 0x80.
void SetKey(InputState& s, int vk, bool down) {
  BYTE& k = s.keys[static_cast<BYTE>(vk)];
  if (down && !(k & 0x80)) k ^= 0x01;
  k = down ? (k | 0x80) : (k & ~0x80);
}

struct Button {
  DWORD downFlag, upFlag;
  int vk;
  UINT downMessage, upMessage, dblMessage;
};
// InjectPointer walks these rows in order, so flags for several buttons in one call give left,
// right, then middle messages.
constexpr Button kButtons[] = {
    {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
    {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
    {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK},
};

// A press becomes a double click when the window's class asks for them and it follows the
// previous press of the same button closely in time and place.
UINT PressMessage(InputState& s, const Button& b, HWND target, POINT pt) {
  WindowPtr w = FindWindowRec(target);
  const DWORD now = GetTickCount();
  // The unsigned difference survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms. The
  // point may lie up to half the metric away on either side.
  const bool dbl = w && (w->cls->wc.style & CS_DBLCLKS) && s.lastDownMessage == b.downMessage &&
                   s.lastDownWindow == target && now - s.lastDownTime <= kDoubleClickTime &&
                   std::abs(pt.x - s.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                   std::abs(pt.y - s.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // Cleared after a double click, so a third quick press is a plain one: four fast presses give
  // down, double, down, double.
  s.lastDownMessage = dbl ? 0 : b.downMessage;
  s.lastDownWindow = target;
  s.lastDownTime = now;
  s.lastDownPoint = pt;
  return dbl ? b.dblMessage : b.downMessage;
}

}  // namespace

POINT CursorPosition() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().cursor;
}

namespace {

// Reserved bits of a key message's lParam: the modifier states when the message was made.
constexpr LPARAM kKeyStateKept = 0x10000000;
constexpr LPARAM kKeyStateShift = 0x02000000;
constexpr LPARAM kKeyStateControl = 0x04000000;
constexpr LPARAM kKeyStateCaps = 0x08000000;

bool CharFromStates(UINT vk, bool shift, bool caps, bool control, char16_t* ch);

}  // namespace

bool CharFromKey(UINT vk, char16_t* ch) {
  InputState& s = State();
  bool shift, caps, control;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    shift = Down(s, VK_SHIFT);
    caps = s.keys[VK_CAPITAL] & 0x01;
    control = Down(s, VK_CONTROL);
  }
  return CharFromStates(vk, shift, caps, control, ch);
}

bool CharFromKeyMessage(UINT vk, LPARAM lParam, char16_t* ch) {
  // Without the mark, clear modifier bits say nothing about the keys, so the current states are
  // used.
  if ((lParam & kKeyStateKept) == 0) return CharFromKey(vk, ch);
  return CharFromStates(vk, (lParam & kKeyStateShift) != 0, (lParam & kKeyStateCaps) != 0,
                        (lParam & kKeyStateControl) != 0, ch);
}

namespace {

bool CharFromStates(UINT vk, bool shift, bool caps, bool control, char16_t* ch) {
  // Letter keys have the codes of capitals, and 32 more gives the small letter. Shift and caps
  // lock cancel each other: with both on, 'A' (65) becomes 'a' (97). Control overrides both, so
  // Ctrl+C gives 3.
  if (vk >= 'A' && vk <= 'Z') {
    if (control) {
      *ch = static_cast<char16_t>(vk - 'A' + 1);
      return true;
    }
    *ch = static_cast<char16_t>((shift != caps) ? vk : vk + 32);
    return true;
  }
  // Indexed by the digit, so Shift+2 gives '@'.
  static const char16_t kShiftedDigits[] = u")!@#$%^&*(";
  if (vk >= '0' && vk <= '9') {
    *ch = shift ? kShiftedDigits[vk - '0'] : static_cast<char16_t>(vk);
    return true;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
    *ch = static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
    return true;
  }
  struct Key {
    UINT vk;
    char16_t plain, shifted;
  };
  static const Key kKeys[] = {
      {VK_SPACE, u' ', u' '},      {VK_RETURN, u'\r', u'\r'},   {VK_BACK, 8, 8},           {VK_TAB, u'\t', u'\t'},
      {VK_ESCAPE, 27, 27},         {VK_MULTIPLY, u'*', u'*'},   {VK_ADD, u'+', u'+'},      {VK_SUBTRACT, u'-', u'-'},
      {VK_DECIMAL, u'.', u'.'},    {VK_DIVIDE, u'/', u'/'},     {VK_OEM_1, u';', u':'},    {VK_OEM_PLUS, u'=', u'+'},
      {VK_OEM_COMMA, u',', u'<'},  {VK_OEM_MINUS, u'-', u'_'},  {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},
      {VK_OEM_3, u'`', u'~'},      {VK_OEM_4, u'[', u'{'},      {VK_OEM_5, u'\\', u'|'},   {VK_OEM_6, u']', u'}'},
      {VK_OEM_7, u'\'', u'"'},
  };
  // Caps lock and control have no effect on these keys. For a key not in the table *ch stays
  // unwritten and the result is false.
  for (const Key& k : kKeys)
    if (k.vk == vk) {
      *ch = shift ? k.shifted : k.plain;
      return true;
    }
  return false;
}

}  // namespace

void InjectPointer(POINT screen, DWORD buttonFlags, int wheelDelta) {
  InputState& s = State();
  SIZE size = DisplayScreenSize();
  // std::clamp needs an upper bound no lower than the lower one, hence the inner max for an empty
  // screen. A width of 1920 allows 0 to 1919.
  screen.x = std::clamp<LONG>(screen.x, 0, std::max<LONG>(0, size.cx - 1));
  screen.y = std::clamp<LONG>(screen.y, 0, std::max<LONG>(0, size.cy - 1));
  bool moved;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.clipped) {
      // The right and bottom edges are exclusive, and an empty clip pins the pointer to its left
      // or top edge.
      screen.x = std::clamp<LONG>(screen.x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
      screen.y = std::clamp<LONG>(screen.y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
    }
    // Compared after clamping, so pushing against an edge is no move by itself; MOUSEEVENTF_MOVE
    // still forces a message below.
    moved = screen.x != s.cursor.x || screen.y != s.cursor.y;
    s.cursor = screen;
  }
  HWND capture, focus;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    capture = Tree().capture;
    focus = Tree().focus;
  }
  // A capturing window gets the pointer wherever it is.
  HWND target = capture ? capture : WindowFromPoint(screen);
  // The messages are made under the input lock and posted after it.
  struct Posting {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    bool screenCoordinates;
  };
  std::vector<Posting> out;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    if (target && (moved || (buttonFlags & MOUSEEVENTF_MOVE))) out.push_back({target, WM_MOUSEMOVE, MouseKeys(s), false});
    for (const Button& b : kButtons) {
      if (buttonFlags & b.downFlag) {
        // Set before MouseKeys runs, so a left press carries MK_LBUTTON and its release does not.
        // The state changes even when there is no target.
        SetKey(s, b.vk, true);
        if (target) out.push_back({target, PressMessage(s, b, target, screen), MouseKeys(s), false});
      }
      if (buttonFlags & b.upFlag) {
        SetKey(s, b.vk, false);
        if (target) out.push_back({target, b.upMessage, MouseKeys(s), false});
      }
    }
    // The wheel goes to the focus window, with screen coordinates.
    if ((buttonFlags & MOUSEEVENTF_WHEEL) && wheelDelta && (focus || target))
      out.push_back({focus ? focus : target, WM_MOUSEWHEEL,
                     MAKEWPARAM(MouseKeys(s), static_cast<SHORT>(wheelDelta)), true});
  }
  // A press on another top-level window activates it first.
  if (target && !capture && (buttonFlags & (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_MIDDLEDOWN))) {
    if (WindowPtr w = FindWindowRec(target)) {
      HWND top;
      {
        std::lock_guard<std::recursive_mutex> guard(Tree().lock);
        top = TopLevelOf(w)->hwnd;
      }
      if (GetForegroundWindow() != top) SetForegroundWindow(top);
    }
  }
  // Outside the client area (and without capture) the non-client messages go, with the hit
  // code and screen coordinates.
  const int hit = target && !capture ? FrameHitTest(target, screen) : HTCLIENT;
  for (const Posting& p : out) {
    POINT at = screen;
    UINT message = p.message;
    WPARAM wParam = p.wParam;
    if (hit != HTCLIENT && message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) {
      // The non-client messages lie in the same order at a fixed distance: WM_LBUTTONDOWN 0x201
      // becomes 0xA1, WM_NCLBUTTONDOWN. WM_MOUSEWHEEL lies above the range tested and is left as
      // it is.
      message -= WM_MOUSEMOVE - WM_NCMOUSEMOVE;
      wParam = static_cast<WPARAM>(hit);
    } else if (!p.screenCoordinates) {
      ScreenToClient(p.hwnd, &at);
    }
    // Under capture the client position can be negative; -5 travels as 0xFFFB and has to be read
    // back as signed.
    PostToWindow(p.hwnd, message, wParam, MAKELPARAM(static_cast<SHORT>(at.x), static_cast<SHORT>(at.y)));
  }
}

void InjectKey(BYTE vk, bool down) {
  InputState& s = State();
  bool wasDown, alt;
  LPARAM states = kKeyStateKept;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    wasDown = Down(s, vk);
    SetKey(s, vk, down);
    // The left and right keys also drive the general one, which is what Down is asked about for
    // shift, control and Alt.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) SetKey(s, VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) SetKey(s, VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU) SetKey(s, VK_MENU, down);
    // Read after the change, so it is already false when Alt is released; the test for system keys
    // therefore names the Alt keys too.
    alt = Down(s, VK_MENU);
    // The character of a key that waits in the queue is that of the states now, not of those
    // when it is translated.
    if (Down(s, VK_SHIFT)) states |= kKeyStateShift;
    if (Down(s, VK_CONTROL)) states |= kKeyStateControl;
    if (s.keys[VK_CAPITAL] & 0x01) states |= kKeyStateCaps;
  }
  HWND target;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    target = Tree().focus ? Tree().focus : Tree().active;
  }
  // The key state has been updated by now even though no message goes out.
  if (!target) return;
  // With no modifiers and caps lock off, a first press gives 0x10000001, a repeat 0x50000001 and
  // the release 0xD0000001.
  LPARAM lParam = 1 | states;
  if (wasDown) lParam |= 0x40000000;
  if (!down) lParam |= static_cast<LPARAM>(0xC0000000u);
  if (alt) lParam |= 0x20000000;
  // Keys with Alt held, Alt itself and F10 (which opens the menu bar) are system keys.
  const bool sys = alt || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F10;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  PostToWindow(target, message, vk, lParam);
}

}  // namespace vyn

using namespace vyn;

void keybd_event(BYTE bVk, BYTE /*bScan*/, DWORD dwFlags, ULONG_PTR /*dwExtraInfo*/) {
  InjectKey(bVk, !(dwFlags & KEYEVENTF_KEYUP));
}

void mouse_event(DWORD dwFlags, DWORD dx, DWORD dy, DWORD dwData, ULONG_PTR /*dwExtraInfo*/) {
  POINT pt = CursorPosition();
  // Absolute positions divide the screen into 65536 steps: on a width of 1920, 32768 gives 960 and
  // 65535 gives 1919. With neither flag dx and dy are ignored.
  if (dwFlags & MOUSEEVENTF_ABSOLUTE) {
    SIZE size = DisplayScreenSize();
    pt.x = static_cast<LONG>(static_cast<LONGLONG>(dx & 0xFFFF) * size.cx / 65536);
    pt.y = static_cast<LONG>(static_cast<LONGLONG>(dy & 0xFFFF) * size.cy / 65536);
  } else if (dwFlags & MOUSEEVENTF_MOVE) {
    // The cast restores the sign: 0xFFFFFFFB moves by -5.
    pt.x += static_cast<LONG>(dx);
    pt.y += static_cast<LONG>(dy);
  }
  InjectPointer(pt, dwFlags, static_cast<int>(static_cast<LONG>(dwData)));
}

SHORT GetKeyState(int nVirtKey) {
  std::lock_guard<std::mutex> guard(State().lock);
  BYTE k = State().keys[static_cast<BYTE>(nVirtKey)];
  // Bit 15 makes the result negative while the key is down; bit 0 is the toggle, which
  // GetAsyncKeyState leaves out.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vKey) {
  std::lock_guard<std::mutex> guard(State().lock);
  return static_cast<SHORT>((State().keys[static_cast<BYTE>(vKey)] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  *lpPoint = CursorPosition();
  return TRUE;
}

BOOL SetCursorPos(int X, int Y) {
  // Goes through the injection, so the screen and clip limits apply and a real change of place
  // posts a mouse move.
  InjectPointer(POINT{X, Y}, 0);
  return TRUE;
}

UINT GetDoubleClickTime() { return kDoubleClickTime; }

BOOL ClipCursor(const RECT* lpRect) {
  std::lock_guard<std::mutex> guard(State().lock);
  // The pointer itself stays put; the limits take effect at the next InjectPointer.
  State().clipped = lpRect != nullptr;
  if (lpRect) State().clip = *lpRect;
  return TRUE;
}

BOOL GetClipCursor(LPRECT lpRect) {
  if (!lpRect) return FALSE;
  std::lock_guard<std::mutex> guard(State().lock);
  if (State().clipped) {
    *lpRect = State().clip;
  } else {
    SIZE size = DisplayScreenSize();
    *lpRect = RECT{0, 0, size.cx, size.cy};
  }
  return TRUE;
}

HKL GetKeyboardLayout(DWORD) {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().layout;
}

HKL ActivateKeyboardLayout(HKL hkl, UINT) {
  // A null layout changes nothing, and null is returned in place of the previous one.
  if (!hkl) return nullptr;
  std::lock_guard<std::mutex> guard(State().lock);
  HKL previous = State().layout;
  State().layout = hkl;
  return previous;
}
