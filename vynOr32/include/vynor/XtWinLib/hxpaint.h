// The table window's painting: the background pass (row, column and cell fills) and the paint
// pass (grid lines, every cell of the update region with its borders and text, the selection
// marking), the table's fixed colour, pattern and line-style tables, and the process-wide
// caches of pattern brushes and border pens.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxwin.h"

#pragma pack(push, 1)
// A border line style: the inset where borders meet, the pen width, the passes drawn and the
// pen style.
struct HXLineStyle {
  WORD inset;
  WORD width;
  WORD passes;
  WORD pen;
};
#pragma pack(pop)
static_assert(sizeof(HXLineStyle) == 8);

// 1; 0 when no property stack could be made. Without a context the window's paint pass is run.
int HXPaint(HXTblInfo* lpI, HDC dc);
// 1; 0 when there is nothing to erase or no stack.
int HXPaintBackground(HXTblInfo* lpI, HDC dc);
void HXPaintCell(HXTblInfo* lpI, HDC dc, const RECT* cellRect, SHORT col, SHORT row, HXSet* set);
// Draws a text that runs upwards (the selected font has the escapement 900).
int DrawTextVetikal(HXTblInfo* lpI, SHORT col, SHORT row, HDC dc, LPCWSTR text, const RECT* rect, SIZE size,
                    UINT flags);
// The cells under the update rectangle's corners; 0 when there is nothing to paint.
int HXPaintRange(HXTblInfo* lpI, SHORT last[2], SHORT first[2]);

COLORREF HXGetColor(int index);
// The pattern's eight rows of 16 bits, the pixels in the low byte.
const BYTE* HXGetPatternBits(int index);
void HXGetLineStyle(int index, HXLineStyle* style);
HBRUSH HXGetPatternBrush(int index);
int HXPenCacheAdd(WORD key, HPEN pen);
HPEN HXPenCacheFind(WORD key);
void HXFreePatternBrushes();
void HXFreePens();

// Turns the header texts "$R" and "$C" into the row number and the column letters.
void HXFormatHeaderLabel(HXSet* set, SHORT col, SHORT row, WCHAR buffer[16]);
// The column letters of a column: A to Z, AA to ZZ, AAA and so on.
void HXColumnLabel(int col, WCHAR buffer[16]);
// 1 when the next column to the right (row above) that is not hidden exists and is empty; the
// cell moves there.
int HXIsEmptyRight(HXTblInfo* lpI, SHORT cell[2]);
int HXIsEmptyAbove(HXTblInfo* lpI, SHORT cell[2]);

// The printer of the table's values, by the printer kind of its page settings, its page upright
// or turned by their orientation: a device context the caller deletes, or null (logged) when the
// table has no page settings, when the running project's print jobs reached [DRUCKER] MAXPJ (90
// by default) at run time, or when there is no printer. The second argument is not read.
HDC HXOpenPrinter(HXTblInfo* lpI, void* unused);
