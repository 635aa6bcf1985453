// The grid control kit: CGridCtrl, a framework window that shows a table of cells with fixed
// heading rows and columns, and its cell classes.
//
// Every cell is an object of a cell class (the grid's default cell class unless SetCellType
// gives another): CGridCellBase draws, measures and edits a cell from its attributes, CGridCell
// keeps them, and CGridCellDateTime, CGridCellCheck and CGridCellNumeric add a time, a check
// box and a number. A cell attribute left unset (CLR_DEFAULT colour, no font) is taken from the
// grid's default cell of the cell's kind (normal, fixed row, fixed column, fixed corner).
//
// The grid tells its parent what the operator does through WM_NOTIFY with an NM_GRIDVIEW:
// GVN_SELCHANGING when a selection begins (the cell where it begins) and GVN_SELCHANGED when it
// ends (the cell where it ends), NM_CLICK, NM_DBLCLK and NM_RCLICK, GVN_BEGINLABELEDIT before a
// cell is edited (a negative answer refuses the edit) and GVN_ENDLABELEDIT after the cell took
// its new content (a negative answer puts the old content back).
#pragma once

#include <memory>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/afx_listctrl.h"
#include "platform/afx_string.h"
#include "platform/afx_time.h"
#include "platform/afx_wnd.h"
#include "platform/ui_commctrl.h"

// Cell states.
#define GVIS_FOCUSED 0x0001
#define GVIS_SELECTED 0x0002
#define GVIS_READONLY 0x0008
#define GVIS_FIXED 0x0010
#define GVIS_FIXEDROW 0x0020
#define GVIS_FIXEDCOL 0x0040
#define GVIS_MODIFIED 0x0080

// Grid lines.
#define GVL_NONE 0
#define GVL_HORZ 1
#define GVL_VERT 2
#define GVL_BOTH 3

// What auto-sizing measures: the fixed (heading) cells, the others, or both; GVS_DEFAULT takes
// the grid's auto-size style.
#define GVS_DEFAULT 0
#define GVS_HEADER 1
#define GVS_DATA 2
#define GVS_BOTH 3

// The grid's notification codes.
#define GVN_SELCHANGING LVN_ITEMCHANGING
#define GVN_SELCHANGED LVN_ITEMCHANGED
#define GVN_BEGINLABELEDIT LVN_BEGINLABELEDITW
#define GVN_ENDLABELEDIT LVN_ENDLABELEDITW

// What a grid notification carries: the cell concerned.
struct NM_GRIDVIEW {
  NMHDR hdr;
  int iRow;
  int iColumn;
};

// A cell's position; -1 for none.
class CCellID {
 public:
  CCellID(int nRow = -1, int nCol = -1) : row(nRow), col(nCol) {}
  BOOL IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CCellID& other) const { return row == other.row && col == other.col; }
  bool operator!=(const CCellID& other) const { return !(*this == other); }

  int row;
  int col;
};

// A rectangle of cells from (min row, min column) to (max row, max column), all inclusive;
// -1 for none.
class CCellRange {
 public:
  CCellRange(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1) {
    Set(nMinRow, nMinCol, nMaxRow, nMaxCol);
  }
  void Set(int nMinRow = -1, int nMinCol = -1, int nMaxRow = -1, int nMaxCol = -1) {
    m_nMinRow = nMinRow;
    m_nMinCol = nMinCol;
    m_nMaxRow = nMaxRow;
    m_nMaxCol = nMaxCol;
  }
  BOOL IsValid() const {
    return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= m_nMinRow && m_nMaxCol >= m_nMinCol;
  }
  BOOL InRange(int row, int col) const {
    return IsValid() && row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
  }
  BOOL InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
  int Count() const { return IsValid() ? (m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1) : 0; }
  CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
  int GetMinRow() const { return m_nMinRow; }
  int GetMinCol() const { return m_nMinCol; }
  int GetMaxRow() const { return m_nMaxRow; }
  int GetMaxCol() const { return m_nMaxCol; }
  void SetMinRow(int n) { m_nMinRow = n; }
  void SetMinCol(int n) { m_nMinCol = n; }
  void SetMaxRow(int n) { m_nMaxRow = n; }
  void SetMaxCol(int n) { m_nMaxCol = n; }
  bool operator==(const CCellRange& other) const {
    return m_nMinRow == other.m_nMinRow && m_nMinCol == other.m_nMinCol && m_nMaxRow == other.m_nMaxRow &&
           m_nMaxCol == other.m_nMaxCol;
  }
  bool operator!=(const CCellRange& other) const { return !(*this == other); }

 private:
  int m_nMinRow;
  int m_nMinCol;
  int m_nMaxRow;
  int m_nMaxCol;
};

class CGridCtrl;

// What every cell does: draw itself, measure itself, show a tip, take a click and be edited.
// Its attributes are kept by the derived class.
class CGridCellBase : public CObject {
  DECLARE_DYNAMIC(CGridCellBase)
 public:
  CGridCellBase() = default;
  ~CGridCellBase() override = default;
  CGridCellBase(const CGridCellBase&) = delete;
  CGridCellBase& operator=(const CGridCellBase&) = delete;

  // The attributes.
  virtual void SetText(LPCTSTR szText) = 0;
  virtual LPCTSTR GetText() const = 0;
  virtual void SetImage(int nImage) = 0;
  virtual int GetImage() const = 0;
  virtual void SetData(LPARAM lParam) = 0;
  virtual LPARAM GetData() const = 0;
  virtual void SetFormat(DWORD nFormat) = 0;  // DrawText flags
  virtual DWORD GetFormat() const = 0;
  virtual void SetTextClr(COLORREF clr) = 0;
  virtual COLORREF GetTextClr() const = 0;
  virtual void SetBackClr(COLORREF clr) = 0;
  virtual COLORREF GetBackClr() const = 0;
  // A copy of the font is kept; null goes back to the default cell's font.
  virtual void SetFont(const LOGFONT* plf) = 0;
  virtual const LOGFONT* GetFont() const = 0;
  virtual CFont* GetFontObject() const = 0;
  virtual void SetMargin(UINT nMargin) = 0;
  virtual UINT GetMargin() const = 0;

  virtual void SetState(DWORD nState) { m_nState = nState; }
  virtual DWORD GetState() const { return m_nState; }
  virtual void SetGrid(CGridCtrl* pGrid) { m_pGrid = pGrid; }
  virtual CGridCtrl* GetGrid() const { return m_pGrid; }
  // The grid's default cell for this cell's kind (by its fixed states); null outside a grid.
  virtual CGridCellBase* GetDefaultCell() const;
  BOOL IsFixed() const { return (GetState() & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL)) != 0; }
  BOOL IsReadOnly() const { return (GetState() & GVIS_READONLY) != 0; }
  BOOL IsSelected() const { return (GetState() & GVIS_SELECTED) != 0; }
  BOOL IsFocused() const { return (GetState() & GVIS_FOCUSED) != 0; }
  virtual BOOL IsEditing() const;

  // Copies the attributes and the state of another cell.
  virtual void CopyFrom(const CGridCellBase& cell);

  // Draws the cell into its rectangle (client coordinates of the grid).
  virtual BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE);
  // The size the cell needs for its text, image and margins.
  virtual CSize GetCellExtent(CDC* pDC);
  virtual CSize GetTextExtent(LPCTSTR szText, CDC* pDC);

  // The title tip: its text (empty for no tip) and where it is shown (the cell's rectangle in,
  // the tip's rectangle out; FALSE shows no tip).
  virtual LPCTSTR GetTipText() { return GetText(); }
  virtual BOOL GetTipTextRect(LPRECT pRect) { return pRect != nullptr; }

  // Starts editing the cell in its rectangle; nChar is the character that started the edit
  // (0 for none). FALSE when the cell cannot be edited.
  virtual BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar);
  // Whether an edited text may become the cell's content.
  virtual BOOL ValidateEdit(LPCTSTR szText);
  // A click on the cell, at a point relative to the cell's top-left corner.
  virtual void OnClick(CPoint pointCellRelative);
  virtual void OnDblClick(CPoint pointCellRelative);

 protected:
  // The colours and font the cell is drawn with, its own or the default cell's.
  COLORREF EffectiveTextClr() const;
  COLORREF EffectiveBackClr() const;
  CFont* EffectiveFont() const;

 private:
  DWORD m_nState = 0;
  CGridCtrl* m_pGrid = nullptr;
};

// The plain cell: keeps text, image, item data, format, colours, font and margin.
class CGridCell : public CGridCellBase {
  DECLARE_DYNCREATE(CGridCell)
 public:
  CGridCell();
  ~CGridCell() override;

  void SetText(LPCTSTR szText) override { m_strText = szText ? szText : u""; }
  LPCTSTR GetText() const override { return m_strText.GetString(); }
  void SetImage(int nImage) override { m_nImage = nImage; }
  int GetImage() const override { return m_nImage; }
  void SetData(LPARAM lParam) override { m_lParam = lParam; }
  LPARAM GetData() const override { return m_lParam; }
  void SetFormat(DWORD nFormat) override { m_nFormat = nFormat; }
  DWORD GetFormat() const override { return m_nFormat; }
  void SetTextClr(COLORREF clr) override { m_crFgClr = clr; }
  COLORREF GetTextClr() const override { return m_crFgClr; }
  void SetBackClr(COLORREF clr) override { m_crBkClr = clr; }
  COLORREF GetBackClr() const override { return m_crBkClr; }
  void SetFont(const LOGFONT* plf) override;
  const LOGFONT* GetFont() const override { return m_plfFont.get(); }
  CFont* GetFontObject() const override { return m_pFont.get(); }
  void SetMargin(UINT nMargin) override { m_nMargin = nMargin; }
  UINT GetMargin() const override { return m_nMargin; }

 protected:
  CString m_strText;
  int m_nImage = -1;
  LPARAM m_lParam = 0;
  DWORD m_nFormat;
  COLORREF m_crFgClr = CLR_DEFAULT;
  COLORREF m_crBkClr = CLR_DEFAULT;
  std::unique_ptr<LOGFONT> m_plfFont;
  std::unique_ptr<CFont> m_pFont;
  UINT m_nMargin = 0;
};

// A cell that shows a date or a time of day (Init with DTS_TIMEFORMAT) in the user's locale
// format and takes an edited text back when it reads as one.
class CGridCellDateTime : public CGridCell {
  DECLARE_DYNCREATE(CGridCellDateTime)
 public:
  CGridCellDateTime();
  explicit CGridCellDateTime(DWORD dwStyle);

  // The style: DTS_TIMEFORMAT shows the time of day, any other the short date.
  void Init(DWORD dwStyle);
  DWORD GetStyle() const { return m_dwStyle; }
  void SetTime(CTime time);
  CTime* GetTime() { return &m_cTime; }
  // A text that reads as a date or time of the style takes its place in the cell's time (the
  // other part is kept) and is shown in the locale format; any other text changes nothing.
  void SetText(LPCTSTR szText) override;
  BOOL ValidateEdit(LPCTSTR szText) override;
  void CopyFrom(const CGridCellBase& cell) override;

  // Reads a text as a time of day (hours, minutes, optional seconds, in the locale's order) or a
  // date (day, month and year in the locale's order), into the fields of st that it sets.
  static BOOL ParseTime(LPCTSTR szText, SYSTEMTIME& st);
  static BOOL ParseDate(LPCTSTR szText, SYSTEMTIME& st);

 private:
  BOOL Parse(LPCTSTR szText, CTime& time) const;

  DWORD m_dwStyle = 0;
  CTime m_cTime;
};

// A cell with a check box before its text; a click (or the space key) on an editable cell
// toggles it, which the grid reports as an edit.
class CGridCellCheck : public CGridCell {
  DECLARE_DYNCREATE(CGridCellCheck)
 public:
  CGridCellCheck() = default;

  BOOL SetCheck(BOOL bChecked = TRUE);
  BOOL GetCheck() const { return m_bChecked; }
  BOOL Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd = TRUE) override;
  CSize GetCellExtent(CDC* pDC) override;
  void OnClick(CPoint pointCellRelative) override;
  BOOL Edit(int nRow, int nCol, CRect rect, CPoint point, UINT nID, UINT nChar) override;
  void CopyFrom(const CGridCellBase& cell) override;

  // The check box's rectangle in a cell's rectangle.
  CRect GetCheckPlacement(const CRect& cellRect) const;

 private:
  BOOL m_bChecked = FALSE;
};

// A cell whose edited text must read as a number (optional sign, digits, one decimal point
// or the locale's decimal separator, optional exponent).
class CGridCellNumeric : public CGridCell {
  DECLARE_DYNCREATE(CGridCellNumeric)
 public:
  CGridCellNumeric() = default;

  BOOL ValidateEdit(LPCTSTR szText) override;
  // The cell's text as a number; FALSE (and 0) when it does not read as one.
  BOOL GetNumber(double& dValue) const;
  void SetNumber(double dValue);
  static BOOL ParseNumber(LPCTSTR szText, double& dValue);
};

class CGridCtrl : public CWnd {
  DECLARE_DYNCREATE(CGridCtrl)
 public:
  CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
  ~CGridCtrl() override;

  using CWnd::Create;
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID,
              DWORD dwStyle = WS_CHILD | WS_BORDER | WS_TABSTOP | WS_VISIBLE);

  // Rows and columns. The counts include the fixed rows and columns; setting a count creates
  // or deletes cells at the end. A count that cannot be met throws CMemoryException.
  int GetRowCount() const { return static_cast<int>(m_rowHeights.size()); }
  int GetColumnCount() const { return static_cast<int>(m_colWidths.size()); }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  BOOL SetRowCount(int nRows);
  BOOL SetColumnCount(int nCols);
  BOOL SetFixedRowCount(int nFixedRows);
  BOOL SetFixedColumnCount(int nFixedCols);
  // Inserts a row before nRow (-1: after the last) with the heading in its first column;
  // the new row's index, or -1.
  int InsertRow(LPCTSTR strHeading, int nRow = -1);
  BOOL DeleteRow(int nRow);
  // Deletes every row and column.
  BOOL DeleteAllItems();

  int GetRowHeight(int nRow) const;
  BOOL SetRowHeight(int nRow, int height);
  int GetColumnWidth(int nCol) const;
  BOOL SetColumnWidth(int nCol, int width);
  // The cell's rectangle in client coordinates, as it is laid out now (scrolled).
  BOOL GetCellRect(int nRow, int nCol, LPRECT pRect) const;
  BOOL GetCellRect(const CCellID& cell, LPRECT pRect) const { return GetCellRect(cell.row, cell.col, pRect); }
  // The cell under a client point; invalid when there is none (or it is fixed and
  // bAllowFixedCellCheck is FALSE).
  CCellID GetCellFromPt(CPoint point, BOOL bAllowFixedCellCheck = TRUE) const;
  BOOL IsValid(int nRow, int nCol) const {
    return nRow >= 0 && nRow < GetRowCount() && nCol >= 0 && nCol < GetColumnCount();
  }
  BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  BOOL IsValid(const CCellRange& range) const;
  // Scrolls so that the cell is in view.
  void EnsureVisible(int nRow, int nCol);

  // Cells.
  CGridCellBase* GetCell(int nRow, int nCol) const;
  // Replaces the cell by one of another cell class that keeps its attributes and state.
  BOOL SetCellType(int nRow, int nCol, CRuntimeClass* pRuntimeClass);
  // The cell class of the cells made from now on; a class derived from CGridCellBase.
  BOOL SetDefaultCellType(CRuntimeClass* pRuntimeClass);
  CRuntimeClass* GetDefaultCellType() const { return m_pRtcDefault; }
  // The default cell of a kind of cell: the normal cells, the fixed rows, the fixed columns,
  // or the fixed corner.
  CGridCellBase* GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const;

  BOOL SetItemText(int nRow, int nCol, LPCTSTR str);
  CString GetItemText(int nRow, int nCol) const;
  BOOL SetItemData(int nRow, int nCol, LPARAM lParam);
  LPARAM GetItemData(int nRow, int nCol) const;
  BOOL SetItemImage(int nRow, int nCol, int iImage);
  int GetItemImage(int nRow, int nCol) const;
  BOOL SetItemState(int nRow, int nCol, UINT state);
  UINT GetItemState(int nRow, int nCol) const;
  BOOL SetItemFormat(int nRow, int nCol, UINT nFormat);
  UINT GetItemFormat(int nRow, int nCol) const;
  BOOL SetItemBkColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  COLORREF GetItemBkColour(int nRow, int nCol) const;
  BOOL SetItemFgColour(int nRow, int nCol, COLORREF cr = CLR_DEFAULT);
  COLORREF GetItemFgColour(int nRow, int nCol) const;
  BOOL SetItemFont(int nRow, int nCol, const LOGFONT* lf);
  const LOGFONT* GetItemFont(int nRow, int nCol) const;

  CImageList* SetImageList(CImageList* pList);
  CImageList* GetImageList() const { return m_pImageList; }

  // Behaviour.
  void SetEditable(BOOL bEditable = TRUE) { m_bEditable = bEditable; }
  BOOL IsEditable() const { return m_bEditable; }
  void EnableSelection(BOOL bEnable = TRUE);
  BOOL IsSelectable() const { return m_bEnableSelection; }
  void EnableTitleTips(BOOL bEnable = TRUE);
  BOOL GetTitleTips() const { return m_bTitleTips; }
  // Dragging a selection onto another cell of an editable grid copies the selected texts there.
  void EnableDragAndDrop(BOOL bAllow = TRUE) { m_bAllowDragAndDrop = bAllow; }
  BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  // Whether a column (row) hidden at width (height) 0 can be dragged open again.
  void EnableHiddenColUnhide(BOOL bEnable = TRUE) { m_bHiddenColUnhide = bEnable; }
  BOOL GetHiddenColUnhide() const { return m_bHiddenColUnhide; }
  void EnableHiddenRowUnhide(BOOL bEnable = TRUE) { m_bHiddenRowUnhide = bEnable; }
  BOOL GetHiddenRowUnhide() const { return m_bHiddenRowUnhide; }
  // Whether a click on a fixed column's cell selects its row (a fixed row's cell: its column).
  void SetFixedColumnSelection(BOOL bSelect) { m_bFixedColumnSelection = bSelect; }
  BOOL GetFixedColumnSelection() const { return m_bFixedColumnSelection; }
  void SetFixedRowSelection(BOOL bSelect) { m_bFixedRowSelection = bSelect; }
  BOOL GetFixedRowSelection() const { return m_bFixedRowSelection; }
  // Whether the operator may drag the edges of rows (columns) in the fixed cells.
  void SetRowResize(BOOL bResize = TRUE) { m_bAllowRowResize = bResize; }
  BOOL GetRowResize() const { return m_bAllowRowResize; }
  void SetColumnResize(BOOL bResize = TRUE) { m_bAllowColumnResize = bResize; }
  BOOL GetColumnResize() const { return m_bAllowColumnResize; }
  // Whether a click on a fixed row's cell sorts the rows below by that column's texts.
  void SetHeaderSort(BOOL bSortOnClick = TRUE) { m_bSortOnClick = bSortOnClick; }
  BOOL GetHeaderSort() const { return m_bSortOnClick; }
  // In list mode the operator selects whole rows.
  void SetListMode(BOOL bEnableListMode = TRUE);
  BOOL GetListMode() const { return m_bListMode; }
  // Whether a selection made by the operator stays within one row (column).
  void SetSingleRowSelection(BOOL bSing = TRUE) { m_bSingleRowSelection = bSing; }
  BOOL GetSingleRowSelection() const { return m_bSingleRowSelection; }
  void SetSingleColSelection(BOOL bSing = TRUE) { m_bSingleColSelection = bSing; }
  BOOL GetSingleColSelection() const { return m_bSingleColSelection; }
  // Whether the fixed cells of the focus cell's row and column are drawn pressed.
  void SetTrackFocusCell(BOOL bTrack) { m_bTrackFocusCell = bTrack; }
  BOOL GetTrackFocusCell() const { return m_bTrackFocusCell; }
  // Whether the focus cell is drawn with a frame.
  void SetFrameFocusCell(BOOL bFrame) { m_bFrameFocus = bFrame; }
  BOOL GetFrameFocusCell() const { return m_bFrameFocus; }
  void SetGridLines(int nWhichLines = GVL_BOTH);
  int GetGridLines() const { return m_nGridLines; }
  void SetGridLineColor(COLORREF clr) { m_crGridLineColour = clr; }
  COLORREF GetGridLineColor() const { return m_crGridLineColour; }
  void SetAutoSizeStyle(int nStyle = GVS_BOTH) { m_nAutoSizeColumnStyle = nStyle; }
  int GetAutoSizeStyle() const { return m_nAutoSizeColumnStyle; }

  // Sizes columns (to the widest of the cells the style names) and rows (to the tallest cell
  // of the row); hidden columns and rows stay hidden.
  BOOL AutoSizeColumn(int nCol, UINT nAutoSizeStyle = GVS_DEFAULT);
  BOOL AutoSizeRow(int nRow);
  void AutoSizeColumns(UINT nAutoSizeStyle = GVS_DEFAULT);
  void AutoSizeRows();
  void AutoSize(UINT nAutoSizeStyle = GVS_DEFAULT);

  // Selection and focus.
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  CCellID SetFocusCell(CCellID cell);
  CCellID SetFocusCell(int nRow, int nCol) { return SetFocusCell(CCellID(nRow, nCol)); }
  // The smallest range holding every selected cell.
  CCellRange GetSelectedCellRange() const;
  // Selects the cells of the range (and only those); an invalid range selects nothing.
  void SetSelectedRange(const CCellRange& range, BOOL bForceRepaint = FALSE, BOOL bSelectCells = TRUE);
  void SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL bForceRepaint = FALSE,
                        BOOL bSelectCells = TRUE);
  void ResetSelectedRange();
  BOOL IsCellSelected(int nRow, int nCol) const;
  int GetSelectedCount() const;
  void SelectAllCells();
  // Sorts the rows below the fixed rows by the texts of a column.
  BOOL SortTextItems(int nCol, BOOL bAscending);

  // Editing: starts the in-place edit of a cell (GVN_BEGINLABELEDIT first).
  BOOL EditCell(int nRow, int nCol, UINT nChar = 0);
  BOOL IsCellEditable(int nRow, int nCol) const;
  // Ends a running in-place edit, taking its text or not.
  void EndEditing(BOOL bAccept = TRUE);
  BOOL IsEditing() const;
  HWND GetEditWindow() const;
  // The edited text arrives here: validated, taken by the cell, reported with
  // GVN_ENDLABELEDIT. TRUE when the cell kept the new text.
  virtual BOOL OnEndEditCell(int nRow, int nCol, const CString& str);
  // A check cell toggled by the operator, reported as an edit.
  BOOL ToggleCheck(int nRow, int nCol);

  // Drawing.
  void SetRedraw(BOOL bAllowDraw, BOOL bResetScrollBars = FALSE);
  BOOL RedrawCell(int nRow, int nCol, CDC* pDC = nullptr);
  BOOL RedrawRow(int nRow);
  void Refresh();
  virtual void OnDraw(CDC* pDC);

  // Sends a grid notification about a cell to the parent (the owner when set); its answer.
  LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;

  // The window's font (WM_SETFONT); null for the default font.
  CFont* GetFont() const { return m_hFont ? CFont::FromHandle(m_hFont) : nullptr; }
  void SetFont(CFont* pFont, BOOL bRedraw = TRUE);

  // The title tip shown now (null when none).
  HWND GetTitleTipWindow() const { return m_hTitleTip; }

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnTimer(UINT_PTR nIDEvent);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnLButtonDblClk(UINT nFlags, POINT point);
  void OnRButtonDown(UINT nFlags, POINT point);
  void OnRButtonUp(UINT nFlags, POINT point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
  LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetFontMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  // Sets the scroll bars' ranges for the current sizes.
  void ResetScrollBars();

 private:
  friend class CGridCellBase;
  struct EditSession;
  enum class MouseMode { Nothing, SelectingCells, ClickedFixed, SizingColumn, SizingRow, Dragging };

  // The timer that hides the title tip once the pointer has left its cell.
  static constexpr UINT_PTR kTitleTipTimer = 0x4754;
  // The cell objects, row by row.
  using Row = std::vector<std::unique_ptr<CGridCellBase>>;

  std::unique_ptr<CGridCellBase> MakeCell(int nRow, int nCol) const;
  void ApplyFixedStates();
  void ClampFocusAndSelection();
  int FixedWidth() const;
  int FixedHeight() const;
  int ColumnLeft(int nCol) const;
  int RowTop(int nRow) const;
  int VirtualWidth() const;
  int VirtualHeight() const;
  CRect ScrollArea() const;
  void ScrollTo(int x, int y);
  int ScrollPos(int bar, WPARAM wParam, int line, int page) const;
  // The operator's selection from the anchor to a cell, bounded by the selection rules.
  CCellRange OperatorRange(CCellID from, CCellID to) const;
  void SelectFromAnchorTo(CCellID cell);
  void MoveFocusByKey(UINT nChar);
  // The column (row) whose edge lies under the point in the fixed cells; -1 for none.
  int ColumnEdgeAt(CPoint point) const;
  int RowEdgeAt(CPoint point) const;
  void DrawCell(CDC* pDC, int nRow, int nCol);
  // The fixed cell's click: a heading sorts or selects its column, a row heading its row,
  // the corner everything.
  void ClickFixedCell(CCellID cell, UINT nFlags);
  void ShowTitleTip(CCellID cell);
  void HideTitleTip();
  void DropSelectionAt(CCellID cell);
  // The in-place text editor of a cell over its rectangle; nChar replaces the text when set.
  BOOL BeginTextEditor(int nRow, int nCol, const CRect& rect, const CString& text, UINT nChar);

  std::vector<Row> m_rows;
  std::vector<int> m_rowHeights;
  std::vector<int> m_colWidths;
  int m_nFixedRows = 0;
  int m_nFixedCols = 0;
  int m_nDefCellHeight = 0;
  int m_nDefCellWidth = 0;

  CRuntimeClass* m_pRtcDefault;
  // Default cells: normal, fixed row, fixed column, fixed corner.
  CGridCell m_cellDefault;
  CGridCell m_cellFixedRowDef;
  CGridCell m_cellFixedColDef;
  CGridCell m_cellFixedRowColDef;
  CImageList* m_pImageList = nullptr;
  HFONT m_hFont = nullptr;  // from WM_SETFONT; the default cells' fonts win over it

  BOOL m_bEditable = TRUE;
  BOOL m_bEnableSelection = TRUE;
  BOOL m_bTitleTips = TRUE;
  BOOL m_bAllowDragAndDrop = FALSE;
  BOOL m_bHiddenColUnhide = TRUE;
  BOOL m_bHiddenRowUnhide = TRUE;
  BOOL m_bFixedColumnSelection = TRUE;
  BOOL m_bFixedRowSelection = TRUE;
  BOOL m_bAllowRowResize = TRUE;
  BOOL m_bAllowColumnResize = TRUE;
  BOOL m_bSortOnClick = FALSE;
  BOOL m_bSortAscending = TRUE;
  int m_nSortColumn = -1;
  BOOL m_bListMode = FALSE;
  BOOL m_bSingleRowSelection = FALSE;
  BOOL m_bSingleColSelection = FALSE;
  BOOL m_bTrackFocusCell = TRUE;
  BOOL m_bFrameFocus = TRUE;
  int m_nGridLines = GVL_BOTH;
  COLORREF m_crGridLineColour = RGB(192, 192, 192);
  int m_nAutoSizeColumnStyle = GVS_BOTH;
  BOOL m_bAllowDraw = TRUE;
  BOOL m_bResettingScrollBars = FALSE;

  CCellID m_idCurrentCell;
  CCellID m_selectionStart;  // the anchor of the operator's selection
  MouseMode m_mouseMode = MouseMode::Nothing;
  int m_nResizeIndex = -1;
  int m_nResizeStart = 0;  // the pointer's position where sizing began, less the size then
  CCellID m_fixedSelectionEnd;  // the last cell selected by a click on a heading
  CPoint m_scroll;  // pixels scrolled of the non-fixed area

  std::unique_ptr<EditSession> m_edit;
  HWND m_hTitleTip = nullptr;
  CCellID m_titleTipCell;  // the cell last looked at for a title tip
};
