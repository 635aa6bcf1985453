// The layer's own controls: their state objects and their classes.
#include "Control.h"

#include <mutex>

#include "WindowState.h"

namespace vyn {

// Ties each control window to its C++ object and supplies the message handling that controls
// share. The object sits in the window's record, guarded by the tree lock; ControlProc attaches
// it, takes a reference for each message and detaches it at the end. ControlOf releases its lock
// before the message is handled.
int Control::Id() const { return GetDlgCtrlID(m_hwnd); }

HWND Control::Parent() const { return GetParent(m_hwnd); }

DWORD Control::Style() const { return static_cast<DWORD>(GetWindowLong(m_hwnd, GWL_STYLE)); }

LRESULT Control::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(m_hwnd, message, wParam, lParam);
}

LRESULT PaintedControl::PaintedDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      // The hook runs before the repaint is requested, so a control can refresh its measurements
      // first.
      FontChanged();
      if (LOWORD(lParam)) InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_font);
    case WM_ERASEBKGND:
      // Non-zero reports the background as erased; Paint must therefore cover the whole client
      // area.
      return 1;
    case WM_PAINT:
      // Paint must go through BeginPaint, or the area stays invalid and WM_PAINT keeps coming.
      Paint();
      return 0;
    default:
      return Default(message, wParam, lParam);
  }
}

void Control::NotifyCommand(WORD code) const {
  if (HWND parent = Parent())
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), code), reinterpret_cast<LPARAM>(m_hwnd));
}

LRESULT Control::Notify(NMHDR& header, UINT code) const {
  header.hwndFrom = m_hwnd;
  header.idFrom = static_cast<UINT_PTR>(Id());
  header.code = code;
  HWND parent = Parent();
  // The parent gets the caller's own header, so anything it writes there is visible to the control
  // afterwards.
  return parent ? SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header)) : 0;
}

std::shared_ptr<Control> ControlOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  WindowPtr w = FindWindowRec(hwnd);
  return w ? w->control : nullptr;
}

void AttachControl(HWND hwnd, std::shared_ptr<Control> control) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  if (WindowPtr w = FindWindowRec(hwnd)) w->control = std::move(control);
}

void DetachControl(HWND hwnd) {
  // Locals are destroyed in reverse order, so this must stand before the guard for control
  // destructors to run outside it.
  std::shared_ptr<Control> gone;  // deleted after the lock is released
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  if (WindowPtr w = FindWindowRec(hwnd)) gone = std::move(w->control);
}

SystemClass::SystemClass(LPCTSTR name, WNDPROC proc, UINT style, HBRUSH background) {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  // CS_GLOBALCLASS lets a program find the class whatever instance handle it passes.
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassEx(&wc);
}

}  // namespace vyn
