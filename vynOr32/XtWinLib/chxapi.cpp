// The framework's table wrappers: creation and attachment, the table class's procedure, the
// view's painting, the notification and record-buffer hooks and their dispatch.
#include "vynor/XtWinLib/chxapi.h"

#include "platform/framework_threads.h"
#include "vynor/XtWinLib/hxmouse.h"

IMPLEMENT_DYNCREATE(CDummyDoc, CDocument)
IMPLEMENT_DYNCREATE(CXTable, CWnd)
IMPLEMENT_DYNCREATE(CXTableView, CView)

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

WNDPROC* CXTable::GetSuperWndProcAddr() {
  static WNDPROC proc = nullptr;
  return TableClassProc(proc);
}

LRESULT CXTable::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CWnd::DefWindowProc(message, wParam, lParam);
  return ::CallWindowProc(*GetSuperWndProcAddr(), m_hWnd, message, wParam, lParam);
}

BOOL CXTable::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_COMMAND) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  return NotifyHook(wParam);
}

RECT CXTableView::s_rcUpdate = {};

BEGIN_MESSAGE_MAP(CXTableView, CView)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BOOL CXTableView::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                         CCreateContext* context) {
  const BOOL created = CView::Create(u"HXTbl", windowName, style, rect, parent, id, context);
  if (created) OnTableCreated();
  return created;
}

WNDPROC* CXTableView::GetSuperWndProcAddr() {
  static WNDPROC proc = nullptr;
  return TableClassProc(proc);
}

LRESULT CXTableView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper) return CView::DefWindowProc(message, wParam, lParam);
  return ::CallWindowProc(*GetSuperWndProcAddr(), m_hWnd, message, wParam, lParam);
}

void CXTableView::OnPaint() {
  XTGetUpdateRect(m_hWnd, &s_rcUpdate);
  CView::OnPaint();
}

void CXTableView::OnDraw(CDC* pDC) {
  XTSetUpdateRect(m_hWnd, &s_rcUpdate);
  ::CallWindowProc(*GetSuperWndProcAddr(), m_hWnd, WM_PAINT, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()), 0);
}

HBRUSH CXTableView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The request goes on as the colour message it came as, with the whole control handle.
  const LRESULT brush = ::CallWindowProc(*GetSuperWndProcAddr(), m_hWnd, WM_CTLCOLORMSGBOX + nCtlColor,
                                         reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                         reinterpret_cast<LPARAM>(pWnd ? pWnd->GetSafeHwnd() : nullptr));
  return reinterpret_cast<HBRUSH>(brush);
}

BOOL CXTableView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_COMMAND) return CView::OnChildNotify(message, wParam, lParam, pResult);
  NotifyHook(wParam);
  return FALSE;
}

WNDPROC* CXTableOps::TableClassProc(WNDPROC& slot) {
  WNDCLASSW wc{};
  if (!slot && GetClassInfoW(AfxGetInstanceHandle(), u"HXTbl", &wc)) slot = wc.lpfnWndProc;
  return &slot;
}

// The callback's user value is the wrapper's window object.
BOOL CXTableOps::EnableRecordBufferEvents(BOOL enable) {
  return XTSetRecBuffer(GetTableHwnd(), enable ? RecordBufferProc : nullptr, GetTableWnd()) == 0;
}

INT CXTableOps::RecordBufferProc(void* user, HWND, WORD code, WPARAM wParam, LPARAM lParam) {
  auto* wrapper = dynamic_cast<CXTableOps*>(static_cast<CWnd*>(user));
  return wrapper ? wrapper->RecordBufferCall(code, wParam, lParam) : 0;
}

INT CXTableOps::RecordBufferCall(WORD code, WPARAM wParam, LPARAM lParam) {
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

BOOL CXTableOps::NotifyHook(WPARAM wParam) {
  const int code = HIWORD(wParam);
  HWND table = GetTableHwnd();
  // The error is read before the notification cell, whose read clears it.
  const int error = code == XTN_ERROR ? XTGetLastError(table) : 0;
  DWORD cell = 0;
  XTGetNotifyCell(table, &cell);
  const BOOL go = code == XTN_ERROR ? (OnTableError(error), TRUE)
                                    : Dispatch(code, static_cast<short>(LOWORD(cell)), static_cast<short>(HIWORD(cell)));
  if (go) return TRUE;
  XTCmdVeto(table);
  return FALSE;
}

BOOL CXTableOps::Dispatch(int code, short col, short row) {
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

BOOL CXTableOps::OnCellChanged(short, short) { return TRUE; }
BOOL CXTableOps::OnClearCommand(int) { return TRUE; }
BOOL CXTableOps::OnCellClick(short, short) { return TRUE; }
BOOL CXTableOps::OnCellDblClick(short, short) { return TRUE; }
BOOL CXTableOps::OnMoveColumns(short) { return TRUE; }
BOOL CXTableOps::OnMoveRows(short) { return TRUE; }
void CXTableOps::OnColumnWidthChanged() {}
void CXTableOps::OnRowHeightChanged() {}
BOOL CXTableOps::OnDeleteRowOrColumn() { return TRUE; }
void CXTableOps::OnTableDestroying() {}
void CXTableOps::OnTableError(int) {}
BOOL CXTableOps::OnExtendSelection(short, short) { return TRUE; }
BOOL CXTableOps::OnMoveCurrentCell(short, short) { return TRUE; }
BOOL CXTableOps::OnLeftColumnChanged() { return TRUE; }
BOOL CXTableOps::OnTopRowChanged() { return TRUE; }
BOOL CXTableOps::OnFillDown() { return TRUE; }
BOOL CXTableOps::OnFillRight() { return TRUE; }
void CXTableOps::OnTableSetFocus() {}
void CXTableOps::OnTableKillFocus() {}
BOOL CXTableOps::OnHScrolled() { return TRUE; }
BOOL CXTableOps::OnVScrolled() { return TRUE; }
void CXTableOps::OnTableAttached() {}
BOOL CXTableOps::OnInsertRowOrColumn() { return TRUE; }
BOOL CXTableOps::OnPasteCommand(int) { return TRUE; }
void CXTableOps::OnSelectionChanged() {}
BOOL CXTableOps::OnCellChanging(short, short) { return TRUE; }
BOOL CXTableOps::OnCut() { return TRUE; }
BOOL CXTableOps::OnCopy() { return TRUE; }
void CXTableOps::OnTableCreated() {}
BOOL CXTableOps::OnRecBufCode70(DWORD, LPARAM) { return TRUE; }
BOOL CXTableOps::OnRecBufChanged(DWORD, WORD, WORD) { return FALSE; }
BOOL CXTableOps::OnRecBufDelete(DWORD) { return TRUE; }
BOOL CXTableOps::OnRecBufInserting(DWORD) { return TRUE; }
BOOL CXTableOps::OnRecBufFetch(DWORD, LPARAM) { return TRUE; }
void CXTableOps::OnRecBufStart() {}
void CXTableOps::OnRecBufStore(DWORD, LPARAM) {}
BOOL CXTableOps::OnRecBufChanging(DWORD, WORD, WORD) { return FALSE; }
void CXTableOps::OnReserved(DWORD) {}
