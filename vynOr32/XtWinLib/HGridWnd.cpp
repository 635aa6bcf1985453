// The grid window's class and message procedure, attaching a grid, painting, keys and the
// record and field operations that go through the window.
#include <algorithm>

#include "HGridParts.h"
#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HTool.h"

using namespace hgrid;

namespace {

constexpr const char16_t* kClassName = u"HGrid";
// When a grid is attached, a row height below 1 or above this is replaced by 20.
constexpr int kMaxRowHeight = 2000;

HLLNode* LastRecord(HGridInfo* info) { return HGGetRecord(info->grid, Records(info) - 1); }

// The blank new record that grid flags bit 4 keeps at the end.
bool EndsWithBlank(HGridInfo* info) {
  // With no records this asks for index -1, so the link is tested before its flags are read. A
  // blank the user has changed also carries the modified bit and no longer counts as blank, which
  // lets another one be added after it.
  HLLNode* last = LastRecord(info);
  return GridHas(info, kHGridBlankRecord) && last && (*HGRecFlags(last) & (kHGRecNew | kHGRecModified)) == kHGRecNew;
}

// The flag goes on before the notification, so a handler that looks at the record already finds it
// marked new. Field -1 in the notification stands for the record as a whole.
void MarkNew(HGridInfo* info, int index) {
  if (HLLNode* link = HGGetRecord(info->grid, index)) *HGRecFlags(link) |= kHGRecNew;
  NotifyCell(info, -1, index, HGN_RECADDED);
}

void AfterRecordChange(HGridInfo* info) {
  // With a record window the list holds just a part of the records, starting at info->base, so its
  // count must not overwrite the total.
  if (!RecordWindow(info)) info->total = static_cast<DWORD>(Records(info));
  InvalidateRect(info->window, nullptr, FALSE);
}

// The owner's callback on a record block: the data given, or zeros.
int AskOwner(HGridInfo* info, int code, DWORD index, const void* data) {
  // Without an owner the answer is 0, which HGAddRec, HGInsertRec and HGRemoveRec take as a
  // refusal.
  if (!info->owner) return 0;
  BYTE* zeros = data ? nullptr : HGRecordCreate(info->grid);
  const int answer = info->owner(info->window, code, index, const_cast<void*>(data ? data : zeros));
  HFree(zeros, "HGAddRec,rec (hgwnd)");
  return answer;
}

}  // namespace

// The pointer is the one Create stored with HCM_SETINFO. It is null again once WM_DESTROY has
// cleared it, so callers test it before use.
HGridInfo* HGInfo(HWND window) {
  return window ? reinterpret_cast<HGridInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)) : nullptr;
}

// Answers the record count after the add, or -1. With a record window the list is not touched
// here: the owner gets the data, and its consent alone makes the answer the held count plus one.
int HGAddRec(HWND window, const void* data, BOOL notify) {
  HGridInfo* info = HGInfo(window);
  if (!info || !info->grid || !HGRecordSize(info->grid) || Records(info) >= kHGridMaxRecords) return -1;
  if (RecordWindow(info))
    return AskOwner(info, kHGAdd, static_cast<DWORD>(Records(info)), data) ? Records(info) + 1 : -1;
  // The blank record must stay last. A notified add, which would make a second blank, is refused;
  // a plain add slides in before it. With 5 records and the blank at index 4, the data goes to
  // index 4, the blank moves to 5 and the answer is 6.
  if (EndsWithBlank(info)) {
    if (notify) return -1;
    if (HLListInsert(info->grid->Recs, Records(info) - 1, data) < 0) return -1;
    AfterRecordChange(info);
    return Records(info);
  }
  const int before = Records(info);
  const int index = HLListAppend(info->grid->Recs, data);
  // Success is judged by the count having grown, not by the index the list gave back.
  if (Records(info) == before) return -1;
  if (notify) MarkNew(info, index);
  AfterRecordChange(info);
  return index + 1;
}

// Answers the zero-based index the record got, or -1, unlike HGAddRec, which answers a count.
int HGInsertRec(HWND window, const void* data, int index, BOOL notify) {
  HGridInfo* info = HGInfo(window);
  if (!info || !info->grid || !HGRecordSize(info->grid) || Records(info) >= kHGridMaxRecords) return -1;
  // The owner is asked before the list changes, so a refusal leaves the grid as it was. It is
  // given the absolute number: with base 100, index 3 becomes 103, and a negative index counts as
  // 0.
  if (RecordWindow(info) && !AskOwner(info, kHGInsert, info->base + static_cast<DWORD>(std::max(index, 0)), data))
    return -1;
  const int before = Records(info);
  const int at = HLListInsert(info->grid->Recs, index, data);
  if (Records(info) == before) return -1;
  if (notify) MarkNew(info, at);
  AfterRecordChange(info);
  return at;
}

// Adds to the held records without asking the owner, looking for a trailing blank or notifying.
// Just the new row is repainted, and only if it has a rectangle on screen.
int HGAppendRec(HWND window, const void* data) {
  HGridInfo* info = HGInfo(window);
  if (!info || !info->grid || !HGRecordSize(info->grid) || Records(info) >= kHGridMaxRecords) return -1;
  const int before = Records(info);
  const int index = HLListAppend(info->grid->Recs, data);
  if (Records(info) == before) return -1;
  if (!RecordWindow(info)) info->total = static_cast<DWORD>(Records(info));
  RECT row;
  if (HGRowRect(info, &row, index)) InvalidateRect(window, &row, FALSE);
  return index + 1;
}

// Does half of a deletion: the current and anchor indexes are moved, but selection and display are
// stale until RecordsDropped has run. Answers 0 if there is no such record.
int hgrid::DropRecord(HGridInfo* info, int index) {
  HLLNode* link = HGGetRecord(info->grid, index);
  if (!link) return 0;
  WORD& flags = *HGRecFlags(link);
  // A changed record is handed to the owner before it leaves the list, because its data goes with
  // it. One still marked new is not saved this way.
  if (RecordWindow(info) && (flags & (kHGRecModified | kHGRecNew)) == kHGRecModified) {
    AskOwner(info, kHGSave, info->base + static_cast<DWORD>(index), HGRecLinkData(link));
    flags &= static_cast<WORD>(~kHGRecModified);
  }
  // The editor is hidden while currentRecord still has its old value. Below, deleting record 3
  // turns a current record 5 into 4, while deleting 5 itself leaves 5, which then names the record
  // that followed.
  if (index == info->currentRecord) HGHideEditor(info);
  if (info->currentRecord > index) --info->currentRecord;
  if (info->anchorRecord > index) --info->anchorRecord;
  return HLListDelete(info->grid->Recs, index);
}

// The second half of a deletion, run after DropRecord has corrected the indexes, since the cells
// are remapped from the new anchor and current positions.
void hgrid::RecordsDropped(HGridInfo* info) {
  HGRemapCells(info, Absolute(info, info->anchorRecord), Absolute(info, info->currentRecord));
  AfterRecordChange(info);
}

// Deletes without asking the owner's leave and without notifying; HGRemoveRec does both and then
// comes here.
int HGDeleteRec(HWND window, int index) {
  HGridInfo* info = HGInfo(window);
  const int r = info ? DropRecord(info, index) : 0;
  if (r) RecordsDropped(info);
  return r;
}

// Checks come first, then the notification, the deletion and a new layout. A refusal at the checks
// answers 0 with nothing changed.
int HGRemoveRec(HWND window, int index, BOOL notify) {
  HGridInfo* info = HGInfo(window);
  HLLNode* link = info ? HGGetRecord(info->grid, index) : nullptr;
  if (!link) return 0;
  if (RecordWindow(info)) {
    // In a record window a record marked new cannot be removed, and for others the owner has to
    // agree.
    if (*HGRecFlags(link) & kHGRecNew) return 0;
    if (!AskOwner(info, kHGDelete, info->base + static_cast<DWORD>(index), HGRecLinkData(link))) return 0;
  } else if (index == Records(info) - 1 && EndsWithBlank(info)) {
    // The trailing blank cannot be removed through this call.
    return 0;
  }
  // Sent before the deletion, while the index still names the record that is going.
  if (notify) NotifyCell(info, -1, index, HGN_RECREMOVE);
  const int r = HGDeleteRec(window, index);
  HGLayout(info);
  return r;
}

int HGDeleteField(HWND window, int index) {
  HGridInfo* info = HGInfo(window);
  if (!info || index < 0 || index >= Fields(info)) return 0;
  // The editor of a field at or after the deleted one would be taken for another field's.
  if (index <= info->currentField) HGHideEditor(info);
  // Positions after the deleted field move down by one: with field 2 deleted, a current field 4
  // becomes 3. This and the removal come before the remap, which reads the new positions.
  if (info->currentField > index) --info->currentField;
  if (info->anchorField > index) --info->anchorField;
  HGRemoveField(info->grid, index);
  HGRemapCells(info, Absolute(info, info->anchorRecord), Absolute(info, info->currentRecord));
  HGLayout(info);
  InvalidateRect(window, nullptr, TRUE);
  return 1;
}

// --- attaching a grid ---

namespace {

// Can be called again for another grid: a toolbar already there is kept if still wanted and
// destroyed if not. Read-only and in-place grids have none.
void MakeToolbar(HGridInfo* info) {
  const bool wanted = !GridHas(info, kHGridReadOnly) && !GridHas(info, kHGridInPlace);
  if (!wanted) {
    if (info->toolbar) DestroyWindow(info->toolbar);
    info->toolbar = nullptr;
    return;
  }
  if (info->toolbar) return;
  LPCWSTR name = MAKEINTRESOURCE(kHGToolbarTemplate);
  HINSTANCE instance = HLibResourceModule(name, RT_DIALOG);
  info->toolbar =
      HToolCreate(instance, name, info->window, info->window, WS_CHILD | WS_VISIBLE, kHGToolbarId, 0, 0);
  // The edit buttons start hidden; OnCommand shows them once an edit is pending.
  if (info->toolbar) {
    HSubclass(info->toolbar, HGToolbarProc);
    HGShowEditButtons(info, SW_HIDE);
  }
}

// The editors of the grid shown, before it is attached again: those on a toolbar go with it.
void DropEditors(HGridInfo* info) {
  HGHideEditor(info);
  for (int f = 0; f < Fields(info); ++f) {
    HGField* field = HGGetField(info->grid, f);
    if (HWND editor = EditorOf(field)) DestroyWindow(editor);
    // Cleared so that the field does not keep the handle of a destroyed window when HGridSetGrid
    // creates editors again.
    field->editor = nullptr;
  }
}

// Destroys the attached grid, so the window owns it from HGridSetGrid on. The editor handle and
// the state bits that describe a cell or an edit are cleared too, since they refer to that grid.
void ForgetGrid(HGridInfo* info) {
  if (!info->grid) return;
  HGridDestroy(info->grid);
  info->grid = nullptr;
  info->editor = nullptr;
  SetState(info, kHGEditorShown | kHGEditPending | kHGCurrentShown | kHGRange, false);
}

}  // namespace

// Takes over the grid and shows it from its first record. A grid without fields or a record list
// is refused with 0 before anything changes.
int HGridSetGrid(HGridInfo* info, HGrid* grid) {
  if (!info || !grid || !grid->fields || !grid->Recs) return 0;
  // Another grid replaces and destroys the old one. The same grid keeps its records, and just its
  // editors are dropped to be made afresh below.
  if (info->grid != grid)
    ForgetGrid(info);
  else
    DropEditors(info);
  info->grid = grid;
  // The toolbar has to exist before the editors are created, as they may be placed on it.
  MakeToolbar(info);
  SetWindowText(info->window, grid->lpTitle ? grid->lpTitle : u"");
  if ((grid->metricsFlags & 3) == 1) HGridScale(grid, reinterpret_cast<HFONT>(static_cast<INT_PTR>(-1)), nullptr);
  // Fixed fields cannot outnumber the fields there are; scrolling starts at the field after them.
  grid->fixedFields = static_cast<SHORT>(std::min<int>(grid->fixedFields, HGFieldCount(grid)));
  info->firstScrolled = grid->fixedFields;
  if (grid->rowHeight < 1 || grid->rowHeight > kMaxRowHeight) grid->rowHeight = 20;
  for (int f = 0; HGGetField(grid, f); ++f) HGCreateEditor(info, grid, f);
  if (info->notify) EnableWindow(info->notify, (grid->flags & kHGridNoNotifyWindow) ? FALSE : TRUE);
  SetState(info, kHGCurrentShown, false);
  // When whole records are selected no field is current, which is written as -1.
  const SHORT field = (grid->flags & kHGridRecordSel) ? -1 : 0;
  info->anchorField = info->currentField = field;
  info->anchorRecord = info->currentRecord = 0;
  SetState(info, kHGRangeSelected, true);
  info->topRow = 0;
  info->hScrollPos = 0;
  if (!RecordWindow(info)) {
    info->base = 0;
    // The loop ends at the first failed add, so a grid that cannot take more records does not keep
    // it running. Adding works here because info->grid is already set, which HGAddRec requires.
    while (Records(info) < grid->initialRecords && HGAddRec(info->window, nullptr, FALSE) > 0) {
    }
    // The blank comes after the initial records. If the same grid is attached again and still ends
    // with its blank, HGAddRec refuses a second one.
    if (grid->flags & kHGridBlankRecord) HGAddRec(info->window, nullptr, TRUE);
  }
  HGRefresh(info, TRUE);
  return 1;
}

// --- painting and input ---

namespace {

bool Focused(HGridInfo* info) {
  return GetFocus() == info->window || GridHas(info, kHGridSelectAlways) || StateHas(info, kHGEditPending);
}

void Paint(HGridInfo* info) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(info->window, &ps);
  RECT client;
  GetClientRect(info->window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  if (info->grid) {
    HFONT old = info->font ? static_cast<HFONT>(SelectObject(dc, info->font)) : nullptr;
    RECT data, lines;
    HGDataArea(info, &data);
    // The grid lines are what the cells leave uncovered.
    RECT lastColumn{}, lastRow{};
    // Walks back from the last field to one that has a column rectangle, whose right edge ends the
    // painted grid. If there is none, the area gets zero width.
    int lastField = Fields(info) - 1;
    while (lastField >= 0 && !HGColumnRect(info, &lastColumn, lastField)) --lastField;
    HGRowRect(info, &lastRow, Records(info) - 1);
    lines = RECT{data.left, data.top, lastField >= 0 ? lastColumn.right : data.left,
                 Records(info) ? std::min(lastRow.bottom, data.bottom) : data.top};
    FillRect(dc, &lines, GetSysColorBrush(COLOR_BTNSHADOW));
    // Goes one row beyond visibleRows, so a partly visible row is drawn: topRow 10 with 5 visible
    // rows gives rows 10 to 15. With no records last is -1, and row -1 alone is drawn.
    const int last = std::min<int>(info->topRow + info->visibleRows, Records(info) - 1);
    // Row -1 comes first and then the loop jumps to topRow: with topRow 10 the order is -1, 10, 11
    // and so on.
    for (int r = -1; r <= last; r = r == -1 ? info->topRow : r + 1)
      for (int f = -1; f < Fields(info); ++f) HGDrawCell(info, dc, f, r);
    // Drawn after the cells, which would otherwise paint over it.
    if (Focused(info) && StateHas(info, kHGCurrentShown)) HGDrawSelection(info, dc, nullptr, nullptr);
    if (old) SelectObject(dc, old);
  }
  EndPaint(info->window, &ps);
}

bool Held(int key) { return GetKeyState(key) < 0; }

// Home and End: the first or the last shown field of the current record.
void ToEdgeField(HGridInfo* info, bool last, BOOL extend) {
  // Starts just outside the row, at -1 or at the field count, so that the step inwards can land on
  // the first or last field itself.
  int field = last ? Fields(info) : -1;
  if (HGNextField(info->grid, last ? FALSE : TRUE, &field))
    HGSetCurrent(info, field, info->currentRecord, extend, TRUE);
}

// Answers TRUE for a key it took, even if nothing moved. A page is one row less than the visible
// rows, so one row stays in view, but it is at least 1.
BOOL OnKey(HGridInfo* info, WPARAM key) {
  const BOOL shift = Held(VK_SHIFT) ? TRUE : FALSE;
  const int page = std::max<int>(info->visibleRows - 1, 1);
  switch (key) {
    case VK_LEFT: HGMoveCurrent(info, -1, 0, shift); break;
    case VK_RIGHT: HGMoveCurrent(info, 1, 0, shift); break;
    case VK_UP: HGMoveCurrent(info, 0, -1, shift); break;
    case VK_DOWN: HGMoveCurrent(info, 0, 1, shift); break;
    case VK_PRIOR: HGMoveCurrent(info, 0, -page, shift); break;
    case VK_NEXT: HGMoveCurrent(info, 0, page, shift); break;
    case VK_HOME:
      // Goes to the first record of all, not just of those held: with base 100 and current record
      // 7 the move is -107.
      if (Held(VK_CONTROL))
        HGMoveCurrent(info, 0, -(info->currentRecord + static_cast<int>(info->base)), shift);
      else
        ToEdgeField(info, false, shift);
      break;
    case VK_END:
      // Goes to the last record held: with 50 records and current record 7 the move is 42.
      if (Held(VK_CONTROL))
        HGMoveCurrent(info, 0, Records(info) - 1 - info->currentRecord, shift);
      else
        ToEdgeField(info, true, shift);
      break;
    // Shift turns the direction round here and does not extend the selection.
    case VK_TAB: HGMoveCurrent(info, shift ? -1 : 1, 0, FALSE); break;
    case VK_RETURN: HGEndEdit(info, TRUE); break;
    case VK_ESCAPE:
      if (StateHas(info, kHGEditPending)) HGEndEdit(info, FALSE);
      break;
    default: return FALSE;
  }
  return TRUE;
}

void OnScrollBar(HGridInfo* info, int bar, int code) {
  const bool vertical = bar == SB_VERT;
  const int page = vertical ? std::max<int>(info->visibleRows - 1, 1) : std::max(HGPageFields(info), 1);
  int step = 0;
  switch (code) {
    case SB_LINEUP: step = -1; break;
    case SB_LINEDOWN: step = 1; break;
    case SB_PAGEUP: step = -page; break;
    case SB_PAGEDOWN: step = page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The position is read from the scroll bar because the message carries just 16 bits of it.
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(info->window, bar, &si);
      // A vertical bar position stands for vScrollDivisor records. Position 30 with divisor 4 is
      // record 120; with base 100 and topRow 5 the top is 105, so the step is 15.
      step = vertical ? static_cast<int>(si.nTrackPos * info->vScrollDivisor -
                                         (static_cast<LONG>(info->base) + info->topRow))
                      : static_cast<int>(si.nTrackPos - info->hScrollPos);
      break;
    }
    default: return;
  }
  HGScroll(info, vertical ? 0 : step, vertical ? step : 0, TRUE);
}

void OnCommand(HGridInfo* info, WPARAM wParam, LPARAM lParam) {
  const auto from = reinterpret_cast<HWND>(lParam);
  if (from && from == info->editor) {
    // A change of text, selection or state, or a value the editor took from the user.
    const int code = static_cast<SHORT>(HIWORD(wParam));
    const bool changed = code == EN_CHANGE || code == HCBN_SELCHANGE || code == HCBN_EDITCHANGE ||
                         code == BN_CLICKED || SendMessage(from, HCM_GETBYUSER, 0, 0);
    // The first change starts the edit and brings up the buttons; later ones find it pending and
    // do nothing.
    if (!StateHas(info, kHGEditPending) && changed) {
      SetState(info, kHGEditPending, true);
      HGShowEditButtons(info, SW_SHOW);
    }
    return;
  }
  // Command 1 ends the edit as Return does, and 2 as Escape does.
  if (info->toolbar && (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)) HGEndEdit(info, LOWORD(wParam) == 1);
}

LRESULT Create(HWND window, LPARAM lParam) {
  auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
  auto* info = static_cast<HGridInfo*>(HAlloc(sizeof(HGridInfo), 0, "HGridWndProc,lpI (hgwnd)"));
  if (!info) return -1;
  // Stored at once, so that HGInfo can find the block from here on.
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(info));
  info->window = window;
  info->notify = cs->hwndParent;
  info->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(cs->hMenu));
  info->style = static_cast<DWORD>(cs->style);
  info->visibleRows = 1;
  // Bar positions are multiplied by this, so it starts at 1 to leave them unchanged.
  info->vScrollDivisor = 1;
  info->notifyField = info->notifyRecord = -1;
  return 0;
}

// A case that returns has finished with the message; one that breaks out falls to the end, where
// the default handling is asked for.
LRESULT Handle(HGridInfo* info, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  // The casts keep the sign: with the mouse captured, a position left of or above the window is
  // negative.
  const POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT: Paint(info); return 0;
    // Paint fills the whole client area itself, so erasing first would just flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      if (info->grid) {
        HGLayout(info);
        InvalidateRect(info->window, nullptr, FALSE);
        if (StateHas(info, kHGEditorShown)) HGPlaceEditor(info);
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection is drawn depending on the focus, so gaining or losing it needs a repaint.
      InvalidateRect(info->window, nullptr, FALSE);
      if (message == WM_SETFOCUS && info->editor && !StateHas(info, kHGEditorShown)) HGPlaceEditor(info);
      return 0;
    case WM_SETFONT:
      info->font = reinterpret_cast<HFONT>(wParam);
      HGBroadcast(info, WM_SETFONT, wParam, 0);
      HGRefresh(info, TRUE);
      return 0;
    // Keeps a dialog from using arrows, Tab and characters for its own navigation before the grid
    // gets them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      // A key taken answers 1, so that the editor that sent it on leaves it.
      if (info->grid && OnKey(info, wParam)) return 1;
      break;
    case WM_CHAR:
      // Typing on a cell starts its editor: the focus moves first, then the same character is
      // passed on so that it is not lost. Control characters below 0x20 are left out.
      if (info->editor && wParam >= 0x20) {
        HGFocusEditor(info);
        return SendMessage(info->editor, WM_CHAR, wParam, lParam);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (info->grid) HGMouseDown(info, at);
      return 0;
    case WM_MOUSEMOVE:
      if (info->grid && StateHas(info, kHGButtonDown)) HGMouseMove(info, at);
      return 0;
    case WM_LBUTTONUP:
      if (info->grid && StateHas(info, kHGButtonDown)) HGMouseUp(info, at);
      return 0;
    case WM_SETCURSOR: {
      // This message carries a hit-test code in lParam, not a position, so the cursor is looked
      // up.
      POINT cursor;
      GetCursorPos(&cursor);
      ScreenToClient(info->window, &cursor);
      if (info->grid && HGSetCursor(info, cursor, LOWORD(lParam))) return TRUE;
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (info->grid) OnScrollBar(info, message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_COMMAND: OnCommand(info, wParam, lParam); return 0;
    case HGM_EDITORFOCUS:
    case HGM_EDITORBLUR: return 0;
    case HGM_RECADDED:
      HGLayout(info);
      InvalidateRect(info->window, nullptr, FALSE);
      return 0;
    case HGM_SETBUFFERSIZE:
      // Capped at the largest SHORT, since a greater value would turn negative in the cast.
      info->bufferSize = static_cast<SHORT>(std::min<LPARAM>(lParam, 0x7FFF));
      HGLayout(info);
      return 0;
    case HGM_SETTOPROW:
      // lParam is an absolute record number, turned into a step from the present top: 120 with
      // base 100 and topRow 5 scrolls by 15.
      HGScroll(info, 0, static_cast<int>(static_cast<LONG>(lParam) - (static_cast<LONG>(info->base) + info->topRow)),
               TRUE);
      return 0;
    default: break;
  }
  *useDefault = TRUE;
  return 0;
}

LRESULT GridMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault,
                       HCtlHeader* header) {
  // Handled before the header is used, as the block does not exist until Create has made it.
  // Answering -1 makes the window's creation fail.
  if (message == WM_CREATE) {
    *useDefault = Create(window, lParam) == 0;
    return *useDefault ? 0 : -1;
  }
  auto* info = static_cast<HGridInfo*>(header);
  if (message == WM_DESTROY) {
    // The editors are children: they still exist while the grid's fields destroy them.
    ForgetGrid(info);
    HFree(info, "HGridWndProc,lpI (hgwnd)");
    // Clears the stored pointer to the freed block, so that HGInfo answers null from now on.
    SendMessage(window, HCM_SETINFO, 0, 0);
    *useDefault = TRUE;
    return 0;
  }
  return Handle(info, message, wParam, lParam, useDefault);
}

}  // namespace

ATOM HGridRegister() {
  // Without CS_DBLCLKS a second quick press would arrive as a plain WM_LBUTTONDOWN.
  return HRegisterClass(CS_GLOBALCLASS | CS_DBLCLKS, HGridWndProc, 0, 4, HLibInstance(), nullptr,
                        LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr, kClassName);
}

void HGridUnregister() { UnregisterClass(kClassName, HLibInstance()); }

LRESULT CALLBACK HGridWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HCtlWndProc(window, message, wParam, lParam, GridMsgHandler, 0);
}
