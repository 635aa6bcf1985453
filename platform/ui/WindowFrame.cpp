// The non-client area: border, dialog frame, caption with the title, client edges and the
// place of the scroll bars, in the standard colours.
#include "MenuPrivate.h"
#include "ScrollBars.h"
#include "WindowState.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_dc_text.h"
#include "platform/ui_display.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_rect.h"

namespace vyn {

namespace {

void Fill(HDC dc, const RECT& r, int colorIndex) {
  if (IsRectEmpty(&r)) return;
  HBRUSH brush = CreateSolidBrush(GetSysColor(colorIndex));
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A one-pixel ring: top and left in one colour, bottom and right in another.
void Ring(HDC dc, RECT& r, int topLeft, int bottomRight) {
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  InflateRect(&r, -1, -1);
}

}  // namespace

void DrawFrame(HWND hwnd, bool active) {
  DWORD style, exStyle;
  RECT r, insets, bar;
  std::u16string title;
  {
    std::lock_guard<std::recursive_mutex> guard(Tree().lock);
    WindowPtr w = FindWindowRec(hwnd);
    if (!w) return;
    style = w->style;
    exStyle = w->exStyle;
    title = w->text;
    r = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    insets = ClientInsetsOf(*w);
    bar = MenuBarRectOf(*w);
  }
  if (!insets.left && !insets.top && !insets.right && !insets.bottom) return;
  HDC dc = GetWindowDC(hwnd);
  if (!dc) return;
  if ((style & (WS_THICKFRAME | WS_DLGFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) {
    const int frame = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME);
    Ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    for (int i = 1; i < frame; ++i) Ring(dc, r, COLOR_BTNFACE, COLOR_BTNFACE);
  } else if (style & WS_BORDER) {
    Ring(dc, r, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    RECT caption{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
    Fill(dc, caption, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT text = caption;
    InflateRect(&text, -4, 0);
    DrawText(dc, title.c_str(), static_cast<int>(title.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
    r.top = caption.bottom;
  }
  if (!IsRectEmpty(&bar)) {
    DrawMenuBarInto(hwnd, dc, bar);
    r.top = bar.bottom;
  }
  if (exStyle & WS_EX_CLIENTEDGE) {
    Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    Ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  }
  if (exStyle & WS_EX_STATICEDGE) Ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  DrawWindowScrollBars(hwnd, dc);
  ReleaseDC(hwnd, dc);
}

int FrameHitTest(HWND hwnd, POINT screen) {
  std::lock_guard<std::recursive_mutex> guard(Tree().lock);
  WindowPtr w = FindWindowRec(hwnd);
  if (!w) return HTNOWHERE;
  const POINT client = ClientOriginOnScreen(*w);
  const RECT in = ClientInsetsOf(*w);
  const POINT p{screen.x - client.x + in.left, screen.y - client.y + in.top};  // window coordinates
  const RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (!PtInRect(&whole, p)) return HTNOWHERE;
  const RECT inner{in.left, in.top, whole.right - in.right, whole.bottom - in.bottom};
  if (PtInRect(&inner, p)) return HTCLIENT;
  const RECT bar = MenuBarRectOf(*w);
  if (PtInRect(&bar, p)) return HTMENU;
  if ((w->style & WS_VSCROLL) && p.x >= inner.right && p.y >= inner.top && p.y < inner.bottom) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= inner.bottom && p.x >= inner.left && p.x < inner.right) return HTHSCROLL;
  const RECT caption = CaptionRectOf(*w);
  if (PtInRect(&caption, p)) return HTCAPTION;
  return HTBORDER;
}

}  // namespace vyn
