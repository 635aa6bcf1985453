// The grid window "HGrid": shows one HGrid as a table with an optional toolbar, field-header
// row and record-number column, fixed fields at the left and rows that scroll. It edits a cell
// through the field's editor control (an edit, list, combo or button control made hidden
// when the grid is attached), moves a current cell, keeps a selection of cells, records or
// fields, and lets the mouse resize rows and columns and reorder fields. In record window
// mode the window keeps only a window of a larger record set that its owner delivers.
#pragma once

#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HGrid.h"

// The owner's record callback (record window mode): code, absolute record number (or, for
// code 5, (record << 16) | field) and the record data or value.
using HGOwnerFn = int (*)(HWND window, int code, DWORD index, void* data);

struct HGridInfo : HCtlHeader {
  SHORT firstScrolled;  // the first field right of the fixed fields
  SHORT topRow;         // list index of the first visible record
  DWORD base;           // absolute number of the list's first record
  SHORT visibleRows;
  SHORT notifyField, notifyRecord;
  SHORT anchorField, anchorRecord;
  SHORT currentField, currentRecord;
  HWND toolbar;
  HWND editor;   // the editor shown for the current cell
  void* mirror;  // receives the current record's value slots
  HGrid* grid;   // owned
  SHORT bufferSize;
  LONG vScrollDivisor;
  LONG vScrollPos;
  LONG hScrollPos;
  LONG hScrollRange;
  DWORD total;
  HGOwnerFn owner;
};

// State flags (the head's flags).
constexpr WORD kHGButtonDown = 0x0001;
constexpr WORD kHGCurrentShown = 0x0002;
constexpr WORD kHGPartialRow = 0x0004;
constexpr WORD kHGMarker = 0x0008;
constexpr WORD kHGMovingFields = 0x0010;
constexpr WORD kHGEditorShown = 0x0020;
constexpr WORD kHGEditPending = 0x0040;
constexpr WORD kHGRange = 0x0080;
constexpr WORD kHGRecordWindow = 0x0400;
constexpr WORD kHGQuietScroll = 0x4000;
constexpr WORD kHGRangeSelected = 0x8000;

// Owner callback codes.
constexpr int kHGFetch = 0;
constexpr int kHGSave = 1;
constexpr int kHGInsert = 2;
constexpr int kHGDelete = 3;
constexpr int kHGChanged = 4;
constexpr int kHGValidate = 5;
constexpr int kHGAdd = 6;

// Notifications (WM_COMMAND codes).
constexpr int HGN_CURRENTMOVED = 3;
constexpr int HGN_DBLCLK = 4;
constexpr int HGN_BEFOREFIRST = 15;
constexpr int HGN_AFTERLAST = 16;
constexpr int HGN_RECADDED = 17;
constexpr int HGN_RECCHANGED = 18;
constexpr int HGN_CELLSTORED = 19;
constexpr int HGN_RECREMOVE = 20;
constexpr int HGN_FIELDSMOVED = 21;
constexpr int HGN_HEIGHTSIZED = 22;
constexpr int HGN_WIDTHSIZED = 23;
constexpr int HGN_MOVING = 24;
constexpr int HGN_EXTENDING = 25;
constexpr int HGN_HSCROLLED = 32;
constexpr int HGN_VSCROLLED = 33;
constexpr int HGN_HRANGE = 34;
constexpr int HGN_VRANGE = 35;

// Messages of the grid window.
constexpr UINT HGM_EDITORFOCUS = 0x479;
constexpr UINT HGM_EDITORBLUR = 0x47A;
constexpr UINT HGM_RECADDED = 0x531;
constexpr UINT HGM_SETTOPROW = 0x541;      // lParam: the absolute top row + 1
constexpr UINT HGM_SETBUFFERSIZE = 0x562;  // lParam: the records to keep

// Child ids of the editors (kinds 'e', 'l', 'c', 'd', 'k') and of the toolbar and its items.
constexpr int kHGEditorIds = 200;
constexpr int kHGToolbarId = 0xFFFF;
constexpr int kHGToolbarTemplate = 4103;
constexpr int kHGToolFieldName = 4185;
constexpr int kHGToolEditorPlace = 4186;
constexpr int kHGToolRecordNumber = 4187;

ATOM HGridRegister();
void HGridUnregister();
LRESULT CALLBACK HGridWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HGridInfo* HGInfo(HWND window);

// Attaching and records (the window forms).
int HGridSetGrid(HGridInfo* info, HGrid* grid);
int HGAddRec(HWND window, const void* data, BOOL notify);
int HGInsertRec(HWND window, const void* data, int index, BOOL notify);
int HGAppendRec(HWND window, const void* data);
int HGDeleteRec(HWND window, int index);
int HGRemoveRec(HWND window, int index, BOOL notify);
int HGDeleteField(HWND window, int index);

// Cells.
int SetCellData(HGridInfo* info, int field, int record, const void* value);
int HGSetCellData(HWND window, int field, int record, const void* value);
inline int HGPutCellData(HWND window, int field, int record, const void* value) {
  return HGSetCellData(window, field, record, value);
}
int HGGetCellData(HWND window, int field, int record, void* buffer);
BOOL HGCellIsEmpty(HGridInfo* info, int field, int record);
BYTE* HGFieldAddrIn(HWND window, int field, void* recordData);
int HGridSetCellText(HGridInfo* info, int field, int record, LPCWSTR text);
int HGSetCellText(HWND window, int field, int record, LPCWSTR text);
int HGGetCellText(HGridInfo* info, int field, int record, LPWSTR text, int size, BOOL edit);
int HGCellText(HWND window, int field, int record, LPWSTR text, int size);
// Field -1 is the record-number column, record -1 the header row.
int HGDrawCell(HGridInfo* info, HDC dc, int field, int record);

// Editors.
int HGCreateEditor(HGridInfo* info, HGrid* grid, int field);
LRESULT HGLoadEditor(HGridInfo* info);
int HGGetCtlData(HGridInfo* info);
void HGPlaceEditor(HGridInfo* info);
int HGHideEditorWindow(HGridInfo* info);
int HGHideEditor(HGridInfo* info);
int HGEndEdit(HGridInfo* info, BOOL commit);
int HGCommitEdit(HGridInfo* info);
void HGCancelEdit(HGridInfo* info);
void HGFocusEditor(HGridInfo* info);
void HGShowEditButtons(HGridInfo* info, int show);
void HGUpdateToolbar(HGridInfo* info);
LRESULT HGBroadcast(HGridInfo* info, UINT message, WPARAM wParam, LPARAM lParam);
BOOL HGEditorKeys(WCHAR kind, HWND grid, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer);
LRESULT CALLBACK HGEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HGListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HGButtProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HGCombProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HGDropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HGToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Layout, scrolling and the record window.
void HGClientArea(HGridInfo* info, RECT* rect);
void HGDataArea(HGridInfo* info, RECT* rect);
void HGScrollArea(HGridInfo* info, RECT* rect);
int HGColumnRect(HGridInfo* info, RECT* rect, int field);
int HGRowRect(HGridInfo* info, RECT* rect, int record);
int HGCellRect(HGridInfo* info, RECT* rect, int field, int record, BOOL clip);
// Cells are packed as (record << 16) | field.
int HGRangeRect(HGridInfo* info, RECT* rect, DWORD a, DWORD b);
int HGHitTest(HGridInfo* info, POINT point, POINT* cell);
void HGInvalidateCell(HGridInfo* info, int field, int record);
void HGInvalidateRange(HGridInfo* info, DWORD a, DWORD b);
HGField* HGNextField(HGrid* grid, BOOL forward, int* field);
HGField* HGNextVisibleField(HGridInfo* info, BOOL forward, int* field);
int HGPageFields(HGridInfo* info);
LONG HGSetScrollPos(HGridInfo* info, HWND window, int bar, LONG position, BOOL redraw);
void HGLayout(HGridInfo* info);
int HGScroll(HGridInfo* info, int fields, int records, BOOL hideEditor);
int HGEnsureVisible(HGridInfo* info, int field, int record);
int HGSetTopRow(HGridInfo* info, LONG row);
void HGMoveRecordWindow(HGridInfo* info, LONG start);
int HGFillBuffer(HGridInfo* info, BOOL atFront);
void HGClampView(HGridInfo* info, LONG top);
int HGRemapCells(HGridInfo* info, LONG anchor, LONG current);
void HGRefresh(HGridInfo* info, BOOL erase);
LONG HGRowsRange(HGridInfo* info);

// Current cell, selection and mouse.
int HGSetCurrent(HGridInfo* info, int field, int record, BOOL extend, BOOL ensureVisible);
int HGMoveCurrent(HGridInfo* info, int fields, int records, BOOL extend);
BOOL HGIsRecSelected(HGridInfo* info, int record);
void HGSelectRecords(HGridInfo* info, int from, int to, BOOL on);
void HGRecordClick(HGridInfo* info, int field, int record, BOOL shift, BOOL ctrl);
void HGInvertRow(HGridInfo* info, HDC dc, int record);
void HGExcludeSelectedRows(HGridInfo* info, HDC dc);
void HGDrawSelection(HGridInfo* info, HDC dc, const DWORD* previousAnchor, const DWORD* previousCurrent);
void HGMouseDown(HGridInfo* info, POINT point);
void HGMouseMove(HGridInfo* info, POINT point);
void HGMouseUp(HGridInfo* info, POINT point);
int HGSetCursor(HGridInfo* info, POINT point, int hitCode);
