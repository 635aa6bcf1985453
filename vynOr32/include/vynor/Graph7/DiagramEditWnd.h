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
  virtual void EraseBackground(CDC* pDC, CRect rect);
  virtual void DrawBackground(CDC* pDC, CRect rect, double dZoom);
  virtual void DrawGrid(CDC* pDC, CRect rect, double dZoom);
  virtual void DrawMargins(CDC* pDC, CRect rect, double dZoom);
  virtual void DrawObjects(CDC* pDC, double dZoom);
  virtual void DrawPanMarker(CDC* pDC);
  // Held between the zoom minimum and maximum.
  virtual void SetZoom(double dZoom);
  virtual HCURSOR GetCursor();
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

  double GetZoom() const { return m_dZoom; }
  double GetZoomStep() const { return m_dZoomStep; }
  void SetZoomStep(double dStep) { m_dZoomStep = dStep; }
  double GetZoomMax() const { return m_dZoomMax; }
  double GetZoomMin() const { return m_dZoomMin; }
  // A negative limit is stored as 0.0 and answers TRUE.
  BOOL SetZoomMax(double dZoom);
  BOOL SetZoomMin(double dZoom);
  void ShowGrid(BOOL bShow);
  void SetGridSize(CSize size);
  void ShowMargins(BOOL bShow);
  void SetMargins(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom) { m_margins = CRect(nLeft, nTop, nRight, nBottom); }
  void SetPaperColor(COLORREF color);
  DWORD GetKeyFlags() const { return m_dwKeyFlags; }
  void SetKeyFlags(DWORD dwFlags) { m_dwKeyFlags = dwFlags; }
  LONG GetWheelMode() const { return m_nWheelMode; }
  void SetWheelMode(LONG nMode) { m_nWheelMode = nMode; }
  CSize GetHandleSize() const { return m_handleSize; }
  BOOL IsPanning() const { return m_bPanning; }
  CPoint GetPanOrigin() const { return m_panOrigin; }
  void SetPanOrigin(CPoint origin) { m_panOrigin = origin; }
  void SetPanning(BOOL bPanning);
  const CDiagramTooltipWnd& GetTooltip() const { return m_tooltip; }

  // Scrolls by the distance as far as the bar allows; the distance scrolled.
  int ScrollHorizontally(int nDistance);
  int ScrollVertically(int nDistance);
  CPoint ClientToVirtual(CPoint point) const;
  CRect ClientToVirtual(CRect rect) const;
  CRect VirtualToClient(CRect rect) const;
  CPoint VirtualToZoomed(CPoint point) const;
  // The zoom at which the store's diagram (with a border of the handle size) fits the size.
  BOOL ZoomToFit(int nWidth, int nHeight);
  BOOL ZoomToFitAt(int x, int y, int nWidth, int nHeight);
  void ZoomToFitWindow();
  CSize GetObjectsExtent() const;

  static constexpr UINT kFirstObjectCommand = 100;
  static constexpr UINT kLastObjectCommand = 200;
  static constexpr DWORD kKeyZoom = 0x40;

 protected:
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  void OnLButtonDown(UINT nFlags, POINT point);
  void OnLButtonUp(UINT nFlags, POINT point);
  void OnRButtonDown(UINT nFlags, POINT point);
  void OnMouseMove(UINT nFlags, POINT point);
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKillFocus(CWnd* pNewWnd);
  void OnTimer(UINT_PTR nIdEvent);
  void OnObjectCommand(UINT nId);
  LRESULT OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }
  LRESULT OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }
  LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
  LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
  LRESULT OnMButtonDown(WPARAM wParam, LPARAM lParam);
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

  double m_dZoom = 1.0;
  double m_dZoomStep = 0.1;
  double m_dZoomMax = 10.0;
  double m_dZoomMin = 0.0;
  COLORREF m_paperColor;
  COLORREF m_surroundColor;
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
  HCURSOR m_panCursors[8] = {};
  LONG m_nWheelMode = 0;
  CDiagramTooltipWnd m_tooltip;
};
