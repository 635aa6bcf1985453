// The table interface's table-wide half: numbered settings, the flag and permission words,
// options and handles, small state, queries, recipe column slots and the record buffer.
#include <algorithm>

#include "platform/ui_clipboard.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/RecipeTableFuncProps.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxmouse.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"
#include "hxapiparts.h"

using xtapi::Info;
using xtapi::Table;

namespace {

constexpr DWORD kHXTFlag9 = 0x00000200;

DWORD Pair(const SHORT cell[2]) { return HXCell(cell); }

bool Get(HXTblInfo* lpI, int number, DWORD* out) {
  const HXTable* t = lpI->lpT;
  switch (number) {
    case 0: *out = static_cast<WORD>(t->nCols); return true;
    case 1: *out = static_cast<WORD>(t->nRows); return true;
    case 2: *out = static_cast<DWORD>(lpI->nLastError); return true;
    case 4: *out = static_cast<WORD>(lpI->nLeftCol); return true;
    case 5: *out = static_cast<WORD>(lpI->nTopRow); return true;
    case 6: *out = static_cast<WORD>(t->nFixedCols); return true;
    case 7: *out = static_cast<WORD>(t->nFixedRows); return true;
    case 10: *out = static_cast<WORD>(lpI->nHScrollMax); return true;
    case 11: *out = static_cast<WORD>(lpI->nVScrollMax); return true;
    case 12: *out = static_cast<WORD>(lpI->nHScrollPos); return true;
    case 13: *out = static_cast<WORD>(lpI->nVScrollPos); return true;
    case 14: *out = static_cast<WORD>(lpI->nListItem); return true;
    case 15: *out = Pair(lpI->ptNotify); return true;
    case 16: *out = Pair(lpI->ptAnchor); return true;
    case 17: *out = Pair(lpI->ptCur); return true;
    case 19: *out = static_cast<WORD>(t->newValue.type); return true;
    default: return false;
  }
}

// Cuts the lines from the last one down to the new count.
void SetCount(HXTblInfo* lpI, BOOL rows, int count) {
  HXTable* t = lpI->lpT;
  count = std::max(count, 0);
  INT& current = rows ? t->nRows : t->nCols;
  while (current > count) rows ? HXTDeleteRow(lpI, t, current - 1) : HXTDeleteCol(lpI, t, current - 1);
  current = count;
}

int Set(HXTblInfo* lpI, int number, const void* in) {
  HXTable* t = lpI->lpT;
  const SHORT value = in ? *static_cast<const SHORT*>(in) : 0;
  switch (number) {
    case 0: SetCount(lpI, FALSE, value); break;
    case 1: SetCount(lpI, TRUE, value); break;
    case 2:
    case 8: break;
    case 4: HXScrollToCol(lpI, value, FALSE); break;
    case 5: HXScrollToRow(lpI, value, FALSE); break;
    case 6: t->nFixedCols = std::min<int>(value, t->nCols); break;
    case 7: t->nFixedRows = std::min<int>(value, t->nRows); break;
    case 10: lpI->nHScrollMax = value; break;
    case 11: lpI->nVScrollMax = value; break;
    case 12: HXSetHScroll(lpI, value, FALSE); break;
    case 13: HXSetVScroll(lpI, value, FALSE); break;
    case 15: {
      const auto* cell = static_cast<const SHORT*>(in);
      lpI->ptNotify[0] = cell[0];
      lpI->ptNotify[1] = cell[1];
      break;
    }
    case 20:
      hstrset(&t->Title, static_cast<LPCWSTR>(in));
      DefWindowProcW(lpI->head.window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t->Title));
      break;
    default: return kXTUnknownSetting;
  }
  if (number <= 1 || number == 6 || number == 7) HXTblRefresh(lpI, TRUE);
  if (number <= 1 || number == 6 || number == 7 || number == 20) HXTSetMark(lpI, t, -2, -2);
  return 0;
}

int Setting(HWND hwnd, int number) { return static_cast<int>(XTGetSetting(hwnd, number)); }
int SignedSetting(HWND hwnd, int number) { return static_cast<SHORT>(XTGetSetting(hwnd, number)); }

// The window is moved to its rectangle one pixel smaller and back, so that its frame (the
// scroll bars) is computed again, and then repainted whole.
void RecomputeFrame(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  const HWND parent = GetParent(window);
  if (parent && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  const int width = r.right - r.left, height = r.bottom - r.top;
  MoveWindow(window, r.left, r.top, width - 1, height - 1, FALSE);
  MoveWindow(window, r.left, r.top, width, height, FALSE);
  InvalidateRect(window, nullptr, TRUE);
}

void MatchStyle(HWND window, DWORD style, BOOL on) {
  const DWORD current = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
  SetWindowLong(window, GWL_STYLE, static_cast<LONG>(on ? current | style : current & ~style));
  RecomputeFrame(window);
}

void FlagEffect(HXTblInfo* lpI, DWORD mask, BOOL on) {
  HXTable* t = lpI->lpT;
  switch (mask) {
    case kHXTNoToolBar: HXSetToolBar(lpI, on, TRUE); break;
    case kHXTNoGrid: HXTblRefresh(lpI, TRUE); break;
    case kHXTKeepVScroll: RecomputeFrame(lpI->head.window); break;
    case kHXTAutoCalc: HXTRecalcPending(lpI, t, TRUE); break;
    case kHXTWholeRows:
    case kHXTSingleCells: HXSetCurrent(lpI, lpI->ptCur[0], lpI->ptCur[1], FALSE, FALSE, FALSE); break;
    case kHXTHScroll: MatchStyle(lpI->head.window, WS_HSCROLL, on); break;
    case kHXTVScroll: MatchStyle(lpI->head.window, WS_VSCROLL, on); break;
    default: break;
  }
}

bool Slot(int col) { return static_cast<SHORT>(col) >= 0 && static_cast<SHORT>(col) < kHXTRecipeColumns; }
int SlotOf(int col) { return static_cast<SHORT>(col); }

HXRecBuffer* Buffer(HWND hwnd) {
  HXTblInfo* lpI = Info(hwnd);
  return lpI ? HXRecBuf(lpI) : nullptr;
}

void Refill(HXTblInfo* lpI, const HXRecBuffer* rb) {
  if (rb->wFlags & kHXRBActive) HXRecBufFill(lpI, TRUE);
}

}  // namespace

// ---- numbered settings ----

int XTGetSettingPtr(HWND hwnd, int number, DWORD* out) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return kXTFailed;
  DWORD value = 0;
  if (Get(lpI, number, &value) && out) *out = value;
  XTSetLastError(lpI, 0);
  return 0;
}

DWORD XTGetSetting(HWND hwnd, int number) {
  DWORD value = 0;
  return XTGetSettingPtr(hwnd, number, &value) == 0 ? value : 0;
}

int XTSetSettingPtr(HWND hwnd, int number, const void* in) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  const int result = lpI->lpT ? Set(lpI, number, in) : kXTFailed;
  XTSetLastError(lpI, result);
  return result;
}

int XTSetSetting(HWND hwnd, int number, int value) {
  const WORD word = static_cast<WORD>(value);
  return XTSetSettingPtr(hwnd, number, &word);
}

int XTGetCols(HWND hwnd) { return Setting(hwnd, 0); }
int XTSetCols(HWND hwnd, int count) { return XTSetSetting(hwnd, 0, count); }
int XTGetRows(HWND hwnd) { return Setting(hwnd, 1); }
int XTSetRows(HWND hwnd, int count) { return XTSetSetting(hwnd, 1, count); }
int XTGetLastError(HWND hwnd) { return Setting(hwnd, 2); }
int XTGetLeftCol(HWND hwnd) { return Setting(hwnd, 4); }
int XTSetLeftCol(HWND hwnd, int col) { return XTSetSetting(hwnd, 4, col); }
int XTGetTopRow(HWND hwnd) { return Setting(hwnd, 5); }
int XTSetTopRow(HWND hwnd, int row) { return XTSetSetting(hwnd, 5, row); }
int XTGetFixedCols(HWND hwnd) { return Setting(hwnd, 6); }
int XTSetFixedCols(HWND hwnd, int count) { return XTSetSetting(hwnd, 6, count); }
int XTGetFixedRows(HWND hwnd) { return Setting(hwnd, 7); }
int XTSetFixedRows(HWND hwnd, int count) { return XTSetSetting(hwnd, 7, count); }
int XTGetHScrollMax(HWND hwnd) { return SignedSetting(hwnd, 10); }
int XTSetHScrollMax(HWND hwnd, int max) { return XTSetSetting(hwnd, 10, max); }
int XTGetVScrollMax(HWND hwnd) { return SignedSetting(hwnd, 11); }
int XTSetVScrollMax(HWND hwnd, int max) { return XTSetSetting(hwnd, 11, max); }
int XTGetHScrollPos(HWND hwnd) { return SignedSetting(hwnd, 12); }
int XTSetHScrollPos(HWND hwnd, int pos) { return XTSetSetting(hwnd, 12, pos); }
int XTGetVScrollPos(HWND hwnd) { return SignedSetting(hwnd, 13); }
int XTSetVScrollPos(HWND hwnd, int pos) { return XTSetSetting(hwnd, 13, pos); }
int XTGetListItemIndex(HWND hwnd) { return SignedSetting(hwnd, 14); }
int XTGetNotifyCell(HWND hwnd, DWORD* out) { return XTGetSettingPtr(hwnd, 15, out); }
int XTSetNotifyCell(HWND hwnd, int col, int row) {
  const SHORT cell[2] = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
  return XTSetSettingPtr(hwnd, 15, cell);
}
DWORD* XTGetAnchor(HWND hwnd, DWORD* out) {
  XTGetSettingPtr(hwnd, 16, out);
  return out;
}
DWORD* XTGetCurrentCell(HWND hwnd, DWORD* out) {
  XTGetSettingPtr(hwnd, 17, out);
  return out;
}
int XTGetNewValueType(HWND hwnd) { return SignedSetting(hwnd, 19); }
int XTSetTitle(HWND hwnd, LPCWSTR title) { return XTSetSettingPtr(hwnd, 20, title); }

int XTGetTitle(HWND hwnd, LPWSTR buffer, int length) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return 0;
  XTSetLastError(lpI, 0);
  return lpI->lpT->Title ? hstrcpyn(buffer, lpI->lpT->Title, length) : 0;
}

int XTGetFileName(HWND hwnd, LPWSTR buffer, int length) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return 0;
  XTSetLastError(lpI, 0);
  return hstrcpyn(buffer, lpI->szFile, length);
}

// ---- the table's flag word ----

BOOL XTGetTableFlag(HWND hwnd, DWORD mask) {
  const HXTable* t = Table(hwnd);
  return t && (t->dwFlags & mask) ? TRUE : FALSE;
}

int XTSetTableFlag(HWND hwnd, DWORD mask, BOOL on) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return kXTFailed;
  lpI->lpT->dwFlags = on ? lpI->lpT->dwFlags | mask : lpI->lpT->dwFlags & ~mask;
  FlagEffect(lpI, mask, on);
  return 0;
}

BOOL XTGetHideToolbar(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTNoToolBar); }
int XTSetHideToolbar(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTNoToolBar, on); }
BOOL XTGetGridLines(HWND hwnd) { return Table(hwnd) ? !XTGetTableFlag(hwnd, kHXTNoGrid) : FALSE; }
int XTSetGridLines(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTNoGrid, !on); }
BOOL XTGetKeepVScrollBar(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTKeepVScroll); }
int XTSetKeepVScrollBar(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTKeepVScroll, on); }
BOOL XTGetAutoCalc(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTAutoCalc); }
int XTSetAutoCalc(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTAutoCalc, on); }
BOOL XTGetTableFlag9(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTFlag9); }
int XTSetTableFlag9(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTFlag9, on); }
BOOL XTGetWholeRowSelect(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTWholeRows); }
int XTSetWholeRowSelect(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTWholeRows, on); }
BOOL XTGetSingleCellSelect(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTSingleCells); }
int XTSetSingleCellSelect(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTSingleCells, on); }
BOOL XTGetDialogKeys(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTDialogKeys); }
int XTSetDialogKeys(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTDialogKeys, on); }
BOOL XTGetColSizing(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTColSizing); }
int XTSetColSizing(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTColSizing, on); }
BOOL XTGetRowSizing(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTRowSizing); }
int XTSetRowSizing(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTRowSizing, on); }
BOOL XTGetColInsDel(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTColInsDel); }
int XTSetColInsDel(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTColInsDel, on); }
BOOL XTGetRowInsDel(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTRowInsDel); }
int XTSetRowInsDel(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTRowInsDel, on); }
BOOL XTGetColMoving(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTColMoving); }
int XTSetColMoving(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTColMoving, on); }
BOOL XTGetRowMoving(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTRowMoving); }
int XTSetRowMoving(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTRowMoving, on); }
BOOL XTGetHScrollBar(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTHScroll); }
int XTSetHScrollBar(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTHScroll, on); }
BOOL XTGetVScrollBar(HWND hwnd) { return XTGetTableFlag(hwnd, kHXTVScroll); }
int XTSetVScrollBar(HWND hwnd, BOOL on) { return XTSetTableFlag(hwnd, kHXTVScroll, on); }

// ---- permission word and window flags ----

BOOL XTGetPermit(HWND hwnd, DWORD mask) {
  const HXTable* t = Table(hwnd);
  return t && (t->wPermit & mask) ? TRUE : FALSE;
}

int XTSetPermit(HWND hwnd, DWORD mask, BOOL on) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT) return kXTFailed;
  const WORD bits = static_cast<WORD>(mask);
  WORD& permit = lpI->lpT->wPermit;
  permit = static_cast<WORD>(on ? permit | bits : permit & ~bits);
  const int answer = HXBuildMenu(lpI, permit);
  XTSetLastError(lpI, answer);
  return answer;
}

BOOL XTGetPermit9(HWND hwnd) { return XTGetPermit(hwnd, kHXPermitReferences); }

int XTSetPermit9(HWND hwnd, BOOL on) {
  HXTable* t = Table(hwnd);
  if (!t) return kXTFailed;
  t->wPermit = static_cast<WORD>(on ? t->wPermit | kHXPermitReferences : t->wPermit & ~kHXPermitReferences);
  return 0;
}

BOOL XTGetWindowFlag(HWND hwnd, DWORD mask) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI && (lpI->head.flags & mask) ? TRUE : FALSE;
}

int XTSetWindowFlag(HWND hwnd, DWORD mask, BOOL on) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  const WORD bits = static_cast<WORD>(mask);
  lpI->head.flags = static_cast<WORD>(on ? lpI->head.flags | bits : lpI->head.flags & ~bits);
  return 0;
}

BOOL XTGetNotifyOff(HWND hwnd) { return XTGetWindowFlag(hwnd, kHCtlQuiet); }
int XTSetNotifyOff(HWND hwnd, BOOL on) { return XTSetWindowFlag(hwnd, kHCtlQuiet, on); }

// ---- options and handles ----

int XTSetOption(HWND hwnd, int code, DWORD value) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return 0;
  HXTable* t = lpI->lpT;
  if (code == 6000) {
    lpI->bAbort = value;
    return 1;
  }
  if (!t) return 1;
  switch (code) {
    case 1000: t->bKeepFormulas = value; break;
    case 2000: t->dwOpt2000 = value; break;
    case 3000: t->dwOpt3000 = value; break;
    case 4000: t->dwFlags = (value & 1) ? t->dwFlags | kHXTSaveValues : t->dwFlags & ~kHXTSaveValues; break;
    case 5000: t->dwOpt5000 = value; break;
    case 7000: t->dwOpt7000 = value; break;
    case 8000: t->dwOpt8000 = value; break;
    default: break;
  }
  return 1;
}

DWORD XTGetOption(HWND hwnd, int code) {
  const HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return 0;
  if (code == 6000) return lpI->bAbort;
  const HXTable* t = lpI->lpT;
  if (!t) return 0;
  switch (code) {
    case 1000: return t->bKeepFormulas;
    case 2000: return t->dwOpt2000;
    case 3000: return t->dwOpt3000;
    case 4000: return (t->dwFlags & kHXTSaveValues) ? 1 : 0;
    case 5000: return t->dwOpt5000;
    case 7000: return t->dwOpt7000;
    case 8000: return t->dwOpt8000;
    default: return 0;
  }
}

int XTSetHandle(HWND hwnd, int code, DWORD_PTR value) {
  HXTable* t = Table(hwnd);
  if (!t) return 0;
  switch (code) {
    case 100: t->lpWasser = reinterpret_cast<BYTE*>(value); return 1;
    case 300: t->lpSeiten = reinterpret_cast<BYTE*>(value); return 1;
    case 400: t->lpObject = reinterpret_cast<BYTE*>(value); return 1;
    case 900: t->dwHandle900 = static_cast<DWORD>(value); return 1;
    default: return 0;
  }
}

DWORD_PTR XTGetHandle(HWND hwnd, int code) {
  HXTblInfo* lpI = Info(hwnd);
  HXTable* t = lpI ? lpI->lpT : nullptr;
  if (!t) return 0;
  switch (code) {
    case 100: return reinterpret_cast<DWORD_PTR>(t->lpWasser);
    case 200: return t->dwHandle200;
    case 300: return reinterpret_cast<DWORD_PTR>(t->lpSeiten);
    case 400: return reinterpret_cast<DWORD_PTR>(t->lpObject);
    case 500: return t->dwHandle500;
    case 700: return reinterpret_cast<DWORD_PTR>(&lpI->dwHostWord);
    case 900: return reinterpret_cast<DWORD_PTR>(t->ptHandle900);
    case 1000: return reinterpret_cast<DWORD_PTR>(&t->wHandle1000);
    default: return 0;
  }
}

// ---- small state ----

HXTblInfo* XTSetUserData(HWND hwnd, void* value) {
  HXTblInfo* lpI = Info(hwnd);
  if (lpI) lpI->lpUserData = value;
  return lpI;
}

void* XTGetUserData(HWND hwnd) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI ? lpI->lpUserData : nullptr;
}

int XTSetModified(HWND hwnd, DWORD value) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return 0;
  if (lpI->lpT) lpI->lpT->bModified = value;
  return 1;
}

DWORD XTGetModified(HWND hwnd) {
  const HXTable* t = Table(hwnd);
  return t ? t->bModified : 0;
}

DWORD XTGetReadOnly(HWND hwnd) {
  const HXTable* t = Table(hwnd);
  return t ? t->bReadOnly : 0;
}

DWORD XTSetReadOnly(HWND hwnd, DWORD value) {
  HXTable* t = Table(hwnd);
  if (!t) return 0;
  t->bReadOnly = value;
  return 1;
}

DWORD_PTR XTGetUpdateRect(HWND hwnd, RECT* rect) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return 0;
  const BOOL result = GetUpdateRect(hwnd, &lpI->rcUpdate, FALSE);
  if (!rect) return static_cast<DWORD_PTR>(result);
  *rect = lpI->rcUpdate;
  return reinterpret_cast<DWORD_PTR>(rect);
}

void XTSetUpdateRect(HWND hwnd, const RECT* rect) {
  HXTblInfo* lpI = Info(hwnd);
  if (lpI && rect) lpI->rcUpdate = *rect;
}

int XTShowSelection(HWND hwnd, BOOL show) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  show ? HXShowSelection(lpI) : HXHideSelection(lpI);
  return 0;
}

void XTRedraw(HWND hwnd) {
  if (HXTblInfo* lpI = Info(hwnd)) HXTblRefresh(lpI, TRUE);
}

void XTRedrawCell(HWND hwnd, int col, int row) {
  if (HXTblInfo* lpI = Info(hwnd)) HXInvalidateCell(lpI, static_cast<SHORT>(col), static_cast<SHORT>(row));
}

void XTRedrawBlock(HWND hwnd, int col1, int row1, int col2, int row2) {
  if (HXTblInfo* lpI = Info(hwnd))
    HXInvalidateRangeXY(lpI, static_cast<SHORT>(col1), static_cast<SHORT>(row1), static_cast<SHORT>(col2),
                        static_cast<SHORT>(row2));
}

int XTGetCellRect(HWND hwnd, RECT* rect, int col, int row, BOOL clip) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI || !lpI->lpT || !rect) return kXTFailed;
  return HXCellRect(lpI, rect, static_cast<SHORT>(col), static_cast<SHORT>(row), clip);
}

int XTGoToCell(HWND hwnd, int col, int row, BOOL extend) {
  HXTblInfo* lpI = Info(hwnd);
  if (!lpI) return kXTFailed;
  return HXSetCurrent(lpI, static_cast<SHORT>(col), static_cast<SHORT>(row), FALSE, extend, TRUE) ? 0 : kXTFailed;
}

// ---- selection and clipboard queries ----

BOOL XTIsColSelection(HWND hwnd) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI && lpI->ptCur[1] < 0;
}
BOOL XTIsRowSelection(HWND hwnd) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI && lpI->ptCur[0] < 0;
}
BOOL XTIsMultiRowSelection(HWND hwnd) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI && lpI->ptAnchor[1] != lpI->ptCur[1];
}
BOOL XTIsMultiColSelection(HWND hwnd) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI && lpI->ptAnchor[0] != lpI->ptCur[0];
}
BOOL XTIsHeaderSelection(HWND hwnd) {
  const HXTblInfo* lpI = Info(hwnd);
  return lpI && (lpI->ptCur[0] == -1 || lpI->ptCur[1] == -1);
}

UINT XTClipboardFormat() {
  static const UINT format = RegisterClipboardFormatW(u"HXTbl");
  return format;
}

BOOL XTCanPasteTable(HWND hwnd) {
  return Info(hwnd) && XTClipboardFormat() && IsClipboardFormatAvailable(XTClipboardFormat());
}

BOOL XTCanPaste(HWND hwnd) { return Info(hwnd) && (XTCanPasteTable(hwnd) || IsClipboardFormatAvailable(CF_UNICODETEXT)); }

// ---- column function slots ----

int XTGetColFunction(HWND hwnd, int col, DWORD* function, DWORD* value) {
  const HXTable* t = Table(hwnd);
  if (!t || !Slot(col) || !t->bColFunc[SlotOf(col)]) return 0;
  if (function) *function = t->dwColFunc[SlotOf(col)];
  if (value) *value = t->dwColFuncValue[SlotOf(col)];
  return 1;
}

int XTSetColFunction(HWND hwnd, int col, DWORD function, DWORD value) {
  HXTable* t = Table(hwnd);
  if (!t || !Slot(col)) return 0;
  t->bColFunc[SlotOf(col)] = 1;
  t->dwColFunc[SlotOf(col)] = function;
  t->dwColFuncValue[SlotOf(col)] = value;
  return 1;
}

int XTGetColFunctionParam(HWND hwnd, int col, DWORD* param) {
  const HXTable* t = Table(hwnd);
  if (!t || !Slot(col) || !t->bColFunc[SlotOf(col)]) return 0;
  if (param) *param = t->dwColFuncParam[SlotOf(col)];
  return 1;
}

int XTSetColFunctionParam(HWND hwnd, int col, DWORD param) {
  HXTable* t = Table(hwnd);
  if (!t || !Slot(col)) return 0;
  t->dwColFuncParam[SlotOf(col)] = param;
  return 1;
}

int XTAddColFunctionProps(HWND hwnd, int col, LPCWSTR variable, int cellCol, int cellRow) {
  HXTblInfo* lpI = Info(hwnd);
  HXTable* t = lpI ? lpI->lpT : nullptr;
  if (!t || !Slot(col) || cellCol < 0 || cellRow < 0) return 0;
  CRecipeTableFuncPropsList* list = t->lpColFuncProps[SlotOf(col)];
  if (!list) return 0;
  auto* props = new CRecipeTableFuncProps;
  props->nCol = cellCol;
  props->nRow = cellRow;
  props->SetVariable(static_cast<CProjekt*>(lpI->lpUserData), variable);
  list->AddTail(props);
  return 1;
}

int XTGetColFunctionProps(HWND hwnd, int col, CRecipeTableFuncPropsList** list) {
  HXTable* t = Table(hwnd);
  if (!t) return 0;
  if (list) *list = Slot(col) ? t->lpColFuncProps[SlotOf(col)] : nullptr;
  return 1;
}

// ---- the record buffer ----

int XTSetRecBuffer(HWND hwnd, HXRecBufProc callback, void* user) {
  HXTblInfo* lpI = Info(hwnd);
  return lpI ? HXSetRecBuffer(lpI, callback, user) : kXTFailed;
}

HXRecBufProc XTGetRecBufferProc(HWND hwnd) {
  const HXRecBuffer* rb = Buffer(hwnd);
  return rb ? rb->lpfnCallback : nullptr;
}

INT XTGetRecFirst(HWND hwnd) {
  const HXRecBuffer* rb = Buffer(hwnd);
  return rb ? rb->nFirst : 0;
}

SHORT XTGetRecLoaded(HWND hwnd) {
  const HXRecBuffer* rb = Buffer(hwnd);
  return rb ? rb->nCount : 0;
}

int XTSetRecBufferSize(HWND hwnd, int size) {
  HXRecBuffer* rb = Buffer(hwnd);
  if (!rb || size < 0) return kXTFailed;
  rb->nSize = static_cast<SHORT>(size);
  Refill(Info(hwnd), rb);
  return 0;
}

INT XTGetRecCount(HWND hwnd) {
  const HXRecBuffer* rb = Buffer(hwnd);
  return rb ? rb->nTotal : 0;
}

int XTSetRecCount(HWND hwnd, INT count) {
  HXRecBuffer* rb = Buffer(hwnd);
  if (!rb) return kXTFailed;
  count = std::max(count, 0);
  if (count < 1) {
    rb->wFlags &= static_cast<WORD>(~kHXRBEndKnown);
  } else {
    // The buffer holds no more than the records there are; held ones past the end leave it
    // (changed ones are stored first).
    if (rb->nCount > count) rb->nSize = static_cast<SHORT>(count);
    if (rb->nFirst + rb->nCount > count)
      HXRecBufDrop(Info(hwnd), static_cast<SHORT>(std::max(0, count - rb->nFirst)), TRUE);
    rb->wFlags |= kHXRBEndKnown;
  }
  rb->nTotal = count;
  Refill(Info(hwnd), rb);
  return 0;
}

BOOL XTGetRecByColumn(HWND hwnd) {
  const HXRecBuffer* rb = Buffer(hwnd);
  return rb && (rb->wFlags & kHXRBColumns);
}

int XTSetRecByColumn(HWND hwnd, BOOL on) {
  HXRecBuffer* rb = Buffer(hwnd);
  if (!rb) return kXTFailed;
  if (rb->nCount) return kXTNotEmpty;
  rb->wFlags = static_cast<WORD>(on ? rb->wFlags | kHXRBColumns : rb->wFlags & ~kHXRBColumns);
  return 0;
}

INT XTGetTopRecord(HWND hwnd) {
  HXTblInfo* lpI = Info(hwnd);
  return lpI ? HXRecBufCurrent(lpI) : 0;
}

int XTSetTopRecord(HWND hwnd, INT record) {
  HXTblInfo* lpI = Info(hwnd);
  return lpI ? HXRecBufGoto(lpI, record, TRUE) : kXTFailed;
}
