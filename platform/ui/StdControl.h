// What the standard controls share: the font they draw with, the colours their parent gives
// them, painting, and owner drawing by the parent.
#pragma once

#include "Control.h"
#include "platform/ui_controls.h"
#include "platform/ui_ctlbase.h"
#include "platform/ui_cursor.h"
#include "platform/ui_display.h"
#include "platform/ui_gdi.h"
#include "platform/ui_input.h"
#include "platform/ui_rect.h"

namespace vyn {

class StdControl : public Control {
 public:
  using Control::Control;
  // WM_SETFONT/WM_GETFONT, WM_ENABLE (redraw), WM_ERASEBKGND (the paint fills the background).
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The font of WM_SETFONT, else the default GUI font.
  HFONT Font() const;
  // Asks the parent for the control's colours (a WM_CTLCOLOR… message), sets them on the
  // context and returns the background brush; the system's colours when the parent answers 0.
  HBRUSH CtlColor(HDC hdc, UINT message) const;
  // The window asked for the colours: the parent, unless the control belongs to another.
  virtual HWND ColorTarget() const { return Parent(); }
  // The height of a line of text in the control's font.
  int LineHeight() const;
  bool Enabled() const { return IsWindowEnabled(Handle()) != FALSE; }
  bool Focused() const { return GetFocus() == Handle(); }
  void Redraw() const { InvalidateRect(Handle(), nullptr, FALSE); }
  RECT ClientRect() const;
  // WM_DRAWITEM to the parent with the control's context, font selected.
  void DrawItemByParent(HDC hdc, UINT ctlType, UINT itemID, UINT action, UINT state, const RECT& rc,
                        ULONG_PTR data) const;

 private:
  HFONT m_font = nullptr;
};

// A paint of a control: BeginPaint with the control's font selected, EndPaint at the end.
class ControlPaint {
 public:
  ControlPaint(HWND hwnd, HFONT font);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  HDC Dc() const { return m_ps.hdc; }

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_ps{};
  HGDIOBJ m_oldFont = nullptr;
};

// A context on a control outside painting (measuring, drawing at once), font selected.
class ControlDc {
 public:
  ControlDc(HWND hwnd, HFONT font);
  ~ControlDc();
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  HDC m_dc;
  HGDIOBJ m_oldFont = nullptr;
};

// The size of a bitmap (IMAGE_BITMAP) or an icon or cursor (IMAGE_ICON, IMAGE_CURSOR); zero
// for a bad handle.
SIZE ImageSize(UINT type, HANDLE image);
// Draws the image at its own size with its top left at (x, y): a bitmap copied, an icon
// blended by its transparency.
void DrawImage(HDC hdc, UINT type, HANDLE image, int x, int y);

// The signed coordinates of a mouse message.
inline POINT MousePoint(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

}  // namespace vyn
