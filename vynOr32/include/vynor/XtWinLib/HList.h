// The list control "HList": typed items (a value and, with a second type, an item-data value)
// in one column or in several, with single, multiple or extended selection, owner drawing and
// keyboard and mouse input. It also serves as the combo control's one-line face (style
// kHListSingleItem) and as its drop-down list. The items live in an HDList that the combo
// may lend to several lists (HLAttachDataList).
#pragma once

#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDList.h"
#include "vynor/XtWinLib/HLList.h"

struct HListInfo : HCtlHeader {
  HBRUSH hbrBack;   // null: asked with WM_CTLCOLORLISTBOX
  HBRUSH hbrFocus;  // the background while focused, with kHListFocusColour
  COLORREF crText;
  COLORREF crFlagged;  // negative numbers, false booleans
  RECT rcClient;
  int nColWidth;
  int nItemHeight;
  int nTop;  // the first visible item
  int nRows;
  int nCols;
  int nAnchor;
  int nCaret;      // the current item, -1 for none
  int nScrollPos;  // first visible item, or first visible column of a multi-column list
  int nTabs;
  int* lpTabs;
  HDList dl;
  HLList* lpSel;  // sorted indexes of the selected items; null with single selection
  void* lpBoundItem;
  void* lpBoundData;
  int nDownCaret;  // the current item when the mouse button went down
};

// Style bits (the low half of the style).
constexpr DWORD kHListSingleItem = 0x0001;
constexpr DWORD kHListSorted = 0x0002;
constexpr DWORD kHListSortedByData = 0x0004;
constexpr DWORD kHListMultiSel = 0x0008;
constexpr DWORD kHListFrame = 0x0010;
constexpr DWORD kHListFocusColour = 0x0020;
constexpr DWORD kHListOwnerDraw = 0x0040;
constexpr DWORD kHListTabSample = 0x0080;
constexpr DWORD kHListPartialRow = 0x0100;
constexpr DWORD kHListMultiColumn = 0x0200;
constexpr DWORD kHListExtendedSel = 0x0800;
constexpr DWORD kHListWantAllKeys = 0x1000;
constexpr DWORD kHListNoScrollBar = 0x4000;

// Runtime flags (the head's flags).
constexpr WORD kHListDragSelects = 0x0001;
constexpr WORD kHListFocusShown = 0x0002;
constexpr WORD kHListFixedWidth = 0x0004;
constexpr WORD kHListSingleSel = 0x0010;
constexpr WORD kHListButtonDown = 0x0020;
constexpr WORD kHListSuspended = 0x0040;
constexpr WORD kHListBorrowed = 0x0080;
constexpr WORD kHListPartial = 0x0100;
constexpr WORD kHListFontSet = 0x0200;
constexpr WORD kHListFlagged = 0x0400;
constexpr WORD kHListNoCurrent = kHCtlStateBit;
constexpr WORD kHListShiftDown = 0x8000;

// Selection modes.
constexpr int kHListDeselect = 0;
constexpr int kHListSelect = 1;
constexpr int kHListToggle = 2;

// Kinds of item walks (HLForEach).
constexpr int kHListAll = 0;
constexpr int kHListByValue = 1;
constexpr int kHListByData = 2;
constexpr int kHListByIndex = 4;
constexpr int kHListSelected = 8;
constexpr int kHListUnselected = 16;

// What HLGetItems copies.
constexpr int kHListCopyValue = 1;
constexpr int kHListCopyData = 2;
constexpr int kHListCopyIndex = 4;

// Characters of an item's display text, the terminator included.
constexpr int kHListTextSize = 127;

// Messages of the list control.
constexpr UINT HLM_GETBKBRUSH = 1124;
constexpr UINT HLM_SETBKBRUSH = 1125;
constexpr UINT HLM_GETFORMAT = 1126;
constexpr UINT HLM_SETFORMAT = 1127;
constexpr UINT HLM_GETFOCUSBRUSH = 1128;
constexpr UINT HLM_SETFOCUSBRUSH = 1129;
constexpr UINT HLM_GETTEXTCOLOR = 1130;
constexpr UINT HLM_SETTEXTCOLOR = 1131;
constexpr UINT HLM_GETITEMTYPE = 1132;
constexpr UINT HLM_GETITEMSIZE = 1133;
constexpr UINT HLM_GETITEMFORMAT = 1134;
constexpr UINT HLM_GETBOUNDITEM = 1135;
constexpr UINT HLM_BINDITEM = 1136;
constexpr UINT HLM_GETCOUNT = 1174;
constexpr UINT HLM_RESETCONTENT = 1175;
constexpr UINT HLM_DELETEITEM = 1184;
constexpr UINT HLM_SETSEL = 1185;
constexpr UINT HLM_GETITEM = 1186;
constexpr UINT HLM_GETITEMDATA = 1187;
constexpr UINT HLM_GETTEXT = 1188;
constexpr UINT HLM_GETTEXTLEN = 1189;
constexpr UINT HLM_SETITEMDATA = 1190;
constexpr UINT HLM_FINDSTRING = 1192;
constexpr UINT HLM_SELECTSTRING = 1193;
constexpr UINT HLM_ADDITEM = 1199;
constexpr UINT HLM_INSERTITEM = 1200;
constexpr UINT HLM_FINDITEM = 1201;
constexpr UINT HLM_SELECTITEM = 1202;
constexpr UINT HLM_GETCURITEM = 1203;
constexpr UINT HLM_GETDATATYPE = 1204;
constexpr UINT HLM_GETBOUNDDATA = 1205;
constexpr UINT HLM_BINDDATA = 1206;
constexpr UINT HLM_GETDATASIZE = 1207;
constexpr UINT HLM_GETDATAFORMAT = 1208;
constexpr UINT HLM_FINDDATA = 1209;
constexpr UINT HLM_SELECTDATA = 1210;
constexpr UINT HLM_GETCURDATA = 1211;
constexpr UINT HLM_LAYOUT = 1224;
constexpr UINT HLM_GETCARET = 1234;
constexpr UINT HLM_SETCARET = 1235;
constexpr UINT HLM_GETSEL = 1236;
constexpr UINT HLM_SETSEL2 = 1237;
constexpr UINT HLM_GETSELCOUNT = 1238;
constexpr UINT HLM_SELECTRANGE = 1239;
constexpr UINT HLM_GETSELITEMS = 1240;
constexpr UINT HLM_SETCOLUMNWIDTH = 1244;
constexpr UINT HLM_GETVISIBLEWIDTH = 1245;
constexpr UINT HLM_GETITEMRECT = 1246;
constexpr UINT HLM_GETCOLUMNWIDTH = 1247;
constexpr UINT HLM_GETTOPINDEX = 1254;
constexpr UINT HLM_SETTOPINDEX = 1255;
constexpr UINT HLM_SCROLL = 1257;
constexpr UINT HLM_SETTABSTOPS = 1258;
constexpr UINT HLM_SETREDRAW = 1261;
constexpr UINT HLM_GETFLAGS = 1265;
constexpr UINT HLM_SETFLAGS = 1266;
constexpr UINT HLM_FILLSAMPLE = 1267;
constexpr UINT HLM_GETSTYLEALL = 1268;

// Notifications (WM_COMMAND codes).
constexpr int HLN_SELCHANGE = 1;
constexpr int HLN_DBLCLK = 2;
constexpr int HLN_SETFOCUS = 4;
constexpr int HLN_KILLFOCUS = 5;
constexpr int HLN_RETURN = 0x101;
constexpr int HLN_ESCAPE = 0x102;
constexpr int HLN_TAB = 0x107;
constexpr int HLN_BACKTAB = 0x108;
constexpr int HLN_HELP = 0x10D;

// --- Record, items and selection ---

HListInfo* HLCreate(HWND window, const CREATESTRUCT* create);
// Defines the list anew from a definition text ("%" type letters, a second pair for the item
// data, then the format text); 1 when the data list was made.
int HLInitList(HListInfo* info, LPCWSTR text);
void HLFreeInfo(HListInfo* info);
HListInfo* HLSwapInfo(HWND window, HListInfo* info);
HDList* HLGetDataList(HWND window);
// The list borrows a copy of the record: it shows those items and never frees them.
int HLAttachDataList(HWND window, const HDList* list);
int HLResetContent(HWND window);
// Values and datas are passed by address: a string by its text, another type by its bytes.
// Arrays of several are arrays of text addresses for strings, else packed values.
int HLInsertItemData(HWND window, int index, const void* value, const void* data);
int HLInsertItemsData(HWND window, int index, int count, const void* values, const void* datas);
inline int HLAddItem(HWND window, const void* value) { return HLInsertItemData(window, -1, value, nullptr); }
inline int HLAddItemData(HWND window, const void* value, const void* data) {
  return HLInsertItemData(window, -1, value, data);
}
inline int HLInsertItem(HWND window, int index, const void* value) {
  return HLInsertItemData(window, index, value, nullptr);
}
inline int HLAddItems(HWND window, int count, const void* values) {
  return HLInsertItemsData(window, -1, count, values, nullptr);
}
inline int HLAddItemsData(HWND window, int count, const void* values, const void* datas) {
  return HLInsertItemsData(window, -1, count, values, datas);
}
inline int HLInsertItems(HWND window, int index, int count, const void* values) {
  return HLInsertItemsData(window, index, count, values, nullptr);
}
int HLInsertText(HWND window, int index, LPCWSTR item, LPCWSTR data);
int HLDeleteItem(HWND window, int index);
// Deletes the items a walk of the kind visits (see HLForEach); answers the count deleted.
int HLDeleteItems(HWND window, int kind, int count, const void* keys);
int HLFindItem(HWND window, int start, const void* value);
int HLFindData(HWND window, int start, const void* data);
int HLGetItem(HWND window, int index, void* buffer);
int HLGetItemData(HWND window, int index, void* buffer);
int HLSetItemData(HWND window, int index, const void* data);
int HLSelectItem(HWND window, const void* value, int mode);
int HLSelectData(HWND window, const void* data, int mode);
int HLSetSel(HWND window, int index, int mode);
int HLSetSelItems(HWND window, int mode, int kind, int count, const void* keys);
int HLGetSel(HWND window, int index);
// Copies the value, data or index of each visited item to the destination (for strings an
// array of buffer addresses); answers the number visited.
int HLGetItems(HWND window, int count, int what, void* destination, int kind, const void* keys);
int HLBindItem(HWND window, void* buffer, BOOL select);
int HLBindData(HWND window, void* buffer, BOOL select);

// An action on one item of a walk; nonzero when it succeeded.
using HLAction = int (*)(HListInfo* info, int index, void* context);
// Visits the items of the kind and applies the action; keepIndex clear means the action
// deletes, so that a walk stays on the index of a deleted item. Answers the number visited.
int HLForEach(HListInfo* info, int kind, int count, const void* keys, HLAction action, void* context,
              BOOL keepIndex);
// Applies a selection mode to one item; 1 when its state changed.
int HLSelectIndex(HListInfo* info, int index, int mode);
int HLSelectRange(HListInfo* info, int from, int to, int mode);
BOOL HLIsSelected(HListInfo* info, int index);
// Whether the selection list holds the index (whatever a drag in progress shows).
BOOL HLInSelList(HListInfo* info, int index);
// Copies the current item (the last one when there is none) into the bound buffers.
void HLUpdateBound(HListInfo* info);
// Removes one item (telling an owner-drawing notify window first); 1 when removed.
int HLRemoveItem(HListInfo* info, int index);
int HLItemCount(const HListInfo* info);

// --- Layout, scrolling and painting ---

int HLItemHeight(HListInfo* info);
int HLColumnWidth(HListInfo* info);
int HLLayout(HListInfo* info);
int HLItemRect(HListInfo* info, int index, RECT* rect);
BOOL HLIsVisible(HListInfo* info, int index);
int HLHitTest(HListInfo* info, int x, int y);
int HLScroll(HListInfo* info, int delta);
void HLSetCaret(HListInfo* info, int index, BOOL notify, BOOL extend);
// The item's display text (translated) into the buffer; (height << 16) | (width + 1), or 0.
DWORD HLMeasureItem(HListInfo* info, HDC dc, int index, LPWSTR buffer, int size);
void HLInvalidateItem(HListInfo* info, int index, BOOL erase);
void HLInvalidateRange(HListInfo* info, int first, int last, BOOL erase);
// Marks the items of first … last as painted.
void HLValidateRange(HListInfo* info, int first, int last);
void HLEraseBk(HListInfo* info, HDC dc, const RECT* rect);
void HLShowFocus(HListInfo* info, int index);
void HLHideFocus(HListInfo* info, int index);
void HLPaint(HListInfo* info);
void HLDrawItemText(HListInfo* info, HDC dc, const RECT& rect, int index, BOOL highlighted, RECT* textRect);
int HLOwnerDraw(HListInfo* info, int index, UINT action, UINT state, HDC dc, const RECT& rect);
ULONG_PTR HLItemDrawData(HListInfo* info, int index);
// Draws the item found by value (kind 1), by data (kind 2) or at the index *value points to;
// a null value draws no item. The rectangle is narrowed by 2 pixels on each side.
int HLDrawValue(HListInfo* info, HDC dc, RECT* rect, const void* value, int kind);
BOOL HLCursorInWindow(HWND window);

// --- Window procedure and input ---

ATOM HListRegister();
void HListUnregister();
LRESULT CALLBACK HListWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HListMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
void HLOnKeyDown(HListInfo* info, WPARAM key);
void HLClickItem(HListInfo* info, int index, BOOL shift, BOOL control);
void HLExtendTo(HListInfo* info, int index);
// The next item from start on (wrapping) whose text begins with the text; -1 when none.
int HLFindText(HListInfo* info, int start, LPCWSTR text);

// The names the combo control and the spreadsheet table call.
inline HDList* HListGetTable(HWND window) { return HLGetDataList(window); }
inline int HListShareTable(HWND window, const HDList* table) { return HLAttachDataList(window, table); }
inline int HListAddPairs(HWND window, int count, const void* keys, const void* values) {
  return HLAddItemsData(window, count, keys, values);
}
inline int HListAddPair(HWND window, const void* key, const void* value) { return HLAddItemData(window, key, value); }
inline int HListAddTextPair(HWND window, int index, LPCWSTR key, LPCWSTR value) {
  return HLInsertText(window, index, key, value);
}
inline int HListRemove(HWND window, int kind, int count, const void* keys) {
  return HLDeleteItems(window, kind, count, keys);
}
inline int HListFind(HWND window, int start, const void* value) { return HLFindItem(window, start, value); }
inline int HListCellDraw(HListInfo* info, HDC dc, RECT* rect, const void* value, int which) {
  return HLDrawValue(info, dc, rect, value, which);
}
