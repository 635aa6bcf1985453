// The table window's geometry: column widths and row heights (from the sizes cache or the
// table's properties), the display order of the title, frozen and scrolled lines, the areas of
// the client rectangle, the pixel rectangles of cells, lines and ranges, hit tests, the counts
// of lines that fit, and the rectangles to invalidate.
//
// Cells handed around as one number carry the column in the low and the row in the high 16
// bits; -1 is the title line, and -1 in a corner's row (column) names whole columns (rows).
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

inline DWORD HXCell(int col, int row) {
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(col)), static_cast<WORD>(static_cast<SHORT>(row)));
}
inline DWORD HXCell(const SHORT cell[2]) { return HXCell(cell[0], cell[1]); }
inline SHORT HXCellCol(DWORD cell) { return static_cast<SHORT>(LOWORD(cell)); }
inline SHORT HXCellRow(DWORD cell) { return static_cast<SHORT>(HIWORD(cell)); }

// Sizes and hidden flags.
WORD HXColWidth(HXTblInfo* lpI, SHORT col);
WORD HXRowHeight(HXTblInfo* lpI, SHORT row);
WORD HXColHidden(HXTblInfo* lpI, SHORT col);
WORD HXRowHidden(HXTblInfo* lpI, SHORT row);
WORD HXLineHidden(HXTblInfo* lpI, BOOL rows, SHORT index);
void HXCacheSizes(HXTblInfo* lpI);

// The next line that is not hidden in table order (within -1 .. count - 1) and in display order
// (title, frozen, then the scrollable lines from the first shown one; -2 starts at the front).
int HXNextVisible(HXTblInfo* lpI, BOOL rows, BOOL forward, int* index);
int HXNextShown(HXTblInfo* lpI, BOOL rows, BOOL forward, int* index);

// Areas of the client rectangle.
int HXClientRect(HXTblInfo* lpI, RECT* rect);
int HXDataArea(HXTblInfo* lpI, RECT* rect);
int HXUsedArea(HXTblInfo* lpI, RECT* rect);
int HXColsArea(HXTblInfo* lpI, RECT* rect);
int HXRowsArea(HXTblInfo* lpI, RECT* rect);

// Pixel rectangles; 1 when the line (cell) is shown.
int HXColSpan(HXTblInfo* lpI, RECT* rect, SHORT col);
int HXRowSpan(HXTblInfo* lpI, RECT* rect, SHORT row);
int HXColRect(HXTblInfo* lpI, RECT* rect, SHORT col);
int HXRowRect(HXTblInfo* lpI, RECT* rect, SHORT row);
int HXCellRect(HXTblInfo* lpI, RECT* rect, SHORT col, SHORT row, BOOL clip);
int HXRangeRect(HXTblInfo* lpI, RECT* rect, DWORD first, DWORD second);
void HXUnionRect(RECT* destination, const RECT* a, const RECT* b);
void HXIntersectRect(RECT* destination, const RECT* a, const RECT* b);
void HXAdjustLeadRows(HXTblInfo* lpI, RECT* rect, BOOL grow);
void HXAdjustLeadCols(HXTblInfo* lpI, RECT* rect, BOOL grow);

// Hit tests: the cell under a point (x low, y high 16 bits); 1 when a column and a row were met.
int HXHitTest(HXTblInfo* lpI, DWORD point, SHORT cell[2]);
int HXHitTestFrom(HXTblInfo* lpI, DWORD point, SHORT cell[2], int start);
int HXRangeSize(HXTblInfo* lpI, RECT* rect, DWORD first, DWORD second);
int HXFullCols(HXTblInfo* lpI, int* more);
int HXFullRows(HXTblInfo* lpI, int* more);
int HXVisibleCols(HXTblInfo* lpI);
int HXVisibleRows(HXTblInfo* lpI);
int HXCellInRange(DWORD cell, DWORD first, DWORD second);

// Invalidation (with erasing).
void HXInvalidateRange(HXTblInfo* lpI, DWORD first, DWORD second);
void HXInvalidateRangeXY(HXTblInfo* lpI, SHORT col1, SHORT row1, SHORT col2, SHORT row2);
void HXInvalidateColsFrom(HXTblInfo* lpI, SHORT col);
void HXInvalidateRowsFrom(HXTblInfo* lpI, SHORT row);
void HXInvalidateCell(HXTblInfo* lpI, SHORT col, SHORT row);
