// The framework's table wrapper: creation and attachment, the notification and record-buffer
// hooks and their dispatch.
#include "vynor/XtWinLib/chxapi.h"

#include "vynor/XtWinLib/hxmouse.h"

IMPLEMENT_DYNCREATE(CDummyDoc, CDocument)
IMPLEMENT_DYNCREATE(CXTable, CWnd)

namespace {

// The kinds the clear and paste hooks receive for the notifications 12 to 14 and 37 to 40.
int ClearKind(int code) { return code == XTN_CLEARALL ? 0 : code == XTN_CLEARCONTENTS ? 3 : 2; }
int PasteKind(int code) {
  return code == XTN_PASTE ? 0 : code == XTN_PASTEFORMATS ? 1 : code == XTN_PASTEFORMULAS ? 2 : 4;
}

}  // namespace

CXTable::~CXTable() {
  if (m_hWnd) CWnd::DestroyWindow();
}

BOOL CXTable::Create(LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                     CCreateContext* context) {
  const BOOL created = CWnd::Create(u"HXTbl", windowName, style, rect, parent, id, context);
  if (created) OnTableCreated();
  return created;
}

BOOL CXTable::AttachDlgItem(HWND dialog, int id) { return Attach(::GetDlgItem(dialog, id)); }

BOOL CXTable::EnableRecordBufferEvents(BOOL enable) {
  return XTSetRecBuffer(m_hWnd, enable ? RecordBufferProc : nullptr, this) == 0;
}

INT CXTable::RecordBufferProc(void* user, HWND, WORD code, WPARAM wParam, LPARAM lParam) {
  return user ? static_cast<CXTable*>(user)->RecordBufferCall(code, wParam, lParam) : 0;
}

INT CXTable::RecordBufferCall(WORD code, WPARAM wParam, LPARAM lParam) {
  const auto word = static_cast<DWORD>(wParam);
  const WORD low = LOWORD(lParam), high = HIWORD(lParam);
  switch (code) {
    case 70: return OnRecBufCode70(word, lParam);
    case XTRB_START: OnRecBufStart(); return 0;
    case XTRB_CHANGED: return OnRecBufChanged(word, low, high);
    case XTRB_DELETE: return OnRecBufDelete(word);
    case XTRB_INSERTING: return OnRecBufInserting(word);
    case XTRB_FETCH: return OnRecBufFetch(word, lParam);
    case XTRB_STORE: OnRecBufStore(word, lParam); return 0;
    case XTRB_CHANGING: return OnRecBufChanging(word, low, high);
    default: return 0;
  }
}

BOOL CXTable::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_COMMAND) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  const int code = HIWORD(wParam);
  // The error is read before the notification cell, whose read clears it.
  const int error = code == XTN_ERROR ? XTGetLastError(m_hWnd) : 0;
  DWORD cell = 0;
  XTGetNotifyCell(m_hWnd, &cell);
  const BOOL go = code == XTN_ERROR ? (OnTableError(error), TRUE)
                                    : Dispatch(code, static_cast<short>(LOWORD(cell)), static_cast<short>(HIWORD(cell)));
  if (go) return TRUE;
  XTCmdVeto(m_hWnd);
  return FALSE;
}

BOOL CXTable::Dispatch(int code, short col, short row) {
  switch (code) {
    case XTN_VALUECHANGED: return OnCellChanged(col, row);
    case XTN_CLEARALL: case XTN_CLEARCONTENTS: case XTN_CLEARFORMATS: return OnClearCommand(ClearKind(code));
    case XTN_CLICK: return OnCellClick(col, row);
    case XTN_DBLCLICK: return OnCellDblClick(col, row);
    case XTN_MOVECOLS: return OnMoveColumns(col);
    case XTN_MOVEROWS: return OnMoveRows(row);
    case XTN_COLWIDTH: OnColumnWidthChanged(); return TRUE;
    case XTN_ROWHEIGHT: OnRowHeightChanged(); return TRUE;
    case XTN_DELETE: return OnDeleteRowOrColumn();
    case XTN_DESTROYING: OnTableDestroying(); return TRUE;
    case XTN_EXTENDSEL: return OnExtendSelection(col, row);
    case XTN_MOVECURRENT: return OnMoveCurrentCell(col, row);
    case XTN_LEFTCOL: return OnLeftColumnChanged();
    case XTN_TOPROW: return OnTopRowChanged();
    case XTN_FILLDOWN: return OnFillDown();
    case XTN_FILLRIGHT: return OnFillRight();
    case XTN_SETFOCUS: OnTableSetFocus(); return TRUE;
    case XTN_KILLFOCUS: OnTableKillFocus(); return TRUE;
    case XTN_HSCROLL: return OnHScrolled();
    case XTN_VSCROLL: return OnVScrolled();
    case XTN_TABLESET: OnTableAttached(); return TRUE;
    case XTN_INSERT: return OnInsertRowOrColumn();
    case XTN_PASTE: case XTN_PASTEFORMATS: case XTN_PASTEFORMULAS: case XTN_PASTECONTENTS:
      return OnPasteCommand(PasteKind(code));
    case XTN_SELCHANGED: OnSelectionChanged(); return TRUE;
    case XTN_VALUECHANGING: return OnCellChanging(col, row);
    case XTN_CUT: return OnCut();
    case XTN_COPY: return OnCopy();
    default: return TRUE;
  }
}

BOOL CXTable::OnCellChanged(short, short) { return TRUE; }
BOOL CXTable::OnClearCommand(int) { return TRUE; }
BOOL CXTable::OnCellClick(short, short) { return TRUE; }
BOOL CXTable::OnCellDblClick(short, short) { return TRUE; }
BOOL CXTable::OnMoveColumns(short) { return TRUE; }
BOOL CXTable::OnMoveRows(short) { return TRUE; }
void CXTable::OnColumnWidthChanged() {}
void CXTable::OnRowHeightChanged() {}
BOOL CXTable::OnDeleteRowOrColumn() { return TRUE; }
void CXTable::OnTableDestroying() {}
void CXTable::OnTableError(int) {}
BOOL CXTable::OnExtendSelection(short, short) { return TRUE; }
BOOL CXTable::OnMoveCurrentCell(short, short) { return TRUE; }
BOOL CXTable::OnLeftColumnChanged() { return TRUE; }
BOOL CXTable::OnTopRowChanged() { return TRUE; }
BOOL CXTable::OnFillDown() { return TRUE; }
BOOL CXTable::OnFillRight() { return TRUE; }
void CXTable::OnTableSetFocus() {}
void CXTable::OnTableKillFocus() {}
BOOL CXTable::OnHScrolled() { return TRUE; }
BOOL CXTable::OnVScrolled() { return TRUE; }
void CXTable::OnTableAttached() {}
BOOL CXTable::OnInsertRowOrColumn() { return TRUE; }
BOOL CXTable::OnPasteCommand(int) { return TRUE; }
void CXTable::OnSelectionChanged() {}
BOOL CXTable::OnCellChanging(short, short) { return TRUE; }
BOOL CXTable::OnCut() { return TRUE; }
BOOL CXTable::OnCopy() { return TRUE; }
void CXTable::OnTableCreated() {}
BOOL CXTable::OnRecBufCode70(DWORD, LPARAM) { return TRUE; }
BOOL CXTable::OnRecBufChanged(DWORD, WORD, WORD) { return FALSE; }
BOOL CXTable::OnRecBufDelete(DWORD) { return TRUE; }
BOOL CXTable::OnRecBufInserting(DWORD) { return TRUE; }
BOOL CXTable::OnRecBufFetch(DWORD, LPARAM) { return TRUE; }
void CXTable::OnRecBufStart() {}
void CXTable::OnRecBufStore(DWORD, LPARAM) {}
BOOL CXTable::OnRecBufChanging(DWORD, WORD, WORD) { return FALSE; }
void CXTable::OnReserved(DWORD) {}
