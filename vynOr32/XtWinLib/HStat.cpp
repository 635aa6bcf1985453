/*
 * Runs a static window control that shows wrapped text, a caption band or an etched line. Messages
 * arrive in HStatWndProc, which hands HStatMsgHandler to the shared HCtlWndProc. On WM_CREATE a
 * heap record is made and passed on with HCM_SETINFO; later messages get it back as their header
 * and go to Handle, and WM_DESTROY frees it. Handle changes the record and invalidates the window,
 * while the drawing itself happens in WM_ERASEBKGND through HStatPaint. The record owns its text
 * but not its font or image.
 */
#include "vynor/XtWinLib/HStat.h"

#include <string>

#include "platform/text.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

constexpr const char16_t* kClassName = u"HStat";
constexpr int kLongestText = 255;

DWORD Kind(const HStatInfo* info) { return info->style & kHStatKindMask; }
bool KeepsText(const HStatInfo* info) { return Kind(info) == kHStatText || Kind(info) == kHStatCaption; }
// Asks the window and not info->style, so a border changed with HCM_SETSTYLE counts from the next
// paint on.
bool HasBorder(const HStatInfo* info) { return (GetWindowLong(info->window, GWL_STYLE) & WS_BORDER) != 0; }

// Frees the text but merely forgets the image handle, which stays with whoever supplied it.
// HStatSetText calls this too, so setting text that way also drops the image.
void FreeInfo(HStatInfo* info) {
  HFree(info->lpText, "FreeInfo,lpText (hswin)");
  info->lpText = nullptr;
  info->hImage = nullptr;
}

// TRUE requests an erase, and erasing is where this control draws. With FALSE no WM_ERASEBKGND
// would follow and the old picture would stay.
void Redraw(HStatInfo* info) { InvalidateRect(info->window, nullptr, TRUE); }

// A transparent control is hidden and shown, so that the parent repaints what lies beneath.
void Refresh(HStatInfo* info) {
  if ((info->style & kHStatTransparent) && IsWindowVisible(info->window)) {
    ShowWindow(info->window, SW_HIDE);
    ShowWindow(info->window, SW_SHOW);
  } else {
    Redraw(info);
  }
}

// Left wins when both alignment bits are set, and centre is the case with neither.
UINT AlignFlags(const HStatInfo* info) {
  if (info->style & kHStatLeft) return DT_LEFT;
  if (info->style & kHStatRight) return DT_RIGHT;
  return DT_CENTER;
}

// The client rectangle and the text's (or the caption band's) rectangle.
void TextRect(HStatInfo* info, HDC dc, RECT* client, RECT* text) {
  const bool framed = HasBorder(info) || (info->style & (kHStat3D | kHStatDouble3D));
  const int gap = framed ? 4 : 0;
  GetClientRect(info->window, client);
  *text = RECT{};
  if (!KeepsText(info) || !info->lpText) return;
  // DT_CALCRECT draws nothing: it wraps the text at the client width and sets the rectangle to the
  // size needed. The result depends on the font now selected in dc.
  RECT measure{0, 0, client->right - client->left, 0};
  DrawText(dc, info->lpText, -1, &measure, DT_CALCRECT | DT_WORDBREAK);
  const int w = measure.right - measure.left, h = measure.bottom - measure.top;
  if (Kind(info) == kHStatCaption) {
    // The inset keeps the band inside the frame. With a 200 pixel wide client, text 16 high and
    // the double frame, the band is (2, 2, 198, 22): full width, with 4 pixels of spare height.
    const int inset = (info->style & kHStatDouble3D) ? 2 : framed ? 1 : 0;
    *text = RECT{client->left + inset, client->top + inset, client->right - inset, client->top + inset + h + 4};
    IntersectRect(text, text, client);
    return;
  }
  // Centred text 60 wide in a client 200 wide starts at (200 - 60) / 2 = 70.
  if (info->style & kHStatLeft)
    text->left = client->left + gap;
  else if (info->style & kHStatRight)
    text->left = client->right - gap - w;
  else
    text->left = client->left + (client->right - client->left - w) / 2;
  text->right = text->left + w;
  text->top = client->top + ((info->style & (kHStat3D | kHStatDouble3D)) ? 3 : HasBorder(info) ? 2 : 1);
  text->bottom = text->top + h;
}

void PaintLine(HStatInfo* info, HDC dc) {
  RECT client{};
  GetClientRect(info->window, &client);
  const int far = (Kind(info) == kHStatLineH ? client.right : client.bottom) - 1;
  // Sunken means grey first and white second; otherwise the two pens swap places.
  const bool sunken = (info->style & kHStat3D) && !HasBorder(info);
  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  HGDIOBJ old = SelectObject(dc, sunken ? grey : white);
  // The first pixel line from the far end to the origin, the second back.
  if (Kind(info) == kHStatLineH) {
    MoveToEx(dc, far, 0, nullptr);
    // LineTo leaves out its end point, so -1 is the target that still paints pixel 0. The way back
    // ends at far + 1 for the same reason.
    LineTo(dc, -1, 0);
    SelectObject(dc, sunken ? white : grey);
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, far + 1, 1);
  } else {
    MoveToEx(dc, 0, far, nullptr);
    LineTo(dc, 0, -1);
    SelectObject(dc, sunken ? white : grey);
    MoveToEx(dc, 1, 0, nullptr);
    LineTo(dc, 1, far + 1);
  }
  // The grey pen must be out of the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(grey);
}

LRESULT Create(HWND window, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  auto* info = static_cast<HStatInfo*>(HAlloc(sizeof(HStatInfo), 0, "HStatMsgHandler,lpI (hswin)"));
  if (!info) return -1;
  // The record is handed over before the style changes, because SetWindowLong sends style messages
  // to this same window.
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  info->window = window;
  info->notify = cs->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(cs->hMenu));
  info->style = static_cast<DWORD>(cs->style);
  // The window loses two bits that info->style keeps. HCM_GETSTYLE takes its low word from the
  // record and its high word from the window, so there 0x0080 still shows and 0x00010000 does not.
  SetWindowLong(window, GWL_STYLE, static_cast<LONG>(cs->style & ~(0x00010000u | 0x0080u)));
  HStatSetText(info, cs->lpszName);
  return 0;
}

// Null text is refused with 0. Kinds that keep no text answer 1 and store nothing. Unlike
// HStatSetText, this stores the string as it comes, with no splitting at semicolons.
LRESULT SetText(HStatInfo* info, LPCWSTR text) {
  if (!text) return 0;
  if (!KeepsText(info)) return 1;
  hstrrepl(&info->lpText, text);
  if (Kind(info) == kHStatCaption) {
    RECT client{}, band{};
    HDC dc = GetDC(info->window);
    TextRect(info, dc, &client, &band);
    ReleaseDC(info->window, dc);
    // A caption has just its band repainted, which leaves the area below it untouched.
    InvalidateRect(info->window, &band, TRUE);
  } else {
    Refresh(info);
  }
  return 1;
}

void Invalidating(HStatInfo* info, bool redraw) {
  if (redraw) Redraw(info);
}

LRESULT Handle(HStatInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  switch (message) {
    // The control does not hold the focus: the parent dialog is told to move on to the next
    // control.
    case WM_SETFOCUS: SendMessage(GetParent(info->window), WM_NEXTDLGCTL, 0, 0); return 0;
    case WM_SETTEXT: return SetText(info, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<LPWSTR>(lParam);
      if (!out || wParam == 0) return 0;
      return hstrcpyn(out, info->lpText ? info->lpText : u"", static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(vyn::WideLength(info->lpText));
    case WM_ERASEBKGND: HStatPaint(info, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_SETFONT: {
      const LRESULT old = reinterpret_cast<LRESULT>(info->font);
      // The font is borrowed. The former handle goes back to the sender, and nothing here deletes
      // either one.
      info->font = reinterpret_cast<HFONT>(wParam);
      Refresh(info);
      return old;
    }
    case WM_GETDLGCODE: return DLGC_STATIC;
    case HCM_GETSTYLE:
      return (info->style & 0xFFFF) | (static_cast<DWORD>(GetWindowLong(info->window, GWL_STYLE)) & 0xFFFF0000u);
    case HCM_SETSTYLE:
      // The kind bits survive a style change; HSM_SETKIND is the message that replaces them.
      info->style = (static_cast<DWORD>(lParam) & ~kHStatKindMask) | (info->style & kHStatKindMask);
      SetWindowLong(info->window, GWL_STYLE, static_cast<LONG>(lParam));
      Redraw(info);
      return 0;
    case HSM_GETALIGN: return (info->style & kHStatLeft) ? 0 : (info->style & kHStatRight) ? 2 : 1;
    case HSM_SETALIGN:
      // Both bits are cleared first, so 0 gives left, 2 gives right and other values give centre,
      // matching HSM_GETALIGN.
      info->style &= ~(kHStatLeft | kHStatRight);
      if (wParam == 0) info->style |= kHStatLeft;
      if (wParam == 2) info->style |= kHStatRight;
      Redraw(info);
      return 0;
    case HSM_GETBKCOLOR: return info->crBack;
    case HSM_SETBKCOLOR: info->crBack = static_cast<COLORREF>(lParam), Invalidating(info, wParam != 0); return 0;
    case HSM_GETTEXTCOLOR: return info->crText;
    case HSM_SETTEXTCOLOR: info->crText = static_cast<COLORREF>(lParam), Invalidating(info, wParam != 0); return 0;
    case HSM_GETIMAGE: return reinterpret_cast<LRESULT>(info->hImage);
    case HSM_SETIMAGE: {
      const LRESULT old = reinterpret_cast<LRESULT>(info->hImage);
      info->hImage = reinterpret_cast<HANDLE>(wParam);
      // The low word of lParam asks for a redraw. The high word replaces wImageExtra unless it is
      // 0, which keeps the stored value.
      if (HIWORD(lParam)) info->wImageExtra = HIWORD(lParam);
      Invalidating(info, LOWORD(lParam) != 0);
      return old;
    }
    case HSM_GETKIND: return Kind(info);
    case HSM_SETKIND:
      // Kinds run from 0 to 5. WPARAM is unsigned, so a negative number arrives as a huge one and
      // is refused as well.
      if (wParam >= 6) return 0;
      info->style = (info->style & ~kHStatKindMask) | static_cast<DWORD>(wParam);
      Invalidating(info, lParam != 0);
      return 1;
    case HSM_GETVALUE: return info->nValue;
    default: *useDefault = TRUE; return 0;
  }
}

}  // namespace

ATOM HStatRegister() {
  return HRegisterClass(0x400B, HStatWndProc, 0, 4, HLibInstance(), nullptr, LoadCursor(nullptr, IDC_ARROW), nullptr,
                        nullptr, kClassName);
}

void HStatUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HStatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, HStatMsgHandler, 0);
}

LRESULT HStatMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* header) {
  // Handled ahead of the cast below, since no record exists yet. Returning -1 makes the window's
  // creation fail.
  if (message == WM_CREATE) {
    if (Create(window, lParam) != 0) return -1;
    *useDefault = TRUE;
    return 0;
  }
  auto* info = static_cast<HStatInfo*>(header);
  if (message == WM_DESTROY) {
    FreeInfo(info);
    HFree(info, "HStatMsgHandler,lpI (hswin)");
    // Clears the link, because WM_NCDESTROY still follows and must not find the freed record.
    SendMessage(window, HCM_SETINFO, 0, 0);
    *useDefault = TRUE;
    return 0;
  }
  return Handle(info, message, wParam, lParam, useDefault);
}

void HStatSetText(HStatInfo* info, LPCWSTR text) {
  if (!info) return;
  WCHAR limited[kLongestText + 1];
  // The size counts the terminator, so 255 characters are kept. The cut comes before the split, so
  // leading fields use up part of that limit.
  hstrncpy(limited, text ? text : u"", kLongestText + 1);
  LPCWSTR shown = limited;
  // Skips at most two leading fields: "a;b;Text" and "b;Text" both give "Text", while "a;b;c;d"
  // gives "c;d".
  for (int part = 0; part < 2; ++part)
    if (const char16_t* separator = wcschr(shown, u';')) shown = separator + 1;
  FreeInfo(info);
  if (KeepsText(info)) info->lpText = hstrdup(HStrTranslateChars(shown, 0, 0, u'^', u'\n', nullptr));
}

void HStatPaint(HStatInfo* info, HDC dc) {
  if (!info || !dc) return;
  if (GetWindowLong(info->window, GWL_STYLE) & WS_CLIPSIBLINGS) HClipSiblings(info->window, dc);
  if (Kind(info) == kHStatLineH || Kind(info) == kHStatLineV) {
    PaintLine(info, dc);
    return;
  }
  // The font must be selected before TextRect, which measures with it.
  HGDIOBJ oldFont = SelectObject(dc, info->font ? static_cast<HGDIOBJ>(info->font) : GetStockObject(SYSTEM_FONT));
  RECT client{}, text{};
  TextRect(info, dc, &client, &text);
  // A stored colour of 0 stands for the system window colour, so pure black cannot be chosen as
  // background.
  HBRUSH brush = CreateSolidBrush(info->crBack ? info->crBack : GetSysColor(COLOR_WINDOW));
  HGDIOBJ oldBrush =
      SelectObject(dc, (info->style & kHStatTransparent) ? GetStockObject(NULL_BRUSH) : static_cast<HGDIOBJ>(brush));
  RECT frame = client;
  const HPEN black = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  if (info->style & kHStatDouble3D) {
    HDraw3DFrame(dc, &frame, kHFrameRaised, FALSE);
    HDraw3DFrame(dc, &frame, kHFrameSunken, TRUE);
  } else if (info->style & kHStat3D) {
    HDraw3DFrame(dc, &frame, HasBorder(info) ? kHFrameRaised : kHFrameSunken, TRUE);
  } else if (HasBorder(info)) {
    HDrawFrame(dc, &frame, black, black, FALSE, TRUE);
  } else if (!(info->style & kHStatTransparent)) {
    FillRect(dc, &frame, brush);
  }
  if (Kind(info) == kHStatCaption && info->lpText) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    // With a null pen Rectangle fills one pixel less to the right and below, so adding 1 covers
    // the band exactly.
    Rectangle(dc, text.left, text.top, text.right + 1, text.bottom + 1);
    SelectObject(dc, oldPen);
    // The band is 4 pixels taller than its text, so moving down by 2 centres it.
    text.top += 2;
    if (info->style & kHStatLeft) text.left += 6;
    if (info->style & kHStatRight) text.right -= 6;
  }
  if (KeepsText(info) && info->lpText) {
    SetBkMode(dc, TRANSPARENT);
    const UINT format = DT_WORDBREAK | DT_EXPANDTABS | AlignFlags(info);
    if (info->style & kHStatShadow) {
      // The white copy lies one pixel right and down and is drawn first, so the real text ends up
      // on top.
      RECT below = text;
      OffsetRect(&below, 1, 1);
      SetTextColor(dc, RGB(255, 255, 255));
      DrawText(dc, info->lpText, -1, &below, format);
    }
    SetTextColor(dc, info->crText);
    DrawText(dc, info->lpText, -1, &text, format);
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldFont);
  DeleteObject(brush);
}
