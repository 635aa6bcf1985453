#include "vynor/XtWinLib/HTool.h"

#include <vector>

#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"

namespace {

constexpr const char16_t* kClassName = u"HTool";

bool IsPopup(HWND window) { return (GetWindowLong(window, GWL_STYLE) & WS_POPUP) != 0; }
bool IsSideways(const HToolInfo* info) { return !(info->style & kHToolBottom) && (info->style & (kHToolLeft | kHToolRight)); }
HToolInfo* InfoOf(HWND window) { return reinterpret_cast<HToolInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)); }

HBRUSH FaceBrush() { return CreateSolidBrush(GetSysColor(COLOR_BTNFACE)); }

// A popup takes the template's size plus its frame.
SIZE FramedSize(DWORD style, const RECT& size) {
  SIZE s{size.right - size.left, size.bottom - size.top};
  if (style & WS_BORDER) {
    s.cx += 2 * GetSystemMetrics(SM_CXBORDER);
    s.cy += 2 * GetSystemMetrics(SM_CYBORDER);
    if (style & WS_DLGFRAME) s.cy += GetSystemMetrics(SM_CYCAPTION);
  } else if (style & WS_DLGFRAME) {
    s.cy += GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    s.cx += 2 * GetSystemMetrics(SM_CXDLGFRAME);
  }
  if (style & WS_THICKFRAME) {
    s.cy += 2 * GetSystemMetrics(SM_CYDLGFRAME);
    s.cx += 2 * GetSystemMetrics(SM_CXDLGFRAME);
  }
  return s;
}

LRESULT Create(HWND window, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  auto* info = static_cast<HToolInfo*>(HAlloc(sizeof(HToolInfo), 0, "HToolMsgHandler,lpI (htwin)"));
  if (!info) return 0;
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  info->window = window;
  info->notify = cs->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(cs->hMenu));
  info->hbrBack = FaceBrush();
  info->style = static_cast<DWORD>(cs->style);
  if (IsPopup(window)) cs->hMenu = nullptr;
  RECT size{};
  HFONT font = nullptr;
  if (!HCreateDlgControls(cs->hInstance, static_cast<LPCWSTR>(cs->lpCreateParams), window, &size, &font) &&
      !GetWindow(window, GW_CHILD))
    return 0;
  info->font = font;
  RECT own{};
  GetWindowRect(window, &own);
  if (IsPopup(window)) {
    const SIZE framed = FramedSize(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), size);
    SetWindowPos(window, nullptr, 0, 0, framed.cx, framed.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
  }
  if (info->style & kHToolOwnLength)
    SetWindowPos(window, nullptr, 0, 0, size.right, size.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  info->nThickness = IsSideways(info) ? size.right : size.bottom;
  HToolLayout(window);
  return 0;
}

void ScaleChild(HWND child, DWORD from, DWORD to, HFONT font) {
  RECT r{};
  GetWindowRect(child, &r);
  HWND parent = GetParent(child);
  HScreenToClientRect(parent, &r);
  const int ow = LOWORD(from), oh = HIWORD(from), nw = LOWORD(to), nh = HIWORD(to);
  if (ow && oh) {
    r.left = r.left * nw / ow;
    r.right = r.right * nw / ow;
    r.top = (r.top - 3) * nh / oh + 3;
    r.bottom = (r.bottom - 3) * nh / oh + 3;
  }
  SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

LRESULT SetFont(HToolInfo* info, HFONT font, BOOL relayout) {
  const DWORD from = HFontCharSize(info->font), to = HFontCharSize(font);
  info->style |= kHToolForeignFont;
  const int oldUnit = IsSideways(info) ? LOWORD(from) : HIWORD(from);
  const int newUnit = IsSideways(info) ? LOWORD(to) : HIWORD(to);
  if (info->nThickness && oldUnit) info->nThickness = (info->nThickness - 6) * newUnit / oldUnit + 6;
  std::vector<HWND> descendants;
  EnumChildWindows(
      info->window,
      [](HWND child, LPARAM lp) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&descendants));
  for (HWND child : descendants) ScaleChild(child, from, to, font);
  const LRESULT old = reinterpret_cast<LRESULT>(info->font);
  info->font = font;
  if (relayout) HToolLayout(info->window);
  return old;
}

void Erase(HToolInfo* info, HDC dc) {
  RECT client{};
  GetClientRect(info->window, &client);
  if (IsPopup(info->window)) {
    HGDIOBJ oldBrush = SelectObject(dc, info->hbrBack);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    return;
  }
  RECT panel = client;
  InflateRect(&panel, 4, 0);
  HDrawButtonFace(info->window, dc, &panel, 0, kHFaceFlat, nullptr, nullptr, nullptr, 0);
}

LRESULT Handle(HToolInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  switch (message) {
    case WM_ERASEBKGND: Erase(info, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETFONT: return SetFont(info, reinterpret_cast<HFONT>(wParam), static_cast<BOOL>(lParam));
    case WM_COMMAND:
      if (IsWindow(info->notify) && !(info->flags & kHCtlQuiet)) SendMessage(info->notify, message, wParam, lParam);
      *useDefault = TRUE;
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
      if (IsWindow(info->notify)) return SendMessage(info->notify, message, wParam, lParam);
      *useDefault = TRUE;
      return 0;
    case HTLM_GETBRUSH: return reinterpret_cast<LRESULT>(info->hbrBack);
    case HTLM_SETBRUSH: {
      const LRESULT old = reinterpret_cast<LRESULT>(info->hbrBack);
      info->hbrBack = wParam ? reinterpret_cast<HBRUSH>(wParam) : FaceBrush();
      return old;
    }
    case HTLM_GETTHICKNESS: return info->nThickness;
    case HTLM_SETTHICKNESS:
      info->nThickness = static_cast<int>(wParam) < 0 ? 0 : static_cast<int>(wParam);
      if (lParam) HToolLayout(info->window);
      *useDefault = TRUE;
      return 0;
    case HCM_SETSTYLE:
      info->style = static_cast<DWORD>(lParam);
      InvalidateRect(info->window, nullptr, FALSE);
      UpdateWindow(info->window);
      return 1;
    default: *useDefault = TRUE; return 0;
  }
}

}  // namespace

ATOM HToolRegister() {
  return HRegisterClass(0x4000, HToolWndProc, 0, 4, HLibInstance(), nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr,
                        nullptr, kClassName);
}

void HToolUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HToolWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HToolMsgHandler, 0);
}

LRESULT HToolMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  if (message == WM_CREATE) {
    Create(window, lParam);
    *useDefault = TRUE;
    return 0;
  }
  auto* info = static_cast<HToolInfo*>(header);
  if (message == WM_DESTROY) {
    DeleteObject(info->hbrBack);
    if (!(info->style & kHToolForeignFont) && info->font) DeleteObject(info->font);
    HFree(info, "HToolMsgHandler,lpI (htwin)");
    SendMessage(window, HCM_SETINFO, 0, 0);
    *useDefault = TRUE;
    return 0;
  }
  return Handle(info, message, wParam, lParam, useDefault);
}

HWND HToolCreate(HINSTANCE instance, LPCWSTR templateName, HWND parent, HWND notify, DWORD style, int id, int x, int y) {
  if (style & WS_POPUP) {
    style = (style | 0x84C80000u) & ~0x42000000u;
    id = 0;
  } else {
    style = (style | WS_CHILD) & ~(WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  }
  HWND window = CreateWindowEx(0, kClassName, u"", style, x, y, CW_USEDEFAULT, CW_USEDEFAULT, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(id)), instance,
                               const_cast<LPWSTR>(templateName));
  if (window && notify) SendMessage(window, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(notify), 0);
  return window;
}

void HToolLayout(HWND window) {
  HToolInfo* info = InfoOf(window);
  if (!info || IsPopup(window)) return;
  HWND parent = GetParent(window);
  RECT client{}, own{};
  GetClientRect(parent, &client);
  GetWindowRect(window, &own);
  HScreenToClientRect(parent, &own);
  const int W = client.right, H = client.bottom;
  int width = own.right - own.left, height = own.bottom - own.top;
  if (info->nThickness) (IsSideways(info) ? width : height) = info->nThickness;
  const bool keep = (info->style & kHToolOwnLength) != 0;
  int x = 0, y = 0;
  if (info->style & kHToolBottom) {
    y = H - height;
    if (!keep) width = W;
  } else if (info->style & kHToolRight) {
    x = W - width;
    if (!keep) height = H;
  } else if (info->style & kHToolLeft) {
    if (!keep) height = H;
  } else if (!keep) {
    width = W;
  }
  MoveWindow(window, x, y, width, height, TRUE);
  info->nParentWidth = W;
  info->nParentHeight = H;
}
