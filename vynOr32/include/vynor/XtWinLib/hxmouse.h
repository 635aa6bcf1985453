// The table window's mouse: a click makes a cell current (Shift extends the selection) and a
// drag extends it, the dividers in the title row and column size columns and rows,
// Shift-dragging the titles of selected whole columns or rows moves them, and a click while a
// formula is typed writes the clicked cell's name into it. Points are client coordinates, x in
// the low and y in the high 16 bits.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

// Bits of the table record's flag word for the mouse.
constexpr DWORD kHXTColSizing = 0x00010000;
constexpr DWORD kHXTRowSizing = 0x00020000;
// Whole columns (rows) may be moved by their titles while protection applies.
constexpr DWORD kHXTColMoving = 0x00100000;
constexpr DWORD kHXTRowMoving = 0x00200000;
// The permission bit that lets a click write a cell's name into a typed formula.
constexpr WORD kHXPermitReferences = 0x0200;

// Notifications of the mouse.
constexpr int XTN_CLICK = 15;
constexpr int XTN_DBLCLICK = 16;
constexpr int XTN_COLWIDTH = 19;
constexpr int XTN_ROWHEIGHT = 20;

// Finds the divider under the cursor and shows the sizing cursor over it; 1 when a cursor was
// set.
int HXTblOnSetCursor(HXTblInfo* lpI, WORD hitTest);
void HXTblOnLButtonDown(HXTblInfo* lpI, DWORD point);
void HXTblOnMouseMove(HXTblInfo* lpI, DWORD point);
void HXTblOnLButtonUp(HXTblInfo* lpI, DWORD point);
// 0 outside the cells, 1 when the parent refused, else the result of making the cell current.
int HXTblOnLButtonDblClk(HXTblInfo* lpI, DWORD point);

// The divider found under the cursor: column + 2 above 0, -(row) - 2 below 0, 0 for none.
int HXTblDivider();
// The standard cell forgets that the next reference follows a ":".
void HXClearRefColon();
// The name of a cell ("A1", "AB10"); the characters written.
int HXCellName(WCHAR buffer[24], DWORD cell);
// Sizes one column (row) to the pixels, moving what lies after it; 1.
int HXSizeCol(HXTblInfo* lpI, SHORT col, WORD width);
int HXSizeRow(HXTblInfo* lpI, SHORT row, WORD height);
