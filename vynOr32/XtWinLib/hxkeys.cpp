#include "vynor/XtWinLib/hxkeys.h"

#include <algorithm>

#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

bool Held(int key) { return GetKeyState(key) < 0; }

// A page is the lines the window shows but one, at least one line.
int Page(int shown) { return std::max(shown - 1, 1); }

// The keys that start typing into the current cell: the space bar, digits, letters, the
// numeric keypad and the keys above the lock keys.
bool StartsTyping(WPARAM key) { return key == VK_SPACE || (key >= 0x30 && key <= 0x6F) || key > 0x91; }

bool IsNavKey(WPARAM key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN);
}

// The steps of a navigation key: the column step and the row step.
struct Steps {
  int cols = 0;
  int rows = 0;
};

Steps NavSteps(HXTblInfo* lpI, WPARAM key, bool ctrl, bool shift) {
  const HXTable* t = lpI->lpT;
  const int page = Page(HXVisibleRows(lpI));
  const int col = lpI->ptCur[0], row = lpI->ptCur[1];
  switch (key) {
    case VK_TAB: return {shift ? -1 : 1, 0};
    case VK_RETURN:
    case VK_ESCAPE: return {0, 1};
    case VK_PRIOR: return {0, ctrl ? -row : -page};
    case VK_NEXT: return {0, ctrl ? t->nRows - row : page};
    case VK_END: return {t->nCols, ctrl ? t->nRows : 0};
    case VK_HOME: return {-col, ctrl ? -row : 0};
    case VK_LEFT: return {-1, 0};
    case VK_UP: return {0, ctrl ? -page : -1};
    case VK_RIGHT: return {1, 0};
    case VK_DOWN: return {0, ctrl ? page : 1};
    default: return {};
  }
}

int ScrollStep(WPARAM wParam, int page, int pos) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP: return -1;
    case SB_LINEDOWN: return 1;
    case SB_PAGEUP: return -page;
    case SB_PAGEDOWN: return page;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return static_cast<SHORT>(HIWORD(wParam)) - pos;
    default: return 0;
  }
}

}  // namespace

LRESULT HXTblOnGetDlgCode(HXTblInfo* lpI) {
  const bool dialogKeys = lpI->lpT && (lpI->lpT->dwFlags & kHXTDialogKeys);
  if (HXEditState(lpI) < 5 && (dialogKeys || Held(VK_CONTROL))) return DLGC_WANTARROWS | DLGC_WANTCHARS;
  return DLGC_WANTALLKEYS;
}

LRESULT HXTblOnKeyDown(HXTblInfo* lpI, WPARAM key, LPARAM lParam, BOOL* useDefault) {
  *useDefault = TRUE;
  if (!lpI->lpT) return 0;
  if (HXEditState(lpI) >= 4 && !Held(VK_CONTROL) && StartsTyping(key)) {
    HXCtlSetState(lpI, 5, TRUE);
    if (lpI->hWndCtl) SendMessage(lpI->hWndCtl, WM_KEYDOWN, key, lParam);
    return 0;
  }
  if (!IsNavKey(key)) return 0;
  *useDefault = FALSE;
  return HXTblOnNavKey(lpI, key);
}

int HXTblOnNavKey(HXTblInfo* lpI, WPARAM key) {
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
  if (key == VK_ESCAPE) HXCtlCancelEdit(lpI);
  const Steps steps = NavSteps(lpI, key, ctrl, shift);
  if (steps.cols || steps.rows)
    HXMoveCurrent(lpI, static_cast<SHORT>(steps.cols), static_cast<SHORT>(steps.rows), shift && key != VK_TAB);
  return 1;
}

int HXTblOnCommand(HXTblInfo* lpI, WORD id) {
  if (id == IDOK) HXCtlAcceptEdit(lpI);
  if (id == IDCANCEL) HXCtlCancelEdit(lpI);
  return 0;
}

void HXTblOnHScroll(HXTblInfo* lpI, WPARAM wParam) {
  if (!lpI->lpT) return;
  const int step = ScrollStep(wParam, Page(HXVisibleCols(lpI)), lpI->nHScrollPos);
  if (step) HXSetHScroll(lpI, lpI->nHScrollPos + step, TRUE);
}

void HXTblOnVScroll(HXTblInfo* lpI, WPARAM wParam) {
  if (!lpI->lpT) return;
  const int step = ScrollStep(wParam, Page(HXVisibleRows(lpI)), lpI->nVScrollPos);
  if (step) HXSetVScroll(lpI, lpI->nVScrollPos + step, TRUE);
}
