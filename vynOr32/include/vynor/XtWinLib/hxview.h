// The table window's view: the current cell and the selection, their inverted marking, the
// scrolling by whole columns and rows with the scroll bars, the view kept in step with
// inserted and deleted lines, and the notifications to the parent.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

// Tells the parent; nonzero when the parent refused. The cell, when given, becomes the
// notification position first.
int HXTNotify(HXTblInfo* lpI, int code, const SHORT* cell);
// Keeps the result as the last error; a failure is also told to the parent (XTN_ERROR).
void HXTSetLastError(HXTblInfo* lpI, int code);

// Makes (col, row) the current cell (extending the selection from the anchor with extend);
// 1 when taken, 0 when refused.
int HXSetCurrent(HXTblInfo* lpI, SHORT col, SHORT row, BOOL notify, BOOL extend, BOOL scroll);
// Moves the current cell by columns and rows that are not hidden.
int HXMoveCurrent(HXTblInfo* lpI, SHORT cols, SHORT rows, BOOL extend);
// Scrolls the least so that the cell is fully shown; the row.
int HXMakeVisible(HXTblInfo* lpI, SHORT col, SHORT row);

void HXShowSelection(HXTblInfo* lpI);
void HXHideSelection(HXTblInfo* lpI);
void HXInvertCurrent(HXTblInfo* lpI, HDC dc);
void HXInvertSelection(HXTblInfo* lpI, HDC dc, const SHORT* oldAnchor, const SHORT* oldCur);

// Scrolls the window contents by whole columns (rows), in the scrollable area or, with both
// corners, in their range.
void HXScrollCols(HXTblInfo* lpI, SHORT count, const DWORD* first, const DWORD* second);
void HXScrollRows(HXTblInfo* lpI, SHORT count, const DWORD* first, const DWORD* second);
void HXScrollToCol(HXTblInfo* lpI, SHORT col, BOOL notify);
void HXScrollToRow(HXTblInfo* lpI, SHORT row, BOOL notify);
// Bar 0 horizontal, 1 vertical.
void HXSetScrollPos(HXTblInfo* lpI, int bar, int pos);
void HXSetHScroll(HXTblInfo* lpI, int pos, BOOL notify);
void HXSetVScroll(HXTblInfo* lpI, int pos, BOOL notify);
void HXUpdateScrollBars(HXTblInfo* lpI);
void HXTblRefresh(HXTblInfo* lpI, BOOL erase);

int HXInsertRowView(HXTblInfo* lpI, int index);
int HXInsertColView(HXTblInfo* lpI, int index);
int HXDeleteRowView(HXTblInfo* lpI, int index);
int HXDeleteColView(HXTblInfo* lpI, int index);
