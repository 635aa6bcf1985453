// The framework's wrappers of the table window. CXTable owns or attaches an "HXTbl" window as a
// child control; CXTableView is the same wrapper as a view that fills a frame. Both offer each
// function of the table interface as a member called with their own window, and turn the
// table's notifications and record-buffer calls into virtual hooks that a derived class
// overrides (FALSE refuses the announced action); CXTableOps holds what they share. CDummyDoc
// carries the default font of a table created inside a framework creation context.
#pragma once

#include "platform/afx_document.h"
#include "platform/afx_gdi.h"
#include "platform/afx_string.h"
#include "platform/afx_view.h"
#include "platform/afx_wnd.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxdlg.h"

class CDummyDoc : public CDocument {
  DECLARE_DYNCREATE(CDummyDoc)

 public:
  CDummyDoc() = default;
  void Serialize(CArchive&) override {}
  virtual void SetData(DWORD data) { m_dwData = data; }
  virtual DWORD GetData() { return m_dwData; }
  virtual void SetTableFont(HFONT font) { m_hTableFont = font; }
  virtual HFONT GetTableFont() { return m_hTableFont; }

  DWORD m_dwData = 0;
  HFONT m_hTableFont = nullptr;
};

// The operations and hooks of both wrappers, on the wrapper's table window.
class CXTableOps {
 public:
  CXTableOps() = default;
  virtual ~CXTableOps() = default;
  CXTableOps(const CXTableOps&) = delete;
  CXTableOps& operator=(const CXTableOps&) = delete;

  // The wrapper's table window (null without one) and its framework object.
  virtual HWND GetTableHwnd() const = 0;
  virtual CWnd* GetTableWnd() = 0;

  // Attaches an existing table window of a dialog without subclassing it.
  BOOL AttachDlgItem(HWND dialog, int id) { return GetTableWnd()->Attach(::GetDlgItem(dialog, id)); }
  // Installs (or removes) the wrapper's record-buffer callback; TRUE on success.
  BOOL EnableRecordBufferEvents(BOOL enable);
  // The record-buffer callback, whose user value is the wrapper's window object: the hook of the
  // code, 0 for hooks without a result, for codes outside 70 to 77 and for any other user.
  static INT RecordBufferProc(void* user, HWND table, WORD code, WPARAM wParam, LPARAM lParam);

  // ---- text exports ----
  // Every row as a line of its cells' display texts, each followed by the separator of the
  // project setting TABELLE/TRENNZEICHEN (";" by default, "TAB" for a tab); 1 when written or
  // when the operator cancelled the file dialog (askFile: the file is chosen in the project's
  // reports folder, else it is the one given), 0 when the file cannot be made or the export
  // was stopped.
  int ExportText(BOOL askFile, LPCWSTR fileName);
  // One row's line, "\r\n" at its end; FALSE when the table's abort option stopped it.
  BOOL GetRowText(int row, CString& line, HCURSOR cursor, LPCWSTR separator);
  // Every cell's formula with its name; without a formula language no cell has one, and the
  // file stays empty. Results as for ExportText.
  int ExportFormulas(BOOL askFile, LPCWSTR fileName);

  // ---- search and replace ----
  // Replaces every match in the selected block (selectionOnly) or the whole table, row by row:
  // kind HXV_TEXT compares the cell's text whole, or (partial) replaces the first occurrence;
  // HXV_NUMBER and HXV_INTEGER replace cells of that value type holding findNumber by
  // replaceNumber; HXV_FORMULA finds nothing, as the table holds no formulas. Without matchCase
  // findText (of a text or formula search) is turned into upper case and compared with the
  // upper-case cell text. FALSE when the application quit during the run.
  BOOL FindReplace(double findNumber, double replaceNumber, CString& findText, const CString& replaceText, int kind,
                   BOOL matchCase, BOOL selectionOnly, BOOL partial);
  // Runs the search dialog on this table modally; always TRUE.
  BOOL DoFindReplaceDialog();

  // ---- dialog requests ----
  // The table's numbered dialog: 0 opens a table file, 1 saves under a new name, 2 to 20 are
  // property-page requests.
  int Dialog(int code) { return XTDialog(GetTableHwnd(), code); }

  // ---- the table interface with this window ----
  int GetCellText(LPWSTR buffer, int length, const SHORT cell[2]) { return XTGetCellText(GetTableHwnd(), buffer, length, cell); }
  BOOL GetHideToolbar() { return XTGetHideToolbar(GetTableHwnd()); }
  HXTblInfo* SetUserData(void* value) { return XTSetUserData(GetTableHwnd(), value); }
  void* GetUserData() { return XTGetUserData(GetTableHwnd()); }
  int ShowSelection(BOOL show) { return XTShowSelection(GetTableHwnd(), show); }
  int SetOption(int code, DWORD value) { return XTSetOption(GetTableHwnd(), code, value); }
  DWORD GetOption(int code) { return XTGetOption(GetTableHwnd(), code); }
  int SetHideToolbar(BOOL on) { return XTSetHideToolbar(GetTableHwnd(), on); }
  DWORD GetModified() { return XTGetModified(GetTableHwnd()); }
  int SetModified(DWORD value) { return XTSetModified(GetTableHwnd(), value); }
  DWORD_PTR GetHandle(int code) { return XTGetHandle(GetTableHwnd(), code); }
  int SetHandle(int code, DWORD_PTR value) { return XTSetHandle(GetTableHwnd(), code, value); }
  BOOL IsColSelection() { return XTIsColSelection(GetTableHwnd()); }
  BOOL IsRowSelection() { return XTIsRowSelection(GetTableHwnd()); }
  BOOL CanPasteTable() { return XTCanPasteTable(GetTableHwnd()); }
  BOOL CanPaste() { return XTCanPaste(GetTableHwnd()); }
  BOOL IsMultiRowSelection() { return XTIsMultiRowSelection(GetTableHwnd()); }
  BOOL IsMultiColSelection() { return XTIsMultiColSelection(GetTableHwnd()); }
  BOOL IsHeaderSelection() { return XTIsHeaderSelection(GetTableHwnd()); }
  WORD GetHAlign() { return XTGetHAlign(GetTableHwnd()); }
  WORD GetVAlign() { return XTGetVAlign(GetTableHwnd()); }
  int SetHAlign(int align) { return XTSetHAlign(GetTableHwnd(), align); }
  int SetVAlign(int align) { return XTSetVAlign(GetTableHwnd(), align); }
  BOOL GetTableFlag9() { return XTGetTableFlag9(GetTableHwnd()); }
  int SetTableFlag9(BOOL on) { return XTSetTableFlag9(GetTableHwnd(), on); }
  BOOL GetAutoCalc() { return XTGetAutoCalc(GetTableHwnd()); }
  int SetAutoCalc(BOOL on) { return XTSetAutoCalc(GetTableHwnd(), on); }
  WORD GetBkColor() { return XTGetBkColor(GetTableHwnd()); }
  int SetBkColor(int colour) { return XTSetBkColor(GetTableHwnd(), colour); }
  WORD GetPatternColor() { return XTGetPatternColor(GetTableHwnd()); }
  int SetPatternColor(int colour) { return XTSetPatternColor(GetTableHwnd(), colour); }
  WORD GetPattern() { return XTGetPattern(GetTableHwnd()); }
  int SetPattern(int pattern) { return XTSetPattern(GetTableHwnd(), pattern); }
  int GetBorderColor(int side) { return XTGetBorderColor(GetTableHwnd(), side); }
  int GetBorderStyle(int side) { return XTGetBorderStyle(GetTableHwnd(), side); }
  int SetBorder(int side, int value) { return XTSetBorder(GetTableHwnd(), side, value); }
  WORD GetMark() { return XTGetMark(GetTableHwnd()); }
  int GetColFunction(WORD col, DWORD* function, DWORD* value) { return XTGetColFunction(GetTableHwnd(), col, function, value); }
  int GetColFunctionParam(WORD col, DWORD* param) { return XTGetColFunctionParam(GetTableHwnd(), col, param); }
  int GetColFunctionProps(WORD col, CRecipeTableFuncPropsList** list) { return XTGetColFunctionProps(GetTableHwnd(), col, list); }
  int SetColFunction(WORD col, DWORD function, DWORD value) { return XTSetColFunction(GetTableHwnd(), col, function, value); }
  int SetColFunctionParam(WORD col, DWORD param) { return XTSetColFunctionParam(GetTableHwnd(), col, param); }
  int AddColFunctionProps(WORD col, LPCWSTR variable, int cellCol, int cellRow) { return XTAddColFunctionProps(GetTableHwnd(), col, variable, cellCol, cellRow); }
  int SetMark(int mark) { return XTSetMark(GetTableHwnd(), mark); }
  int GetColTitle(int col, LPWSTR buffer, int length) { return XTGetColTitle(GetTableHwnd(), col, buffer, length); }
  LPCWSTR GetColTitlePtr(int col) { return XTGetColTitlePtr(GetTableHwnd(), col); }
  int GetRowTitle(int row, LPWSTR buffer, int length) { return XTGetRowTitle(GetTableHwnd(), row, buffer, length); }
  int SetColTitle(int col, LPCWSTR text) { return XTSetColTitle(GetTableHwnd(), col, text); }
  int SetRowTitle(int row, LPCWSTR text) { return XTSetRowTitle(GetTableHwnd(), row, text); }
  int GetCols() { return XTGetCols(GetTableHwnd()); }
  int GetRows() { return XTGetRows(GetTableHwnd()); }
  int SetCols(int count) { return XTSetCols(GetTableHwnd(), count); }
  int SetRows(int count) { return XTSetRows(GetTableHwnd(), count); }
  int GetColPrecedence(int col) { return XTGetColPrecedence(GetTableHwnd(), col); }
  int GetRowPrecedence(int row) { return XTGetRowPrecedence(GetTableHwnd(), row); }
  int SetColPrecedence(int col, int value) { return XTSetColPrecedence(GetTableHwnd(), col, value); }
  int SetRowPrecedence(int row, int value) { return XTSetRowPrecedence(GetTableHwnd(), row, value); }
  BOOL IsColVisible() { return XTIsColVisible(GetTableHwnd(), -1); }
  BOOL IsColVisible(int col) { return XTIsColVisible(GetTableHwnd(), col); }
  BOOL IsRowVisible() { return XTIsRowVisible(GetTableHwnd(), -1); }
  BOOL IsRowVisible(int row) { return XTIsRowVisible(GetTableHwnd(), row); }
  int ShowCol(BOOL show) { return XTShowCol(GetTableHwnd(), -1, show); }
  int ShowCol(int col, BOOL show) { return XTShowCol(GetTableHwnd(), col, show); }
  int ShowRow(BOOL show) { return XTShowRow(GetTableHwnd(), -1, show); }
  int ShowRow(int row, BOOL show) { return XTShowRow(GetTableHwnd(), row, show); }
  int GetColWidth(int col) { return XTGetColWidth(GetTableHwnd(), col); }
  int SetColWidth(int col, int width) { return XTSetColWidth(GetTableHwnd(), col, width); }
  WORD GetCellKind() { return XTGetCellKind(GetTableHwnd()); }
  int SetCellKind(int kind) { return XTSetCellKind(GetTableHwnd(), kind); }
  BOOL GetColMoving() { return XTGetColMoving(GetTableHwnd()); }
  BOOL GetRowMoving() { return XTGetRowMoving(GetTableHwnd()); }
  int SetColMoving(BOOL on) { return XTSetColMoving(GetTableHwnd(), on); }
  int SetRowMoving(BOOL on) { return XTSetRowMoving(GetTableHwnd(), on); }
  WORD GetDropHeight() { return XTGetDropHeight(GetTableHwnd()); }
  int SetDropHeight(int height) { return XTSetDropHeight(GetTableHwnd(), height); }
  int GetDropList(LPWSTR buffer, int length) { return XTGetDropList(GetTableHwnd(), buffer, length); }
  int SetDropList(LPCWSTR name) { return XTSetDropList(GetTableHwnd(), name); }
  WORD GetListValueMode() { return XTGetListValueMode(GetTableHwnd()); }
  int SetListValueMode(int mode) { return XTSetListValueMode(GetTableHwnd(), mode); }
  WORD GetCtlProp65() { return XTGetCtlProp65(GetTableHwnd()); }
  int SetCtlProp65(int value) { return XTSetCtlProp65(GetTableHwnd(), value); }
  WORD GetMaxLength() { return XTGetMaxLength(GetTableHwnd()); }
  int SetMaxLength(int length) { return XTSetMaxLength(GetTableHwnd(), length); }
  int GetLastError() { return XTGetLastError(GetTableHwnd()); }
  int GetFileName(LPWSTR buffer, int length) { return XTGetFileName(GetTableHwnd(), buffer, length); }
  int GetLeftCol() { return XTGetLeftCol(GetTableHwnd()); }
  int GetTopRow() { return XTGetTopRow(GetTableHwnd()); }
  int SetLeftCol(int col) { return XTSetLeftCol(GetTableHwnd(), col); }
  int SetTopRow(int row) { return XTSetTopRow(GetTableHwnd(), row); }
  CFont* GetFont() { return CFont::FromHandle(XTGetFont(GetTableHwnd())); }
  CFont* GetFontById(WORD id) { return CFont::FromHandle(XTGetFontById(GetTableHwnd(), id)); }
  int SetFont(CFont* font) { return XTSetFont(GetTableHwnd(), font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr); }
  int GetFontId(CFont* font, WORD* id) { return XTGetFontId(GetTableHwnd(), font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr, id); }
  int GetFormat(LPWSTR buffer, int length) { return XTGetFormat(GetTableHwnd(), buffer, length); }
  int SetFormat(LPCWSTR format) { return XTSetFormat(GetTableHwnd(), format); }
  int GetFormula(LPWSTR buffer, int length) { return XTGetFormula(GetTableHwnd(), buffer, length); }
  int SetFormula(LPCWSTR text) { return XTSetFormula(GetTableHwnd(), text); }
  int GetFixedCols() { return XTGetFixedCols(GetTableHwnd()); }
  int SetFixedCols(int count) { return XTSetFixedCols(GetTableHwnd(), count); }
  int GetFixedRows() { return XTGetFixedRows(GetTableHwnd()); }
  int SetFixedRows(int count) { return XTSetFixedRows(GetTableHwnd(), count); }
  BOOL GetGridLines() { return XTGetGridLines(GetTableHwnd()); }
  int SetGridLines(BOOL on) { return XTSetGridLines(GetTableHwnd(), on); }
  int GetHScrollMax() { return XTGetHScrollMax(GetTableHwnd()); }
  int GetVScrollMax() { return XTGetVScrollMax(GetTableHwnd()); }
  int SetHScrollMax(int max) { return XTSetHScrollMax(GetTableHwnd(), max); }
  int SetVScrollMax(int max) { return XTSetVScrollMax(GetTableHwnd(), max); }
  int SetHScrollBar(BOOL on) { return XTSetHScrollBar(GetTableHwnd(), on); }
  int SetVScrollBar(BOOL on) { return XTSetVScrollBar(GetTableHwnd(), on); }
  int GetHScrollPos() { return XTGetHScrollPos(GetTableHwnd()); }
  int GetVScrollPos() { return XTGetVScrollPos(GetTableHwnd()); }
  int SetHScrollPos(int pos) { return XTSetHScrollPos(GetTableHwnd(), pos); }
  int SetVScrollPos(int pos) { return XTSetVScrollPos(GetTableHwnd(), pos); }
  BOOL GetColInsDel() { return XTGetColInsDel(GetTableHwnd()); }
  BOOL GetRowInsDel() { return XTGetRowInsDel(GetTableHwnd()); }
  int SetColInsDel(BOOL on) { return XTSetColInsDel(GetTableHwnd(), on); }
  int SetRowInsDel(BOOL on) { return XTSetRowInsDel(GetTableHwnd(), on); }
  BOOL GetDialogKeys() { return XTGetDialogKeys(GetTableHwnd()); }
  int SetDialogKeys(BOOL on) { return XTSetDialogKeys(GetTableHwnd(), on); }
  int GetListItemText(int index, LPWSTR buffer, int length) { return XTGetListItemText(GetTableHwnd(), index, buffer, length); }
  DWORD GetListItemData(int index) { return XTGetListItemData(GetTableHwnd(), index); }
  int SetListItem(int index, DWORD value) { return XTSetListItem(GetTableHwnd(), index, value); }
  int GetListItemCount() { return XTGetListItemCount(GetTableHwnd()); }
  int GetListItemIndex() { return XTGetListItemIndex(GetTableHwnd()); }
  int GetListSort() { return XTGetListSort(GetTableHwnd()); }
  int SetListSort(int order) { return XTSetListSort(GetTableHwnd(), order); }
  WORD GetLocked() { return XTGetLocked(GetTableHwnd()); }
  int SetLocked(int locked) { return XTSetLocked(GetTableHwnd(), locked); }
  DWORD GetReadOnly() { return XTGetReadOnly(GetTableHwnd()); }
  DWORD SetReadOnly(DWORD value) { return XTSetReadOnly(GetTableHwnd(), value); }
  int GetNotifyCell(DWORD* out) { return XTGetNotifyCell(GetTableHwnd(), out); }
  int SetNotifyCell(int col, int row) { return XTSetNotifyCell(GetTableHwnd(), col, row); }
  int GetNewValueType() { return XTGetNewValueType(GetTableHwnd()); }
  int GetNewValue(int type, void* buffer, int size) { return XTGetNewValue(GetTableHwnd(), type, buffer, size); }
  int SetNewValue(int type, const void* data) { return XTSetNewValue(GetTableHwnd(), type, data); }
  BOOL GetNotifyOff() { return XTGetNotifyOff(GetTableHwnd()); }
  int SetNotifyOff(BOOL on) { return XTSetNotifyOff(GetTableHwnd(), on); }
  INT GetRecFirst() { return XTGetRecFirst(GetTableHwnd()); }
  HXRecBufProc GetRecBufferProc() { return XTGetRecBufferProc(GetTableHwnd()); }
  int SetRecBuffer(HXRecBufProc callback, void* user) { return XTSetRecBuffer(GetTableHwnd(), callback, user); }
  SHORT GetRecLoaded() { return XTGetRecLoaded(GetTableHwnd()); }
  int SetRecBufferSize(int size) { return XTSetRecBufferSize(GetTableHwnd(), size); }
  INT GetRecCount() { return XTGetRecCount(GetTableHwnd()); }
  int SetRecCount(INT count) { return XTSetRecCount(GetTableHwnd(), count); }
  BOOL GetRecByColumn() { return XTGetRecByColumn(GetTableHwnd()); }
  int SetRecByColumn(BOOL on) { return XTSetRecByColumn(GetTableHwnd(), on); }
  BOOL GetColSizing() { return XTGetColSizing(GetTableHwnd()); }
  BOOL GetRowSizing() { return XTGetRowSizing(GetTableHwnd()); }
  int SetColSizing(BOOL on) { return XTSetColSizing(GetTableHwnd(), on); }
  int SetRowSizing(BOOL on) { return XTSetRowSizing(GetTableHwnd(), on); }
  int GetRowHeight(int row) { return XTGetRowHeight(GetTableHwnd(), row); }
  int SetRowHeight(int row, int height) { return XTSetRowHeight(GetTableHwnd(), row, height); }
  DWORD* GetAnchor(DWORD* out) { return XTGetAnchor(GetTableHwnd(), out); }
  DWORD* GetCurrentCell(DWORD* out) { return XTGetCurrentCell(GetTableHwnd(), out); }
  int GoToCell(int col, int row, BOOL extend) { return XTGoToCell(GetTableHwnd(), col, row, extend); }
  int GetCellRect(RECT* rect, short col, short row, BOOL clip) { return XTGetCellRect(GetTableHwnd(), rect, col, row, clip); }
  BOOL GetSingleCellSelect() { return XTGetSingleCellSelect(GetTableHwnd()); }
  int SetSingleCellSelect(BOOL on) { return XTSetSingleCellSelect(GetTableHwnd(), on); }
  BOOL GetWholeRowSelect() { return XTGetWholeRowSelect(GetTableHwnd()); }
  int SetWholeRowSelect(BOOL on) { return XTSetWholeRowSelect(GetTableHwnd(), on); }
  int GetDisplayText(LPWSTR buffer, int length) { return XTGetDisplayText(GetTableHwnd(), buffer, length); }
  LPCWSTR GetDisplayTextPtr() { return XTGetDisplayTextPtr(GetTableHwnd()); }
  WORD GetTextColor() { return XTGetTextColor(GetTableHwnd()); }
  int SetTextColor(int colour) { return XTSetTextColor(GetTableHwnd(), colour); }
  int GetTitle(LPWSTR buffer, int length) { return XTGetTitle(GetTableHwnd(), buffer, length); }
  int SetTitle(LPCWSTR title) { return XTSetTitle(GetTableHwnd(), title); }
  int GetValueType() { return XTGetValueType(GetTableHwnd()); }
  int GetValue(int type, void* buffer, int size) { return XTGetValue(GetTableHwnd(), type, buffer, size); }
  int SetValue(int type, const void* data) { return XTSetValue(GetTableHwnd(), type, data); }
  int CmdEndEdit() { return XTCmdEndEdit(GetTableHwnd()); }
  int AddListItem(LPCWSTR text, DWORD data, int position) { return XTAddListItem(GetTableHwnd(), text, data, position); }
  int DeleteListItem(int index) { return XTDeleteListItem(GetTableHwnd(), index); }
  int ClearList() { return XTClearList(GetTableHwnd()); }
  int CmdVeto() { return XTCmdVeto(GetTableHwnd()); }
  int CmdCancelEdit() { return XTCmdCancelEdit(GetTableHwnd()); }
  int CmdClearAll() { return XTCmdClearAll(GetTableHwnd()); }
  int CmdClearContents() { return XTCmdClearContents(GetTableHwnd()); }
  int CmdClearFormats() { return XTCmdClearFormats(GetTableHwnd()); }
  int CreateDropList(LPCWSTR name, BOOL withData, int sortOrder) { return XTCreateDropList(GetTableHwnd(), name, withData, sortOrder); }
  int DeleteDropList(LPCWSTR name) { return XTDeleteDropList(GetTableHwnd(), name); }
  int CmdCopy() { return XTCmdCopy(GetTableHwnd()); }
  int CmdCut() { return XTCmdCut(GetTableHwnd()); }
  int CmdDelete() { return XTCmdDelete(GetTableHwnd()); }
  int CmdCalcRange() { return XTCmdCalcRange(GetTableHwnd()); }
  int CmdFillDown() { return XTCmdFillDown(GetTableHwnd()); }
  int CmdFillRight() { return XTCmdFillRight(GetTableHwnd()); }
  int CmdInsert() { return XTCmdInsert(GetTableHwnd()); }
  int MoveCols(int to) { return XTMoveCols(GetTableHwnd(), to); }
  int MoveRows(int to) { return XTMoveRows(GetTableHwnd(), to); }
  int CmdNew() { return XTCmdNew(GetTableHwnd()); }
  int Open(LPCWSTR path, DWORD option) { return XTOpen(GetTableHwnd(), path, option); }
  int OpenEx(LPCWSTR path, DWORD firstOption, DWORD secondOption) { return XTOpenEx(GetTableHwnd(), path, firstOption, secondOption); }
  int CmdSave() { return XTCmdSave(GetTableHwnd()); }
  int Save(LPCWSTR path) { return XTSave(GetTableHwnd(), path); }
  int CmdPaste() { return XTCmdPaste(GetTableHwnd()); }
  int CmdPasteFormats() { return XTCmdPasteFormats(GetTableHwnd()); }
  int CmdPasteFormulas() { return XTCmdPasteFormulas(GetTableHwnd()); }
  int CmdPasteContents() { return XTCmdPasteContents(GetTableHwnd()); }
  int CmdCalc() { return XTCmdCalc(GetTableHwnd()); }
  int CmdCalcAll() { return XTCmdCalcAll(GetTableHwnd()); }
  int CmdRelayout() { return XTCmdRelayout(GetTableHwnd()); }
  int CmdNone() { return XTCmdNone(GetTableHwnd()); }
  int CmdBeginEdit() { return XTCmdBeginEdit(GetTableHwnd()); }
  int SelectAll() { return XTSelectAll(GetTableHwnd()); }
  int SelectCol(int col) { return XTSelectCol(GetTableHwnd(), col); }
  int SelectRow(int row) { return XTSelectRow(GetTableHwnd(), row); }
  int SelectCell(int col, int row) { return XTSelectCell(GetTableHwnd(), col, row); }
  int SelectBlock(int col1, int row1, int col2, int row2) { return XTSelectBlock(GetTableHwnd(), col1, row1, col2, row2); }
  int SelectCurrent() { return XTSelectCurrent(GetTableHwnd()); }
  int SelectDropList(LPCWSTR name) { return XTSelectDropList(GetTableHwnd(), name); }
  void Redraw() { XTRedraw(GetTableHwnd()); }
  void RedrawBlock(short col1, short row1, short col2, short row2) { XTRedrawBlock(GetTableHwnd(), col1, row1, col2, row2); }
  void RedrawCell(short col, short row) { XTRedrawCell(GetTableHwnd(), col, row); }

  // ---- hooks: notifications of the table (TRUE lets the table go on) ----
  virtual BOOL OnCellChanged(short col, short row);
  virtual BOOL OnClearCommand(int kind);
  virtual BOOL OnCellClick(short col, short row);
  virtual BOOL OnCellDblClick(short col, short row);
  virtual BOOL OnMoveColumns(short col);
  virtual BOOL OnMoveRows(short row);
  virtual void OnColumnWidthChanged();
  virtual void OnRowHeightChanged();
  virtual BOOL OnDeleteRowOrColumn();
  virtual void OnTableDestroying();
  virtual void OnTableError(int error);
  virtual BOOL OnExtendSelection(short col, short row);
  virtual BOOL OnMoveCurrentCell(short col, short row);
  virtual BOOL OnLeftColumnChanged();
  virtual BOOL OnTopRowChanged();
  virtual BOOL OnFillDown();
  virtual BOOL OnFillRight();
  virtual void OnTableSetFocus();
  virtual void OnTableKillFocus();
  virtual BOOL OnHScrolled();
  virtual BOOL OnVScrolled();
  virtual void OnTableAttached();
  virtual BOOL OnInsertRowOrColumn();
  virtual BOOL OnPasteCommand(int kind);
  virtual void OnSelectionChanged();
  virtual BOOL OnCellChanging(short col, short row);
  virtual BOOL OnCut();
  virtual BOOL OnCopy();
  virtual void OnTableCreated();
  // Record-buffer calls.
  virtual BOOL OnRecBufCode70(DWORD wParam, LPARAM lParam);
  virtual BOOL OnRecBufChanged(DWORD wParam, WORD low, WORD high);
  virtual BOOL OnRecBufDelete(DWORD wParam);
  virtual BOOL OnRecBufInserting(DWORD wParam);
  virtual BOOL OnRecBufFetch(DWORD wParam, LPARAM lParam);
  virtual void OnRecBufStart();
  virtual void OnRecBufStore(DWORD wParam, LPARAM lParam);
  virtual BOOL OnRecBufChanging(DWORD wParam, WORD low, WORD high);
  virtual void OnReserved(DWORD value);

 protected:
  // The hook of a table notification (WM_COMMAND's wParam) that the parent reflected: FALSE when
  // it refused, and the table is then told to veto the announced action.
  BOOL NotifyHook(WPARAM wParam);
  // The procedure of the class "HXTbl" of the program's instance, kept in the wrapper class's
  // slot on the first call.
  static WNDPROC* TableClassProc(WNDPROC& slot);

 private:
  BOOL Dispatch(int code, short col, short row);
  INT RecordBufferCall(WORD code, WPARAM wParam, LPARAM lParam);
};

class CXTable : public CWnd, public CXTableOps {
  DECLARE_DYNCREATE(CXTable)

 public:
  CXTable() = default;
  ~CXTable() override;

  // Creates the "HXTbl" window; OnTableCreated follows a creation that succeeded.
  BOOL Create(LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr);
  HWND GetTableHwnd() const override { return m_hWnd; }
  CWnd* GetTableWnd() override { return this; }
  // The class-wide slot of the table class's window procedure.
  virtual WNDPROC* GetSuperWndProcAddr();
  // A message the wrapper leaves to the window: its own procedure, or the table class's for a
  // window attached without subclassing.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // A table notification reflected by the parent: its hook; a refusal vetoes it and leaves
  // the command to the parent, an acceptance ends it here.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// The wrapper as a view. The view paints through the table: the update rectangle is kept
// before the paint context validates the window and handed back to the table, which draws into
// the view's context. It passes every notification on to its frame, after the hook. It deletes
// itself when its window goes.
class CXTableView : public CView, public CXTableOps {
  DECLARE_DYNCREATE(CXTableView)

 public:
  CXTableView() = default;

  // Creates the view's window as an "HXTbl" window, whatever class is named; OnTableCreated
  // follows a creation that succeeded.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  HWND GetTableHwnd() const override { return m_hWnd; }
  CWnd* GetTableWnd() override { return this; }
  // The class-wide slot of the table class's window procedure, apart from CXTable's.
  virtual WNDPROC* GetSuperWndProcAddr();
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void OnDraw(CDC* pDC) override;
  void OnPaint();
  // A control's colour request goes to the table class's procedure.
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // The hook runs, a refusal vetoes; the frame always goes on with the command.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The update rectangle between the paint handler and the drawing, for all views.
  static RECT s_rcUpdate;
};
