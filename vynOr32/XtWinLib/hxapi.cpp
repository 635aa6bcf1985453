// The table interface's range, the properties of the range's cells, of header cells and of
// whole lines, values, fonts and drop lists.
#include "vynor/XtWinLib/hxapi.h"

#include <cstring>

#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"
#include "hxapiparts.h"

using xtapi::Info;
using xtapi::Table;

namespace {

// What a write of a property repaints: the range, the active cell control, everything.
constexpr BYTE kRepaintRange = 1;
// These are bits that add up in the table below: 3 means range and control, 7 means all three.
constexpr BYTE kRepaintControl = 2;
constexpr BYTE kRelayout = 4;

// By property 0 to 30, then 60 to 66 at prop - 29.
constexpr BYTE kRepaintClass[] = {0, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 3, 7, 7, 0, 0, 3, 3, 3, 3, 1, 1,
                                  1, 1, 0, 3, 7, 7, 3, 3, 7, 2, 2, 3, 3, 2, 3, 0};

// Property 60 reads entry 31 and property 66 reads entry 37, the last one. An index outside the
// table gives 0, so nothing is repainted.
BYTE RepaintClass(int prop) {
  const int index = prop >= kHXPropControlFirst ? prop - 29 : prop;
  return index >= 0 && index < static_cast<int>(sizeof kRepaintClass) ? kRepaintClass[index] : 0;
}

// Besides the data columns 0 to nCols - 1, -1 names the header and -2 all columns; RowOk does the
// same for rows.
bool ColOk(const HXTable* t, int col) { return col >= -2 && col < t->nCols; }
bool RowOk(const HXTable* t, int row) { return row >= -2 && row < t->nRows; }

// The numbers are narrowed to 16 bits before the check, so the values tested are the very ones
// stored. All four are checked before the first is written, which leaves the old range intact when
// one is refused. The corners are stored as given, without ordering them.
int StoreRange(HXTblInfo* lpI, int col1, int row1, int col2, int row2) {
  const HXTable* t = lpI->lpT;
  if (!t) return kXTFailed;
  const SHORT c1 = static_cast<SHORT>(col1), r1 = static_cast<SHORT>(row1);
  const SHORT c2 = static_cast<SHORT>(col2), r2 = static_cast<SHORT>(row2);
  if (!ColOk(t, c1) || !RowOk(t, r1) || !ColOk(t, c2) || !RowOk(t, r2)) return kXTOutOfRange;
  lpI->rcRange[0] = c1;
  lpI->rcRange[1] = r1;
  lpI->rcRange[2] = c2;
  lpI->rcRange[3] = r2;
  return 0;
}

// The result is only returned; the window's last error is not touched.
int Range(HWND hwnd, int col1, int row1, int col2, int row2) {
  HXTblInfo* lpI = Info(hwnd);
  return lpI ? StoreRange(lpI, col1, row1, col2, row2) : kXTFailed;
}

// The range's corners with "all" (-2) spelled out as the data lines, for tests and repaints.
void RangeCorners(const HXTblInfo* lpI, DWORD* first, DWORD* second) {
  const SHORT* r = lpI->rcRange;
  const HXTable* t = lpI->lpT;
  // Column 3 selected whole in a table of 10 rows is stored as 3, -2, 3, -2 and becomes the cells
  // (3, 0) to (3, 9). A header coordinate of -1 passes through unchanged.
  const auto low = [](SHORT v) { return v == -2 ? 0 : v; };
  const auto high = [](SHORT v, int count) { return v == -2 ? count - 1 : v; };
  *first = HXCell(low(r[0]), low(r[1]));
  *second = HXCell(high(r[2], t->nCols), high(r[3], t->nRows));
}

// The test needs the spelled-out corners, because -2 in the stored range is a marker and not a
// position. The table must exist, since RangeCorners reads its counts.
bool CurrentInRange(const HXTblInfo* lpI) {
  DWORD first, second;
  RangeCorners(lpI, &first, &second);
  return HXCellInRange(HXCell(lpI->ptCur), first, second) != 0;
}

// A value being typed into a cell of the range (edit state 5 and up) goes into its cell before
// the range is read, so that the reader gets what the operator typed.
void CommitBeforeRead(HXTblInfo* lpI, int prop) {
  // Other properties do not depend on the typed text, so reading them leaves the edit open.
  if (prop != kHXPropValue && prop != kHXPropFormula) return;
  if (!lpI->hWndCtl || HXEditState(lpI) < 5 || !CurrentInRange(lpI)) return;
  const HWND control = lpI->hWndCtl;
  // Focus is noted before the edit is accepted and given back only if the control had it and its
  // window still exists afterwards.
  const bool hadFocus = GetFocus() == control;
  HXCtlAcceptEdit(lpI);
  if (hadFocus && IsWindow(control)) SetFocus(control);
}

// The stored range goes on with its -2 markers, not as spelled-out corners. Recording the last
// error is left to the caller, so that XTGetValue can record the outcome of its conversion
// instead.
int ReadRange(HXTblInfo* lpI, int prop, void* buffer) {
  if (!lpI->lpT) return kXTFailed;
  CommitBeforeRead(lpI, prop);
  const SHORT* r = lpI->rcRange;
  return HXTGetRangeProp(lpI->lpT, HXCell(r[0], r[1]), HXCell(r[2], r[3]), prop, buffer, 0);
}

// A relayout refreshes the whole table and therefore replaces the two smaller repaints. Otherwise
// the control is refreshed only when the current cell lies in the range. Callers must have checked
// that there is a table.
void Repaint(HXTblInfo* lpI, int prop) {
  const BYTE kind = RepaintClass(prop);
  if (kind & kRelayout) {
    HXTblRefresh(lpI, TRUE);
    return;
  }
  DWORD first, second;
  RangeCorners(lpI, &first, &second);
  if (kind & kRepaintRange) HXInvalidateRange(lpI, first, second);
  if ((kind & kRepaintControl) && CurrentInRange(lpI)) HXCtlRefresh(lpI);
}

// A null text gives 0 and leaves the buffer untouched.
int Copied(LPCWSTR text, LPWSTR buffer, int length) { return text ? hstrcpyn(buffer, text, length) : 0; }

// The text of a header cell's own property 2.
LPCWSTR TitleOf(HXTable* t, int col, int row) {
  // The buffer receives a pointer to the text and not its characters, so the returned pointer does
  // not refer to this local variable.
  HXPropBuffer b;
  return HXTGetOwnProp(t, col, row, kHXPropText, b.bytes) == 0 ? b.As<LPCWSTR>() : nullptr;
}

// The header cell is addressed directly, so the selected range stays as it is. The cell is
// repainted whatever the write returned.
int SetTitle(HWND hwnd, int col, int row, LPCWSTR text) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  HXTable* t = lpI->lpT;
  const int result = t ? HXTSetProp(lpI, t, static_cast<SHORT>(col), static_cast<SHORT>(row), kHXPropText, text)
                       : kXTFailed;
  if (t) HXInvalidateCell(lpI, static_cast<SHORT>(col), static_cast<SHORT>(row));
  XTSetLastError(lpI, result);
  return result;
}

// Converts a copy of the value into the caller's buffer.
int ValueAs(HWND hwnd, const HXVal* value, int type, void* buffer, int size) {
  // The conversion takes a value it may change, so it works on a copy and the stored value stays
  // as it was. The copy is emptied on success and on failure alike.
  HXVal copy{};
  HXValCopy(&copy, value);
  const int result = HXValGetAs(hwnd, &copy, static_cast<SHORT>(type), buffer, size);
  HXValEmpty(&copy);
  return result;
}

// The selected list while it is still one of the table's lists: a new table, a deleted list or
// a grown manager leave the selection pointing at nothing.
HXList* CurrentList(HWND hwnd, HXTblInfo** info) {
  // The window's record is handed out even when no list is returned. Callers use it to tell a
  // missing window record, usually answered with kXTFailed, from a missing selection, usually
  // answered with kXTOutOfRange.
  HXTblInfo* lpI = *info = Info(hwnd);
  if (!lpI || !lpI->lpCurList) return nullptr;
  HArray* manager = lpI->lpT ? lpI->lpT->lpLists : nullptr;
  // List ids start at 1. The counter is wider than the 16-bit id because a WORD would wrap to 0
  // after 65535 and could then never pass a count of that size.
  for (DWORD id = 1; manager && id <= manager->count; ++id) {
    HXList* list = HXListGet(manager, static_cast<WORD>(id));
    // The remembered pointer is compared only as an address and not followed until a stored list
    // matches it, since its memory may be gone. A record without a name does not count as a list.
    if (list == lpI->lpCurList && list->name[0]) return list;
  }
  // Forgetting the stale pointer keeps it from matching a list that is later placed at the same
  // address.
  lpI->lpCurList = nullptr;
  return nullptr;
}

// Every window showing the table lets go of the list's items before they are freed.
void ForgetItems(HXTblInfo* lpI, const HXList* list) {
  // Other windows may show the same table, so handling only the caller's window would leave their
  // controls with pointers to freed items.
  HXTblForEachShowing(
      lpI, [](HXTblInfo* window, const void* items) { HXCtlForgetItems(window, static_cast<const HDList*>(items)); },
      &list->items);
}

// Sides 0 to 3 map to four consecutive properties starting at the bottom border. Any other side
// gives 0, which the callers take as invalid.
int SidedProp(int side) { return side >= 0 && side <= 3 ? kHXPropBorderBottom + side : 0; }

}  // namespace

void XTSetLastError(HXTblInfo* lpI, int code) { HXTSetLastError(lpI, code); }

// ---- the range ----

int XTSetRange(HWND hwnd, int col1, int row1, int col2, int row2) { return Range(hwnd, col1, row1, col2, row2); }
// The -2 is stored and resolved only when the range is used, so the selection still covers the
// whole table after lines were added or removed.
int XTSelectAll(HWND hwnd) { return Range(hwnd, -2, -2, -2, -2); }
int XTSelectCol(HWND hwnd, int col) { return Range(hwnd, col, -2, col, -2); }
int XTSelectRow(HWND hwnd, int row) { return Range(hwnd, -2, row, -2, row); }
int XTSelectCell(HWND hwnd, int col, int row) { return Range(hwnd, col, row, col, row); }
int XTSelectBlock(HWND hwnd, int col1, int row1, int col2, int row2) { return Range(hwnd, col1, row1, col2, row2); }

// Takes the range from the operator's selection, anchor first and current cell second. Unlike the
// setters above it also records the result as the last error.
int XTSelectCurrent(HWND hwnd) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  const int result = StoreRange(lpI, lpI->ptAnchor[0], lpI->ptAnchor[1], lpI->ptCur[0], lpI->ptCur[1]);
  XTSetLastError(lpI, result);
  return result;
}

// ---- properties of the range ----

int XTGetRangeProp(HWND hwnd, int prop, void* buffer) {
  // The buffer must be large enough for the property asked for; the callers here pass an
  // HXPropBuffer. A value or formula read may first commit an open edit through ReadRange.
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  const int result = ReadRange(lpI, prop, buffer);
  XTSetLastError(lpI, result);
  return result;
}

// Values, formats, fonts and the 16-bit properties of the range are all written through here,
// which gives them the same repaint and error handling. The repaint follows the write so that it
// shows the new state, and it does not depend on the result.
int XTSetRangeProp(HWND hwnd, int prop, const void* value) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  HXTable* t = lpI->lpT;
  if (!t) {
    XTSetLastError(lpI, kXTFailed);
    return kXTFailed;
  }
  const SHORT* r = lpI->rcRange;
  const int result = HXTSetRangeProp(lpI, t, r[0], r[1], r[2], r[3], prop, value);
  Repaint(lpI, prop);
  XTSetLastError(lpI, result);
  return result;
}

// A failed read gives 0, which can also be a real value; the last error tells the two apart.
WORD XTGetRangeValue(HWND hwnd, int prop) {
  HXPropBuffer b;
  return XTGetRangeProp(hwnd, prop, b.bytes) == 0 ? b.As<WORD>() : 0;
}

int XTSetRangeValue(HWND hwnd, int prop, int value) {
  // Only the low 16 bits are kept, so -1 is written as 65535.
  const WORD word = static_cast<WORD>(value);
  return XTSetRangeProp(hwnd, prop, &word);
}

WORD XTGetCellKind(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropControl); }
int XTSetCellKind(HWND hwnd, int kind) {
  // This property is written as a record that starts with the kind, whereas the getter reads only
  // a WORD of it.
  const HXCtlRef ref{static_cast<WORD>(kind), 0, nullptr};
  return XTSetRangeProp(hwnd, kHXPropControl, &ref);
}
WORD XTGetBkColor(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropBackground); }
int XTSetBkColor(HWND hwnd, int colour) { return XTSetRangeValue(hwnd, kHXPropBackground, colour); }
WORD XTGetPatternColor(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropPatternColour); }
int XTSetPatternColor(HWND hwnd, int colour) { return XTSetRangeValue(hwnd, kHXPropPatternColour, colour); }
WORD XTGetPattern(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropPattern); }
int XTSetPattern(HWND hwnd, int pattern) { return XTSetRangeValue(hwnd, kHXPropPattern, pattern); }
WORD XTGetTextColor(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropTextColour); }
int XTSetTextColor(HWND hwnd, int colour) { return XTSetRangeValue(hwnd, kHXPropTextColour, colour); }
WORD XTGetMark(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropChanged); }
int XTSetMark(HWND hwnd, int mark) { return XTSetRangeValue(hwnd, kHXPropChanged, mark); }
WORD XTGetLocked(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropLocked); }
int XTSetLocked(HWND hwnd, int locked) { return XTSetRangeValue(hwnd, kHXPropLocked, locked); }
WORD XTGetHAlign(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropHAlign); }
int XTSetHAlign(HWND hwnd, int align) { return XTSetRangeValue(hwnd, kHXPropHAlign, align); }
WORD XTGetVAlign(HWND hwnd) { return XTGetRangeValue(hwnd, kHXPropVAlign); }
int XTSetVAlign(HWND hwnd, int align) { return XTSetRangeValue(hwnd, kHXPropVAlign, align); }
WORD XTGetDropHeight(HWND hwnd) { return XTGetRangeValue(hwnd, 60); }
int XTSetDropHeight(HWND hwnd, int height) { return XTSetRangeValue(hwnd, 60, height); }
WORD XTGetDropWidth(HWND hwnd) { return XTGetRangeValue(hwnd, 61); }
int XTSetDropWidth(HWND hwnd, int width) { return XTSetRangeValue(hwnd, 61, width); }
WORD XTGetListValueMode(HWND hwnd) { return XTGetRangeValue(hwnd, 63); }
int XTSetListValueMode(HWND hwnd, int mode) { return XTSetRangeValue(hwnd, 63, mode); }
WORD XTGetMaxLength(HWND hwnd) { return XTGetRangeValue(hwnd, 64); }
int XTSetMaxLength(HWND hwnd, int length) { return XTSetRangeValue(hwnd, 64, length); }
WORD XTGetCtlProp65(HWND hwnd) { return XTGetRangeValue(hwnd, 65); }
int XTSetCtlProp65(HWND hwnd, int value) { return XTSetRangeValue(hwnd, 65, value); }

// One value holds the colour in its low four bits and the style in the next four. For 0x23 this
// returns 3 and XTGetBorderStyle returns 0x20.
int XTGetBorderColor(HWND hwnd, int side) {
  const int prop = SidedProp(side);
  return prop ? XTGetRangeValue(hwnd, prop) & 0x0F : kXTFailed;
}
// The style is not shifted down, so it can be combined with a colour by OR and passed to
// XTSetBorder as it is.
int XTGetBorderStyle(HWND hwnd, int side) {
  const int prop = SidedProp(side);
  return prop ? XTGetRangeValue(hwnd, prop) & 0xF0 : kXTFailed;
}
int XTSetBorder(HWND hwnd, int side, int value) {
  const int prop = SidedProp(side);
  return prop ? XTSetRangeValue(hwnd, prop, value) : kXTFailed;
}

// ---- texts ----

int XTGetRangeText(HWND hwnd, int prop, LPWSTR buffer, int length) {
  // Serves properties whose value is a pointer to text. The result is 0 when the read fails or
  // there is no text, and the buffer is then left alone.
  HXPropBuffer b;
  return XTGetRangeProp(hwnd, prop, b.bytes) == 0 ? Copied(b.As<LPCWSTR>(), buffer, length) : 0;
}
int XTGetDisplayText(HWND hwnd, LPWSTR buffer, int length) { return XTGetRangeText(hwnd, kHXPropText, buffer, length); }
int XTGetFormat(HWND hwnd, LPWSTR buffer, int length) { return XTGetRangeText(hwnd, kHXPropFormat, buffer, length); }
// No copy is made: the caller gets the pointer that the property read delivered, or null when the
// read failed.
LPCWSTR XTGetDisplayTextPtr(HWND hwnd) {
  HXPropBuffer b;
  return XTGetRangeProp(hwnd, kHXPropText, b.bytes) == 0 ? b.As<LPCWSTR>() : nullptr;
}
int XTSetFormat(HWND hwnd, LPCWSTR format) { return XTSetRangeProp(hwnd, kHXPropFormat, format); }

// Reads the given cell directly, so the selected range stays unchanged and an open edit is not
// committed.
int XTGetCellText(HWND hwnd, LPWSTR buffer, int length, const SHORT cell[2]) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT || !cell) return 0;
  HXPropBuffer b;
  const DWORD at = HXCell(cell);
  const int result = HXTGetRangeProp(lpI->lpT, at, at, kHXPropText, b.bytes, 0);
  XTSetLastError(lpI, result);
  const LPCWSTR text = result == 0 ? b.As<LPCWSTR>() : nullptr;
  // A text beginning with $P is treated like no text: the result is 0 and the buffer is not
  // written.
  if (!text || (text[0] == u'$' && text[1] == u'P')) return 0;
  return Copied(text, buffer, length);
}

// Column titles are in header row -1 and row titles in header column -1, so each title is the text
// property of one header cell.
int XTGetColTitle(HWND hwnd, int col, LPWSTR buffer, int length) {
  HXTable* t = Table(hwnd);
  return t ? Copied(TitleOf(t, static_cast<SHORT>(col), -1), buffer, length) : 0;
}
LPCWSTR XTGetColTitlePtr(HWND hwnd, int col) {
  HXTable* t = Table(hwnd);
  return t ? TitleOf(t, static_cast<SHORT>(col), -1) : nullptr;
}
int XTGetRowTitle(HWND hwnd, int row, LPWSTR buffer, int length) {
  HXTable* t = Table(hwnd);
  return t ? Copied(TitleOf(t, -1, static_cast<SHORT>(row)), buffer, length) : 0;
}
int XTSetColTitle(HWND hwnd, int col, LPCWSTR text) { return SetTitle(hwnd, col, -1, text); }
int XTSetRowTitle(HWND hwnd, int row, LPCWSTR text) { return SetTitle(hwnd, -1, row, text); }

// ---- values ----

int XTGetValueType(HWND hwnd) {
  HXPropBuffer b;
  return XTGetRangeProp(hwnd, kHXPropValue, b.bytes) == 0 ? b.As<HXVal>().type : 0;
}

int XTGetValue(HWND hwnd, int type, void* buffer, int size) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  HXPropBuffer b;
  // ReadRange is used instead of XTGetRangeProp so that the last error is recorded once, after the
  // conversion, and covers both steps.
  int result = ReadRange(lpI, kHXPropValue, b.bytes);
  if (result == 0) result = ValueAs(hwnd, reinterpret_cast<const HXVal*>(b.bytes), type, buffer, size);
  XTSetLastError(lpI, result);
  return result;
}

// The typed data is wrapped in a temporary value, written to the whole range and freed again
// whether or not the write succeeded.
int XTSetValue(HWND hwnd, int type, const void* data) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  HXVal* value = HXValCreate(static_cast<SHORT>(type), data);
  if (!value) {
    XTSetLastError(lpI, kXTFailed);
    return kXTFailed;
  }
  const int result = XTSetRangeProp(hwnd, kHXPropValue, value);
  HXValFree(value);
  return result;
}

// This value belongs to the table and not to a cell, so the selected range plays no part.
int XTGetNewValue(HWND hwnd, int type, void* buffer, int size) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  const int result = lpI->lpT ? ValueAs(hwnd, &lpI->lpT->newValue, type, buffer, size) : kXTFailed;
  XTSetLastError(lpI, result);
  return result;
}

int XTSetNewValue(HWND hwnd, int type, const void* data) {
  HXTable* t = Table(hwnd);
  if (!t) return kXTFailed;
  // The new value is built before the old one is emptied, so a failure here leaves the old one in
  // place. Emptying must come before the copy, which would otherwise overwrite contents that still
  // need releasing.
  HXVal* value = HXValCreate(static_cast<SHORT>(type), data);
  if (!value) return kXTFailed;
  HXValEmpty(&t->newValue);
  HXValCopy(&t->newValue, value);
  HXValFree(value);
  return 0;
}

// The buffer is never written and the result is always 0. Only the last error varies: a range of
// 2, 3, 2, 3 records 0, while 2, 3, 4, 3 records kHXTDiffers. A whole column has equal ends too
// and records 0.
int XTGetFormula(HWND hwnd, LPWSTR, int) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return 0;
  const SHORT* r = lpI->rcRange;
  XTSetLastError(lpI, r[0] == r[2] && r[1] == r[3] ? 0 : kHXTDiffers);
  return 0;
}

// Every text is refused with the same code, and the range stays unchanged.
int XTSetFormula(HWND hwnd, LPCWSTR) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  XTSetLastError(lpI, kXTNoFormulas);
  return kXTNoFormulas;
}

// ---- fonts ----

HFONT XTGetFont(HWND hwnd) {
  HXTable* t = Table(hwnd);
  // Id 0 means no font or a failed read. A non-zero id also proves that the table exists, so the
  // next line may use it.
  const WORD id = t ? XTGetRangeValue(hwnd, kHXPropFont) : 0;
  return id ? HXFontGet(&t->fontMgr, id) : nullptr;
}

HFONT XTGetFontById(HWND hwnd, int id) {
  HXTable* t = Table(hwnd);
  return t ? HXFontGet(&t->fontMgr, static_cast<WORD>(id)) : nullptr;
}

int XTSetFont(HWND hwnd, HFONT font) {
  HXTable* t = Table(hwnd);
  LOGFONTW lf{};
  if (!t || GetObjectW(font, sizeof lf, &lf) == 0) return 0;
  // The table stores an id for the font's description and not the caller's handle. The id is what
  // the range property receives.
  const WORD id = HXFontPut(&t->fontMgr, &lf);
  if (!id) return 0;
  return XTSetRangeProp(hwnd, kHXPropFont, &id);
}

// The id comes from the same call that XTSetFont uses, so it is the one a write of this font would
// store. The answer is in id, with 0 for none; the return value is always 0.
int XTGetFontId(HWND hwnd, HFONT font, WORD* id) {
  HXTable* t = Table(hwnd);
  LOGFONTW lf{};
  const WORD found = t && GetObjectW(font, sizeof lf, &lf) ? HXFontPut(&t->fontMgr, &lf) : 0;
  if (id) *id = found;
  return 0;
}

// ---- whole lines ----

int XTGetLineProp(HWND hwnd, int prop, int col, int row) {
  // A column is asked for with row -2 and a row with column -2. The value is read as a signed
  // number, unlike in XTGetRangeValue, and a failure gives 0.
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return 0;
  HXPropBuffer b;
  const int result = HXTGetOwnProp(lpI->lpT, static_cast<SHORT>(col), static_cast<SHORT>(row), prop, b.bytes);
  XTSetLastError(lpI, result);
  return result == 0 ? b.As<SHORT>() : 0;
}

// The column decides what is written: anything but -2 sets that column and ignores the row, while
// -2 sets the row. The result is returned but not recorded as the last error.
int XTSetLineProp(HWND hwnd, int prop, int col, int row, int value) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  HXTable* t = lpI->lpT;
  if (!t) return kXTFailed;
  const WORD word = static_cast<WORD>(value);
  const SHORT c = static_cast<SHORT>(col), r = static_cast<SHORT>(row);
  const int result = c != -2 ? HXTSetColProp(t, c, prop, &word) : HXTSetRowProp(t, r, prop, &word);
  // The sizes cache follows the changed widths, heights and hidden lines.
  HXCacheSizes(lpI);
  // A new size moves all lines behind the changed one, so the repaint runs from that line on. It
  // comes after the cache so that it works with the new positions.
  c != -2 ? HXInvalidateColsFrom(lpI, c) : HXInvalidateRowsFrom(lpI, r);
  return result;
}

// The table stores hidden, not visible, so the getter and XTShowCol both negate. A failed read
// gives 0 and thus counts as visible.
BOOL XTIsColVisible(HWND hwnd, int col) { return !XTGetLineProp(hwnd, kHXPropHidden, col, -2); }
int XTShowCol(HWND hwnd, int col, BOOL show) { return XTSetLineProp(hwnd, kHXPropHidden, col, -2, !show); }
BOOL XTIsRowVisible(HWND hwnd, int row) { return !XTGetLineProp(hwnd, kHXPropHidden, -2, row); }
int XTShowRow(HWND hwnd, int row, BOOL show) { return XTSetLineProp(hwnd, kHXPropHidden, -2, row, !show); }
int XTGetColWidth(HWND hwnd, int col) { return XTGetLineProp(hwnd, kHXPropWidth, col, -2); }
int XTSetColWidth(HWND hwnd, int col, int width) { return XTSetLineProp(hwnd, kHXPropWidth, col, -2, width); }
int XTGetRowHeight(HWND hwnd, int row) { return XTGetLineProp(hwnd, kHXPropHeight, -2, row); }
int XTSetRowHeight(HWND hwnd, int row, int height) { return XTSetLineProp(hwnd, kHXPropHeight, -2, row, height); }
int XTGetColPrecedence(HWND hwnd, int col) { return XTGetLineProp(hwnd, kHXPropPrecedence, col, -2); }
int XTSetColPrecedence(HWND hwnd, int col, int value) {
  return XTSetLineProp(hwnd, kHXPropPrecedence, col, -2, value);
}
int XTGetRowPrecedence(HWND hwnd, int row) { return XTGetLineProp(hwnd, kHXPropPrecedence, -2, row); }
int XTSetRowPrecedence(HWND hwnd, int row, int value) {
  return XTSetLineProp(hwnd, kHXPropPrecedence, -2, row, value);
}

// ---- drop lists ----

int XTCreateDropList(HWND hwnd, LPCWSTR name, BOOL withData, int sortOrder) {
  HXTblInfo* lpI;
  const HXList* selected = CurrentList(hwnd, &lpI);
  HXTable* t = lpI ? lpI->lpT : nullptr;
  if (!t) return kXTFailed;
  HXList* list = HXListCreate(name, withData, sortOrder);
  if (!list) return kXTFailed;
  // The id is noted before the add because it still finds the list after the manager has moved its
  // records, which a pointer would not.
  const WORD selectedId = selected ? selected->id : 0;
  const WORD id = HXListAdd(t->lpLists, list);
  // The manager may have moved its lists.
  if (selectedId) lpI->lpCurList = HXListGet(t->lpLists, selectedId);
  // The manager keeps the items of a stored list; those of a refused one go with the record.
  const HXList* stored = HXListGet(t->lpLists, id);
  // An equal list1 pointer means that the stored record has taken over these items, and destroying
  // them here would pull them from under it. The temporary record itself is freed in both cases.
  if (!stored || stored->items.list1 != list->items.list1) HDLDestroy(&list->items);
  XTFree(list);
  return id ? 0 : kXTFailed;
}

int XTDeleteDropList(HWND hwnd, LPCWSTR name) {
  HXTblInfo* lpI = Info(hwnd);
  HXTable* t = lpI ? lpI->lpT : nullptr;
  if (!t) return kXTFailed;
  const WORD id = HXListFind(t->lpLists, name);
  if (!id) return kXTNoList;
  HXList* list = HXListGet(t->lpLists, id);
  // The windows must let go before the delete frees the items. A list with a reference count above
  // 0 stays attached to its controls, and HXListDelete decides the result.
  if (list->refs == 0) ForgetItems(lpI, list);
  return HXListDelete(t->lpLists, id) ? 0 : kXTFailed;
}

// This picks the list that the item functions below work on and changes no cell. The pointer is
// kept as it is because CurrentList checks it again at each use.
int XTSelectDropList(HWND hwnd, LPCWSTR name) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return kXTFailed;
  const WORD id = HXListFind(lpI->lpT->lpLists, name);
  if (!id) return kXTNoList;
  lpI->lpCurList = HXListGet(lpI->lpT->lpLists, id);
  return 0;
}

// Reads the list assigned to the range's cells, which can differ from the list selected for
// editing. The result is 0 when the range has none.
int XTGetDropList(HWND hwnd, LPWSTR buffer, int length) {
  HXTable* t = Table(hwnd);
  const WORD id = t ? XTGetRangeValue(hwnd, 62) : 0;
  const HXList* list = id ? HXListGet(t->lpLists, id) : nullptr;
  return list && list->name[0] ? hstrcpyn(buffer, list->name, length) : 0;
}

// Assigns the list to the range's cells by its id, so a name that is not found changes nothing.
// The repaint matches the table entry for property 62, which is range and control.
int XTSetDropList(HWND hwnd, LPCWSTR name) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return kXTFailed;
  const WORD id = HXListFind(lpI->lpT->lpLists, name);
  if (!id) return kXTNoList;
  const SHORT* r = lpI->rcRange;
  const int result = HXTSetRangeProp(lpI, lpI->lpT, r[0], r[1], r[2], r[3], 62, &id);
  DWORD first, second;
  RangeCorners(lpI, &first, &second);
  HXInvalidateRange(lpI, first, second);
  if (CurrentInRange(lpI)) HXCtlRefresh(lpI);
  return result;
}

int XTAddListItem(HWND hwnd, LPCWSTR text, DWORD data, int position) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) return lpI ? kXTOutOfRange : kXTFailed;
  const int index = HDLInsert(&list->items, position, text, &data);
  // The insert position is remembered for the window; a failed insert leaves a negative index
  // here.
  lpI->nListItem = static_cast<SHORT>(index);
  return index < 0 ? kXTFailed : 0;
}

int XTDeleteListItem(HWND hwnd, int index) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) return lpI ? kXTOutOfRange : kXTFailed;
  return HDLDelete(&list->items, index) ? 0 : kXTFailed;
}

int XTClearList(HWND hwnd) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) return lpI ? kXTOutOfRange : kXTFailed;
  return HDLRemoveAll(&list->items) ? 0 : kXTFailed;
}

// Problems with the selection or the index come back as error codes through the same return value
// as the copy's result, and both are recorded as the last error.
int XTGetListItemText(HWND hwnd, int index, LPWSTR buffer, int length) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!lpI) return 0;
  if (!list) {
    XTSetLastError(lpI, kXTOutOfRange);
    return kXTOutOfRange;
  }
  const auto* text = static_cast<LPCWSTR>(HDLItemPtr(&list->items, index));
  if (!text) {
    XTSetLastError(lpI, kXTNoEntry);
    return kXTNoEntry;
  }
  return hstrcpyn(buffer, text, length);
}

DWORD XTGetListItemData(HWND hwnd, int index) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!lpI) return 0;
  DWORD data = 0;
  // The returned data stays 0 on failure, which may also be real data, so the last error names the
  // cause: no selected list or no such entry.
  if (!list || !HDLGetData(&list->items, index, &data)) XTSetLastError(lpI, list ? kXTNoEntry : kXTOutOfRange);
  return data;
}

int XTSetListItem(HWND hwnd, int index, DWORD value) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) return lpI ? 0 : kXTFailed;
  // A list sorted by its data would lose its order if one entry's data changed in place, so the
  // change is refused.
  if (HDLSortMode(&list->items) == kHDListBySecond) return kXTNoEntry;
  return HDLSetData(&list->items, index, &value) ? 0 : kXTNoEntry;
}

int XTGetListItemCount(HWND hwnd) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) {
    if (lpI) XTSetLastError(lpI, kXTOutOfRange);
    return 0;
  }
  // A list without an item array counts as empty and records no error.
  return list->items.list1 ? list->items.list1->count : 0;
}

int XTGetListSort(HWND hwnd) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) {
    if (lpI) XTSetLastError(lpI, kXTOutOfRange);
    return 0;
  }
  return HDLSortMode(&list->items);
}

// Only an empty list may change its order, so no entries ever have to be sorted again or carried
// over.
int XTSetListSort(HWND hwnd, int order) {
  HXTblInfo* lpI;
  HXList* list = CurrentList(hwnd, &lpI);
  if (!list) return lpI ? kXTOutOfRange : kXTFailed;
  if (XTGetListItemCount(hwnd) > 0) return kXTNotEmpty;
  // An empty list is made again with the new order.
  HDList& items = list->items;
  HDList fresh{};
  // The new list is built first, so a failure leaves the old one usable. Only the low two bits of
  // the order count: 5 is taken as 1.
  if (!HDLInit(&fresh, order & 3, items.class1, items.sub1, items.class2, items.sub2, items.format)) return kXTFailed;
  // The controls let go before the old items are destroyed. The assignment below then hands the
  // new contents to the stored record, so the local copy must not be destroyed as well.
  ForgetItems(lpI, list);
  HDLDestroy(&items);
  items = fresh;
  return 0;
}
