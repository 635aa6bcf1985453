// CDiagramEditWnd: the child window that shows a diagram store on a paper of the store's size,
// zoomed, with scroll bars when the zoomed paper is larger than the window, an optional grid and
// margin lines. It only shows: the buttons take the focus, the middle button pans, the wheel
// scrolls or zooms, and the entities under the pointer show their tooltips.
#pragma once

#include <memory>
#include <utility>

#include "platform/afx_wnd.h"
#include "vynor/Graph7/DiagramEntity.h"
#include "vynor/Graph7/DiagramEntityText.h"

class CDiagramEditWnd : public CWnd {
 public:
  CDiagramEditWnd();
  ~CDiagramEditWnd() override;

  // Takes the store over (null: none yet).
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nId, CDiagramEntityStore* pStore);
  virtual void Clear();
  virtual void Draw(CDC* pDC, CRect rect);
  // The paper and the entities at the zoom, without grid, margins, handles and pan marker.
  virtual void Print(CDC* pDC, CRect rect, double dZoom);
  virtual void EraseBackground(CDC* pDC, CRect rect);
  virtual void DrawBackground(CDC* pDC, CRect rect, double dZoom);
  virtual void DrawGrid(CDC* pDC, CRect rect, double dZoom);
  virtual void DrawMargins(CDC* pDC, CRect rect, double dZoom);
  virtual void DrawObjects(CDC* pDC, double dZoom);
  virtual void DrawPaperHandles(CDC* pDC);
  // Held between the zoom minimum and maximum.
  virtual void SetZoom(double dZoom);
  // An empty window and an empty store.
  virtual void New();
  virtual void DrawPanMarker(CDC* pDC);
  // The hit code of a point in paper units: 1 on the paper, 2 to 9 on a paper handle, else 0.
  virtual int PaperHitTest(CPoint point);
  // The handle of the hit code on the zoomed paper.
  virtual CRect GetPaperHandleRect(int nHitCode);
  virtual HCURSOR GetCursor();
  virtual HCURSOR GetPaperCursor(int nHitCode) const;
  virtual void SetInteractMode(LONG nMode, LONG nSubMode = 0) {
    m_nInteractMode = nMode;
    m_nInteractSubMode = nSubMode;
  }
  virtual LONG GetInteractMode() const { return m_nInteractMode; }
  virtual CDiagramEntity* GetDrawObject() const { return m_pDrawObject.get(); }
  virtual void SetHScrollPos(int nPos);
  virtual void SetVScrollPos(int nPos);

  // The window takes the store over and hands the previous one back.
  std::unique_ptr<CDiagramEntityStore> SetStore(std::unique_ptr<CDiagramEntityStore> pStore) {
    std::swap(m_pStore, pStore);
    return pStore;
  }
  CDiagramEntityStore* GetStore() const { return m_pStore.get(); }
  // The store's paper size, a zero side replaced by the client area's.
  CSize GetVirtualSize() const;
  void SetVirtualSize(CSize size);
  void SetVirtualSizeModified(CSize size);
  BOOL IsModified() const { return m_pStore != nullptr && m_pStore->IsModified(); }
  void SetModified(BOOL bModified) {
    if (m_pStore != nullptr) m_pStore->SetModified(bModified);
  }
  INT_PTR GetObjectCount() const { return m_pStore != nullptr ? m_pStore->GetSize() : 0; }
  CDiagramEntity* GetObjectAt(INT_PTR nIndex) const { return m_pStore != nullptr ? m_pStore->GetAt(nIndex) : nullptr; }
  BOOL IsAnySelected() const { return GetSelectCount() > 0; }
  INT_PTR GetSelectCount() const { return m_pStore != nullptr ? m_pStore->GetSelectCount() : 0; }
  // The selected entity of the highest index, null when none is selected.
  CDiagramEntity* GetLastSelected() const;
  // Empties the store.
  void DeleteAll();

  double GetZoom() const { return m_dZoom; }
  double GetZoomStep() const { return m_dZoomStep; }
  void SetZoomStep(double dStep) { m_dZoomStep = dStep; }
  double GetZoomMax() const { return m_dZoomMax; }
  double GetZoomMin() const { return m_dZoomMin; }
  // A negative limit is stored as 0.0 and answers TRUE.
  BOOL SetZoomMax(double dZoom);
  BOOL SetZoomMin(double dZoom);
  void ShowGrid(BOOL bShow);
  BOOL IsGridVisible() const { return m_bGridVisible; }
  void SetGridSize(CSize size);
  CSize GetGridSize() const { return m_gridSize; }
  void SetGridColor(COLORREF color);
  COLORREF GetGridColor() const { return m_gridColor; }
  void SetGridPenStyle(int nStyle);
  int GetGridPenStyle() const { return m_nGridPenStyle; }
  // A coordinate on the nearest grid line (unchanged without a grid spacing).
  LONG SnapX(LONG x) const { return Snap(x, m_gridSize.cx); }
  LONG SnapY(LONG y) const { return Snap(y, m_gridSize.cy); }
  void ShowMargins(BOOL bShow);
  BOOL AreMarginsVisible() const { return m_bMarginsVisible; }
  void SetMarginColor(COLORREF color);
  COLORREF GetMarginColor() const { return m_marginColor; }
  void SetMargins(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom) { m_margins = CRect(nLeft, nTop, nRight, nBottom); }
  CRect GetMargins() const { return m_margins; }
  void SetPaperColor(COLORREF color);
  COLORREF GetPaperColor() const { return m_paperColor; }
  void SetSurroundColor(COLORREF color);
  void SetPaperResizable(BOOL bResizable) { m_bPaperResizable = bResizable; }
  BOOL IsPaperResizable() const { return m_bPaperResizable; }
  // The handles are drawn on a resizable paper only; nothing in the viewer shows them.
  void ShowPaperHandles(BOOL bShow);
  BOOL ArePaperHandlesShown() const { return m_bPaperHandlesShown; }
  // A new drawing: the flag is kept, the drawing object goes and the interaction mode is 0.
  void StartDrawing(BOOL bFlag);
  BOOL IsDrawing() const { return m_pDrawObject != nullptr && m_bDrawingActive; }
  BOOL GetDrawingFlag() const { return m_bDrawingFlag; }
  DWORD GetKeyFlags() const { return m_dwKeyFlags; }
  void SetKeyFlags(DWORD dwFlags) { m_dwKeyFlags = dwFlags; }
  LONG GetWheelMode() const { return m_nWheelMode; }
  void SetWheelMode(LONG nMode) { m_nWheelMode = nMode; }
  CSize GetHandleSize() const { return m_handleSize; }
  void SetHandleSize(CSize size) { m_handleSize = size; }
  BOOL IsPanning() const { return m_bPanning; }
  CPoint GetPanOrigin() const { return m_panOrigin; }
  void SetPanOrigin(CPoint origin) { m_panOrigin = origin; }
  void SetPanning(BOOL bPanning);
  const CDiagramTooltipWnd& GetTooltip() const { return m_tooltip; }

  // Scrolls by the distance as far as the bar allows; the distance scrolled.
  int ScrollHorizontally(int nDistance);
  int ScrollVertically(int nDistance);
  // Scrolls by 10 toward a point outside the client area; the distances scrolled.
  CSize AutoScrollAt(CPoint point);
  CPoint ClientToVirtual(CPoint point) const;
  CRect ClientToVirtual(CRect rect) const;
  CRect VirtualToClient(CRect rect) const;
  CPoint VirtualToZoomed(CPoint point) const;
  // The zoom at which the store's diagram (with a border of the handle size) fits the size.
  BOOL ZoomToFit(int nWidth, int nHeight);
  BOOL ZoomToFitAt(int x, int y, int nWidth, int nHeight);
  void ZoomToFitWindow();
  // With a selection: the diagram (or the entity) in the middle of the window when it fits,
  // else the diagram zoomed to fit the window.
  void CenterDiagram();
  void CenterOnEntity(CDiagramEntity* pEntity);
  CSize GetObjectsExtent() const;

  static constexpr UINT kFirstObjectCommand = 100;
  static constexpr UINT kLastObjectCommand = 200;
  static constexpr DWORD kKeyZoom = 0x40;
  // The interaction mode in which the pointer is a cross.
  static constexpr LONG kModeDrawing = 4;

 protected:
  // The virtual handlers may be replaced by a derived window; the message map reaches them.
  void OnPaint();
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  virtual void OnLButtonDown(UINT nFlags, POINT point);
  virtual void OnLButtonUp(UINT nFlags, POINT point);
  virtual void OnRButtonUp(UINT nFlags, POINT point) { CWnd::OnRButtonUp(nFlags, point); }
  virtual void OnRButtonDown(UINT nFlags, POINT point);
  virtual void OnMouseMove(UINT nFlags, POINT point);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnLButtonDblClk(UINT nFlags, POINT point) { CWnd::OnLButtonDblClk(nFlags, point); }
  void OnKillFocus(CWnd* pNewWnd);
  void OnTimer(UINT_PTR nIdEvent);
  virtual void OnObjectCommand(UINT nId);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }
  virtual LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnMButtonDown(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void SetupScrollbars();
  // The bar's position, 0 without a bar.
  int ScrollPos(int nBar) const;
  bool ReadScrollInfo(int nBar, SCROLLINFO& info) const;
  void SetScrollPosition(int nBar, int nPos);
  int ScrollBy(int nBar, int nDistance, LONG nVirtual, LONG nClient);
  LRESULT OnScroll(int nBar, WPARAM wParam);
  CPoint MessagePoint() const;
  CRect ClientRect() const;
  void InvalidateIfCreated();
  void CenterArea(CPoint start, CSize size);
  static LONG Snap(LONG nValue, LONG nGrid);

  double m_dZoom = 1.0;
  double m_dZoomStep = 0.1;
  double m_dZoomMax = 10.0;
  double m_dZoomMin = 0.0;
  LONG m_nInteractMode = 0;
  LONG m_nInteractSubMode = 0;
  BOOL m_bDrawingActive = FALSE;
  BOOL m_bDrawingFlag = FALSE;
  COLORREF m_paperColor;
  COLORREF m_surroundColor;
  BOOL m_bPaperResizable = FALSE;
  BOOL m_bPaperHandlesShown = FALSE;
  BOOL m_bGridVisible = FALSE;
  int m_nGridPenStyle = PS_SOLID;
  CSize m_gridSize{8, 8};
  COLORREF m_gridColor = RGB(0xC0, 0xC0, 0xC0);
  BOOL m_bMarginsVisible = FALSE;
  COLORREF m_marginColor = 0xFF8080;
  CRect m_margins{8, 8, 8, 16};
  CSize m_handleSize{8, 8};
  DWORD m_dwKeyFlags = kKeyZoom;
  CPoint m_panOrigin{0, 0};
  BOOL m_bPanning = FALSE;
  UINT_PTR m_nPanTimer = 100;
  std::unique_ptr<CDiagramEntityStore> m_pStore;
  std::unique_ptr<CDiagramEntity> m_pDrawObject;
  HCURSOR m_panCursors[8] = {};
  LONG m_nWheelMode = 0;
  CDiagramTooltipWnd m_tooltip;
};
