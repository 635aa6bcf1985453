// What the smaller common controls share: their font, painting through a buffered context,
// the push-button look of their arrows, and range arithmetic.
#pragma once

#include "platform/ui_commctrl.h"

namespace vyn::cc {

// The font a control draws with: the one set by WM_SETFONT, else the default GUI font.
HFONT ControlFont(HFONT set);

// A WM_PAINT in progress: BeginPaint/EndPaint around the control's drawing.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : m_hwnd(hwnd) { m_dc = BeginPaint(hwnd, &m_ps); }
  ~PaintScope() { EndPaint(m_hwnd, &m_ps); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return m_dc; }

 private:
  HWND m_hwnd;
  PAINTSTRUCT m_ps{};
  HDC m_dc = nullptr;
};

enum class Arrow { Up, Down, Left, Right };

// A filled triangle centred in the rectangle.
void DrawArrow(HDC dc, const RECT& r, Arrow direction, COLORREF color);
// A push button face: raised, or sunken while pressed.
void DrawButtonFace(HDC dc, const RECT& r, bool pressed);
// A solid fill with a colour.
void FillColor(HDC dc, const RECT& r, COLORREF color);
// The colour of a COLORREF setting that may be CLR_DEFAULT.
COLORREF OrDefault(COLORREF set, int sysColor);

// The client point of a mouse message.
inline POINT PointOf(LPARAM lParam) {
  return POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

// Days of a month (1..12) of a year of the Gregorian calendar.
int DaysInMonth(int year, int month);
// A time as 100-nanosecond ticks since 1601 (0 for an invalid time).
LONGLONG Ticks(const SYSTEMTIME& st);
// Days since 1 January 1601 and back; the day of the week comes out right.
LONGLONG DayNumber(const SYSTEMTIME& st);
SYSTEMTIME FromDayNumber(LONGLONG day);

// value clamped into [min(a, b), max(a, b)].
int ClampToRange(int value, int a, int b);
// Part of a length that a position covers in [low, high] (0 for an empty range).
int ScaledLength(int length, int pos, int low, int high);

}  // namespace vyn::cc
