// The layer's own controls (buttons, edits, list boxes, the common controls): a window class
// that every program finds by name, and one C++ object per control window that receives the
// window's messages.
#pragma once

#include <memory>

#include "platform/ui_message.h"
#include "platform/ui_window.h"

namespace vyn {

// Base of a control's state object. It is made when its window receives WM_NCCREATE and is
// deleted after WM_NCDESTROY; every message of the window goes to WindowProc on the window's
// own thread, also when a program has subclassed the window and calls the class procedure.
class Control {
 public:
  explicit Control(HWND hwnd) : m_hwnd(hwnd) {}
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Handles one message; what a control does not handle goes to Default.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return Default(message, wParam, lParam); }

  HWND Handle() const { return m_hwnd; }
  // The control's identifier (the child-window id) and its parent, which gets its notifications.
  int Id() const;
  HWND Parent() const;
  DWORD Style() const;

 protected:
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND to the parent with the notification code in the high word of wParam.
  void NotifyCommand(WORD code) const;
  // WM_NOTIFY to the parent: fills the header's sender, id and code and returns the answer.
  LRESULT Notify(NMHDR& header, UINT code) const;

 private:
  HWND m_hwnd;
};

// A control that paints all of its client area itself, in the font it was given. Its
// WindowProc hands what it does not handle to PaintedDefault, which answers WM_SETFONT (the
// font kept, FontChanged, a repaint when asked), WM_GETFONT, WM_ERASEBKGND (nothing to erase)
// and WM_PAINT (Paint), and passes the rest to Default.
class PaintedControl : public Control {
 public:
  using Control::Control;

 protected:
  LRESULT PaintedDefault(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void Paint() = 0;
  virtual void FontChanged() {}

  HFONT m_font = nullptr;
};

// The control object of a window of this program, or null (another class, or no such window).
// The caller's reference keeps it alive while the window is destroyed under it.
std::shared_ptr<Control> ControlOf(HWND hwnd);
template <class T>
std::shared_ptr<T> ControlAs(HWND hwnd) {
  return std::dynamic_pointer_cast<T>(ControlOf(hwnd));
}
// Stores the control object of a window; called by ControlProc.
void AttachControl(HWND hwnd, std::shared_ptr<Control> control);
void DetachControl(HWND hwnd);

// The class procedure of a control class whose state object is a T (constructed from the HWND).
template <class T>
LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && !ControlOf(hwnd)) AttachControl(hwnd, std::make_shared<T>(hwnd));
  std::shared_ptr<Control> control = ControlOf(hwnd);
  if (!control) return DefWindowProc(hwnd, message, wParam, lParam);
  LRESULT result = control->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) DetachControl(hwnd);
  return result;
}

// Registers a control class, global to every program of the process, when the library loads:
//   const vyn::SystemClass kButtonClass(u"BUTTON", vyn::ControlProc<Button>);
struct SystemClass {
  SystemClass(LPCTSTR name, WNDPROC proc, UINT style = CS_DBLCLKS, HBRUSH background = nullptr);
};

}  // namespace vyn
