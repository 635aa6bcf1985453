// The framework's splitter window: a child window that lays out a grid of panes with bars
// between them, which the user drags to resize the rows and columns.
//
// The pane in row r, column c is the splitter's child with the identifier IdFromRowCol(r, c).
// A column (row) narrower than its minimum size collapses to nothing. With WS_HSCROLL
// (WS_VSCROLL) the splitter keeps one horizontal scroll bar below each column (one vertical
// bar right of each row), identifiers AFX_IDW_HSCROLL_FIRST + column (AFX_IDW_VSCROLL_FIRST +
// row), shared by the panes of that column (row).
#pragma once

#include <vector>

#include "platform/afx_view.h"

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
 public:
  CSplitterWnd();

  // Creates the splitter with a fixed grid of rows and columns (1 to 16 each); the panes are
  // made afterwards with CreateView (or are any child windows given the pane identifiers).
  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  // Creates the pane of a cell as an object of the view class, which must be a window class
  // made by CreateObject; sizeInit becomes the column's and row's ideal size.
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetMaxRowCount() const { return m_nMaxRows; }
  int GetMaxColumnCount() const { return m_nMaxCols; }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);

  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  CWnd* GetPane(int row, int col) const;
  // TRUE when the window is one of the panes, with its cell.
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const;

  // Places the panes, scroll bars and bars for the current sizes and redraws.
  virtual void RecalcLayout();

  // The active pane: the parent frame's active view when the splitter is in a frame, else
  // the pane that has the focus; null when that is not one of the panes.
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
  // Activates the next (or previous) pane, row by row, wrapping at the end.
  virtual void ActivateNext(BOOL bPrev = FALSE);
  // Destroys the window of a cell's pane, activating the next pane first when it is active.
  virtual void DeleteView(int row, int col);

 protected:
  enum HitTestValue {
    noHit = 0,
    vSplitterBox = 1,
    hSplitterBox = 2,
    bothSplitterBox = 3,
    vSplitterBar1 = 101,  // the bar below row 0; the bar below row r is vSplitterBar1 + r
    vSplitterBar15 = 115,
    hSplitterBar1 = 201,  // the bar right of column 0
    hSplitterBar15 = 215,
    splitterIntersection1 = 301,  // where the bars below row r and right of column c cross: + r * 15 + c
    splitterIntersection225 = 525
  };

  struct CRowColInfo {
    int nMinSize = 0;
    int nIdealSize = 0;
    int nCurSize = 0;
  };

  // The hit code of a point in client coordinates.
  int HitTest(CPoint pt) const;
  virtual void StartTracking(int ht);
  virtual void StopTracking(BOOL bAccept);
  // Resizes a column so that its right edge lies at x (a row: its bottom edge at y).
  virtual void TrackColumnSize(int x, int col);
  virtual void TrackRowSize(int y, int row);
  // Draws the border and the bars.
  virtual void OnDrawSplitter(CDC* pDC);

  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 protected:
  int m_nMaxRows = 0;
  int m_nMaxCols = 0;
  int m_nRows = 0;
  int m_nCols = 0;
  std::vector<CRowColInfo> m_rowInfo;
  std::vector<CRowColInfo> m_colInfo;
  BOOL m_bHasHScroll = FALSE;
  BOOL m_bHasVScroll = FALSE;
  // The bar sizes, the gap between panes and the border around the grid, in pixels.
  int m_cxSplitter = 7;
  int m_cySplitter = 7;
  int m_cxSplitterGap = 7;
  int m_cySplitterGap = 7;
  int m_cxBorder = 2;
  int m_cyBorder = 2;

  BOOL m_bTracking = FALSE;
  int m_htTrack = noHit;
  CPoint m_ptTrackOffset;  // from the pointer to the bar's top-left corner while tracking

 private:
  // The area the panes share: the client area less the scroll bars and the border.
  CRect insideRect() const;
  // The left (top) edge of a column (row) in client coordinates.
  int colLeft(int col) const;
  int rowTop(int row) const;
  void createScrollBars(UINT barStyle, int count, int firstId);
  void setTrackCursor(int ht) const;
};
