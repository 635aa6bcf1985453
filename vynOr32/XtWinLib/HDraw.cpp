#include "vynor/XtWinLib/HDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel.h"
#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HStrings.h"

namespace {

HPEN StockPen(int which) { return static_cast<HPEN>(GetStockObject(which)); }

// A pen of a system colour, deleted with the object.
class SysPen {
 public:
  explicit SysPen(int colour) : m_pen(CreatePen(PS_SOLID, 1, GetSysColor(colour))) {}
  ~SysPen() { DeleteObject(m_pen); }
  SysPen(const SysPen&) = delete;
  SysPen& operator=(const SysPen&) = delete;
  operator HPEN() const { return m_pen; }

 private:
  HPEN m_pen;
};

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// Template bytes read with bounds: a read past the end marks the reader failed.
class TemplateReader {
 public:
  TemplateReader(const BYTE* bytes, DWORD length) : m_bytes(bytes), m_length(length) {}
  bool ok() const { return m_ok; }
  WORD word() {
    if (!need(2)) return 0;
    const WORD v = static_cast<WORD>(m_bytes[m_pos] | m_bytes[m_pos + 1] << 8);
    m_pos += 2;
    return v;
  }
  DWORD dword() {
    const DWORD low = word();
    return low | static_cast<DWORD>(word()) << 16;
  }
  SHORT coordinate() { return static_cast<SHORT>(word()); }
  std::u16string text() {
    std::u16string s;
    for (WORD c = word(); m_ok && c; c = word()) s += static_cast<char16_t>(c);
    return s;
  }
  // A name or an ordinal (0xFFFF and a number); *ordinal 0 for a name.
  std::u16string nameOrOrdinal(WORD* ordinal) {
    *ordinal = 0;
    const std::size_t start = m_pos;
    const WORD first = word();
    if (first == 0xFFFF) {
      *ordinal = word();
      return {};
    }
    m_pos = start;
    return text();
  }
  void skip(std::size_t n) {
    if (need(n)) m_pos += n;
  }
  void align() { m_pos = (m_pos + 3) & ~std::size_t{3}; }
  const BYTE* here() const { return m_bytes + m_pos; }

 private:
  bool need(std::size_t n) {
    if (!m_ok || m_pos + n > m_length) m_ok = false;
    return m_ok;
  }

  const BYTE* m_bytes;
  std::size_t m_length;
  std::size_t m_pos = 0;
  bool m_ok = true;
};

const char16_t* StandardClass(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return u"BUTTON";
    case 0x81: return u"EDIT";
    case 0x82: return u"STATIC";
    case 0x83: return u"LISTBOX";
    case 0x84: return u"SCROLLBAR";
    case 0x85: return u"COMBOBOX";
    default: return nullptr;
  }
}

struct Item {
  DWORD style, exStyle;
  SHORT x, y, cx, cy;
  WORD id;
  std::u16string cls, title;
  const BYTE* data;
};

}  // namespace

void HDrawFrame(HDC dc, RECT* rect, HPEN topLeft, HPEN bottomRight, BOOL cutCorners, BOOL fill) {
  if (!dc || !rect) return;
  if (fill) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int inset = cutCorners ? 1 : 0;
    // Rectangle without a pen fills one pixel less at right and bottom.
    Rectangle(dc, rect->left + inset, rect->top + inset, rect->right - inset + 1, rect->bottom - inset + 1);
    SelectObject(dc, oldPen);
  }
  // The frame is drawn on the rectangle's inclusive coordinates: right and bottom come one in.
  rect->right -= 1;
  rect->bottom -= 1;
  const int l = rect->left, t = rect->top, r = rect->right, b = rect->bottom;
  HGDIOBJ oldPen = SelectObject(dc, topLeft ? topLeft : StockPen(WHITE_PEN));
  if (cutCorners) {
    Line(dc, l, b - 1, l, t);
    Line(dc, l + 1, t, r, t);
  } else {
    MoveToEx(dc, l, b - 1, nullptr);
    LineTo(dc, l, t);
    LineTo(dc, r, t);
  }
  SelectObject(dc, bottomRight ? bottomRight : StockPen(BLACK_PEN));
  if (cutCorners) {
    Line(dc, r, t + 1, r, b);
    Line(dc, r - 1, b, l, b);
  } else {
    MoveToEx(dc, r, t, nullptr);
    LineTo(dc, r, b);
    LineTo(dc, l - 1, b);
  }
  SelectObject(dc, oldPen);
  InflateRect(rect, -1, -1);
}

void HDraw3DFrame(HDC dc, RECT* rect, int style, BOOL fill) {
  SysPen shadow(COLOR_BTNSHADOW), face(COLOR_BTNFACE);
  const HPEN white = StockPen(WHITE_PEN), black = StockPen(BLACK_PEN);
  switch (style) {
    case kHFrameSunken: HDrawFrame(dc, rect, shadow, white, FALSE, fill); break;
    case kHFrameRaised: HDrawFrame(dc, rect, white, shadow, FALSE, fill); break;
    case kHFrameRaisedSunken:
      HDrawFrame(dc, rect, white, shadow, FALSE, FALSE);
      HDrawFrame(dc, rect, shadow, white, FALSE, fill);
      break;
    case kHFrameSunkenBlack:
      HDrawFrame(dc, rect, shadow, white, FALSE, FALSE);
      HDrawFrame(dc, rect, black, face, FALSE, fill);
      break;
    case kHFrameRaised2:
      HDrawFrame(dc, rect, white, shadow, FALSE, FALSE);
      HDrawFrame(dc, rect, white, shadow, FALSE, fill);
      break;
    default: break;
  }
}

void HDrawNcFrame(HWND window, BOOL focused) {
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT r{};
  GetWindowRect(window, &r);
  HScreenToClientRect(window, &r);
  r.right += 4;
  r.bottom += 4;
  HDraw3DFrame(dc, &r, focused ? kHFrameRaisedSunken : kHFrameSunkenBlack, FALSE);
  ReleaseDC(window, dc);
}

void HDrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  BITMAP info{};
  if (!dc || !bitmap || !GetObject(bitmap, sizeof info, &info)) return;
  if (transparent) {
    TransparentImage(dc, x, y, info.bmWidth, info.bmHeight, bitmap, 0, 0, info.bmWidth, info.bmHeight, transparent);
    return;
  }
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

DWORD HTextExtent(HDC dc, LPCWSTR text) {
  int width = 0, height = 0;
  const std::u16string_view all = vyn::WideView(text);
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find(u'\n', start);
    if (end == std::u16string_view::npos) end = all.size();
    if (end > start) {
      SIZE size{};
      GetTextExtentPoint32(dc, all.data() + start, static_cast<int>(end - start), &size);
      width = std::max<int>(width, size.cx);
      height += size.cy;
    }
    start = end + 1;
  }
  return static_cast<DWORD>(height) << 16 | static_cast<WORD>(width);
}

DWORD HAvgCharSize(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  GetTextExtentPoint32(dc, kLetters, 52, &size);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return static_cast<DWORD>(tm.tmHeight) << 16 | static_cast<WORD>(size.cx / 52);
}

void HClientToScreenRect(HWND window, RECT* rect) {
  ClientToScreen(window, reinterpret_cast<POINT*>(&rect->left));
  ClientToScreen(window, reinterpret_cast<POINT*>(&rect->right));
}

void HScreenToClientRect(HWND window, RECT* rect) {
  ScreenToClient(window, reinterpret_cast<POINT*>(&rect->left));
  ScreenToClient(window, reinterpret_cast<POINT*>(&rect->right));
}

int HWindowWidth(HWND window) {
  RECT r{};
  return IsWindow(window) && GetWindowRect(window, &r) ? r.right - r.left : 0;
}

int HWindowHeight(HWND window) {
  RECT r{};
  return IsWindow(window) && GetWindowRect(window, &r) ? r.bottom - r.top : 0;
}

void HExcludeSiblings(HWND window, HDC dc) {
  HWND parent = GetParent(window);
  if (!parent || !dc) return;
  struct Walk {
    HWND window;
    HDC dc;
    RECT own;
  } walk{window, dc, {}};
  GetWindowRect(window, &walk.own);
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM lp) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(lp);
        if (child == w->window || !IsWindowVisible(child)) return TRUE;
        WCHAR name[16] = {};
        GetClassName(child, name, 16);
        if ((wcscmp(name, u"HStat") == 0 || wcscmp(name, u"HButt") == 0) && SendMessage(child, HCM_GETSTYLE, 0, 0))
          return TRUE;
        RECT other{}, overlap{};
        GetWindowRect(child, &other);
        if (IntersectRect(&overlap, &other, &w->own)) {
          HScreenToClientRect(w->window, &overlap);
          ExcludeClipRect(w->dc, overlap.left, overlap.top, overlap.right, overlap.bottom);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
}

namespace {

// The key-state value of a move message: the first of left, right, middle, control and shift held.
WPARAM HeldKeyState() {
  const struct {
    int key;
    WPARAM state;
  } keys[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON},
              {VK_CONTROL, MK_CONTROL}, {VK_SHIFT, MK_SHIFT}};
  for (const auto& k : keys)
    if (GetKeyState(k.key) < 0) return k.state;
  return 0;
}

// How far `v` lies outside [low, high); 0 inside.
int Beyond(int v, int low, int high) { return v < low ? low - v : v >= high ? v - high + 1 : 0; }

// Processes the queued messages, waiting for more until `wait` ms have passed. Move messages are
// dropped; false once the button's release went to its window.
bool ProcessMessagesFor(DWORD wait) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_MOUSEMOVE) continue;
      if (msg.message == WM_LBUTTONUP) {
        SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
        return false;
      }
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    if (GetTickCount() - start >= wait) return true;
    Sleep(1);
  }
}

}  // namespace

DWORD HAutoScrollDelay(const RECT& client, POINT cursor, SIZE moved, BOOL horizontal) {
  const int d = Beyond(cursor.y, client.top, client.bottom);
  if (d > 0) return d <= 19 ? 200 : d <= 40 ? static_cast<DWORD>(400 - 10 * d) : 0;
  if (!horizontal || Beyond(cursor.x, client.left, client.right) >= 10) return 0;
  const int m = std::abs(static_cast<int>(moved.cx)), n = std::abs(static_cast<int>(moved.cy));
  if (!((m == 0 && n < 3) || m > n)) return 0;
  return m < 10 ? 300 : m <= 20 ? static_cast<DWORD>(600 - 30 * m) : 0;
}

void HAutoScrollLoop(HCtlHeader* info, BOOL horizontal) {
  if (!info || !IsWindow(info->window)) return;
  HWND control = info->window;
  DWORD delay = 0, lastMove = GetTickCount() - 1;
  POINT lastPos{0, 0};
  while (IsWindow(control)) {
    POINT pos;
    GetCursorPos(&pos);
    ScreenToClient(control, &pos);
    const LPARAM where = MAKELPARAM(pos.x, pos.y);
    if (info->flags & kHCtlCancel) {
      PostMessage(control, WM_LBUTTONUP, 0, where);
      return;
    }
    if (GetTickCount() - lastMove > delay) {
      SendMessage(control, WM_MOUSEMOVE, HeldKeyState(), where);
      UpdateWindow(control);
      lastMove = GetTickCount();
      lastPos = pos;
    }
    RECT client;
    GetClientRect(control, &client);
    delay = HAutoScrollDelay(client, pos, SIZE{pos.x - lastPos.x, pos.y - lastPos.y}, horizontal);
    const DWORD sinceMove = GetTickCount() - lastMove;
    if (!ProcessMessagesFor(std::min<DWORD>(200, delay > sinceMove ? delay - sinceMove + 1 : 0))) return;
  }
}

void HDrawButtonFace(HWND window, HDC dc, RECT* rect, int bevel, UINT flags, LPCWSTR text, HFONT font,
                     HBITMAP bitmap, COLORREF colour) {
  if (!dc || !rect) return;
  const int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0) return;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP surface = CreateCompatibleBitmap(dc, width + 1, height + 1);
  HGDIOBJ oldBitmap = SelectObject(mem, surface);
  RECT r{0, 0, width, height};
  HBRUSH faceBrush = GetSysColorBrush(COLOR_BTNFACE);
  const HPEN black = StockPen(BLACK_PEN);
  if (!(flags & kHFaceFlat)) {
    HWND parent = window ? GetParent(window) : nullptr;
    auto* background = parent ? reinterpret_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLORBTN,
                                                                      reinterpret_cast<WPARAM>(mem),
                                                                      reinterpret_cast<LPARAM>(window)))
                              : nullptr;
    FillRect(mem, &r, background ? background : GetSysColorBrush(COLOR_WINDOW));
  }
  HGDIOBJ oldBrush = SelectObject(mem, faceBrush);
  HDrawFrame(mem, &r, black, black, !(flags & kHFaceFlat), TRUE);
  if (flags & kHFaceBlackFrame) HDrawFrame(mem, &r, black, black, FALSE, FALSE);
  const int lines = std::max(bevel, 1);
  if (flags & kHFacePressed) {
    SysPen shadow(COLOR_BTNSHADOW);
    HGDIOBJ oldPen = SelectObject(mem, shadow);
    for (int i = 0; i < bevel + bevel % 2 - 1; ++i) {
      MoveToEx(mem, r.left + i, r.bottom - 1, nullptr);
      LineTo(mem, r.left + i, r.top + i);
      LineTo(mem, r.right, r.top + i);
    }
    SelectObject(mem, oldPen);
    r.left += bevel;
    r.top += bevel;
  } else {
    SysPen shadow(COLOR_BTNSHADOW);
    for (int i = 0; i < lines; ++i) HDrawFrame(mem, &r, StockPen(WHITE_PEN), shadow, FALSE, FALSE);
  }
  SelectObject(mem, oldBrush);

  if (bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    HDrawTransparentBitmap(mem, bitmap, r.left + (r.right - r.left - info.bmWidth) / 2,
                           r.top + (r.bottom - r.top - info.bmHeight) / 2, colour);
  } else if (text && *text) {
    const std::u16string shown = hstrnext(text, 0, u'\\', u'^', u'\n', nullptr);
    HGDIOBJ oldFont = SelectObject(mem, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    SetBkMode(mem, TRANSPARENT);
    const int textHeight = static_cast<int>(HTextExtent(mem, shown.c_str()) >> 16);
    RECT area = r;
    if (textHeight < area.bottom - area.top) {
      area.top += (area.bottom - area.top - textHeight) / 2;
      area.bottom = area.top + textHeight;
    }
    const UINT align = (flags & kHFaceLeft) ? DT_LEFT : (flags & kHFaceRight) ? DT_RIGHT : DT_CENTER;
    if (flags & kHFaceEmbossed) {
      RECT below = area;
      OffsetRect(&below, 1, 1);
      SetTextColor(mem, RGB(255, 255, 255));
      DrawText(mem, shown.c_str(), -1, &below, align | DT_NOPREFIX);
    }
    SetTextColor(mem, (flags & kHFaceGrey) ? GetSysColor(COLOR_GRAYTEXT) : colour);
    DrawText(mem, shown.c_str(), -1, &area, align | DT_NOPREFIX);
    SelectObject(mem, oldFont);
  }
  BitBlt(dc, rect->left, rect->top, width + 1, height + 1, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBitmap);
  DeleteObject(surface);
  DeleteDC(mem);
  if (flags & kHFaceContent) OffsetRect(&r, rect->left, rect->top), *rect = r;
}

HWND HCreateDlgControlsFrom(const BYTE* bytes, DWORD length, HINSTANCE instance, HWND parent, RECT* size,
                            HFONT* font) {
  if (font) *font = nullptr;
  if (!bytes || !parent) return nullptr;
  TemplateReader in(bytes, length);
  const DWORD style = in.dword();
  in.dword();
  const WORD count = in.word();
  in.coordinate();
  in.coordinate();
  const SHORT cx = in.coordinate(), cy = in.coordinate();
  WORD ordinal = 0;
  in.nameOrOrdinal(&ordinal);
  in.nameOrOrdinal(&ordinal);
  const std::u16string title = in.text();
  int baseWidth = LOWORD(GetDialogBaseUnits()), baseHeight = HIWORD(GetDialogBaseUnits());
  HFONT made = nullptr;
  if (style & DS_SETFONT) {
    const int points = in.word();
    const std::u16string face = in.text();
    if (font && in.ok()) {
      HDC screen = GetDC(nullptr);
      const int height = -(points * GetDeviceCaps(screen, LOGPIXELSY) / 72);
      ReleaseDC(nullptr, screen);
      made = CreateFont(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
      const DWORD units = HAvgCharSize(made);
      baseWidth = LOWORD(units);
      baseHeight = HIWORD(units);
    }
  }
  // Every item is read before anything is made: a damaged template makes nothing.
  std::vector<Item> items;
  for (WORD i = 0; i < count && in.ok(); ++i) {
    in.align();
    Item item{};
    item.style = in.dword();
    item.exStyle = in.dword();
    item.x = in.coordinate();
    item.y = in.coordinate();
    item.cx = in.coordinate();
    item.cy = in.coordinate();
    item.id = in.word();
    item.cls = in.nameOrOrdinal(&ordinal);
    if (ordinal) item.cls = StandardClass(ordinal) ? StandardClass(ordinal) : u"";
    item.title = in.nameOrOrdinal(&ordinal);
    const WORD extra = in.word();
    item.data = extra ? in.here() : nullptr;
    in.skip(extra);
    items.push_back(item);
  }
  if (!in.ok()) {
    if (made) DeleteObject(made);
    return nullptr;
  }
  if (!title.empty()) SetWindowText(parent, title.c_str());
  if (size) *size = RECT{0, 0, cx * baseWidth / 4, cy * baseHeight / 8};
  if (font) *font = made;
  SendMessage(parent, WM_SETREDRAW, FALSE, 0);
  HWND first = nullptr, firstTab = nullptr;
  for (const Item& item : items) {
    HWND child = CreateWindowEx(item.exStyle, item.cls.c_str(), item.title.c_str(), item.style | WS_CHILD,
                                item.x * baseWidth / 4, item.y * baseHeight / 8, item.cx * baseWidth / 4,
                                item.cy * baseHeight / 8, parent,
                                reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance,
                                const_cast<BYTE*>(item.data));
    if (!child) continue;
    if (made) SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    if (!first) first = child;
    if (!firstTab && (item.style & WS_TABSTOP)) firstTab = child;
  }
  SendMessage(parent, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), 0);
  SendMessage(parent, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(parent, nullptr, TRUE);
  return firstTab ? firstTab : first;
}

HWND HCreateDlgControls(HINSTANCE instance, LPCWSTR templateName, HWND parent, RECT* size, HFONT* font) {
  if (font) *font = nullptr;
  HRSRC found = FindResource(instance, templateName, RT_DIALOG);
  HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
  const auto* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!bytes) return nullptr;
  return HCreateDlgControlsFrom(bytes, SizeofResource(instance, found), instance, parent, size, font);
}
