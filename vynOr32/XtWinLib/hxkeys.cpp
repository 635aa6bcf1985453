/*
 * Turns the key, command and scroll messages of the table window into table commands, moves of the
 * current cell and new scroll positions. Small lookup functions translate a key or identifier into
 * a command, a step or a property request, and answer -1 or a zero step when there is nothing to
 * do. The HXTblOn handlers call them and act only on a real answer. A pressed key is tried first
 * as the start of typing, then as a navigation key and last as a command key, so the order of
 * these tests decides who gets it.
 */
#include "vynor/XtWinLib/hxkeys.h"

#include <algorithm>

#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxdlg.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

// GetKeyState sets the top bit of its SHORT while the key is down, which makes the result
// negative; the toggle bit at the low end has no effect on the sign.
bool Held(int key) { return GetKeyState(key) < 0; }

// A page is the lines the window shows but one, at least one line.
int Page(int shown) { return std::max(shown - 1, 1); }

// The keys that start typing into the current cell: the space bar, digits, letters, the
// numeric keypad and the keys above the lock keys.
bool StartsTyping(WPARAM key) { return key == VK_SPACE || (key >= 0x30 && key <= 0x6F) || key > 0x91; }

// VK_PRIOR to VK_DOWN is one unbroken run: Page Up, Page Down, End, Home and the four arrows.
bool IsNavKey(WPARAM key) {
  return key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN);
}

// The steps of a navigation key: the column step and the row step.
struct Steps {
  int cols = 0;
  int rows = 0;
};

// Steps are relative to the current cell and are not limited here. In a table of 10 rows,
// Ctrl+Page Down on row 3 gives 7, which points at row 10, one past the last, so the bound is left
// to HXMoveCurrent. The table must be set, since lpT is read without a test.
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
    // The thumb codes carry an absolute 16-bit position, so the current one is taken off to get a
    // step: 40 with pos 25 gives 15.
    case SB_THUMBTRACK: return static_cast<SHORT>(HIWORD(wParam)) - pos;
    default: return 0;
  }
}

// The execute key and the framework's save, copy, cut and paste identifiers.
constexpr WPARAM kKeyExecute = 0x2B;
constexpr WORD kIdFileSave = 57603;
constexpr WORD kIdEditCopy = 57634;
constexpr WORD kIdEditCut = 57635;
constexpr WORD kIdEditPaste = 57637;

// The table command of a key with the modifiers held; -1 for none. Shift is tested before
// Ctrl; the letter and keypad keys need Ctrl and ignore Shift.
int CommandKey(WPARAM key, bool ctrl, bool shift) {
  switch (key) {
    case VK_INSERT: return shift ? XTC_PASTE : ctrl ? XTC_COPY : XTC_INSERT;
    case VK_DELETE: return shift ? XTC_CUT : ctrl ? XTC_CLEARCONTENTS : XTC_DELETE;
    case VK_F2: return XTC_BEGINEDIT;
    case VK_F4: return shift ? XTC_CALCALL : XTC_CALC;
    default: break;
  }
  // The keys above work with or without Ctrl; a plain letter must not become a command.
  if (!ctrl) return -1;
  switch (key) {
    // Unlike the keys below, this one gives no command when Shift is held as well.
    case kKeyExecute: return shift ? -1 : XTC_PASTE;
    case 'C': return XTC_COPY;
    case 'D': case 'U': return XTC_FILLDOWN;
    case 'R': return XTC_FILLRIGHT;
    case 'V': return XTC_PASTE;
    case 'X': return XTC_CUT;
    case VK_ADD: case VK_OEM_PLUS: return XTC_INSERT;
    case VK_SUBTRACT: case VK_OEM_MINUS: return XTC_DELETE;
    default: return -1;
  }
}

struct PropRequest {
  int group;
  int page;
};

// The property request of a command identifier; group -1 for none.
PropRequest PropRequestOf(WORD id) {
  switch (id) {
    case 4891: return {kHXPropGroupTable, -1};
    case 4892: return {kHXPropGroupCols, -1};
    case 5042: return {kHXPropGroupRows, -1};
    case 5043: return {kHXPropGroupCells, -1};
    // Same group as 5043, but with page 5 in place of -1.
    case 5044: return {kHXPropGroupCells, 5};
    default: return {-1, 0};
  }
}

// The table command of a command identifier; -1 for none.
int CommandOf(WORD id) {
  switch (id) {
    case 4863: return XTC_NEW;
    case 4879: return XTC_DELETE;
    case 4881: return XTC_INSERT;
    case 4882: return XTC_FILLDOWN;
    case 4883: return XTC_FILLRIGHT;
    case 4884: return XTC_PASTE;
    case 4885: return XTC_PASTEFORMULAS;
    case 4886: return XTC_PASTECONTENTS;
    case 4887: return XTC_PASTEFORMATS;
    case 4888: return XTC_CLEARALL;
    case 4889: return XTC_CLEARCONTENTS;
    case 4890: return XTC_CLEARFORMATS;
    case kIdFileSave: return XTC_SAVE;
    case kIdEditCopy: return XTC_COPY;
    case kIdEditCut: return XTC_CUT;
    case kIdEditPaste: return XTC_PASTE;
    default: return -1;
  }
}

}  // namespace

// Below state 5, a table with kHXTDialogKeys, or a held Ctrl, claims just arrows and characters,
// which leaves Tab, Return and Escape to the dialog. From state 5 on all keys are claimed.
LRESULT HXTblOnGetDlgCode(HXTblInfo* lpI) {
  const bool dialogKeys = lpI->lpT && (lpI->lpT->dwFlags & kHXTDialogKeys);
  if (HXEditState(lpI) < 5 && (dialogKeys || Held(VK_CONTROL))) return DLGC_WANTARROWS | DLGC_WANTCHARS;
  return DLGC_WANTALLKEYS;
}

LRESULT HXTblOnKeyDown(HXTblInfo* lpI, WPARAM key, LPARAM lParam, BOOL* useDefault) {
  *useDefault = TRUE;
  if (!lpI->lpT) return 0;
  // Ctrl is excluded so that Ctrl+C and the like reach CommandKey, although letters count as
  // typing keys.
  if (HXEditState(lpI) >= 4 && !Held(VK_CONTROL) && StartsTyping(key)) {
    // The state changes before hWndCtl is read, so the key goes to the control that exists after
    // the change.
    HXCtlSetState(lpI, 5, TRUE);
    if (lpI->hWndCtl) SendMessage(lpI->hWndCtl, WM_KEYDOWN, key, lParam);
    return 0;
  }
  if (IsNavKey(key)) {
    *useDefault = FALSE;
    return HXTblOnNavKey(lpI, key);
  }
  // Command keys leave useDefault at TRUE; navigation keys are the ones that clear it.
  const int command = CommandKey(key, Held(VK_CONTROL), Held(VK_SHIFT));
  if (command >= 0) HXTblCommand(lpI, command, TRUE);
  return 0;
}

int HXTblOnNavKey(HXTblInfo* lpI, WPARAM key) {
  const bool ctrl = Held(VK_CONTROL), shift = Held(VK_SHIFT);
  if (key == VK_ESCAPE) HXCtlCancelEdit(lpI);
  const Steps steps = NavSteps(lpI, key, ctrl, shift);
  // Shift with Tab has already turned the column step round, so it is not passed on as the last
  // argument.
  if (steps.cols || steps.rows)
    HXMoveCurrent(lpI, static_cast<SHORT>(steps.cols), static_cast<SHORT>(steps.rows), shift && key != VK_TAB);
  return 1;
}

// The identifier sets do not overlap, so at most one of the four actions runs for a given id.
int HXTblOnCommand(HXTblInfo* lpI, WORD id) {
  if (id == IDOK) HXCtlAcceptEdit(lpI);
  if (id == IDCANCEL) HXCtlCancelEdit(lpI);
  const int command = CommandOf(id);
  if (command >= 0) HXTblCommand(lpI, command, TRUE);
  const PropRequest request = PropRequestOf(id);
  if (request.group >= 0) HXTblPropDialog(lpI, request.group, request.page);
  return 0;
}

void HXTblOnHScroll(HXTblInfo* lpI, WPARAM wParam) {
  if (!lpI->lpT) return;
  const int step = ScrollStep(wParam, Page(HXVisibleCols(lpI)), lpI->nHScrollPos);
  // The new position is passed on unchecked; its range is a matter for HXSetHScroll.
  if (step) HXSetHScroll(lpI, lpI->nHScrollPos + step, TRUE);
}

void HXTblOnVScroll(HXTblInfo* lpI, WPARAM wParam) {
  if (!lpI->lpT) return;
  const int step = ScrollStep(wParam, Page(HXVisibleRows(lpI)), lpI->nVScrollPos);
  if (step) HXSetVScroll(lpI, lpI->nVScrollPos + step, TRUE);
}
