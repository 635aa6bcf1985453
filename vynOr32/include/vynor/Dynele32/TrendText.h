// Time texts and the time axis of the trend element, and the elapsed-time test of timed
// redraws. Times are seconds since 1970-01-01 00:00:00 UTC, shown in local time.
#pragma once

#include "platform/framework.h"
#include "platform/afx_gdi.h"

class CEleTrend;
class CWnd;
class W;

// Characters a buffer of FormatTimeText and FormatClockTime must hold.
inline constexpr int TREND_TIME_TEXT_CHARS = 48;

// The local time of day; with date "date-time" without the seconds; with tenths ".d" (the
// tenths of the milliseconds) after it. Returns the text's length (0 for a moment without a
// local reading).
int FormatTimeText(TCHAR* pszBuffer, DWORD dwSeconds, WORD wMs, BOOL bWithDate, BOOL bWithTenths);
// "hh:mm:ss" of the local time of day; FALSE and an empty text for time 0.
BOOL FormatClockTime(TCHAR* pszBuffer, DWORD dwSeconds);
// Draws the element's time axis ending at the given time along the edge its orientation
// names: ticks, labels and a red marker. Returns the marker's coordinate, 0 when the element
// shows no time axis or the axis has no room.
int DrawTimeAxis(CDC* pDC, CEleTrend* pTrend, DWORD dwEndTime);
// The value text of a channel in the legend, right-aligned in its slot (the rectangle given,
// else the slot's, written back when the given one is empty): the value limited to the
// channel's limits (written back into the value, the text then ending in "**"), in the
// variable's measuring range and decimals, in the colour of the variable's state. FALSE, and
// nothing drawn, when the element shows no values or the channel has no variable.
BOOL DrawChannelValue(CDC* pDC, CEleTrend* pTrend, int nChannel, W& value, RECT* pRect, int nSlot);
// The rectangle of the value text in the legend's slot, measured with the selected font.
void GetChannelValueRect(CDC* pDC, WORD wFlags, const RECT& legend, RECT& rect, int nSlot);
// Tenths of a second from the tick count `last` to `now` (across a wrap of the 32-bit count);
// 0 for a step back of less than a second and for fewer tenths than the minimum. A count that
// is answered moves `last` to `now`.
DWORD ElapsedTenths(DWORD dwMinimum, DWORD& dwLast, DWORD dwNow);
// The text centred in the window's client area (a coordinate that would be negative becomes
// 2), drawn 2 pixels further right and down when pressed. TRUE.
BOOL DrawCentredText(CWnd* pWnd, CDC* pDC, BOOL bPressed, LPCTSTR pszText);
// The two lines centred as one block with 1 pixel between them, each line centred on its own.
BOOL DrawCentredTwoLines(CWnd* pWnd, CDC* pDC, BOOL bPressed, LPCTSTR pszFirst, LPCTSTR pszSecond);
