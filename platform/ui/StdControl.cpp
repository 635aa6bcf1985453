// What the standard controls share.
#include "StdControl.h"

#include "platform/ui_display.h"

namespace vyn {

// The fallback for derived controls: they handle their own messages first and pass the rest here,
// and what is left goes to Default.
LRESULT StdControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam is the sender's redraw flag.
      if (LOWORD(lParam)) Redraw();
      return 0;
    case WM_GETFONT:
      // Gives null until a font has been set, although Font() then draws with the default one.
      return reinterpret_cast<LRESULT>(m_font);
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return Default(message, wParam, lParam);
  }
}

HFONT StdControl::Font() const {
  return m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The parent sets text and background colours on hdc while it handles the message, so the context
// must be the one that is drawn on next.
HBRUSH StdControl::CtlColor(HDC hdc, UINT message) const {
  HWND parent = ColorTarget();
  if (parent) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(Handle())));
    if (brush) return brush;
  }
  // Edit and list box messages fall back to the window colours, other messages to the 3D face.
  const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(window ? COLOR_WINDOW : COLOR_3DFACE));
  return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_3DFACE);
}

int StdControl::LineHeight() const {
  ControlDc dc(Handle(), Font());
  TEXTMETRIC tm{};
  GetTextMetrics(dc.Dc(), &tm);
  // At least 1, even when the metrics cannot be read.
  return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

RECT StdControl::ClientRect() const {
  RECT rc{};
  GetClientRect(Handle(), &rc);
  return rc;
}

void StdControl::DrawItemByParent(HDC hdc, UINT ctlType, UINT itemID, UINT action, UINT state, const RECT& rc,
                                  ULONG_PTR data) const {
  HWND parent = Parent();
  if (!parent) return;
  DRAWITEMSTRUCT dis{ctlType, static_cast<UINT>(Id()), itemID, action, state, Handle(), hdc, rc, data};
  SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&dis));
}

ControlPaint::ControlPaint(HWND hwnd, HFONT font) : m_hwnd(hwnd) {
  BeginPaint(hwnd, &m_ps);
  if (m_ps.hdc) m_oldFont = SelectObject(m_ps.hdc, font);
}

// The old font goes back before EndPaint, while the context is still valid.
ControlPaint::~ControlPaint() {
  if (m_ps.hdc) SelectObject(m_ps.hdc, m_oldFont);
  EndPaint(m_hwnd, &m_ps);
}

ControlDc::ControlDc(HWND hwnd, HFONT font) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {
  if (m_dc) m_oldFont = SelectObject(m_dc, font);
}

ControlDc::~ControlDc() {
  if (!m_dc) return;
  SelectObject(m_dc, m_oldFont);
  ReleaseDC(m_hwnd, m_dc);
}

SIZE ImageSize(UINT type, HANDLE image) {
  if (!image) return SIZE{0, 0};
  if (type == IMAGE_BITMAP) {
    BITMAP bm{};
    // GetObject returns 0 for a handle it cannot read, which becomes a zero size.
    return GetObject(image, sizeof(bm), &bm) ? SIZE{bm.bmWidth, bm.bmHeight} : SIZE{0, 0};
  }
  SIZE size{0, 0};
  POINT hot{0, 0};
  return IconGeometry(static_cast<HICON>(image), size, hot) ? size : SIZE{0, 0};
}

void DrawImage(HDC hdc, UINT type, HANDLE image, int x, int y) {
  if (!image) return;
  if (type != IMAGE_BITMAP) {
    // Zero width and height without DI_DEFAULTSIZE mean the icon's own size.
    DrawIconEx(hdc, x, y, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
    return;
  }
  const SIZE size = ImageSize(type, image);
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, image);
  BitBlt(hdc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
  // The bitmap is deselected before its context is deleted, so the caller can select it elsewhere
  // or delete it.
  SelectObject(mem, old);
  DeleteDC(mem);
}

}  // namespace vyn
