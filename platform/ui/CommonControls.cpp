// The common-control registration and the drawing helpers the controls share.
#include "CommonControls.h"

#include <algorithm>

#include "platform/kernel_time.h"
#include "platform/ui_display.h"

namespace vyn::cc {

// Gives the controls stateless helpers for fonts, drawing, ranges and calendar arithmetic, and
// answers the library's initialisation calls without registering anything. The drawing helpers
// delete the brushes and pens they create before returning. Day numbers are built on Ticks, and
// FromDayNumber reverses the conversion to midnight of that day.
HFONT ControlFont(HFONT set) { return set ? set : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void DrawArrow(HDC dc, const RECT& r, Arrow direction, COLORREF color) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // A 16 by 16 rectangle at the origin gives 5, so the up arrow has its base from (3,10) to
  // (13,10) and its tip at (8,5). The minimum of 2 keeps a tiny arrow from collapsing.
  const int size = std::max(2, std::min(w, h) / 4 + 1);  // half the arrow's base
  const int cx = r.left + w / 2;
  const int cy = r.top + h / 2;
  POINT p[3];
  switch (direction) {
    case Arrow::Up:
      p[0] = {cx - size, cy + size / 2};
      p[1] = {cx + size, cy + size / 2};
      p[2] = {cx, cy - size / 2 - 1};
      break;
    case Arrow::Down:
      p[0] = {cx - size, cy - size / 2};
      p[1] = {cx + size, cy - size / 2};
      p[2] = {cx, cy + size / 2 + 1};
      break;
    case Arrow::Left:
      p[0] = {cx + size / 2, cy - size};
      p[1] = {cx + size / 2, cy + size};
      p[2] = {cx - size / 2 - 1, cy};
      break;
    case Arrow::Right:
      p[0] = {cx - size / 2, cy - size};
      p[1] = {cx - size / 2, cy + size};
      p[2] = {cx + size / 2 + 1, cy};
      break;
  }
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Polygon(dc, p, 3);
  // The old objects go back first, because a pen or brush must not be deleted while selected into
  // a context.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

void DrawButtonFace(HDC dc, const RECT& r, bool pressed) {
  RECT face = r;
  FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &face, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

void FillColor(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

COLORREF OrDefault(COLORREF set, int sysColor) { return set == CLR_DEFAULT ? GetSysColor(sysColor) : set; }

// std::clamp requires ordered bounds, so they are sorted first: 15 with bounds 10 and 0 gives 10.
int ClampToRange(int value, int a, int b) { return std::clamp(value, std::min(a, b), std::max(a, b)); }

int ScaledLength(int length, int pos, int low, int high) {
  if (high <= low) return 0;
  // The product is formed in 64 bits, and the division rounds down: length 200 at position 30 of 0
  // to 100 gives 60.
  const LONGLONG covered = static_cast<LONGLONG>(std::clamp(pos, low, high) - low) * length;
  return static_cast<int>(covered / (static_cast<LONGLONG>(high) - low));
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Century years are leap years only when divisible by 400: 2000 is, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

LONGLONG Ticks(const SYSTEMTIME& st) {
  FILETIME ft{};
  if (!SystemTimeToFileTime(&st, &ft)) return 0;
  return static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

// 86,400 seconds of 10,000,000 ticks each.
constexpr LONGLONG kTicksPerDay = 864000000000LL;

LONGLONG DayNumber(const SYSTEMTIME& st) {
  // The zero after the month is the day of the week, which the conversion ignores. Clearing the
  // time makes every moment of a date give one number: 2 January 1601 is day 1. An invalid date
  // gives 0, like 1 January 1601.
  SYSTEMTIME day{st.wYear, st.wMonth, 0, st.wDay, 0, 0, 0, 0};
  return Ticks(day) / kTicksPerDay;
}

SYSTEMTIME FromDayNumber(LONGLONG day) {
  const ULONGLONG ticks = static_cast<ULONGLONG>(day * kTicksPerDay);
  FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME st{};
  // The conversion also fills in the day of the week; if it fails, the result stays all zero.
  FileTimeToSystemTime(&ft, &st);
  return st;
}

}  // namespace vyn::cc

void InitCommonControls() {}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
  // The layer has no tool bar, status bar, rebar, hot-key, animation or extended combo box
  // classes.
  const DWORD provided = ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS |
                         ICC_PROGRESS_CLASS | ICC_DATE_CLASSES;
  // One unsupported class bit makes the whole request fail; an empty request succeeds.
  return (picce->dwICC & ~provided) == 0 ? TRUE : FALSE;
}
