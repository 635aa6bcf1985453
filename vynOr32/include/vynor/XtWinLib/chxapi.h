// The framework's wrappers of the table window: CXTable owns or attaches an "HXTbl" window
// as a child control, offers each function of the table interface as a member called with its
// own window, and turns the table's notifications and record-buffer calls into virtual hooks
// that a derived class overrides (FALSE refuses the announced action). CDummyDoc carries the
// default font of a table created inside a framework creation context.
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

class CXTable : public CWnd {
  DECLARE_DYNCREATE(CXTable)

 public:
  CXTable() = default;
  ~CXTable() override;
  CXTable(const CXTable&) = delete;
  CXTable& operator=(const CXTable&) = delete;

  // Creates the "HXTbl" window; OnTableCreated follows a creation that succeeded.
  BOOL Create(LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr);
  // Attaches an existing table window of a dialog without subclassing it.
  BOOL AttachDlgItem(HWND dialog, int id);
  // Installs (or removes) the wrapper's record-buffer callback; TRUE on success.
  BOOL EnableRecordBufferEvents(BOOL enable);
  // The record-buffer callback: the hook of the code, 0 for hooks without a result and for
  // codes outside 70 to 77.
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
  int Dialog(int code) { return XTDialog(m_hWnd, code); }

  // ---- the table interface with this window ----
  int GetCellText(LPWSTR buffer, int length, const SHORT cell[2]) { return XTGetCellText(m_hWnd, buffer, length, cell); }
  BOOL GetHideToolbar() { return XTGetHideToolbar(m_hWnd); }
  HXTblInfo* SetUserData(void* value) { return XTSetUserData(m_hWnd, value); }
  void* GetUserData() { return XTGetUserData(m_hWnd); }
  int ShowSelection(BOOL show) { return XTShowSelection(m_hWnd, show); }
  int SetOption(int code, DWORD value) { return XTSetOption(m_hWnd, code, value); }
  DWORD GetOption(int code) { return XTGetOption(m_hWnd, code); }
  int SetHideToolbar(BOOL on) { return XTSetHideToolbar(m_hWnd, on); }
  DWORD GetModified() { return XTGetModified(m_hWnd); }
  int SetModified(DWORD value) { return XTSetModified(m_hWnd, value); }
  DWORD_PTR GetHandle(int code) { return XTGetHandle(m_hWnd, code); }
  int SetHandle(int code, DWORD_PTR value) { return XTSetHandle(m_hWnd, code, value); }
  BOOL IsColSelection() { return XTIsColSelection(m_hWnd); }
  BOOL IsRowSelection() { return XTIsRowSelection(m_hWnd); }
  BOOL CanPasteTable() { return XTCanPasteTable(m_hWnd); }
  BOOL CanPaste() { return XTCanPaste(m_hWnd); }
  BOOL IsMultiRowSelection() { return XTIsMultiRowSelection(m_hWnd); }
  BOOL IsMultiColSelection() { return XTIsMultiColSelection(m_hWnd); }
  BOOL IsHeaderSelection() { return XTIsHeaderSelection(m_hWnd); }
  WORD GetHAlign() { return XTGetHAlign(m_hWnd); }
  WORD GetVAlign() { return XTGetVAlign(m_hWnd); }
  int SetHAlign(int align) { return XTSetHAlign(m_hWnd, align); }
  int SetVAlign(int align) { return XTSetVAlign(m_hWnd, align); }
  BOOL GetTableFlag9() { return XTGetTableFlag9(m_hWnd); }
  int SetTableFlag9(BOOL on) { return XTSetTableFlag9(m_hWnd, on); }
  BOOL GetAutoCalc() { return XTGetAutoCalc(m_hWnd); }
  int SetAutoCalc(BOOL on) { return XTSetAutoCalc(m_hWnd, on); }
  WORD GetBkColor() { return XTGetBkColor(m_hWnd); }
  int SetBkColor(int colour) { return XTSetBkColor(m_hWnd, colour); }
  WORD GetPatternColor() { return XTGetPatternColor(m_hWnd); }
  int SetPatternColor(int colour) { return XTSetPatternColor(m_hWnd, colour); }
  WORD GetPattern() { return XTGetPattern(m_hWnd); }
  int SetPattern(int pattern) { return XTSetPattern(m_hWnd, pattern); }
  int GetBorderColor(int side) { return XTGetBorderColor(m_hWnd, side); }
  int GetBorderStyle(int side) { return XTGetBorderStyle(m_hWnd, side); }
  int SetBorder(int side, int value) { return XTSetBorder(m_hWnd, side, value); }
  WORD GetMark() { return XTGetMark(m_hWnd); }
  int GetColFunction(WORD col, DWORD* function, DWORD* value) { return XTGetColFunction(m_hWnd, col, function, value); }
  int GetColFunctionParam(WORD col, DWORD* param) { return XTGetColFunctionParam(m_hWnd, col, param); }
  int GetColFunctionProps(WORD col, CRecipeTableFuncPropsList** list) { return XTGetColFunctionProps(m_hWnd, col, list); }
  int SetColFunction(WORD col, DWORD function, DWORD value) { return XTSetColFunction(m_hWnd, col, function, value); }
  int SetColFunctionParam(WORD col, DWORD param) { return XTSetColFunctionParam(m_hWnd, col, param); }
  int AddColFunctionProps(WORD col, LPCWSTR variable, int cellCol, int cellRow) { return XTAddColFunctionProps(m_hWnd, col, variable, cellCol, cellRow); }
  int SetMark(int mark) { return XTSetMark(m_hWnd, mark); }
  int GetColTitle(int col, LPWSTR buffer, int length) { return XTGetColTitle(m_hWnd, col, buffer, length); }
  LPCWSTR GetColTitlePtr(int col) { return XTGetColTitlePtr(m_hWnd, col); }
  int GetRowTitle(int row, LPWSTR buffer, int length) { return XTGetRowTitle(m_hWnd, row, buffer, length); }
  int SetColTitle(int col, LPCWSTR text) { return XTSetColTitle(m_hWnd, col, text); }
  int SetRowTitle(int row, LPCWSTR text) { return XTSetRowTitle(m_hWnd, row, text); }
  int GetCols() { return XTGetCols(m_hWnd); }
  int GetRows() { return XTGetRows(m_hWnd); }
  int SetCols(int count) { return XTSetCols(m_hWnd, count); }
  int SetRows(int count) { return XTSetRows(m_hWnd, count); }
  int GetColPrecedence(int col) { return XTGetColPrecedence(m_hWnd, col); }
  int GetRowPrecedence(int row) { return XTGetRowPrecedence(m_hWnd, row); }
  int SetColPrecedence(int col, int value) { return XTSetColPrecedence(m_hWnd, col, value); }
  int SetRowPrecedence(int row, int value) { return XTSetRowPrecedence(m_hWnd, row, value); }
  BOOL IsColVisible() { return XTIsColVisible(m_hWnd, -1); }
  BOOL IsColVisible(int col) { return XTIsColVisible(m_hWnd, col); }
  BOOL IsRowVisible() { return XTIsRowVisible(m_hWnd, -1); }
  BOOL IsRowVisible(int row) { return XTIsRowVisible(m_hWnd, row); }
  int ShowCol(BOOL show) { return XTShowCol(m_hWnd, -1, show); }
  int ShowCol(int col, BOOL show) { return XTShowCol(m_hWnd, col, show); }
  int ShowRow(BOOL show) { return XTShowRow(m_hWnd, -1, show); }
  int ShowRow(int row, BOOL show) { return XTShowRow(m_hWnd, row, show); }
  int GetColWidth(int col) { return XTGetColWidth(m_hWnd, col); }
  int SetColWidth(int col, int width) { return XTSetColWidth(m_hWnd, col, width); }
  WORD GetCellKind() { return XTGetCellKind(m_hWnd); }
  int SetCellKind(int kind) { return XTSetCellKind(m_hWnd, kind); }
  BOOL GetColMoving() { return XTGetColMoving(m_hWnd); }
  BOOL GetRowMoving() { return XTGetRowMoving(m_hWnd); }
  int SetColMoving(BOOL on) { return XTSetColMoving(m_hWnd, on); }
  int SetRowMoving(BOOL on) { return XTSetRowMoving(m_hWnd, on); }
  WORD GetDropHeight() { return XTGetDropHeight(m_hWnd); }
  int SetDropHeight(int height) { return XTSetDropHeight(m_hWnd, height); }
  int GetDropList(LPWSTR buffer, int length) { return XTGetDropList(m_hWnd, buffer, length); }
  int SetDropList(LPCWSTR name) { return XTSetDropList(m_hWnd, name); }
  WORD GetListValueMode() { return XTGetListValueMode(m_hWnd); }
  int SetListValueMode(int mode) { return XTSetListValueMode(m_hWnd, mode); }
  WORD GetCtlProp65() { return XTGetCtlProp65(m_hWnd); }
  int SetCtlProp65(int value) { return XTSetCtlProp65(m_hWnd, value); }
  WORD GetMaxLength() { return XTGetMaxLength(m_hWnd); }
  int SetMaxLength(int length) { return XTSetMaxLength(m_hWnd, length); }
  int GetLastError() { return XTGetLastError(m_hWnd); }
  int GetFileName(LPWSTR buffer, int length) { return XTGetFileName(m_hWnd, buffer, length); }
  int GetLeftCol() { return XTGetLeftCol(m_hWnd); }
  int GetTopRow() { return XTGetTopRow(m_hWnd); }
  int SetLeftCol(int col) { return XTSetLeftCol(m_hWnd, col); }
  int SetTopRow(int row) { return XTSetTopRow(m_hWnd, row); }
  CFont* GetFont() { return CFont::FromHandle(XTGetFont(m_hWnd)); }
  CFont* GetFontById(WORD id) { return CFont::FromHandle(XTGetFontById(m_hWnd, id)); }
  int SetFont(CFont* font) { return XTSetFont(m_hWnd, font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr); }
  int GetFontId(CFont* font, WORD* id) { return XTGetFontId(m_hWnd, font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr, id); }
  int GetFormat(LPWSTR buffer, int length) { return XTGetFormat(m_hWnd, buffer, length); }
  int SetFormat(LPCWSTR format) { return XTSetFormat(m_hWnd, format); }
  int GetFormula(LPWSTR buffer, int length) { return XTGetFormula(m_hWnd, buffer, length); }
  int SetFormula(LPCWSTR text) { return XTSetFormula(m_hWnd, text); }
  int GetFixedCols() { return XTGetFixedCols(m_hWnd); }
  int SetFixedCols(int count) { return XTSetFixedCols(m_hWnd, count); }
  int GetFixedRows() { return XTGetFixedRows(m_hWnd); }
  int SetFixedRows(int count) { return XTSetFixedRows(m_hWnd, count); }
  BOOL GetGridLines() { return XTGetGridLines(m_hWnd); }
  int SetGridLines(BOOL on) { return XTSetGridLines(m_hWnd, on); }
  int GetHScrollMax() { return XTGetHScrollMax(m_hWnd); }
  int GetVScrollMax() { return XTGetVScrollMax(m_hWnd); }
  int SetHScrollMax(int max) { return XTSetHScrollMax(m_hWnd, max); }
  int SetVScrollMax(int max) { return XTSetVScrollMax(m_hWnd, max); }
  int SetHScrollBar(BOOL on) { return XTSetHScrollBar(m_hWnd, on); }
  int SetVScrollBar(BOOL on) { return XTSetVScrollBar(m_hWnd, on); }
  int GetHScrollPos() { return XTGetHScrollPos(m_hWnd); }
  int GetVScrollPos() { return XTGetVScrollPos(m_hWnd); }
  int SetHScrollPos(int pos) { return XTSetHScrollPos(m_hWnd, pos); }
  int SetVScrollPos(int pos) { return XTSetVScrollPos(m_hWnd, pos); }
  BOOL GetColInsDel() { return XTGetColInsDel(m_hWnd); }
  BOOL GetRowInsDel() { return XTGetRowInsDel(m_hWnd); }
  int SetColInsDel(BOOL on) { return XTSetColInsDel(m_hWnd, on); }
  int SetRowInsDel(BOOL on) { return XTSetRowInsDel(m_hWnd, on); }
  BOOL GetDialogKeys() { return XTGetDialogKeys(m_hWnd); }
  int SetDialogKeys(BOOL on) { return XTSetDialogKeys(m_hWnd, on); }
  int GetListItemText(int index, LPWSTR buffer, int length) { return XTGetListItemText(m_hWnd, index, buffer, length); }
  DWORD GetListItemData(int index) { return XTGetListItemData(m_hWnd, index); }
  int SetListItem(int index, DWORD value) { return XTSetListItem(m_hWnd, index, value); }
  int GetListItemCount() { return XTGetListItemCount(m_hWnd); }
  int GetListItemIndex() { return XTGetListItemIndex(m_hWnd); }
  int GetListSort() { return XTGetListSort(m_hWnd); }
  int SetListSort(int order) { return XTSetListSort(m_hWnd, order); }
  WORD GetLocked() { return XTGetLocked(m_hWnd); }
  int SetLocked(int locked) { return XTSetLocked(m_hWnd, locked); }
  DWORD GetReadOnly() { return XTGetReadOnly(m_hWnd); }
  DWORD SetReadOnly(DWORD value) { return XTSetReadOnly(m_hWnd, value); }
  int GetNotifyCell(DWORD* out) { return XTGetNotifyCell(m_hWnd, out); }
  int SetNotifyCell(int col, int row) { return XTSetNotifyCell(m_hWnd, col, row); }
  int GetNewValueType() { return XTGetNewValueType(m_hWnd); }
  int GetNewValue(int type, void* buffer, int size) { return XTGetNewValue(m_hWnd, type, buffer, size); }
  int SetNewValue(int type, const void* data) { return XTSetNewValue(m_hWnd, type, data); }
  BOOL GetNotifyOff() { return XTGetNotifyOff(m_hWnd); }
  int SetNotifyOff(BOOL on) { return XTSetNotifyOff(m_hWnd, on); }
  INT GetRecFirst() { return XTGetRecFirst(m_hWnd); }
  HXRecBufProc GetRecBufferProc() { return XTGetRecBufferProc(m_hWnd); }
  int SetRecBuffer(HXRecBufProc callback, void* user) { return XTSetRecBuffer(m_hWnd, callback, user); }
  SHORT GetRecLoaded() { return XTGetRecLoaded(m_hWnd); }
  int SetRecBufferSize(int size) { return XTSetRecBufferSize(m_hWnd, size); }
  INT GetRecCount() { return XTGetRecCount(m_hWnd); }
  int SetRecCount(INT count) { return XTSetRecCount(m_hWnd, count); }
  BOOL GetRecByColumn() { return XTGetRecByColumn(m_hWnd); }
  int SetRecByColumn(BOOL on) { return XTSetRecByColumn(m_hWnd, on); }
  BOOL GetColSizing() { return XTGetColSizing(m_hWnd); }
  BOOL GetRowSizing() { return XTGetRowSizing(m_hWnd); }
  int SetColSizing(BOOL on) { return XTSetColSizing(m_hWnd, on); }
  int SetRowSizing(BOOL on) { return XTSetRowSizing(m_hWnd, on); }
  int GetRowHeight(int row) { return XTGetRowHeight(m_hWnd, row); }
  int SetRowHeight(int row, int height) { return XTSetRowHeight(m_hWnd, row, height); }
  DWORD* GetAnchor(DWORD* out) { return XTGetAnchor(m_hWnd, out); }
  DWORD* GetCurrentCell(DWORD* out) { return XTGetCurrentCell(m_hWnd, out); }
  int GoToCell(int col, int row, BOOL extend) { return XTGoToCell(m_hWnd, col, row, extend); }
  int GetCellRect(RECT* rect, short col, short row, BOOL clip) { return XTGetCellRect(m_hWnd, rect, col, row, clip); }
  BOOL GetSingleCellSelect() { return XTGetSingleCellSelect(m_hWnd); }
  int SetSingleCellSelect(BOOL on) { return XTSetSingleCellSelect(m_hWnd, on); }
  BOOL GetWholeRowSelect() { return XTGetWholeRowSelect(m_hWnd); }
  int SetWholeRowSelect(BOOL on) { return XTSetWholeRowSelect(m_hWnd, on); }
  int GetDisplayText(LPWSTR buffer, int length) { return XTGetDisplayText(m_hWnd, buffer, length); }
  LPCWSTR GetDisplayTextPtr() { return XTGetDisplayTextPtr(m_hWnd); }
  WORD GetTextColor() { return XTGetTextColor(m_hWnd); }
  int SetTextColor(int colour) { return XTSetTextColor(m_hWnd, colour); }
  int GetTitle(LPWSTR buffer, int length) { return XTGetTitle(m_hWnd, buffer, length); }
  int SetTitle(LPCWSTR title) { return XTSetTitle(m_hWnd, title); }
  int GetValueType() { return XTGetValueType(m_hWnd); }
  int GetValue(int type, void* buffer, int size) { return XTGetValue(m_hWnd, type, buffer, size); }
  int SetValue(int type, const void* data) { return XTSetValue(m_hWnd, type, data); }
  int CmdEndEdit() { return XTCmdEndEdit(m_hWnd); }
  int AddListItem(LPCWSTR text, DWORD data, int position) { return XTAddListItem(m_hWnd, text, data, position); }
  int DeleteListItem(int index) { return XTDeleteListItem(m_hWnd, index); }
  int ClearList() { return XTClearList(m_hWnd); }
  int CmdVeto() { return XTCmdVeto(m_hWnd); }
  int CmdCancelEdit() { return XTCmdCancelEdit(m_hWnd); }
  int CmdClearAll() { return XTCmdClearAll(m_hWnd); }
  int CmdClearContents() { return XTCmdClearContents(m_hWnd); }
  int CmdClearFormats() { return XTCmdClearFormats(m_hWnd); }
  int CreateDropList(LPCWSTR name, BOOL withData, int sortOrder) { return XTCreateDropList(m_hWnd, name, withData, sortOrder); }
  int DeleteDropList(LPCWSTR name) { return XTDeleteDropList(m_hWnd, name); }
  int CmdCopy() { return XTCmdCopy(m_hWnd); }
  int CmdCut() { return XTCmdCut(m_hWnd); }
  int CmdDelete() { return XTCmdDelete(m_hWnd); }
  int CmdCalcRange() { return XTCmdCalcRange(m_hWnd); }
  int CmdFillDown() { return XTCmdFillDown(m_hWnd); }
  int CmdFillRight() { return XTCmdFillRight(m_hWnd); }
  int CmdInsert() { return XTCmdInsert(m_hWnd); }
  int MoveCols(int to) { return XTMoveCols(m_hWnd, to); }
  int MoveRows(int to) { return XTMoveRows(m_hWnd, to); }
  int CmdNew() { return XTCmdNew(m_hWnd); }
  int Open(LPCWSTR path, DWORD option) { return XTOpen(m_hWnd, path, option); }
  int OpenEx(LPCWSTR path, DWORD firstOption, DWORD secondOption) { return XTOpenEx(m_hWnd, path, firstOption, secondOption); }
  int CmdSave() { return XTCmdSave(m_hWnd); }
  int Save(LPCWSTR path) { return XTSave(m_hWnd, path); }
  int CmdPaste() { return XTCmdPaste(m_hWnd); }
  int CmdPasteFormats() { return XTCmdPasteFormats(m_hWnd); }
  int CmdPasteFormulas() { return XTCmdPasteFormulas(m_hWnd); }
  int CmdPasteContents() { return XTCmdPasteContents(m_hWnd); }
  int CmdCalc() { return XTCmdCalc(m_hWnd); }
  int CmdCalcAll() { return XTCmdCalcAll(m_hWnd); }
  int CmdRelayout() { return XTCmdRelayout(m_hWnd); }
  int CmdNone() { return XTCmdNone(m_hWnd); }
  int CmdBeginEdit() { return XTCmdBeginEdit(m_hWnd); }
  int SelectAll() { return XTSelectAll(m_hWnd); }
  int SelectCol(int col) { return XTSelectCol(m_hWnd, col); }
  int SelectRow(int row) { return XTSelectRow(m_hWnd, row); }
  int SelectCell(int col, int row) { return XTSelectCell(m_hWnd, col, row); }
  int SelectBlock(int col1, int row1, int col2, int row2) { return XTSelectBlock(m_hWnd, col1, row1, col2, row2); }
  int SelectCurrent() { return XTSelectCurrent(m_hWnd); }
  int SelectDropList(LPCWSTR name) { return XTSelectDropList(m_hWnd, name); }
  void Redraw() { XTRedraw(m_hWnd); }
  void RedrawBlock(short col1, short row1, short col2, short row2) { XTRedrawBlock(m_hWnd, col1, row1, col2, row2); }
  void RedrawCell(short col, short row) { XTRedrawCell(m_hWnd, col, row); }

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
  // A table notification reflected by the parent: its hook; a refusal vetoes it and leaves
  // the command to the parent, an acceptance ends it here.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  BOOL Dispatch(int code, short col, short row);
  INT RecordBufferCall(WORD code, WPARAM wParam, LPARAM lParam);
};
