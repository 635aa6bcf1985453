// msctls_updown32: a pair of arrow buttons that step a position within a range, optionally
// shown in a buddy window's text and driven by the buddy's arrow keys.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonControls.h"
#include "Control.h"
#include "platform/kernel_locale.h"
#include "platform/kernel_threads.h"
#include "platform/ui_input.h"
#include "platform/wstring.h"

namespace vyn {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatDelay = 500;
constexpr UINT kRepeatInterval = 100;
// The buddy's properties while its arrow keys step the control.
constexpr const char16_t* kBuddyOwner = u"VynUpDownOwner";
constexpr const char16_t* kBuddyProc = u"VynUpDownProc";

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class UpDown : public PaintedControl {
 public:
  using PaintedControl::PaintedControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // An arrow key of the buddy: steps and answers true when the control takes it.
  bool BuddyKey(UINT vk);

 private:
  enum class Part { None, Up, Down };

  bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
  Part PartAt(POINT p) const;
  RECT PartRect(Part part) const;
  // Steps towards the upper limit (Up) or the lower one by the increment, after asking the
  // parent; answers whether the step happened.
  bool StepBy(Part part, int increment);
  int IncrementNow() const;
  LRESULT SetPos(int pos);
  // Takes the buddy's number as position when it holds a valid one; false when it does not.
  bool ReadBuddy();
  void ShowInBuddy();
  std::u16string FormatPos(int pos) const;
  HWND SetBuddy(HWND buddy);
  void HookBuddy(HWND buddy);
  void UnhookBuddy();
  void AlignToBuddy();
  void ScrollToParent(WORD code);
  void EndPress();
  void Paint() override;

  int m_lower = 100;  // the default range is reversed: the up arrow decreases
  int m_upper = 0;
  int m_pos = 0;
  int m_base = 10;
  std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
  HWND m_buddy = nullptr;
  HWND m_hooked = nullptr;
  Part m_pressed = Part::None;
  bool m_pointerInside = false;
  DWORD m_pressTick = 0;
};

UpDown::Part UpDown::PartAt(POINT p) const {
  RECT r;
  GetClientRect(Handle(), &r);
  if (!PtInRect(&r, p)) return Part::None;
  if (Horizontal()) return p.x >= r.right / 2 ? Part::Up : Part::Down;
  return p.y < r.bottom / 2 ? Part::Up : Part::Down;
}

RECT UpDown::PartRect(Part part) const {
  RECT r;
  GetClientRect(Handle(), &r);
  if (Horizontal()) {
    if (part == Part::Up)
      r.left = r.right / 2;
    else
      r.right = r.right / 2;
  } else {
    if (part == Part::Up)
      r.bottom = r.bottom / 2;
    else
      r.top = r.bottom / 2;
  }
  return r;
}

int UpDown::IncrementNow() const {
  if (m_pressed == Part::None) return static_cast<int>(m_accel.empty() ? 1 : m_accel.front().nInc);
  const DWORD seconds = (GetTickCount() - m_pressTick) / 1000;
  int increment = 1;
  for (const UDACCEL& a : m_accel)
    if (seconds >= a.nSec) increment = static_cast<int>(a.nInc);
  return increment;
}

bool UpDown::StepBy(Part part, int increment) {
  if (Style() & UDS_SETBUDDYINT) ReadBuddy();
  // "Up" moves towards the upper limit, whichever way the range runs.
  int delta = part == Part::Up ? increment : -increment;
  if (m_upper < m_lower) delta = -delta;
  NMUPDOWN nm{};
  nm.iPos = m_pos;
  nm.iDelta = delta;
  if (Notify(nm.hdr, UDN_DELTAPOS) != 0) return false;
  const int low = std::min(m_lower, m_upper);
  const int high = std::max(m_lower, m_upper);
  LONGLONG next = static_cast<LONGLONG>(m_pos) + nm.iDelta;
  if (next < low || next > high) {
    if (Style() & UDS_WRAP)
      next = next < low ? high : low;
    else
      next = std::clamp<LONGLONG>(next, low, high);
  }
  m_pos = static_cast<int>(next);
  if (Style() & UDS_SETBUDDYINT) ShowInBuddy();
  ScrollToParent(SB_THUMBPOSITION);
  return true;
}

void UpDown::ScrollToParent(WORD code) {
  if (HWND parent = Parent())
    SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(code, static_cast<WORD>(m_pos)),
                reinterpret_cast<LPARAM>(Handle()));
}

LRESULT UpDown::SetPos(int pos) {
  const int old = m_pos;
  m_pos = cc::ClampToRange(pos, m_lower, m_upper);
  if (Style() & UDS_SETBUDDYINT) ShowInBuddy();
  return old;
}

std::u16string UpDown::FormatPos(int pos) const {
  if (m_base == 16) {
    std::u16string digits;
    for (DWORD v = static_cast<DWORD>(pos); v || digits.empty(); v >>= 4)
      digits.insert(digits.begin(), static_cast<char16_t>(u"0123456789ABCDEF"[v & 0xF]));
    return u"0x" + digits;
  }
  std::u16string digits;
  const LONGLONG value = pos;
  for (ULONGLONG v = value < 0 ? -value : value; v || digits.empty(); v /= 10)
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
  if (!(Style() & UDS_NOTHOUSANDS)) {
    char16_t sep[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8) > 1)
      for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, sep);
  }
  return value < 0 ? u"-" + digits : digits;
}

bool UpDown::ReadBuddy() {
  if (!m_buddy) return false;
  char16_t text[64] = {};
  GetWindowText(m_buddy, text, 64);
  char16_t sep[8] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8);
  std::u16string digits;
  for (const char16_t* c = text; *c; ++c)
    if (!(sep[0] && *c == sep[0]) && !iswspace(*c)) digits += *c;
  if (digits.empty()) return false;
  char16_t* end = nullptr;
  const LONGLONG value = _wcstoi64(digits.c_str(), &end, m_base == 16 ? 16 : 10);
  if (!end || *end) return false;
  if (value < std::min(m_lower, m_upper) || value > std::max(m_lower, m_upper)) return false;
  m_pos = static_cast<int>(value);
  return true;
}

void UpDown::ShowInBuddy() {
  if (m_buddy) SetWindowText(m_buddy, FormatPos(m_pos).c_str());
}

HWND UpDown::SetBuddy(HWND buddy) {
  const HWND old = m_buddy;
  UnhookBuddy();
  m_buddy = IsWindow(buddy) ? buddy : nullptr;
  if (m_buddy && (Style() & UDS_ARROWKEYS)) HookBuddy(m_buddy);
  AlignToBuddy();
  return old;
}

void UpDown::HookBuddy(HWND buddy) {
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtr(buddy, GWL_WNDPROC));
  if (!previous || previous == BuddyProc) return;
  SetProp(buddy, kBuddyOwner, reinterpret_cast<HANDLE>(Handle()));
  SetProp(buddy, kBuddyProc, reinterpret_cast<HANDLE>(previous));
  SetWindowLongPtr(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(BuddyProc));
  m_hooked = buddy;
}

void UpDown::UnhookBuddy() {
  if (!m_hooked) return;
  if (IsWindow(m_hooked)) {
    auto previous = reinterpret_cast<WNDPROC>(GetProp(m_hooked, kBuddyProc));
    if (previous && reinterpret_cast<WNDPROC>(GetWindowLongPtr(m_hooked, GWL_WNDPROC)) == BuddyProc)
      SetWindowLongPtr(m_hooked, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemoveProp(m_hooked, kBuddyOwner);
    RemoveProp(m_hooked, kBuddyProc);
  }
  m_hooked = nullptr;
}

// Beside the buddy, which gives up the room: right or left of it, as tall as it.
void UpDown::AlignToBuddy() {
  const DWORD align = Style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT);
  if (!m_buddy || !align) return;
  HWND parent = Parent();
  RECT buddy;
  GetWindowRect(m_buddy, &buddy);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
  RECT own;
  GetWindowRect(Handle(), &own);
  const int width = own.right - own.left;
  const int height = buddy.bottom - buddy.top;
  const int buddyWidth = std::max(0, static_cast<int>(buddy.right - buddy.left) - width);
  if (align & UDS_ALIGNRIGHT) {
    SetWindowPos(m_buddy, nullptr, 0, 0, buddyWidth, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(Handle(), nullptr, buddy.left + buddyWidth, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(m_buddy, nullptr, buddy.left + width, buddy.top, buddyWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(Handle(), nullptr, buddy.left, buddy.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

bool UpDown::BuddyKey(UINT vk) {
  const bool horizontal = Horizontal();
  Part part = Part::None;
  if (vk == (horizontal ? VK_RIGHT : VK_UP)) part = Part::Up;
  if (vk == (horizontal ? VK_LEFT : VK_DOWN)) part = Part::Down;
  if (part == Part::None || !IsWindowEnabled(Handle())) return false;
  StepBy(part, IncrementNow());
  return true;
}

void UpDown::EndPress() {
  if (m_pressed == Part::None) return;
  KillTimer(Handle(), kRepeatTimer);
  m_pressed = Part::None;
  if (GetCapture() == Handle()) ReleaseCapture();
  InvalidateRect(Handle(), nullptr, FALSE);
  ScrollToParent(SB_ENDSCROLL);
}

void UpDown::Paint() {
  cc::PaintScope paint(Handle());
  HDC dc = paint.Dc();
  const bool enabled = IsWindowEnabled(Handle()) != 0;
  const COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  for (Part part : {Part::Up, Part::Down}) {
    const RECT r = PartRect(part);
    cc::DrawButtonFace(dc, r, m_pressed == part && m_pointerInside);
    cc::Arrow direction = part == Part::Up ? cc::Arrow::Up : cc::Arrow::Down;
    if (Horizontal()) direction = part == Part::Up ? cc::Arrow::Right : cc::Arrow::Left;
    cc::DrawArrow(dc, r, direction, arrow);
  }
}

LRESULT UpDown::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (Style() & UDS_AUTOBUDDY) SetBuddy(GetWindow(Handle(), GW_HWNDPREV));
      return 0;
    case WM_DESTROY:
      UnhookBuddy();
      return Default(message, wParam, lParam);
    case UDM_SETRANGE:
      m_upper = static_cast<SHORT>(LOWORD(lParam));
      m_lower = static_cast<SHORT>(HIWORD(lParam));
      return 0;
    case UDM_SETRANGE32:
      m_lower = static_cast<int>(wParam);
      m_upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE:
      return MAKELRESULT(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
    case UDM_GETRANGE32:
      if (auto* lower = reinterpret_cast<int*>(wParam)) *lower = m_lower;
      if (auto* upper = reinterpret_cast<int*>(lParam)) *upper = m_upper;
      return 0;
    case UDM_SETPOS:
      return static_cast<SHORT>(SetPos(static_cast<SHORT>(LOWORD(lParam))));
    case UDM_SETPOS32:
      return SetPos(static_cast<int>(lParam));
    case UDM_GETPOS: {
      const bool failed = (Style() & UDS_SETBUDDYINT) && !ReadBuddy();
      return MAKELRESULT(static_cast<WORD>(m_pos), failed ? 1 : 0);
    }
    case UDM_GETPOS32: {
      const bool failed = (Style() & UDS_SETBUDDYINT) && !ReadBuddy();
      if (auto* error = reinterpret_cast<BOOL*>(lParam)) *error = failed ? TRUE : FALSE;
      return m_pos;
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(SetBuddy(reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(m_buddy);
    case UDM_SETACCEL: {
      const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
      if (!accel || wParam == 0) return FALSE;
      m_accel.assign(accel, accel + wParam);
      return TRUE;
    }
    case UDM_GETACCEL: {
      auto* out = reinterpret_cast<UDACCEL*>(lParam);
      if (out) std::copy_n(m_accel.begin(), std::min<size_t>(wParam, m_accel.size()), out);
      return static_cast<LRESULT>(m_accel.size());
    }
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      const int old = m_base;
      m_base = static_cast<int>(wParam);
      if (Style() & UDS_SETBUDDYINT) ShowInBuddy();
      return old;
    }
    case UDM_GETBASE:
      return m_base;
    case WM_LBUTTONDOWN: {
      const Part part = PartAt(cc::PointOf(lParam));
      if (part == Part::None || !IsWindowEnabled(Handle())) return 0;
      SetCapture(Handle());
      m_pressed = part;
      m_pointerInside = true;
      m_pressTick = GetTickCount();
      InvalidateRect(Handle(), nullptr, FALSE);
      StepBy(part, IncrementNow());
      SetTimer(Handle(), kRepeatTimer, kFirstRepeatDelay, nullptr);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_pressed != Part::None) {
        const bool inside = PartAt(cc::PointOf(lParam)) == m_pressed;
        if (inside != m_pointerInside) {
          m_pointerInside = inside;
          InvalidateRect(Handle(), nullptr, FALSE);
        }
      }
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && m_pressed != Part::None) {
        SetTimer(Handle(), kRepeatTimer, kRepeatInterval, nullptr);
        if (m_pointerInside) StepBy(m_pressed, IncrementNow());
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
      EndPress();
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != Handle()) EndPress();
      return 0;
    case WM_KEYDOWN:
      if (BuddyKey(static_cast<UINT>(wParam))) return 0;
      return Default(message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ENABLE:
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    default:
      return PaintedDefault(message, wParam, lParam);
  }
}

// Procedure of a buddy whose arrow keys step its up-down control; the rest goes on to the
// buddy's own procedure.
LRESULT CALLBACK BuddyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetProp(hwnd, kBuddyProc));
  auto owner = reinterpret_cast<HWND>(GetProp(hwnd, kBuddyOwner));
  if (message == WM_KEYDOWN) {
    if (auto control = ControlAs<UpDown>(owner); control && control->BuddyKey(static_cast<UINT>(wParam))) return 0;
  }
  if (message == WM_NCDESTROY) {
    RemoveProp(hwnd, kBuddyOwner);
    RemoveProp(hwnd, kBuddyProc);
    if (previous) SetWindowLongPtr(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  }
  return previous ? CallWindowProc(previous, hwnd, message, wParam, lParam) : DefWindowProc(hwnd, message, wParam, lParam);
}

const SystemClass kUpDownClass(UPDOWN_CLASS, ControlProc<UpDown>, CS_HREDRAW | CS_VREDRAW);

}  // namespace
}  // namespace vyn

HWND CreateUpDownControl(DWORD dwStyle, int x, int y, int cx, int cy, HWND hParent, int nID, HINSTANCE hInst,
                         HWND hBuddy, int nUpper, int nLower, int nPos) {
  HWND hwnd = CreateWindowEx(0, UPDOWN_CLASS, nullptr, dwStyle, x, y, cx, cy, hParent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(nID)), hInst, nullptr);
  if (!hwnd) return nullptr;
  if (hBuddy) SendMessage(hwnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hBuddy), 0);
  SendMessage(hwnd, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
  SendMessage(hwnd, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0));
  return hwnd;
}
