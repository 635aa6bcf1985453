// The caret: one per thread, inverted into its owner window and blinking by a thread timer.
#include <atomic>

#include "platform/ui_controls.h"
#include "platform/ui_display.h"
#include "platform/ui_gdi.h"
#include "platform/ui_window.h"

namespace {

struct Caret {
  HWND owner = nullptr;
  HBITMAP bitmap = nullptr;  // null: solid; (HBITMAP)1: grey; else the caret's picture
  POINT pos{};
  SIZE size{};
  int hidden = 1;  // a new caret is hidden until ShowCaret
  bool drawn = false;
  UINT_PTR timer = 0;
};

thread_local Caret t_caret;
std::atomic<UINT> g_blinkTime{500};

// The thread's caret; a caret whose owner window is gone is gone with it.
Caret& Current() {
  Caret& c = t_caret;
  if (c.owner && !IsWindow(c.owner)) {
    if (c.timer) KillTimer(nullptr, c.timer);
    c = Caret{};
  }
  return c;
}

HBITMAP GreyCaret() { return reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(1)); }

// Inverts the caret's rectangle in its owner: drawing it twice leaves the window as it was.
void Invert(const Caret& c) {
  HDC dc = GetDC(c.owner);
  if (!dc) return;
  if (c.bitmap && c.bitmap != GreyCaret()) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, c.bitmap);
    BitBlt(dc, c.pos.x, c.pos.y, c.size.cx, c.size.cy, mem, 0, 0, SRCINVERT);
    SelectObject(mem, old);
    DeleteDC(mem);
  } else {
    HGDIOBJ old = SelectObject(dc, GetStockObject(c.bitmap ? GRAY_BRUSH : WHITE_BRUSH));
    PatBlt(dc, c.pos.x, c.pos.y, c.size.cx, c.size.cy, PATINVERT);
    SelectObject(dc, old);
  }
  ReleaseDC(c.owner, dc);
}

void SetDrawn(Caret& c, bool drawn) {
  if (c.drawn == drawn || !IsWindow(c.owner)) return;
  Invert(c);
  c.drawn = drawn;
}

void Blink(HWND, UINT, UINT_PTR, DWORD) {
  Caret& c = Current();
  if (c.owner && c.hidden == 0) SetDrawn(c, !c.drawn);
}

// Shows the caret at once and starts a new blink period, so that it is seen after each move.
void Restart(Caret& c) {
  if (c.timer) KillTimer(nullptr, c.timer);
  c.timer = 0;
  if (!c.owner || c.hidden != 0) return;
  SetDrawn(c, true);
  c.timer = SetTimer(nullptr, 0, g_blinkTime.load(), &Blink);
}

bool Owns(const Caret& c, HWND hwnd) { return c.owner && (!hwnd || hwnd == c.owner); }

}  // namespace

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  if (!IsWindow(hWnd)) return FALSE;
  DestroyCaret();
  Caret& c = t_caret;
  c.owner = hWnd;
  c.bitmap = hBitmap;
  c.size = SIZE{nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER), nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER)};
  if (hBitmap && hBitmap != GreyCaret()) {
    BITMAP bm{};
    if (!GetObject(hBitmap, sizeof(bm), &bm)) return FALSE;
    c.size = SIZE{bm.bmWidth, bm.bmHeight};
  }
  c.pos = POINT{0, 0};
  c.hidden = 1;
  c.drawn = false;
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = Current();
  if (!c.owner) return FALSE;
  SetDrawn(c, false);
  if (c.timer) KillTimer(nullptr, c.timer);
  c = Caret{};
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  Caret& c = Current();
  if (!Owns(c, hWnd) || c.hidden == 0) return FALSE;
  if (--c.hidden == 0) Restart(c);
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  Caret& c = Current();
  if (!Owns(c, hWnd)) return FALSE;
  ++c.hidden;
  SetDrawn(c, false);
  if (c.timer) KillTimer(nullptr, c.timer);
  c.timer = 0;
  return TRUE;
}

BOOL SetCaretPos(int X, int Y) {
  Caret& c = Current();
  if (!c.owner) return FALSE;
  if (c.pos.x == X && c.pos.y == Y) return TRUE;
  SetDrawn(c, false);
  c.pos = POINT{X, Y};
  Restart(c);
  return TRUE;
}

BOOL GetCaretPos(LPPOINT lpPoint) {
  const Caret& c = Current();
  if (!lpPoint || !c.owner) return FALSE;
  *lpPoint = c.pos;
  return TRUE;
}

BOOL SetCaretBlinkTime(UINT uMSeconds) {
  if (uMSeconds == 0) return FALSE;
  g_blinkTime = uMSeconds;
  Caret& c = Current();
  if (c.timer) Restart(c);
  return TRUE;
}

UINT GetCaretBlinkTime() { return g_blinkTime.load(); }

namespace vyn {

CaretState CurrentCaret() {
  const Caret& c = Current();
  return CaretState{c.owner, c.pos, c.size, c.hidden, c.drawn};
}

}  // namespace vyn
