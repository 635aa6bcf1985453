// The spreadsheet table's programming interface: flat functions that take the table window
// first. Coordinates are 16-bit, the column before the row; -1 is the title line and -2 means
// all lines. The property functions act on the interface's own range (rcRange), which only the
// range functions set. Functions with a result code keep it as the last error, and a failure
// is told to the parent (XTN_ERROR); a window without an instance record gives -1 (result
// codes) or 0 (values) and nothing else happens.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxrecbuf.h"
#include "vynor/XtWinLib/hxwin.h"

class CRecipeTableFuncPropsList;

// Result codes of the interface besides those of the property manager.
constexpr int kXTFailed = -1;
constexpr int kXTNoList = -3;
constexpr int kXTNotEmpty = -4;
constexpr int kXTNoFormulas = -6;
constexpr int kXTNoEntry = -7;
constexpr int kXTOutOfRange = -8;
constexpr int kXTUnknownSetting = -10;

// Keeps the code as the window's last error (a failure is told to the parent).
void XTSetLastError(HXTblInfo* lpI, int code);

// ---- the range ----
int XTSetRange(HWND hwnd, int col1, int row1, int col2, int row2);
int XTSelectAll(HWND hwnd);
int XTSelectCol(HWND hwnd, int col);
int XTSelectRow(HWND hwnd, int row);
int XTSelectCell(HWND hwnd, int col, int row);
int XTSelectBlock(HWND hwnd, int col1, int row1, int col2, int row2);
// The user's selection (anchor and current cell) becomes the range.
int XTSelectCurrent(HWND hwnd);

// ---- properties of the range ----
// The property common to the range's cells into buffer (the stored bytes; the pointer itself
// for texts); -2 when the cells differ. A value being typed into a cell of the range is taken
// into the cell first.
int XTGetRangeProp(HWND hwnd, int prop, void* buffer);
// Writes the property (its value form) into every cell of the range and repaints what it shows.
int XTSetRangeProp(HWND hwnd, int prop, const void* value);
WORD XTGetRangeValue(HWND hwnd, int prop);
int XTSetRangeValue(HWND hwnd, int prop, int value);

WORD XTGetCellKind(HWND hwnd);
int XTSetCellKind(HWND hwnd, int kind);
WORD XTGetBkColor(HWND hwnd);
int XTSetBkColor(HWND hwnd, int colour);
WORD XTGetPatternColor(HWND hwnd);
int XTSetPatternColor(HWND hwnd, int colour);
WORD XTGetPattern(HWND hwnd);
int XTSetPattern(HWND hwnd, int pattern);
WORD XTGetTextColor(HWND hwnd);
int XTSetTextColor(HWND hwnd, int colour);
WORD XTGetMark(HWND hwnd);
int XTSetMark(HWND hwnd, int mark);
WORD XTGetLocked(HWND hwnd);
int XTSetLocked(HWND hwnd, int locked);
WORD XTGetHAlign(HWND hwnd);
int XTSetHAlign(HWND hwnd, int align);
WORD XTGetVAlign(HWND hwnd);
int XTSetVAlign(HWND hwnd, int align);
WORD XTGetDropHeight(HWND hwnd);
int XTSetDropHeight(HWND hwnd, int height);
WORD XTGetDropWidth(HWND hwnd);
int XTSetDropWidth(HWND hwnd, int width);
WORD XTGetListValueMode(HWND hwnd);
int XTSetListValueMode(HWND hwnd, int mode);
WORD XTGetMaxLength(HWND hwnd);
int XTSetMaxLength(HWND hwnd, int length);
WORD XTGetCtlProp65(HWND hwnd);
int XTSetCtlProp65(HWND hwnd, int value);

// Borders by side 0 to 3 (bottom, right, top, left); -1 for another side. The style is the
// high four bits left in place, the colour the low four.
int XTGetBorderColor(HWND hwnd, int side);
int XTGetBorderStyle(HWND hwnd, int side);
int XTSetBorder(HWND hwnd, int side, int value);

// Texts of the range: the characters copied, 0 when there is none.
int XTGetRangeText(HWND hwnd, int prop, LPWSTR buffer, int length);
int XTGetDisplayText(HWND hwnd, LPWSTR buffer, int length);
int XTGetFormat(HWND hwnd, LPWSTR buffer, int length);
LPCWSTR XTGetDisplayTextPtr(HWND hwnd);
int XTSetFormat(HWND hwnd, LPCWSTR format);
// The display text of one cell ((col, row) at cell); nothing for a text beginning with "$P".
int XTGetCellText(HWND hwnd, LPWSTR buffer, int length, const SHORT cell[2]);

// Titles of the header cells.
int XTGetColTitle(HWND hwnd, int col, LPWSTR buffer, int length);
LPCWSTR XTGetColTitlePtr(HWND hwnd, int col);
int XTGetRowTitle(HWND hwnd, int row, LPWSTR buffer, int length);
int XTSetColTitle(HWND hwnd, int col, LPCWSTR text);
int XTSetRowTitle(HWND hwnd, int row, LPCWSTR text);

// The value of the range; types as the cell values' (3 text, 4 number, 6 integer, …).
int XTGetValueType(HWND hwnd);
int XTGetValue(HWND hwnd, int type, void* buffer, int size);
int XTSetValue(HWND hwnd, int type, const void* data);
int XTGetNewValue(HWND hwnd, int type, void* buffer, int size);
int XTSetNewValue(HWND hwnd, int type, const void* data);
// There is no formula language: a one-cell range has no formula text (0 copied, last error
// 0; -2 for more cells) and setting a formula is refused with -6.
int XTGetFormula(HWND hwnd, LPWSTR buffer, int length);
int XTSetFormula(HWND hwnd, LPCWSTR text);

// Fonts of the range through the table's font manager.
HFONT XTGetFont(HWND hwnd);
HFONT XTGetFontById(HWND hwnd, int id);
int XTSetFont(HWND hwnd, HFONT font);
int XTGetFontId(HWND hwnd, HFONT font, WORD* id);

// Properties of whole columns and rows.
int XTGetLineProp(HWND hwnd, int prop, int col, int row);
int XTSetLineProp(HWND hwnd, int prop, int col, int row, int value);
BOOL XTIsColVisible(HWND hwnd, int col);
int XTShowCol(HWND hwnd, int col, BOOL show);
BOOL XTIsRowVisible(HWND hwnd, int row);
int XTShowRow(HWND hwnd, int row, BOOL show);
int XTGetColWidth(HWND hwnd, int col);
int XTSetColWidth(HWND hwnd, int col, int width);
int XTGetRowHeight(HWND hwnd, int row);
int XTSetRowHeight(HWND hwnd, int row, int height);
int XTGetColPrecedence(HWND hwnd, int col);
int XTSetColPrecedence(HWND hwnd, int col, int value);
int XTGetRowPrecedence(HWND hwnd, int row);
int XTSetRowPrecedence(HWND hwnd, int row, int value);

// Drop lists, named by text; the item functions act on the list selected last.
int XTCreateDropList(HWND hwnd, LPCWSTR name, BOOL withData, int sortOrder);
int XTDeleteDropList(HWND hwnd, LPCWSTR name);
int XTSelectDropList(HWND hwnd, LPCWSTR name);
int XTGetDropList(HWND hwnd, LPWSTR buffer, int length);
int XTSetDropList(HWND hwnd, LPCWSTR name);
int XTAddListItem(HWND hwnd, LPCWSTR text, DWORD data, int position);
int XTDeleteListItem(HWND hwnd, int index);
int XTClearList(HWND hwnd);
int XTGetListItemText(HWND hwnd, int index, LPWSTR buffer, int length);
DWORD XTGetListItemData(HWND hwnd, int index);
int XTSetListItem(HWND hwnd, int index, DWORD value);
int XTGetListItemCount(HWND hwnd);
int XTGetListSort(HWND hwnd);
int XTSetListSort(HWND hwnd, int order);

// ---- numbered settings ----
// Numbers: 0 columns, 1 rows, 2 last error, 4 first shown column, 5 first shown row, 6 frozen
// columns, 7 frozen rows, 8 (nothing), 10/11 scroll maxima, 12/13 scroll positions, 14 drop-list
// entry added last, 15 notification cell, 16 anchor, 17 current cell, 19 type of the new value,
// 20 title. Cells as the column in the low and the row in the high 16 bits.
int XTGetSettingPtr(HWND hwnd, int number, DWORD* out);
DWORD XTGetSetting(HWND hwnd, int number);
int XTSetSettingPtr(HWND hwnd, int number, const void* in);
int XTSetSetting(HWND hwnd, int number, int value);

int XTGetCols(HWND hwnd);
int XTSetCols(HWND hwnd, int count);
int XTGetRows(HWND hwnd);
int XTSetRows(HWND hwnd, int count);
int XTGetLastError(HWND hwnd);
int XTGetLeftCol(HWND hwnd);
int XTSetLeftCol(HWND hwnd, int col);
int XTGetTopRow(HWND hwnd);
int XTSetTopRow(HWND hwnd, int row);
int XTGetFixedCols(HWND hwnd);
int XTSetFixedCols(HWND hwnd, int count);
int XTGetFixedRows(HWND hwnd);
int XTSetFixedRows(HWND hwnd, int count);
int XTGetHScrollMax(HWND hwnd);
int XTSetHScrollMax(HWND hwnd, int max);
int XTGetVScrollMax(HWND hwnd);
int XTSetVScrollMax(HWND hwnd, int max);
int XTGetHScrollPos(HWND hwnd);
int XTSetHScrollPos(HWND hwnd, int pos);
int XTGetVScrollPos(HWND hwnd);
int XTSetVScrollPos(HWND hwnd, int pos);
int XTGetListItemIndex(HWND hwnd);
int XTGetNotifyCell(HWND hwnd, DWORD* out);
int XTSetNotifyCell(HWND hwnd, int col, int row);
DWORD* XTGetAnchor(HWND hwnd, DWORD* out);
DWORD* XTGetCurrentCell(HWND hwnd, DWORD* out);
int XTGetNewValueType(HWND hwnd);
int XTSetTitle(HWND hwnd, LPCWSTR title);
int XTGetTitle(HWND hwnd, LPWSTR buffer, int length);
int XTGetFileName(HWND hwnd, LPWSTR buffer, int length);

// ---- the table's flag word ----
BOOL XTGetTableFlag(HWND hwnd, DWORD mask);
int XTSetTableFlag(HWND hwnd, DWORD mask, BOOL on);
BOOL XTGetHideToolbar(HWND hwnd);
int XTSetHideToolbar(HWND hwnd, BOOL on);
// Inverted: 1 while the grid is drawn.
BOOL XTGetGridLines(HWND hwnd);
int XTSetGridLines(HWND hwnd, BOOL on);
BOOL XTGetKeepVScrollBar(HWND hwnd);
int XTSetKeepVScrollBar(HWND hwnd, BOOL on);
BOOL XTGetAutoCalc(HWND hwnd);
int XTSetAutoCalc(HWND hwnd, BOOL on);
BOOL XTGetTableFlag9(HWND hwnd);
int XTSetTableFlag9(HWND hwnd, BOOL on);
BOOL XTGetWholeRowSelect(HWND hwnd);
int XTSetWholeRowSelect(HWND hwnd, BOOL on);
BOOL XTGetSingleCellSelect(HWND hwnd);
int XTSetSingleCellSelect(HWND hwnd, BOOL on);
BOOL XTGetDialogKeys(HWND hwnd);
int XTSetDialogKeys(HWND hwnd, BOOL on);
BOOL XTGetColSizing(HWND hwnd);
int XTSetColSizing(HWND hwnd, BOOL on);
BOOL XTGetRowSizing(HWND hwnd);
int XTSetRowSizing(HWND hwnd, BOOL on);
BOOL XTGetColInsDel(HWND hwnd);
int XTSetColInsDel(HWND hwnd, BOOL on);
BOOL XTGetRowInsDel(HWND hwnd);
int XTSetRowInsDel(HWND hwnd, BOOL on);
BOOL XTGetColMoving(HWND hwnd);
int XTSetColMoving(HWND hwnd, BOOL on);
BOOL XTGetRowMoving(HWND hwnd);
int XTSetRowMoving(HWND hwnd, BOOL on);
BOOL XTGetHScrollBar(HWND hwnd);
int XTSetHScrollBar(HWND hwnd, BOOL on);
BOOL XTGetVScrollBar(HWND hwnd);
int XTSetVScrollBar(HWND hwnd, BOOL on);

// ---- permission word, window flags, options and handles ----
BOOL XTGetPermit(HWND hwnd, DWORD mask);
int XTSetPermit(HWND hwnd, DWORD mask, BOOL on);
BOOL XTGetPermit9(HWND hwnd);
int XTSetPermit9(HWND hwnd, BOOL on);
BOOL XTGetWindowFlag(HWND hwnd, DWORD mask);
int XTSetWindowFlag(HWND hwnd, DWORD mask, BOOL on);
BOOL XTGetNotifyOff(HWND hwnd);
int XTSetNotifyOff(HWND hwnd, BOOL on);
// Codes 1000 (keep formulas), 2000, 3000, 4000 (save values: bit 24 of the flags), 5000, 6000
// (stop a load), 7000, 8000.
int XTSetOption(HWND hwnd, int code, DWORD value);
DWORD XTGetOption(HWND hwnd, int code);
// Codes 100, 300, 400 and 900 are stored; 200, 500, 700 and 1000 are only read.
int XTSetHandle(HWND hwnd, int code, DWORD_PTR value);
DWORD_PTR XTGetHandle(HWND hwnd, int code);

// ---- small state ----
HXTblInfo* XTSetUserData(HWND hwnd, void* value);
void* XTGetUserData(HWND hwnd);
int XTSetModified(HWND hwnd, DWORD value);
DWORD XTGetModified(HWND hwnd);
DWORD XTGetReadOnly(HWND hwnd);
DWORD XTSetReadOnly(HWND hwnd, DWORD value);
DWORD_PTR XTGetUpdateRect(HWND hwnd, RECT* rect);
void XTSetUpdateRect(HWND hwnd, const RECT* rect);
int XTShowSelection(HWND hwnd, BOOL show);
void XTRedraw(HWND hwnd);
void XTRedrawCell(HWND hwnd, int col, int row);
void XTRedrawBlock(HWND hwnd, int col1, int row1, int col2, int row2);
int XTGetCellRect(HWND hwnd, RECT* rect, int col, int row, BOOL clip);
int XTGoToCell(HWND hwnd, int col, int row, BOOL extend);

// ---- selection and clipboard queries ----
BOOL XTIsColSelection(HWND hwnd);
BOOL XTIsRowSelection(HWND hwnd);
BOOL XTIsMultiRowSelection(HWND hwnd);
BOOL XTIsMultiColSelection(HWND hwnd);
BOOL XTIsHeaderSelection(HWND hwnd);
// The table's clipboard format "HXTbl"; 0 until it is registered.
UINT XTClipboardFormat();
BOOL XTCanPasteTable(HWND hwnd);
BOOL XTCanPaste(HWND hwnd);

// ---- column function slots of recipe tables (columns 0 to 22) ----
int XTGetColFunction(HWND hwnd, int col, DWORD* function, DWORD* value);
int XTSetColFunction(HWND hwnd, int col, DWORD function, DWORD value);
int XTGetColFunctionParam(HWND hwnd, int col, DWORD* param);
int XTSetColFunctionParam(HWND hwnd, int col, DWORD param);
int XTAddColFunctionProps(HWND hwnd, int col, LPCWSTR variable, int cellCol, int cellRow);
int XTGetColFunctionProps(HWND hwnd, int col, CRecipeTableFuncPropsList** list);

// ---- the record buffer ----
int XTSetRecBuffer(HWND hwnd, HXRecBufProc callback, void* user);
HXRecBufProc XTGetRecBufferProc(HWND hwnd);
INT XTGetRecFirst(HWND hwnd);
SHORT XTGetRecLoaded(HWND hwnd);
int XTSetRecBufferSize(HWND hwnd, int size);
INT XTGetRecCount(HWND hwnd);
int XTSetRecCount(HWND hwnd, INT count);
BOOL XTGetRecByColumn(HWND hwnd);
int XTSetRecByColumn(HWND hwnd, BOOL on);
INT XTGetTopRecord(HWND hwnd);
int XTSetTopRecord(HWND hwnd, INT record);
