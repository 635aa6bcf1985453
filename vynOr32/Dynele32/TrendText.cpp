/*
 * Draws the texts of a trend picture (the time axis with labels, ticks and marker, and the value
 * box of a channel) and offers time formatting, elapsed-time and centred-text helpers.
 * DrawTimeAxis prepares the device context and calls DrawAxis, which gathers times and font
 * measures in an Axis. The vertical or horizontal variant then shrinks that rectangle and
 * describes the run from start edge to marker, and DrawAxisRun draws it. Sizes come from the font
 * selected in the context, so the font must be selected before anything is measured. The axis
 * functions return the marker's coordinate, or 0 when no axis was laid out.
 */
#include "vynor/Dynele32/TrendText.h"

#include <cmath>
#include <vector>

#include "platform/afx_wnd.h"
#include "platform/format.h"
#include "platform/wstring.h"
#include "platform/kernel_locale.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/W.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/MainFrame/ArcDraw.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// A span longer than this puts the date into the labels; exactly one day still shows the time
// alone.
constexpr DWORD kSecondsPerDay = 86400;
constexpr COLORREF kMarkerColour = 255;  // red
// Tick length in pixels; horizontal labels start this far below the axis.
constexpr int kTickLength = 5;

// The local time of day without its seconds ("3:06 PM"); the text's length.
int TimeWithoutSeconds(TCHAR* pszBuffer, DWORD dwSeconds) {
  SYSTEMTIME st;
  if (dos_ZeitLocalTime(dwSeconds, &st) < 0) return 0;
  st.wMilliseconds = 0;
  const int nWritten = GetTimeFormat(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, pszBuffer, 16);
  // GetTimeFormat counts the terminating null, so "3:06 PM" reports 8 and yields 7. The caller
  // must leave room for 16 characters.
  return nWritten > 0 ? nWritten - 1 : 0;
}

// What an axis member needs: the rectangle, the times, the font's measures.
struct Axis {
  CRect rect;
  DWORD dwStart;
  // Seconds between the start edge and the marker.
  DWORD dwSpan;
  DWORD dwCycleSeconds;  // the axis cycle / 10, which every interval must be a multiple of
  BOOL bWithDate;
  BOOL bWithTenths;
  // The marker's distance from the edge opposite the start, in percent of the rectangle; the
  // labelled run takes the remaining part.
  int nPercent;
  int nTextHeight;
  int nCharWidth;
};

// Labels and their geometry along one axis: the start edge, the direction and whether the
// axis runs across the picture (horizontal) or along its height.
struct AxisRun {
  bool bHorizontal;
  int nStartEdge;
  int nDirection;  // +1 or -1 from the start edge towards the marker
  int nMarker;
  int nLength;     // start edge to marker
};

// Axis times are whole seconds, so 0 milliseconds are passed and labels with tenths end in ".0".
int Label(const Axis& axis, DWORD dwTime, TCHAR* pszBuffer) {
  return FormatTimeText(pszBuffer, dwTime, 0, axis.bWithDate, axis.bWithTenths);
}

// The largest interval count from ceil(length / distance) down that splits the span into whole
// multiples of the cycle; 0 when there is none.
int IntervalCount(const Axis& axis, int nLength, int nDistance) {
  if (nLength <= 0 || nDistance <= 0) return 0;
  // An axis cycle below 10 gives 0 here; 1 keeps the modulo below from dividing by zero.
  const DWORD dwCycle = axis.dwCycleSeconds != 0 ? axis.dwCycleSeconds : 1;
  // Example: length 400 and distance 60 start at 7. A span of 3600 s does not divide by 7, but 6
  // gives intervals of 600 s, so with a cycle of 1 the result is 6. Because the first count is
  // rounded up, intervals can be slightly narrower than nDistance.
  for (int k = (nLength + nDistance - 1) / nDistance; k > 0; --k) {
    const DWORD dwCount = static_cast<DWORD>(k);
    if (axis.dwSpan % dwCount == 0 && (axis.dwSpan / dwCount) % dwCycle == 0) return k;
  }
  return 0;
}

// Ticks lie outside the rectangle, below it or to its left. LineTo leaves out its end point, so a
// one-pixel pen covers exactly kTickLength pixels.
void DrawTick(CDC* pDC, const Axis& axis, const AxisRun& run, int nAt) {
  if (run.bHorizontal) {
    pDC->MoveTo(nAt, axis.rect.bottom + 1);
    pDC->LineTo(nAt, axis.rect.bottom + 1 + kTickLength);
  } else {
    pDC->MoveTo(axis.rect.left - 1, nAt);
    pDC->LineTo(axis.rect.left - 1 - kTickLength, nAt);
  }
}

// Horizontal labels hang under their ticks, the leftmost starting and the rightmost ending at
// its tick so that both stay inside the axis; vertical labels sit at nLabelLeft, centred on
// their tick.
void DrawLabel(CDC* pDC, const Axis& axis, const AxisRun& run, int nAt, int nLabelLeft, const TCHAR* pszText,
               int nLength, bool bLeftmost, bool bRightmost) {
  if (!run.bHorizontal) {
    pDC->TextOut(nLabelLeft, nAt - axis.nTextHeight / 2, pszText, nLength);
    return;
  }
  const int nWidth = pDC->GetTextExtent(pszText, nLength).cx;
  // With a width of 40 at position 100 the text starts at 80 when centred, at 100 as the leftmost
  // and at 60 as the rightmost label.
  int x = nAt - nWidth / 2;
  if (bLeftmost) x = nAt;
  if (bRightmost) x = nAt - nWidth;
  pDC->TextOut(x, axis.rect.bottom + 1 + kTickLength, pszText, nLength);
}

void DrawMarker(CDC* pDC, const Axis& axis, const AxisRun& run) {
  HPEN hRed = CreatePen(PS_SOLID, 2, kMarkerColour);
  HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, hRed);
  DrawTick(pDC, axis, run, run.nMarker);
  ::SelectObject(pDC->m_hDC, hOld);
  // The old pen has to be selected again first, since GDI does not delete a pen that is still
  // selected.
  DeleteObject(hRed);
}

int DrawAxisRun(CDC* pDC, const Axis& axis, const AxisRun& run, int nLabelLeft, int nLabelWidth) {
  // The wanted label distance: two label widths across, four text heights along the height.
  const int nDistance = run.bHorizontal ? 2 * nLabelWidth : 4 * axis.nTextHeight;
  const int k = IntervalCount(axis, run.nLength, nDistance);
  // Without a fitting interval nothing is drawn, not even the marker, but its position is still
  // returned.
  if (k == 0) return run.nMarker;
  TCHAR szText[TREND_TIME_TEXT_CHARS];
  for (int i = 0; i <= k; ++i) {
    // Each position is computed from the start edge, so rounding errors do not add up. With length
    // 400 and k = 6 the first offset is 66.67 before rounding; i = k gives the full length, which
    // is the marker.
    const int nOffset = static_cast<int>(FunktionRound(static_cast<double>(i) * run.nLength / k));
    const int nAt = run.nStartEdge + run.nDirection * nOffset;
    // The same scheme for the time: the last label shows dwStart + dwSpan, which is the end time
    // given to DrawAxis.
    const DWORD dwTime =
        axis.dwStart + static_cast<DWORD>(FunktionRound(static_cast<double>(i) * axis.dwSpan / k));
    const int nLength = Label(axis, dwTime, szText);
    const bool bFirst = i == 0;
    const bool bLast = i == k;
    // When the run goes from right to left, the last label is the leftmost one.
    DrawLabel(pDC, axis, run, nAt, nLabelLeft, szText, nLength, run.nDirection > 0 ? bFirst : bLast,
              run.nDirection > 0 ? bLast : bFirst);
    // After the label: a label wider than its reserved room must not hide the tick.
    DrawTick(pDC, axis, run, nAt);
  }
  // Drawn last, so that the red marker covers the black tick at the same place.
  DrawMarker(pDC, axis, run);
  return run.nMarker;
}

int DrawVerticalAxis(CDC* pDC, Axis& axis, bool bFromBottom, int nLabelWidth) {
  const int nLabelLeft = axis.rect.left + 5;
  // Moves the left edge past 5 pixels of margin, the label room and 5 pixels for the tick, so a
  // label that fits its room ends just before the tick.
  axis.rect.left += nLabelWidth + 10;
  axis.rect.bottom -= axis.nTextHeight + 5;
  if (axis.rect.IsRectEmpty()) return 0;
  const int nHeight = axis.rect.Height();
  AxisRun run{false, 0, 0, 0, 0};
  if (bFromBottom) {
    // Example: top 20, bottom 220 and 10 percent put the marker at 40, with a run of 180 up from
    // the bottom. In the other branch the marker is at 200 and the run goes down from 20.
    run.nMarker = axis.rect.top + nHeight * axis.nPercent / 100;
    run.nStartEdge = axis.rect.bottom;
    run.nDirection = -1;
    run.nLength = axis.rect.bottom - run.nMarker;
  } else {
    run.nMarker = axis.rect.bottom - nHeight * axis.nPercent / 100;
    run.nStartEdge = axis.rect.top;
    run.nDirection = 1;
    run.nLength = run.nMarker - axis.rect.top;
  }
  return DrawAxisRun(pDC, axis, run, nLabelLeft, nLabelWidth);
}

int DrawHorizontalAxis(CDC* pDC, Axis& axis, bool bFromLeft, int nLabelWidth) {
  axis.rect.left += 6 * axis.nCharWidth;
  axis.rect.bottom -= axis.nTextHeight + 5;
  if (axis.rect.IsRectEmpty()) return 0;
  const int nWidth = axis.rect.Width();
  AxisRun run{true, 0, 0, 0, 0};
  if (bFromLeft) {
    // Example: left 50, right 450 and 10 percent put the marker at 410, with a run of 360 from the
    // left edge.
    run.nMarker = axis.rect.right - nWidth * axis.nPercent / 100;
    run.nStartEdge = axis.rect.left;
    run.nDirection = 1;
    run.nLength = run.nMarker - axis.rect.left;
  } else {
    run.nMarker = axis.rect.left + nWidth * axis.nPercent / 100;
    run.nStartEdge = axis.rect.right;
    run.nDirection = -1;
    run.nLength = axis.rect.right - run.nMarker;
  }
  // The label position 0 is a dummy; DrawLabel ignores it for a horizontal run.
  return DrawAxisRun(pDC, axis, run, 0, nLabelWidth);
}

// The axis rectangle: the drawing rectangle less the frame, the margins and the legend and
// value boxes above the curves.
CRect AxisRect(const CEleTrend& trend, int nTextHeight) {
  const WORD wFlags = trend.GetFlags();
  CRect rect = trend.GetDrawRect();
  if (wFlags & TREND_FLAG_FRAME) rect.DeflateRect(1, 1);
  rect.DeflateRect(6, 4);
  if (wFlags & TREND_FLAG_LEGEND) {
    // Room for five text lines of legend; GetChannelValueRect also skips five text heights before
    // it places the value row.
    rect.top += 4 + 5 * nTextHeight;
    rect.bottom -= 2;
  }
  if (wFlags & TREND_FLAG_VALUES) rect.top += nTextHeight + 6;
  rect.top += 5;
  rect.right -= 5;
  return rect;
}

int DrawAxis(CDC* pDC, const CEleTrend& trend, DWORD dwEndTime) {
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const BOOL bMsec = (trend.GetFlags() & TREND_FLAG_MSEC) != 0;
  // The cycle counts milliseconds with TREND_FLAG_MSEC and tenths of a second otherwise: 600
  // points at cycle 10 span 600 s. The product is formed in 64 bits because it can exceed a DWORD
  // before the division.
  const ULONGLONG qwSpan = static_cast<ULONGLONG>(trend.GetPoints()) * trend.GetAxisCycle() / (bMsec ? 1000 : 10);
  Axis axis{AxisRect(trend, tm.tmHeight),
            0,
            static_cast<DWORD>(qwSpan),
            trend.GetAxisCycle() / 10,
            qwSpan > kSecondsPerDay,
            bMsec,
            trend.GetMarkerPercent(),
            static_cast<int>(tm.tmHeight),
            static_cast<int>(tm.tmAveCharWidth)};
  axis.dwStart = dwEndTime - axis.dwSpan;
  TCHAR szStart[TREND_TIME_TEXT_CHARS];
  // An estimate from the average character width and the length of the first label; a real label
  // can be wider.
  const int nLabelWidth = axis.nCharWidth * Label(axis, axis.dwStart, szStart);
  // 0 and 2 run vertically from the bottom or the top, 1 and 3 horizontally from the left or the
  // right.
  switch (trend.GetOrientation()) {
    case 0: return DrawVerticalAxis(pDC, axis, true, nLabelWidth);
    case 1: return DrawHorizontalAxis(pDC, axis, true, nLabelWidth);
    case 2: return DrawVerticalAxis(pDC, axis, false, nLabelWidth);
    case 3: return DrawHorizontalAxis(pDC, axis, false, nLabelWidth);
    default: return 0;
  }
}

// Centring leaves at least 2 pixels to the edge where the text does not fit.
int CentredStart(int nRoom, int nExtent) {
  // Room 100 and extent 40 give 30; extent 120 gives -10, which becomes 2.
  const int nStart = (nRoom - nExtent) / 2;
  return nStart < 0 ? 2 : nStart;
}

CSize TextSize(CDC* pDC, LPCTSTR pszText) { return pDC->GetTextExtent(pszText, static_cast<int>(wcslen(pszText))); }

void TextAt(CDC* pDC, int x, int y, LPCTSTR pszText) { pDC->TextOut(x, y, pszText, static_cast<int>(wcslen(pszText))); }

}  // namespace

// Builds date, "-" and time without seconds, or the time alone, and returns the length. On failure
// the buffer holds an empty string and the result is 0.
int FormatTimeText(TCHAR* pszBuffer, DWORD dwSeconds, WORD wMs, BOOL bWithDate, BOOL bWithTenths) {
  int nLength = 0;
  if (bWithDate) {
    nLength = c_TimeDatum(pszBuffer, dwSeconds);
    if (nLength > 0) {
      pszBuffer[nLength++] = u'-';
      const int nTime = TimeWithoutSeconds(pszBuffer + nLength, dwSeconds);
      // When the time part fails the date is dropped too, so a caller does not get half a text.
      nLength = nTime > 0 ? nLength + nTime : 0;
    }
  } else {
    nLength = c_TimeZeit(pszBuffer, dwSeconds);
  }
  pszBuffer[nLength] = 0;
  // 250 ms give ".2"; the modulo keeps it to one digit. Nothing is appended to an empty text.
  if (nLength > 0 && bWithTenths) nLength += wsprintfW(pszBuffer + nLength, u".%1d", (wMs / 100) % 10);
  return nLength;
}

// Time 0 counts as no time. On FALSE the buffer is an empty string; on success it needs 9
// characters including the null.
BOOL FormatClockTime(TCHAR* pszBuffer, DWORD dwSeconds) {
  pszBuffer[0] = 0;
  SYSTEMTIME st;
  if (dwSeconds == 0 || dos_ZeitLocalTime(dwSeconds, &st) < 0) return FALSE;
  wsprintfW(pszBuffer, u"%02d:%02d:%02d", st.wHour, st.wMinute, st.wSecond);
  return TRUE;
}

int DrawTimeAxis(CDC* pDC, CEleTrend* pTrend, DWORD dwEndTime) {
  if (!(pTrend->GetFlags() & TREND_FLAG_TIMEAXIS)) return 0;
  HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, GetStockObject(BLACK_PEN));
  SelectSystemFontNested(pDC->m_hDC, TRUE);
  // Opaque text erases what lies under a label, which is why DrawAxisRun draws the tick after it.
  const int nOldMode = pDC->SetBkMode(OPAQUE);
  const int nMarker = DrawAxis(pDC, *pTrend, dwEndTime);
  pDC->SetBkMode(nOldMode);
  // Undoes the TRUE call above; a return between the two would leave the font, pen and background
  // mode changed.
  SelectSystemFontNested(pDC->m_hDC, FALSE);
  ::SelectObject(pDC->m_hDC, hOldPen);
  return nMarker;
}

void GetChannelValueRect(CDC* pDC, WORD wFlags, const RECT& legend, RECT& rect, int nSlot) {
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  CRect area(legend);
  area.DeflateRect(6, 4);
  const LONG nSlotWidth = 20 * tm.tmAveCharWidth;
  if (wFlags & TREND_FLAG_LEGEND) area.top += 5 * tm.tmHeight;
  area.top += 6;
  // Example: average width 7 and an area starting at 6 give slots 140 wide at a pitch of 144, so
  // slot 1 runs from 152 to 289 and slot 2 starts at 296.
  rect.left = area.left + (nSlotWidth + 4) * nSlot + 2;
  rect.right = rect.left + nSlotWidth - 3;
  rect.top = area.top;
  rect.bottom = area.top + tm.tmHeight;
}

// Draws the value right-aligned in its slot. Returns FALSE without drawing when values are
// switched off or the channel has no variable.
BOOL DrawChannelValue(CDC* pDC, CEleTrend* pTrend, int nChannel, W& value, RECT* pRect, int nSlot) {
  const CTrendChannel* pChannel = pTrend->GetChannel(nChannel);
  CDynEleVar* pLink = pChannel != nullptr ? pChannel->pLink : nullptr;
  CVariableRT* pVariable = pLink != nullptr ? pLink->GetVariableRT() : nullptr;
  if (!(pTrend->GetFlags() & TREND_FLAG_VALUES) || pVariable == nullptr) return FALSE;
  CRect rect;
  // The rectangle doubles as the caller's cache: an empty one is computed and written back, a
  // filled one is used as it is.
  if (pRect != nullptr && !IsRectEmpty(pRect)) {
    rect = *pRect;
  } else {
    GetChannelValueRect(pDC, pTrend->GetFlags(), pTrend->GetDrawRect(), rect, nSlot);
    if (pRect != nullptr) *pRect = rect;
  }
  double dValue = value.COleVariantToDouble();
  const BOOL bLimited = ClampToLimits(pVariable->GetDataType(), dValue, pLink->GetMinimum(), pLink->GetMaximum()) != 0;
  // The limited value also goes back to the caller through value; "**" marks it in the text.
  if (bLimited) value.SetWert(dValue);
  const int nDecimals = pVariable->GetDigits();
  std::vector<TCHAR> number(QV_FlotostrChars(nDecimals), 0);
  FunktionFlotostr(pVariable->RawToValue(dValue), number.data(), nDecimals);
  CString text(number.data());
  if (bLimited) text += u"**";

  CProjekt* pProjekt = pLink->GetProjekt();
  auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt);
  LONG color = static_cast<LONG>(pChannel->dwColor);
  // Bit variables, and projects that are not a CProjektRT, keep the channel's own colour.
  if (!pVariable->IsBit() && pRunning != nullptr)
    color = pRunning->GetVarStateLook(color, pVariable, nullptr, nullptr, nullptr, nullptr);
  const COLORREF oldText = pDC->SetTextColor(GetRGBValue(pProjekt, static_cast<DWORD>(color)));
  const COLORREF oldBack = pDC->SetBkColor(GetRGBValue(pProjekt, pTrend->GetBkColor()));
  // Shrinks the local copy only; the rectangle handed back above keeps its full width.
  rect.right -= 2;
  pDC->DrawText(text, rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  pDC->SetBkColor(oldBack);
  pDC->SetTextColor(oldText);
  return TRUE;
}

// Returns the tenths of a second since dwLast, with both times in milliseconds, or 0 while fewer
// than dwMinimum have passed. From 5000 to 6250 with minimum 10 the result is 12.
DWORD ElapsedTenths(DWORD dwMinimum, DWORD& dwLast, DWORD dwNow) {
  // A clock less than a second behind dwLast is taken as a small step back, not as a wrapped
  // counter.
  if (dwNow < dwLast && dwLast - dwNow < 1000) return 0;
  // After a wrap, dwLast 0xFFFFFF00 and dwNow 0x100 give 256 + 255 = 511 ms, thus 5 tenths.
  const DWORD dwElapsed = dwNow >= dwLast ? dwNow - dwLast : dwNow + (0xFFFFFFFFu - dwLast);
  const DWORD dwTenths = dwElapsed / 100;
  if (dwTenths < dwMinimum) return 0;
  // Moved only when the minimum is reached, so that shorter waits add up over several calls.
  dwLast = dwNow;
  return dwTenths;
}

BOOL DrawCentredText(CWnd* pWnd, CDC* pDC, BOOL bPressed, LPCTSTR pszText) {
  CRect client;
  pWnd->GetClientRect(&client);
  const CSize size = TextSize(pDC, pszText);
  // A pressed button's text moves 2 pixels right and down.
  const int nShift = bPressed ? 2 : 0;
  TextAt(pDC, CentredStart(client.Width(), size.cx) + nShift, CentredStart(client.Height(), size.cy) + nShift,
         pszText);
  return TRUE;
}

BOOL DrawCentredTwoLines(CWnd* pWnd, CDC* pDC, BOOL bPressed, LPCTSTR pszFirst, LPCTSTR pszSecond) {
  CRect client;
  pWnd->GetClientRect(&client);
  const CSize first = TextSize(pDC, pszFirst);
  const CSize second = TextSize(pDC, pszSecond);
  const int nShift = bPressed ? 2 : 0;
  // The two lines and the pixel between them are centred as one block: height 100 and lines of 16
  // start at 33 and 50. Across, each line is centred by itself.
  const int nTop = CentredStart(client.Height(), first.cy + 1 + second.cy) + nShift;
  TextAt(pDC, CentredStart(client.Width(), first.cx) + nShift, nTop, pszFirst);
  TextAt(pDC, CentredStart(client.Width(), second.cx) + nShift, nTop + first.cy + 1, pszSecond);
  return TRUE;
}
